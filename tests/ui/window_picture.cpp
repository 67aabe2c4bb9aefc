// Draws the main window with a few rows, as a person sees it after a drop and a
// numbering preview, into the PNG file named on the command line.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <cstdio>
#include <memory>

#include "app/startup.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.png>\n", argv[0]);
    return 2;
  }
  QApplication application(argc, argv);
  tamsor::test::TempDir dir;
  const std::string album = dir.MakeDir("여행 사진");
  std::vector<std::string> paths;
  for (const char* name :
       {"IMG_0412.jpg", "IMG_0413.jpg", "IMG_0415.jpg", "바다.png", "일정표.txt", "영수증 모음"}) {
    const std::string path = album + "/" + name;
    if (std::string(name).find('.') == std::string::npos) {
      dir.MakeDir("여행 사진/" + std::string(name));
    } else {
      dir.WriteFile("여행 사진/" + std::string(name));
    }
    paths.push_back(path);
  }

  std::unique_ptr<tamsor::ui::MainWindow> window = tamsor::app::MakeWindows();
  window->askQuestion = [](const QString&, tamsor::ui::DefaultAnswer) { return true; };
  window->show();
  window->resize(1180, window->height());  // wide enough for the path column
  std::vector<QByteArray> urls;
  for (const std::string& path : paths)
    urls.push_back(tamsor::test::FileUrl(path));
  tamsor::test::RawMimeData mime("text/uri-list", tamsor::test::UriList(urls));
  window->AddDrop(&mime);
  const auto idle = [&window] { return !window->workspace().runner.busy(); };
  if (!tamsor::test::PumpUntil(idle))
    return 1;
  window->ConfirmNumbering();
  if (!tamsor::test::PumpUntil(idle))
    return 1;
  tamsor::test::PumpUntil([] { return false; }, std::chrono::milliseconds(300));

  const bool saved = window->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
  window.reset();
  return saved ? 0 : 1;
}
