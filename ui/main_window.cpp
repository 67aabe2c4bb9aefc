#include "ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <ctime>
#include <limits>
#include <mutex>
#include <thread>

#include "commit/clash_check.h"
#include "commit/journal.h"
#include "commit/journal_reader.h"
#include "core/tree_walk.h"
#include "operations/operation_table.h"
#include "platform/photo_date_reader.h"
#include "platform/uri_list.h"
#include "ui/about_dialog.h"
#include "ui/add_text_dialog.h"
#include "ui/apply_history_dialog.h"
#include "ui/change_case_dialog.h"
#include "ui/command_button.h"
#include "ui/command_guard.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/engine_entry.h"
#include "ui/file_list_model.h"
#include "ui/file_list_view.h"
#include "ui/find_replace_dialog.h"
#include "ui/folder_contents_dialog.h"
#include "ui/language.h"
#include "ui/live_preview.h"
#include "ui/manual_rename_dialog.h"
#include "ui/names_text_dialog.h"
#include "ui/numbering_dialog.h"
#include "ui/operation_feedback.h"
#include "ui/program_texts.h"
#include "ui/recipe_commands.h"
#include "ui/row_notes.h"
#include "ui/selection_commands.h"
#include "ui/settings.h"
#include "ui/text_codec.h"

namespace tamsor::ui {

using tamsor::OperationCode;
using tamsor::Workspace;

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

// The command column's width in the design; a larger font widens it to its captions.
constexpr int kCommandColumnWidth = 146;

bool AskYesNo(QWidget* parent, const QString& question, DefaultAnswer defaultAnswer) {
  return MakeQuestionBox(parent, question, defaultAnswer)->exec() == QMessageBox::Yes;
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

// A count as tr() takes it for its plural forms.
int CountForText(std::size_t count) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(std::min(count, kMost));
}

// How many of the rows Apply would fail the Apply question names; the rest it counts.
constexpr std::size_t kRowsNamedInQuestion = 5;

// A name as a line of a question shows it: control characters (a name may hold a line
// break) as their visible pictures, and a name longer than a line cut in its middle,
// where its start and its extension stay.
QString NameInQuestion(std::string_view bytes) {
  constexpr qsizetype kMostShown = 60;
  QString name = DisplayText(bytes);
  for (QChar& c : name) {
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7f)
      c = QChar(0x2421);
  }
  if (name.size() > kMostShown) {
    qsizetype head = kMostShown / 2;
    qsizetype tail = kMostShown / 2;
    if (name[head - 1].isHighSurrogate())
      --head;  // never half a character
    if (name[name.size() - tail].isLowSurrogate())
      --tail;
    name = name.left(head) + QChar(0x2026) + name.right(tail);
  }
  return name;
}
}  // namespace

std::unique_ptr<QMessageBox> MakeQuestionBox(QWidget* parent, const QString& question,
                                             DefaultAnswer defaultAnswer) {
  auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, ProgramTitle(), question,
                                           QMessageBox::Yes | QMessageBox::No, parent);
  box->setDefaultButton(defaultAnswer == DefaultAnswer::kYes ? QMessageBox::Yes : QMessageBox::No);
  box->setEscapeButton(QMessageBox::No);  // Esc and the close box answer No
  // A question may quote names and paths, which are never markup: "<b>.txt" is a name.
  box->setTextFormat(Qt::PlainText);
  return box;
}

struct MainWindow::LastApplyMailbox {
  std::mutex lock;
  MainWindow* window = nullptr;  // none once the window is going
};

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      handover_(std::make_unique<UiHandover>([this](const std::function<void()>& task) {
        feedback_->RunHandedOver(task);
        // After an Undo, the Apply before it is looked for.
        if (std::exchange(lookAgainAfterOperation_, false) && lookingForApplies_)
          LoadLastApply();
      })) {
  askQuestion = [this](const QString& question, DefaultAnswer defaultAnswer) {
    return AskYesNo(this, question, defaultAnswer);
  };
  choosePaths = [this](FileChoice choice) { return ChooseWithFileDialog(this, choice); };
  chooseWalkOptions = [this]() -> std::optional<tamsor::WalkOptions> {
    if (folderContentsDialog_ == nullptr)
      folderContentsDialog_ = new FolderContentsDialog(this);
    return folderContentsDialog_->Ask();
  };
  walkFolders = [](const std::vector<std::string>& paths, const tamsor::WalkOptions& options,
                   const tamsor::WalkStop& stop) {
    return tamsor::ExpandFolders(paths, options, stop);
  };
  setWindowTitle(ProgramTitle() + QStringLiteral(" - ") + ProgramVersion());
  setWindowIcon(WindowIcon());
  BuildLayout();

  // The operations report to the feedback; the previews' inputs are the dialogs', which
  // take their places in the workspace as they are made.
  feedback_ =
      std::make_unique<OperationFeedback>(*statusLabel, *progressBar, *fileCountLabel, icons_);
  workspace_ = std::make_unique<Workspace>(
      *feedback_,
      [handover = handover_.get()](const std::function<void()>& task) {
        handover->RunAndWait(task);
      },
      tamsor::EngineOperations(), DisplayCodePage());
  workspace_->journalFolder = tamsor::DefaultJournalFolder();
  workspace_->photoDateReader = tamsor::platform::PhotoDateReaderBesideProgram();
  recipes_ = new RecipeCommands(*this, *workspace_, *feedback_);
  recipes_->askReplace = [this](const QString& question) {
    return askQuestion(question, DefaultAnswer::kNo);
  };
  // Each preview is recorded as it runs, with the inputs it runs with.
  workspace_->runner.beforeEach = [this](OperationCode code) { recipes_->Heard(code); };
  model_ = new FileListModel(workspace_->fileList, workspace_->icons, icons_, this);
  livePreview_ = std::make_unique<LivePreview>(workspace_->fileList, workspace_->codePage, *model_);
  feedback_->ReadBeside(livePreview_.get());
  livePreview_->everyRowInScope = [this] { return workspace_->rowScope->RowScopeNow().everyRow(); };
  feedback_->ShowRows(*model_, workspace_->fileList);
  fileList->ShowRows(*model_, workspace_->fileList);
  fileList->SetColumnWidths(SavedColumnWidths(FileListModel::kColumnWidths));
  // The list's first two images: the header sort arrows.
  workspace_->icons.push_back(icons_.Add(SortArrowUpIcon()));
  workspace_->icons.push_back(icons_.Add(SortArrowDownIcon()));

  BuildMenus();
  ConnectCommands();
  RetranslateUi();
  selection =
      new SelectionCommands(*this, *editMenu, *mainStatusBar, *fileList, *workspace_, *feedback_);
  workspace_->rowScope = selection;

  // 788 x 526 design pixels of client area below the menu bar; placed on the screen when
  // first shown.
  const DesignPixels px(*this);
  resize(px(788), px(526) + menuBar()->sizeHint().height());
  setAcceptDrops(true);
}

