#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/apply_record.h"

namespace tamsor {

// The journal of one Apply: a text file of one record per line, written as the Apply
// goes, so that a run killed at any moment leaves a record of every rename it was
// about to take. Names are bytes: in a field, every byte up to the space, '%' and
// DEL is written as '%' and two hex digits, all others as they are.
//
//   tamsor-renamer journal 2
//   begin <unix time> <process id>
//   folder <f> :<path> <device>:<inode>     (numbered from 0, before its first step)
//   step <n> <f> :<from> :<to> <device>:<inode>
//   claim <n> :<name>        (a placeholder is about to be made under the name)
//   result <n> <0, or the error number>
//   end
//   undo <n> <0, or the error number>
//   undone
//
// Version 1 had no folder lines; its step lines name the folder themselves:
//   step <n> :<folder> :<from> :<to> <device>:<inode> <folder device>:<folder inode>
std::string EscapeJournalField(std::string_view bytes);
std::optional<std::string> UnescapeJournalField(std::string_view field);

// The default folder: $XDG_STATE_HOME/tamsor-renamer, or ~/.local/state/tamsor-renamer.
std::string DefaultJournalFolder();

class JournalWriter {
 public:
  // Starts a new journal in `folder` (made if missing) for `record`, whose journal path
  // and start it fills in. Not open when it cannot be written; the Apply goes on.
  JournalWriter(const std::string& folder, ApplyRecord& record);
  // Opens the journal of `record` again to add to it (Undo).
  explicit JournalWriter(ApplyRecord& record);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // Records are kept until Flush, which writes them in one call; the Apply flushes the
  // steps it is about to take before it takes them.
  void Step(std::size_t index, const ApplyStep& step);
  void Result(std::size_t index, int result);
  void Claim(std::size_t index, const std::string& name);
  void Undo(std::size_t index, int result);
  void Line(std::string_view line);
  void Flush();

 private:
  // The folder's number, with its folder line written first when it is new.
  std::size_t FolderNumber(const std::string& path, const platform::ItemIdentity& identity);

  int fd_ = -1;
  std::string buffer_;
  FolderNumbering folders_;
};

// The journal's size now; nothing when it cannot be looked at.
std::optional<std::uint64_t> JournalSize(const std::string& path);

// Reads one journal; nothing when it is not one.
std::optional<ApplyRecord> ReadJournal(const std::string& path);
// The newest journal in `folder`, if any.
std::optional<ApplyRecord> LatestJournal(const std::string& folder);

}  // namespace tamsor
