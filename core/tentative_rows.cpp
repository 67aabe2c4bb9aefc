/*
 * Keeps a preview's new names and statuses beside the listed rows, storing only names that differ
 * from the listed ones. Reset sizes the arrays and copies the statuses; each Part then appends its
 * rows' names to its own byte block, and a row finds its name again by start and length. Reset
 * must come before any other use, in the marks too, which hold an index into a list of shared
 * notes.
 */
#include "core/tentative_rows.h"

#include <algorithm>
#include <stdexcept>

namespace tamsor {

void TentativeRows::Row::SetNewName(std::string_view name) const {
  TentativeRows& rows = *rows_;
  // What the listed row has already costs nothing to keep.
  if (name == Listed().newName()) {
    rows.nameLength_[index_] = kListedName;
    return;
  }
  platform::LargeVector<char>& block = *bytes_;
  // Keeps both start and length below kListedName, so a stored length is never mistaken for the
  // mark. A name set again is appended anew; the old bytes stay until Reset.
  if (block.size() + name.size() >= kListedName)
    throw std::length_error("TentativeRows: new names of 4 GiB in one part");
  const std::size_t start = block.size();
  // The name may be a view of this very block, which moves as it grows.
  const char* const base = block.data();
  if (base != nullptr && name.data() >= base && name.data() < base + block.size()) {
    const std::size_t from = static_cast<std::size_t>(name.data() - base);
    block.resize(start + name.size());
    std::copy_n(block.data() + from, name.size(), block.data() + start);
  } else {
    block.insert(block.end(), name.begin(), name.end());
  }
  rows.nameStart_[index_] = static_cast<std::uint32_t>(start);
  rows.nameLength_[index_] = static_cast<std::uint32_t>(name.size());
}

// With 5 rows in 4 parts, partRows_ is 2: the parts cover 0-2, 2-4, 4-5 and 5-5, the last one
// empty.
TentativeRows::Part::Part(TentativeRows& rows, std::size_t part)
    : rows_(&rows),
      begin_(std::min(part * rows.partRows_, rows.size())),
      end_(part + 1 == rows.parts_ ? rows.size()
                                   : std::min((part + 1) * rows.partRows_, rows.size())),
      bytes_(&rows.partBytes_[part]) {}

void TentativeRows::Reset(const FileList& listed, std::size_t parts, StopSign stop) {
  listed_ = &listed;
  stop_ = stop;
  const std::size_t count = listed.size();
  parts_ = std::max<std::size_t>(parts, 1);
  partRows_ = std::max<std::size_t>((count + parts_ - 1) / parts_, 1);
  partBytes_.resize(parts_);
  for (platform::LargeVector<char>& bytes : partBytes_)
    bytes.clear();
  // Old starts may remain, since a start is read only where the length is not kListedName.
  nameStart_.resize(count);
  nameLength_.assign(count, kListedName);
  status_.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    status_[i] = static_cast<std::uint8_t>(listed[i].status());
}

std::string_view TentativeRows::NewName(std::size_t index) const {
  const std::uint32_t length = nameLength_[index];
  if (length == kListedName)
    return (*listed_)[index].newName();
  return {partBytes_[PartOf(index)].data() + nameStart_[index], length};
}

bool TentativeRows::HasNewName(std::size_t index) const {
  if (nameLength_[index] == kListedName)
    return (*listed_)[index].hasNewName();
  // A preview can set the title itself over a listed new name: changed, yet nothing to rename.
  return NewName(index) != (*listed_)[index].title();
}

std::size_t TentativeRows::CountChangedNames() const {
  return static_cast<std::size_t>(
      std::count_if(nameLength_.begin(), nameLength_.end(),
                    [](std::uint32_t length) { return length != kListedName; }));
}

void TentativeMarks::Reset(std::size_t rows) {
  noteIndex_.assign(rows, kListedNote);
  notes_.assign(1, nullptr);
  marked_ = 0;
}

void TentativeMarks::SetNote(std::size_t index, const RowNotePtr& note) {
  if (note == nullptr) {
    noteIndex_[index] = 1;  // notes_[0]: no note
    return;
  }
  // Neighbouring rows refused for one reason share one note: kept once.
  if (notes_.back() != note)
    notes_.push_back(note);
  // One past the note's position: the first note sits at notes_[1] and is stored as 2, leaving 0
  // for the listed row's.
  noteIndex_[index] = static_cast<std::uint32_t>(notes_.size());
  ++marked_;
}

}  // namespace tamsor
