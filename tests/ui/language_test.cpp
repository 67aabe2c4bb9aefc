// The windows in Korean and in English. Every text a window shows (captions, menus with
// their shortcuts, buttons, labels, check boxes, the items of lists to pick from, column
// headers, tooltips, the names and descriptions screen readers read, the questions, the
// rows' notes, the buttons of the question box, the empty list's hint and the captions
// of the file dialogs) is gathered from the real widgets in each language and checked
// against the one table below of every text in both languages.
#include "ui/language.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>
#include <map>
#include <set>
#include <utility>

#include "operations/operation_table.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/file_choice.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/find_replace_dialog.h"
#include "ui/manual_rename_dialog.h"
#include "ui/names_text_dialog.h"
#include "ui/numbering_dialog.h"
#include "ui/row_notes.h"
#include "ui/settings.h"

namespace tamsor::test {
namespace {

// One text as a window shows it, and where: the same place in both languages.
struct Shown {
  std::string where;
  QString text;
  bool shortcut = false;  // a key sequence, named as Qt names keys
};

class TextGatherer {
 public:
  std::vector<Shown> texts;

  void Add(const std::string& where, const QString& text, bool shortcut = false) {
    if (!text.isEmpty())
      texts.push_back({where, text, shortcut});
  }

  // Every text of `window` and of the widgets on it (menus included, dialogs that are
  // windows of their own left to their own turn).
  void Window(QWidget& window, const std::string& name) {
    Add(name + "/title", window.windowTitle());
    Widget(window, name);
    int index = 0;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
      const bool menu = qobject_cast<QMenu*>(widget) != nullptr;
      if (widget->window() != &window && !menu)
        continue;
      Widget(*widget,
             name + "/" + widget->metaObject()->className() + "#" + std::to_string(index++));
    }
  }

