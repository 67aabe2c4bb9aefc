#include "ui/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <exception>
#include <limits>

#include "commit/clash_check.h"
#include "commit/journal.h"
#include "core/operation_runner.h"
#include "operations/operation_table.h"
#include "platform/uri_list.h"
#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/command_button.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/file_list_model.h"
#include "ui/find_replace_dialog.h"
#include "ui/list_cell_delegate.h"
#include "ui/manual_rename_dialog.h"
#include "ui/program_texts.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

using tamsor::FileCountText;
using tamsor::OperationCode;
using tamsor::Workspace;
namespace operation = tamsor::operation;

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

// The command column's width in the design; a larger font widens it to its captions.
constexpr int kCommandColumnWidth = 146;

// While an operation holds the thread, the progress bar and the count label are
// painted at most this often: a drop of many paths still shows both running up,
// without spending its time on a repaint per path. Ten times a second, not sixty:
// the style draws the bar afresh for every value (about half a millisecond), and the
// memory that drawing runs through evicts what the rename calls were using, so at
// sixty a second an apply in tmpfs took a third longer than the renames alone.
constexpr qint64 kPaintIntervalMs = 100;

bool AskYesNo(QWidget* parent, const QString& question) {
  QMessageBox box(QMessageBox::Warning, ProgramTitle(), question,
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::Yes);
  box.setEscapeButton(QMessageBox::No);  // Esc and the close box answer No
  return box.exec() == QMessageBox::Yes;
}

int ClampToInt(std::size_t value) {
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(value < kMax ? value : kMax);
}

// Files are taken by reference, never moved: a drop accepted as a move would let the
// file manager delete what it believes has been moved here.
bool TakeAsCopy(QDropEvent* event) {
  const Qt::DropActions offered = event->possibleActions();
  for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction}) {
    if (offered & action) {
      event->setDropAction(action);
      event->accept();
      return true;
    }
  }
  event->ignore();
  return false;
}

// What a key does in the list. The key alone decides; of the modifiers only the keypad
// flag counts, as it tells the keypad's minus and plus from the main keyboard's, which
// do nothing.
enum class ListKey { kNone, kDelete, kUp, kDown };

ListKey ListKeyOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_Delete:
      return ListKey::kDelete;
    case Qt::Key_W:
      return ListKey::kUp;
    case Qt::Key_S:
      return ListKey::kDown;
    case Qt::Key_Minus:
      return keypad ? ListKey::kUp : ListKey::kNone;
    case Qt::Key_Plus:
      return keypad ? ListKey::kDown : ListKey::kNone;
    default:
      return ListKey::kNone;
  }
}

// When an Apply began, as the user's clock showed it: "2026-12-15 10:46".
std::string ApplyTimeText(const tamsor::ApplyRecord& record) {
  std::tm local{};
  char text[32] = {};
  if (localtime_r(&record.begun, &local) != nullptr)
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return text;
}

