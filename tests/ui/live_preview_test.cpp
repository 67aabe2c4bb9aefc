// The list follows the typing: while a preview's dialog is open the list shows what the
// preview would make of the rows, and the dialog says how many names change and how
// many rows would clash. Keys are typed into the fields one at a time; each test waits
// for the list to show the preview before OK or Cancel. OK then gives the very bytes the
// list showed, with the status text and recall of a preview started without it; Cancel
// gives back what the rows showed before, earlier previews included; a pattern that
// does not compile is marked and changes nothing.
#include "ui/live_preview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "commit/clash_check.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/file_list_model.h"
#include "ui/find_replace_dialog.h"
#include "ui/numbering_dialog.h"
#include "ui/selection_commands.h"

namespace tamsor::test {
namespace {

// A row as the list shows it: its new name and status cells, and its reason.
struct ShownRow {
  QString newName;
  QString status;
  QString reason;
  bool operator==(const ShownRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ShownRow& row) {
  return out << '"' << row.newName.toStdString() << "\" \"" << row.status.toStdString() << "\" \""
             << row.reason.toStdString() << '"';
}

class LivePreviewTest : public WindowFixture {
 protected:
  // a1.txt and b1.txt listed in a folder that also holds a2.txt, and the-cat.jpg.
  void AddRows() {
    dir.WriteFile("a2.txt");
    AddFiles({dir.WriteFile("a1.txt"), dir.WriteFile("b1.txt"), dir.WriteFile("the-cat.jpg")});
  }

  // Every row as the list shows it now.
  std::vector<ShownRow> ListShows() {
    const ui::FileListModel& model = form().model();
    std::vector<ShownRow> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
      const auto cell = [&](int column, int role) {
        return model.data(model.index(row, column), role).toString();
      };
      rows.push_back({cell(ui::FileListModel::kNewName, Qt::DisplayRole),
                      cell(ui::FileListModel::kStatus, Qt::DisplayRole),
                      cell(ui::FileListModel::kStatus, Qt::ToolTipRole)});
    }
    return rows;
  }
  std::vector<std::string> NewNames() {
    std::vector<std::string> names;
    for (const FileList::ConstRow row : workspace().fileList)
      names.emplace_back(row.newName());
    return names;
  }

  // Waits inside the dialog's loop, as a person waits for the list to settle after the
  // last key, and then for the line to say `text` (anything, when empty); fails the test
  // and closes the dialog after ten seconds.
  bool WaitForTheList(QDialog& dialog, QLabel* line, const QString& text = {}) {
    const ui::LivePreview& live = form().livePreview();
    if (PumpUntil([&] { return live.settled() && (text.isEmpty() || line->text() == text); },
                  std::chrono::seconds(10))) {
      return true;
    }
    ADD_FAILURE() << "the list never settled on \"" << text.toStdString() << "\": the line says \""
                  << line->text().toStdString() << '"';
    dialog.reject();
    return false;
  }
  bool WaitForLine(QDialog& dialog, QLabel* line, const QString& text) {
    return WaitForTheList(dialog, line, text);
  }

