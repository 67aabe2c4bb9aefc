#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commit/apply_history.h"
#include "commit/last_apply.h"
#include "core/operation_runner.h"
#include "core/workspace.h"
#include "platform/path_list.h"
#include "ui/file_choice.h"
#include "ui/folder_walk.h"
#include "ui/handover.h"
#include "ui/icons.h"
#include "ui/language.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QMessageBox;
class QMimeData;
class QProgressBar;
class QStatusBar;
class QToolButton;

namespace tamsor::ui {

class AboutDialog;
class AddTextDialog;
class ApplyHistoryDialog;
class ChangeCaseDialog;
class FileListModel;
class FileListView;
class FindReplaceDialog;
class FolderContentsDialog;
class LivePreview;
class ManualRenameDialog;
class NamesTextDialog;
class NumberingDialog;
class OperationFeedback;
class SelectionCommands;
class RecipeCommands;
class StatusLine;

// The box in which the main window asks a question: a warning titled with the program's
// title, with Yes and No, where Esc and the close box answer No. Its buttons read as Qt
// has them in the language of the moment ("예" and "아니요" in Korean).
// Most questions answer Yes to Enter; one whose Yes cannot be taken back answers No.
enum class DefaultAnswer : std::uint8_t { kYes, kNo };
std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& question,
                                             DefaultAnswer defaultAnswer = DefaultAnswer::kYes);

