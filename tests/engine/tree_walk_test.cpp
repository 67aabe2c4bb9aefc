// Walking a folder's tree on a real file system: which entries each choice of options
// adds, in which order, and what links, unreadable folders and a stop do to the walk.
#include "core/tree_walk.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using Kinds = WalkOptions::Kinds;
using Strings = std::vector<std::string>;

// The walk's paths below `root`, checked to begin with it and a single '/'.
Strings Below(const std::string& root, const platform::PathList& paths) {
  Strings below;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string_view path = paths[i];
    EXPECT_TRUE(path.starts_with(root + "/")) << path;
    below.emplace_back(path.substr(root.size() + 1));
  }
  return below;
}

// A small tree with what a walk must get right: hidden entries, a name in capitals,
// names that are not UTF-8, links to folders inside and outside the tree and one back
// up to its parent (a loop), and folders two levels down.
class TreeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root.WriteFile(".dot.txt");
    root.MakeDir(".hidden");
    root.WriteFile(".hidden/inner.txt");
    root.WriteFile("B.JPG");
    root.WriteFile("a.jpg");
    root.MakeDir("node_modules");
    root.WriteFile("node_modules/m.js");
    root.MakeDir("sub");
    root.MakeDir("sub/deep");
    root.WriteFile("sub/deep/x.jpg");
    root.WriteFile("sub/y.txt");
    ASSERT_EQ(::symlink("..", (root / "sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink("sub", (root / "link_to_sub").c_str()), 0);
    outside.WriteFile("not in the tree.jpg");
    ASSERT_EQ(::symlink(outside.path().c_str(), (root / "outside").c_str()), 0);
    root.WriteFile("\xc7\xd1.txt");          // EUC-KR, not UTF-8
    root.WriteFile("\xff\xfe caf\xe9.jpg");  // Latin-1 after two bytes UTF-8 never has
  }

  Strings Walk(const WalkOptions& options) {
    const WalkResult result = WalkFolder(root.path(), options);
    EXPECT_FALSE(result.stopped);
    EXPECT_EQ(result.unreadableFolders, 0u);
    return Below(root.path(), result.paths);
  }

  TempDir root;
  TempDir outside;
};

WalkOptions AnyDepth() {
  WalkOptions options;
  options.depth = 0;
  return options;
}

struct Case {
  const char* what;
  WalkOptions options;
  Strings expected;
};

TEST_F(TreeWalkTest, EachChoiceAddsItsEntriesInByteOrderDepthFirst) {
  WalkOptions depth2 = AnyDepth();
  depth2.depth = 2;
  WalkOptions filesOnly = AnyDepth();
  filesOnly.kinds = Kinds::kFilesOnly;
  WalkOptions foldersOnly = AnyDepth();
  foldersOnly.kinds = Kinds::kFoldersOnly;
  WalkOptions jpegs = AnyDepth();
  jpegs.include = "*.jpg";
  WalkOptions oneLetterJpegs = AnyDepth();
  oneLetterJpegs.include = "?.jpg";
  WalkOptions excluded = AnyDepth();
  excluded.exclude = "node_modules; SUB";
  WalkOptions noHidden = AnyDepth();
  noHidden.hidden = false;
  WalkOptions topFilesNoHidden;
  topFilesNoHidden.kinds = Kinds::kFilesOnly;
  topFilesNoHidden.hidden = false;
  topFilesNoHidden.include = "*.JPG;*.txt";
  WalkOptions foldersIncluded = AnyDepth();
  foldersIncluded.kinds = Kinds::kFoldersOnly;
  foldersIncluded.include = "d*";  // "sub" does not match, yet "sub/deep" is found

  const Case cases[] = {
      {"the defaults: the folder's own entries, hidden ones and links too",
       WalkOptions{},
       {".dot.txt", ".hidden", "B.JPG", "a.jpg", "link_to_sub", "node_modules", "outside", "sub",
        "\xc7\xd1.txt", "\xff\xfe caf\xe9.jpg"}},
      {"any depth: a folder's row, then its contents; links are rows, never entered",
       AnyDepth(),
       {".dot.txt", ".hidden", ".hidden/inner.txt", "B.JPG", "a.jpg", "link_to_sub", "node_modules",
        "node_modules/m.js", "outside", "sub", "sub/deep", "sub/deep/x.jpg", "sub/loop",
        "sub/y.txt", "\xc7\xd1.txt", "\xff\xfe caf\xe9.jpg"}},
      {"two levels",
       depth2,
       {".dot.txt", ".hidden", ".hidden/inner.txt", "B.JPG", "a.jpg", "link_to_sub", "node_modules",
        "node_modules/m.js", "outside", "sub", "sub/deep", "sub/loop", "sub/y.txt", "\xc7\xd1.txt",
        "\xff\xfe caf\xe9.jpg"}},
      {"files only: links count as files",
       filesOnly,
       {".dot.txt", ".hidden/inner.txt", "B.JPG", "a.jpg", "link_to_sub", "node_modules/m.js",
        "outside", "sub/deep/x.jpg", "sub/loop", "sub/y.txt", "\xc7\xd1.txt",
        "\xff\xfe caf\xe9.jpg"}},
      {"folders only: no link to a folder",
       foldersOnly,
       {".hidden", "node_modules", "sub", "sub/deep"}},
      {"include matches ASCII letters in either case, in folders it does not add",
       jpegs,
       {"B.JPG", "a.jpg", "sub/deep/x.jpg", "\xff\xfe caf\xe9.jpg"}},
      {"'?' is one byte", oneLetterJpegs, {"B.JPG", "a.jpg", "sub/deep/x.jpg"}},
      {"an excluded folder is neither added nor entered",
       excluded,
       {".dot.txt", ".hidden", ".hidden/inner.txt", "B.JPG", "a.jpg", "link_to_sub", "outside",
        "\xc7\xd1.txt", "\xff\xfe caf\xe9.jpg"}},
      {"without hidden entries, a hidden folder is not entered either",
       noHidden,
       {"B.JPG", "a.jpg", "link_to_sub", "node_modules", "node_modules/m.js", "outside", "sub",
        "sub/deep", "sub/deep/x.jpg", "sub/loop", "sub/y.txt", "\xc7\xd1.txt",
        "\xff\xfe caf\xe9.jpg"}},
      {"the options together",
       topFilesNoHidden,
       {"B.JPG", "a.jpg", "\xc7\xd1.txt", "\xff\xfe caf\xe9.jpg"}},
      {"include picks folders among folders", foldersIncluded, {"sub/deep"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Walk(c.options), c.expected) << c.what;
}

// With the defaults a folder given with a '/' at its end, or through a link, gives its
// own entries under the path as given; a missing folder gives nothing and is counted.
TEST_F(TreeWalkTest, DefaultsTakeTheFolderAsGiven) {
  const Strings sub = {"deep", "loop", "y.txt"};
  const WalkResult slashed = WalkFolder(root.path() + "/", WalkOptions{});
  EXPECT_EQ(Below(root.path(), slashed.paths), Walk(WalkOptions{}));
  EXPECT_EQ(Below(root / "sub", WalkFolder(root / "sub", WalkOptions{}).paths), sub);
  EXPECT_EQ(Below(root / "link_to_sub", WalkFolder(root / "link_to_sub", WalkOptions{}).paths),
            sub);
  const WalkResult missing = WalkFolder(root / "missing", WalkOptions{});
  EXPECT_TRUE(missing.paths.empty());
  EXPECT_EQ(missing.unreadableFolders, 1u);
}

// The walk as a user to whom a folder's permissions apply. Permissions do not stop the
// superuser, whom the override of file permissions lets read any folder: as root the
// walk runs on a thread of its own that has given that up (capabilities belong to a
// thread), so the kernel refuses the folder as it would refuse anyone else.
WalkResult WalkAsAnyUser(const std::string& folder, const WalkOptions& options) {
  if (::geteuid() != 0)
    return WalkFolder(folder, options);
  WalkResult result;
  bool dropped = false;
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    if (::syscall(SYS_capget, &header, data) != 0)
      return;
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (::syscall(SYS_capset, &header, data) != 0)
      return;
    dropped = true;
    result = WalkFolder(folder, options);
  }).join();
  EXPECT_TRUE(dropped) << "the thread could not give up the override of permissions";
  return result;
}

TEST_F(TreeWalkTest, AFolderThatCannotBeReadIsCountedAndSkipped) {
  root.MakeDir("sub/locked");
  root.WriteFile("sub/locked/secret.txt");
  ASSERT_EQ(::chmod((root / "sub/locked").c_str(), 0), 0);
  const WalkResult result = WalkAsAnyUser(root.path(), AnyDepth());
  ASSERT_EQ(::chmod((root / "sub/locked").c_str(), 0700), 0);  // for the clean-up

  const Strings below = Below(root.path(), result.paths);
  Strings expected = Walk(AnyDepth());
  // Its row is there, and the walk goes on after it; only what it holds is missing.
  expected.erase(std::find(expected.begin(), expected.end(), "sub/locked/secret.txt"));
  EXPECT_EQ(below, expected);
  EXPECT_NE(std::find(below.begin(), below.end(), "sub/locked"), below.end());
  EXPECT_EQ(result.unreadableFolders, 1u);
  EXPECT_FALSE(result.stopped);

  const WalkResult missing = WalkFolder(root / "missing", AnyDepth());
  EXPECT_TRUE(missing.paths.empty());
  EXPECT_EQ(missing.unreadableFolders, 1u);
}

// A stop at any point keeps what was found until then: the first part of the whole
// walk. A folder of many entries is stopped between its batches of entries too.
TEST_F(TreeWalkTest, AStopKeepsTheFirstPartOfTheWalk) {
  root.MakeDir("sub/many");
  for (int i = 0; i < 700; ++i)
    root.WriteFile("sub/many/" + std::to_string(1000 + i));
  int looks = 0;
  const WalkResult whole = WalkFolder(root.path(), AnyDepth(), [&looks] {
    ++looks;
    return false;
  });
  ASSERT_FALSE(whole.stopped);
  const Strings all = whole.paths.ToStrings();
  ASSERT_GT(all.size(), 700u);
  // More looks than folders: the big folder is looked at between its batches.
  ASSERT_GT(looks, 7);

  std::size_t lastSize = 0;
  for (int stopAt = 1; stopAt <= looks; ++stopAt) {
    int asked = 0;
    const WalkResult part =
        WalkFolder(root.path(), AnyDepth(), [&asked, stopAt] { return ++asked >= stopAt; });
    EXPECT_TRUE(part.stopped) << stopAt;
    const Strings found = part.paths.ToStrings();
    ASSERT_LT(found.size(), all.size()) << stopAt;
    EXPECT_TRUE(std::equal(found.begin(), found.end(), all.begin())) << stopAt;
    EXPECT_GE(found.size(), lastSize) << stopAt;  // a later stop finds no less
    lastSize = found.size();
  }
  // Stopped inside the big folder: part of it was found, not all.
  EXPECT_GT(lastSize, 0u);
}

// The folders are read on another thread, a bounded way ahead of the paths made from
// them: a tree of more folders than that reader holds ahead still gives every path once,
// in order, and a stop while the reader waits for room ends the walk with its first part.
TEST(TreeWalkReadAhead, ATreeOfManyFoldersComesWholeAndInOrderAndStops) {
  test::TempDir root;
  constexpr int kFolders = 1500;  // more than the reader holds ahead
  Strings expected;
  for (int i = 0; i < kFolders; ++i) {
    const std::string folder = "d" + std::to_string(10000 + i);
    root.MakeDir(folder);
    root.WriteFile(folder + "/f");
    expected.push_back(folder);
    expected.push_back(folder + "/f");
  }
  WalkOptions options;
  options.depth = 0;
  const WalkResult whole = WalkFolder(root.path(), options);
  EXPECT_EQ(Below(root.path(), whole.paths), expected);
  EXPECT_EQ(whole.sight->items.size(), expected.size());
  EXPECT_EQ(whole.sight->folders.size(), static_cast<std::size_t>(kFolders) + 1);

  const WalkResult part = ExpandFolders({root.path()}, options, [](std::size_t found) {
    return found >= 200;  // the reader is well ahead by then
  });
  EXPECT_TRUE(part.stopped);
  const Strings found = Below(root.path(), part.paths);
  ASSERT_GE(found.size(), 200u);
  ASSERT_LT(found.size(), expected.size());
  EXPECT_TRUE(std::equal(found.begin(), found.end(), expected.begin()));
  EXPECT_EQ(part.sight->items.size(), found.size());
}

// A folder given on the command line becomes what its walk finds; any other path
// stays as it was given. The folders that could not be read are counted over all walks.
TEST_F(TreeWalkTest, ExpandFoldersReplacesOnlyFolders) {
  WalkOptions options = AnyDepth();
  options.include = "*.jpg";
  const std::string file = root / "a.jpg";
  const std::string missing = root / "missing.jpg";
  ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
  const WalkResult expanded =
      ExpandFolders({missing, root / "sub", file, root / "link_to_sub", root / "pipe"}, options);
  EXPECT_EQ(expanded.paths.ToStrings(), (Strings{missing, root / "sub/deep/x.jpg", file,
                                                 root / "link_to_sub/deep/x.jpg", root / "pipe"}));
  EXPECT_EQ(expanded.unreadableFolders, 0u);
  EXPECT_FALSE(expanded.stopped);
}

// The stop is asked with the count of every walk so far; once it says stop, the paths
// found are kept and the paths not yet reached are left out.
TEST_F(TreeWalkTest, ExpandFoldersStopsWithWhatItFound) {
  std::vector<std::size_t> counts;
  const WalkResult expanded = ExpandFolders({root / "a.jpg", root / "sub", root / "B.JPG"},
                                            AnyDepth(), [&counts](std::size_t found) {
                                              counts.push_back(found);
                                              return found >= 2;  // asked as "sub/deep" is entered
                                            });
  EXPECT_TRUE(expanded.stopped);
  EXPECT_EQ(expanded.paths.ToStrings(), (Strings{root / "a.jpg", root / "sub/deep"}));
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts.front(), 0u);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
}

