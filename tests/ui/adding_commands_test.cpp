// The File menu's adding commands, with the file dialog's answer given here, and the
// hint that the empty list shows: rows, order, duplicates and bytes exactly as a drop.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressDialog>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/tree_walk.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_driver.h"
#include "tests/ui/window_fixture.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/main_window.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

using ui::FileChoice;

class AddingCommandsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ui::SetDisplayCodePage(CodePage::kUtf8);
    form().choosePaths = [this](FileChoice choice) {
      asked.push_back(choice);
      return answer;
    };
    form().chooseWalkOptions = [this] {
      ++walkQuestions;
      return walkAnswer;
    };
  }

  // Runs the command and lets the adding it started end.
  void Trigger(QAction* command) {
    command->trigger();
    WaitIdle();
  }

  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const FileList::ConstRow row : const_cast<AddingCommandsTest*>(this)->workspace().fileList)
      paths.emplace_back(row.path());
    return paths;
  }

  std::vector<FileChoice> asked;  // what the file dialog was asked for, in order
  QStringList answer;             // what it gives back
  int walkQuestions = 0;          // how often the folder contents dialog was asked
  std::optional<WalkOptions> walkAnswer = WalkOptions{};  // and what it answers
  TempDir dir;
};

TEST_F(AddingCommandsTest, FileMenuHoldsTheAddingCommandsAndTheirKeysOpenTheDialog) {
  const QList<QAction*> entries = form().fileMenu->actions();
  ASSERT_EQ(entries.size(), 9);
  EXPECT_EQ(entries[0]->text(), QStringLiteral("파일 추가..."));
  EXPECT_EQ(entries[0]->shortcut(), QKeySequence(Qt::Key_Insert));
  EXPECT_EQ(entries[1]->text(), QStringLiteral("폴더 추가..."));
  EXPECT_EQ(entries[1]->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  EXPECT_EQ(entries[2]->text(), QStringLiteral("폴더 내용 추가..."));
  EXPECT_TRUE(entries[3]->isSeparator());
  // The recipes between the adding commands and the end.
  EXPECT_EQ(entries[4], form().saveRecipeAction);
  EXPECT_EQ(entries[5], form().runRecipeAction);
  EXPECT_EQ(entries[6]->menu(), form().recentRecipesMenu);
  EXPECT_TRUE(entries[7]->isSeparator());
  EXPECT_EQ(entries[8], form().exitAction);

  // The keys work where the user is, in the list.
  QApplication::setActiveWindow(&form());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form()));
  form().fileList->setFocus();
  QTest::keyClick(form().fileList, Qt::Key_Insert);
  QTest::keyClick(form().fileList, Qt::Key_Insert, Qt::ShiftModifier);
  form().addFolderContentsAction->trigger();
  EXPECT_EQ(asked, (std::vector<FileChoice>{FileChoice::kFiles, FileChoice::kFolders,
                                            FileChoice::kFolderContents}));
  EXPECT_EQ(RowCount(), 0);     // each dialog was cancelled
  EXPECT_EQ(walkQuestions, 0);  // no folder chosen: no question of what to add from it
}

TEST_F(AddingCommandsTest, ChosenFilesAreAddedAsOneDropOfThem) {
  const std::string b = dir.WriteFile("b.txt");
  const std::string korean = dir.WriteFile("\xED\x95\x9C\xEA\xB8\x80.txt");  // 한글.txt
  const std::string a = dir.WriteFile("a.txt");
  answer = {QString::fromStdString(b),
            QStringLiteral("%1/한글.txt").arg(QString::fromStdString(dir.path())),
            QString::fromStdString(a)};
  Trigger(form().addFilesAction);
  // In the order chosen, each path the system's bytes, the row naming the file it found.
  EXPECT_EQ(Paths(), (std::vector<std::string>{b, korean, a}));
  EXPECT_TRUE(workspace().fileList[1].item().known());
  EXPECT_EQ(CellText(1, 0), QStringLiteral("한글.txt"));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Add complete"));

  // Listed paths are skipped, as in a drop; two folders come as two rows.
  const std::string c = dir.WriteFile("c.txt");
  answer = {QString::fromStdString(a), QString::fromStdString(c)};
  Trigger(form().addFilesAction);
  EXPECT_EQ(Paths(), (std::vector<std::string>{b, korean, a, c}));
  const std::string one = dir.MakeDir("one");
  const std::string two = dir.MakeDir("two");
  answer = {QString::fromStdString(one), QString::fromStdString(two)};
  Trigger(form().addFoldersAction);
  EXPECT_EQ(Paths(), (std::vector<std::string>{b, korean, a, c, one, two}));
  EXPECT_TRUE(workspace().fileList[4].isFolder());
  EXPECT_TRUE(workspace().fileList[5].isFolder());
}