MainWindow::~MainWindow() {
  for (const auto& mailbox : {lastApplyMailbox_, historyMailbox_}) {
    if (mailbox) {
      const std::lock_guard<std::mutex> hold(mailbox->lock);
      mailbox->window = nullptr;
    }
  }
  SaveSettings();
  historyDialog_.reset();
  // The dialogs and the selection commands work on the workspace: they go first, the
  // last made first.
  delete selection;
  selection = nullptr;
  dialogs_.namesText.reset();
  dialogs_.changeCase.reset();
  dialogs_.numbering.reset();
  dialogs_.manualRename.reset();
  dialogs_.addText.reset();
  dialogs_.findReplace.reset();
  dialogs_.about.reset();
  feedback_->ReadBeside(nullptr);
  livePreview_.reset();  // its thread reads the rows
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
  const DialogChecks checks = SavedDialogChecks();
  if (dialogs_.findReplace != nullptr) {
    dialogs_.findReplace->matchCaseCheck->setChecked(checks.matchCase);
    dialogs_.findReplace->recallCheck->setChecked(checks.recallFindTexts);
    dialogs_.findReplace->groupReferencesCheck->setChecked(checks.groupReferences);
    dialogs_.findReplace->scopeCombo->setCurrentIndex(static_cast<int>(checks.replaceScope));
  }
  if (dialogs_.addText != nullptr)
    dialogs_.addText->recallCheck->setChecked(checks.recallAddedText);
  // The list follows what the preview dialogs hold while they are open.
  if (dialogs_.findReplace != nullptr)
    dialogs_.findReplace->FollowTyping(livePreview_.get());
  if (dialogs_.addText != nullptr)
    dialogs_.addText->FollowTyping(livePreview_.get());
  if (dialogs_.numbering != nullptr)
    dialogs_.numbering->FollowTyping(livePreview_.get());
  if (dialogs_.changeCase != nullptr)
    dialogs_.changeCase->FollowTyping(livePreview_.get());
  if (dialogs_.manualRename != nullptr) {
    connect(dialogs_.manualRename.get(), &ManualRenameDialog::rowEdited, this,
            &MainWindow::RowsEdited);
  }
}

StatusLine& MainWindow::statusLine() {
  return *feedback_;
}

void MainWindow::BuildLayout() {
  const DesignPixels px(*this);
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(px(4), px(2), px(4), 0);
  outer->setSpacing(px(2));

  fileListGroup = new QGroupBox(central);
  PaintCaptionBlue(*fileListGroup);
  auto* listLayout = new QVBoxLayout(fileListGroup);
  listLayout->setContentsMargins(px(6), px(4), px(6), px(4));
  listLayout->setSpacing(px(3));
  fileList = new FileListView(fileListGroup);
  fileCountLabel =
      new QLabel(QString::fromUtf8(tamsor::kFileCountPrefix.data(),
                                   static_cast<qsizetype>(tamsor::kFileCountPrefix.size())),
                 fileListGroup);
  // Only the caption is blue; the list and the count keep the window's text colours.
  for (QWidget* plain : {static_cast<QWidget*>(fileList), static_cast<QWidget*>(fileCountLabel)})
    KeepThemeTextColours(*plain, {QPalette::WindowText, QPalette::ButtonText});
  listLayout->addWidget(fileList, 1);
  listLayout->addWidget(fileCountLabel);

  // The command texts are blue too: the buttons take the group's colours.
  commandGroup = new QGroupBox(central);
  PaintCaptionAndCommandsBlue(*commandGroup);
  auto* commandLayout = new QVBoxLayout(commandGroup);
  commandLayout->setContentsMargins(px(2), px(4), px(2), px(2));
  commandColumn = new QWidget(commandGroup);
  commandLayout->addWidget(commandColumn, 1);
  auto* column = new QVBoxLayout(commandColumn);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(px(1));
  const QIcon glyph = BlueGlyphIcon();
  for (std::size_t i = 0; i < commandButtons.size(); ++i) {
    auto* button = new CommandButton(commandColumn);
    button->setIcon(glyph);
    button->setIconSize(QSize(16, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(px(28));
    button->setCursor(Qt::PointingHandCursor);
    column->addWidget(button);
    commandButtons[i] = button;
  }
  column->addStretch(1);

  auto* top = new QHBoxLayout();
  top->setSpacing(px(4));
  top->addWidget(fileListGroup, 1);
  top->addWidget(commandGroup);
  outer->addLayout(top, 1);

  progressBar = new QProgressBar(central);
  progressBar->setFixedHeight(px(9));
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
}

void MainWindow::FitToFont() {
  // No command caption nor status text may be cut, whatever font the desktop sets.
  const DesignPixels px(*this);
  commandGroup->setFixedWidth(
      std::max(px(kCommandColumnWidth), commandGroup->minimumSizeHint().width()));
  fileList->FitToFont();
}

void MainWindow::PlaceOnScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr)
    return;
  const QSize frameExtra = frameGeometry().size() - size();
  resize(FittedSize(size(), minimumSizeHint(), frameExtra, screen->availableGeometry().size()));
  CentreOnScreen(*this);
}

