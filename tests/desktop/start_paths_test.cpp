// Paths from the command line, through the same start-up step the program takes, end
// up as rows exactly as a drop of the same items would make them.
#include <QLabel>

#include "app/command_line.h"
#include "app/startup.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"

namespace tamsor::test {
namespace {

struct Outcome {
  struct Row {
    std::string title, newName, status, path;
    std::int32_t iconIndex;
    bool operator==(const Row&) const = default;
  };
  std::vector<Row> rows;
  std::size_t images = 0;
  QString statusText, countText;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& outcome, std::ostream* out) {
  for (const Outcome::Row& row : outcome.rows)
    *out << testing::PrintToString(row.path) << " icon " << row.iconIndex << "; ";
  *out << outcome.images << " images, " << outcome.statusText.toStdString() << ", "
       << outcome.countText.toStdString();
}

class StartPathsTest : public WindowFixture {
 protected:
  Outcome Observe() {
    Outcome outcome;
    for (const FileList::ConstRow row : workspace().fileList)
      outcome.rows.push_back({std::string(row.title()), std::string(row.newName()),
                              std::string(row.statusText()), std::string(row.path()),
                              row.iconIndex()});
    outcome.images = workspace().icons.size();
    outcome.statusText = form().statusLabel->text();
    outcome.countText = form().fileCountLabel->text();
    return outcome;
  }

  // Lets the event loop run until the add has ended.
  void WaitForAdd() {
    ASSERT_TRUE(PumpUntil([this] {
      return !workspace().runner.busy() && form().statusLabel->text() == "Add complete";
    }));
  }

  void FreshWindows() {
    WindowFixture::TearDown();
    WindowFixture::SetUp();
  }

  TempDir temp;
};

TEST_F(StartPathsTest, PathsGivenAtStartBecomeRowsInOrderAsOneDrop) {
  temp.MakeDir("photos");
  temp.WriteFile("a b.txt");
  temp.WriteFile("\xff\xfe caf\xe9.txt");
  temp.WriteFile("-dash.txt");
  const app::CommandLine commandLine =
      app::ParseCommandLine({"photos/", "a b.txt", "missing.txt", "\xff\xfe caf\xe9.txt",
                             temp / "a b.txt", "--", "-dash.txt"},
                            temp.path());
  ASSERT_EQ(commandLine.action, app::CommandLine::Action::kRun);

  app::AddPathsAtStart(form(), commandLine.paths);
  // Nothing happens before the event loop runs: main shows the window first.
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(workspace().runner.busy());
  WaitForAdd();

  // A drop looks for duplicates only among the rows listed before it, so the second
  // "a b.txt" of the same drop is a row of its own, here as from a file manager.
  const std::vector<std::string> names = {
      "photos", "a b.txt", "missing.txt", "\xff\xfe caf\xe9.txt", "a b.txt", "-dash.txt"};
  const Outcome started = Observe();
  ASSERT_EQ(started.rows.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(started.rows[i].path, temp / names[i]);
    EXPECT_EQ(started.rows[i].title, names[i]);
    EXPECT_EQ(started.rows[i].newName, names[i]);
    EXPECT_EQ(started.rows[i].status, "");
  }
  EXPECT_EQ(started.countText, QStringLiteral("File Count : 6"));

  // The same items dropped onto fresh windows give the very same rows, icons and texts.
  FreshWindows();
  std::vector<QByteArray> urls;
  for (const std::string& name : names)
    urls.push_back(FileUrl(temp / name));
  ASSERT_TRUE(DropUris(UriList(urls)));
  WaitForAdd();
  EXPECT_EQ(Observe(), started);
}

TEST_F(StartPathsTest, PathsAlreadyListedAreSkipped) {
  AddFiles({temp.WriteFile("listed.txt")});
  const std::size_t imagesBefore = workspace().icons.size();

  app::AddPathsAtStart(form(), {temp / "listed.txt", temp.WriteFile("new.txt")});
  // A drop's rows appear together, so the first count past one is the final one.
  ASSERT_TRUE(PumpUntil([this] { return RowCount() > 1 && !workspace().runner.busy(); }));
  ASSERT_EQ(RowCount(), 2);
  EXPECT_EQ(workspace().fileList[1].path(), temp / "new.txt");
  EXPECT_EQ(workspace().icons.size(), imagesBefore + 1);
}

TEST_F(StartPathsTest, WindowsClosedBeforeTheLoopRunsTakeTheAddWithThem) {
  app::AddPathsAtStart(form(), {temp.WriteFile("late.txt")});
  FreshWindows();
  PumpUntil([] { return false; }, std::chrono::milliseconds(50));
  EXPECT_EQ(RowCount(), 0);
  EXPECT_FALSE(workspace().runner.busy());
}

}  // namespace
}  // namespace tamsor::test