TEST_F(AddingCommandsTest, AFoldersContentsArriveAsTheirBytesInByteOrder) {
  const std::string folder = dir.MakeDir("Photos");
  // Names that are not valid UTF-8 (CP949 and stray bytes), a folder among them, a
  // hidden file, and something one level down that stays out.
  const std::vector<std::string> names = {"b.jpg", "\xB0\xA1.jpg", "A.jpg",           ".hidden",
                                          "a.jpg", "\xFF\xFE",     "\xEA\xB0\x80.jpg"};
  for (const std::string& name : names)
    dir.WriteFile("Photos/" + name);
  dir.MakeDir("Photos/sub\x80");
  dir.WriteFile("Photos/sub\x80/inside.jpg");
  answer = {QString::fromStdString(folder)};
  Trigger(form().addFolderContentsAction);
  const std::string base = folder + "/";
  EXPECT_EQ(Paths(),
            (std::vector<std::string>{base + ".hidden", base + "A.jpg", base + "a.jpg",
                                      base + "b.jpg", base + "sub\x80", base + "\xB0\xA1.jpg",
                                      base + "\xEA\xB0\x80.jpg", base + "\xFF\xFE"}));
  for (const FileList::ConstRow row : workspace().fileList)
    EXPECT_TRUE(row.item().known()) << row.path();  // each names the item on disk
  EXPECT_TRUE(workspace().fileList[4].isFolder());
  EXPECT_EQ(workspace().fileList[7].title(), "\xFF\xFE");
  // Adding them again adds nothing: they are the same paths, byte for byte.
  Trigger(form().addFolderContentsAction);
  EXPECT_EQ(RowCount(), 8);
}

TEST_F(AddingCommandsTest, NothingChosenAddsNothing) {
  form().statusLabel->setText(QStringLiteral("before"));
  for (QAction* command :
       {form().addFilesAction, form().addFoldersAction, form().addFolderContentsAction}) {
    Trigger(command);
  }
  answer = {QString::fromStdString(dir.MakeDir("empty"))};
  Trigger(form().addFolderContentsAction);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("before"));  // no adding started
  // The folder chosen, and the question of what to add from it cancelled.
  dir.WriteFile("empty/a.txt");
  walkAnswer.reset();
  Trigger(form().addFolderContentsAction);
  EXPECT_EQ(walkQuestions, 2);
  EXPECT_EQ(RowCount(), 0);
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("before"));
}

// The choices of the folder contents dialog reach the walk: any depth, files only, a
// wildcard, and a folder that cannot be read is counted in the status bar.
TEST_F(AddingCommandsTest, AFoldersTreeIsAddedAsTheDialogChose) {
  const std::string folder = dir.MakeDir("Photos");
  dir.WriteFile("Photos/a.jpg");
  dir.WriteFile("Photos/b.txt");
  dir.MakeDir("Photos/2024");
  dir.WriteFile("Photos/2024/c.JPG");
  dir.MakeDir("Photos/2024/drafts");
  dir.WriteFile("Photos/2024/drafts/d.jpg");
  answer = {QString::fromStdString(folder)};
  walkAnswer->depth = 0;
  walkAnswer->kinds = WalkOptions::Kinds::kFilesOnly;
  walkAnswer->include = "*.jpg";
  walkAnswer->exclude = "drafts";
  Trigger(form().addFolderContentsAction);
  EXPECT_EQ(Paths(), (std::vector<std::string>{folder + "/2024/c.JPG", folder + "/a.jpg"}));
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Add complete"));

  // A stand-in walk that meets two folders it cannot read.
  form().walkFolders = [](const std::vector<std::string>& paths, const WalkOptions& options,
                          const WalkStop& stop) {
    WalkResult result = ExpandFolders(paths, options, stop);
    result.unreadableFolders += 2;
    return result;
  };
  answer = {QString::fromStdString(folder + "/2024")};
  walkAnswer->include.clear();
  walkAnswer->exclude.clear();
  Trigger(form().addFolderContentsAction);
  EXPECT_EQ(Paths().back(), folder + "/2024/drafts/d.jpg");
  EXPECT_EQ(form().statusLabel->text(),
            QStringLiteral("Add complete - 2 folders could not be read"));
}

