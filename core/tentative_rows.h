#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/file_list.h"
#include "platform/large_memory.h"

namespace tamsor {

// Whether a computation has been given up: the request it serves is no longer the
// newest. Read now and then by the loops that walk the rows; never waited on.
class StopSign {
 public:
  StopSign() = default;
  StopSign(const std::atomic<std::uint64_t>& newest, std::uint64_t mine)
      : newest_(&newest), mine_(mine) {}
  bool Given() const {
    return newest_ != nullptr && newest_->load(std::memory_order_relaxed) != mine_;
  }

 private:
  const std::atomic<std::uint64_t>* newest_ = nullptr;
  std::uint64_t mine_ = 0;
};

// A loop over the rows looks at its StopSign once per this many rows.
inline constexpr std::size_t kRowsBetweenStopLooks = 4096;

// The rows as a preview would leave them, kept beside the rows, which stay as they are:
// for each row the new name and the status the preview gives it. The live preview
// fills one off the window's thread while a dialog is open, through the very loops the
// previews run over the list (each loop is a template over the rows it walks), and the
// window shows it once it is whole; from then on nothing changes it.
//
// The rows are filled in parts of neighbouring rows, each by a thread of its own: a
// part's new names go into a block of its own, and each thread writes only its own
// rows' entries. The listed rows must not change while one is filled or shown.
class TentativeRows {
 public:
  // A row as a preview's loop sees it: the listed row's own fields, and the new name and
  // status that the preview has given it so far (the listed row's until then). The
  // names and methods are FileList::Row's, so that one loop serves both.
  class Row {
   public:
    Row(TentativeRows& rows, std::size_t index, platform::LargeVector<char>& bytes)
        : rows_(&rows), index_(index), bytes_(&bytes) {}
    std::string_view title() const { return Listed().title(); }
    std::string_view path() const { return Listed().path(); }
    std::string_view folderPath() const { return Listed().folderPath(); }
    bool isFolder() const { return Listed().isFolder(); }
    std::string_view newName() const { return rows_->NewName(index_); }
    RowStatus status() const { return rows_->Status(index_); }
    bool hasNewName() const { return rows_->HasNewName(index_); }
    std::size_t index() const { return index_; }
    void SetNewName(std::string_view name) const;
    void SetStatus(RowStatus status) const {
      rows_->status_[index_] = static_cast<std::uint8_t>(status);
    }

   private:
    FileList::ConstRow Listed() const { return (*rows_->listed_)[index_]; }

    TentativeRows* rows_;
    std::size_t index_;
    platform::LargeVector<char>* bytes_;  // where this row's part keeps its new names
  };

  // The rows of one part, walked as a preview's loop walks the list. Once the stop sign
  // is given the walk ends early, at the next look (every kRowsBetweenStopLooks rows):
  // whatever the loop made of the rows is then thrown away.
  class Part {
   public:
    class iterator {
     public:
      using iterator_category = std::forward_iterator_tag;
      using value_type = Row;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = Row;
      iterator() = default;
      iterator(const Part* part, std::size_t index) : part_(part), index_(index) {}
      Row operator*() const { return part_->RowAt(index_); }
      iterator& operator++() {
        ++index_;
        return *this;
      }
      iterator operator++(int) {
        iterator was = *this;
        ++index_;
        return was;
      }
      // The walk is over at the end of the part, or at a look once the sign is given.
      friend bool operator==(const iterator& at, const iterator& end) {
        return at.index_ == end.index_ ||
               (at.index_ % kRowsBetweenStopLooks == 0 && at.part_->StopGiven());
      }

     private:
      const Part* part_ = nullptr;
      std::size_t index_ = 0;
    };

    Part(TentativeRows& rows, std::size_t part);
    iterator begin() const { return iterator(this, begin_); }
    iterator end() const { return iterator(this, end_); }
    std::size_t size() const { return end_ - begin_; }
    std::size_t first() const { return begin_; }
    Row RowAt(std::size_t index) const { return Row(*rows_, index, *bytes_); }
    bool StopGiven() const { return rows_->stop_.Given(); }

