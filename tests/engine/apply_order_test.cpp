// Apply brings the disk to what the preview shows whenever that is possible: chains,
// swaps, cycles, folders with their contents, the same item listed twice; and it
// renames nothing but the items that were listed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <ostream>

#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

// The test hands rows to the list in this order and compares statuses by index, so each case needs
// exactly one status per row.
struct OrderCase {
  const char* what;
  std::vector<std::string> made;  // files (content: their own path) and folders ("x/")
  std::vector<std::pair<std::string, std::string>> rows;  // path, new name
  std::vector<std::string> statuses;
  // Because a file's content is the path it was made with, an entry reads as where the item is now
  // and where it came from: {"B/y.txt", "A/x.txt"} is the file made as A/x.txt. Folders carry an
  // empty value.
  std::map<std::string, std::string> after;  // the whole tree afterwards
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// OrderCase. Failure messages then show the case's description in place of a dump of its fields.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.what;
}

// Row paths are those of the tree as it was made, whatever earlier rows do to it. In the first
// case the row "A/x.txt" means the file made there, although A becomes B and C takes the name A:
// it must end as B/y.txt, and the x.txt that came with C must keep its name. In the second case
// "a" is listed twice, and the third row must fail and not rename the former b, which by then is
// called a.
const std::vector<OrderCase> kOrderCases = {
    {"a folder renamed away, another given its name, a file in the first renamed",
     {"A/", "A/x.txt", "C/", "C/x.txt"},
     {{"A", "B"}, {"C", "A"}, {"A/x.txt", "y.txt"}},
     {"Success", "Success", "Success"},
     {{"B/", ""}, {"B/y.txt", "A/x.txt"}, {"A/", ""}, {"A/x.txt", "C/x.txt"}}},
    {"the same path twice: the first row renames it, the second fails",
     {"a", "b"},
     {{"a", "1_a"}, {"b", "a"}, {"a", "3_a"}},
     {"Success", "Success", "Fail"},
     {{"1_a", "a"}, {"a", "b"}}},
    {"a swap",
     {"a.txt", "b.txt"},
     {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}},
     {"Success", "Success"},
     {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}},
    {"a chain listed from its start",
     {"x", "y"},
     {{"x", "y"}, {"y", "z"}},
     {"Success", "Success"},
     {{"y", "x"}, {"z", "y"}}},
    {"a chain listed from its end",
     {"x", "y"},
     {{"y", "z"}, {"x", "y"}},
     {"Success", "Success"},
     {{"y", "x"}, {"z", "y"}}},
    {"a cycle of three",
     {"a", "b", "c"},
     {{"a", "b"}, {"b", "c"}, {"c", "a"}},
     {"Success", "Success", "Success"},
     {{"b", "a"}, {"c", "b"}, {"a", "c"}}},
    {"a swap of folders with their contents",
     {"p/", "p/in", "q/", "q/in"},
     {{"p", "q"}, {"q", "p"}, {"p/in", "from-p"}, {"q/in", "from-q"}},
     {"Success", "Success", "Success", "Success"},
     {{"q/", ""}, {"q/from-p", "p/in"}, {"p/", ""}, {"p/from-q", "q/in"}}},
    {"a folder before its contents, at any depth",
     {"D/", "D/f", "D/sub/", "D/sub/g"},
     {{"D", "E"}, {"D/f", "f2"}, {"D/sub/g", "g2"}},
     {"Success", "Success", "Success"},
     {{"E/", ""}, {"E/f2", "D/f"}, {"E/sub/", ""}, {"E/sub/g2", "D/sub/g"}}},
    {"contents before their folder",
     {"D/", "D/f", "D/sub/", "D/sub/g"},
     {{"D/sub/g", "g2"}, {"D/sub", "sub2"}, {"D/f", "f2"}, {"D", "E"}},
     {"Success", "Success", "Success", "Success"},
     {{"E/", ""}, {"E/f2", "D/f"}, {"E/sub2/", ""}, {"E/sub2/g2", "D/sub/g"}}},
    {"a chain whose end cannot move leaves the rest where they were",
     {"x", "y", "z"},
     {{"x", "y"}, {"y", "z"}},
     {"Fail", "Fail"},
     {{"x", "x"}, {"y", "y"}, {"z", "z"}}},
    {"two rows for one new name: the first in the list gets it",
     {"a", "b"},
     {{"b", "c"}, {"a", "c"}},
     {"Success", "Fail"},
     {{"a", "a"}, {"c", "b"}}},
    {"a file moved into a folder that is renamed after it, with another folder renamed first",
     {"A", "d/", "f/"},
     {{"d", "e"}, {"A", "f/a"}, {"f", "g"}},
     {"Success", "Success", "Success"},
     {{"e/", ""}, {"g/", ""}, {"g/a", "A"}}},
    {"a folder moved into another, its subfolder renamed, then the other renamed",
     {"d/", "d/e/", "f/"},
     {{"d", "f/a"}, {"d/e", "E"}, {"f", "F"}},
     {"Success", "Success", "Success"},
     {{"F/", ""}, {"F/a/", ""}, {"F/a/E/", ""}}},
};

