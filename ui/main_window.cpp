#include "ui/main_form.h"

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
#include "ui/about_box.h"
#include "ui/add_name_form.h"
#include "ui/command_button.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/file_list_model.h"
#include "ui/forms.h"
#include "ui/list_cell_delegate.h"
#include "ui/manual_form.h"
#include "ui/program_texts.h"
#include "ui/replace_form.h"
#include "ui/text_codec.h"

using tamsor::FileCountText;
using tamsor::OperationCode;
using tamsor::Workspace;
using tamsor::ui::DisplayText;
using tamsor::ui::FileListModel;
namespace operation = tamsor::operation;

namespace {

const QString kProgramTitle = tamsor::ui::ProgramTitle();
const QString kVersionText = tamsor::ui::ProgramVersion();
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
  QMessageBox box(QMessageBox::Warning, kProgramTitle, question, QMessageBox::Yes | QMessageBox::No,
                  parent);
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

ListKey ListKeyOf(int key, Qt::KeyboardModifiers shift) {
  const bool keypad = shift.testFlag(Qt::KeypadModifier);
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

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      handover_(std::make_unique<tamsor::ui::UiHandover>(
          [this](const std::function<void()>& task) { RunHandedOver(task); })) {
  askQuestion = [this](const QString& question) { return AskYesNo(this, question); };
  ImageList2 = {tamsor::ui::SortArrowUpIcon(), tamsor::ui::SortArrowDownIcon(),
                tamsor::ui::BlueGlyphIcon()};
  workspace_ = std::make_unique<Workspace>(
      *this, *this, *this,
      [handover = handover_.get()](const std::function<void()>& task) {
        handover->RunAndWait(task);
      },
      tamsor::EngineOperations(), tamsor::ui::DisplayCodePage());
  workspace_->journalFolder = tamsor::DefaultJournalFolder();
  model_ = new FileListModel(workspace_->fileList, workspace_->icons, icons_, this);

  setWindowTitle(kProgramTitle);
  setWindowIcon(tamsor::ui::WindowIcon());
  BuildLayout();
  BuildMenus();
  ConnectCommands();

  // 788 x 526 of client area below the menu bar; placed on the screen when first shown.
  resize(788, 526 + menuBar()->sizeHint().height());
  FormCreate();
}

TMainForm::~TMainForm() {
  // The Workspace joins the last worker as it goes. That worker may still wait for its
  // operation to be taken over: let it go without running the operation on a window
  // that is half gone.
  handover_->Close();
  ListView1->setModel(nullptr);
  delete model_;
  model_ = nullptr;
  workspace_.reset();
}

void TMainForm::BuildLayout() {
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(4, 2, 4, 0);
  outer->setSpacing(2);

  // The captions are blue, and so are the command texts, which take the group's colours.
  const auto paintBlue = [](QWidget& group) {
    tamsor::ui::KeepDesignColour(
        group, tamsor::ui::kDesignBlue,
        {{QPalette::WindowText, QPalette::Window}, {QPalette::ButtonText, QPalette::Button}});
  };

  GroupBox1 = new QGroupBox(QStringLiteral("파일 리스트"), central);
  paintBlue(*GroupBox1);
  auto* listLayout = new QVBoxLayout(GroupBox1);
  listLayout->setContentsMargins(6, 4, 6, 4);
  listLayout->setSpacing(3);
  ListView1 = new QTableView(GroupBox1);
  Label2 = new QLabel(QString::fromUtf8(tamsor::kFileCountPrefix.data(),
                                        static_cast<qsizetype>(tamsor::kFileCountPrefix.size())),
                      GroupBox1);
  // Only the caption is blue; the list and the count keep the window's text colours.
  for (QWidget* plain : {static_cast<QWidget*>(ListView1), static_cast<QWidget*>(Label2)})
    tamsor::ui::KeepThemeTextColours(*plain, {QPalette::WindowText, QPalette::ButtonText});
  listLayout->addWidget(ListView1, 1);
  listLayout->addWidget(Label2);

  ListView1->setModel(model_);
  ListView1->setItemDelegate(new tamsor::ui::ListCellDelegate(ListView1));
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab leaves the list for the command buttons instead of walking its cells.
  ListView1->setTabKeyNavigation(false);
  ListView1->setShowGrid(true);
  ListView1->setWordWrap(false);
  ListView1->setCornerButtonEnabled(false);
  ListView1->setIconSize(QSize(16, 16));
  ListView1->setContextMenuPolicy(Qt::CustomContextMenu);
  // Drops over the list go to the window, like drops anywhere else on it.
  ListView1->setDragDropMode(QAbstractItemView::NoDragDrop);
  ListView1->setAcceptDrops(false);
  ListView1->viewport()->setAcceptDrops(false);
  QHeaderView* rowsHeader = ListView1->verticalHeader();
  rowsHeader->hide();
  rowsHeader->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* header = ListView1->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setHighlightSections(false);
  header->setStretchLastSection(false);
  header->setSectionsClickable(true);
  for (int column = 0; column < FileListModel::kColumnCount; ++column) {
    header->resizeSection(column, FileListModel::kColumnWidths[static_cast<std::size_t>(column)]);
  }
  ListView1->installEventFilter(this);

  GroupBox2 = new QGroupBox(QStringLiteral("기능"), central);
  paintBlue(*GroupBox2);
  auto* commandLayout = new QVBoxLayout(GroupBox2);
  commandLayout->setContentsMargins(2, 4, 2, 2);
  ButtonGroup1 = new QWidget(GroupBox2);
  commandLayout->addWidget(ButtonGroup1, 1);
  auto* column = new QVBoxLayout(ButtonGroup1);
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
    auto* button = new tamsor::ui::CommandButton(ButtonGroup1);
    button->setText(captions[i]);
    button->setIcon(ImageList2[2]);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(28);
    button->setCursor(Qt::PointingHandCursor);
    column->addWidget(button);
    ButtonGroup1Buttons[i] = button;
  }
  column->addStretch(1);

  auto* top = new QHBoxLayout();
  top->setSpacing(4);
  top->addWidget(GroupBox1, 1);
  top->addWidget(GroupBox2);
  outer->addLayout(top, 1);

  ProgressBar1 = new QProgressBar(central);
  ProgressBar1->setFixedHeight(9);
  ProgressBar1->setTextVisible(false);
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  outer->addWidget(ProgressBar1);

  Label1 = new QLabel(QStringLiteral("By Halvek"), central);
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  outer->addWidget(Label1);
  setCentralWidget(central);

  StatusBar1 = new QStatusBar(this);
  StatusPanel = new QLabel(StatusBar1);
  StatusBar1->addWidget(StatusPanel, 1);
  setStatusBar(StatusBar1);

  FitToFont();
  ToneStatusColours();
}

void TMainForm::FitToFont() {
  // No command caption may be cut, whatever font the desktop sets.
  GroupBox2->setFixedWidth(std::max(kCommandColumnWidth, GroupBox2->minimumSizeHint().width()));
  ListView1->verticalHeader()->setDefaultSectionSize(
      std::max(18, ListView1->fontMetrics().height() + 4));
}

void TMainForm::ToneStatusColours() {
  // The rows' colours are drawn on the list's base colour.
  const QPalette& list = ListView1->palette();
  const QColor base = list.color(QPalette::Base);
  model_->SetStatusColours(tamsor::ui::ToneFor(tamsor::ui::kReadyGreen, list, base),
                           tamsor::ui::ToneFor(tamsor::ui::kFailRed, list, base),
                           tamsor::ui::ToneFor(tamsor::ui::kDesignBlue, list, base));
}

void TMainForm::PlaceOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr)
    return;
  const QRect available = screen->availableGeometry();
  const QSize frameExtra = frameGeometry().size() - size();
  resize(tamsor::ui::FittedSize(size(), minimumSizeHint(), frameExtra, available.size()));
  move(tamsor::ui::PlacedTopLeft(available, size() + frameExtra));
}

