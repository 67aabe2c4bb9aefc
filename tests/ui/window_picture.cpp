// Draws the main window with a few rows, as a person sees it after a drop and a
// numbering preview, into the PNG file named on the command line.
#include <QApplication>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <cstdio>

#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/forms.h"
#include "ui/main_form.h"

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

  CreateForms();
  MainForm->askQuestion = [](const QString&) { return true; };
  MainForm->show();
  MainForm->resize(1180, MainForm->height());  // wide enough for the path column
  std::vector<QByteArray> urls;
  for (const std::string& path : paths)
    urls.push_back(tamsor::test::FileUrl(path));
  tamsor::test::RawMimeData mime("text/uri-list", tamsor::test::UriList(urls));
  MainForm->WMDropFiles(&mime);
  const auto idle = [] { return !MainForm->workspace().runner.busy(); };
  if (!tamsor::test::PumpUntil(idle))
    return 1;
  MainForm->ButtonGroup1Items9Click();  // numbering preview
  if (!tamsor::test::PumpUntil(idle))
    return 1;
  tamsor::test::PumpUntil([] { return false; }, std::chrono::milliseconds(300));

  const bool saved = MainForm->grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
  DestroyForms();
  return saved ? 0 : 1;
}