void MainWindow::showEvent(QShowEvent* event) {
  // Before the window first appears, measured in the style it is shown in and placed on
  // its screen; after that it stays where it is put.
  if (!shownOnce_) {
    shownOnce_ = true;
    FitToFont();
    if (!RestorePlacement())
      PlaceOnScreen();
  }
  QMainWindow::showEvent(event);
}

bool MainWindow::RestorePlacement() {
  const std::optional<WindowPlacement> saved = SavedPlacement();
  if (!saved)
    return false;
  QList<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.append(screen->availableGeometry());
  if (!FitsOnAScreen(saved->geometry, frameGeometry().size() - size(), screens))
    return false;
  setGeometry(saved->geometry);
  if (saved->maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
  return true;
}

void MainWindow::SaveSettings() const {
  // A window never shown has no place of its own to remember.
  if (shownOnce_)
    SavePlacement({normalGeometry(), isMaximized()});
  SaveColumnWidths(fileList->ColumnWidths());
  SaveShowChanges(fileList->showsChanges());
  DialogChecks checks;
  if (const FindReplaceDialog* dialog = dialogs_.findReplace.get()) {
    checks.matchCase = dialog->matchCaseCheck->isChecked();
    checks.recallFindTexts = dialog->recallCheck->isChecked();
    checks.groupReferences = dialog->groupReferencesCheck->isChecked();
    checks.replaceScope = static_cast<tamsor::ReplaceScope>(dialog->scopeCombo->currentIndex());
  }
  if (const AddTextDialog* dialog = dialogs_.addText.get())
    checks.recallAddedText = dialog->recallCheck->isChecked();
  SaveDialogChecks(checks);
}

void MainWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  if (event->type() == QEvent::FontChange || event->type() == QEvent::ApplicationFontChange) {
    // The buttons measure their captions in the new font once they have taken it.
    QTimer::singleShot(0, this, [this] { FitToFont(); });
  }
  QMainWindow::changeEvent(event);
}

