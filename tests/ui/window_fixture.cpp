#include "tests/ui/window_fixture.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <thread>

#include "ui/file_list_model.h"
#include "ui/forms.h"

namespace tamsor::test {

QByteArray FileUrl(const std::string& path, const char* host) {
  QByteArray url = "file://";
  url += host;
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' ||
                       byte == '_' || byte == '~';
    if (plain) {
      url += c;
    } else {
      url += '%';
      url += kHex[byte >> 4];
      url += kHex[byte & 0x0F];
    }
  }
  return url;
}

QByteArray UriList(const std::vector<QByteArray>& urls) {
  QByteArray list;
  for (const QByteArray& url : urls)
    list += url + "\r\n";
  return list;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void WindowFixture::SetUp() {
  CreateForms();
  MainForm->askQuestion = [this](const QString& question) {
    questions << question;
    return answerYes;
  };
  MainForm->show();
}

void WindowFixture::TearDown() {
  if (MainForm != nullptr) {
    // Nothing may be left running into the next test's windows.
    EXPECT_TRUE(PumpUntil([] { return !MainForm->workspace().runner.busy(); }));
  }
  DestroyForms();
}

TMainForm& WindowFixture::form() {
  return *MainForm;
}

bool WindowFixture::DropData(const QString& format, const QByteArray& data, QWidget* onto) {
  if (onto == nullptr)
    onto = form().ListView1->viewport();
  RawMimeData mime(format, data);
  const QPoint where(onto->width() / 2, onto->height() / 2);
  const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
  // The application passes the drag up from `onto` to the first widget that takes
  // drops, and sends the drop to whichever took the drag.
  QDragEnterEvent enter(where, offered, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(onto, &enter);
  if (!enter.isAccepted())
    return false;
  QDropEvent drop(QPointF(where), offered, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(onto, &drop);
  // A drop taken as a move would let the file manager delete the files.
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  return drop.isAccepted();
}

void WindowFixture::WaitIdle() {
  ASSERT_TRUE(PumpUntil([this] { return !workspace().runner.busy(); }));
}

void WindowFixture::AddFiles(const std::vector<std::string>& paths) {
  std::vector<QByteArray> urls;
  for (const std::string& path : paths)
    urls.push_back(FileUrl(path));
  ASSERT_TRUE(DropUris(UriList(urls)));
  WaitIdle();
}

QString WindowFixture::CellText(int row, int column) const {
  const auto& model = MainForm->model();
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

int WindowFixture::RowCount() const {
  return MainForm->model().rowCount();
}

}  // namespace tamsor::test
