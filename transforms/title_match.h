#pragma once

#include <string>

#include "core/file_list.h"
#include "core/row_scope.h"

namespace tamsor {

// What "패턴으로 선택..." looks for in the rows' titles (the names on disk, as bytes).
struct TitleQuery {
  // A list of wildcards ("*.jpg;*.png", as NamePatterns reads it: ASCII letters match
  // either case), or with `usePattern` a Perl-compatible pattern that matches anywhere
  // in the title (as the pattern replacement compiles it: bytes, no UTF mode).
  std::string text;
  bool usePattern = false;
  bool matchCase = false;  // the pattern only: letter case counts
  bool invert = false;     // the rows whose title does not match
};

struct TitleMatch {
  RowRanges rows;     // the rows found, in list order
  std::string error;  // why the pattern does not compile, with its offset; empty when it does
};

// The rows of `rows` whose title matches `query`. A pattern that does not compile finds
// no row, not even with `invert`, and says why.
TitleMatch MatchTitles(const FileList& rows, const TitleQuery& query);

}  // namespace tamsor
