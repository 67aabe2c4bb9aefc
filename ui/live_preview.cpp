#include "ui/live_preview.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>
#include <limits>
#include <utility>

#include "ui/design_colours.h"
#include "ui/file_list_model.h"
#include "ui/text_codec.h"

namespace tamsor::ui {
namespace {

// The longest wait after a change, and what a computation costs about per million
// rows on a processor of today (docs/performance.md: the replace and case loops take
// 0.03-0.17 s for a million names).
constexpr std::chrono::milliseconds kLongestWait(150);
constexpr double kWaitPerMillionRows = 150.0;

// 1234567 as "1,234,567", as both languages write counts.
QString Grouped(std::size_t count) {
  QString digits = QString::number(count);
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
    digits.insert(at, QLatin1Char(','));
  return digits;
}

// A count as tr() takes it for its plural forms.
int CountForText(std::size_t count) {
  constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<int>::max());
  return static_cast<int>(std::min(count, kMost));
}

// A field whose text does not read: its background a light tint of the design's red,
// over the palette's own, so that its text stays readable on light and dark themes.
QPalette MarkedPalette(const QPalette& own) {
  QPalette marked = own;
  constexpr double kShare = 0.3;
  for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
    const QColor base = own.color(group, QPalette::Base);
    const auto blend = [](double under, double over) {
      return static_cast<int>(under * (1 - kShare) + over * kShare + 0.5);
    };
    marked.setColor(group, QPalette::Base,
                    QColor(blend(base.red(), kFailRed.red()), blend(base.green(), kFailRed.green()),
                           blend(base.blue(), kFailRed.blue())));
  }
  return marked;
}

}  // namespace

QLabel* LiveLine(QWidget* parent) {
  auto* line = new QLabel(parent);
  line->setTextFormat(Qt::PlainText);  // a pattern's message may hold anything
  line->setMinimumHeight(line->fontMetrics().height());
  line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  return line;
}

LivePreview::LivePreview(const tamsor::FileList& rows, tamsor::CodePage codePage,
                         FileListModel& model, QObject* parent)
    : QObject(parent), rows_(rows), model_(model) {
  wait_.setSingleShot(true);
  connect(&wait_, &QTimer::timeout, this, [this] { AskNow(); });
  hold_.setSingleShot(true);
  connect(&hold_, &QTimer::timeout, this, [this] {
    if (std::optional<tamsor::LiveOutcome> held = std::exchange(held_, std::nullopt))
      Take(*held);
  });
  // Each delivery comes on the previewer's thread and is taken on the window's.
  previewer_ =
      std::make_unique<tamsor::LivePreviewer>(rows, codePage, [this](tamsor::LiveOutcome outcome) {
        QMetaObject::invokeMethod(
            this, [this, outcome = std::move(outcome)] { Take(outcome); }, Qt::QueuedConnection);
      });
}

LivePreview::~LivePreview() {
  // The thread goes before anything it delivers to.
  previewer_.reset();
}

std::chrono::milliseconds LivePreview::Wait() const {
  const double millionRows = static_cast<double>(rows_.size()) / 1e6;
  return std::min(kLongestWait, std::chrono::milliseconds(
                                    static_cast<long long>(millionRows * kWaitPerMillionRows)));
}

std::chrono::milliseconds LivePreview::UntilShown() const {
  const auto now = std::chrono::steady_clock::now();
  if (now >= showFrom_)
    return std::chrono::milliseconds(0);
  // Rounded up: a timer that fires a little early would only be set again.
  return std::chrono::ceil<std::chrono::milliseconds>(showFrom_ - now);
}

bool LivePreview::settled() const {
  return following() && !wait_.isActive() && !hold_.isActive() &&
         (asked_ == 0 || answered_ == asked_);
}

bool LivePreview::namesShown() const {
  return following() && !wait_.isActive() && !hold_.isActive() && asked_ != 0 &&
         shownRequest_ == asked_;
}

QString LivePreview::CountsText(std::size_t namesChanged, std::optional<std::size_t> clashes) {
  return tr("%1개 이름이 바뀜 · 겹침 %2", nullptr, CountForText(namesChanged))
      .arg(Grouped(namesChanged), clashes ? Grouped(*clashes) : QString(QChar(0x2026)));
}

void LivePreview::Begin(LiveSource& source, QLabel& line) {
  if (following())
    End(false);
  source_ = &source;
  line_ = &line;
  shownRequest_ = 0;
  answered_ = 0;
  SetLine(QString());
  // What the dialog opens with is whole: shown at once.
  InputsChanged(Change::kChosen);
}

