#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "commit/apply_plan.h"
#include "core/file_list.h"
#include "platform/rename_noreplace.h"

// The reasons Apply and Undo give their rows.
namespace tamsor {

std::shared_ptr<const RowNote> MakeNote(RowProblem problem, int error = 0, std::string detail = {});

// The notes of a plan's refusals. Rows refused for one reason that name one other row
// share one note: a preview that makes a million new names collide makes a note for
// each name they collide on, not for each row.
class RefusalNotes {
 public:
  explicit RefusalNotes(const FileList& rows) : rows_(rows) {}
  // Good while this object lives.
  const std::shared_ptr<const RowNote>& For(const Refusal& refusal);

 private:
  struct Recent {
    std::uint64_t key = UINT64_MAX;
    const std::shared_ptr<const RowNote>* note = nullptr;  // in notes_, whose entries stay put
  };
  const FileList& rows_;
  // The notes given lately, by their keys: rows of a few folders mixed in one list take
  // turns among a few notes.
  std::array<Recent, 64> recent_{};
  std::unordered_map<std::uint64_t, std::shared_ptr<const RowNote>> notes_;
};

// Why a rename of the checked item `to` a name in `folderPath` failed.
std::shared_ptr<const RowNote> RenameFailureNote(platform::RenameError error,
                                                 const std::string& folderPath,
                                                 const std::string& to);

// Why a row failed, or why Apply would fail it, as one English sentence: the English
// of the window's note (ui/row_notes.cpp), naming the other row or item as its bytes
// and ending, where the note has a system error, with the system's own text in
// parentheses (in the language of the process's locale). For a program without the
// window, tamsor-rename.
std::string RowNoteSentence(const RowNote& note);

}  // namespace tamsor