QString StatusText(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      sortUpIcon_(SortArrowUpIcon()),
      sortDownIcon_(SortArrowDownIcon()),
      commandIcon_(BlueGlyphIcon()),
      handover_(std::make_unique<UiHandover>(
          [this](const std::function<void()>& task) { RunHandedOver(task); })) {
  askQuestion = [this](const QString& question) { return AskYesNo(this, question); };
  // The previews' inputs are the dialogs', which take their places in the workspace
  // as they are made.
  workspace_ = std::make_unique<Workspace>(
      *this,
      [handover = handover_.get()](const std::function<void()>& task) {
        handover->RunAndWait(task);
      },
      tamsor::EngineOperations(), DisplayCodePage());
  workspace_->journalFolder = tamsor::DefaultJournalFolder();
  model_ = new FileListModel(workspace_->fileList, workspace_->icons, icons_, this);

  setWindowTitle(ProgramTitle() + QStringLiteral(" - ") + ProgramVersion());
  setWindowIcon(WindowIcon());
  BuildLayout();
  BuildMenus();
  ConnectCommands();

  // 788 x 526 of client area below the menu bar; placed on the screen when first shown.
  resize(788, 526 + menuBar()->sizeHint().height());
  // The list's first two images: the header sort arrows.
  workspace_->icons.push_back(icons_.Add(sortUpIcon_));
  workspace_->icons.push_back(icons_.Add(sortDownIcon_));
  setAcceptDrops(true);
}

MainWindow::~MainWindow() {
  // The dialogs work on the workspace: they go first, the last made first.
  dialogs_.manualRename.reset();
  dialogs_.addText.reset();
  dialogs_.findReplace.reset();
  dialogs_.about.reset();
  // The Workspace joins the last worker as it goes. That worker may still wait for its
  // operation to be taken over: let it go without running the operation on a window
  // that is half gone.
  handover_->Close();
  fileList->setModel(nullptr);
  delete model_;
  model_ = nullptr;
  workspace_.reset();
}

void MainWindow::TakeDialogs(Dialogs dialogs) {
  dialogs_ = std::move(dialogs);
  if (dialogs_.manualRename != nullptr) {
    connect(dialogs_.manualRename.get(), &ManualRenameDialog::rowEdited, this,
            &MainWindow::RowsEdited);
  }
}

void MainWindow::BuildLayout() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(4, 2, 4, 0);
  outer->setSpacing(2);

  // The captions are blue, and so are the command texts, which take the group's colours.
  const auto paintBlue = [](QWidget& group) {
    KeepDesignColour(
        group, kDesignBlue,
        {{QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button}});
  };

  fileListGroup = new QGroupBox(QStringLiteral("파일 리스트"), central);
  paintBlue(*fileListGroup);
  auto* listLayout = new QVBoxLayout(fileListGroup);
  listLayout->setContentsMargins(6, 4, 6, 4);
  listLayout->setSpacing(3);
  fileList = new QTableView(fileListGroup);
  fileCountLabel =
      new QLabel(QString::fromUtf8(tamsor::kFileCountPrefix.data(),
                                   static_cast<qsizetype>(tamsor::kFileCountPrefix.size())),
                 fileListGroup);
  // Only the caption is blue; the list and the count keep the window's text colours.
  for (QWidget* plain : {static_cast<QWidget*>(fileList), static_cast<QWidget*>(fileCountLabel)})
    KeepThemeTextColours(*plain, {QPalette::WindowText, QPalette::ButtonText});
  listLayout->addWidget(fileList, 1);
  listLayout->addWidget(fileCountLabel);

  fileList->setModel(model_);
  fileList->setItemDelegate(new ListCellDelegate(fileList));
  fileList->setSelectionBehavior(QAbstractItemView::SelectRows);
  fileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the command buttons instead of walking its cells.
  fileList->setTabKeyNavigation(false);
  fileList->setShowGrid(true);
  fileList->setWordWrap(false);
  fileList->setCornerButtonEnabled(false);
  fileList->setIconSize(QSize(16, 16));
  fileList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Drops over the list go to the window, like drops anywhere else on it.
  fileList->setDragDropMode(QAbstractItemView::NoDragDrop);
  fileList->setAcceptDrops(false);
  fileList->viewport()->setAcceptDrops(false);
  QHeaderView* rowsHeader = fileList->verticalHeader();
  rowsHeader->hide();
  rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = fileList->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  for (int column = 0; column < FileListModel::kColumnCount; ++column) {
    header->resizeSection(column, FileListModel::kColumnWidths[static_cast<std::size_t>(column)]);
  }
  fileList->installEventFilter(this);

  commandGroup = new QGroupBox(QStringLiteral("기능"), central);
  paintBlue(*commandGroup);
  auto* commandLayout = new QVBoxLayout(commandGroup);
  commandLayout->setContentsMargins(2, 4, 2, 2);
  commandColumn = new QWidget(commandGroup);
  commandLayout->addWidget(commandColumn, 1);
  auto* column = new QVBoxLayout(commandColumn);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(1);
  static const std::array<QString, 10> captions = {QStringLiteral("리스트 삭제"),
                                                   QStringLiteral("파일명 변경 (일반)"),
                                                   QStringLiteral("파일명 변경 (정규식)"),
                                                   QStringLiteral("파일명 삭제"),
                                                   QStringLiteral("머리말 추가"),
                                                   QStringLiteral("꼬리말 추가"),
                                                   QStringLiteral("오늘 날짜 추가"),
                                                   QStringLiteral("넘버링 추가"),
                                                   QStringLiteral("적용"),
                                                   QStringLiteral("미리보기 취소")};
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto* button = new CommandButton(commandColumn);
    button->setText(captions[i]);
    button->setIcon(commandIcon_);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    column->addWidget(button);
    commandButtons[i] = button;
  }
  column->addStretch(1);

  auto* top = new QHBoxLayout();
  top->setSpacing(4);
  top->addWidget(fileListGroup, 1);
  top->addWidget(commandGroup);
  outer->addLayout(top, 1);

  progressBar = new QProgressBar(central);
  progressBar->setFixedHeight(9);
  progressBar->setTextVisible(false);
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  outer->addWidget(progressBar);

  authorLabel = new QLabel(QStringLiteral("By Halvek"), central);
  authorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  outer->addWidget(authorLabel);
  setCentralWidget(central);

  mainStatusBar = new QStatusBar(this);
  statusLabel = new QLabel(mainStatusBar);
  mainStatusBar->addWidget(statusLabel, 1);
  setStatusBar(mainStatusBar);

  FitToFont();
  ToneStatusColours();
}

