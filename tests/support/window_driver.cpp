/*
 * Drives Qt widgets from a test without a user. One group of functions builds uri-list bytes and
 * delivers them as drag and drop events; another runs the event loop until a condition holds or
 * time runs out. ActInModal handles dialogs that block their caller: an event filter queues a
 * scripted step at each showing, and the dialog's own loop then runs it. A guard timer closes a
 * dialog that stays open too long, so a test cannot hang on it.
 */
#include "tests/support/window_driver.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDropEvent>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <thread>

#include "core/operation_runner.h"

namespace tamsor::test {

// Works on bytes, not characters, so a path in any encoding survives. Letters, digits and / - . _
// ~ stay as they are; any other byte becomes % and two hex digits, such as 0xC7 to "%C7" from
// kHex[12] and kHex[7].
void AppendFileUrl(QByteArray& out, std::string_view path, std::string_view host) {
  static const char kHex[] = "0123456789ABCDEF";
  out += "file://";
  out.append(host.data(), static_cast<qsizetype>(host.size()));
  for (const char c : path) {
    // char may be signed; without the cast a byte above 0x7F could give a negative index into
    // kHex.
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '/' || byte == '-' || byte == '.' ||
                       byte == '_' || byte == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    }
  }
}

QByteArray FileUrl(std::string_view path, std::string_view host) {
  QByteArray url;
  AppendFileUrl(url, path, host);
  return url;
}

QByteArray UriList(const std::vector<QByteArray>& urls) {
  QByteArray list;
  for (const QByteArray& url : urls)
    list += url + "\r\n";
  return list;
}

QByteArray FileUriList(std::size_t count, const std::function<std::string(std::size_t)>& path) {
  QByteArray list;
  // About as long as the paths of a photo collection, so that it grows once or twice.
  list.reserve(static_cast<qsizetype>(count) * 64);
  for (std::size_t i = 0; i < count; ++i) {
    AppendFileUrl(list, path(i));
    list += "\r\n";
  }
  return list;
}

// Sends the enter event first and stops if it is refused, as a drop reaches only a widget that
// accepted the drag. Both events are aimed at the middle of the widget.
DropOutcome DropOnto(QWidget& onto, const QMimeData& data, Qt::DropActions offered) {
  DropOutcome outcome;
  const QPoint where(onto.width() / 2, onto.height() / 2);
  QDragEnterEvent enter(where, offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&onto, &enter);
  outcome.dragAccepted = enter.isAccepted();
  if (!outcome.dragAccepted)
    return outcome;
  QDropEvent drop(QPointF(where), offered, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&onto, &drop);
  outcome.dropAccepted = drop.isAccepted();
  // Read after delivery, since the handler may have changed the action.
  outcome.action = drop.dropAction();
  return outcome;
}

// `done` is tested before the deadline, so a condition that holds at the last moment still counts
// as success. The nap keeps the loop from spinning when no events are pending.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
               std::chrono::microseconds nap) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(nap);
  }
  return true;
}

bool PumpUntilIdle(const OperationRunner& runner, std::chrono::milliseconds limit,
                   std::chrono::microseconds nap) {
  if (!PumpUntil([&runner] { return !runner.busy(); }, limit, nap))
    return false;
  // Events posted near the end of the run may still be queued when busy() turns false; this round
  // delivers them.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  return true;
}

namespace {

// Watches the dialog's showings and queues a step into each. Queued rather than run at
// once: when the dialog is shown it has yet to fill itself in and to start its loop.
class ModalScript : public QObject {
 public:
  // `dialog` is held by reference and must outlive the script.
  ModalScript(QDialog& dialog, std::deque<DialogStep> steps, DialogStep otherwise,
              std::chrono::milliseconds guard)
      : dialog_(dialog), steps_(std::move(steps)), otherwise_(std::move(otherwise)) {
    guard_.setSingleShot(true);
    guard_.setInterval(guard);
    QObject::connect(&guard_, &QTimer::timeout, this, [this] {
      if (dialog_.isVisible()) {
        ++outcome.closedByGuard;
        // done() also emits finished, so a guarded close appears in `results` as kClosedByGuard
        // besides being counted.
        dialog_.done(kClosedByGuard);
      }
    });
    QObject::connect(&dialog_, &QDialog::finished, this,
                     [this](int result) { outcome.results.push_back(result); });
    dialog_.installEventFilter(this);
  }
  ~ModalScript() override { dialog_.removeEventFilter(this); }
  ModalScript(const ModalScript&) = delete;
  ModalScript& operator=(const ModalScript&) = delete;

  ModalOutcome outcome;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != &dialog_)
      return false;
    if (event->type() == QEvent::Show) {
      ++outcome.showings;
      // Each showing uses up one step. With two steps and three showings, the third is counted as
      // unscripted and gets `otherwise`, or a plain reject when that is empty.
      DialogStep step;
      bool scripted = false;
      if (!steps_.empty()) {
        step = std::move(steps_.front());
        steps_.pop_front();
        scripted = true;
      } else {
        ++outcome.unscripted;
        step = otherwise_ ? otherwise_ : [](QDialog& shown) { shown.reject(); };
      }
      // The script as the context: a step still queued when the script ends is dropped.
      QTimer::singleShot(0, this, [this, step = std::move(step), scripted] {
        if (scripted)
          ++outcome.stepsRun;
        step(dialog_);
      });
      // Restarts at every showing, so the limit applies to each showing and not to the whole
      // script.
      guard_.start();
    } else if (event->type() == QEvent::Hide) {
      guard_.stop();
    }
    // The filter only watches: returning false lets the dialog handle its own show and hide
    // events.
    return false;
  }

 private:
  QDialog& dialog_;
  std::deque<DialogStep> steps_;
  DialogStep otherwise_;
  QTimer guard_;
};

}  // namespace

// `open` has to block until the dialog is closed, as exec() does. The script ends with this call,
// and steps still queued then never run.
ModalOutcome ActInModal(QDialog& dialog, const std::function<void()>& open,
                        std::deque<DialogStep> steps, DialogStep otherwise,
                        std::chrono::milliseconds guard) {
  ModalScript script(dialog, std::move(steps), std::move(otherwise), guard);
  open();
  return script.outcome;
}

}  // namespace tamsor::test
