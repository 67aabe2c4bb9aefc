#pragma once

#include <QDialog>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/file_list.h"
#include "core/preview_inputs.h"
#include "transforms/names_from_text.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class StatusLine;

// The rows' new names as the editor shows them: one line each, in list order, each
// decoded as the manual renaming decodes a name (EditableText), so that a line left as it
// is gives back its name's every byte, also where they are not text in the display code
// page. A character the editor would take for a line break (U+2028, U+2029, U+FDD0,
// U+FDD1) stands as the escapes of its bytes, as an undecodable byte does. A name that
// holds a line feed or a carriage return fits no line: `rowWithLineBreak` names the first
// such row, and the text is then empty.
struct EditorNames {
  QString text;
  std::optional<std::size_t> rowWithLineBreak;
};
EditorNames NamesForEditor(const tamsor::FileList& rows);

// The editor's raw text (QTextDocument::toRawText, whose paragraph and line separators
// end lines) as the bytes the names parser reads: one "\n" at each line's end, and each
// line encoded as the manual renaming encodes a name (EditedBytes).
std::string EditorTextBytes(const QString& rawText);

// "새 이름 일괄 편집": the rows' new names as text, one a line, to edit or to replace with
// a column pasted from a spreadsheet or a list; OK makes the lines the new names as a
// preview step. A text that the names parser refuses is refused in the dialog, which says
// why, puts the cursor on the line and stays open; nothing changes. Also the door of
// "목록에서 새 이름 가져오기", which reads a list file the same way. Made once at start; it
// is the preview's source of names (tamsor::NameListSource).
class NamesTextDialog : public QDialog, public tamsor::NameListSource {
  Q_OBJECT

 public:
  NamesTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine, QWidget* parent = nullptr);
  ~NamesTextDialog() override;

  // tamsor::NameListSource: the text of the last OK, or of the last list file read.
  const tamsor::NameListInput& NameListNow() const override { return input_; }

  // Fills the editor with the rows' new names and shows it modally; OK starts the preview.
  // Nothing opens while an operation is busy, for an empty list, or when a row's new name
  // holds a line break (the user is told which).
  void Edit();

  // Reads the list file at `path` on a thread of its own, so that a stalled disk never
  // holds up the window; once it has arrived, it is read against the rows as they are
  // then and becomes a preview step, or the user is told why nothing changed. The lines
  // of the path form that name no row are listed to the user. Nothing starts while an
  // operation is busy or another file is being read.
  void Import(const std::string& path);
  // A list file is being read.
  bool importing() const { return importing_; }

  // Tells the user what became of an import, or why the editor did not open. By default
  // the program's message box over the main window; tests read it here instead.
  std::function<void(const QString& message)> tell;

  // The texts the user is told, in the language of the moment.
  static QString RefusalMessage(const tamsor::NameListRefusal& refusal);
  static QString FileProblemMessage(tamsor::NameListFileProblem problem);
  // The lines that named no row, `count` in all: the first few of `first` by number and
  // path, then how many more; `anyNamed` says whether other lines were taken.
  static QString UnmatchedMessage(const std::vector<tamsor::UnmatchedLine>& first,
                                  std::size_t count, bool anyNamed);
  static QString LineBreakMessage(std::size_t row);

  QLabel* introLabel = nullptr;
  QPlainTextEdit* namesEdit = nullptr;  // one new name a line; no wrapping
  QLabel* positionLabel = nullptr;      // the cursor's line, the lines and the rows
  QLabel* problemLabel = nullptr;       // why OK refused the text; hidden while there is none
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RetranslateUi();
  void ShowPosition();
  // OK: the text parsed against the rows; refused in the dialog, or the preview started.
  void TakeText();
  void ShowRefusal(const tamsor::NameListRefusal& refusal, const QString& rawText);
  // What the reading of a list file found, on the window's thread.
  void TakeListFile(tamsor::NameListFile file);
  // The status line and the user told that nothing changed, and why.
  void RefuseImport(const std::string& why, const QString& message);

  tamsor::Workspace& workspace_;
  StatusLine& statusLine_;
  tamsor::NameListInput input_;
  std::size_t rowCount_ = 0;                        // the rows the editor was filled for
  std::optional<tamsor::NameListRefusal> refusal_;  // shown in problemLabel
  bool importing_ = false;
  // Where the reading of a list file hands its result; the dialog leaves it as it goes,
  // and a reading that ends after that is dropped.
  struct ImportMailbox;
  std::shared_ptr<ImportMailbox> mailbox_;
};

}  // namespace tamsor::ui
