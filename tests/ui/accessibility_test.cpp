// What a screen reader learns of the windows, read through Qt's accessibility interface
// as an assistive technology reads it: the names of the list, the progress bars, the
// status bar and the dialogs' fields (their labels' texts), the labels of the lists to
// pick from, and what each command button does.
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <set>

#include "tests/ui/window_fixture.h"
#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/file_list_view.h"
#include "ui/find_replace_dialog.h"
#include "ui/manual_rename_dialog.h"
#include "ui/names_text_dialog.h"
#include "ui/numbering_dialog.h"

namespace tamsor::test {
namespace {

// The widget as assistive technologies see it; null (and a failure) when they cannot.
QAccessibleInterface* Accessible(QWidget* widget) {
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
  if (accessible == nullptr)
    ADD_FAILURE() << "no accessible interface for a " << widget->metaObject()->className();
  return accessible;
}

QAccessible::Role Role(QWidget* widget) {
  const QAccessibleInterface* accessible = Accessible(widget);
  return accessible != nullptr ? accessible->role() : QAccessible::NoRole;
}

std::string Text(QWidget* widget, QAccessible::Text kind) {
  const QAccessibleInterface* accessible = Accessible(widget);
  return accessible != nullptr ? accessible->text(kind).toStdString() : std::string();
}

std::string Name(QWidget* widget) {
  return Text(widget, QAccessible::Name);
}

std::string Description(QWidget* widget) {
  return Text(widget, QAccessible::Description);
}

// The text of the label that `widget` is labelled by; empty when it has none.
std::string LabelledBy(QWidget* widget) {
  QAccessibleInterface* accessible = Accessible(widget);
  if (accessible == nullptr)
    return {};
  const auto labels = accessible->relations(QAccessible::Label);
  return labels.isEmpty() ? std::string()
                          : labels.first().first->text(QAccessible::Name).toStdString();
}

class AccessibilityTest : public WindowFixture {
 protected:
  // Every widget of the windows that the keyboard reaches, with the window it is on.
  std::vector<QWidget*> Reachable() {
    std::vector<QWidget*> reachable;
    for (QWidget* window : std::initializer_list<QWidget*>{
             &form(), form().aboutDialog(), form().findReplaceDialog(), form().addTextDialog(),
             form().manualRenameDialog(), form().numberingDialog(), form().changeCaseDialog(),
             form().namesTextDialog()}) {
      for (QWidget* widget : window->findChildren<QWidget*>()) {
        // (A spin box's own edit hands its focus to the spin box.)
        if (widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) != 0 &&
            widget->focusProxy() == nullptr)
          reachable.push_back(widget);
      }
    }
    return reachable;
  }
};

TEST_F(AccessibilityTest, TheListTheBarsAndTheFieldsAreNamedAfterWhatTheUserSees) {
  // The English names too, after a change of language while the windows are open.
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English" : "Korean");
    if (english)
      form().englishAction->trigger();
    const struct {
      const char* what;
      QWidget* widget;
      QAccessible::Role role;
      const char* korean;
      const char* english;
    } cases[] = {
        {"the list", form().fileList, QAccessible::Table, "파일 리스트", "File List"},
        {"the progress bar", form().progressBar, QAccessible::ProgressBar, "진행 상황", "Progress"},
        {"the status bar", form().mainStatusBar, QAccessible::StatusBar, "상태 표시줄",
         "Status bar"},
        {"find", form().findReplaceDialog()->findEdit, QAccessible::EditableText, "찾을 내용",
         "Find"},
        {"replace", form().findReplaceDialog()->replaceEdit, QAccessible::EditableText, "바꿀 내용",
         "Replace with"},
        {"added text", form().addTextDialog()->addedTextEdit, QAccessible::EditableText,
         "추가할 내용", "Text to add"},
        {"current name", form().manualRenameDialog()->currentNameEdit, QAccessible::EditableText,
         "실제 파일명", "Current Name"},
        {"new name", form().manualRenameDialog()->newNameEdit, QAccessible::EditableText,
         "수동 변경", "New name"},
        {"the walk's progress", form().manualRenameDialog()->counterProgress,
         QAccessible::ProgressBar, "진행 상황", "Progress"},
        {"start", form().numberingDialog()->startSpin, QAccessible::SpinBox, "시작 번호", "Start"},
        {"step", form().numberingDialog()->stepSpin, QAccessible::SpinBox, "증가 값", "Step"},
        {"digits", form().numberingDialog()->digitsSpin, QAccessible::SpinBox, "자릿수", "Digits"},
        {"separator", form().numberingDialog()->separatorEdit, QAccessible::EditableText,
         "구분 문자", "Separator"},
        {"skip folders", form().numberingDialog()->skipFoldersCheck, QAccessible::CheckBox,
         "폴더는 건너뛰기", "Skip folders"},
        {"thanks", form().aboutDialog()->thanksText, QAccessible::EditableText, "Thank to",
         "Thank to"},
        {"the names as text", form().namesTextDialog()->namesEdit, QAccessible::EditableText,
         "새 이름", "New names"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Role(c.widget), c.role);
      EXPECT_EQ(Name(c.widget), english ? c.english : c.korean);
    }

    // A list to pick from is named by the item chosen, as Qt names it on this desktop: a
    // screen reader finds its label through the "labelled by" relation, and the date's
    // source, which has no label, says what it is for in its description.
    QComboBox* position = form().numberingDialog()->positionCombo;
    EXPECT_EQ(Role(position), QAccessible::ComboBox);
    EXPECT_EQ(Name(position), english ? "Before the name" : "이름 앞");
    EXPECT_EQ(LabelledBy(position), english ? "Position:" : "위치 :");
    EXPECT_EQ(LabelledBy(form().numberingDialog()->digitsSpin), english ? "Digits:" : "자릿수 :");
    QComboBox* scope = form().findReplaceDialog()->scopeCombo;
    EXPECT_EQ(Role(scope), QAccessible::ComboBox);
    EXPECT_EQ(Name(scope), english ? "name and extension" : "이름과 확장자");
    EXPECT_EQ(LabelledBy(scope), english ? "Replace in:" : "바꿀 곳:");
    QComboBox* part = form().changeCaseDialog()->partCombo;
    EXPECT_EQ(Role(part), QAccessible::ComboBox);
    EXPECT_EQ(LabelledBy(part), english ? "Change in:" : "바꿀 곳:");
    QComboBox* dateSource = form().addTextDialog()->dateSourceCombo;
    EXPECT_EQ(Role(dateSource), QAccessible::ComboBox);
    EXPECT_EQ(Name(dateSource), english ? "Today's date" : "오늘 날짜");
    EXPECT_EQ(Description(dateSource), english ? "Chooses where the date to add comes from."
                                               : "추가할 날짜를 어디에서 가져올지 고릅니다.");
  }
}