void MainWindow::FitToFont() {
  // No command caption may be cut, whatever font the desktop sets.
  commandGroup->setFixedWidth(
      std::max(kCommandColumnWidth, commandGroup->minimumSizeHint().width()));
  fileList->verticalHeader()->setDefaultSectionSize(
      std::max(18, fileList->fontMetrics().height() + 4));
}

void MainWindow::ToneStatusColours() {
  // The rows' colours are drawn on the list's base colour.
  const QPalette& list = fileList->palette();
  const QColor base = list.color(QPalette::Base);
  model_->SetStatusColours(ToneFor(kReadyGreen, list, base), ToneFor(kFailRed, list, base),
                           ToneFor(kDesignBlue, list, base));
}

void MainWindow::PlaceOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr)
    return;
  const QRect available = screen->availableGeometry();
  const QSize frameExtra = frameGeometry().size() - size();
  resize(FittedSize(size(), minimumSizeHint(), frameExtra, available.size()));
  move(PlacedTopLeft(available, size() + frameExtra));
}

void MainWindow::showEvent(QShowEvent* event) {
  // Before the window first appears, measured in the style it is shown in and placed on
  // its screen; after that it stays where it is put.
  if (!shownOnce_) {
    shownOnce_ = true;
    FitToFont();
    PlaceOnScreen();
  }
  QMainWindow::showEvent(event);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
    // The buttons measure their captions in the new font once they have taken it.
    QTimer::singleShot(0, this, [this] { FitToFont(); });
  }
  QMainWindow::changeEvent(event);
}