 private:
  void Widget(QWidget& widget, const std::string& where) {
    if (const auto* label = qobject_cast<QLabel*>(&widget))
      Add(where + "/text", label->text());
    if (const auto* button = qobject_cast<QAbstractButton*>(&widget))
      Add(where + "/text", button->text());
    if (const auto* group = qobject_cast<QGroupBox*>(&widget))
      Add(where + "/title", group->title());
    if (const auto* text = qobject_cast<QPlainTextEdit*>(&widget))
      Add(where + "/text", text->toPlainText());
    if (const auto* combo = qobject_cast<QComboBox*>(&widget)) {
      for (int item = 0; item < combo->count(); ++item)
        Add(where + "/item" + std::to_string(item), combo->itemText(item));
    }
    if (const auto* spin = qobject_cast<QSpinBox*>(&widget))
      Add(where + "/specialValue", spin->specialValueText());
    if (const auto* header = qobject_cast<QHeaderView*>(&widget)) {
      for (int section = 0; section < header->count(); ++section) {
        Add(where + "/section" + std::to_string(section),
            header->model()->headerData(section, header->orientation()).toString());
      }
    }
    if (const auto* menu = qobject_cast<QMenu*>(&widget)) {
      Add(where + "/title", menu->title());
      int index = 0;
      for (const QAction* action : menu->actions()) {
        const std::string at = where + "/action#" + std::to_string(index++);
        Add(at + "/text", action->text());
        Add(at + "/shortcut", action->shortcut().toString(QKeySequence::NativeText), true);
      }
    }
    Add(where + "/toolTip", widget.toolTip());
    Add(where + "/accessibleName", widget.accessibleName());
    Add(where + "/accessibleDescription", widget.accessibleDescription());
  }
};

// Every text of the program's windows: Korean, then English. A text that is the same in
// both is English in both: the title, the count, the status texts, the About box's
// product lines, the key names of the shortcuts, the numbering's "auto", and the language
// menu, which names each language in itself (in English with a letter for the keyboard).
// "<dir>" stands for the test's folder and "<time>" for a time.
const std::pair<const char*, const char*> kTexts[] = {
    // The main window.
    {"Tamsor Renamer - 1.00 KOR", "Tamsor Renamer - 1.00 KOR"},
    {"파일 리스트", "File List"},
    {"실제 파일명", "Current Name"},
    {"변경될 파일명", "New Name"},
    {"상태", "Status"},
    {"파일위치", "Location"},
    {"File Count : 2", "File Count : 2"},
    {"Add complete", "Add complete"},
    {"By Halvek", "By Halvek"},
    {"진행 상황", "Progress"},
    {"상태 표시줄", "Status bar"},
    {"기능", "Commands"},
    {"리스트 삭제", "Clear List"},
    {"목록의 모든 항목을 지웁니다. 디스크의 파일은 그대로 둡니다.",
     "Removes every item from the list. The files on disk stay as they are."},
    {"파일명 변경 (일반)", "Rename (Plain)"},
    {"찾을 글자를 바꿀 글자로 바꾼 새 이름을 미리 봅니다.",
     "Previews new names with a text found and replaced by another."},
    {"파일명 변경 (정규식)", "Rename (RegEx)"},
    {"정규식으로 찾아 바꾼 새 이름을 미리 봅니다.",
     "Previews new names found and replaced by a regular expression."},
    {"파일명 삭제", "Delete Names"},
    {"확장자만 남기고 이름을 지운 새 이름을 미리 봅니다.",
     "Previews new names that keep only the extension."},
    {"머리말 추가", "Add Head Text"},
    {"새 이름 앞에 글자를 붙여 미리 봅니다.", "Previews new names with a text put in front."},
    {"꼬리말 추가", "Add Tail Text"},
    {"새 이름 뒤, 확장자 앞에 글자를 붙여 미리 봅니다.",
     "Previews new names with a text put after the name, before the extension."},
    {"오늘 날짜 추가", "Add Today's Date"},
    {"새 이름 뒤, 확장자 앞에 오늘 날짜를 붙여 미리 봅니다.",
     "Previews new names with today's date put after the name, before the extension."},
    {"넘버링 추가", "Add Numbering"},
    {"목록 순서대로 새 이름 앞에 번호를 붙여 미리 봅니다.",
     "Previews new names numbered in the order of the list."},
    {"적용", "Apply"},
    {"디스크의 항목 이름을 미리 본 새 이름으로 바꿉니다.",
     "Renames the items on disk to their previewed new names."},
    {"미리보기 취소", "Cancel Preview"},
    {"미리 본 새 이름을 버리고 지금 이름으로 되돌립니다.",
     "Throws the previewed new names away and goes back to the current names."},
    // Its menus, with their shortcuts.
    {"파일(&F)", "&File"},
    {"파일 추가...", "Add &Files..."},
    {"Ins", "Ins"},
    {"폴더 추가...", "Add F&olders..."},
    {"Shift+Ins", "Shift+Ins"},
    {"폴더 내용 추가...", "Add Folder &Contents..."},
    {"레시피 저장...", "&Save Recipe..."},
    {"레시피 적용...", "&Run Recipe..."},
    {"최근 레시피", "Recent Reci&pes"},
    {"끝내기(&X)", "E&xit"},
    {"편집(&E)", "&Edit"},
    {"위로 이동(&U) [단축키 : W 또는 -]", "Move &Up [keys: W or -]"},
    {"아래로 이동(&O) [단축키 : S 또는 +]", "Move D&own [keys: S or +]"},
    {"수동 변경(&M) [단축메뉴 : 마우스 우클릭]", "&Manual Rename [shortcut menu: right click]"},
    {"F2", "F2"},
    {"삭제(&D)", "&Delete"},
    {"Del", "Del"},
    {"적용 되돌리기(&Z)", "Undo &Apply"},
    {"Ctrl+Z", "Ctrl+Z"},
    {"다시 적용", "&Redo"},
    {"Ctrl+Shift+Z", "Ctrl+Shift+Z"},
    {"적용 기록...", "Apply &History..."},
    {"다음 문제 항목", "&Next Problem Row"},
    {"F8", "F8"},
    {"이전 문제 항목", "&Previous Problem Row"},
    {"Shift+F8", "Shift+F8"},
    {"바뀐 부분 표시", "Show &Changes"},
    {"선택한 항목만(&L)", "Se&lected rows only"},
    {"패턴으로 선택(&P)...", "&Select by Pattern..."},
    {"Ctrl+Shift+S", "Ctrl+Shift+S"},
    {"선택 반전(&I)", "In&vert Selection"},
    {"Ctrl+I", "Ctrl+I"},
    {"기능(&U)", "&Commands"},
    {"리스트 삭제(&C)", "&Clear List"},
    {"Ctrl+X", "Ctrl+X"},
    {"파일명 변경 (일반)(&N)", "Rename (&Plain)"},
    {"F3", "F3"},
    {"파일명 변경 (정규식)(&R)", "Rename (&RegEx)"},
    {"F4", "F4"},
    {"파일명 삭제(&D)", "&Delete Names"},
    {"Ctrl+D", "Ctrl+D"},
    {"머리말 추가(&H)", "Add &Head Text"},
    {"Ctrl+H", "Ctrl+H"},
    {"꼬리말 추가(&T)", "Add &Tail Text"},
    {"Ctrl+T", "Ctrl+T"},
    {"오늘 날짜 추가 (&O)", "Add T&oday's Date"},
    {"Ctrl+O", "Ctrl+O"},
    {"넘버링 추가(&N)", "Add &Numbering"},
    {"Ctrl+N", "Ctrl+N"},
    {"넘버링 설정(&G)...", "Numbering Settin&gs..."},
    {"대소문자 변경(&K)...", "Change Ca&se..."},
    {"Ctrl+K", "Ctrl+K"},
    {"적용(&A)", "&Apply"},
    {"Ctrl+A", "Ctrl+A"},
    {"미리보기 취소(&C)", "Cancel Pre&view"},
    {"Ctrl+C", "Ctrl+C"},
    {"도움말(&H)", "&Help"},
    {"정보(&A)", "&About"},
    {"언어 / Language", "언어 / &Language"},
    {"한국어", "한국어 (&K)"},
    {"English", "&English"},
    {"수동 변경(&M)", "&Manual Rename"},
    // The empty list's hint, its second line the adding command with its key, and the
    // captions of the file dialogs of the File menu.
    {"파일이나 폴더를 여기에 끌어다 놓으세요", "Drag files or folders here"},
    {"파일 추가... (Ins)", "Add Files... (Ins)"},
    {"파일 추가", "Add Files"},
    {"폴더 추가", "Add Folders"},
    {"폴더 내용 추가", "Add Folder Contents"},
    // The questions, and the buttons of the box they are asked in.
    {"리스트 목록을 지우시겠습니까?", "Clear the list?"},
    {"파일명을 삭제하시겠습니까?", "Delete the file names?"},
    {"넘버링을 추가하시겠습니까?", "Add numbering?"},
    {"변경된 내용을 적용하시겠습니까?\n1개 항목은 변경되지 않습니다:\nb.txt → a.txt: 이미 있는 "
     "이름",
     "Apply the changes?\n1 item will not be renamed:\nb.txt → a.txt: name already exists"},
    {"미리보기 내용을 취소하시겠습니까?", "Cancel the preview?"},
    {"마지막 적용을 되돌리시겠습니까?\n(<time>, 3개 항목)",
     "Undo the last apply?\n(<time>, 3 items)"},
    {"예(&Y)", "&Yes"},
    {"아니요(&N)", "&No"},
    // The rows' notes, in the status cell's tooltip.
    {"새 이름이 비어 있습니다.", "The new name is empty."},
    {"\".\"나 \"..\"는 이름으로 쓸 수 없습니다.", "\".\" and \"..\" cannot be names."},
    {"새 이름이 255바이트보다 깁니다.", "The new name is longer than 255 bytes."},
    {"이름에 쓴 하위 폴더가 없습니다: /srv/other",
     "The subfolder in the name does not exist: /srv/other"},
    {"같은 이름의 항목이 이미 있습니다: /srv/other",
     "An item of that name already exists: /srv/other"},
    {"앞의 줄이 같은 새 이름을 씁니다: /srv/other",
     "A row above wants the same new name: /srv/other"},
    {"같은 항목이 앞의 줄에 있습니다: /srv/other",
     "The same item is listed in a row above: /srv/other"},
    {"원래 이름의 항목이 없습니다.", "There is no item under the old name."},
    {"원래 이름의 항목이 목록에 넣은 항목이 아닙니다.",
     "The item under the old name is not the one that was listed."},
    {"폴더가 없거나 목록에 넣은 폴더가 아닙니다: /srv/other",
     "The folder is gone or is not the one that was listed: /srv/other"},
    {"시스템이 이름 변경을 거부했습니다.", "The system refused the rename."},
    {"같은 이름의 항목이 이미 있습니다: <dir>/a.txt",
     "An item of that name already exists: <dir>/a.txt"},
    // The same reasons in a few words, as the apply question gives them.
    {"빈 이름", "empty name"},
    {"쓸 수 없는 이름", "not a name"},
    {"255바이트보다 긴 이름", "longer than 255 bytes"},
    {"없는 하위 폴더", "no such subfolder"},
    {"이미 있는 이름", "name already exists"},
    {"앞의 줄과 같은 새 이름", "same new name as a row above"},
    {"앞의 줄과 같은 항목", "same item as a row above"},
    {"원래 이름의 항목이 없음", "no item under the old name"},
    {"원래 이름의 항목이 바뀜", "another item under the old name"},
    {"폴더가 없거나 바뀜", "folder gone or changed"},
    {"시스템이 거부함", "refused by the system"},
    // The About box.
    {"정보", "About"},
    {"Product Name : Tamsor Renamer", "Product Name : Tamsor Renamer"},
    {"Version : ", "Version : "},
    {"Freeware", "Freeware"},
    {"E-mail : tamsor-renamer@users.noreply.github.com",
     "E-mail : tamsor-renamer@users.noreply.github.com"},
    {"Blog : https://github.com/tamsor-renamer/tamsor-renamer",
     "Blog : https://github.com/tamsor-renamer/tamsor-renamer"},
    {"Thank to", "Thank to"},
    {" - The Qt Project\n - PCRE2\n - GoogleTest\n - CMake\n - GCC\n - Debian\n"
     " - Everyone who tried Tamsor Renamer",
     " - The Qt Project\n - PCRE2\n - GoogleTest\n - CMake\n - GCC\n - Debian\n"
     " - Everyone who tried Tamsor Renamer"},
    {"확인", "OK"},
    // The find-and-replace dialog.
    {"바꾸기", "Replace"},
    {"찾을 내용 :", "Find:"},
    {"찾을 내용", "Find"},
    {"바꿀 내용 :", "Replace with:"},
    {"바꿀 내용", "Replace with"},
    {"정규식 사용", "Use regular expression"},
    {"대/소문자 구분", "Match case"},
    {"이전 찾을 내용 읽기", "Recall the previous texts"},
    {"그룹 참조 사용 ($1, ${이름})", "Use group references ($1, ${name})"},
    {"바꿀 곳:", "Replace in:"},
    {"바꿀 곳", "Replace in"},
    {"이름과 확장자", "name and extension"},
    {"이름만", "name only"},
    {"확장자만", "extension only"},
    {"취소", "Cancel"},
    // The add-text dialog, under the caption of each of its three commands.
    {"말머리 추가", "Add Head Text"},
    {"추가할  내용 :", "Text to add:"},
    {"추가할 내용", "Text to add"},
    {"이전 추가 내용 읽기", "Recall the previous text"},
    {"오늘 날짜", "Today's date"},
    {"수정한 날짜", "Date modified"},
    {"촬영 날짜", "Date taken"},
    {"추가할 날짜를 어디에서 가져올지 고릅니다.", "Chooses where the date to add comes from."},
    // The manual renaming dialog.
    {"수동 변경", "Manual Rename"},
    {"선택된 파일", "Selected File"},
    {"수동 변경 : ", "New name:"},
    {"수동 변경", "New name"},
    {"건너뛰기", "Skip"},
    // The numbering settings.
    {"넘버링 설정", "Numbering Settings"},
    {"시작 번호 :", "Start:"},
    {"시작 번호", "Start"},
    {"증가 값 :", "Step:"},
    {"증가 값", "Step"},
    {"자릿수 :", "Digits:"},
    {"자릿수", "Digits"},
    {"auto", "auto"},
    {"0: 필요한 만큼, auto: 가장 큰 번호에 맞춰 앞에 0을 채움",
     "0: as many as each number needs; auto: zeros in front, as many as the largest number "
     "needs"},
    {"구분 문자 :", "Separator:"},
    {"구분 문자", "Separator"},
    {"위치 :", "Position:"},
    {"위치", "Position"},
    {"이름 앞", "Before the name"},
    {"이름 뒤 (확장자 앞)", "After the name (before the extension)"},
    {"폴더는 건너뛰기", "Skip folders"},
    // The case dialog.
    {"대소문자 변경", "Change Case"},
    {"모두 대문자", "UPPER"},
    {"모두 소문자", "lower"},
    {"단어마다 첫 글자 대문자", "Title Case"},
    {"문장 첫 글자만 대문자", "Sentence case"},
    {"바꿀 곳:", "Change in:"},
    {"바꿀 곳", "Change in"},
    {"이름", "name"},
    {"확장자", "extension"},
    {"악센트 없애기 (é → e)", "Remove accents (é → e)"},
    // The new names as text: the Edit menu's entries, the editor, the file dialog's
    // caption, and what the user is told.
    {"새 이름 일괄 편집...", "Edit New Names as &Text..."},
    {"Ctrl+E", "Ctrl+E"},
    {"목록에서 새 이름 가져오기...", "&Import New Names..."},
    {"새 이름 가져오기", "Import New Names"},
    {"새 이름 일괄 편집", "Edit New Names as Text"},
    {"한 줄에 새 이름 하나씩, 목록의 순서대로 적습니다. 스프레드시트의 열이나 목록을 붙여 넣어도 "
     "됩니다.",
     "One new name a line, in the order of the list. A column pasted from a spreadsheet, or a "
     "list, will do."},
    {"새 이름", "New names"},
    {"1 / 1줄 (항목 0개)", "Line 1 of 1 (rows: 0)"},
    {"줄 수(3)가 목록의 항목 수(2)와 다릅니다.",
     "The number of lines (3) differs from the number of rows in the list (2)."},
    {"4번째 줄이 비어 있습니다.", "Line 4 is empty."},
    {"4번째 줄에 널 문자(0 바이트)가 있습니다.", "Line 4 holds a NUL character (a zero byte)."},
    {"4번째 줄에 줄 끝이 아닌 캐리지 리턴 문자가 있습니다.",
     "Line 4 holds a carriage return that does not end it."},
    {"4번째 줄의 이름이 255바이트보다 깁니다.", "The name on line 4 is longer than 255 bytes."},
    {"4번째 줄에 탭이 없습니다. 첫 줄에 탭이 있으면 모든 줄이 \"원래 경로<탭>새 이름\"이어야 "
     "합니다.",
     "Line 4 has no tab. When the first line has one, every line must be \"old path<TAB>new "
     "name\"."},
    {"4번째 줄의 탭 뒤에 새 이름이 없습니다.", "Line 4 has no new name after its tab."},
    {"4번째 줄이 2번째 줄과 같은 항목을 가리킵니다.", "Line 4 names the same row as line 2."},
    {"목록 파일을 읽을 수 없습니다: 내 소유의 일반 파일만 읽습니다 (링크, 파이프, 장치, 다른 "
     "사용자의 파일은 읽지 않습니다).",
     "The list file cannot be read: only a regular file of your own is read (not a link, a "
     "pipe, a device or another user's file)."},
    {"목록 파일이 256메가바이트보다 큽니다.", "The list file is larger than 256 MiB."},
    {"목록 파일을 읽다가 실패했습니다.", "Reading the list file failed."},
    {"7줄은 목록의 어느 항목도 가리키지 않아 건너뛰었습니다:\n1번째 줄: /srv/1\n2번째 줄: "
     "/srv/2\n3번째 줄: /srv/3\n4번째 줄: /srv/4\n5번째 줄: /srv/5\n외 2줄",
     "7 lines name no row of the list and were left out:\nLine 1: /srv/1\nLine 2: "
     "/srv/2\nLine 3: /srv/3\nLine 4: /srv/4\nLine 5: /srv/5\nand 2 more"},
    {"어느 줄도 목록의 항목을 가리키지 않아 바뀐 것이 없습니다:\n1번째 줄: /srv/1",
     "No line names a row of the list; nothing was changed:\nLine 1: /srv/1"},
    {"2번째 항목의 새 이름에 줄바꿈 문자가 있어 한 줄에 담을 수 없습니다. 먼저 수동 변경(F2)으로 "
     "바꾸세요.",
     "The new name of row 2 holds a line break, which no line can hold. Change it first with "
     "Manual Rename (F2)."},
};

bool HasHangul(const QString& text) {
  for (const QChar c : text) {
    if (c.script() == QChar::Script_Hangul)
      return true;
  }
  return false;
}

// The language menu names each language in itself, in every language; only the letters
// marked for the keyboard differ.
bool IsLanguageMenuText(const QString& text) {
  QString plain = text;
  plain.remove(QLatin1Char('&')).remove(QStringLiteral(" (K)"));
  return plain == QStringLiteral("언어 / Language") || plain == QStringLiteral("한국어") ||
         plain == QStringLiteral("English");
}

class LanguageTest : public WindowFixture {
 protected:
  // Everything the windows show now, with the questions the commands ask, the rows'
  // notes and the question box's buttons.
  std::vector<Shown> Gather() {
    TextGatherer gather;
    // The add-text dialog's caption is its command's; the last one stays for the walk.
    for (const OperationCode code : {OperationCode::kPreviewAddHead, OperationCode::kPreviewAddTail,
                                     OperationCode::kPreviewAddDate}) {
      form().addTextDialog()->SetCommand(code);
      gather.Add("addText/caption " + std::string(OperationName(code)),
                 form().addTextDialog()->windowTitle());
    }
    gather.Window(form(), "main");
    gather.Window(*form().aboutDialog(), "about");
    gather.Window(*form().findReplaceDialog(), "findReplace");
    gather.Window(*form().addTextDialog(), "addText");
    gather.Window(*form().manualRenameDialog(), "manualRename");
    gather.Window(*form().numberingDialog(), "numbering");
    gather.Window(*form().changeCaseDialog(), "changeCase");
    gather.Window(*form().namesTextDialog(), "namesText");

    questions.clear();
    answerYes = false;
    for (const std::size_t button : {0, 3, 7, 8, 9})
      form().commandButtons[button]->click();
    form().undoApplyAction->trigger();
    for (int i = 0; i < questions.size(); ++i)
      gather.Add("question#" + std::to_string(i), questions[i]);

    for (int problem = 1; problem <= static_cast<int>(RowProblem::kSystemError); ++problem) {
      gather.Add("note#" + std::to_string(problem),
                 ui::RowNoteText({static_cast<RowProblem>(problem), 0, "/srv/other"}));
      gather.Add("brief#" + std::to_string(problem),
                 ui::RowNoteBrief({static_cast<RowProblem>(problem), 0, "/srv/other"}));
    }
    // What the new names as text tell: each refusal, each problem of a list file, the
    // lines that named no row, the row whose new name no line can hold.
    for (int problem = 1; problem <= static_cast<int>(NameListProblem::kRowNamedTwice); ++problem) {
      gather.Add(
          "namesRefusal#" + std::to_string(problem),
          ui::NamesTextDialog::RefusalMessage({static_cast<NameListProblem>(problem), 4, 3, 2, 2}));
    }
    for (int problem = 1; problem <= static_cast<int>(NameListFileProblem::kReadFailed);
         ++problem) {
      gather.Add(
          "namesFile#" + std::to_string(problem),
          ui::NamesTextDialog::FileProblemMessage(static_cast<NameListFileProblem>(problem)));
    }
    std::vector<std::string> paths;
    std::vector<UnmatchedLine> unmatched;
    for (std::size_t line = 1; line <= 7; ++line)
      paths.push_back("/srv/" + std::to_string(line));
    for (std::size_t line = 1; line <= 7; ++line)
      unmatched.push_back({line, paths[line - 1]});
    gather.Add("namesUnmatched", ui::NamesTextDialog::UnmatchedMessage(unmatched, 7, true));
    gather.Add("namesNoneMatched", ui::NamesTextDialog::UnmatchedMessage(unmatched, 1, false));
    gather.Add("namesLineBreak", ui::NamesTextDialog::LineBreakMessage(1));
    // The status cell's tooltip, as the list shows it for the row that Apply would fail.
    const auto& model = form().model();
    gather.Add("list/statusToolTip",
               model.data(model.index(1, ui::FileListModel::kStatus), Qt::ToolTipRole).toString());

    const auto box = ui::MakeQuestionBox(&form(), QStringLiteral("?"));
    gather.Add("questionBox/yes", box->button(QMessageBox::Yes)->text());
    gather.Add("questionBox/no", box->button(QMessageBox::No)->text());

    // What changes from run to run stands in the table as a mark.
    const QString folder = QString::fromStdString(dir.path());
    static const QRegularExpression time(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d"));
    for (Shown& shown : gather.texts) {
      shown.text.replace(folder, QStringLiteral("<dir>"));
      shown.text.replace(time, QStringLiteral("<time>"));
    }
    return gather.texts;
  }

  // What is shown only for a while: the hint of the list while it is empty, and the
  // caption of each file dialog of the File menu while it is open.
  std::vector<Shown> GatherPassing() {
    TextGatherer gather;
    const QStringList hint = form().fileList->EmptyHint();
    EXPECT_EQ(hint.size(), 2);
    for (int line = 0; line < hint.size(); ++line)
      gather.Add("list/hint#" + std::to_string(line), hint[line], line == 1);  // names a key
    for (const ui::FileChoice choice :
         {ui::FileChoice::kFiles, ui::FileChoice::kFolders, ui::FileChoice::kFolderContents,
          ui::FileChoice::kNameList}) {
      QString caption;
      // The dialog's caption is read, and the dialog closed, from inside its own loop.
      QTimer close;
      close.setInterval(10);
      QObject::connect(&close, &QTimer::timeout, [&caption, &close] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
          caption = dialog->windowTitle();
          close.stop();
          dialog->reject();
        }
      });
      close.start();
      EXPECT_TRUE(ui::ChooseWithFileDialog(&form(), choice).isEmpty());
      gather.Add("fileDialog#" + std::to_string(static_cast<int>(choice)), caption);
    }
    return gather.texts;
  }

