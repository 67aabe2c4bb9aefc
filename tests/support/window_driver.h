#pragma once

// Drives the program's windows from outside, as another program and a person would:
// drop data exactly as a file manager sends it, file URLs, the event loop, and a modal
// dialog acted in from inside its own loop. The window tests and the benchmark suite
// share it, so it holds no test framework: it reports what happened and the caller
// judges.
#include <QByteArray>
#include <QDialog>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

class QWidget;

namespace tamsor {
class OperationRunner;
}

namespace tamsor::test {

// Drop data as a file manager's drop delivers it: the bytes exactly as sent. (A plain
// QMimeData would turn text/uri-list into QUrls on the way in and back to bytes on
// the way out, which is not what arrives from another program.)
class RawMimeData : public QMimeData {
 public:
  RawMimeData(QString format, QByteArray bytes)
      : format_(std::move(format)), bytes_(std::move(bytes)) {}
  bool hasFormat(const QString& format) const override { return format == format_; }
  QStringList formats() const override { return {format_}; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType /*type*/) const override {
    return format == format_ ? QVariant(bytes_) : QVariant();
  }

 private:
  QString format_;
  QByteArray bytes_;
};

// "file://", `host` and `path` with every byte that is not plainly safe percent-encoded,
// as a file manager sends it.
QByteArray FileUrl(std::string_view path, std::string_view host = {});
void AppendFileUrl(QByteArray& out, std::string_view path, std::string_view host = {});
// A text/uri-list body: the URLs, each line ended by CRLF.
QByteArray UriList(const std::vector<QByteArray>& urls);
// The same for the file URLs of `count` paths, `path(i)` giving the i-th: a list of a
// million rows is built without a million URLs of its own on the way.
QByteArray FileUriList(std::size_t count, const std::function<std::string(std::size_t)>& path);

// What became of a drag and its drop.
struct DropOutcome {
  bool dragAccepted = false;  // false: the window refused the drag and saw no drop
  bool dropAccepted = false;
  Qt::DropAction action = Qt::IgnoreAction;  // what the window took the drop as
};

// Drags `data` over the middle of `onto` and drops it there, as a file manager does:
// the application passes the drag up from `onto` to the first widget that takes drops
// and sends the drop to whichever took the drag.
DropOutcome DropOnto(QWidget& onto, const QMimeData& data,
                     Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);

// Runs the Qt event loop until `done` holds or `limit` passes; false on timeout. Between
// rounds the thread sleeps `nap`, which leaves a worker the processor on a small machine.
bool PumpUntil(const std::function<bool()>& done,
               std::chrono::milliseconds limit = std::chrono::seconds(60),
               std::chrono::microseconds nap = std::chrono::milliseconds(1));

// Lets the operation `runner` holds run to its end, then lets the window take the events
// it left behind (the list's repaint); false on timeout.
bool PumpUntilIdle(const OperationRunner& runner,
                   std::chrono::milliseconds limit = std::chrono::seconds(60),
                   std::chrono::microseconds nap = std::chrono::milliseconds(1));

// What happens inside one showing of a modal dialog; it is expected to close the dialog.
using DialogStep = std::function<void(QDialog& dialog)>;

// The result a showing gets when the guard has to close it.
inline constexpr int kClosedByGuard = -1;

// What ActInModal saw.
struct ModalOutcome {
  static constexpr int kNotFinished = -2;

  int showings = 0;          // how often the dialog was shown
  int stepsRun = 0;          // how many of the given steps ran
  int unscripted = 0;        // showings with no step left, handed to `otherwise`
  int closedByGuard = 0;     // showings still open when the guard's time was up
  std::vector<int> results;  // each showing's result as it finished, in order

  // The last result; kNotFinished when the dialog never finished.
  int result() const { return results.empty() ? kNotFinished : results.back(); }
};

// Runs `open`, which shows `dialog` modally once or more (its own exec(), a window's
// command, a key), and at each showing the next of `steps` inside the dialog's own loop,
// once the dialog has filled itself in for the showing. A showing with no step left is
// handed to `otherwise` (by default it is rejected). A showing still open after `guard`
// is closed with kClosedByGuard, so that a faulty step fails instead of hanging.
ModalOutcome ActInModal(QDialog& dialog, const std::function<void()>& open,
                        std::deque<DialogStep> steps, DialogStep otherwise = {},
                        std::chrono::milliseconds guard = std::chrono::seconds(30));

// The same with the dialog's own type in the steps.
template <class Dialog>
ModalOutcome ActInModal(Dialog& dialog, const std::function<void()>& open,
                        std::type_identity_t<std::deque<std::function<void(Dialog&)>>> steps,
                        std::type_identity_t<std::function<void(Dialog&)>> otherwise = {},
                        std::chrono::milliseconds guard = std::chrono::seconds(30)) {
  static_assert(std::is_base_of_v<QDialog, Dialog>, "a modal dialog");
  const auto typed = [](std::function<void(Dialog&)> step) -> DialogStep {
    if (!step)
      return {};
    return [step = std::move(step)](QDialog& shown) { step(static_cast<Dialog&>(shown)); };
  };
  std::deque<DialogStep> untyped;
  for (auto& step : steps)
    untyped.push_back(typed(std::move(step)));
  return ActInModal(static_cast<QDialog&>(dialog), open, std::move(untyped),
                    typed(std::move(otherwise)), guard);
}

}  // namespace tamsor::test
