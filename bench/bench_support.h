#pragma once

// What every case of the benchmark suite shares: the clock, the memory figures, the
// scratch folders, the names of the rows, and the one line per table row that a case
// hands to the suite.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start);
double Median(std::vector<double> values);

// A result that is not exactly what it must be ends the whole suite.
[[noreturn]] void Fail(const std::string& what);
inline void Check(bool ok, const std::string& what) {
  if (!ok)
    Fail(what);
}

// Resident memory of this process now, and its high-water mark since the last reset.
long ResidentKiB();
long PeakResidentKiB();
// Starts a new high-water mark at the present resident size, so that one step can
// be measured on its own inside a process that did other things before.
void ResetPeakResident();
// Hands freed heap back to the system before resident memory is read.
void ReleaseFreedMemory();

// A fresh folder under `parent`, removed with everything in it at the end.
class ScratchDir {
 public:
  explicit ScratchDir(const std::string& parent);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// "tmpfs", "ext4", ... for the file system that holds `path`.
std::string FileSystemName(const std::string& path);

void CreateEmptyFiles(const std::string& dir, const std::vector<std::string>& names);
// Every name in `dir`, sorted byte by byte.
std::vector<std::string> ListNames(const std::string& dir);

// The rows of every case. Item `id` is one of a camera's pictures ("IMG_00012345.jpg")
// or, one in four, a scanner's ("DSC_00012347.JPG"); a drop lists the items in a
// shuffled order that is the same in every run, so that no column is sorted already.
std::string NameOf(std::uint32_t id);
std::vector<std::uint32_t> ShuffledIds(std::size_t count);
// A path that names nothing: a month folder under a root that does not exist, as
// long as a real photo's path ("/nonexistent/Pictures/2019-07/IMG_00012345.jpg").
std::string AbsentPathOf(std::uint32_t id);

// Row text as people write it: 1,000,000.
std::string Grouped(std::size_t value);
std::string SecondsText(double seconds);
std::string MiBText(long kib);
std::string RatioText(double ratio);

// One row of the table, as a case reports it to the suite.
struct TableRow {
  std::string operation;
  std::size_t rows = 0;
  std::string median;  // wall time, or the figure a memory row is about
  std::string peak;    // peak resident memory while the operation ran
  std::string reference;
  std::string referenceMedian;
  std::string ratio;
  std::string target;  // the target and whether this run met it
};
void Emit(const TableRow& row);
// The reverse of Emit; false for a line that is not a table row.
bool ParseRow(const std::string& line, TableRow& row);

// Every run's time of one figure, on the error stream: the table shows medians only.
void LogRuns(const std::string& what, const std::vector<double>& seconds);

// "met" or "MISSED" after the target's own text.
std::string Verdict(const std::string& target, bool met);

}  // namespace bench