void MainWindow::BuildMenus() {
  mainMenu = menuBar();
  const auto entry = [this](QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut = QKeySequence()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    addAction(action);  // shortcuts work while the menu bar is hidden, too
    return action;
  };

  fileMenu = mainMenu->addMenu(QStringLiteral("파일(&F)"));
  exitAction = entry(fileMenu, "exitAction", QStringLiteral("끝내기(&X)"));

  editMenu = mainMenu->addMenu(QStringLiteral("편집(&E)"));
  moveUpAction =
      entry(editMenu, "moveUpAction", QStringLiteral("위로 이동(&U) [단축키 : W 또는 -]"));
  moveDownAction =
      entry(editMenu, "moveDownAction", QStringLiteral("아래로 이동(&O) [단축키 : S 또는 +]"));
  manualRenameAction = entry(editMenu, "manualRenameAction",
                             QStringLiteral("수동 변경(&M) [단축메뉴 : 마우스 우클릭]"));
  removeRowsAction =
      entry(editMenu, "removeRowsAction", QStringLiteral("삭제(&D)"), QKeySequence(Qt::Key_Delete));
  undoApplyAction = entry(editMenu, "undoApplyAction", QStringLiteral("적용 되돌리기(&Z)"),
                          QKeySequence(Qt::CTRL | Qt::Key_Z));

  functionMenu = mainMenu->addMenu(QStringLiteral("기능(&U)"));
  clearListAction = entry(functionMenu, "clearListAction", QStringLiteral("리스트 삭제(&C)"),
                          QKeySequence(Qt::CTRL | Qt::Key_X));
  functionMenu->addSeparator();
  plainReplaceAction = entry(functionMenu, "plainReplaceAction",
                             QStringLiteral("파일명 변경 (일반)(&N)"), QKeySequence(Qt::Key_F3));
  patternReplaceAction =
      entry(functionMenu, "patternReplaceAction", QStringLiteral("파일명 변경 (정규식)(&R)"),
            QKeySequence(Qt::Key_F4));
  deleteNamesAction = entry(functionMenu, "deleteNamesAction", QStringLiteral("파일명 삭제(&D)"),
                            QKeySequence(Qt::CTRL | Qt::Key_D));
  addHeadAction = entry(functionMenu, "addHeadAction", QStringLiteral("머리말 추가(&H)"),
                        QKeySequence(Qt::CTRL | Qt::Key_H));
  addTailAction = entry(functionMenu, "addTailAction", QStringLiteral("꼬리말 추가(&T)"),
                        QKeySequence(Qt::CTRL | Qt::Key_T));
  addDateAction = entry(functionMenu, "addDateAction", QStringLiteral("오늘 날짜 추가 (&O)"),
                        QKeySequence(Qt::CTRL | Qt::Key_O));
  numberingAction = entry(functionMenu, "numberingAction", QStringLiteral("넘버링 추가(&N)"),
                          QKeySequence(Qt::CTRL | Qt::Key_N));
  functionMenu->addSeparator();
  applyAction = entry(functionMenu, "applyAction", QStringLiteral("적용(&A)"),
                      QKeySequence(Qt::CTRL | Qt::Key_A));
  cancelPreviewAction =
      entry(functionMenu, "cancelPreviewAction", QStringLiteral("미리보기 취소(&C)"),
            QKeySequence(Qt::CTRL | Qt::Key_C));

  helpMenu = mainMenu->addMenu(QStringLiteral("도움말(&H)"));
  aboutAction = entry(helpMenu, "aboutAction", QStringLiteral("정보(&A)"));

  listMenu = new QMenu(this);
  listManualRenameAction = listMenu->addAction(QStringLiteral("수동 변경(&M)"));
  listManualRenameAction->setObjectName(QStringLiteral("listManualRenameAction"));
}