  TempDir dir;
};

TEST_F(LivePreviewTest, APatternWithGroupReferencesShowsInTheListBeforeOkAndOkGivesTheSame) {
  AddRows();
  std::vector<ShownRow> live;
  QString line;
  ui::FindReplaceDialog& dialog = *form().findReplaceDialog();
  const ModalOutcome shown = ActInModal(
      dialog, [this] { form().OpenFindReplace(true); }, {[&](ui::FindReplaceDialog& d) {
        d.groupReferencesCheck->setChecked(true);
        QTest::keyClicks(d.findEdit, "(\\w+)-(\\w+)");
        QTest::keyClicks(d.replaceEdit, "$2-$1");
        if (!WaitForLine(d, d.liveLine, QStringLiteral("1개 이름이 바뀜 · 겹침 0")))
          return;
        live = ListShows();
        line = d.liveLine->text();
        EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b1.txt", "the-cat.jpg"}))
            << "the rows themselves changed before OK";
        d.okButton->click();
      }});
  ASSERT_EQ(shown.stepsRun, 1);
  ASSERT_EQ(live.size(), 3u);
  EXPECT_EQ(live[2], (ShownRow{"cat-the.jpg", "Ready", ""}));
  EXPECT_EQ(live[0], (ShownRow{"a1.txt", "", ""}));
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b1.txt", "cat-the.jpg"}));
  EXPECT_EQ(ListShows(), live);
  EXPECT_EQ(form().statusLabel->text(), QStringLiteral("Use RegEx Rename"));
  EXPECT_EQ(dialog.RememberedFindText(), "(\\w+)-(\\w+)");
  EXPECT_EQ(dialog.RememberedReplaceText(), "$2-$1");
  EXPECT_TRUE(dialog.liveLine->text().isEmpty()) << "the line keeps a text while closed";
}

// With "선택한 항목만" ticked a preview changes the selected rows only, so the list does not
// follow the typing over every row: the line says the preview shows after OK, and OK
// changes the selected row alone.
TEST_F(LivePreviewTest, WithSelectedRowsOnlyTheListWaitsForOk) {
  AddRows();
  form().selection->selectedRowsOnlyAction->setChecked(true);
  form().selection->SelectRows({{2, 3}});
  const std::vector<ShownRow> before = ListShows();
  std::vector<ShownRow> whileTyping;
  const ModalOutcome shown = ActInModal(
      *form().findReplaceDialog(), [this] { form().OpenFindReplace(false); },
      {[&](ui::FindReplaceDialog& d) {
        QTest::keyClicks(d.findEdit, "1");
        QTest::keyClicks(d.replaceEdit, "9");
        if (!WaitForLine(d, d.liveLine,
                         QStringLiteral("선택한 항목만: 미리보기는 확인을 누르면 보입니다")))
          return;
        whileTyping = ListShows();
        d.okButton->click();
      }});
  ASSERT_EQ(shown.stepsRun, 1);
  EXPECT_EQ(whileTyping, before);
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b1.txt", "the-cat.jpg"}));
  form().selection->SelectRows({{0, 1}});
  ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(false); },
             {[](ui::FindReplaceDialog& d) {
               d.findEdit->setText(QStringLiteral("1"));
               d.replaceEdit->setText(QStringLiteral("9"));
               d.okButton->click();
             }});
  WaitIdle();
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a9.txt", "b1.txt", "the-cat.jpg"}));
}

TEST_F(LivePreviewTest, TheLineCountsTheNamesThatChangeAndTheRowsThatWouldClash) {
  AddRows();
  const struct {
    const char* find;
    const char* replacement;
    const char* line;
  } cases[] = {
      {"1", "2", "2개 이름이 바뀜 · 겹침 1"},  // a1 -> a2 is taken on disk
      {"1", "", "2개 이름이 바뀜 · 겹침 0"},
      {"CAT", "dog", "1개 이름이 바뀜 · 겹침 0"},  // any case
      {".", "", "3개 이름이 바뀜 · 겹침 0"},
      {"zz", "y", "0개 이름이 바뀜 · 겹침 0"},
  };
  ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(false); },
             {[&](ui::FindReplaceDialog& d) {
               for (const auto& c : cases) {
                 SCOPED_TRACE(c.find);
                 d.findEdit->clear();
                 d.replaceEdit->clear();
                 QTest::keyClicks(d.findEdit, c.find);
                 QTest::keyClicks(d.replaceEdit, c.replacement);
                 if (!WaitForLine(d, d.liveLine, QString::fromUtf8(c.line)))
                   return;
               }
               d.cancelButton->click();
             }});
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b1.txt", "the-cat.jpg"}));
}

TEST_F(LivePreviewTest, CancelGivesBackWhatTheRowsShowedEarlierPreviewsIncluded) {
  AddRows();
  // An earlier preview: a head text, and a clash made by hand that the check marks.
  workspace().fileList[1].SetNewName("a1.txt");
  form().RowsEdited();
  form().addTextDialog()->SetCommand(OperationCode::kPreviewAddTail);
  form().addTextDialog()->addedTextEdit->setText(QStringLiteral("_x"));
  workspace().runner.TryRun({OperationCode::kPreviewAddTail});
  WaitIdle();
  const std::vector<ShownRow> before = ListShows();
  ASSERT_EQ(before[1].newName, QStringLiteral("a1_x.txt"));
  ASSERT_FALSE(before[1].reason.isEmpty()) << "no earlier mark to keep";
  const std::vector<std::string> namesBefore = NewNames();

  const std::function<void(QDialog&)> cancels[] = {
      [](QDialog& d) { static_cast<ui::FindReplaceDialog&>(d).cancelButton->click(); },
      [](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
  };
  for (const auto& cancel : cancels) {
    ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(false); },
               {[&](ui::FindReplaceDialog& d) {
                 QTest::keyClicks(d.findEdit, "_x");
                 if (!WaitForLine(d, d.liveLine, QStringLiteral("3개 이름이 바뀜 · 겹침 1")))
                   return;
                 EXPECT_EQ(ListShows()[0].newName, QStringLiteral("a1.txt"));
                 EXPECT_NE(ListShows(), before);
                 cancel(d);
               }});
    EXPECT_EQ(ListShows(), before);
    EXPECT_EQ(NewNames(), namesBefore);
  }
}

