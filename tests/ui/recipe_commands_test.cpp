// The File menu's recipes in the window: the steps taken by hand saved as a recipe, and
// the recipe run on another list giving the same bytes; a recipe refused with where,
// and nothing changed.
#include "ui/recipe_commands.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "recipes/recipe_files.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/add_text_dialog.h"
#include "ui/find_replace_dialog.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class RecipeCommandsTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    ui::SetDisplayCodePage(CodePage::kUtf8);
    recipes().askName = [this] { return name; };
    recipes().chooseFile = [this] { return chosen; };
    recipes().tell = [this](const QString& message) { told << message; };
  }

  ui::RecipeCommands& recipes() { return form().recipes(); }

  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : workspace().fileList)
      names.emplace_back(row.newName());
    return names;
  }

  // Head text, a pattern replacement with group references and numbering, by hand.
  void TakeStepsByHand() {
    ActInModal(*form().addTextDialog(),
               [this] { form().OpenAddText(OperationCode::kPreviewAddHead); },
               {[](ui::AddTextDialog& d) {
                 d.addedTextEdit->setText(QStringLiteral("x_"));
                 d.okButton->click();
               }});
    WaitIdle();
    ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(true); },
               {[](ui::FindReplaceDialog& d) {
                 d.findEdit->setText(QStringLiteral("([a-z]+)(\\d)"));
                 d.groupReferencesCheck->setChecked(true);
                 d.replaceEdit->setText(QStringLiteral("$2-\\U$1"));
                 d.okButton->click();
               }});
    WaitIdle();
    form().numberingAction->trigger();
    WaitIdle();
  }

  // Runs the recipe file and waits for its steps to end.
  void RunFile(const std::string& path) {
    bool ended = false;
    const QMetaObject::Connection done =
        QObject::connect(&recipes(), &ui::RecipeCommands::finished, [&ended] { ended = true; });
    recipes().RunFile(path);
    EXPECT_TRUE(PumpUntil([&ended] { return ended; }));
    QObject::disconnect(done);
    WaitIdle();
  }

  std::optional<QString> name;
  std::optional<std::string> chosen;
  QStringList told;
  TempDir dir;
};

TEST_F(RecipeCommandsTest, StepsSavedByHandRunOnAnotherListToTheSameBytes) {
  answerYes = true;  // numbering's question
  dir.MakeDir("one");
  dir.MakeDir("two");
  const std::vector<std::string> first = {dir.WriteFile("one/ab1.txt"),
                                          dir.WriteFile("one/cd2.jpg"),
                                          dir.WriteFile("one/\xb0\xa1z3.txt")};
  AddFiles(first);
  TakeStepsByHand();
  const std::vector<std::string> byHand = NewNames();
  ASSERT_EQ(byHand[0], "1_x_1-AB.txt");
  ASSERT_EQ(recipes().Recorded().steps.size(), 3u);

  name = QStringLiteral("monthly");
  recipes().Save();
  EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
  const std::string saved = RecipeFolder() + "/monthly.toml";
  const RecipeFileRead read = ReadRecipeFile(saved);
  ASSERT_TRUE(read.recipe) << read.problem;
  EXPECT_EQ(*read.recipe, recipes().Recorded());

  // Another list with the same names elsewhere: the recipe gives the same new names.
  answerYes = true;
  form().ConfirmClearList();
  EXPECT_TRUE(recipes().Recorded().steps.empty());
  AddFiles({dir.WriteFile("two/ab1.txt"), dir.WriteFile("two/cd2.jpg"),
            dir.WriteFile("two/\xb0\xa1z3.txt")});
  RunFile(saved);
  EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
  EXPECT_EQ(NewNames(), byHand);
  EXPECT_TRUE(form().isEnabled());
  // The dialogs' inputs are theirs again: the next head text is the dialog's.
  EXPECT_EQ(workspace().addedText, static_cast<const AddedTextSource*>(form().addTextDialog()));

  // The recipe is the first of the recent ones, and runs from there.
  form().fileMenu->popup({0, 0});
  ASSERT_FALSE(form().recentRecipesMenu->actions().isEmpty());
  EXPECT_EQ(ui::EditedBytes(form().recentRecipesMenu->actions().front()->text()), saved);
  form().fileMenu->hide();
}