  // Two rows, the second of which Apply would fail, so that the apply question has its
  // second line and the list a note; an earlier Apply, so that Undo asks its question.
  void PrepareRows() {
    AddFiles({dir.WriteFile("a.txt"), dir.WriteFile("b.txt")});
    workspace().fileList[1].SetNewName("a.txt");
    form().RowsEdited();
    ApplyRecord earlier;
    earlier.begun = 1;
    earlier.ended = true;
    earlier.itemsRenamed = 3;
    workspace().lastApply = earlier;
    ASSERT_EQ(workspace().lastApply->ItemsToUndo(), 3u);
  }

  TempDir dir;
};

// Texts by where they stand, for comparing one gathering with another.
std::map<std::string, QString> ByPlace(const std::vector<Shown>& texts) {
  std::map<std::string, QString> places;
  for (const Shown& shown : texts)
    places[shown.where] = shown.text;
  return places;
}

TEST_F(LanguageTest, EveryTextOfEveryWindowInKoreanAndInEnglishAndBackAgain) {
  // The passing texts first, while the list is still empty.
  std::vector<Shown> korean = GatherPassing();
  form().englishAction->trigger();
  std::vector<Shown> english = GatherPassing();
  form().koreanAction->trigger();

  PrepareRows();
  const std::vector<Shown> koreanWindows = Gather();
  korean.insert(korean.end(), koreanWindows.begin(), koreanWindows.end());
  form().englishAction->trigger();  // the menu entry a user picks
  ASSERT_EQ(ui::CurrentLanguage(), ui::Language::kEnglish);
  const std::vector<Shown> englishWindows = Gather();
  english.insert(english.end(), englishWindows.begin(), englishWindows.end());

  ASSERT_EQ(korean.size(), english.size());
  std::set<std::pair<QString, QString>> table;
  for (const auto& [ko, en] : kTexts)
    table.insert({QString::fromUtf8(ko), QString::fromUtf8(en)});
  std::set<std::pair<QString, QString>> seen;
  for (std::size_t i = 0; i < korean.size(); ++i) {
    ASSERT_EQ(korean[i].where, english[i].where);
    const std::pair<QString, QString> pair = {korean[i].text, english[i].text};
    seen.insert(pair);
    EXPECT_TRUE(table.count(pair) == 1)
        << korean[i].where << ": not in the table: {\"" << pair.first.toStdString() << "\", \""
        << pair.second.toStdString() << "\"}";
    // No Korean left in English, and in Korean no English but what is English in both
    // languages and the names of keys.
    if (!IsLanguageMenuText(pair.second)) {
      EXPECT_FALSE(HasHangul(pair.second)) << english[i].where << ": " << pair.second.toStdString();
    }
    // (Paths and names that a note or a question quotes are the user's, not the
    // program's words; the numbering's "auto" is the same word in both languages.)
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    static const QRegularExpression path(QStringLiteral("[/<]\\S*|\\S+ → \\S*:"));
    static const QRegularExpression automatic(QStringLiteral("\\bauto\\b"));
    if (QString(pair.first).remove(path).remove(automatic).contains(word) && !korean[i].shortcut &&
        !IsLanguageMenuText(pair.first)) {
      EXPECT_EQ(pair.first.toStdString(), pair.second.toStdString())
          << korean[i].where << " has English in Korean";
    }
  }
  for (const std::pair<QString, QString>& row : table) {
    EXPECT_TRUE(seen.count(row) == 1) << "no window shows {\"" << row.first.toStdString()
                                      << "\", \"" << row.second.toStdString() << "\"}";
  }

  // Back to Korean: every text exactly as it was.
  form().koreanAction->trigger();
  ASSERT_EQ(ui::CurrentLanguage(), ui::Language::kKorean);
  EXPECT_EQ(ByPlace(Gather()), ByPlace(koreanWindows));
}