void MainWindow::BuildMenus() {
  mainMenu = menuBar();
  // The captions come with the language (RetranslateUi); the shortcuts are the same in
  // every language.
  const auto entry = [this](QMenu* menu, const char* name,
                            const QKeySequence& shortcut = QKeySequence()) {
    QAction* action = menu->addAction(QString());
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(shortcut);
    addAction(action);  // shortcuts work while the menu bar is hidden, too
    return action;
  };

  fileMenu = mainMenu->addMenu(QString());
  addFilesAction = entry(fileMenu, "addFilesAction", QKeySequence(Qt::Key_Insert));
  addFoldersAction = entry(fileMenu, "addFoldersAction", QKeySequence(Qt::SHIFT | Qt::Key_Insert));
  addFolderContentsAction = entry(fileMenu, "addFolderContentsAction");
  fileMenu->addSeparator();
  saveRecipeAction = entry(fileMenu, "saveRecipeAction");
  runRecipeAction = entry(fileMenu, "runRecipeAction");
  recentRecipesMenu = fileMenu->addMenu(QString());
  recentRecipesMenu->setObjectName(QStringLiteral("recentRecipesMenu"));
  // Filled as the File menu opens, so that the submenu is ready before it is reached.
  connect(fileMenu, &QMenu::aboutToShow, this,
          [this] { recipes_->FillRecentMenu(*recentRecipesMenu); });
  fileMenu->addSeparator();
  exitAction = entry(fileMenu, "exitAction");

  editMenu = mainMenu->addMenu(QString());
  moveUpAction = entry(editMenu, "moveUpAction");
  moveDownAction = entry(editMenu, "moveDownAction");
  manualRenameAction = entry(editMenu, "manualRenameAction", QKeySequence(Qt::Key_F2));
  editNamesAsTextAction =
      entry(editMenu, "editNamesAsTextAction", QKeySequence(Qt::CTRL | Qt::Key_E));
  importNamesAction = entry(editMenu, "importNamesAction");
  removeRowsAction = entry(editMenu, "removeRowsAction", QKeySequence(Qt::Key_Delete));
  undoApplyAction = entry(editMenu, "undoApplyAction", QKeySequence(Qt::CTRL | Qt::Key_Z));
  redoApplyAction =
      entry(editMenu, "redoApplyAction", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
  applyHistoryAction = entry(editMenu, "applyHistoryAction");
  editMenu->addSeparator();
  nextProblemAction = entry(editMenu, "nextProblemAction", QKeySequence(Qt::Key_F8));
  previousProblemAction =
      entry(editMenu, "previousProblemAction", QKeySequence(Qt::SHIFT | Qt::Key_F8));
  editMenu->addSeparator();
  showChangesAction = entry(editMenu, "showChangesAction");
  showChangesAction->setCheckable(true);

  functionMenu = mainMenu->addMenu(QString());
  clearListAction = entry(functionMenu, "clearListAction", QKeySequence(Qt::CTRL | Qt::Key_X));
  functionMenu->addSeparator();
  plainReplaceAction = entry(functionMenu, "plainReplaceAction", QKeySequence(Qt::Key_F3));
  patternReplaceAction = entry(functionMenu, "patternReplaceAction", QKeySequence(Qt::Key_F4));
  deleteNamesAction = entry(functionMenu, "deleteNamesAction", QKeySequence(Qt::CTRL | Qt::Key_D));
  addHeadAction = entry(functionMenu, "addHeadAction", QKeySequence(Qt::CTRL | Qt::Key_H));
  addTailAction = entry(functionMenu, "addTailAction", QKeySequence(Qt::CTRL | Qt::Key_T));
  addDateAction = entry(functionMenu, "addDateAction", QKeySequence(Qt::CTRL | Qt::Key_O));
  numberingAction = entry(functionMenu, "numberingAction", QKeySequence(Qt::CTRL | Qt::Key_N));
  numberingOptionsAction = entry(functionMenu, "numberingOptionsAction");
  changeCaseAction = entry(functionMenu, "changeCaseAction", QKeySequence(Qt::CTRL | Qt::Key_K));
  functionMenu->addSeparator();
  applyAction = entry(functionMenu, "applyAction", QKeySequence(Qt::CTRL | Qt::Key_A));
  cancelPreviewAction =
      entry(functionMenu, "cancelPreviewAction", QKeySequence(Qt::CTRL | Qt::Key_C));

  helpMenu = mainMenu->addMenu(QString());
  aboutAction = entry(helpMenu, "aboutAction");
  languageMenu = helpMenu->addMenu(QString());
  auto* languages = new QActionGroup(this);
  koreanAction = languageMenu->addAction(QString());
  englishAction = languageMenu->addAction(QString());
  for (QAction* language : {koreanAction, englishAction}) {
    language->setCheckable(true);
    languages->addAction(language);
  }

  listMenu = new QMenu(this);
  listManualRenameAction = listMenu->addAction(QString());
  listManualRenameAction->setObjectName(QStringLiteral("listManualRenameAction"));
}

void MainWindow::RetranslateUi() {
  fileListGroup->setTitle(tr("파일 리스트"));
  commandGroup->setTitle(tr("기능"));
  // Each command button's caption, and what it does for those who cannot see the
  // column: the tooltip and what a screen reader says after the caption.
  const std::array<std::pair<QString, QString>, 10> commands = {{
      {tr("리스트 삭제"), tr("목록의 모든 항목을 지웁니다. 디스크의 파일은 그대로 둡니다.")},
      {tr("파일명 변경 (일반)"), tr("찾을 글자를 바꿀 글자로 바꾼 새 이름을 미리 봅니다.")},
      {tr("파일명 변경 (정규식)"), tr("정규식으로 찾아 바꾼 새 이름을 미리 봅니다.")},
      {tr("파일명 삭제"), tr("확장자만 남기고 이름을 지운 새 이름을 미리 봅니다.")},
      {tr("머리말 추가"), tr("새 이름 앞에 글자를 붙여 미리 봅니다.")},
      {tr("꼬리말 추가"), tr("새 이름 뒤, 확장자 앞에 글자를 붙여 미리 봅니다.")},
      {tr("오늘 날짜 추가"), tr("새 이름 뒤, 확장자 앞에 오늘 날짜를 붙여 미리 봅니다.")},
      {tr("넘버링 추가"), tr("목록 순서대로 새 이름 앞에 번호를 붙여 미리 봅니다.")},
      {tr("적용"), tr("디스크의 항목 이름을 미리 본 새 이름으로 바꿉니다.")},
      {tr("미리보기 취소"), tr("미리 본 새 이름을 버리고 지금 이름으로 되돌립니다.")},
  }};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    commandButtons[i]->setText(commands[i].first);
    commandButtons[i]->setToolTip(commands[i].second);
    commandButtons[i]->setAccessibleDescription(commands[i].second);
  }
  // Names for what has no caption of its own to be read by.
  fileList->setAccessibleName(fileListGroup->title());
  progressBar->setAccessibleName(tr("진행 상황"));
  mainStatusBar->setAccessibleName(tr("상태 표시줄"));

  fileMenu->setTitle(tr("파일(&F)"));
  addFilesAction->setText(tr("파일 추가..."));
  addFoldersAction->setText(tr("폴더 추가..."));
  addFolderContentsAction->setText(tr("폴더 내용 추가..."));
  saveRecipeAction->setText(tr("레시피 저장..."));
  runRecipeAction->setText(tr("레시피 적용..."));
  recentRecipesMenu->setTitle(tr("최근 레시피"));
  exitAction->setText(tr("끝내기(&X)"));
  editMenu->setTitle(tr("편집(&E)"));
  moveUpAction->setText(tr("위로 이동(&U) [단축키 : W 또는 -]"));
  moveDownAction->setText(tr("아래로 이동(&O) [단축키 : S 또는 +]"));
  manualRenameAction->setText(tr("수동 변경(&M) [단축메뉴 : 마우스 우클릭]"));
  editNamesAsTextAction->setText(tr("새 이름 일괄 편집..."));
  importNamesAction->setText(tr("목록에서 새 이름 가져오기..."));
  removeRowsAction->setText(tr("삭제(&D)"));
  undoApplyAction->setText(tr("적용 되돌리기(&Z)"));
  redoApplyAction->setText(tr("다시 적용"));
  applyHistoryAction->setText(tr("적용 기록..."));
  nextProblemAction->setText(tr("다음 문제 항목"));
  previousProblemAction->setText(tr("이전 문제 항목"));
  showChangesAction->setText(tr("바뀐 부분 표시"));
  functionMenu->setTitle(tr("기능(&U)"));
  clearListAction->setText(tr("리스트 삭제(&C)"));
  plainReplaceAction->setText(tr("파일명 변경 (일반)(&N)"));
  patternReplaceAction->setText(tr("파일명 변경 (정규식)(&R)"));
  deleteNamesAction->setText(tr("파일명 삭제(&D)"));
  addHeadAction->setText(tr("머리말 추가(&H)"));
  addTailAction->setText(tr("꼬리말 추가(&T)"));
  addDateAction->setText(tr("오늘 날짜 추가 (&O)"));
  numberingAction->setText(tr("넘버링 추가(&N)"));
  numberingOptionsAction->setText(tr("넘버링 설정(&G)..."));
  changeCaseAction->setText(tr("대소문자 변경(&K)..."));
  applyAction->setText(tr("적용(&A)"));
  cancelPreviewAction->setText(tr("미리보기 취소(&C)"));
  helpMenu->setTitle(tr("도움말(&H)"));
  aboutAction->setText(tr("정보(&A)"));
  // The language menu reads the same in every language, and each language by its own
  // name, so that it is found by someone who reads only one of them. Only the letters
  // for the keyboard differ: in English every entry has one, and "한국어", which has no
  // Latin letter of its own, takes one in brackets.
  languageMenu->setTitle(tr("언어 / Language"));
  koreanAction->setText(tr("한국어"));
  englishAction->setText(tr("English"));
  listManualRenameAction->setText(tr("수동 변경(&M)"));
  koreanAction->setChecked(CurrentLanguage() == Language::kKorean);
  englishAction->setChecked(CurrentLanguage() == Language::kEnglish);

  // The header's captions come from the model, in the language of the moment.
  model_->RefreshHeader();
  FitToFont();
}