void TMainForm::showEvent(QShowEvent* event) {
  // Before the window first appears, measured in the style it is shown in and placed on
  // its screen; after that it stays where it is put.
  if (!shownOnce_) {
    shownOnce_ = true;
    FitToFont();
    PlaceOnScreen();
  }
  QMainWindow::showEvent(event);
}

void TMainForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
    // The buttons measure their captions in the new font once they have taken it.
    QTimer::singleShot(0, this, [this] { FitToFont(); });
  }
  QMainWindow::changeEvent(event);
}

void TMainForm::BuildMenus() {
  MainMenu1 = menuBar();
  const auto entry = [this](QMenu* menu, const char* name, const QString& caption,
                            const QKeySequence& shortcut = QKeySequence()) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    addAction(action);  // shortcuts work while the menu bar is hidden, too
    return action;
  };

  File1 = MainMenu1->addMenu(QStringLiteral("파일(&F)"));
  Exit1 = entry(File1, "Exit1", QStringLiteral("끝내기(&X)"));

  Edit1 = MainMenu1->addMenu(QStringLiteral("편집(&E)"));
  Itemup1 = entry(Edit1, "Itemup1", QStringLiteral("위로 이동(&U) [단축키 : W 또는 -]"));
  Itemdown1 = entry(Edit1, "Itemdown1", QStringLiteral("아래로 이동(&O) [단축키 : S 또는 +]"));
  N3 = entry(Edit1, "N3", QStringLiteral("수동 변경(&M) [단축메뉴 : 마우스 우클릭]"));
  Itemdelete1 =
      entry(Edit1, "Itemdelete1", QStringLiteral("삭제(&D)"), QKeySequence(Qt::Key_Delete));
  undoApplyAction = entry(Edit1, "undoApplyAction", QStringLiteral("적용 되돌리기(&Z)"),
                          QKeySequence(Qt::CTRL | Qt::Key_Z));

  Function1 = MainMenu1->addMenu(QStringLiteral("기능(&U)"));
  Clearlist1 = entry(Function1, "Clearlist1", QStringLiteral("리스트 삭제(&C)"),
                     QKeySequence(Qt::CTRL | Qt::Key_X));
  N1 = Function1->addSeparator();
  NormalRename1 = entry(Function1, "NormalRename1", QStringLiteral("파일명 변경 (일반)(&N)"),
                        QKeySequence(Qt::Key_F3));
  UseRegExRename1 = entry(Function1, "UseRegExRename1", QStringLiteral("파일명 변경 (정규식)(&R)"),
                          QKeySequence(Qt::Key_F4));
  DeleteFileName1 = entry(Function1, "DeleteFileName1", QStringLiteral("파일명 삭제(&D)"),
                          QKeySequence(Qt::CTRL | Qt::Key_D));
  AddFileNamePre1 = entry(Function1, "AddFileNamePre1", QStringLiteral("머리말 추가(&H)"),
                          QKeySequence(Qt::CTRL | Qt::Key_H));
  AddFileNamePost1 = entry(Function1, "AddFileNamePost1", QStringLiteral("꼬리말 추가(&T)"),
                           QKeySequence(Qt::CTRL | Qt::Key_T));
  Adddatetoday1 = entry(Function1, "Adddatetoday1", QStringLiteral("오늘 날짜 추가 (&O)"),
                        QKeySequence(Qt::CTRL | Qt::Key_O));
  AddNumbering1 = entry(Function1, "AddNumbering1", QStringLiteral("넘버링 추가(&N)"),
                        QKeySequence(Qt::CTRL | Qt::Key_N));
  N2 = Function1->addSeparator();
  Apply1 =
      entry(Function1, "Apply1", QStringLiteral("적용(&A)"), QKeySequence(Qt::CTRL | Qt::Key_A));
  Cancel1 = entry(Function1, "Cancel1", QStringLiteral("미리보기 취소(&C)"),
                  QKeySequence(Qt::CTRL | Qt::Key_C));

  Help1 = MainMenu1->addMenu(QStringLiteral("도움말(&H)"));
  About1 = entry(Help1, "About1", QStringLiteral("정보(&A)"));

  PopupMenu1 = new QMenu(this);
  ManualRename1 = PopupMenu1->addAction(QStringLiteral("수동 변경(&M)"));
  ManualRename1->setObjectName(QStringLiteral("ManualRename1"));
}