void MainWindow::ConnectCommands() {
  // Each command once, with the button of the command column (top to bottom) and the
  // menu entries that run it; a menu entry's shortcut is its own.
  struct Command {
    QToolButton* button;
    std::vector<QAction*> entries;
    std::function<void()> run;
  };
  const Command commands[] = {
      {commandButtons[0], {clearListAction}, [this] { ConfirmClearList(); }},
      {commandButtons[1], {plainReplaceAction}, [this] { OpenFindReplace(false); }},
      {commandButtons[2], {patternReplaceAction}, [this] { OpenFindReplace(true); }},
      {commandButtons[3], {deleteNamesAction}, [this] { ConfirmDeleteNames(); }},
      {commandButtons[4], {addHeadAction}, [this] { OpenAddText(operation::kPreviewAddHead); }},
      {commandButtons[5], {addTailAction}, [this] { OpenAddText(operation::kPreviewAddTail); }},
      {commandButtons[6], {addDateAction}, [this] { OpenAddText(operation::kPreviewAddDate); }},
      {commandButtons[7], {numberingAction}, [this] { ConfirmNumbering(); }},
      {commandButtons[8], {applyAction}, [this] { ConfirmApply(); }},
      {commandButtons[9], {cancelPreviewAction}, [this] { ConfirmCancelPreview(); }},
      {nullptr, {undoApplyAction}, [this] { ConfirmUndoApply(); }},
      {nullptr, {manualRenameAction, listManualRenameAction}, [this] { OpenManualRename(); }},
      {nullptr, {moveUpAction}, [this] { MoveSelectedRow(Direction::kUp); }},
      {nullptr, {moveDownAction}, [this] { MoveSelectedRow(Direction::kDown); }},
      {nullptr, {removeRowsAction}, [this] { RemoveSelectedRows(); }},
      {nullptr, {aboutAction}, [this] { OpenAbout(); }},
      {nullptr, {exitAction}, [this] { Quit(); }},
  };
  for (const Command& command : commands) {
    const auto guarded = [this, run = command.run] { Guarded(run); };
    if (command.button != nullptr)
      connect(command.button, &QToolButton::clicked, this, guarded);
    for (QAction* entry : command.entries)
      connect(entry, &QAction::triggered, this, guarded);
  }

  connect(fileList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { listMenu->popup(fileList->viewport()->mapToGlobal(at)); });
  connect(fileList->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { Guarded([this, column] { SortByColumn(column); }); });
}

void MainWindow::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, ProgramTitle(), QString::fromLocal8Bit(error.what()));
  } catch (...) {
    QMessageBox::critical(this, ProgramTitle(), QString());
  }
}

// ---- drops ---------------------------------------------------------------------

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(kUriListFormat)) {
    event->ignore();
    return;
  }
  TakeAsCopy(event);
}

void MainWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(kUriListFormat)) {
    event->ignore();
    return;
  }
  TakeAsCopy(event);
}

void MainWindow::dropEvent(QDropEvent* event) {
  if (!TakeAsCopy(event))
    return;
  const QMimeData* data = event->mimeData();
  Guarded([this, data] { AddDrop(data); });
}

void MainWindow::AddDrop(const QMimeData* data) {
  // Refused while an operation's worker lives: nothing of this drop is kept.
  if (workspace_->runner.busy())
    return;
  if (data == nullptr || !data->hasFormat(kUriListFormat))
    return;
  // The raw bytes, not QMimeData::urls(): a URL decoded to text loses any name that
  // is not valid UTF-8, and the row would then point at another file.
  const QByteArray raw = data->data(kUriListFormat);
  AddDroppedPaths(tamsor::platform::PathsFromUriList(
      std::string_view(raw.constData(), static_cast<std::size_t>(raw.size()))));
}

void MainWindow::AddDroppedPaths(std::vector<std::string> paths) {
  if (workspace_->runner.busy())
    return;
  if (paths.empty())
    return;
  workspace_->pendingDrop = std::move(paths);
  workspace_->currentOperation = operation::kAddDroppedFiles;
  workspace_->runner.Run();
}

// ---- the hand-over --------------------------------------------------------------

void MainWindow::RunHandedOver(const std::function<void()>& task) {
  paintClock_.invalidate();
  task();
  FlushProgress(false);
  paintClock_.invalidate();
}

// ---- what the operations ask of the window ---------------------------------------

void MainWindow::SetStatusText(std::string_view text, bool repaintNow) {
  statusLabel->setText(StatusText(text));
  if (repaintNow)
    statusLabel->repaint();
}

