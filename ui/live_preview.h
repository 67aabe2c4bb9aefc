#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/file_list.h"
#include "operations/live_preview.h"
#include "platform/code_page.h"

class QLabel;
class QWidget;

namespace tamsor::ui {

class FileListModel;

// What a dialog's inputs ask of the live preview as they stand now.
struct LiveAsk {
  // The preview to show; none where the dialog has nothing to show (the rows are then
  // shown as they were before it opened).
  std::optional<tamsor::LiveRequest> request;
  // An input that does not read (a pattern that does not compile), and why: it is marked,
  // and the rows keep what they show.
  QWidget* invalidField = nullptr;
  QString reason;
  // The field marked where the request's replacement turns out not to read.
  QWidget* replacementField = nullptr;
};

// The line in which a dialog tells what the list shows while it is open: one line high
// whether it says anything or not, so that the dialog keeps its size, and as wide as the
// dialog gives it, however long what it says.
QLabel* LiveLine(QWidget* parent);

// A dialog whose preview the list follows while it is open.
class LiveSource {
 public:
  virtual ~LiveSource() = default;
  virtual LiveAsk AskLive() const = 0;
};

// The list follows the typing: while a preview's dialog is open, the list shows what the
// preview would make of the rows with the dialog's inputs as they stand, a moment after
// the last change, and the dialog's line says how many names change and how many rows
// would clash. The rows themselves do not change: the model shows the tentative rows
// beside them (FileListModel::ShowTentative). OK runs the preview itself, exactly as
// without this; Cancel leaves the rows showing what they showed before.
//
// The window's thread never waits for a computation while the dialog is open: each change
// gives up the one under way (LivePreviewer), and what it delivers reaches the window
// through its event loop, where anything but the newest is dropped. Only closing the
// dialog waits, for the computation to stop reading the rows (a few thousand rows' work)
// before OK's preview changes them.
class LivePreview : public QObject {
  Q_OBJECT

 public:
  LivePreview(const tamsor::FileList& rows, tamsor::CodePage codePage, FileListModel& model,
              QObject* parent = nullptr);
  ~LivePreview() override;

  // Whether a preview would change every row. Where it would change only some (the
  // selected rows), the list does not follow the typing, which would show the preview on
  // every row, and the dialog's line says so. By default every row.
  std::function<bool()> everyRowInScope = [] { return true; };

  // `source`'s dialog is shown: from now on the list follows its inputs, and `line`
  // tells the counts or why nothing is shown.
  void Begin(LiveSource& source, QLabel& line);
  // An input of the dialog changed: the computation under way is given up and the next
  // one starts at once, but what it finds is shown only once nothing has changed for a
  // moment (Wait), so that a large list does not flicker through every half-typed text
  // and the final text's preview is ready when the moment has passed. A choice (a box
  // ticked, an item picked) is whole as it is made, and is shown at once.
  // Nothing while no dialog follows.
  enum class Change { kTyped, kChosen };
  void InputsChanged(Change change = Change::kTyped);
  // The dialog closes. With `operationStarted` (its OK started the preview), the list
  // keeps showing the tentative rows until that preview runs; otherwise it shows the
  // rows as they are at once.
  void End(bool operationStarted);

  // An operation is about to change the rows: whatever dialog is followed, the previewer
  // stops reading them (none is while an operation runs: the dialogs are modal).
  void StopReading() { End(false); }

  bool following() const { return source_ != nullptr; }
  // How long the list waits after the last change before it shows anything new: about
  // as long as a computation takes, up to 150 ms, so that a small list follows each key
  // at once and a large one waits for the typing to pause.
  std::chrono::milliseconds Wait() const;
  // The list and the line show all there is to show of the inputs as they stand: no
  // change waits, and the newest request has been answered whole (its names and their
  // marks, or why its replacement does not read), or none was asked. For tests and the
  // benchmark, which wait for it as a person waits for the list to settle.
  bool settled() const;
  // The list shows the new names of the inputs as they stand (their marks may follow).
  bool namesShown() const;
  // The request whose new names the list shows; 0 for none.
  std::uint64_t shownRequest() const { return shownRequest_; }

  // The dialogs' line for the counts: "1,234개 이름이 바뀜 · 겹침 3", the clashes "…"
  // while they are still counted.
  static QString CountsText(std::size_t namesChanged, std::optional<std::size_t> clashes);

 signals:
  // The list shows a new outcome (for tests and the benchmark).
  void shown();

 private:
  void AskNow();
  void Take(const tamsor::LiveOutcome& outcome);
  // How long until what the inputs as they stand give may be shown; zero once it may.
  std::chrono::milliseconds UntilShown() const;
  void Mark(QWidget* field, const QString& reason);
  void Unmark();
  void SetLine(const QString& text);

  const tamsor::FileList& rows_;
  FileListModel& model_;
  QTimer wait_;
  // An outcome that came before it could be shown, and the moment it may be.
  QTimer hold_;
  std::optional<tamsor::LiveOutcome> held_;
  std::chrono::steady_clock::time_point showFrom_{};
  LiveSource* source_ = nullptr;
  QPointer<QLabel> line_;
  QWidget* replacementField_ = nullptr;
  std::uint64_t asked_ = 0;
  std::uint64_t shownRequest_ = 0;
  std::uint64_t answered_ = 0;  // the last request answered whole

  QPointer<QWidget> marked_;
  QPalette markedPalette_;  // the marked field's own, given back when it reads again
  QString markedDescription_;
  // Last: its thread is joined first, before anything its deliveries reach.
  std::unique_ptr<tamsor::LivePreviewer> previewer_;
};

}  // namespace tamsor::ui