// EngineTest is already a fixture, so only the parameter interface is added. TestWithParam would
// bring in a second testing::Test base.
class ApplyOrder : public EngineTest, public testing::WithParamInterface<OrderCase> {};

// Builds the tree, lists the rows, gives them their new names and applies once. Statuses, disk and
// row paths are then checked separately, since a rename can be right on disk while its row points
// to the old place.
TEST_P(ApplyOrder, TheDiskEndsAsThePreviewShows) {
  const OrderCase& c = GetParam();
  TempDir dir;
  for (const std::string& made : c.made) {
    // The trailing slash only marks a folder in the table and is cut off before the folder is
    // made: "D/sub/" becomes "D/sub". An empty string in made is not allowed, as back() needs a
    // character.
    if (made.back() == '/') {
      dir.MakeDir(made.substr(0, made.size() - 1));
    } else {
      dir.WriteFile(made, made);
    }
  }
  std::vector<std::string> paths;
  // Duplicates are kept on purpose, so that a path named by two rows of the case is listed twice.
  for (const auto& row : c.rows)
    paths.push_back(dir / row.first);
  // New names are set by index below, which relies on Drop adding one row per path, in the given
  // order, to a list that starts empty.
  Drop(paths);
  for (std::size_t i = 0; i < c.rows.size(); ++i)
    workspace.fileList[i].SetNewName(c.rows[i].second);

  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Statuses(), c.statuses);
  // Comparing the whole tree, and not just the expected names, also catches an item left under a
  // temporary name after a swap or a cycle, and a listed folder's contents that went astray.
  EXPECT_EQ(Tree(dir.path()), c.after);
  // Every row that succeeded names its item where it now is.
  for (const FileList::ConstRow row : workspace.fileList) {
    // A failed row is left out here, because its title and path need not agree with any rename.
    if (row.statusText() == kStatusSuccess) {
      EXPECT_TRUE(Exists(std::string(row.path()))) << row.path();
      // Its name; a new name with a '/' moved it into a folder that may have moved since.
      const std::string_view name = row.title().substr(row.title().rfind('/') + 1);
      // When there is no '/', rfind gives npos and adding 1 wraps to 0, so the whole string is
      // compared. For the row renamed to "f/a" both sides come down to "a", though its folder is
      // called g by then.
      EXPECT_EQ(row.path().substr(row.path().rfind('/') + 1), name);
    }
  }
}

// The tests are numbered by position in kOrderCases, as in
// Cases/ApplyOrder.TheDiskEndsAsThePreviewShows/0, so a case added in the middle shifts the
// numbers after it.
INSTANTIATE_TEST_SUITE_P(Cases, ApplyOrder, testing::ValuesIn(kOrderCases));

// These tests change the disk, or the row, between listing and applying. A row must then fail with
// a note that says why, and nothing that was not listed may be renamed.
class ApplyIdentityTest : public EngineTest {
 protected:
  // Null when the row carries no note, which is what a row that succeeded is expected to have.
  const RowNote* NoteOf(std::size_t row) const { return workspace.fileList[row].note().get(); }
  TempDir dir;
};

// After the swap, mine/x.txt still resolves, but through the link to elsewhere/x.txt. A rename
// that went by the path alone would succeed on a file that nobody listed.
TEST_F(ApplyIdentityTest, AFolderSwappedForALinkIsNotFollowed) {
  dir.MakeDir("mine");
  dir.WriteFile("mine/x.txt", "mine");
  dir.MakeDir("elsewhere");
  dir.WriteFile("elsewhere/x.txt", "not listed");
  Drop({dir / "mine/x.txt"});
  workspace.fileList[0].SetNewName("y.txt");
  // Between preview and Apply, the folder on the row's path becomes a link.
  ASSERT_EQ(::rename((dir / "mine").c_str(), (dir / "moved-away").c_str()), 0);
  // The link's target is relative, so it resolves against the folder that holds the link and leads
  // to the folder made above.
  ASSERT_EQ(::symlink("elsewhere", (dir / "mine").c_str()), 0);

  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(workspace.fileList[0].statusText(), "Fail");
  ASSERT_NE(NoteOf(0), nullptr);
  EXPECT_EQ(NoteOf(0)->problem, RowProblem::kFolderChanged);
  // Each file has its own content, so these two reads prove that neither the file behind the link
  // nor the listed one in its moved folder was touched.
  EXPECT_EQ(ReadFile(dir / "elsewhere/x.txt"), "not listed");
  EXPECT_EQ(ReadFile(dir / "moved-away/x.txt"), "mine");
}