void MainWindow::ConnectCommands() {
  // Each command once, with its button of the command column (top to bottom) and the
  // menu entries that run it; a menu entry's shortcut is its own.
  struct Command {
    QToolButton* button;
    std::vector<QAction*> entries;
    std::function<void()> run;
  };
  using Direction = FileListView::Direction;
  const Command commands[] = {
      {commandButtons[0], {clearListAction}, [this] { ConfirmClearList(); }},
      {commandButtons[1], {plainReplaceAction}, [this] { OpenFindReplace(false); }},
      {commandButtons[2], {patternReplaceAction}, [this] { OpenFindReplace(true); }},
      {commandButtons[3], {deleteNamesAction}, [this] { ConfirmDeleteNames(); }},
      {commandButtons[4], {addHeadAction}, [this] { OpenAddText(OperationCode::kPreviewAddHead); }},
      {commandButtons[5], {addTailAction}, [this] { OpenAddText(OperationCode::kPreviewAddTail); }},
      {commandButtons[6], {addDateAction}, [this] { OpenAddText(OperationCode::kPreviewAddDate); }},
      {commandButtons[7], {numberingAction}, [this] { ConfirmNumbering(); }},
      {commandButtons[8], {applyAction}, [this] { ConfirmApply(); }},
      {commandButtons[9], {cancelPreviewAction}, [this] { ConfirmCancelPreview(); }},
      {nullptr, {numberingOptionsAction}, [this] { OpenNumberingOptions(); }},
      {nullptr, {changeCaseAction}, [this] { OpenChangeCase(); }},
      {nullptr, {addFilesAction}, [this] { AddFromFileDialog(FileChoice::kFiles); }},
      {nullptr, {addFoldersAction}, [this] { AddFromFileDialog(FileChoice::kFolders); }},
      {nullptr,
       {addFolderContentsAction},
       [this] { AddFromFileDialog(FileChoice::kFolderContents); }},
      {nullptr, {undoApplyAction}, [this] { ConfirmUndoApply(); }},
      {nullptr, {saveRecipeAction}, [this] { recipes_->Save(); }},
      {nullptr, {runRecipeAction}, [this] { recipes_->ChooseAndRun(); }},
      {nullptr, {redoApplyAction}, [this] { ConfirmRedoApply(); }},
      {nullptr, {applyHistoryAction}, [this] { OpenApplyHistory(); }},
      {nullptr, {nextProblemAction}, [this] { GoToRowWithReason(true); }},
      {nullptr, {previousProblemAction}, [this] { GoToRowWithReason(false); }},
      {nullptr, {manualRenameAction, listManualRenameAction}, [this] { OpenManualRename(); }},
      {nullptr, {editNamesAsTextAction}, [this] { OpenNamesText(); }},
      {nullptr, {importNamesAction}, [this] { ImportNewNames(); }},
      {nullptr, {moveUpAction}, [this] { fileList->MoveSelectedRow(Direction::kUp); }},
      {nullptr, {moveDownAction}, [this] { fileList->MoveSelectedRow(Direction::kDown); }},
      {nullptr, {removeRowsAction}, [this] { fileList->RemoveSelectedRows(); }},
      {nullptr, {aboutAction}, [this] { OpenAbout(); }},
      {nullptr, {exitAction}, [this] { Quit(); }},
      {nullptr, {koreanAction}, [this] { ChooseLanguage(Language::kKorean); }},
      {nullptr, {englishAction}, [this] { ChooseLanguage(Language::kEnglish); }},
  };
  for (const Command& command : commands) {
    const auto guarded = [this, run = command.run] { Guarded(run); };
    if (command.button != nullptr)
      connect(command.button, &QToolButton::clicked, this, guarded);
    for (QAction* entry : command.entries)
      connect(entry, &QAction::triggered, this, guarded);
  }

  // However the tick changes, the list follows it; it starts as the last run left it.
  connect(showChangesAction, &QAction::toggled, fileList, &FileListView::ShowChanges);
  showChangesAction->setChecked(SavedShowChanges());
  fileList->ShowChanges(showChangesAction->isChecked());

  // The list's own keys are its own, but apply, cancel and clear keep their shortcuts
  // while it has the focus.
  fileList->LeaveShortcutsTo({applyAction, cancelPreviewAction, clearListAction});
  // While it is empty, the list says how to fill it, with the key of "파일 추가...".
  fileList->ShowHintWhileEmpty(addFilesAction);
  connect(fileList, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { listMenu->popup(fileList->viewport()->mapToGlobal(at)); });
  // The reason of the current row is read where the keyboard reaches it, not only in the
  // status cell's tooltip.
  connect(fileList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this] { ShowCurrentRowReason(); });
  connect(fileList, &FileListView::rowsRemoved, this, [this] {
    feedback_->ShowFileCount();
    // A removed row may have been the one whose new name another row clashed with.
    RowsEdited();
  });
}

