#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "core/file_list.h"
#include "core/folder_names.h"
#include "core/preview_inputs.h"
#include "core/tentative_rows.h"
#include "operations/operation_table.h"
#include "platform/code_page.h"

namespace tamsor {

// A preview asked for while its dialog is open: its code and the dialog's inputs as they
// stand. Each code reads its own part: the find and replace texts for the plain and the
// pattern replace, the text for head, tail and today's date, the options for numbering
// and for the case change.
struct LiveRequest {
  OperationCode code = OperationCode::kPreviewReplace;
  ReplaceInputs replace;
  std::string addedText;
  NumberingOptions numbering;
  CaseOptions caseOptions;
};

// Whether the live preview shows `code`: the previews of the dialogs that follow the
// typing. The date of each item's own is read from the disk (and the photo date reader)
// and is not among them; nor is anything that is not a preview.
bool FollowsTyping(OperationCode code);

// What a request came to, in up to two deliveries: the new names, then the same with the
// check of them against each other and the disk.
struct LiveOutcome {
  std::uint64_t request = 0;  // the number Ask gave the request
  // The rows as the preview would leave them; none where the replacement does not read
  // (the preview would change no row, and the status line would say why).
  std::shared_ptr<const TentativeRows> rows;
  // The check's marks on those rows; none until the check is done.
  std::shared_ptr<const TentativeMarks> marks;
  std::size_t namesChanged = 0;  // rows whose new name the preview changes
  std::string invalidReplacement;
};

// Computes what the previews would make of the rows off the window's thread, through
// the loops the previews themselves run (so the names are the very bytes that OK gives)
// and the check of new names that follows them, one request at a time on a thread of
// its own. A newer request, or Abandon, gives up the one under way: its loops stop at
// their next look at the stop sign (every few thousand rows), and nothing of it is
// delivered. Nothing here ever waits for a computation but Settle.
//
// The rows are split into parts that threads fill side by side, as many as the processors
// allow once a part would hold enough rows to be worth a thread. The check of new names
// runs over all of them on the previewer's own thread, with a FolderNames of its own.
//
// The rows are read, never written, while a request is computed: nothing may change them
// between Ask and the next Settle.
class LivePreviewer {
 public:
  // Called on the previewer's thread with each delivery.
  using Deliver = std::function<void(LiveOutcome outcome)>;

  // The rows from this many on are split into parts that threads fill side by side.
  static constexpr std::size_t kRowsPerPart = 50000;

  // `threads`: at most as many threads fill the parts (0: one per processor, up to 8);
  // `rowsPerPart`: the fewest rows a part holds (tests split small lists).
  LivePreviewer(const FileList& rows, CodePage codePage, Deliver deliver, std::size_t threads = 0,
                std::size_t rowsPerPart = kRowsPerPart);
  ~LivePreviewer();  // gives up what is under way and joins the thread
  LivePreviewer(const LivePreviewer&) = delete;
  LivePreviewer& operator=(const LivePreviewer&) = delete;

  // Starts computing `request` as soon as the thread is free, giving up the one under
  // way; returns its number, which its deliveries carry. Never waits.
  std::uint64_t Ask(LiveRequest request);
  // Gives up the request under way and any waiting, and delivers nothing more. Never waits.
  void Abandon();
  // Abandons, and returns once the thread no longer reads the rows: before they change.
  void Settle();

 private:
  class Pool;
  void Work();
  void Compute(const LiveRequest& request, std::uint64_t number);
  // Fills `rows` as the request's preview would; false, with `invalid` saying why, where
  // its replacement does not read.
  bool Fill(TentativeRows& rows, const LiveRequest& request, std::string& invalid) const;

  const FileList& rows_;
  const CodePage codePage_;
  const Deliver deliver_;
  const std::size_t threads_;
  const std::size_t rowsPerPart_;
  std::shared_ptr<Pool> pool_;
  FolderNames folderNames_;  // the check's, on the previewer's thread only

  // The number of the newest request, or one that no request has once it is abandoned:
  // what every stop sign compares its own with.
  std::atomic<std::uint64_t> newest_{0};
  std::mutex lock_;
  std::condition_variable wake_;  // a request waits, or the end
  std::condition_variable idle_;  // the thread is between requests
  std::uint64_t numbers_ = 0;     // the last number given out
  std::optional<LiveRequest> waiting_;
  std::uint64_t waitingNumber_ = 0;
  bool busy_ = false;  // a request is being computed: the rows are being read
  bool ending_ = false;
  std::thread thread_;  // last: started once everything above is made
};

}  // namespace tamsor
