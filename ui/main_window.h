#pragma once

#include <QElapsedTimer>
#include <QMainWindow>
#include <array>
#include <ctime>
#include <functional>
#include <memory>

#include "core/list_order.h"
#include "core/preview_inputs.h"
#include "core/window_host.h"
#include "core/workspace.h"
#include "ui/handover.h"
#include "ui/icons.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QProgressBar;
class QStatusBar;
class QTableView;
class QToolButton;

namespace tamsor::ui {
class FileListModel;
}

// The main window: the file list, the command column, the menus, the progress bar
// and the status bar. It owns the rows (through its Workspace) and is the window the
// operations report to. Commands stay thin: they pick an operation and hand it to
// the runner, or open the dialog that does.
class TMainForm : public QMainWindow,
                  public tamsor::WindowHost,
                  public tamsor::ReplaceInputSource,
                  public tamsor::AddedTextSource {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  tamsor::Workspace& workspace() { return *workspace_; }
  tamsor::ui::FileListModel& model() { return *model_; }
  tamsor::ui::IconTable& icons() { return icons_; }
  // SortColumn and SortDirection of the header clicks; kept for the whole run.
  const tamsor::SortState& listSort() const { return listSort_; }

  // tamsor::WindowHost
  void SetStatusText(std::string_view text, bool repaintNow) override;
  void ResetProgress(std::size_t maximum) override;
  void StepProgress() override;
  void UpdateFileCount() override;
  void BeginRowBatch() override;
  void EndRowBatch() override;
  void RepaintList() override;
  std::optional<tamsor::IconHandle> SmallIconFor(const std::string& path) override;

  // tamsor::DialogInputs: what the previews read from the dialogs while they run.
  tamsor::ReplaceInputs ReplaceInputsNow() const override;
  std::string AddedTextNow() const override;

  // Rows' fields were changed outside an operation (manual renaming): check them
  // against the disk again and draw them again.
  void RowsEdited();
  // Offers Undo for the last Apply of an earlier run, if its journal has one to take
  // back; one that was killed before it ended is reported in the status bar.
  void LoadLastApply();
  // "적용 되돌리기": asks, then takes the last Apply back through the runner.
  void ConfirmUndoApply();

  // Asks a Yes/No question; true only for Yes. By default a warning box titled
  // "Tamsor Renamer" where Esc and the close box answer No. Tests answer here instead.
  std::function<bool(const QString& question)> askQuestion;

  // Controls, named as the other windows and the tests know them.
  QGroupBox* GroupBox1 = nullptr;  // "파일 리스트"
  QGroupBox* GroupBox2 = nullptr;  // "기능"
  QTableView* ListView1 = nullptr;
  QLabel* Label2 = nullptr;  // "File Count : "
  QWidget* ButtonGroup1 = nullptr;
  std::array<QToolButton*, 10> ButtonGroup1Buttons{};  // top to bottom
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label1 = nullptr;  // "By Halvek"
  QStatusBar* StatusBar1 = nullptr;
  QLabel* StatusPanel = nullptr;  // the status bar's one panel, spanning the whole bar

  // ImageList1's pictures live in icons(); the engine's list holds their handles.
  std::array<QIcon, 3> ImageList2;  // up triangle, down triangle, blue glyph

  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* Exit1 = nullptr;
  QMenu* Edit1 = nullptr;
  QAction* Itemup1 = nullptr;
  QAction* Itemdown1 = nullptr;
  QAction* N3 = nullptr;
  QAction* Itemdelete1 = nullptr;
  QAction* undoApplyAction = nullptr;  // "적용 되돌리기", Ctrl+Z
  QMenu* Function1 = nullptr;
  QAction* Clearlist1 = nullptr;
  QAction* N1 = nullptr;
  QAction* NormalRename1 = nullptr;
  QAction* UseRegExRename1 = nullptr;
  QAction* DeleteFileName1 = nullptr;
  QAction* AddFileNamePre1 = nullptr;
  QAction* AddFileNamePost1 = nullptr;
  QAction* Adddatetoday1 = nullptr;
  QAction* AddNumbering1 = nullptr;
  QAction* N2 = nullptr;
  QAction* Apply1 = nullptr;
  QAction* Cancel1 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* About1 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* ManualRename1 = nullptr;

 public slots:
  void FormCreate();
  // A drop of files and folders; refused while an operation is busy.
  void WMDropFiles(const QMimeData* data);
  // Adds `paths` (bytes, unchanged) exactly as a drop of them would, through the runner.
  // Refused while an operation is busy; nothing starts for an empty list.
  void AddDroppedPaths(std::vector<std::string> paths);

  void ButtonGroup1Items0Click();  // Clear list
  void ButtonGroup1Items1Click();  // find and replace, plain
  void ButtonGroup1Items2Click();  // find and replace, pattern
  void ButtonGroup1Items3Click();  // delete file name
  void ButtonGroup1Items4Click();  // head text
  void ButtonGroup1Items5Click();  // tail text
  void ButtonGroup1Items6Click();  // apply
  void ButtonGroup1Items7Click();  // cancel preview
  void ButtonGroup1Items8Click();  // today's date
  void ButtonGroup1Items9Click();  // numbering

  void Clearlist1Click();
  void NormalRename1Click();
  void UseRegExRename1Click();
  void DeleteFileName1Click();
  void AddFileNamePre1Click();
  void AddFileNamePost1Click();
  void Adddatetoday1Click();
  void AddNumbering1Click();
  void Apply1Click();
  void Cancel1Click();

  void Exit1Click();
  void About1Click();
  void ManualRename1Click();
  void N3Click();

  // The list's own keys, header clicks and the Edit menu's row commands.
  void Itemup1Click();
  void Itemdown1Click();
  void Itemdelete1Click();
  void ListView1KeyDown(int key, Qt::KeyboardModifiers shift);
  void ListView1ColumnClick(int column);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildLayout();
  // The command column as wide as its widest caption and the rows as high as a line,
  // in the current font.
  void FitToFont();
  // The rows' status colours, toned for the list's palette.
  void ToneStatusColours();
  // Sizes the window to fit the screen's free area and centres it there.
  void PlaceOnScreen();
  void BuildMenus();
  void ConnectCommands();
  // Pattern of the commands with a question: code, busy check, question, runner.
  void PromptAndRun(tamsor::OperationCode code, const QString& question);
  void ShowAddNameForm(tamsor::OperationCode code, const QString& caption);
  void ShowReplaceForm(bool useRegex);
  // The list's own edits, reached through ListView1KeyDown.
  void DeleteSelectedRows();
  void MoveSelectedRow(bool up);
  int FirstSelectedRow() const;
  void ScrollTowardsMiddle(int row);

  // Runs a command and shows what it throws in the program's error box; the window goes on.
  void Guarded(const std::function<void()>& command);

  // An operation handed over by the runner's worker, run on the window's thread.
  void RunHandedOver(const std::function<void()>& task);
  // Progress and count repaint at most this often while an operation holds the thread.
  void PaintProgressIfDue();
  void FlushProgress(bool repaintNow);

  tamsor::ui::IconTable icons_;
  // Declared before the Workspace, so that it outlives the worker the Workspace joins.
  std::unique_ptr<tamsor::ui::UiHandover> handover_;
  std::unique_ptr<tamsor::Workspace> workspace_;
  tamsor::ui::FileListModel* model_ = nullptr;
  tamsor::SortState listSort_;
  // An Apply begun before this is from an earlier run of the program.
  std::time_t startedAt_ = std::time(nullptr);

  QElapsedTimer paintClock_;
  int progressPosition_ = 0;
  bool progressPending_ = false;
  bool countPending_ = false;
  bool shownOnce_ = false;
};
