#include "tests/ui/window_fixture.h"

#include <QAbstractItemModelTester>
#include <QTableView>
#include <cstring>

#include "app/startup.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"

namespace tamsor::test {
namespace {

QtMessageHandler previousHandler = nullptr;

// The model tester reports what it finds as warnings of its own category; each is a
// failure of the test that was running. Everything else goes where it went before.
void FailOnModelTesterWarning(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
  if (type != QtDebugMsg && type != QtInfoMsg && context.category != nullptr &&
      std::strcmp(context.category, "qt.modeltest") == 0) {
    ADD_FAILURE() << "the list's model broke a rule of Qt's item models: " << message.toStdString();
    return;
  }
  if (previousHandler != nullptr)
    previousHandler(type, context, message);
}

}  // namespace

void WindowFixture::SetUp() {
  previousHandler = qInstallMessageHandler(FailOnModelTesterWarning);
  // The settings are already the defaults here: the listener in qt_test_main.cpp clears
  // them before every test.
  OpenWindows();
}

void WindowFixture::OpenWindows() {
  windows_ = app::MakeWindows();
  // The program looks for its photo date reader beside itself; a test is elsewhere.
  windows_->workspace().photoDateReader = TAMSOR_DATE_READER;
  windows_->askQuestion = [this](const QString& question, ui::DefaultAnswer defaultAnswer) {
    questions << question;
    defaultAnswers.push_back(defaultAnswer);
    return answerYes;
  };
  // Checks the model once now and again after every signal it sends, from the first row
  // to the last step of the test; it goes with the model when the windows close.
  new QAbstractItemModelTester(&windows_->model(),
                               QAbstractItemModelTester::FailureReportingMode::Warning,
                               &windows_->model());
  windows_->show();
}

void WindowFixture::TearDown() {
  if (windows_ != nullptr) {
    // Nothing may be left running into the next test's windows.
    EXPECT_TRUE(PumpUntilIdle(windows_->workspace().runner));
  }
  CloseWindows();
  qInstallMessageHandler(previousHandler);
  previousHandler = nullptr;
}

ui::MainWindow& WindowFixture::form() {
  return *windows_;
}

bool WindowFixture::DropData(const QString& format, const QByteArray& data, QWidget* onto) {
  if (onto == nullptr)
    onto = form().fileList->viewport();
  const RawMimeData mime(format, data);
  const DropOutcome outcome = DropOnto(*onto, mime);
  if (!outcome.dragAccepted)
    return false;
  // A drop taken as a move would let the file manager delete the files.
  EXPECT_EQ(outcome.action, Qt::CopyAction);
  return outcome.dropAccepted;
}

void WindowFixture::WaitIdle() {
  // A walk of folders hands what it found to the runner when it ends.
  ASSERT_TRUE(PumpUntil([this] { return form().folderWalk() == nullptr; }));
  ASSERT_TRUE(PumpUntilIdle(workspace().runner));
}

void WindowFixture::AddFiles(const std::vector<std::string>& paths) {
  ASSERT_TRUE(DropUris(FileUriList(paths.size(), [&paths](std::size_t i) { return paths[i]; })));
  WaitIdle();
}

QString WindowFixture::CellText(int row, int column) const {
  const auto& model = windows_->model();
  return model.data(model.index(row, column), Qt::DisplayRole).toString();
}

int WindowFixture::RowCount() const {
  return windows_->model().rowCount();
}

}  // namespace tamsor::test
