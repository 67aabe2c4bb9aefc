#include "ui/names_text_dialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "core/operation_runner.h"
#include "core/workspace.h"
#include "operations/operation_table.h"
#include "ui/design_colours.h"
#include "ui/design_pixels.h"
#include "ui/dialog_buttons.h"
#include "ui/program_texts.h"
#include "ui/status_line.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// The code points the escapes of bytes 0x80..0xFF stand as (ui/text_codec.h).
constexpr char16_t kEscapeOffset = 0xDC00;

// What QTextDocument ends a line or a paragraph at, inside a line's text.
bool BreaksLine(char16_t unit) {
  return unit == 0x2028 || unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1;
}

// The separators of toRawText's lines: a paragraph's end, and the line break Shift+Enter
// types.
bool EndsRawLine(char16_t unit) {
  return unit == 0x2029 || unit == 0x2028;
}

// A count as tr() takes it for its plural forms.
int CountForText(std::size_t count) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(std::min(count, kMost));
}

// A number as the messages show it.
QString Number(std::size_t n) {
  return QString::number(static_cast<qulonglong>(n));
}

// A path as a line of a message shows it: control characters as their visible pictures,
// and one longer than a line cut in its middle.
QString PathInMessage(std::string_view bytes) {
  constexpr qsizetype kMostShown = 80;
  QString path = DisplayText(bytes);
  for (QChar& c : path) {
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7f)
      c = QChar(0x2421);
  }
  if (path.size() > kMostShown) {
    qsizetype head = kMostShown / 2;
    qsizetype tail = kMostShown / 2;
    if (path[head - 1].isHighSurrogate())
      --head;  // never half a character
    if (path[path.size() - tail].isLowSurrogate())
      --tail;
    path = path.left(head) + QChar(0x2026) + path.right(tail);
  }
  return path;
}

// How many of the lines that named no row a message names; the rest it counts.
constexpr std::size_t kUnmatchedNamed = 5;

}  // namespace

EditorNames NamesForEditor(const tamsor::FileList& rows) {
  EditorNames shown;
  std::size_t bytes = rows.size();
  for (const tamsor::FileList::ConstRow row : rows)
    bytes += row.newName().size();
  std::string joined;
  joined.reserve(bytes);
  for (const tamsor::FileList::ConstRow row : rows) {
    const std::string_view name = row.newName();
    if (name.find_first_of("\n\r") != std::string_view::npos) {
      shown.rowWithLineBreak = row.index();
      return shown;
    }
    if (row.index() > 0)
      joined.push_back('\n');
    joined.append(name);
  }
  // Decoded at once: a line feed is a character of its own in every code page, and ends
  // every character before it, so each line decodes as its name alone would.
  shown.text = EditableText(joined);
  joined = std::string();
  if (std::none_of(shown.text.cbegin(), shown.text.cend(),
                   [](QChar c) { return BreaksLine(c.unicode()); })) {
    return shown;
  }
  QString escaped;
  escaped.reserve(shown.text.size());
  for (const QChar c : std::as_const(shown.text)) {
    if (BreaksLine(c.unicode())) {
      const std::string own = EditedBytes(QString(c));
      if (std::all_of(own.begin(), own.end(),
                      [](char byte) { return static_cast<unsigned char>(byte) >= 0x80; })) {
        for (const char byte : own)
          escaped.append(
              QChar(static_cast<char16_t>(kEscapeOffset + static_cast<unsigned char>(byte))));
        continue;
      }
    }
    escaped.append(c);
  }
  shown.text = std::move(escaped);
  return shown;
}

std::string EditorTextBytes(const QString& rawText) {
  QString lines = rawText;
  for (QChar& c : lines) {
    if (EndsRawLine(c.unicode()))
      c = QLatin1Char('\n');
  }
  return EditedBytes(lines);
}

struct NamesTextDialog::ImportMailbox {
  std::mutex lock;
  NamesTextDialog* dialog = nullptr;  // none once the dialog is going
};