void MainWindow::Guarded(const std::function<void()>& command) {
  RunGuarded(this, command);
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
  AddDroppedPaths(tamsor::platform::PathListFromUriList(
      std::string_view(raw.constData(), static_cast<std::size_t>(raw.size()))));
}

void MainWindow::AddDroppedPaths(tamsor::platform::PathList paths) {
  if (paths.empty())
    return;
  workspace_->runner.TryRun({OperationCode::kAddDroppedFiles, std::move(paths)});
}

void MainWindow::AddFromFileDialog(FileChoice choice) {
  if (workspace_->runner.busy() || folderWalk_)
    return;  // no dialog while an operation is on its way: its drop would be refused
  std::vector<std::string> paths = FileDialogPaths(choosePaths(choice));
  if (choice != FileChoice::kFolderContents) {
    AddDroppedPaths(paths);
    return;
  }
  if (paths.empty())
    return;
  // The entries are read from the folder itself, so every name arrives as its bytes.
  if (const std::optional<tamsor::WalkOptions> options = chooseWalkOptions())
    AddFolderContents(std::move(paths), *options);
}

void MainWindow::AddFolderContents(std::vector<std::string> paths,
                                   const tamsor::WalkOptions& options) {
  if (paths.empty() || workspace_->runner.busy() || folderWalk_)
    return;
  folderWalk_ = new FolderWalk(*this, workspace_->runner, walkFolders, std::move(paths), options);
}

// ---- rows and the last Apply -------------------------------------------------------

void MainWindow::RowsEdited() {
  RunInEngine([this] { tamsor::MarkClashes(*workspace_); });
  model_->RefreshAll();
  // The edit may have given the current row a reason, or taken it away.
  ShowCurrentRowReason();
}

void MainWindow::ShowCurrentRowReason() {
  feedback_->ShowRowReason(fileList->CurrentRowReason());
}

void MainWindow::LoadLastApply() {
  lookingForApplies_ = true;
  // A look still under way is left to end unheard: it may have begun before an Undo
  // that changed what it would find.
  if (lastApplyMailbox_) {
    const std::lock_guard<std::mutex> hold(lastApplyMailbox_->lock);
    lastApplyMailbox_->window = nullptr;
  }
  loadingLastApply_ = true;
  lastApplyMailbox_ = std::make_shared<LastApplyMailbox>();
  lastApplyMailbox_->window = this;
  // Not joined: a read that hangs on a stalled disk must not hold up the window's end.
  // The thread touches only its copies and the mailbox.
  std::thread([mailbox = lastApplyMailbox_, folder = workspace_->journalFolder,
               now = std::time(nullptr)] {
    auto found = std::make_shared<tamsor::LastApplyFound>(tamsor::FindApplyToUndo(folder, now));
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    if (MainWindow* window = mailbox->window) {
      // Posted while the window is there; an event still queued goes with the window.
      QMetaObject::invokeMethod(
          window, [window, found] { window->TakeLastApply(std::move(*found)); },
          Qt::QueuedConnection);
    }
  }).detach();
}

