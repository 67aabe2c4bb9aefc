#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/apply_record.h"
#include "platform/files.h"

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

inline constexpr std::string_view kJournalHeader = "tamsor-renamer journal 2";
// The first version wrote each step's folder in its step line; such journals are still
// read.
inline constexpr std::string_view kFirstJournalHeader = "tamsor-renamer journal 1";
// Each journal is named apply-<UTC time>.<nanoseconds>-<process>.journal.
inline constexpr std::string_view kJournalPrefix = "apply-";
inline constexpr std::string_view kJournalSuffix = ".journal";

constexpr bool NeedsJournalEscape(unsigned char byte) {
  return byte <= 0x20 || byte == '%' || byte == 0x7F;
}

// The default folder: $XDG_STATE_HOME/tamsor-renamer, or ~/.local/state/tamsor-renamer.
std::string DefaultJournalFolder();

// Why no journal can be written in `folder` now (made if missing): the folder and the
// system's error text; empty when one can. It writes a few bytes into a file that
// nobody else sees and removes it, so that a full file system is found too.
std::string JournalFolderProblem(const std::string& folder);

class JournalWriter {
 public:
  // Not open: Open starts a journal.
  JournalWriter() = default;
  // Opens the journal of `record` again to add to it (Undo).
  explicit JournalWriter(ApplyRecord& record);
  ~JournalWriter();
  JournalWriter(const JournalWriter&) = delete;
  JournalWriter& operator=(const JournalWriter&) = delete;

  // Starts a new journal in `folder` (made if missing; empty: none is wanted) for
  // `record`, whose journal path and start it fills in. False when it cannot be
  // written; the Apply goes on.
  bool Open(const std::string& folder, ApplyRecord& record);
  bool isOpen() const { return file_.isOpen(); }
  // A journal was wanted and could not be started, or a write to it failed.
  bool failed() const { return failed_; }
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

  platform::FileWriter file_;
  std::string path_;  // for the log
  bool failed_ = false;
  std::string buffer_;
  FolderNumbering folders_;
};

// The journal's size now; nothing when it cannot be looked at.
std::optional<std::uint64_t> JournalSize(const std::string& path);

// An Apply that renamed nothing leaves no journal: it is removed, and the record
// names none.
void RemoveJournal(ApplyRecord& record);
// A journal that stopped being written part of the way through an Apply that then went
// on to its end would say, after a restart, that the Apply did not finish. It is
// emptied (which needs no room on a full file system) and stays the newest journal, so
// that no older Apply is offered in its place; the record, which holds every step in
// memory, names no journal from then on.
void EmptyLostJournal(ApplyRecord& record);

}  // namespace tamsor
