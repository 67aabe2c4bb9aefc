#include "transforms/title_match.h"

#include "core/tree_walk.h"
#include "transforms/regex_replace.h"

namespace tamsor {
namespace {

// The rows for which `matches(title)` differs from `invert`, as ranges: a row joins the
// range of the row before it where it can, so that runs of rows cost one range each.
template <typename Matches>
RowRanges RowsWhere(const FileList& rows, bool invert, Matches matches) {
  RowRanges found;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (matches(rows[i].title()) == invert)
      continue;
    if (!found.empty() && found.back().end == i)
      ++found.back().end;
    else
      found.push_back({i, i + 1});
  }
  return found;
}

}  // namespace

TitleMatch MatchTitles(const FileList& rows, const TitleQuery& query) {
  TitleMatch match;
  if (!query.usePattern) {
    const NamePatterns patterns(query.text);
    match.rows = RowsWhere(rows, query.invert,
                           [&](std::string_view title) { return patterns.Matches(title); });
    return match;
  }
  const BytePattern pattern(query.text, !query.matchCase);
  if (!pattern.valid()) {
    match.error = pattern.error();
    return match;
  }
  match.rows =
      RowsWhere(rows, query.invert, [&](std::string_view title) { return pattern.Finds(title); });
  return match;
}

}  // namespace tamsor