void TMainForm::ConnectCommands() {
  // Buttons 6 to 9 keep the handler numbers they were first given.
  using Handler = void (TMainForm::*)();
  static constexpr std::array<Handler, 10> buttonHandlers = {
      &TMainForm::ButtonGroup1Items0Click, &TMainForm::ButtonGroup1Items1Click,
      &TMainForm::ButtonGroup1Items2Click, &TMainForm::ButtonGroup1Items3Click,
      &TMainForm::ButtonGroup1Items4Click, &TMainForm::ButtonGroup1Items5Click,
      &TMainForm::ButtonGroup1Items8Click, &TMainForm::ButtonGroup1Items9Click,
      &TMainForm::ButtonGroup1Items6Click, &TMainForm::ButtonGroup1Items7Click};
  for (std::size_t i = 0; i < buttonHandlers.size(); ++i) {
    const Handler handler = buttonHandlers[i];
    connect(ButtonGroup1Buttons[i], &QToolButton::clicked, this,
            [this, handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }

  const std::array<std::pair<QAction*, Handler>, 18> menuHandlers = {{
      {undoApplyAction, &TMainForm::ConfirmUndoApply},
      {Exit1, &TMainForm::Exit1Click},
      {Itemup1, &TMainForm::Itemup1Click},
      {Itemdown1, &TMainForm::Itemdown1Click},
      {N3, &TMainForm::N3Click},
      {Itemdelete1, &TMainForm::Itemdelete1Click},
      {Clearlist1, &TMainForm::Clearlist1Click},
      {NormalRename1, &TMainForm::NormalRename1Click},
      {UseRegExRename1, &TMainForm::UseRegExRename1Click},
      {DeleteFileName1, &TMainForm::DeleteFileName1Click},
      {AddFileNamePre1, &TMainForm::AddFileNamePre1Click},
      {AddFileNamePost1, &TMainForm::AddFileNamePost1Click},
      {Adddatetoday1, &TMainForm::Adddatetoday1Click},
      {AddNumbering1, &TMainForm::AddNumbering1Click},
      {Apply1, &TMainForm::Apply1Click},
      {Cancel1, &TMainForm::Cancel1Click},
      {About1, &TMainForm::About1Click},
      {ManualRename1, &TMainForm::ManualRename1Click},
  }};
  for (const auto& [action, handler] : menuHandlers) {
    connect(action, &QAction::triggered, this,
            [this, handler = handler] { Guarded([this, handler] { (this->*handler)(); }); });
  }

  connect(ListView1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { PopupMenu1->popup(ListView1->viewport()->mapToGlobal(at)); });
  connect(ListView1->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int column) { Guarded([this, column] { ListView1ColumnClick(column); }); });
}

void TMainForm::Guarded(const std::function<void()>& command) {
  try {
    command();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, kProgramTitle, QString::fromLocal8Bit(error.what()));
  } catch (...) {
    QMessageBox::critical(this, kProgramTitle, QString());
  }
}