// A walk that lasts shows a progress box; Esc stops the walk and what it found until
// then is added, in its order. The walk here finds a path each time it is asked and
// ends only when told to stop, so the box's Esc is what ends it.
TEST_F(AddingCommandsTest, EscStopsALongWalkKeepingWhatItFound) {
  const std::string folder = dir.MakeDir("many");
  std::vector<std::string> files;
  for (int i = 0; i < 50; ++i)
    files.push_back(dir.WriteFile("many/" + std::to_string(1000 + i)));
  std::atomic<int> asks{0};
  form().walkFolders = [&files, &asks](const std::vector<std::string>&, const WalkOptions&,
                                       const WalkStop& stop) {
    WalkResult result;
    while (!stop(result.paths.size())) {
      if (result.paths.size() < files.size())
        result.paths.push_back(files[result.paths.size()]);
      ++asks;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    result.stopped = true;
    return result;
  };
  answer = {QString::fromStdString(folder)};
  form().addFolderContentsAction->trigger();
  ASSERT_TRUE(PumpUntil([this] {
    return form().folderWalk() != nullptr && form().folderWalk()->progressBox() != nullptr &&
           form().folderWalk()->progressBox()->isVisible();
  }));
  QProgressDialog& box = *form().folderWalk()->progressBox();
  EXPECT_TRUE(box.labelText().contains(QStringLiteral("폴더를 읽는 중...")));
  EXPECT_TRUE(box.isModal() || box.windowModality() == Qt::WindowModal);
  const int found = asks.load();
  QTest::keyClick(&box, Qt::Key_Escape);
  WaitIdle();
  const std::vector<std::string> added = Paths();
  ASSERT_FALSE(added.empty());
  ASSERT_LE(added.size(), files.size());
  EXPECT_GE(static_cast<int>(added.size()), std::min(found, 50));
  EXPECT_TRUE(std::equal(added.begin(), added.end(), files.begin()));  // the walk's first part
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Add stopped"));
}

// How many pixels of the list's middle band differ from its background.
int InkInTheMiddle(QWidget& viewport) {
  const QImage image = viewport.grab().toImage();
  const QColor base = viewport.palette().color(QPalette::Base);
  int ink = 0;
  for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != base)
        ++ink;
    }
  }
  return ink;
}

TEST_F(AddingCommandsTest, TheEmptyListShowsTheHintUntilItsFirstRow) {
  ui::FileListView& list = *form().fileList;
  EXPECT_EQ(list.EmptyHint(), (QStringList{QStringLiteral("파일이나 폴더를 여기에 끌어다 놓으세요"),
                                           QStringLiteral("파일 추가... (Ins)")}));
  EXPECT_GT(InkInTheMiddle(*list.viewport()), 100);
  EXPECT_EQ(form().model().rowCount(), 0);  // drawn, not a row

  AddFiles({dir.WriteFile("a.txt")});
  EXPECT_TRUE(list.EmptyHint().isEmpty());
  EXPECT_EQ(InkInTheMiddle(*list.viewport()), 0);

  // Back with the last row gone, by clearing the list or removing the row.
  answerYes = true;
  form().ConfirmClearList();
  EXPECT_EQ(list.EmptyHint().size(), 2);
  EXPECT_GT(InkInTheMiddle(*list.viewport()), 100);
  AddFiles({dir / "a.txt"});
  list.selectAll();
  list.RemoveSelectedRows();
  EXPECT_GT(InkInTheMiddle(*list.viewport()), 100);
}

}  // namespace
}  // namespace tamsor::test