TEST_F(AccessibilityTest, EachCommandButtonSaysWhatItDoes) {
  std::set<std::string> descriptions;
  for (QToolButton* button : form().commandButtons) {
    SCOPED_TRACE(button->text().toStdString());
    EXPECT_EQ(Role(button), QAccessible::Button);
    EXPECT_EQ(Name(button), button->text().toStdString());
    const std::string description = Description(button);
    // A sentence of its own, not the caption again.
    EXPECT_GT(description.size(), button->text().toUtf8().size() + 10) << description;
    descriptions.insert(description);
  }
  EXPECT_EQ(descriptions.size(), form().commandButtons.size());
  EXPECT_EQ(Description(form().commandButtons[0]),
            "목록의 모든 항목을 지웁니다. 디스크의 파일은 그대로 둡니다.");
  EXPECT_EQ(Description(form().commandButtons[8]),
            "디스크의 항목 이름을 미리 본 새 이름으로 바꿉니다.");
}

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasAName) {
  const std::vector<QWidget*> reachable = Reachable();
  ASSERT_GE(reachable.size(), 20u);
  for (QWidget* widget : reachable) {
    EXPECT_FALSE(Name(widget).empty()) << widget->window()->windowTitle().toStdString() << ": a "
                                       << widget->metaObject()->className() << " without a name";
  }
}

}  // namespace
}  // namespace tamsor::test