TEST_F(ApplyIdentityTest, OnlyTheListedItemIsRenamed) {
  const std::string replaced = dir.WriteFile("replaced", "listed");
  const std::string gone = dir.WriteFile("gone");
  // Only the path is built here. The item does not exist when it is listed, so the row has nothing
  // on disk to be recognised by later.
  const std::string missing = dir / "never-there";
  Drop({replaced, gone, missing});
  for (const FileList::Row row : workspace.fileList)
    row.SetNewName(std::string(row.title()) + ".new");
  // Made while the listed file still exists, so it cannot reuse its inode number.
  const std::string other = dir.WriteFile("other", "another file under the listed name");
  // rename puts the other file in place of the listed one: the name is the same, the file behind
  // it is not.
  ASSERT_EQ(::rename(other.c_str(), replaced.c_str()), 0);
  ASSERT_EQ(::unlink(gone.c_str()), 0);
  dir.WriteFile("never-there", "appeared after it was listed");

  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Fail", "Fail", "Fail"}));
  EXPECT_EQ(NoteOf(0)->problem, RowProblem::kItemReplaced);
  EXPECT_EQ(NoteOf(1)->problem, RowProblem::kItemGone);
  EXPECT_EQ(NoteOf(1)->error, ENOENT);
  // A file that turns up where nothing was at listing time counts as replaced, not as the item
  // that was meant.
  EXPECT_EQ(NoteOf(2)->problem, RowProblem::kItemReplaced);
  // "other" was moved onto "replaced" and "gone" was deleted, so two names remain, and none of
  // them ends in ".new".
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"never-there", "replaced"}));
}

TEST_F(ApplyIdentityTest, AnItemOfTheOtherKindUnderTheListedIdentityIsNotRenamed) {
  // As after a listed file was deleted and the folder made under its name was given its
  // inode number: the identity matches, the kind does not. Both ways round.
  dir.MakeDir("folder");
  dir.WriteFile("file", "file");
  Drop({dir / "folder", dir / "file"});
  // The entries are copied out before the list is cleared, so they keep what was recorded about
  // the items when they were dropped. Only the kind is then turned round, which makes it the one
  // thing that can give the mismatch away.
  std::vector<FileEntry> entries = {workspace.fileList.Entry(0), workspace.fileList.Entry(1)};
  workspace.fileList.clear();
  for (FileEntry& entry : entries) {
    entry.isFolder = !entry.isFolder;
    entry.newName = entry.title + ".new";
    workspace.fileList.Append(entry);
  }

  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(Statuses(), (std::vector<std::string>{"Fail", "Fail"}));
  for (std::size_t i = 0; i < 2; ++i) {
    ASSERT_NE(NoteOf(i), nullptr);
    EXPECT_EQ(NoteOf(i)->problem, RowProblem::kItemReplaced);
  }
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"file", "folder"}));
}

// paths, names and expected run in parallel: entry i of each belongs to row i. A row added to one
// has to be added to all three at the same place.
TEST_F(ApplyIdentityTest, EveryFailureKeepsItsReason) {
  std::vector<std::string> paths;
  for (const char* name : {"empty", "dot", "long", "taken", "first", "second", "nosub"})
    paths.push_back(dir.WriteFile(name));
  dir.WriteFile("occupied");
  Drop(paths);
  // The third name is one byte longer than the 255 that common file systems allow. The fifth and
  // sixth rows both ask for "same", so the earlier one gets it and only the later one fails.
  const std::vector<std::string> names = {
      "", "..", std::string(256, 'n'), "occupied", "same", "same", "nosuch/x"};
  for (std::size_t i = 0; i < names.size(); ++i)
    workspace.fileList[i].SetNewName(names[i]);

  Run({OperationCode::kApplyRenames});
  // error is an errno value, and 0 where the name alone or another row settles the matter. detail
  // is the path that stands in the way; for the row beaten to "same" that is the original path of
  // the winner, dir / "first", not the name they both wanted.
  const struct {
    RowProblem problem;
    int error;
    std::string detail;
  } expected[] = {
      {RowProblem::kEmptyName, 0, ""},
      {RowProblem::kDotName, 0, ""},
      {RowProblem::kNameTooLong, 0, ""},
      {RowProblem::kTakenOnDisk, EEXIST, dir / "occupied"},
      {RowProblem::kNone, 0, ""},
      {RowProblem::kTakenByEarlierRow, 0, dir / "first"},
      {RowProblem::kNoSuchSubfolder, ENOENT, dir / "nosuch"},
  };
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    if (expected[i].problem == RowProblem::kNone) {
      EXPECT_EQ(workspace.fileList[i].statusText(), "Success");
      EXPECT_EQ(NoteOf(i), nullptr);
      continue;
    }
    EXPECT_EQ(workspace.fileList[i].statusText(), "Fail");
    ASSERT_NE(NoteOf(i), nullptr);
    EXPECT_EQ(NoteOf(i)->problem, expected[i].problem);
    EXPECT_EQ(NoteOf(i)->error, expected[i].error);
    EXPECT_EQ(NoteOf(i)->detail, expected[i].detail);
  }

  // A row that succeeds later loses its old reason.
  ASSERT_EQ(::unlink((dir / "occupied").c_str()), 0);
  Run({OperationCode::kApplyRenames});
  EXPECT_EQ(workspace.fileList[3].statusText(), "Success");
  EXPECT_EQ(NoteOf(3), nullptr);
}

}  // namespace
}  // namespace tamsor::test