void MainWindow::ResetProgress(std::size_t maximum) {
  progressPosition_ = 0;
  progressPending_ = false;
  // A range of 0..0 would make the bar run as "busy"; an empty run shows an empty bar.
  progressBar->setRange(0, maximum == 0 ? 1 : ClampToInt(maximum));
  progressBar->setValue(0);
  progressBar->repaint();
}

void MainWindow::StepProgress() {
  if (progressPosition_ < std::numeric_limits<int>::max())
    ++progressPosition_;
  progressPending_ = true;
  PaintProgressIfDue();
}

void MainWindow::UpdateFileCount() {
  countPending_ = true;
  PaintProgressIfDue();
}

void MainWindow::PaintProgressIfDue() {
  if (paintClock_.isValid() && paintClock_.elapsed() < kPaintIntervalMs)
    return;
  FlushProgress(true);
  paintClock_.start();
}

void MainWindow::FlushProgress(bool repaintNow) {
  if (progressPending_) {
    progressPending_ = false;
    progressBar->setValue(progressPosition_);
    if (repaintNow)
      progressBar->repaint();
  }
  if (countPending_) {
    countPending_ = false;
    fileCountLabel->setText(StatusText(FileCountText(workspace_->fileList.size())));
    if (repaintNow)
      fileCountLabel->repaint();
  }
}

void MainWindow::BeginRowBatch() {
  model_->BeginBatch();
}

void MainWindow::EndRowBatch() {
  model_->EndBatch();
}

void MainWindow::RepaintList() {
  model_->RefreshAll();
}

std::optional<tamsor::IconHandle> MainWindow::SmallIconFor(const std::string& path) {
  return icons_.ForPath(path);
}

void MainWindow::RowsEdited() {
  tamsor::MarkClashes(*workspace_);
  model_->RefreshAll();
}

void MainWindow::LoadLastApply() {
  std::optional<tamsor::ApplyRecord> last = tamsor::LatestJournal(workspace_->journalFolder);
  if (!last || last->ItemsToUndo() == 0)
    return;
  workspace_->lastApply = std::move(last);
  if (!workspace_->lastApply->ended) {
    SetStatusText("The apply of " + ApplyTimeText(*workspace_->lastApply) +
                      " did not finish - Ctrl+Z rolls it back",
                  false);
  }
}

// ---- commands ------------------------------------------------------------------

void MainWindow::PromptAndRun(OperationCode code, const QString& question) {
  workspace_->currentOperation = code;
  if (workspace_->runner.busy())
    return;  // no question while an operation is on its way
  if (!askQuestion(question))
    return;
  workspace_->runner.Run();
}

void MainWindow::ConfirmClearList() {
  // Clearing edits the rows directly; it does not go through the runner.
  if (!askQuestion(QStringLiteral("리스트 목록을 지우시겠습니까?")))
    return;
  model_->ChangeRows([this] { tamsor::FileList().swap(workspace_->fileList); });
  fileCountLabel->setText(StatusText(FileCountText(workspace_->fileList.size())));
  SetStatusText("Clear Complete", false);
}

void MainWindow::OpenFindReplace(bool pattern) {
  FindReplaceDialog* dialog = dialogs_.findReplace.get();
  if (dialog == nullptr)
    return;
  dialog->usePatternCheck->setChecked(pattern);
  dialog->exec();
}

void MainWindow::ConfirmDeleteNames() {
  PromptAndRun(operation::kPreviewDeleteName, QStringLiteral("파일명을 삭제하시겠습니까?"));
}

void MainWindow::OpenAddText(OperationCode code) {
  workspace_->currentOperation = code;
  AddTextDialog* dialog = dialogs_.addText.get();
  if (dialog == nullptr)
    return;
  switch (code) {
    case operation::kPreviewAddHead:
      dialog->setWindowTitle(QStringLiteral("말머리 추가"));
      break;
    case operation::kPreviewAddTail:
      dialog->setWindowTitle(QStringLiteral("꼬리말 추가"));
      break;
    case operation::kPreviewAddDate:
      dialog->setWindowTitle(QStringLiteral("오늘 날짜 추가"));
      break;
    default:
      break;
  }
  dialog->exec();
}