   private:
    TentativeRows* rows_;
    std::size_t begin_;
    std::size_t end_;
    platform::LargeVector<char>* bytes_;
  };

  // A finished row, as the window and the check of new names read it.
  class ConstRow {
   public:
    ConstRow(const TentativeRows& rows, std::size_t index) : rows_(&rows), index_(index) {}
    std::string_view title() const { return Listed().title(); }
    std::string_view path() const { return Listed().path(); }
    std::string_view folderPath() const { return Listed().folderPath(); }
    bool isFolder() const { return Listed().isFolder(); }
    const platform::ItemIdentity& item() const { return Listed().item(); }
    const platform::ItemIdentity& folder() const { return Listed().folder(); }
    std::string_view newName() const { return rows_->NewName(index_); }
    RowStatus status() const { return rows_->Status(index_); }
    bool hasNewName() const { return rows_->HasNewName(index_); }
    std::size_t index() const { return index_; }

   private:
    FileList::ConstRow Listed() const { return (*rows_->listed_)[index_]; }

    const TentativeRows* rows_;
    std::size_t index_;
  };

  // Every row as `listed` holds it now, in `parts` parts of about equal size (at least
  // one), to be filled under `stop`. Keeps the room of an earlier filling.
  void Reset(const FileList& listed, std::size_t parts, StopSign stop);

  const FileList& listed() const { return *listed_; }
  std::size_t size() const { return status_.size(); }
  std::size_t partCount() const { return parts_; }
  Part PartAt(std::size_t part) { return Part(*this, part); }
  const StopSign& stop() const { return stop_; }

  ConstRow operator[](std::size_t index) const { return ConstRow(*this, index); }
  std::string_view NewName(std::size_t index) const;
  RowStatus Status(std::size_t index) const { return static_cast<RowStatus>(status_[index]); }
  // The new name is not the title: Apply would rename the row.
  bool HasNewName(std::size_t index) const;
  // The preview changes the row's new name.
  bool NameChanged(std::size_t index) const { return nameLength_[index] != kListedName; }
  // How many rows' new names the preview changes.
  std::size_t CountChangedNames() const;

 private:
  static constexpr std::uint32_t kListedName = 0xFFFFFFFF;  // the listed row's new name

  std::size_t PartOf(std::size_t index) const { return index / partRows_; }

  const FileList* listed_ = nullptr;
  StopSign stop_;
  std::size_t parts_ = 1;
  std::size_t partRows_ = 1;                            // rows in each part but the last
  std::vector<platform::LargeVector<char>> partBytes_;  // each part's new names
  platform::LargeVector<std::uint32_t> nameStart_;      // in the block of the row's part
  platform::LargeVector<std::uint32_t> nameLength_;     // kListedName: the listed row's
  platform::LargeVector<std::uint8_t> status_;
};

// The marks the check of new names gives the rows of a TentativeRows (commit/clash_check.h
// makes them): for each row why Apply would fail it, or nothing; a row the check passes
// over (one that failed) keeps the listed row's note.
class TentativeMarks {
 public:
  void Reset(std::size_t rows);
  std::size_t size() const { return noteIndex_.size(); }
  void SetNote(std::size_t index, const RowNotePtr& note);
  // The note the row shows: `listed` where the check passed the row over.
  const RowNotePtr& NoteOf(std::size_t index, const RowNotePtr& listed) const {
    const std::uint32_t at = noteIndex_[index];
    return at == kListedNote ? listed : notes_[at - 1];
  }
  // Rows given a note, which all carry a mark: the check passes over failed rows only.
  std::size_t marked() const { return marked_; }

 private:
  static constexpr std::uint32_t kListedNote = 0;

  platform::LargeVector<std::uint32_t> noteIndex_;  // 0: the listed row's; k: notes_[k - 1]
  std::vector<RowNotePtr> notes_;                   // entry 0 is no note
  std::size_t marked_ = 0;
};

}  // namespace tamsor