TEST_F(LivePreviewTest, APatternThatDoesNotCompileIsMarkedAndChangesNoRow) {
  AddRows();
  ActInModal(
      *form().findReplaceDialog(), [this] { form().OpenFindReplace(true); },
      {[&](ui::FindReplaceDialog& d) {
        QTest::keyClicks(d.findEdit, "cat");
        if (!WaitForLine(d, d.liveLine, QStringLiteral("1개 이름이 바뀜 · 겹침 0")))
          return;
        const std::vector<ShownRow> shown = ListShows();
        QTest::keyClicks(d.findEdit, "(");  // "cat(": a group never closed
        if (!WaitForLine(d, d.liveLine,
                         QStringLiteral("패턴 오류: missing closing parenthesis at offset 4")))
          return;
        EXPECT_TRUE(d.findEdit->property("liveInvalid").toBool());
        EXPECT_EQ(d.findEdit->accessibleDescription(), d.liveLine->text());
        EXPECT_NE(d.findEdit->palette().color(QPalette::Base),
                  d.replaceEdit->palette().color(QPalette::Base));
        EXPECT_EQ(ListShows(), shown) << "the rows followed a pattern that does not read";
        QTest::keyClick(d.findEdit, Qt::Key_Backspace);
        if (!WaitForLine(d, d.liveLine, QStringLiteral("1개 이름이 바뀜 · 겹침 0")))
          return;
        EXPECT_FALSE(d.findEdit->property("liveInvalid").toBool());
        EXPECT_EQ(d.findEdit->palette().color(QPalette::Base),
                  d.replaceEdit->palette().color(QPalette::Base));
        EXPECT_TRUE(d.findEdit->accessibleDescription().isEmpty());

        // A replacement that names a group the pattern lacks marks its own field.
        d.groupReferencesCheck->setChecked(true);
        QTest::keyClicks(d.replaceEdit, "${nothing}");
        if (!PumpUntil([&] { return d.replaceEdit->property("liveInvalid").toBool(); },
                       std::chrono::seconds(10))) {
          ADD_FAILURE() << "the replacement was never marked";
          d.reject();
          return;
        }
        EXPECT_TRUE(d.liveLine->text().startsWith(QStringLiteral("바꿀 내용 오류: ")))
            << d.liveLine->text().toStdString();
        EXPECT_EQ(ListShows(), shown);
        d.okButton->click();
      }});
  WaitIdle();
  // OK with it changes nothing either, and the status line says why, as ever.
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a1.txt", "b1.txt", "the-cat.jpg"}));
  EXPECT_TRUE(form().statusLabel->text().startsWith(
      QStringLiteral("Use RegEx Rename - invalid replacement: ")));
  EXPECT_FALSE(form().findReplaceDialog()->replaceEdit->property("liveInvalid").toBool());
}