void MainWindow::TakeLastApply(tamsor::LastApplyFound found) {
  loadingLastApply_ = false;
  const bool atStart = !std::exchange(tookFirstLook_, true);
  if (workspace_->lastApply && workspace_->lastApply->AnyToUndo())
    return;  // an Apply of this run came first, and is the last one
  lastApplyProblem_ = std::move(found.problem);
  workspace_->lastApply = std::move(found.record);
  // After an Undo the status bar keeps its result.
  if (workspace_->runner.busy() || !atStart)
    return;  // the status bar is the operation's
  if (!lastApplyProblem_.empty()) {
    feedback_->SetStatusText("Nothing to undo - " + lastApplyProblem_, false);
  } else if (workspace_->lastApply && !workspace_->lastApply->ended) {
    feedback_->SetStatusText("The apply of " + tamsor::ApplyTimeText(workspace_->lastApply->begun) +
                                 " did not finish - Ctrl+Z rolls it back",
                             false);
  }
}

// ---- commands ------------------------------------------------------------------

void MainWindow::PromptAndRun(OperationCode code, const QString& question,
                              DefaultAnswer defaultAnswer) {
  if (workspace_->runner.busy())
    return;  // no question while an operation is on its way
  if (code != OperationCode::kCancelPreview && selection->RefuseWithoutSelection())
    return;
  if (!askQuestion(question, defaultAnswer))
    return;
  workspace_->runner.TryRun({code});
}

void MainWindow::ConfirmClearList() {
  // Clearing edits the rows directly; it does not go through the runner.
  if (!askQuestion(tr("리스트 목록을 지우시겠습니까?"), DefaultAnswer::kYes))
    return;
  model_->ChangeRows([this] { workspace_->fileList.clear(); });
  recipes_->ListCleared();
  feedback_->ShowFileCount();
  feedback_->SetStatusText("Clear Complete", false);
}

void MainWindow::OpenFindReplace(bool pattern) {
  FindReplaceDialog* dialog = dialogs_.findReplace.get();
  if (dialog == nullptr || selection->RefuseWithoutSelection())
    return;
  dialog->usePatternCheck->setChecked(pattern);
  dialog->exec();
}

void MainWindow::ConfirmDeleteNames() {
  PromptAndRun(OperationCode::kPreviewDeleteName, tr("파일명을 삭제하시겠습니까?"));
}

void MainWindow::OpenAddText(OperationCode code) {
  AddTextDialog* dialog = dialogs_.addText.get();
  if (dialog == nullptr || selection->RefuseWithoutSelection())
    return;
  dialog->SetCommand(code);
  dialog->exec();
}

void MainWindow::ConfirmNumbering() {
  PromptAndRun(OperationCode::kPreviewNumbering, tr("넘버링을 추가하시겠습니까?"));
}

void MainWindow::OpenNumberingOptions() {
  if (NumberingDialog* dialog = dialogs_.numbering.get())
    dialog->exec();
}

void MainWindow::OpenChangeCase() {
  ChangeCaseDialog* dialog = dialogs_.changeCase.get();
  if (dialog != nullptr && !selection->RefuseWithoutSelection())
    dialog->exec();
}

void MainWindow::ConfirmApply() {
  QString question = tr("변경된 내용을 적용하시겠습니까?");
  // Rows that Apply would fail as the list stands now are counted in the question, and
  // the first few named with their reasons, so that a clash is seen before anything is
  // renamed.
  const tamsor::RowScope scope = selection->RowScopeNow();
  if (!scope.everyRow()) {
    const std::size_t count = scope.CountIn(workspace_->fileList.size());
    question +=
        QLatin1Char('\n') + tr("선택한 %n개 항목에만 적용합니다.", nullptr, CountForText(count));
  }
  const tamsor::MarkedRows marked = RunInEngine([this, &scope] {
    return tamsor::FindMarked(workspace_->fileList, kRowsNamedInQuestion, scope);
  });
  if (marked.count > 0) {
    question += QLatin1Char('\n') +
                tr("%n개 항목은 변경되지 않습니다:", nullptr, CountForText(marked.count));
    for (const std::size_t at : marked.first) {
      const tamsor::FileList::ConstRow row = workspace_->fileList[at];
      question +=
          QLatin1Char('\n') + QStringLiteral("%1 → %2: %3")
                                  .arg(NameInQuestion(row.title()), NameInQuestion(row.newName()),
                                       RowNoteBrief(*row.note()));
    }
    if (const std::size_t more = marked.count - marked.first.size(); more > 0)
      question += QLatin1Char('\n') + tr("외 %n개", nullptr, CountForText(more));
  }
  // Before anything is renamed the user learns that this Apply could not be undone;
  // Enter then answers No.
  const std::string problem = tamsor::JournalFolderProblem(workspace_->journalFolder);
  if (!problem.empty()) {
    question += QLatin1Char('\n') +
                tr("되돌리기 기록을 남길 수 없습니다: %1. 이 적용은 되돌릴 수 없습니다.")
                    .arg(DisplayText(problem));
  }
  PromptAndRun(OperationCode::kApplyRenames, question,
               problem.empty() ? DefaultAnswer::kYes : DefaultAnswer::kNo);
}

void MainWindow::ConfirmCancelPreview() {
  PromptAndRun(OperationCode::kCancelPreview, tr("미리보기 내용을 취소하시겠습니까?"));
}

