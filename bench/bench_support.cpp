/*
 * Common ground for the benchmarks: timing, memory figures from /proc, scratch folders, generated
 * file names, and the result table. ScratchDir enters each folder in a shared list, which Fail
 * uses to clean up when it ends the process. File names depend on the id alone, so expected
 * results can be computed again instead of stored. Emit writes tab-separated rows to stdout for
 * ParseRow to read back, while run times and failures go to stderr.
 */
#include "bench/bench_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <random>
#include <sstream>

namespace bench {

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's values keep their run order. An even count averages the
// middle two: 1, 2, 4, 9 gives 3. No values give 0.
double Median(std::vector<double> values) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

namespace {

// The scratch folders alive now: a failed check ends the process at once and must
// not leave a hundred thousand files behind in memory.
std::vector<std::string>& LiveScratchDirs() {
  static std::vector<std::string> dirs;
  return dirs;
}

// FTW_DEPTH visits a folder's contents before the folder, which remove() can only delete once
// empty. FTW_PHYS does not follow symbolic links, so their targets outside the tree are left
// alone.
void RemoveTree(const std::string& path) {
  ::nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int, struct FTW*) { return ::remove(entry); }, 64,
      FTW_DEPTH | FTW_PHYS);
}

long StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::size_t length = std::strlen(field);
  while (std::getline(status, line)) {
    // The colon test makes the whole field name match, not just a prefix. strtol skips the blanks
    // after it and stops at the unit.
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
      return std::strtol(line.c_str() + length + 1, nullptr, 10);
  }
  Fail(std::string("no ") + field + " in /proc/self/status");
}

}  // namespace

void Fail(const std::string& what) {
  std::fprintf(stderr, "\nRESULT CHECK FAILED: %s\n", what.c_str());
  std::fflush(stderr);
  // _Exit runs no destructors, so the ScratchDir objects still alive cannot remove their folders
  // themselves.
  for (const std::string& dir : LiveScratchDirs())
    RemoveTree(dir);
  std::_Exit(1);
}

long ResidentKiB() {
  return StatusKiB("VmRSS");
}

long PeakResidentKiB() {
  return StatusKiB("VmHWM");
}

void ResetPeakResident() {
  // Writing 5 here sets the high-water mark back to the present resident size.
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  // The write is buffered until here; closing before the check lets a refusal by the kernel show
  // in the stream's state.
  clear.close();
  Check(static_cast<bool>(clear), "cannot reset the peak resident size (/proc/self/clear_refs)");
}

// Hands free heap pages back to the system, so that a resident size read afterwards counts less
// memory that is no longer in use.
void ReleaseFreedMemory() {
  malloc_trim(0);
}

ScratchDir::ScratchDir(const std::string& parent) {
  std::string pattern = parent + "/tamsor-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable copy ending in a null byte.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  Check(::mkdtemp(buffer.data()) != nullptr, "cannot make a folder in " + parent);
  path_ = buffer.data();
  LiveScratchDirs().push_back(path_);
}

ScratchDir::~ScratchDir() {
  RemoveTree(path_);
  // Taken off the list only after the removal, so the folder stays registered for as long as it
  // may exist.
  auto& live = LiveScratchDirs();
  live.erase(std::remove(live.begin(), live.end(), path_), live.end());
}

std::string FileSystemName(const std::string& path) {
  struct statfs info {};
  if (::statfs(path.c_str(), &info) != 0)
    return "?";
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x01021994:
      return "tmpfs";
    case 0xEF53:
      return "ext4";
    case 0x9123683E:
      return "btrfs";
    case 0x58465342:
      return "xfs";
    default: {
      char hex[32];
      std::snprintf(hex, sizeof hex, "fs 0x%lx", static_cast<unsigned long>(info.f_type));
      return hex;
    }
  }
}

void CreateEmptyFiles(const std::string& dir, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    const std::string path = dir + "/" + name;
    // O_EXCL makes a duplicate name fail here instead of quietly leaving fewer files than names.
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0644);
    Check(fd >= 0, "cannot create " + path);
    ::close(fd);
  }
}

