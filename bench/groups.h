#pragma once

// The suite's groups of cases. The suite runs each group in a process of its own
// (tamsor_bench --group NAME ...), so that what one allocated never shows in the
// memory figures of the next; each prints its table rows with Emit and ends the
// process through Fail when a result is wrong.
#include <cstddef>
#include <string>

namespace bench {

struct Options {
  std::string group;
  std::size_t rows = 0;
  int runs = 7;
  bool realFiles = false;
  std::string dir;
  bool smoke = false;
  std::string diskDir = "/var/tmp";
  std::string only;  // for profiling: the previews, sorts or renamers whose name holds this
};

// A drop onto the list to "Add complete", beside the adding alone; --real-files makes
// the files in --dir first.
void DropGroup(const Options& options);
// Jumps through the list, painted, beside the same in a list of 1,000 rows.
void ScrollGroup(const Options& options);
// Every preview through the runner, beside the operation alone.
void PreviewsGroup(const Options& options);
// The list following the typing in the find and case dialogs, beside the preview alone.
void LivePreviewGroup(const Options& options);
// A header click on each column, beside the sort alone.
void SortGroup(const Options& options);
// Rows moved by their keys, painted, beside the same in a list of 1,000 rows; and the
// picked row following a sort.
void MoveGroup(const Options& options);
// Apply on real files in --dir, beside a bare renameat2 loop and mmv.
void ApplyGroup(const Options& options);
// Starts the helper process that runs mmv for ApplyGroup. It is forked before Qt starts
// any thread, so that the peer's peak memory is not charged with the window's.
void PrepareApplyGroup();
// The roll-back of an Apply killed at a quarter and at 99% of its renames in --dir,
// through the window after a restart, beside a bare renameat2 loop renaming back.
void RollbackGroup(const Options& options);
// The date preview with the photo's date: over JPEG files with EXIF that it writes in
// --dir (--real-files), or over paths that name nothing; beside the operation alone.
void PhotoDateGroup(const Options& options);
// Resident memory of the empty window and of the window with the rows.
void MemoryGroup(const Options& options);
// "패턴으로 선택..." by wildcards and by a pattern, and "선택 반전", through the window,
// painted, beside the matching of the titles alone.
void SelectGroup(const Options& options);
// A tree of --rows files, a thousand to a folder, in --dir (/dev/shm by default): its
// walk beside find, and the walk with the adding of its paths.
void WalkGroup(const Options& options);

}  // namespace bench