// The main window: its layout, its menus and its commands. It owns the rows (through
// its Workspace) and its dialogs. The list's own behaviour is FileListView's, and what
// the operations show while they run is OperationFeedback's. Commands stay thin: they
// pick an operation and hand it to the runner, or open the dialog that does.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  // The dialogs the commands open. They are made after the main window, as they work
  // on its workspace and report to its status bar, and given to it, which owns them
  // from then on; until then the commands that open them do nothing.
  struct Dialogs {
    std::unique_ptr<AboutDialog> about;
    std::unique_ptr<FindReplaceDialog> findReplace;
    std::unique_ptr<AddTextDialog> addText;
    std::unique_ptr<ManualRenameDialog> manualRename;
    std::unique_ptr<NumberingDialog> numbering;
    std::unique_ptr<ChangeCaseDialog> changeCase;
    std::unique_ptr<NamesTextDialog> namesText;
  };
  void TakeDialogs(Dialogs dialogs);
  AboutDialog* aboutDialog() const { return dialogs_.about.get(); }
  FindReplaceDialog* findReplaceDialog() const { return dialogs_.findReplace.get(); }
  AddTextDialog* addTextDialog() const { return dialogs_.addText.get(); }
  ManualRenameDialog* manualRenameDialog() const { return dialogs_.manualRename.get(); }
  NumberingDialog* numberingDialog() const { return dialogs_.numbering.get(); }
  ChangeCaseDialog* changeCaseDialog() const { return dialogs_.changeCase.get(); }
  NamesTextDialog* namesTextDialog() const { return dialogs_.namesText.get(); }

  tamsor::Workspace& workspace() { return *workspace_; }
  // The File menu's recipe commands, and the steps taken for "레시피 저장...".
  RecipeCommands& recipes() { return *recipes_; }
  FileListModel& model() { return *model_; }
  // What the list shows while a preview's dialog is open.
  LivePreview& livePreview() { return *livePreview_; }
  IconTable& icons() { return icons_; }
  // The status text, the progress bar and the count as the operations show them.
  OperationFeedback& feedback() { return *feedback_; }
  // What the dialogs report to: the status bar.
  StatusLine& statusLine();

  // Rows' fields were changed outside an operation (manual renaming, rows removed):
  // check them against the disk again and draw them again.
  void RowsEdited();
  // Offers Undo for the newest Apply not yet taken back, if the journals have one to
  // take back; one that was killed before it ended, or a journal refused, is reported in
  // the status bar. The journals are read on a thread of their own, so that nothing in
  // their folder (a named pipe, a huge or damaged file, a stalled disk) can delay the
  // window; what was found arrives through the event loop. Once called (the program
  // calls it at start), it is called again after each Undo, for the Apply before.
  void LoadLastApply();
  // The journals are still being read.
  bool loadingLastApply() const { return loadingLastApply_; }

  // Asks a Yes/No question; true only for Yes. By default a warning box titled with
  // the program's title, where Esc and the close box answer No. Tests answer here instead.
  std::function<bool(const QString& question, DefaultAnswer defaultAnswer)> askQuestion;
  // Shows the file dialog for the File menu's adding commands and returns the chosen
  // paths, none when cancelled. By default the desktop's file dialog; tests choose here.
  std::function<QStringList(FileChoice choice)> choosePaths;
  // Asks, after the folder is chosen, what of its tree "폴더 내용 추가..." adds; nothing
  // when cancelled. By default the folder contents dialog; tests answer here instead.
  std::function<std::optional<tamsor::WalkOptions>()> chooseWalkOptions;
  // How the folders are walked: ExpandFolders; tests may hold a walk up here.
  WalkFolders walkFolders;

  // The commands, each wired to its button, menu entries and shortcut in ConnectCommands.
  // The list's own commands (moving and removing rows, sorting) are fileList's.
  // "파일 추가...", "폴더 추가...": the chosen items, and "폴더 내용 추가...": the
  // entries of the chosen folder; each added as one drop of them.
  void AddFromFileDialog(FileChoice choice);
  void ConfirmClearList();  // "리스트 삭제": empties the list after a question
  // "파일명 변경 (일반)" and "(정규식)": the find-and-replace dialog, its pattern box preset
  void OpenFindReplace(bool pattern);
  void ConfirmDeleteNames();  // "파일명 삭제"
  // "머리말 추가", "꼬리말 추가", "오늘 날짜 추가": the add-text dialog for the head,
  // tail or date preview, given by its operation code
  void OpenAddText(tamsor::OperationCode code);
  void ConfirmNumbering();      // "넘버링 추가"
  void OpenNumberingOptions();  // "넘버링 설정"
  void OpenChangeCase();        // "대소문자 변경": the case dialog, whose OK previews
  void ConfirmApply();          // "적용"
  void ConfirmCancelPreview();  // "미리보기 취소"
  // "적용 되돌리기" (Ctrl+Z): asks, then takes back the newest Apply not yet taken
  // back; once it is, the journals are looked through again (on their thread) for the
  // one before it, which the next Ctrl+Z takes back.
  void ConfirmUndoApply();
  // "다시 적용" (Ctrl+Shift+Z): asks, then applies again the Apply this run took back
  // last, unless an Apply has renamed anything since.
  void ConfirmRedoApply();
  // "적용 기록...": the Applies the journals hold, read on a thread of their own while
  // the dialog says so; the one chosen there is taken back after the question.
  void OpenApplyHistory();
  ApplyHistoryDialog& applyHistoryDialog();
  void OpenManualRename();  // "수동 변경": the manual dialog for each selected row
  void OpenNamesText();     // "새 이름 일괄 편집...": the new names as text, one a line
  // "목록에서 새 이름 가져오기...": the new names from a list file chosen in the file dialog
  void ImportNewNames();
  // "다음 문제 항목" and "이전 문제 항목": the next (or previous) row that is marked or
  // failed becomes the current one, its reason in the status bar.
  void GoToRowWithReason(bool forward);
  void OpenAbout();  // "정보"
  void Quit();       // "끝내기"
  // "한국어" and "English" of "언어 / Language": every window in that language at once,
  // and from now on at every start.
  void ChooseLanguage(Language language);

  // A drop of files and folders; refused while an operation is busy.
  void AddDrop(const QMimeData* data);
  // Adds `paths` (bytes, unchanged) exactly as a drop of them would, through the runner.
  // Refused while an operation is busy; nothing starts for an empty list.
  void AddDroppedPaths(tamsor::platform::PathList paths);
  // Adds each folder of `paths` as the paths its walk finds, and each other path as it
  // is, as one drop: the walk runs on a thread of its own and can be stopped
  // (FolderWalk). Refused while an operation or another walk is under way.
  void AddFolderContents(std::vector<std::string> paths, const tamsor::WalkOptions& options);
  // The walk of AddFolderContents under way, if any; for tests.
  FolderWalk* folderWalk() const { return folderWalk_; }

  // Controls, named by what they are.
  QGroupBox* fileListGroup = nullptr;  // "파일 리스트"
  QGroupBox* commandGroup = nullptr;   // "기능"
  FileListView* fileList = nullptr;
  QLabel* fileCountLabel = nullptr;  // "File Count : "
  QWidget* commandColumn = nullptr;
  std::array<QToolButton*, 10> commandButtons{};  // top to bottom
  QProgressBar* progressBar = nullptr;
  QLabel* authorLabel = nullptr;  // "By Halvek"
  QStatusBar* mainStatusBar = nullptr;
  QLabel* statusLabel = nullptr;  // the status bar's one panel, spanning the whole bar

  QMenuBar* mainMenu = nullptr;
  QMenu* fileMenu = nullptr;
  QAction* addFilesAction = nullptr;           // "파일 추가...", Insert
  QAction* addFoldersAction = nullptr;         // "폴더 추가...", Shift+Insert
  QAction* addFolderContentsAction = nullptr;  // "폴더 내용 추가..."
  QAction* saveRecipeAction = nullptr;         // "레시피 저장..."
  QAction* runRecipeAction = nullptr;          // "레시피 적용..."
  QMenu* recentRecipesMenu = nullptr;          // "최근 레시피"
  QAction* exitAction = nullptr;
  QMenu* editMenu = nullptr;
  QAction* moveUpAction = nullptr;
  QAction* moveDownAction = nullptr;
  QAction* manualRenameAction = nullptr;  // also F2
  // "새 이름 일괄 편집..." (Ctrl+E) and "목록에서 새 이름 가져오기..."
  QAction* editNamesAsTextAction = nullptr;
  QAction* importNamesAction = nullptr;
  QAction* removeRowsAction = nullptr;
  QAction* undoApplyAction = nullptr;
  QAction* redoApplyAction = nullptr;        // "다시 적용", Ctrl+Shift+Z
  QAction* applyHistoryAction = nullptr;     // "적용 기록..."
  QAction* nextProblemAction = nullptr;      // "다음 문제 항목", F8
  QAction* previousProblemAction = nullptr;  // "이전 문제 항목", Shift+F8
  QAction* showChangesAction = nullptr;  // "바뀐 부분 표시", ticked: the list tints changes
  QMenu* functionMenu = nullptr;
  QAction* clearListAction = nullptr;
  QAction* plainReplaceAction = nullptr;
  QAction* patternReplaceAction = nullptr;
  QAction* deleteNamesAction = nullptr;
  QAction* addHeadAction = nullptr;
  QAction* addTailAction = nullptr;
  QAction* addDateAction = nullptr;
  QAction* numberingAction = nullptr;
  QAction* numberingOptionsAction = nullptr;  // "넘버링 설정"
  QAction* changeCaseAction = nullptr;        // "대소문자 변경", Ctrl+K
  QAction* applyAction = nullptr;
  QAction* cancelPreviewAction = nullptr;
  QMenu* helpMenu = nullptr;
  QAction* aboutAction = nullptr;
  QMenu* languageMenu = nullptr;  // "언어 / Language"
  QAction* koreanAction = nullptr;
  QAction* englishAction = nullptr;
  QMenu* listMenu = nullptr;  // the list's right-click menu
  QAction* listManualRenameAction = nullptr;
  // The Edit menu's "선택한 항목만", "패턴으로 선택..." and "선택 반전", and the rows
  // the operations work on.
  SelectionCommands* selection = nullptr;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  // The command column as wide as its widest caption, the rows as high as a line and the
  // status column as wide as its widest text, in the current font.
  void FitToFont();
  // Sizes the window to fit the screen's free area and centres it there.
  void PlaceOnScreen();
  void BuildMenus();
  // Every text of the window and its menus in the language of the moment: at the
  // making and at each QEvent::LanguageChange.
  void RetranslateUi();
  // The place and size remembered from the last run, if it fits the screens now
  // attached; false when there is none to take.
  bool RestorePlacement();
  // Remembers the window's place and size, the column widths and the dialogs' boxes.
  void SaveSettings() const;
  // The one table of the commands: which button and menu entries run which command.
  void ConnectCommands();
  // Pattern of the commands with a question: code, busy check, question, runner.
  void PromptAndRun(tamsor::OperationCode code, const QString& question,
                    DefaultAnswer defaultAnswer = DefaultAnswer::kYes);
  // The status bar tells why the list's current row failed or would fail, while it is
  // current; for a row without a reason it shows the last status text.
  void ShowCurrentRowReason();
  // What the reading of the journals found, on the window's thread.
  void TakeLastApply(tamsor::LastApplyFound found);
  // The history for the dialog, read on a thread of its own.
  void ReadApplyHistory();
  void ConfirmUndoFromHistory(const tamsor::ApplyHistoryEntry& entry);
  // Runs a command, showing what it throws in the program's error box.
  void Guarded(const std::function<void()>& command);

  IconTable icons_;
  // Declared before the Workspace, so that they outlive the worker the Workspace joins.
  std::unique_ptr<UiHandover> handover_;
  std::unique_ptr<OperationFeedback> feedback_;
  std::unique_ptr<tamsor::Workspace> workspace_;
  FileListModel* model_ = nullptr;
  RecipeCommands* recipes_ = nullptr;  // a child of the window
  std::unique_ptr<LivePreview> livePreview_;
  Dialogs dialogs_;
  // An Apply begun before this is from an earlier run of the program.
  std::time_t startedAt_ = std::time(nullptr);
  bool shownOnce_ = false;
  bool loadingLastApply_ = false;
  // Why the newest journal was refused, told again at Ctrl+Z.
  std::string lastApplyProblem_;
  // Where the reading of the journals hands its result; the window leaves it as it goes,
  // and a reading that ends after that is dropped.
  struct LastApplyMailbox;
  std::shared_ptr<LastApplyMailbox> lastApplyMailbox_;
  QPointer<FolderWalk> folderWalk_;
  FolderContentsDialog* folderContentsDialog_ = nullptr;  // made when first needed
  std::shared_ptr<LastApplyMailbox> historyMailbox_;
  std::unique_ptr<ApplyHistoryDialog> historyDialog_;
  // The journals were looked through once (at start); from then on, each Undo is
  // followed by another look, for the Apply before it.
  bool lookingForApplies_ = false;
  bool tookFirstLook_ = false;
  bool lookAgainAfterOperation_ = false;
};

}  // namespace tamsor::ui