void MainWindow::ConfirmUndoApply() {
  if (workspace_->runner.busy())
    return;
  const std::optional<tamsor::ApplyRecord>& last = workspace_->lastApply;
  if ((!last || !last->AnyToUndo()) && loadingLastApply_) {
    feedback_->SetStatusText("Still reading the journals - try again in a moment", false);
    return;
  }
  if (!last || !last->AnyToUndo()) {
    feedback_->SetStatusText(last || lastApplyProblem_.empty()
                                 ? std::string("Nothing to undo")
                                 : "Nothing to undo - " + lastApplyProblem_,
                             false);
    return;
  }
  QString question = tr("마지막 적용을 되돌리시겠습니까?");
  // An Apply of an earlier run, or one before the last, is named by its time and size,
  // so that the user knows which one this is.
  if (last->begun < startedAt_ || last->itemsOnDisk) {
    question +=
        QLatin1Char('\n') + tr("(%1, %n개 항목)", nullptr, CountForText(last->ItemsToUndo()))
                                .arg(QString::fromStdString(tamsor::ApplyTimeText(last->begun)));
  }
  if (!askQuestion(question, DefaultAnswer::kYes))
    return;
  lookAgainAfterOperation_ = workspace_->runner.TryRun({OperationCode::kUndoApply});
}

void MainWindow::ConfirmRedoApply() {
  if (workspace_->runner.busy())
    return;
  if (workspace_->takenBack.empty()) {
    feedback_->SetStatusText("Nothing to redo", false);
    return;
  }
  const tamsor::ApplyRecord& undone = workspace_->takenBack.back();
  const QString question = tr("되돌린 적용을 다시 적용하시겠습니까?") + QLatin1Char('\n') +
                           tr("(%1, %n개 항목)", nullptr, CountForText(undone.itemsRenamed))
                               .arg(QString::fromStdString(tamsor::ApplyTimeText(undone.begun)));
  if (!askQuestion(question, DefaultAnswer::kYes))
    return;
  workspace_->runner.TryRun({OperationCode::kRedoApply});
}

ApplyHistoryDialog& MainWindow::applyHistoryDialog() {
  if (!historyDialog_)
    historyDialog_ = std::make_unique<ApplyHistoryDialog>(this);
  return *historyDialog_;
}

void MainWindow::OpenApplyHistory() {
  if (workspace_->runner.busy())
    return;
  ApplyHistoryDialog& dialog = applyHistoryDialog();
  dialog.ShowReading();
  ReadApplyHistory();
  if (dialog.exec() != QDialog::Accepted)
    return;
  if (const tamsor::ApplyHistoryEntry* chosen = dialog.selectedEntry()) {
    if (chosen->canBeTakenBack())
      ConfirmUndoFromHistory(tamsor::ApplyHistoryEntry(*chosen));
  }
}

void MainWindow::ReadApplyHistory() {
  if (historyMailbox_) {
    const std::lock_guard<std::mutex> hold(historyMailbox_->lock);
    historyMailbox_->window = nullptr;
  }
  historyMailbox_ = std::make_shared<LastApplyMailbox>();
  historyMailbox_->window = this;
  // As the last Apply is looked for: never joined, and heard only while the window is there.
  std::thread([mailbox = historyMailbox_, folder = workspace_->journalFolder] {
    auto entries =
        std::make_shared<std::vector<tamsor::ApplyHistoryEntry>>(tamsor::ReadApplyHistory(folder));
    const std::lock_guard<std::mutex> hold(mailbox->lock);
    if (MainWindow* window = mailbox->window) {
      QMetaObject::invokeMethod(
          window,
          [window, entries] {
            if (window->historyDialog_)
              window->historyDialog_->ShowEntries(std::move(*entries));
          },
          Qt::QueuedConnection);
    }
  }).detach();
}

void MainWindow::ConfirmUndoFromHistory(const tamsor::ApplyHistoryEntry& entry) {
  const QString question = tr("선택한 적용을 되돌리시겠습니까?") + QLatin1Char('\n') +
                           tr("(%1, %n개 항목)", nullptr, CountForText(entry.items))
                               .arg(QString::fromStdString(tamsor::ApplyTimeText(entry.begun)));
  if (!askQuestion(question, DefaultAnswer::kYes))
    return;
  lookAgainAfterOperation_ =
      workspace_->runner.TryRun({OperationCode::kUndoApply, {entry.journalPath}});
}

void MainWindow::GoToRowWithReason(bool forward) {
  if (!fileList->GoToRowWithReason(forward)) {
    feedback_->SetStatusText("No row is marked or failed", false);
    return;
  }
  // Told even when the row was current already (the only one with a reason).
  ShowCurrentRowReason();
}

void MainWindow::OpenManualRename() {
  if (ManualRenameDialog* dialog = dialogs_.manualRename.get())
    dialog->Walk(fileList->SelectedRows());
}

void MainWindow::OpenNamesText() {
  if (NamesTextDialog* dialog = dialogs_.namesText.get())
    dialog->Edit();
}

void MainWindow::ImportNewNames() {
  NamesTextDialog* dialog = dialogs_.namesText.get();
  if (dialog == nullptr || dialog->importing() || workspace_->runner.busy())
    return;
  const std::vector<std::string> chosen = FileDialogPaths(choosePaths(FileChoice::kNameList));
  if (chosen.size() == 1)
    dialog->Import(chosen.front());
}

void MainWindow::OpenAbout() {
  AboutDialog* dialog = dialogs_.about.get();
  if (dialog == nullptr)
    return;
  dialog->versionLabel->setText(QStringLiteral("Version : ") + ProgramVersion());
  dialog->exec();
}

void MainWindow::ChooseLanguage(Language language) {
  UseLanguage(language);
  SaveLanguage(language);
}

void MainWindow::Quit() {
  QCoreApplication::quit();
}

}  // namespace tamsor::ui