// The letter Alt (or the open menu) takes for `text`, upper case; none when it has no
// mnemonic. "&&" is a literal ampersand.
QChar MnemonicOf(const QString& text) {
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&'))
      continue;
    if (text[i + 1] != QLatin1Char('&'))
      return text[i + 1].toUpper();
    ++i;
  }
  return {};
}

// In English every entry of every menu, and every menu of the menu bar, can be reached
// from the keyboard by a letter of its own words: none left out, none shared within one
// menu, none in the "(&Z)" form that Korean captions need.
TEST_F(LanguageTest, EveryEnglishMenuEntryHasALetterOfItsOwnInItsMenu) {
  form().englishAction->trigger();
  ASSERT_EQ(ui::CurrentLanguage(), ui::Language::kEnglish);
  static const QRegularExpression suffixForm(QStringLiteral("\\(&\\w\\)"));
  const auto expectOwnLetters = [](const QString& where, const QList<QAction*>& entries) {
    std::map<QChar, QString> taken;
    for (const QAction* entry : entries) {
      if (entry->isSeparator() || !entry->isVisible())
        continue;
      const QString text = entry->text();
      const QChar letter = MnemonicOf(text);
      EXPECT_FALSE(letter.isNull())
          << where.toStdString() << ": no mnemonic in \"" << text.toStdString() << "\"";
      if (letter.isNull())
        continue;
      // The Korean form is for captions without a Latin letter; an English caption
      // underlines one of its own.
      if (!HasHangul(text)) {
        EXPECT_FALSE(text.contains(suffixForm))
            << where.toStdString() << ": \"" << text.toStdString() << "\"";
      }
      const auto [at, fresh] = taken.emplace(letter, text);
      EXPECT_TRUE(fresh) << where.toStdString() << ": \"" << text.toStdString() << "\" and \""
                         << at->second.toStdString() << "\" share "
                         << QString(letter).toStdString();
    }
  };
  expectOwnLetters(QStringLiteral("menu bar"), form().mainMenu->actions());
  std::vector<const QMenu*> menus = {form().listMenu};
  for (const QAction* title : form().mainMenu->actions())
    menus.push_back(title->menu());
  for (std::size_t i = 0; i < menus.size(); ++i) {
    ASSERT_NE(menus[i], nullptr);
    for (const QAction* entry : menus[i]->actions()) {
      if (entry->menu() != nullptr)
        menus.push_back(entry->menu());  // the language menu
    }
    expectOwnLetters(menus[i]->title().isEmpty() ? QStringLiteral("list menu") : menus[i]->title(),
                     menus[i]->actions());
  }
  EXPECT_GE(menus.size(), 6u);  // File, Edit, Commands, Help, Language and the list's menu
}

