#include "operations/live_preview.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "commit/clash_check.h"
#include "core/in_parts.h"
#include "platform/log.h"
#include "transforms/add_text.h"
#include "transforms/change_case.h"
#include "transforms/numbering.h"
#include "transforms/regex_replace.h"
#include "transforms/replace.h"

namespace tamsor {

bool FollowsTyping(OperationCode code) {
  switch (code) {
    case OperationCode::kPreviewReplace:
    case OperationCode::kPreviewRegexReplace:
    case OperationCode::kPreviewAddHead:
    case OperationCode::kPreviewAddTail:
    case OperationCode::kPreviewAddDate:  // today's date: the tail with the dialog's text
    case OperationCode::kPreviewNumbering:
    case OperationCode::kPreviewChangeCase:
      return true;
    default:
      return false;
  }
}

// The room of the rows and marks of earlier requests, kept for the next: fresh memory is
// dear (docs/performance.md), and a million rows take some 30 MB of it. What a delivery
// hands out comes back here when the last holder lets it go, on whatever thread.
class LivePreviewer::Pool : public std::enable_shared_from_this<LivePreviewer::Pool> {
 public:
  std::shared_ptr<TentativeRows> TakeRows() { return Take(freeRows_); }
  std::shared_ptr<TentativeMarks> TakeMarks() { return Take(freeMarks_); }

 private:
  // At most one shown, one delivered on its way to the window and one being filled.
  static constexpr std::size_t kKept = 3;