TEST_F(RecipeCommandsTest, ARefusedRecipeSaysWhereAndChangesNothing) {
  AddFiles({dir.WriteFile("a1.txt")});
  const std::string bad = dir.WriteFile("bad.toml", "version = 1\n\n[[step]]\nkind = \"shout\"\n");
  RunFile(bad);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(QStringLiteral("line 4"))) << told[0].toStdString();
  EXPECT_TRUE(told[0].contains(QStringLiteral("kind"))) << told[0].toStdString();
  EXPECT_EQ(NewNames(), std::vector<std::string>{"a1.txt"});
  EXPECT_TRUE(form().isEnabled());

  RunFile(dir / "missing.toml");
  ASSERT_EQ(told.size(), 2);
  EXPECT_TRUE(told[1].contains(QString::fromStdString(dir / "missing.toml")));
}

TEST_F(RecipeCommandsTest, SavingAsksBeforeItReplacesAndRefusesWhatIsNoName) {
  // Nothing taken yet: nothing to save.
  recipes().Save();
  ASSERT_EQ(told.size(), 1);
  AddFiles({dir.WriteFile("a1.txt")});
  answerYes = true;
  form().numberingAction->trigger();
  WaitIdle();

  for (const QString& typed : {QStringLiteral("a/b"), QStringLiteral(".."), QString()}) {
    name = typed;
    recipes().Save();
  }
  EXPECT_EQ(told.size(), 4);

  name = QStringLiteral("same.toml");  // the suffix is the file's, not the name's
  recipes().Save();
  const std::string path = RecipeFolder() + "/same.toml";
  const std::string first = FileText(path);
  ASSERT_FALSE(first.empty());
  form().numberingAction->trigger();  // a second step
  WaitIdle();
  answerYes = false;  // do not replace
  questions.clear();
  recipes().Save();
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(FileText(path), first);
  answerYes = true;
  recipes().Save();
  EXPECT_NE(FileText(path), first);
}

// The window's tests show names in UTF-8; the command line reads the locale's.
const std::vector<std::pair<std::string, std::string>> kUtf8 = {{"LC_ALL", "C.UTF-8"}};

// The NUL form's new names: the second of each three fields.
std::vector<std::string> NewNamesPrinted(const std::string& out) {
  std::vector<std::string> names;
  std::size_t at = 0;
  for (int field = 0; at < out.size(); ++field) {
    const std::size_t end = out.find('\0', at);
    if (end == std::string::npos)
      break;
    if (field % 3 == 1)
      names.push_back(out.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// One recipe folder for both: a recipe saved in the window runs in tamsor-rename to the
// same bytes, and one saved by tamsor-rename runs in the window to what it prints.
TEST_F(RecipeCommandsTest, ARecipeSavedInEitherRunsInTheOther) {
  answerYes = true;
  dir.MakeDir("one");
  const std::vector<std::string> files = {dir.WriteFile("one/ab1.txt"),
                                          dir.WriteFile("one/\xb0\xa1z3.txt")};
  AddFiles(files);
  TakeStepsByHand();
  const std::vector<std::string> byHand = NewNames();
  name = QStringLiteral("cross");
  recipes().Save();
  std::vector<std::string> arguments = {"--recipe", "cross", "-0"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const Ran printed = RunProgram(TAMSOR_RENAME, arguments, dir.path(), kUtf8);
  EXPECT_EQ(printed.status, 0) << printed.err;
  EXPECT_EQ(NewNamesPrinted(printed.out), byHand);

  const Ran saved =
      RunProgram(TAMSOR_RENAME, {"--case", "upper,both", "--tail", "_t", "--save-recipe", "back"},
                 dir.path(), kUtf8);
  ASSERT_EQ(saved.status, 0) << saved.err;
  arguments = {"--recipe", "back", "-0"};
  arguments.insert(arguments.end(), files.begin(), files.end());
  const Ran expected = RunProgram(TAMSOR_RENAME, arguments, dir.path(), kUtf8);
  form().ConfirmClearList();
  AddFiles(files);
  RunFile(RecipeFolder() + "/back.toml");
  EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
  EXPECT_EQ(NewNames(), NewNamesPrinted(expected.out));
  EXPECT_EQ(NewNames()[0], "AB1_t.TXT");
}

}  // namespace
}  // namespace tamsor::test