TEST_F(LanguageTest, TheMenuShowsTheLanguageInUseAndTheChoiceIsKept) {
  EXPECT_TRUE(form().koreanAction->isChecked());
  EXPECT_FALSE(form().englishAction->isChecked());
  form().englishAction->trigger();
  EXPECT_FALSE(form().koreanAction->isChecked());
  EXPECT_TRUE(form().englishAction->isChecked());
  EXPECT_EQ(ui::SavedLanguage(), ui::Language::kEnglish);
  // Every window changed at once, the dialogs made before the change included.
  EXPECT_EQ(form().findReplaceDialog()->windowTitle(), QStringLiteral("Replace"));
  EXPECT_EQ(form().manualRenameDialog()->okButton->text(), QStringLiteral("OK"));
  form().koreanAction->trigger();
  EXPECT_EQ(ui::SavedLanguage(), ui::Language::kKorean);
  EXPECT_EQ(form().findReplaceDialog()->windowTitle(), QStringLiteral("바꾸기"));
}

TEST_F(LanguageTest, KoreanWhateverTheLocaleSays) {
  CloseWindows();
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  qputenv("LANGUAGE", "en_US");
  OpenWindows();
  EXPECT_EQ(ui::CurrentLanguage(), ui::Language::kKorean);
  EXPECT_EQ(form().commandButtons[0]->text(), QStringLiteral("리스트 삭제"));
  EXPECT_EQ(form().helpMenu->title(), QStringLiteral("도움말(&H)"));
  QLocale::setDefault(before);
  qunsetenv("LANGUAGE");
}

}  // namespace
}  // namespace tamsor::test