  template <typename T>
  std::shared_ptr<T> Take(std::vector<std::unique_ptr<T>>& free) {
    std::unique_ptr<T> taken;
    {
      const std::lock_guard<std::mutex> hold(lock_);
      if (!free.empty()) {
        taken = std::move(free.back());
        free.pop_back();
      }
    }
    if (taken == nullptr)
      taken = std::make_unique<T>();
    return std::shared_ptr<T>(taken.release(), [pool = shared_from_this(), &free](T* given) {
      std::unique_ptr<T> back(given);
      const std::lock_guard<std::mutex> hold(pool->lock_);
      if (free.size() < kKept)
        free.push_back(std::move(back));
    });
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<TentativeRows>> freeRows_;
  std::vector<std::unique_ptr<TentativeMarks>> freeMarks_;
};

namespace {

// Runs `work(part, k)` for every part of `rows`, the first on this thread and each other
// on a thread of its own (RunInParts).
template <typename Work>
void InParts(TentativeRows& rows, Work work) {
  RunInParts(rows.partCount(), [&](std::size_t k) { work(rows.PartAt(k), k); });
}

}  // namespace

LivePreviewer::LivePreviewer(const FileList& rows, CodePage codePage, Deliver deliver,
                             std::size_t threads, std::size_t rowsPerPart)
    : rows_(rows),
      codePage_(codePage),
      deliver_(std::move(deliver)),
      threads_(ThreadsForParts(threads)),
      rowsPerPart_(std::max<std::size_t>(rowsPerPart, 1)),
      pool_(std::make_shared<Pool>()),
      thread_([this] { Work(); }) {}

LivePreviewer::~LivePreviewer() {
  {
    const std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
    waiting_.reset();
    newest_.store(++numbers_);
  }
  wake_.notify_all();
  thread_.join();
}

std::uint64_t LivePreviewer::Ask(LiveRequest request) {
  std::uint64_t number = 0;
  {
    const std::lock_guard<std::mutex> hold(lock_);
    number = ++numbers_;
    newest_.store(number);
    waiting_ = std::move(request);
    waitingNumber_ = number;
  }
  wake_.notify_all();
  return number;
}

void LivePreviewer::Abandon() {
  const std::lock_guard<std::mutex> hold(lock_);
  waiting_.reset();
  newest_.store(++numbers_);
}

void LivePreviewer::Settle() {
  std::unique_lock<std::mutex> hold(lock_);
  waiting_.reset();
  newest_.store(++numbers_);
  idle_.wait(hold, [this] { return !busy_; });
}

void LivePreviewer::Work() {
  std::unique_lock<std::mutex> hold(lock_);
  while (true) {
    wake_.wait(hold, [this] { return ending_ || waiting_.has_value(); });
    if (ending_)
      return;
    const LiveRequest request = std::move(*waiting_);
    const std::uint64_t number = waitingNumber_;
    waiting_.reset();
    busy_ = true;
    hold.unlock();
    try {
      Compute(request, number);
    } catch (const std::exception& failure) {
      // The request shows nothing; the preview itself, at OK, runs as ever.
      platform::Log("live preview", platform::LogLevel::kError,
                    std::string("gave up a request: ") + failure.what());
    }
    hold.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

void LivePreviewer::Compute(const LiveRequest& request, std::uint64_t number) {
  const StopSign stop(newest_, number);
  const std::shared_ptr<TentativeRows> rows = pool_->TakeRows();
  const std::size_t parts = std::clamp<std::size_t>(rows_.size() / rowsPerPart_, 1, threads_);
  rows->Reset(rows_, parts, stop);
  std::string invalid;
  const bool readable = Fill(*rows, request, invalid);
  if (stop.Given())
    return;
  if (!readable) {
    deliver_({number, nullptr, nullptr, 0, std::move(invalid)});
    return;
  }
  const std::size_t changed = rows->CountChangedNames();
  const std::shared_ptr<const TentativeRows> filled = rows;
  deliver_({number, filled, nullptr, changed, {}});
  const std::shared_ptr<TentativeMarks> marks = pool_->TakeMarks();
  if (!MarkTentativeClashes(*rows, *marks, folderNames_) || stop.Given())
    return;
  deliver_({number, filled, marks, changed, {}});
}

bool LivePreviewer::Fill(TentativeRows& rows, const LiveRequest& request,
                         std::string& invalid) const {
  const CodePage codePage = codePage_;
  switch (request.code) {
    case OperationCode::kPreviewReplace:
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t) {
        TentativeReplace(part, request.replace, codePage);
      });
      return true;
    case OperationCode::kPreviewRegexReplace: {
      std::vector<std::string> errors(rows.partCount());
      std::vector<char> readable(rows.partCount(), 1);
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t k) {
        readable[k] = TentativeRegexReplace(part, request.replace, codePage, errors[k]) ? 1 : 0;
      });
      // The first part that did not read is the earliest in list order, where the
      // preview itself meets the replacement first.
      for (std::size_t k = 0; k < readable.size(); ++k) {
        if (readable[k] == 0) {
          invalid = errors[k];
          return false;
        }
      }
      return true;
    }
    case OperationCode::kPreviewAddHead:
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t) {
        TentativeAddHead(part, request.addedText);
      });
      return true;
    case OperationCode::kPreviewAddTail:
    case OperationCode::kPreviewAddDate:
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t) {
        TentativeAddTail(part, request.addedText, codePage);
      });
      return true;
    case OperationCode::kPreviewNumbering: {
      // Each part numbers on from where the parts before it ended.
      std::vector<std::size_t> numbered(rows.partCount());
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t k) {
        numbered[k] = TentativeNumberedRows(part, request.numbering);
      });
      std::vector<std::size_t> first(rows.partCount());
      std::size_t count = 0;
      for (std::size_t k = 0; k < numbered.size(); ++k) {
        first[k] = count;
        count += numbered[k];
      }
      if (rows.stop().Given())
        return true;
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t k) {
        TentativeNumbering(part, request.numbering, codePage, first[k], count);
      });
      return true;
    }
    case OperationCode::kPreviewChangeCase:
      InParts(rows, [&](const TentativeRows::Part& part, std::size_t) {
        TentativeChangeCase(part, request.caseOptions, codePage);
      });
      return true;
    default:
      return true;  // nothing this previewer shows: every row as it is
  }
}

}  // namespace tamsor