std::vector<std::string> ListNames(const std::string& dir) {
  std::vector<std::string> names;
  DIR* folder = ::opendir(dir.c_str());
  Check(folder != nullptr, "cannot list " + dir);
  while (const dirent* entry = ::readdir(folder)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..")
      names.emplace_back(name);
  }
  ::closedir(folder);
  // readdir gives no fixed order; sorting lets callers compare the result with a sorted list of
  // expected names.
  std::sort(names.begin(), names.end());
  return names;
}

std::string NameOf(std::uint32_t id) {
  char name[32];
  // One id in four gets the other prefix and an upper-case extension: 3 gives DSC_00000003.JPG, 4
  // gives IMG_00000004.jpg.
  if (id % 4 == 3) {
    std::snprintf(name, sizeof name, "DSC_%08u.JPG", id);
  } else {
    std::snprintf(name, sizeof name, "IMG_%08u.jpg", id);
  }
  return name;
}

std::vector<std::uint32_t> ShuffledIds(std::size_t count) {
  std::vector<std::uint32_t> ids(count);
  std::iota(ids.begin(), ids.end(), 0u);
  // The fixed seed gives the same order on each run with the same standard library, so runs can be
  // compared.
  std::mt19937 random(20190712);
  std::shuffle(ids.begin(), ids.end(), random);
  return ids;
}

std::string AbsentPathOf(std::uint32_t id) {
  char folder[48];
  // The remainder plus one stays within 01 to 12: id 25 lands in 2019-02.
  std::snprintf(folder, sizeof folder, "/nonexistent/Pictures/2019-%02u/", id % 12 + 1);
  return folder + NameOf(id);
}

std::string Grouped(std::size_t value) {
  std::string digits = std::to_string(value);
  // Works from the right, so an inserted comma does not shift the places still to come: 1234567
  // gets commas at 4 and then 1, giving 1,234,567. Stopping above 0 avoids a leading comma.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string SecondsText(double seconds) {
  char text[32];
  // Short times switch to milliseconds to keep their digits: 0.0042 reads "4.20 ms", 0.25 reads
  // "0.250 s".
  if (seconds < 0.01) {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1000);
  } else {
    std::snprintf(text, sizeof text, "%.3f s", seconds);
  }
  return text;
}

std::string MiBText(long kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MiB", kib / 1024.0);
  return text;
}

std::string RatioText(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", ratio);
  return text;
}

void Emit(const TableRow& row) {
  std::printf("ROW\t%s\t%zu\t%s\t%s\t%s\t%s\t%s\t%s\n", row.operation.c_str(), row.rows,
              row.median.c_str(), row.peak.c_str(), row.reference.c_str(),
              row.referenceMedian.c_str(), row.ratio.c_str(), row.target.c_str());
  // Flushed row by row, because Fail ends the process without flushing stdout and finished rows
  // would be lost.
  std::fflush(stdout);
}

bool ParseRow(const std::string& line, TableRow& row) {
  std::vector<std::string> cells;
  std::stringstream stream(line);
  std::string cell;
  while (std::getline(stream, cell, '\t'))
    cells.push_back(cell);
  // getline yields no cell after a final tab, so a row with an empty target comes back one short.
  // Padding to the tag and eight fields keeps the indexes below valid.
  while (cells.size() < 9)
    cells.emplace_back();
  if (cells[0] != "ROW")
    return false;
  row.operation = cells[1];
  row.rows = std::strtoull(cells[2].c_str(), nullptr, 10);
  row.median = cells[3];
  row.peak = cells[4];
  row.reference = cells[5];
  row.referenceMedian = cells[6];
  row.ratio = cells[7];
  row.target = cells[8];
  return true;
}

void LogRuns(const std::string& what, const std::vector<double>& seconds) {
  std::string line = "    " + what + ":";
  for (const double s : seconds) {
    char text[32];
    std::snprintf(text, sizeof text, " %.4f", s);
    line += text;
  }
  std::fprintf(stderr, "%s s\n", line.c_str());
}

std::string Verdict(const std::string& target, bool met) {
  return target + (met ? ": met" : ": MISSED");
}

}  // namespace bench