struct PatternCase {
  const char* patterns;
  const char* name;
  bool matches;
};

TEST(NamePatternsTest, WildcardsMatchWholeNamesAsBytes) {
  const PatternCase cases[] = {
      {"*.jpg", "a.JPG", true},
      {"*.JPG", "a.jpg", true},
      {"*.jpg", "a.jpg.txt", false},
      {"*.jpg", "jpg", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"**a", "bba", true},
      {"a?c", "abc", true},
      {"a?c", "ac", false},
      {"?", "\xc7", true},            // one byte, whatever it is
      {"??", "\xea\xb0\x80", false},  // a character of three bytes is three
      {"caf\xc3\xa9*", "CAF\xc3\xa9.txt", true},
      {"\xc3\xa9", "\xc3\x89", false},  // only ASCII letters ignore case
      {"[ab]", "a", false},             // brackets are bytes like any other
      {"[ab]", "[AB]", true},
      {".git;node_modules", "node_modules", true},
      {".git;node_modules", ".github", false},
      {" *.png ; *.gif ", "x.gif", true},
      {"*.png;;", "x.png", true},
  };
  for (const PatternCase& c : cases)
    EXPECT_EQ(NamePatterns(c.patterns).Matches(c.name), c.matches) << c.patterns << " / " << c.name;
  EXPECT_TRUE(NamePatterns(" ; ;").empty());
  EXPECT_FALSE(NamePatterns(" ; ;").Matches("anything"));
}

}  // namespace
}  // namespace tamsor::test
