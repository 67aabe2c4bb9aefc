#include "tests/ui/window_fixture.h"

#include <QTableView>

#include "ui/file_list_model.h"
#include "ui/forms.h"

namespace tamsor::test {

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
    EXPECT_TRUE(PumpUntilIdle(MainForm->workspace().runner));
  }
  DestroyForms();
}

TMainForm& WindowFixture::form() {
  return *MainForm;
}

bool WindowFixture::DropData(const QString& format, const QByteArray& data, QWidget* onto) {
  if (onto == nullptr)
    onto = form().ListView1->viewport();
  const RawMimeData mime(format, data);
  const DropOutcome outcome = DropOnto(*onto, mime);
  if (!outcome.dragAccepted)
    return false;
  // A drop taken as a move would let the file manager delete the files.
  EXPECT_EQ(outcome.action, Qt::CopyAction);
  return outcome.dropAccepted;
}

void WindowFixture::WaitIdle() {
  ASSERT_TRUE(PumpUntilIdle(workspace().runner));
}

void WindowFixture::AddFiles(const std::vector<std::string>& paths) {
  ASSERT_TRUE(DropUris(FileUriList(paths.size(), [&paths](std::size_t i) { return paths[i]; })));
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
