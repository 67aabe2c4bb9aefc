// Window figures: a drop of many paths onto the offscreen main window, from the drop
// event to "Add complete" with every row in the view's model, and what the rows cost.
//
//   window_drop_bench [paths = 100000] [files = 1]
//
// With files = 1 the paths are real empty files (each one is looked at for its kind);
// with 0 they name nothing, which shows the window's own share.
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QTableView>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/forms.h"
#include "ui/main_form.h"

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "RESULT CHECK FAILED: %s\n", what.c_str());
  std::exit(1);
}

long PeakRssKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

long CurrentRssKiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The rows' own share: the entries and every string that does not fit in place.
double RowsBytes(const tamsor::Workspace& workspace) {
  const auto heap = [](const std::string& text) -> double {
    if (text.capacity() < sizeof(std::string))
      return 0;
    return static_cast<double>((text.capacity() + 1 + 8 + 15) / 16 * 16);
  };
  double bytes = static_cast<double>(workspace.fileList.capacity() * sizeof(tamsor::FileEntry)) +
                 static_cast<double>(workspace.imageList1.capacity() * sizeof(tamsor::IconHandle));
  for (const tamsor::FileEntry& row : workspace.fileList) {
    bytes += heap(row.title) + heap(row.newName) + heap(row.status) + heap(row.path);
  }
  return bytes;
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void PumpUntilIdle() {
  const auto deadline = Clock::now() + std::chrono::minutes(10);
  while (MainForm->workspace().OperationBusy) {
    if (Clock::now() > deadline)
      Fail("drop did not end");
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
  const bool realFiles = argc > 2 ? std::atoi(argv[2]) != 0 : true;
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  tamsor::test::TempDir dir;
  QByteArray uriList;
  uriList.reserve(static_cast<qsizetype>(count) * (dir.path().size() + 30));
  for (int i = 0; i < count; ++i) {
    const std::string path = dir.path() + "/photo_" + std::to_string(i) + ".jpg";
    if (realFiles) {
      const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_EXCL, 0644);
      if (fd < 0)
        Fail("create " + path);
      ::close(fd);
    }
    uriList += "file://";
    uriList += QByteArray::fromStdString(path);
    uriList += "\r\n";
  }

  CreateForms();
  MainForm->show();
  QCoreApplication::processEvents();
  const long rssBefore = CurrentRssKiB();

  auto* mime = new tamsor::test::RawMimeData("text/uri-list", std::move(uriList));
  const QPointF where(10, 10);
  const auto start = Clock::now();
  // As from a file manager: the drag comes in, then the drop.
  QWidget* list = MainForm->ListView1->viewport();
  QDragEnterEvent enter(where.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &enter);
  if (!enter.isAccepted())
    Fail("drag refused");
  QDropEvent drop(where, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(list, &drop);
  PumpUntilIdle();
  const double dropSeconds = SecondsSince(start);
  delete mime;  // the file manager lets go of its data once the drop is taken

  if (MainForm->model().rowCount() != count)
    Fail("rows in the model: " + std::to_string(MainForm->model().rowCount()));
  if (MainForm->StatusPanel->text() != QStringLiteral("Add complete"))
    Fail("status text");
  if (MainForm->Label2->text() != QStringLiteral("File Count : %1").arg(count))
    Fail("count label");
  QCoreApplication::processEvents();
  // What was freed (the drop's own copy of the paths) goes back before counting.
  malloc_trim(0);
  const long rssAfter = CurrentRssKiB();
  const double rowsBytes = RowsBytes(MainForm->workspace());

  // Jumping to the end of the list and drawing it.
  const auto scrollStart = Clock::now();
  MainForm->ListView1->scrollToBottom();
  MainForm->ListView1->viewport()->repaint();
  const double scrollSeconds = SecondsSince(scrollStart);

  std::printf("paths dropped:                 %d (%s)\n", count,
              realFiles ? "real empty files" : "names only");
  std::printf("drop event to \"Add complete\": %.3f s\n", dropSeconds);
  std::printf("resident after drop - before:  %.1f MiB (%.0f bytes per row)\n",
              (rssAfter - rssBefore) / 1024.0, (rssAfter - rssBefore) * 1024.0 / count);
  std::printf("  of which the rows themselves:  %.0f bytes per row\n", rowsBytes / count);
  std::printf("peak resident memory:          %.1f MiB (%.1f MiB before the drop)\n",
              PeakRssKiB() / 1024.0, rssBefore / 1024.0);
  std::printf("scroll to the end and repaint: %.4f s\n", scrollSeconds);
  DestroyForms();
  return 0;
}