// ---- start-up ------------------------------------------------------------------

void TMainForm::FormCreate() {
  setWindowTitle(kProgramTitle + QStringLiteral(" - ") + kVersionText);
  // ImageList1's entries 0 and 1: the header sort arrows.
  workspace_->icons.push_back(icons_.Add(ImageList2[0]));
  workspace_->icons.push_back(icons_.Add(ImageList2[1]));
  setAcceptDrops(true);
}

// ---- drops ---------------------------------------------------------------------

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(kUriListFormat)) {
    event->ignore();
    return;
  }
  TakeAsCopy(event);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasFormat(kUriListFormat)) {
    event->ignore();
    return;
  }
  TakeAsCopy(event);
}

void TMainForm::dropEvent(QDropEvent* event) {
  if (!TakeAsCopy(event))
    return;
  const QMimeData* data = event->mimeData();
  Guarded([this, data] { WMDropFiles(data); });
}

void TMainForm::WMDropFiles(const QMimeData* data) {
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

void TMainForm::AddDroppedPaths(std::vector<std::string> paths) {
  if (workspace_->runner.busy())
    return;
  if (paths.empty())
    return;
  workspace_->pendingDrop = std::move(paths);
  workspace_->currentOperation = operation::kAddDroppedFiles;
  workspace_->runner.Run();
}

// ---- the hand-over --------------------------------------------------------------

void TMainForm::RunHandedOver(const std::function<void()>& task) {
  paintClock_.invalidate();
  task();
  FlushProgress(false);
  paintClock_.invalidate();
}

// ---- what the operations ask of the window ---------------------------------------

void TMainForm::SetStatusText(std::string_view text, bool repaintNow) {
  StatusPanel->setText(StatusText(text));
  if (repaintNow)
    StatusPanel->repaint();
}

void TMainForm::ResetProgress(std::size_t maximum) {
  progressPosition_ = 0;
  progressPending_ = false;
  // A range of 0..0 would make the bar run as "busy"; an empty run shows an empty bar.
  ProgressBar1->setRange(0, maximum == 0 ? 1 : ClampToInt(maximum));
  ProgressBar1->setValue(0);
  ProgressBar1->repaint();
}

void TMainForm::StepProgress() {
  if (progressPosition_ < std::numeric_limits<int>::max())
    ++progressPosition_;
  progressPending_ = true;
  PaintProgressIfDue();
}

void TMainForm::UpdateFileCount() {
  countPending_ = true;
  PaintProgressIfDue();
}

void TMainForm::PaintProgressIfDue() {
  if (paintClock_.isValid() && paintClock_.elapsed() < kPaintIntervalMs)
    return;
  FlushProgress(true);
  paintClock_.start();
}

void TMainForm::FlushProgress(bool repaintNow) {
  if (progressPending_) {
    progressPending_ = false;
    ProgressBar1->setValue(progressPosition_);
    if (repaintNow)
      ProgressBar1->repaint();
  }
  if (countPending_) {
    countPending_ = false;
    Label2->setText(StatusText(FileCountText(workspace_->fileList.size())));
    if (repaintNow)
      Label2->repaint();
  }
}

void TMainForm::BeginRowBatch() {
  model_->BeginBatch();
}

void TMainForm::EndRowBatch() {
  model_->EndBatch();
}

void TMainForm::RepaintList() {
  model_->RefreshAll();
}

std::optional<tamsor::IconHandle> TMainForm::SmallIconFor(const std::string& path) {
  return icons_.ForPath(path);
}

tamsor::ReplaceInputs TMainForm::ReplaceInputsNow() const {
  return ReplaceForm != nullptr ? ReplaceForm->Inputs() : tamsor::ReplaceInputs{};
}

std::string TMainForm::AddedTextNow() const {
  return AddNameForm != nullptr ? AddNameForm->AddedTextNow() : std::string();
}

void TMainForm::RowsEdited() {
  tamsor::MarkClashes(*workspace_);
  model_->RefreshAll();
}

void TMainForm::LoadLastApply() {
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

void TMainForm::PromptAndRun(OperationCode code, const QString& question) {
  workspace_->currentOperation = code;
  if (workspace_->runner.busy())
    return;  // no question while an operation is on its way
  if (!askQuestion(question))
    return;
  workspace_->runner.Run();
}

void TMainForm::ShowReplaceForm(bool useRegex) {
  if (ReplaceForm == nullptr)
    return;
  ReplaceForm->CheckBox1->setChecked(useRegex);
  ReplaceForm->exec();
}

void TMainForm::ShowAddNameForm(OperationCode code, const QString& caption) {
  workspace_->currentOperation = code;
  if (AddNameForm == nullptr)
    return;
  AddNameForm->setWindowTitle(caption);
  AddNameForm->exec();
}

void TMainForm::ButtonGroup1Items0Click() {
  // Clear list edits the rows directly; it does not go through the runner.
  if (!askQuestion(QStringLiteral("리스트 목록을 지우시겠습니까?")))
    return;
  model_->ChangeRows([this] { tamsor::FileList().swap(workspace_->fileList); });
  Label2->setText(StatusText(FileCountText(workspace_->fileList.size())));
  SetStatusText("Clear Complete", false);
}

void TMainForm::ButtonGroup1Items1Click() {
  ShowReplaceForm(false);
}
void TMainForm::ButtonGroup1Items2Click() {
  ShowReplaceForm(true);
}

void TMainForm::ButtonGroup1Items3Click() {
  PromptAndRun(operation::kPreviewDeleteName, QStringLiteral("파일명을 삭제하시겠습니까?"));
}

void TMainForm::ButtonGroup1Items4Click() {
  ShowAddNameForm(operation::kPreviewAddHead, QStringLiteral("말머리 추가"));
}

void TMainForm::ButtonGroup1Items5Click() {
  ShowAddNameForm(operation::kPreviewAddTail, QStringLiteral("꼬리말 추가"));
}

void TMainForm::ButtonGroup1Items6Click() {
  QString question = QStringLiteral("변경된 내용을 적용하시겠습니까?");
  // Rows that Apply would fail as the list stands now are counted in the question.
  if (const std::size_t marked = tamsor::CountMarked(workspace_->fileList); marked > 0)
    question += QStringLiteral("\n%1개 항목은 이름이 겹쳐 변경되지 않습니다.").arg(marked);
  PromptAndRun(operation::kApplyRenames, question);
}

void TMainForm::ConfirmUndoApply() {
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

void TMainForm::ButtonGroup1Items7Click() {
  PromptAndRun(operation::kCancelPreview, QStringLiteral("미리보기 내용을 취소하시겠습니까?"));
}

void TMainForm::ButtonGroup1Items8Click() {
  ShowAddNameForm(operation::kPreviewAddDate, QStringLiteral("오늘 날짜 추가"));
}

void TMainForm::ButtonGroup1Items9Click() {
  PromptAndRun(operation::kPreviewNumbering, QStringLiteral("넘버링을 추가하시겠습니까?"));
}

void TMainForm::Clearlist1Click() {
  ButtonGroup1Items0Click();
}
void TMainForm::NormalRename1Click() {
  ButtonGroup1Items1Click();
}
void TMainForm::UseRegExRename1Click() {
  ButtonGroup1Items2Click();
}
void TMainForm::DeleteFileName1Click() {
  ButtonGroup1Items3Click();
}
void TMainForm::AddFileNamePre1Click() {
  ButtonGroup1Items4Click();
}
void TMainForm::AddFileNamePost1Click() {
  ButtonGroup1Items5Click();
}
void TMainForm::Adddatetoday1Click() {
  ButtonGroup1Items8Click();
}
void TMainForm::AddNumbering1Click() {
  ButtonGroup1Items9Click();
}
void TMainForm::Apply1Click() {
  ButtonGroup1Items6Click();
}
void TMainForm::Cancel1Click() {
  ButtonGroup1Items7Click();
}

void TMainForm::Exit1Click() {
  QCoreApplication::quit();
}

void TMainForm::About1Click() {
  if (AboutBox == nullptr)
    return;
  AboutBox->Version->setText(QStringLiteral("Version : ") + kVersionText);
  AboutBox->exec();
}

void TMainForm::ManualRename1Click() {
  RunManualRenameWalk();
}
void TMainForm::N3Click() {
  ManualRename1Click();
}

// ---- the list's own keys, header clicks and row edits ----------------------------

void TMainForm::Itemup1Click() {
  ListView1KeyDown(Qt::Key_Minus, Qt::KeypadModifier);
}
void TMainForm::Itemdown1Click() {
  ListView1KeyDown(Qt::Key_Plus, Qt::KeypadModifier);
}
void TMainForm::Itemdelete1Click() {
  ListView1KeyDown(Qt::Key_Delete, Qt::NoModifier);
}

void TMainForm::ListView1KeyDown(int key, Qt::KeyboardModifiers shift) {
  switch (ListKeyOf(key, shift)) {
    case ListKey::kDelete:
      DeleteSelectedRows();
      break;
    case ListKey::kUp:
      MoveSelectedRow(true);
      break;
    case ListKey::kDown:
      MoveSelectedRow(false);
      break;
    case ListKey::kNone:
      break;
  }
}

void TMainForm::ListView1ColumnClick(int column) {
  if (column < 0 || column >= FileListModel::kColumnCount)
    return;
  listSort_.Click(column);
  for (int c = 0; c < FileListModel::kColumnCount; ++c)
    model_->SetHeaderImage(c, listSort_.HeaderImage(c));
  model_->ReorderRows([this, column] {
    return tamsor::SortRows(workspace_->fileList, column, listSort_.direction);
  });
}

int TMainForm::FirstSelectedRow() const {
  int first = -1;
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
    if (range.isValid() && (first < 0 || range.top() < first))
      first = range.top();
  }
  return first;
}

void TMainForm::DeleteSelectedRows() {
  std::vector<std::size_t> rows;
  for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
    if (!range.isValid())
      continue;
    for (int row = range.top(); row <= range.bottom(); ++row)
      rows.push_back(static_cast<std::size_t>(row));
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());

  QItemSelectionModel* selection = ListView1->selectionModel();
  const int current = selection->currentIndex().row();
  const bool reset = model_->DeleteRowsAt(rows, [this](const std::vector<std::size_t>& some) {
    tamsor::DeleteRows(workspace_->fileList, some);
  });
  if (reset && current >= 0 &&
      !std::binary_search(rows.begin(), rows.end(), static_cast<std::size_t>(current))) {
    // A reset forgets the current row; it stays on its row when that row is kept.
    const auto deletedAbove =
        std::lower_bound(rows.begin(), rows.end(), static_cast<std::size_t>(current)) -
        rows.begin();
    selection->setCurrentIndex(model_->index(current - static_cast<int>(deletedAbove), 0),
                               QItemSelectionModel::NoUpdate);
  }
  Label2->setText(StatusText(FileCountText(workspace_->fileList.size())));
  // A deleted row may have been the one whose new name another row clashed with.
  RowsEdited();
}

void TMainForm::MoveSelectedRow(bool up) {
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
  QItemSelectionModel* selection = ListView1->selectionModel();
  if (selection->currentIndex().row() == row)
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  selection->select(model_->index(row, 0),
                    QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  ScrollTowardsMiddle(up ? row - 1 : row + 1);
}

void TMainForm::ScrollTowardsMiddle(int row) {
  // The row's top edge in the list's own coordinates (the header is above the rows)
  // against half the list's outer height; the view scrolls in whole rows and stops at
  // the ends, and never sideways.
  const int top = ListView1->viewport()->y() + ListView1->rowViewportPosition(row);
  const int distance = top - ListView1->height() / 2;
  QScrollBar* bar = ListView1->verticalScrollBar();
  if (ListView1->verticalScrollMode() == QAbstractItemView::ScrollPerPixel) {
    bar->setValue(bar->value() + distance);
    return;
  }
  const int rowHeight = ListView1->rowHeight(row);
  if (rowHeight > 0)
    bar->setValue(bar->value() + qRound(static_cast<double>(distance) / rowHeight));
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListView1) {
    if (event->type() == QEvent::PaletteChange) {
      ToneStatusColours();
    } else if (event->type() == QEvent::ShortcutOverride) {
      // Ctrl+A, Ctrl+C and Ctrl+X are the window's apply, cancel and clear, not the
      // list's select-all, copy and cut: let the window's shortcuts have them.
      const auto* key = static_cast<QKeyEvent*>(event);
      const QKeySequence pressed(key->keyCombination());
      for (const QAction* action : {Apply1, Cancel1, Clearlist1}) {
        if (action->shortcut() == pressed) {
          event->ignore();
          return true;
        }
      }
    } else if (event->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const int code = key->key();
      const Qt::KeyboardModifiers shift = key->modifiers();
      Guarded([this, code, shift] { ListView1KeyDown(code, shift); });
      // A key that moves rows is not also the view's type-to-find, which would carry
      // the selection off to a row whose name starts with that letter or sign.
      const ListKey action = ListKeyOf(code, shift);
      if (action == ListKey::kUp || action == ListKey::kDown)
        return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}
