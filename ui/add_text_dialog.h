#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <utility>

#include "core/operation_runner.h"
#include "core/preview_inputs.h"
#include "ui/live_preview.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tamsor {
class Workspace;
}

namespace tamsor::ui {

class StatusLine;

// The add-text dialog for head, tail and date text. Made once at start; the main
// window tells it the command before each showing. Its field is what the head, tail and
// date previews read while they run. For the date it also offers where the date comes
// from: today (the field is today's date as text, as ever), or each item's own
// modification or photo date (the field is then their strftime format); the source and
// the format are kept for the next run. While it is open the list follows the text
// typed (LivePreview), but for a date of each item's own, which is read from the disk.
class AddTextDialog : public QDialog, public tamsor::AddedTextSource, public LiveSource {
  Q_OBJECT

 public:
  AddTextDialog(tamsor::Workspace& workspace, StatusLine& statusLine, QWidget* parent = nullptr);
  ~AddTextDialog() override;

  // tamsor::AddedTextSource: the field, as bytes.
  std::string AddedTextNow() const override;
  // The source chosen for the date; today's date for head and tail.
  tamsor::DateSource DateSourceNow() const override;

  // The head, tail or date command the dialog is for, set by the main window before it
  // shows the dialog: the caption ("말머리 추가", "꼬리말 추가", "오늘 날짜 추가", kept
  // through a change of language), the field it opens with, and what OK starts.
  void SetCommand(tamsor::OperationCode code);

  // Fills the field for the command. Runs on every showing, before the user sees the
  // dialog.
  void PrepareShowing();

  // The last head or tail text started with OK, as bytes, for the rest of the run.
  // The date is never remembered here.
  const std::string& RememberedText() const { return remembered_; }
  void Remember(std::string text) { remembered_ = std::move(text); }

  // From now on the list follows the dialog's field while it is open.
  void FollowTyping(LivePreview* live);
  // LiveSource: the head, tail or today's date as the field stands.
  LiveAsk AskLive() const override;

  QFrame* frame = nullptr;
  QLabel* addedTextLabel = nullptr;
  QLineEdit* addedTextEdit = nullptr;
  QPushButton* okButton = nullptr;
  QPushButton* cancelButton = nullptr;
  QCheckBox* recallCheck = nullptr;  // "이전 추가 내용 읽기"
  // The date's source, in the recall box's place, which the date does not show:
  // "오늘 날짜", "수정한 날짜", "촬영 날짜", in the order of tamsor::DateSource.
  QComboBox* dateSourceCombo = nullptr;
  QLabel* liveLine = nullptr;  // what the list shows while the dialog is open

 protected:
  void hideEvent(QHideEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // Every text of the dialog in the language of the moment, and its size to fit them.
  void RetranslateUi();
  // The caption of the command the dialog is for.
  void ShowCaption();
  // The field from the remembered text when the recall box is ticked, else empty.
  void FillField();
  // OK: starts the command the dialog is for, unless an operation is busy; true when it
  // started.
  bool StartAddText();
  // The field for the date source chosen: today's date, or the per-item format.
  void FillDateField();
  // Another source was picked: what was typed as the per-item format is kept, and the
  // field changes only between today's date and a format.
  void DateSourceChosen();

  tamsor::Workspace& workspace_;
  StatusLine& statusLine_;
  // The command the dialog is for; none until the first.
  std::optional<tamsor::OperationCode> command_;
  std::string remembered_;
  QString itemDateFormat_;  // the format of the per-item dates, kept while today is chosen
  tamsor::DateSource fieldSource_ = tamsor::DateSource::kToday;  // what the field holds now
  LivePreview* live_ = nullptr;
};

}  // namespace tamsor::ui