NamesTextDialog::NamesTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine,
                                 QWidget* parent)
    : QDialog(parent), workspace_(workspace), statusLine_(statusLine) {
  const DesignPixels px(*this);
  tell = [this](const QString& message) {
    QMessageBox box(QMessageBox::Warning, ProgramTitle(), message, QMessageBox::Ok, parentWidget());
    // Paths are never markup: "<b>.txt" is a name.
    box.setTextFormat(Qt::PlainText);
    box.exec();
  };

  introLabel = new QLabel(this);
  introLabel->setWordWrap(true);
  namesEdit = new QPlainTextEdit(this);
  namesEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
  namesEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Tab leaves the editor, as in the other dialogs; a name's tab still comes and goes
  // with the text, and a pasted one is kept.
  namesEdit->setTabChangesFocus(true);
  positionLabel = new QLabel(this);
  problemLabel = new QLabel(this);
  problemLabel->setWordWrap(true);
  problemLabel->setTextFormat(Qt::PlainText);
  problemLabel->hide();
  KeepDesignColour(*problemLabel, kFailRed, {{QPalette::WindowText, QPalette::Window}});
  QDialogButtonBox* buttons = OkCancelButtons(this, px, okButton, cancelButton);
  // Enter is a line break in the editor, which takes it; Ctrl+Enter there is OK.
  namesEdit->installEventFilter(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(px(12), px(12), px(12), px(12));
  layout->addWidget(introLabel);
  layout->addWidget(namesEdit, 1);
  layout->addWidget(positionLabel);
  layout->addWidget(problemLabel);
  layout->addWidget(buttons);
  resize(px(520), px(460));
  RetranslateUi();

  connect(okButton, &QPushButton::clicked, this, &NamesTextDialog::TakeText);
  connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  connect(namesEdit, &QPlainTextEdit::cursorPositionChanged, this, &NamesTextDialog::ShowPosition);
  connect(namesEdit, &QPlainTextEdit::blockCountChanged, this, &NamesTextDialog::ShowPosition);

  // From now on the preview of new names as text reads this dialog's.
  workspace_.nameList = this;
}

NamesTextDialog::~NamesTextDialog() {
  if (mailbox_) {
    const std::lock_guard<std::mutex> hold(mailbox_->lock);
    mailbox_->dialog = nullptr;
  }
  if (workspace_.nameList == this)
    workspace_.nameList = &tamsor::NoPreviewInputs();
}

void NamesTextDialog::RetranslateUi() {
  setWindowTitle(tr("새 이름 일괄 편집"));
  introLabel->setText(
      tr("한 줄에 새 이름 하나씩, 목록의 순서대로 적습니다. 스프레드시트의 열이나 목록을 "
         "붙여 넣어도 됩니다."));
  namesEdit->setAccessibleName(tr("새 이름"));
  okButton->setText(tr("확인"));
  cancelButton->setText(tr("취소"));
  ShowPosition();
  if (refusal_)
    problemLabel->setText(RefusalMessage(*refusal_));
}

void NamesTextDialog::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LanguageChange)
    RetranslateUi();
  QDialog::changeEvent(event);
}

void NamesTextDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  CentreOnScreen(*this);
  namesEdit->setFocus();
}