TEST_F(LivePreviewTest, TheOtherDialogsFollowTooAndOkGivesWhatTheListShowed) {
  AddRows();
  const struct {
    const char* what;
    QDialog* dialog;
    std::function<void()> open;
    std::function<void()> change;
    QLabel* line;
    QPushButton* ok;
    bool okPreviews;  // the numbering settings only keep their options
  } cases[] = {
      {"head", form().addTextDialog(),
       [this] { form().OpenAddText(OperationCode::kPreviewAddHead); },
       [this] { QTest::keyClicks(form().addTextDialog()->addedTextEdit, "new_"); },
       form().addTextDialog()->liveLine, form().addTextDialog()->okButton, true},
      {"today's date", form().addTextDialog(),
       [this] {
         form().addTextDialog()->dateSourceCombo->setCurrentIndex(0);
         form().OpenAddText(OperationCode::kPreviewAddDate);
       },
       [] {}, form().addTextDialog()->liveLine, form().addTextDialog()->okButton, true},
      {"case", form().changeCaseDialog(), [this] { form().OpenChangeCase(); },
       [this] { form().changeCaseDialog()->upperRadio->click(); },
       form().changeCaseDialog()->liveLine, form().changeCaseDialog()->okButton, true},
      {"numbering settings", form().numberingDialog(), [this] { form().OpenNumberingOptions(); },
       [this] {
         form().numberingDialog()->startSpin->selectAll();
         QTest::keyClicks(form().numberingDialog()->startSpin, "7");
       },
       form().numberingDialog()->liveLine, form().numberingDialog()->okButton, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<ShownRow> before = ListShows();
    std::vector<ShownRow> live;
    ActInModal(*c.dialog, c.open, {[&](QDialog& d) {
      c.change();
      if (!WaitForTheList(d, c.line))
        return;
      EXPECT_TRUE(c.line->text().startsWith(QStringLiteral("3개 이름이 바뀜 · 겹침 ")))
          << c.line->text().toStdString();
      live = ListShows();
      EXPECT_NE(live, before);
      c.ok->click();
    }});
    WaitIdle();
    EXPECT_EQ(ListShows(), c.okPreviews ? live : before);
    if (!c.okPreviews) {
      ASSERT_FALSE(live.empty());
      EXPECT_TRUE(live[0].newName.startsWith(QStringLiteral("7_")))
          << live[0].newName.toStdString();
    }
  }
  EXPECT_EQ(workspace().numbering.start, 7);  // kept all the same
}

TEST_F(LivePreviewTest, ADateOfEachItemsOwnShowsOnlyOnceOkHasReadIt) {
  AddRows();
  ui::AddTextDialog& dialog = *form().addTextDialog();
  dialog.dateSourceCombo->setCurrentIndex(static_cast<int>(DateSource::kModified));
  const std::vector<ShownRow> before = ListShows();
  ActInModal(dialog, [this] { form().OpenAddText(OperationCode::kPreviewAddDate); },
             {[&](ui::AddTextDialog& d) {
               QTest::keyClicks(d.addedTextEdit, "_%Y");
               QTest::qWait(50);
               EXPECT_TRUE(d.liveLine->text().isEmpty()) << d.liveLine->text().toStdString();
               EXPECT_EQ(ListShows(), before);
               // Today's date is the dialog's own text: it shows.
               d.dateSourceCombo->setCurrentIndex(static_cast<int>(DateSource::kToday));
               if (!WaitForLine(d, d.liveLine, QStringLiteral("3개 이름이 바뀜 · 겹침 0")))
                 return;
               d.cancelButton->click();
             }});
  EXPECT_EQ(ListShows(), before);
}

TEST(LivePreviewCounts, AreWrittenWithThousandsSeparatorsInBothLanguages) {
  EXPECT_EQ(ui::LivePreview::CountsText(1234, 3), QStringLiteral("1,234개 이름이 바뀜 · 겹침 3"));
  EXPECT_EQ(ui::LivePreview::CountsText(1000000, 0),
            QStringLiteral("1,000,000개 이름이 바뀜 · 겹침 0"));
  EXPECT_EQ(ui::LivePreview::CountsText(12, std::nullopt),
            QStringLiteral("12개 이름이 바뀜 · 겹침 …"));
}

TEST_F(LivePreviewTest, TheLineInEnglish) {
  form().englishAction->trigger();
  EXPECT_EQ(ui::LivePreview::CountsText(1234, 3), QStringLiteral("1,234 names change · 3 clash"));
  EXPECT_EQ(ui::LivePreview::CountsText(1, 0), QStringLiteral("1 name changes · 0 clash"));
  AddRows();
  ActInModal(*form().findReplaceDialog(), [this] { form().OpenFindReplace(true); },
             {[&](ui::FindReplaceDialog& d) {
               QTest::keyClicks(d.findEdit, "[");
               WaitForLine(d, d.liveLine,
                           QStringLiteral("Invalid pattern: missing terminating ] for character "
                                          "class at offset 1"));
               d.cancelButton->click();
             }});
  form().koreanAction->trigger();
}

}  // namespace
}  // namespace tamsor::test
