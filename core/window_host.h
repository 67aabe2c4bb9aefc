#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/file_list.h"
#include "platform/item_identity.h"

namespace tamsor {

// What the operations need of the main window. The window implements it; the
// engine's tests use a recording stand-in. All calls come on the user-interface
// thread while an operation holds it, so "repaint now" means paint before returning.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // The first (only) panel of the status bar.
  virtual void SetStatusText(std::string_view text, bool repaintNow) = 0;

  // The progress bar: minimum 0, the given maximum, position 0.
  virtual void ResetProgress(std::size_t maximum) = 0;
  virtual void StepProgress() = 0;
  // An operation that waits on something outside the program (the photo date reader)
  // calls this between its short waits: the progress bar and the count are painted as
  // they stand, no more often than the steps paint them, so that the window keeps
  // showing how far it got while nothing steps.
  virtual void KeepShowingProgress() = 0;

  // The row count below the list, from the current number of rows.
  virtual void UpdateFileCount() = 0;

  // Rows appended between these two calls appear in the list together, at the end.
  virtual void BeginRowBatch() = 0;
  virtual void EndRowBatch() = 0;

  // Fields of existing rows changed; draw them again.
  virtual void RepaintList() = 0;

  // The small icon of a path, or nothing when none can be had. `kind` is what the path
  // itself was found to be (kFolder or kOther), or kUnknown for a symbolic link, whose
  // target decides: the caller has looked already, so a drop costs one look per path.
  virtual std::optional<IconHandle> SmallIconFor(std::string_view path,
                                                 platform::EntryKind kind) = 0;
};

}  // namespace tamsor
