// What the program remembers between runs, seen across a restart: the windows are
// closed (which is when they save) and made again, as the next start makes them.
#include "ui/settings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include "operations/operation_table.h"
#include "tests/ui/window_fixture.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/file_list_view.h"
#include "ui/find_replace_dialog.h"
#include "ui/folder_contents_dialog.h"
#include "ui/language.h"
#include "ui/numbering_dialog.h"
#include "ui/text_codec.h"

namespace tamsor::test {
namespace {

// What a start shows of the remembered settings.
struct Remembered {
  // The place of the window when not maximized, even if it is maximized at the moment.
  QRect geometry;
  bool maximized = false;
  std::array<int, 4> columnWidths{};
  bool matchCase = false, recallFindTexts = false, recallAddedText = false;
  ui::Language language = ui::Language::kKorean;
  // Read from the workspace, where the numbering operation takes it, not from a dialog.
  NumberingOptions numbering;
  int dateSource = 0;  // the item chosen in the date's list
  bool groupReferences = false;
  int replaceScope = 0;  // the item chosen in the find dialog's "바꿀 곳:"
  CaseOptions caseOptions;
  // Compares the fields one by one, so a field added here joins the comparison by itself, but
  // Observe and PrintTo have to be extended by hand.
  bool operator==(const Remembered&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Remembered. Without it a failed comparison would print raw bytes.
void PrintTo(const Remembered& r, std::ostream* out) {
  *out << r.geometry.x() << "," << r.geometry.y() << " " << r.geometry.width() << "x"
       << r.geometry.height() << (r.maximized ? " maximized" : "") << "; columns "
       << r.columnWidths[0] << " " << r.columnWidths[1] << " " << r.columnWidths[2] << " "
       << r.columnWidths[3] << "; boxes " << r.matchCase << r.recallFindTexts << r.recallAddedText
       << "; " << (r.language == ui::Language::kEnglish ? "en" : "ko") << "; numbering "
       << r.numbering.start << " " << r.numbering.step << " " << r.numbering.digits << " '"
       << r.numbering.separator << "' " << static_cast<int>(r.numbering.position) << " "
       << r.numbering.skipFolders << "; date source " << r.dateSource << "; group references "
       << r.groupReferences << "; replace in " << r.replaceScope << "; case "
       << static_cast<int>(r.caseOptions.letterCase) << static_cast<int>(r.caseOptions.part)
       << r.caseOptions.removeAccents;
}

// Takes a snapshot of what a start shows, closes and reopens the windows, and compares the next
// snapshot with the first. Observe gathers the values from the window, its dialogs and the
// workspace, and Restart stands in for ending and starting the program. Tests that damage or plant
// settings do the closing and opening themselves, because their writing has to fall between the
// two.
class SettingsTest : public WindowFixture {
 protected:
  Remembered Observe() {
    // The window system may still place and size a window that has not been exposed, so its
    // geometry is read after that.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form()));
    // The values are in the order in which Remembered declares its fields. Several neighbours
    // share a type, so two swapped ones would still compile.
    return {form().isMaximized() ? form().normalGeometry() : form().geometry(),
            form().isMaximized(),
            form().fileList->ColumnWidths(),
            form().findReplaceDialog()->matchCaseCheck->isChecked(),
            form().findReplaceDialog()->recallCheck->isChecked(),
            form().addTextDialog()->recallCheck->isChecked(),
            ui::CurrentLanguage(),
            workspace().numbering,
            form().addTextDialog()->dateSourceCombo->currentIndex(),
            form().findReplaceDialog()->groupReferencesCheck->isChecked(),
            form().findReplaceDialog()->scopeCombo->currentIndex(),
            form().changeCaseDialog()->CaseOptionsNow()};
  }

  // Both starts run in one process, so what lives outside the windows outlasts CloseWindows. The
  // language is such a value: left at English, it would look remembered even if it had not been
  // saved.
  void Restart() {
    CloseWindows();
    // The next start's own language comes from the settings alone.
    ui::UseLanguage(ui::Language::kKorean);
    OpenWindows();
  }

  static QString SettingsFile() { return ui::OpenSettings()->fileName(); }
};

TEST_F(SettingsTest, WhatTheUserSetSurvivesARestart) {
  const Remembered fresh = Observe();
  const QRect screen = form().screen()->availableGeometry();
  // On a smaller screen the saved place would be refused as not fitting, and the test would fail
  // for a reason that has nothing to do with saving.
  ASSERT_TRUE(screen.contains(QRect(20, 30, 600, 420))) << "a screen smaller than expected";

  form().setGeometry(20, 30, 600, 420);
  form().fileList->SetColumnWidths({120, 300, 90, 240});
  form().findReplaceDialog()->matchCaseCheck->setChecked(true);
  form().addTextDialog()->recallCheck->setChecked(true);
  form().findReplaceDialog()->groupReferencesCheck->setChecked(true);
  form().findReplaceDialog()->scopeCombo->setCurrentIndex(
      static_cast<int>(ReplaceScope::kExtensionOnly));
  form().englishAction->trigger();
  const Remembered set = Observe();
  // Guards the comparison after the restart: if nothing differed from the defaults, it would pass
  // with nothing saved.
  ASSERT_NE(set, fresh);
  ASSERT_EQ(set.geometry, QRect(20, 30, 600, 420));

  Restart();
  EXPECT_EQ(Observe(), set);
  // Once more, with the other box and back in Korean: each start saves anew.
  form().findReplaceDialog()->matchCaseCheck->setChecked(false);
  form().findReplaceDialog()->recallCheck->setChecked(true);
  // The second round turns ticked boxes off, which shows that a false value replaces a saved true
  // one.
  form().findReplaceDialog()->groupReferencesCheck->setChecked(false);
  form().findReplaceDialog()->scopeCombo->setCurrentIndex(
      static_cast<int>(ReplaceScope::kNameOnly));
  form().koreanAction->trigger();
  const Remembered changed = Observe();
  Restart();
  EXPECT_EQ(Observe(), changed);
}

// The case dialog keeps what OK was last pressed on, not what a Cancel left.
TEST_F(SettingsTest, TheCaseOptionsOfTheLastCaseChangeComeBack) {
  ui::ChangeCaseDialog* dialog = form().changeCaseDialog();
  // The defaults differ from the chosen options in letter case, part and accents, so a value that
  // was not saved cannot pass for one that was.
  EXPECT_EQ(dialog->KeptOptions(),
            (CaseOptions{LetterCase::kLower, CasePart::kNameAndExtension, false}));
  const CaseOptions chosen{LetterCase::kTitle, CasePart::kName, true};
  const ModalOutcome ok = ActInModal(
      *dialog, [this] { form().changeCaseAction->trigger(); }, {[](ui::ChangeCaseDialog& d) {
        d.titleRadio->click();
        d.partCombo->setCurrentIndex(static_cast<int>(CasePart::kName));
        d.removeAccentsCheck->setChecked(true);
        d.okButton->click();
      }});
  // One step run means the dialog did open and the choices in it were made.
  ASSERT_EQ(ok.stepsRun, 1);
  // Lets whatever OK started come to its end before the dialog is opened again.
  WaitIdle();
  const ModalOutcome cancelled =
      ActInModal(*form().changeCaseDialog(), [this] { form().changeCaseAction->trigger(); },
                 {[](ui::ChangeCaseDialog& d) {
                   // Changes the radio and then cancels: after the restart the title case of the
                   // last OK has to be there, not upper case.
                   d.upperRadio->click();
                   d.cancelButton->click();
                 }});
  ASSERT_EQ(cancelled.stepsRun, 1);
  Restart();
  // The restart made the dialogs again, so the earlier pointer must not be used any more.
  dialog = form().changeCaseDialog();
  EXPECT_EQ(dialog->KeptOptions(), chosen);
  // What is kept and what the controls show are checked apart, as one could come back without the
  // other.
  EXPECT_EQ(dialog->CaseOptionsNow(), chosen);
  EXPECT_TRUE(dialog->titleRadio->isChecked());
}

// The folder contents dialog starts from what OK was last pressed on, across a restart,
// wildcards byte for byte; a Cancel keeps nothing.
TEST_F(SettingsTest, TheFolderContentsChoicesComeBack) {
  ui::FolderContentsDialog dialog;  // outlives the windows that the restart closes
  EXPECT_EQ(ui::SavedWalkOptions(), WalkOptions{});
  WalkOptions chosen;
  // Depth 0 is what the ticked subfolders box below answers with.
  chosen.depth = 0;
  chosen.kinds = WalkOptions::Kinds::kFilesOnly;
  // These two bytes are not valid UTF-8, so they test the way through the edit's text, the answer
  // and the settings file, none of which may alter them.
  chosen.include = "*.jpg;*\xb0\xa1.png";  // a wildcard with CP949 bytes
  chosen.exclude = ".git; node_modules";
  chosen.hidden = false;
  std::optional<WalkOptions> answered;
  ActInModal(dialog, [&] { answered = dialog.Ask(); }, {[&chosen](ui::FolderContentsDialog& d) {
               d.subfoldersCheck->setChecked(true);
               d.kindsCombo->setCurrentIndex(static_cast<int>(WalkOptions::Kinds::kFilesOnly));
               d.includeEdit->setText(ui::EditableText(chosen.include));
               d.excludeEdit->setText(ui::EditableText(chosen.exclude));
               d.hiddenCheck->setChecked(false);
               d.okButton->click();
             }});
  // Compares the whole answer, so the wildcards must also have come back from the edits as the
  // bytes that EditableText was given.
  EXPECT_EQ(answered, chosen);
  ActInModal(dialog, [&] { answered = dialog.Ask(); }, {[](ui::FolderContentsDialog& d) {
               EXPECT_TRUE(d.subfoldersCheck->isChecked());  // starts from the last OK
               d.subfoldersCheck->setChecked(false);
               d.cancelButton->click();
             }});
  // Cancel answers with no value, which replaces the answer of the first Ask.
  EXPECT_FALSE(answered.has_value());
  Restart();
  // Equal to the first OK's choices, so the box unticked before the Cancel left no trace.
  EXPECT_EQ(ui::SavedWalkOptions(), chosen);
}

TEST_F(SettingsTest, AMaximizedWindowComesBackMaximizedOverItsNormalPlace) {
  // Set before maximizing, because this is the place that showNormal has to bring back after the
  // restart.
  form().setGeometry(40, 50, 640, 460);
  form().showMaximized();
  // The window system may carry out the change of state later, so it is waited for; closing sooner
  // could save a window that is not maximized yet.
  ASSERT_TRUE(PumpUntil([this] { return form().isMaximized(); }, std::chrono::seconds(5)));
  Restart();
  ASSERT_TRUE(PumpUntil([this] { return form().isMaximized(); }, std::chrono::seconds(5)));
  form().showNormal();
  ASSERT_TRUE(PumpUntil([this] { return !form().isMaximized(); }, std::chrono::seconds(5)));
  EXPECT_EQ(form().geometry(), QRect(40, 50, 640, 460));
}

TEST_F(SettingsTest, APlaceThatDoesNotFitTheScreensNowIsLeftForTheDefault) {
  const Remembered fresh = Observe();
  // The cases are built from the real screen's edges, so they miss it whatever its size. The
  // second starts 300 left of the edge and is 600 wide, which leaves half of it outside.
  const QRect screen = form().screen()->availableGeometry();
  const struct {
    const char* what;
    QRect geometry;
  } cases[] = {
      {"on a screen unplugged since, to the right", {screen.right() + 100, 40, 600, 400}},
      {"half off the left edge", {screen.left() - 300, 40, 600, 400}},
      {"larger than the screen now", {0, 0, screen.width() + 200, screen.height() + 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CloseWindows();
    // Written after the close, since the closing windows save their own place and would overwrite
    // this one. The next start reads it and must fall back to the fresh geometry.
    ui::SavePlacement({c.geometry, false});
    OpenWindows();
    EXPECT_EQ(Observe().geometry, fresh.geometry);
  }
}

TEST_F(SettingsTest, OnlyAWholeWindowOnOneScreenFits) {
  // Screens and frame are passed in, so the outcome does not depend on the display the test runs
  // on.
  const QList<QRect> twoScreens = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  // The geometry is that of the window's inside, and the frame is added around it. With its top at
  // 30 the frame begins at 0 and fits; at 10 it would begin at -20. The one across both runs from
  // 1500 to 2300, past the first screen's edge at 1920.
  const QSize frame(8, 30);  // borders of 4, a title bar of 26
  const struct {
    const char* what;
    QRect geometry;
    bool fits;
  } cases[] = {
      {"inside the first", {100, 100, 800, 600}, true},
      {"inside the second", {2000, 100, 800, 600}, true},
      {"across both", {1500, 100, 800, 600}, false},
      {"its title bar above the top", {100, 10, 800, 600}, false},
      {"just below the top with its title bar", {100, 30, 800, 600}, true},
      {"below the bottom", {100, 700, 800, 600}, false},
      {"where no screen is", {-900, 100, 800, 600}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ui::FitsOnAScreen(c.geometry, frame, twoScreens), c.fits) << c.what;
  // With no screens to try, the answer is no, even for a tiny window.
  EXPECT_FALSE(ui::FitsOnAScreen({0, 30, 10, 10}, frame, {})) << "no screen at all";
}

// NUL bytes and bytes that are no UTF-8 among the look of a section and a key.
constexpr char kNotText[] = "\x00\xff\xfe[window\x00]\nx=\xff\x01";

TEST_F(SettingsTest, ADamagedOrForeignSettingsFileBringsBackTheDefaults) {
  const Remembered fresh = Observe();
  const struct {
    const char* what;
    // A byte array keeps its length, so the NUL bytes inside kNotText count as contents; the size
    // less one leaves out the literal's own terminator. fromRawData does not copy, which works
    // because kNotText is static.
    QByteArray contents;
  } cases[] = {
      {"bytes that are no text", QByteArray::fromRawData(kNotText, sizeof kNotText - 1)},
      {"cut off in the middle", "[window]\nx=20\ny=3"},
      {"values of the wrong kind",
       "[window]\nx=left\ny=1e99\nwidth=-5\nheight=0\nmaximized=maybe\n"
       "[list]\ncurrentNameWidth=wide\nnewNameWidth=-40\nstatusWidth=99999999999\n"
       "pathWidth=3\n[dialogs]\nfindReplace\\matchCase=1.5\nfindReplace\\recallPrevious=yes\n"
       "addText\\recallPrevious=@Invalid()\nfindReplace\\groupReferences=2\n"
       "findReplace\\scope=3\n[changeCase]\nletterCase=4\npart=-1\nremoveAccents=1\n[General]"
       "\nlanguage=fr\n"
       "[numbering]\nstart=many\nstep=1e99\ndigits=-9\nseparator=@Invalid()\nposition=2\n"
       "skipFolders=maybe\n[date]\nsource=-1\nformat=@Invalid()\n"
       "[folderContents]\nsubfolders=2\nkinds=3\ninclude=@Invalid()\nhidden=no\n"},
      {"another program's file", "[Desktop Entry]\nName=Something Else\n[General]\nlanguage=\n"},
      {"an empty file", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Closed before the file is written, because the closing windows save and would write over the
    // damage. This is also why Restart cannot be used here.
    CloseWindows();
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(c.contents), c.contents.size());
    // Flushes the contents to disk before the windows are made and read them.
    file.close();
    ui::UseLanguage(ui::Language::kKorean);
    OpenWindows();
    // Numbers that parse but are out of range, such as letterCase=4 or width=-5, have to give way
    // to the defaults just as words like start=many do.
    EXPECT_EQ(Observe(), fresh);
    // The date format and the walk options are not part of Remembered, so they are compared on
    // their own.
    EXPECT_EQ(ui::SavedDateChoice().format, QStringLiteral("_%Y-%m-%d"));
    EXPECT_EQ(ui::SavedWalkOptions(), WalkOptions{});
    // What the windows remember from here on is taken at the next start, over the
    // damaged file (a status column wide enough for its texts, which a narrower one is
    // widened to).
    form().fileList->SetColumnWidths({111, 222, 133, 444});
    Restart();
    EXPECT_EQ(form().fileList->ColumnWidths(), (std::array<int, 4>{111, 222, 133, 444}));
  }
}

TEST_F(SettingsTest, TheTextsTheDialogsCallBackAreNeverWritten) {
  // The path is there to be looked for later: the list's files must not reach the settings either.
  AddFiles({"/srv/settings/a.txt"});
  const ModalOutcome find =
      ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(false); },
                 {[](ui::FindReplaceDialog& d) {
                   d.recallCheck->setChecked(true);
                   d.findEdit->setText(QStringLiteral("secret-find"));
                   d.replaceEdit->setText(QStringLiteral("secret-replacement"));
                   d.okButton->click();
                 }});
  ASSERT_EQ(find.stepsRun, 1);
  WaitIdle();
  // Nothing here ticks this dialog's recall box, yet its text is expected to be remembered while
  // the program runs.
  const ModalOutcome add = ActInModal(
      *form().addTextDialog(), [this] { form().OpenAddText(OperationCode::kPreviewAddHead); },
      {[](ui::AddTextDialog& d) {
        d.addedTextEdit->setText(QStringLiteral("secret-head"));
        d.okButton->click();
      }});
  ASSERT_EQ(add.stepsRun, 1);
  WaitIdle();
  // Shows that both dialogs do hold the texts during the run; otherwise their absence from the
  // file would prove nothing.
  ASSERT_EQ(form().findReplaceDialog()->RememberedFindText(), "secret-find");
  ASSERT_EQ(form().addTextDialog()->RememberedText(), "secret-head");

  Restart();
  QFile file(SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Read as raw bytes rather than key by key, so a text saved under an unexpected key would be
  // found too.
  const QByteArray written = file.readAll();
  // Proves that the file was written and holds the dialogs' settings, so the two checks after it
  // are not passed by an empty file.
  EXPECT_TRUE(written.contains("recallPrevious=true")) << written.toStdString();
  // The three typed texts share this word, so one search covers them.
  EXPECT_FALSE(written.contains("secret")) << written.toStdString();
  EXPECT_FALSE(written.contains("a.txt")) << written.toStdString();
  // The box is back, ticked; the texts it calls back are not.
  EXPECT_TRUE(form().findReplaceDialog()->recallCheck->isChecked());
  EXPECT_EQ(form().findReplaceDialog()->RememberedFindText(), "");
  EXPECT_EQ(form().addTextDialog()->RememberedText(), "");
}

}  // namespace
}  // namespace tamsor::test