void MainWindow::ConfirmNumbering() {
  PromptAndRun(operation::kPreviewNumbering, QStringLiteral("넘버링을 추가하시겠습니까?"));
}

void MainWindow::ConfirmApply() {
  QString question = QStringLiteral("변경된 내용을 적용하시겠습니까?");
  // Rows that Apply would fail as the list stands now are counted in the question.
  if (const std::size_t marked = tamsor::CountMarked(workspace_->fileList); marked > 0)
    question += QStringLiteral("\n%1개 항목은 이름이 겹쳐 변경되지 않습니다.").arg(marked);
  PromptAndRun(operation::kApplyRenames, question);
}

void MainWindow::ConfirmCancelPreview() {
  PromptAndRun(operation::kCancelPreview, QStringLiteral("미리보기 내용을 취소하시겠습니까?"));
}

void MainWindow::ConfirmUndoApply() {
  if (workspace_->runner.busy())
    return;
  const std::optional<tamsor::ApplyRecord>& last = workspace_->lastApply;
  if (!last || last->ItemsToUndo() == 0) {
    SetStatusText("Nothing to undo", false);
    return;
  }
  QString question = QStringLiteral("마지막 적용을 되돌리시겠습니까?");
  // An Apply of an earlier run is named by its time and size, so that the user knows
  // which one this is.
  if (last->begun < startedAt_) {
    question += QStringLiteral("\n(%1, %2개 항목)")
                    .arg(QString::fromStdString(ApplyTimeText(*last)))
                    .arg(last->ItemsToUndo());
  }
  workspace_->currentOperation = operation::kUndoApply;
  if (!askQuestion(question))
    return;
  workspace_->runner.Run();
}

void MainWindow::OpenManualRename() {
  ManualRenameDialog* dialog = dialogs_.manualRename.get();
  if (dialog == nullptr)
    return;
  std::vector<std::size_t> selected;
  if (const QItemSelectionModel* selection = fileList->selectionModel()) {
    for (const QModelIndex& index : selection->selectedRows())
      selected.push_back(static_cast<std::size_t>(index.row()));
  }
  std::sort(selected.begin(), selected.end());
  selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
  dialog->Walk(selected);
}

void MainWindow::OpenAbout() {
  AboutDialog* dialog = dialogs_.about.get();
  if (dialog == nullptr)
    return;
  dialog->versionLabel->setText(QStringLiteral("Version : ") + ProgramVersion());
  dialog->exec();
}

void MainWindow::Quit() {
  QCoreApplication::quit();
}

// ---- the list's own keys, header clicks and row edits ----------------------------

void MainWindow::ActOnListKey(int key, Qt::KeyboardModifiers modifiers) {
  switch (ListKeyOf(key, modifiers)) {
    case ListKey::kDelete:
      RemoveSelectedRows();
      break;
    case ListKey::kUp:
      MoveSelectedRow(Direction::kUp);
      break;
    case ListKey::kDown:
      MoveSelectedRow(Direction::kDown);
      break;
    case ListKey::kNone:
      break;
  }
}

void MainWindow::SortByColumn(int column) {
  if (column < 0 || column >= FileListModel::kColumnCount)
    return;
  listSort_.Click(column);
  for (int c = 0; c < FileListModel::kColumnCount; ++c)
    model_->SetHeaderImage(c, listSort_.HeaderImage(c));
  model_->ReorderRows([this, column] {
    return tamsor::SortRows(workspace_->fileList, column, listSort_.direction);
  });
}

int MainWindow::FirstSelectedRow() const {
  int first = -1;
  for (const QItemSelectionRange& range : fileList->selectionModel()->selection()) {
    if (range.isValid() && (first < 0 || range.top() < first))
      first = range.top();
  }
  return first;
}