bool NamesTextDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == namesEdit && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier) {
      okButton->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void NamesTextDialog::done(int result) {
  QDialog::done(result);
  // A million lines are not kept while the dialog is closed.
  namesEdit->clear();
  refusal_.reset();
  problemLabel->clear();
  problemLabel->hide();
}

void NamesTextDialog::ShowPosition() {
  const QTextDocument* document = namesEdit->document();
  int lines = document->blockCount();
  // A line end after the last line starts no line of its own.
  if (lines > 1 && document->lastBlock().length() <= 1)
    --lines;
  positionLabel->setText(tr("%1 / %2줄 (항목 %3개)")
                             .arg(namesEdit->textCursor().blockNumber() + 1)
                             .arg(lines)
                             .arg(Number(rowCount_)));
}

void NamesTextDialog::Edit() {
  if (workspace_.runner.busy())
    return;  // no dialog while an operation is on its way: its preview would be refused
  const tamsor::FileList& rows = workspace_.fileList;
  if (rows.empty()) {
    statusLine_.SetStatusText("Edit New Names - the list is empty", false);
    return;
  }
  {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    EditorNames shown = NamesForEditor(rows);
    if (!shown.rowWithLineBreak) {
      rowCount_ = rows.size();
      namesEdit->setPlainText(shown.text);
    }
    QApplication::restoreOverrideCursor();
    if (shown.rowWithLineBreak) {
      tell(LineBreakMessage(*shown.rowWithLineBreak));
      return;
    }
  }
  namesEdit->moveCursor(QTextCursor::Start);
  ShowPosition();
  exec();
}

void NamesTextDialog::TakeText() {
  const QString raw = namesEdit->document()->toRawText();
  std::string bytes = EditorTextBytes(raw);
  const tamsor::NamesFromText found = tamsor::NamesFromLines(bytes, workspace_.fileList.size());
  if (found.refusal) {
    ShowRefusal(found.refusal, raw);
    return;
  }
  input_ = {std::move(bytes), tamsor::NameListOrigin::kEditor};
  // The run begins once this handler has returned, and reads the text kept here.
  if (!workspace_.runner.TryRun({tamsor::OperationCode::kPreviewNamesFromText})) {
    problemLabel->setText(tr("다른 작업이 진행 중입니다. 끝난 뒤에 다시 확인을 누르세요."));
    problemLabel->show();
    return;
  }
  accept();
}

void NamesTextDialog::ShowRefusal(const tamsor::NameListRefusal& refusal, const QString& rawText) {
  refusal_ = refusal;
  problemLabel->setText(RefusalMessage(refusal));
  problemLabel->show();
  // The line refused; for a count, the first line too many, or the end.
  std::size_t line = refusal.line;
  if (refusal.problem == tamsor::NameListProblem::kLineCount)
    line = refusal.lineCount > refusal.rowCount ? refusal.rowCount + 1 : 0;
  QTextCursor cursor(namesEdit->document());
  if (line == 0) {
    cursor.movePosition(QTextCursor::End);
  } else {
    // Lines of the raw text are what the parser numbers; a position of the document is
    // the index of its character in the raw text.
    qsizetype start = 0;
    for (std::size_t at = 1; at < line && start < rawText.size(); ++start) {
      if (EndsRawLine(rawText[start].unicode()))
        ++at;
    }
    qsizetype end = start;
    while (end < rawText.size() && !EndsRawLine(rawText[end].unicode()))
      ++end;
    cursor.setPosition(static_cast<int>(start));
    cursor.setPosition(static_cast<int>(end), QTextCursor::KeepAnchor);
  }
  namesEdit->setTextCursor(cursor);
  namesEdit->ensureCursorVisible();
  namesEdit->setFocus();
}

QString NamesTextDialog::RefusalMessage(const tamsor::NameListRefusal& refusal) {
  const QString line = Number(refusal.line);
  switch (refusal.problem) {
    case tamsor::NameListProblem::kNone:
      break;
    case tamsor::NameListProblem::kLineCount:
      return tr("줄 수(%1)가 목록의 항목 수(%2)와 다릅니다.")
          .arg(Number(refusal.lineCount), Number(refusal.rowCount));
    case tamsor::NameListProblem::kEmptyLine:
      return tr("%1번째 줄이 비어 있습니다.").arg(line);
    case tamsor::NameListProblem::kNulInLine:
      return tr("%1번째 줄에 널 문자(0 바이트)가 있습니다.").arg(line);
    case tamsor::NameListProblem::kCarriageReturn:
      return tr("%1번째 줄에 줄 끝이 아닌 캐리지 리턴 문자가 있습니다.").arg(line);
    case tamsor::NameListProblem::kNameTooLong:
      return tr("%1번째 줄의 이름이 255바이트보다 깁니다.").arg(line);
    case tamsor::NameListProblem::kNoTab:
      return tr("%1번째 줄에 탭이 없습니다. 첫 줄에 탭이 있으면 모든 줄이 \"원래 경로<탭>새 "
                "이름\"이어야 합니다.")
          .arg(line);
    case tamsor::NameListProblem::kNoNameAfterTab:
      return tr("%1번째 줄의 탭 뒤에 새 이름이 없습니다.").arg(line);
    case tamsor::NameListProblem::kRowNamedTwice:
      return tr("%1번째 줄이 %2번째 줄과 같은 항목을 가리킵니다.")
          .arg(line, Number(refusal.earlierLine));
  }
  return {};
}

QString NamesTextDialog::FileProblemMessage(tamsor::NameListFileProblem problem) {
  switch (problem) {
    case tamsor::NameListFileProblem::kNone:
      break;
    case tamsor::NameListFileProblem::kNotOwnRegularFile:
      return tr(
          "목록 파일을 읽을 수 없습니다: 내 소유의 일반 파일만 읽습니다 (링크, 파이프, "
          "장치, 다른 사용자의 파일은 읽지 않습니다).");
    case tamsor::NameListFileProblem::kTooLarge:
      return tr("목록 파일이 %1메가바이트보다 큽니다.")
          .arg(Number(tamsor::kNameListMaxBytes >> 20));
    case tamsor::NameListFileProblem::kReadFailed:
      return tr("목록 파일을 읽다가 실패했습니다.");
  }
  return {};
}

QString NamesTextDialog::UnmatchedMessage(const std::vector<tamsor::UnmatchedLine>& first,
                                          std::size_t count, bool anyNamed) {
  QString message = anyNamed
                        ? tr("%n줄은 목록의 어느 항목도 가리키지 않아 건너뛰었습니다:", nullptr,
                             CountForText(count))
                        : tr("어느 줄도 목록의 항목을 가리키지 않아 바뀐 것이 없습니다:");
  const std::size_t named = std::min({first.size(), count, kUnmatchedNamed});
  for (std::size_t i = 0; i < named; ++i) {
    message += QLatin1Char('\n') +
               tr("%1번째 줄: %2").arg(Number(first[i].line), PathInMessage(first[i].path));
  }
  if (count > named)
    message += QLatin1Char('\n') + tr("외 %n줄", nullptr, CountForText(count - named));
  return message;
}

QString NamesTextDialog::LineBreakMessage(std::size_t row) {
  return tr("%1번째 항목의 새 이름에 줄바꿈 문자가 있어 한 줄에 담을 수 없습니다. 먼저 수동 "
            "변경(F2)으로 바꾸세요.")
      .arg(Number(row + 1));
}

void NamesTextDialog::Import(const std::string& path) {
  if (importing_ || workspace_.runner.busy())
    return;
  importing_ = true;
  statusLine_.SetStatusText("Reading the name list...Please wait", true);
  if (mailbox_) {
    const std::lock_guard<std::mutex> hold(mailbox_->lock);
    mailbox_->dialog = nullptr;
  }
  mailbox_ = std::make_shared<ImportMailbox>();
  mailbox_->dialog = this;
  // Not joined: a read that hangs on a stalled disk must not hold up the window's end.
  // The thread touches only its copy of the path, the file it reads and the mailbox.
  try {
    std::thread([mailbox = mailbox_, path] {
      auto file = std::make_shared<tamsor::NameListFile>(tamsor::ReadNameListFile(path));
      const std::lock_guard<std::mutex> hold(mailbox->lock);
      if (NamesTextDialog* dialog = mailbox->dialog) {
        // Posted while the dialog is there; an event still queued goes with the dialog.
        QMetaObject::invokeMethod(
            dialog, [dialog, file] { dialog->TakeListFile(std::move(*file)); },
            Qt::QueuedConnection);
      }
    }).detach();
  } catch (...) {
    importing_ = false;  // no thread could be made: nothing is being read
    throw;
  }
}

void NamesTextDialog::RefuseImport(const std::string& why, const QString& message) {
  statusLine_.SetStatusText("Import New Names - nothing changed: " + why, false);
  tell(message);
}

void NamesTextDialog::TakeListFile(tamsor::NameListFile file) {
  importing_ = false;
  if (file.problem != tamsor::NameListFileProblem::kNone) {
    RefuseImport(tamsor::NameListFileProblemText(file.problem), FileProblemMessage(file.problem));
    return;
  }
  if (workspace_.runner.busy()) {
    RefuseImport("another operation was running",
                 tr("다른 작업이 진행 중이라 새 이름을 가져오지 않았습니다. 끝난 뒤에 다시 "
                    "가져오세요."));
    return;
  }
  const tamsor::FileList& rows = workspace_.fileList;
  QString unmatched;
  {
    const tamsor::NamesFromText found = tamsor::NamesFromList(
        file.text, rows.size(), [&rows](std::size_t row) { return rows[row].path(); });
    if (found.refusal) {
      RefuseImport(
          tamsor::NameListRefusalText(found.refusal),
          tr("새 이름을 가져오지 않았습니다.") + QLatin1Char('\n') + RefusalMessage(found.refusal));
      return;
    }
    if (found.names.empty()) {
      RefuseImport(found.unmatchedCount == 0 ? "the file holds no names" : "no line names a row",
                   found.unmatchedCount == 0
                       ? tr("목록 파일에 새 이름이 없습니다.")
                       : UnmatchedMessage(found.unmatched, found.unmatchedCount, false));
      return;
    }
    if (found.unmatchedCount > 0)
      unmatched = UnmatchedMessage(found.unmatched, found.unmatchedCount, true);
  }
  input_ = {std::move(file.text), tamsor::NameListOrigin::kFile};
  // The preview reads the file's text again as it runs, against the rows as they are then.
  if (!workspace_.runner.TryRun({tamsor::OperationCode::kPreviewNamesFromText}))
    return;
  if (!unmatched.isEmpty())
    tell(unmatched);
}

}  // namespace tamsor::ui
