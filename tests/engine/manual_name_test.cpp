/*
 * Checks what a name typed by hand does to one row. Text with the same bytes as the title changes
 * nothing and returns false; other text, even an empty one, becomes the new name, sets the status
 * to "Ready" and returns true. Each case builds a fresh list of one row and reads that row again
 * after the call.
 */
#include "transforms/manual_name.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/listed_rows.h"

namespace tamsor {
namespace {

TEST(TakeManualName, TheTypedNameIsTakenUnlessItIsTheTitle) {
  // The typed text is weighed against the title and not against the pending new name. So for title
  // "a.txt" and failed new name "b.txt", typing "b.txt" again counts as a change and turns "Fail"
  // into "Ready".
  const struct {
    const char* what;
    test::ListedRow before;
    std::string typed;
    bool changed;
    std::string newName;
    std::string status;
  } cases[] = {
      {"a new name", {"a.txt", "a.txt", "", "/d/a.txt"}, "b.txt", true, "b.txt", "Ready"},
      {"the title again keeps a preview's result",
       {"a.txt", "1_a.txt", "Ready", "/d/a.txt"},
       "a.txt",
       false,
       "1_a.txt",
       "Ready"},
      {"the title again after a failure keeps the mark",
       {"a.txt", "b.txt", "Fail", "/d/a.txt"},
       "a.txt",
       false,
       "b.txt",
       "Fail"},
      {"the preview's own name is taken again and made ready",
       {"a.txt", "b.txt", "Fail", "/d/a.txt"},
       "b.txt",
       true,
       "b.txt",
       "Ready"},
      {"letter case counts", {"a.txt", "a.txt", "", "/d/a.txt"}, "A.txt", true, "A.txt", "Ready"},
      {"nothing is trimmed", {"a.txt", "a.txt", "", "/d/a.txt"}, "a.txt ", true, "a.txt ", "Ready"},
      {"an empty name is taken (Apply fails it)",
       {"a.txt", "a.txt", "", "/d/a.txt"},
       "",
       true,
       "",
       "Ready"},
      {"bytes that are not UTF-8 stay exact",
       {"\xE9 \xB0\xA1", "\xE9 \xB0\xA1", "", "/d/\xE9 \xB0\xA1"},
       "\xE9 \xB0\xA1.bak",
       true,
       "\xE9 \xB0\xA1.bak",
       "Ready"},
      {"the same bytes as the title are the title",
       {"\xE9 \xB0\xA1", "x", "Ready", "/d/\xE9 \xB0\xA1"},
       "\xE9 \xB0\xA1",
       false,
       "x",
       "Ready"},
  };
  for (const auto& c : cases) {
    FileList list;
    // The row refers into the list, so the checks below read what the call wrote.
    const FileList::Row row = test::AppendListed(list, c.before);
    EXPECT_EQ(TakeManualName(row, c.typed), c.changed) << c.what;
    EXPECT_EQ(row.newName(), c.newName) << c.what;
    EXPECT_EQ(row.statusText(), c.status) << c.what;
    EXPECT_EQ(row.title(), c.before.title) << c.what;
    EXPECT_EQ(row.path(), c.before.path) << c.what;
  }
}

}  // namespace
}  // namespace tamsor