void LivePreview::InputsChanged(Change change) {
  if (!following())
    return;
  previewer_->Abandon();
  asked_ = 0;
  hold_.stop();
  held_.reset();
  showFrom_ = std::chrono::steady_clock::now() +
              (change == Change::kChosen ? std::chrono::milliseconds(0) : Wait());
  // The computation starts from the event loop, so that the changes one click or one
  // paste makes (a radio button that goes off, another that comes on) are asked for as
  // one.
  wait_.start(0);
}

void LivePreview::AskNow() {
  if (!following())
    return;
  LiveAsk ask = source_->AskLive();
  replacementField_ = ask.replacementField;
  const bool computes = ask.invalidField == nullptr && ask.request &&
                        tamsor::FollowsTyping(ask.request->code) && everyRowInScope();
  // What needs no computation is shown when the moment has passed, as a computation's
  // outcome is: a half-typed pattern is not marked while the typing goes on.
  if (!computes && UntilShown().count() > 0) {
    wait_.start(UntilShown());
    return;
  }
  if (ask.invalidField != nullptr) {
    // The rows keep what they show; the field says why they do not follow it.
    Mark(ask.invalidField, ask.reason);
    SetLine(ask.reason);
    return;
  }
  Unmark();
  if (!ask.request || !tamsor::FollowsTyping(ask.request->code)) {
    model_.DropTentative();
    shownRequest_ = 0;
    SetLine(QString());
    return;
  }
  if (!everyRowInScope()) {
    model_.DropTentative();
    shownRequest_ = 0;
    SetLine(tr("선택한 항목만: 미리보기는 확인을 누르면 보입니다"));
    return;
  }
  asked_ = previewer_->Ask(std::move(*ask.request));
}

void LivePreview::Take(const tamsor::LiveOutcome& outcome) {
  if (!following() || outcome.request != asked_)
    return;  // given up since: a newer one is on its way, or the dialog has closed
  if (const std::chrono::milliseconds until = UntilShown(); until.count() > 0) {
    // Ready before the typing has paused: shown when it has, the newest outcome of
    // the request (its names, or its names and marks) replacing an older one.
    held_ = outcome;
    hold_.start(until);
    return;
  }
  if (outcome.rows == nullptr) {
    const QString reason =
        tr("바꿀 내용 오류: %1")
            .arg(QString::fromUtf8(outcome.invalidReplacement.data(),
                                   static_cast<qsizetype>(outcome.invalidReplacement.size())));
    if (replacementField_ != nullptr)
      Mark(replacementField_, reason);
    SetLine(reason);
    answered_ = outcome.request;
    emit shown();
    return;
  }
  model_.ShowTentative(outcome.rows, outcome.marks);
  shownRequest_ = outcome.request;
  if (outcome.marks != nullptr)
    answered_ = outcome.request;
  SetLine(CountsText(outcome.namesChanged, outcome.marks != nullptr
                                               ? std::optional(outcome.marks->marked())
                                               : std::nullopt));
  emit shown();
}

void LivePreview::End(bool operationStarted) {
  if (!following())
    return;
  wait_.stop();
  hold_.stop();
  held_.reset();
  // OK's preview changes the rows as soon as this handler has returned: the previewer
  // stops reading them first.
  previewer_->Settle();
  Unmark();
  SetLine(QString());
  source_ = nullptr;
  line_ = nullptr;
  replacementField_ = nullptr;
  asked_ = 0;
  // The preview OK started takes the tentative rows' place when it runs; anything else
  // shows the rows as they are.
  if (!operationStarted)
    model_.DropTentative();
}

void LivePreview::Mark(QWidget* field, const QString& reason) {
  if (marked_ != field) {
    Unmark();
    marked_ = field;
    markedPalette_ = field->palette();
    markedDescription_ = field->accessibleDescription();
    field->setPalette(MarkedPalette(markedPalette_));
    field->setProperty("liveInvalid", true);
  }
  field->setAccessibleDescription(reason);
}

void LivePreview::Unmark() {
  if (marked_ == nullptr)
    return;
  marked_->setPalette(markedPalette_);
  marked_->setAccessibleDescription(markedDescription_);
  marked_->setProperty("liveInvalid", false);
  marked_ = nullptr;
}

void LivePreview::SetLine(const QString& text) {
  if (line_ != nullptr)
    line_->setText(text);
}

}  // namespace tamsor::ui