void MainWindow::RemoveSelectedRows() {
  std::vector<std::size_t> rows;
  for (const QItemSelectionRange& range : fileList->selectionModel()->selection()) {
    if (!range.isValid())
      continue;
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.push_back(static_cast<std::size_t>(row));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  QItemSelectionModel* selection = fileList->selectionModel();
  const int current = selection->currentIndex().row();
  const bool reset = model_->DeleteRowsAt(rows, [this](const std::vector<std::size_t>& some) {
    tamsor::DeleteRows(workspace_->fileList, some);
  });
  if (reset && current >= 0 &&
      !std::binary_search(rows.begin(), rows.end(), static_cast<std::size_t>(current))) {
    // A reset forgets the current row; it stays on its row when that row is kept.
    const auto removedAbove =
        std::lower_bound(rows.begin(), rows.end(), static_cast<std::size_t>(current)) -
        rows.begin();
    selection->setCurrentIndex(model_->index(current - static_cast<int>(removedAbove), 0),
                               QItemSelectionModel::NoUpdate);
  }
  fileCountLabel->setText(StatusText(FileCountText(workspace_->fileList.size())));
  // A removed row may have been the one whose new name another row clashed with.
  RowsEdited();
}

void MainWindow::MoveSelectedRow(Direction direction) {
  const bool up = direction == Direction::kUp;
  const int row = FirstSelectedRow();
  if (row < 0)
    return;
  const int upper = up ? row - 1 : row;
  const bool moved = model_->SwapNeighbours(upper, [this, row, up] {
    const auto at = static_cast<std::size_t>(row);
    up ? tamsor::MoveRowUp(workspace_->fileList, at)
       : tamsor::MoveRowDown(workspace_->fileList, at);
  });
  if (!moved)
    return;  // the first row up or the last row down: nothing moves, nothing scrolls

  // The moved row kept its selection and focus. The neighbour that took its place
  // counts as a new row: neither selected nor current, whatever it was before.
  QItemSelectionModel* selection = fileList->selectionModel();
  if (selection->currentIndex().row() == row)
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  selection->select(model_->index(row, 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  ScrollTowardsMiddle(up ? row - 1 : row + 1);
}

void MainWindow::ScrollTowardsMiddle(int row) {
  // The row's top edge in the list's own coordinates (the header is above the rows)
  // against half the list's outer height; the view scrolls in whole rows and stops at
  // the ends, and never sideways.
  const int top = fileList->viewport()->y() + fileList->rowViewportPosition(row);
  const int distance = top - fileList->height() / 2;
  QScrollBar* bar = fileList->verticalScrollBar();
  if (fileList->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    bar->setValue(bar->value() + distance);
    return;
  }
  const int rowHeight = fileList->rowHeight(row);
  if (rowHeight > 0)
    bar->setValue(bar->value() + qRound(static_cast<double>(distance) / rowHeight));
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == fileList) {
    if (event->type() == QEvent::PaletteChange) {
      ToneStatusColours();
    } else if (event->type() == QEvent::ShortcutOverride) {
      // Ctrl+A, Ctrl+C and Ctrl+X are the window's apply, cancel and clear, not the
      // list's select-all, copy and cut: let the window's shortcuts have them.
      const auto* key = static_cast<QKeyEvent*>(event);
      const QKeySequence pressed(key->keyCombination());
      for (const QAction* action : {applyAction, cancelPreviewAction, clearListAction}) {
        if (action->shortcut() == pressed) {
          event->ignore();
          return true;
        }
      }
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = key->key();
      const Qt::KeyboardModifiers modifiers = key->modifiers();
      Guarded([this, code, modifiers] { ActOnListKey(code, modifiers); });
      // A key that moves rows is not also the view's type-to-find, which would carry
      // the selection off to a row whose name starts with that letter or sign.
      const ListKey action = ListKeyOf(code, modifiers);
      if (action == ListKey::kUp || action == ListKey::kDown)
        return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

}  // namespace tamsor::ui
