#include "core/add_dropped_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "core/tree_walk.h"
#include "platform/item_identity.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

std::vector<std::string> Paths(const FileList& rows) {
  std::vector<std::string> paths;
  for (const FileList::ConstRow row : rows)
    paths.emplace_back(row.path());
  return paths;
}

class AddDroppedFilesTest : public EngineTest {
 protected:
  // Each row records what a look at its own path records: the item, a folder as a
  // folder, a link as a link and not what it leads to, and the icon's kind to match.
  void ExpectWhatALookRecords(const std::vector<std::string>& paths) {
    ASSERT_EQ(host.iconKinds.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      const platform::ItemAt looked = platform::LookAt(paths[i]);
      const FileList::ConstRow row = workspace.fileList[i];
      EXPECT_TRUE(row.item() == looked.identity);
      EXPECT_EQ(row.isFolder(), looked.isFolder);
      const platform::EntryKind kind = looked.isFolder ? platform::EntryKind::kFolder
                                       : looked.isLink ? platform::EntryKind::kUnknown
                                                       : platform::EntryKind::kOther;
      EXPECT_EQ(host.iconKinds[i], kind);
    }
  }
};

TEST_F(AddDroppedFilesTest, NewRowsFollowTheDropOrder) {
  workspace.icons = {7, 8};  // the two sort arrows
  Drop({"/data/b.txt", "/data/a folder", "/data/\xB0\xA1.txt", "/"});

  ASSERT_EQ(workspace.fileList.size(), 4u);
  const std::vector<std::string> titles{"b.txt", "a folder", "\xB0\xA1.txt", ""};
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const FileList::ConstRow row = workspace.fileList[i];
    EXPECT_EQ(row.title(), titles[i]);
    EXPECT_EQ(row.newName(), titles[i]);
    EXPECT_EQ(row.statusText(), "");
    EXPECT_EQ(row.iconIndex(), static_cast<int>(i) + 2);  // its own entry after the arrows
  }
  EXPECT_EQ(Paths(workspace.fileList)[2], "/data/\xB0\xA1.txt");
  EXPECT_EQ(workspace.icons.size(), 6u);
  EXPECT_EQ(host.status, "Add complete");
  EXPECT_EQ(host.statusHistory.front(), "Adding...Please wait");
  EXPECT_EQ(host.progressMaximum, 4);
  EXPECT_EQ(host.progressPosition, 4);
  EXPECT_EQ(host.fileCountUpdates, 4);
  EXPECT_EQ(host.batchDepth, 0);
  EXPECT_EQ(host.batchesEnded, 1);
}

// Each row records its item and the folder holding it, also when the drop goes back
// and forth between folders, and a path in a folder that does not exist records none.
TEST_F(AddDroppedFilesTest, EachRowRecordsItsItemAndItsOwnFolder) {
  TempDir root;
  const std::string a = root.MakeDir("a");
  const std::string b = root.MakeDir("b");
  const std::vector<std::string> paths = {root.WriteFile("a/1"),
                                          root.WriteFile("b/1"),
                                          root.WriteFile("a/2"),
                                          root.WriteFile("b/2"),
                                          std::string(root.path()) + "/missing/x",
                                          root.WriteFile("a/3")};
  Drop(paths);
  ASSERT_EQ(workspace.fileList.size(), paths.size());
  const platform::ItemIdentity folderA = platform::FolderIdentityOf(a + "/");
  const platform::ItemIdentity folderB = platform::FolderIdentityOf(b + "/");
  ASSERT_TRUE(folderA.known() && folderB.known() && !(folderA == folderB));
  const platform::ItemIdentity expectedFolders[] = {folderA, folderB, folderA,
                                                    folderB, {},      folderA};
  for (std::size_t i = 0; i < paths.size(); ++i) {
    SCOPED_TRACE(paths[i]);
    const FileList::ConstRow row = workspace.fileList[i];
    EXPECT_TRUE(row.folder() == expectedFolders[i]);
    EXPECT_TRUE(row.item() == platform::LookAt(paths[i]).identity);
  }
  EXPECT_FALSE(workspace.fileList[4].item().known());
}

// A folder from which many paths come is read once, and its entries answer for the
// paths in it: each row records what a look at its own path records (the item, a
// folder as a folder, a link as a link and not what it leads to), names the listing
// does not hold (".", "..", a name gone, a path ending in '/') included; a folder that
// does not exist holds none of its paths.
TEST_F(AddDroppedFilesTest, PathsFromOneFolderRecordWhatALookAtEachWould) {
  TempDir root;
  root.MakeDir("many");
  root.MakeDir("many/sub");
  std::vector<std::string> paths;
  for (int i = 0; i < 100; ++i)
    paths.push_back(root.WriteFile("many/f" + std::to_string(i) + "\xFF", ""));
  const std::string many = root / "many";
  ASSERT_EQ(::symlink("sub", (many + "/link-to-sub").c_str()), 0);
  ASSERT_EQ(::symlink("f1\xFF", (many + "/link-to-file").c_str()), 0);
  ASSERT_EQ(::link((many + "/f2\xFF").c_str(), (many + "/hard-link").c_str()), 0);
  for (const char* name :
       {"sub", "link-to-sub", "link-to-file", "hard-link", "gone", ".", "..", "sub/", "sub/.."})
    paths.push_back(many + "/" + name);
  for (int i = 0; i < 70; ++i)
    paths.push_back(root / ("missing/m" + std::to_string(i)));
  Drop(paths);

  ASSERT_EQ(workspace.fileList.size(), paths.size());
  ExpectWhatALookRecords(paths);
  EXPECT_TRUE(workspace.fileList[100].isFolder());
  EXPECT_FALSE(workspace.fileList[101].isFolder());      // the link to the folder is no folder
  EXPECT_FALSE(workspace.fileList[104].item().known());  // "gone"
  EXPECT_FALSE(workspace.fileList.back().item().known());
}

// A large drop looks at its paths ahead of adding them, on another thread and through
// a ring of a few thousand: every row still gets the look of its own path, in order,
// and paths already listed or too long are still left out.
TEST_F(AddDroppedFilesTest, ALargeDropRecordsEveryItemInOrder) {
  TempDir root;
  std::vector<std::string> files;
  for (int i = 0; i < 9000; ++i)
    files.push_back(root.WriteFile("f" + std::to_string(i), ""));
  Drop({files[0], files[1]});
  std::vector<std::string> drop = files;
  drop.insert(drop.begin() + 5000, std::string(5000, 'x'));  // longer than any path
  Drop(drop);
  FileList& rows = workspace.fileList;
  ASSERT_EQ(rows.size(), files.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].path(), files[i]) << "at " << i;
    ASSERT_TRUE(rows[i].item().known()) << "at " << i;
    ASSERT_TRUE(rows[i].item() == platform::LookAt(files[i]).identity) << "at " << i;
  }
}

// The paths a walk collected come with what the walk saw of them: each row records what
// a look at its own path records, links, folders and names that are not UTF-8 among
// them. A folder changed after the walk read it is looked into again, so an entry
// renamed away meanwhile is recorded as gone, as a look finds it.
TEST_F(AddDroppedFilesTest, AWalksPathsRecordWhatALookAtEachWould) {
  TempDir root;
  root.MakeDir("sub");
  root.MakeDir("sub/deep");
  root.WriteFile("a.jpg");
  root.WriteFile("\xc7\xd1.txt");
  root.WriteFile("sub/deep/x.jpg");
  root.WriteFile("sub/moved");
  ASSERT_EQ(::symlink("sub", (root / "link-to-sub").c_str()), 0);
  ASSERT_EQ(::symlink("a.jpg", (root / "link-to-file").c_str()), 0);
  WalkOptions options;
  options.depth = 0;
  WalkResult walked = ExpandFolders({root.path(), root / "missing"}, options);
  ASSERT_EQ(walked.sight->items.size(), walked.paths.size());
  const std::vector<std::string> paths = walked.paths.ToStrings();
  ASSERT_EQ(::rename((root / "sub/moved").c_str(), (root / "sub/moved away").c_str()), 0);

  Run({OperationCode::kAddDroppedFiles, std::move(walked.paths), {}, std::move(walked.sight)});
  ASSERT_EQ(Paths(workspace.fileList), paths);
  ExpectWhatALookRecords(paths);
  const auto moved = std::find(paths.begin(), paths.end(), root / "sub/moved");
  ASSERT_NE(moved, paths.end());
  EXPECT_FALSE(workspace.fileList[static_cast<std::size_t>(moved - paths.begin())].item().known());
}

TEST_F(AddDroppedFilesTest, DuplicatesAreJudgedAgainstEarlierRowsOnly) {
  Drop({"/d/a.txt", "/d/b.txt"});
  const std::size_t iconsBefore = workspace.icons.size();
  // The listed path is skipped, byte for byte; case differs is a new row; two equal
  // paths inside one drop are both new, as only earlier rows are compared.
  Drop({"/d/a.txt", "/d/A.txt", "/d/c.txt", "/d/c.txt", "/d/b.txt/", "/d/b.txt "});
  EXPECT_EQ(Paths(workspace.fileList),
            (std::vector<std::string>{"/d/a.txt", "/d/b.txt", "/d/A.txt", "/d/c.txt", "/d/c.txt",
                                      "/d/b.txt/", "/d/b.txt "}));
  EXPECT_EQ(workspace.icons.size(), iconsBefore + 5);  // none for the duplicate
  EXPECT_EQ(host.progressPosition, 6);                 // but it still advanced
  EXPECT_EQ(host.fileCountUpdates, 2 + 6);
}

TEST_F(AddDroppedFilesTest, SameDropTwiceAddsNothingTheSecondTime) {
  Drop({"/nowhere/x", "/nowhere/y"});  // paths that name nothing are added all the same
  Drop({"/nowhere/x", "/nowhere/y"});
  EXPECT_EQ(workspace.fileList.size(), 2u);
  EXPECT_EQ(host.status, "Add complete");
}

TEST_F(AddDroppedFilesTest, RowWithoutIconPointsAtTheLastEntry) {
  workspace.icons = {7, 8};
  host.pathsWithoutIcon = {"/d/first", "/d/third"};
  Drop({"/d/first", "/d/second", "/d/third"});
  EXPECT_EQ(workspace.fileList[0].iconIndex(), kSortArrowDown);
  EXPECT_EQ(workspace.fileList[1].iconIndex(), 2);
  EXPECT_EQ(workspace.fileList[2].iconIndex(), 2);
  EXPECT_EQ(workspace.icons.size(), 3u);
}

TEST_F(AddDroppedFilesTest, PathsLongerThanTheSystemTakesAreLeftOut) {
  // The system takes a path of at most 4,095 bytes and its terminating zero; a longer
  // one names no file. Drops and the command line both arrive here.
  const std::string longest = "/" + std::string(4090, 'd') + "/a.b";  // 4,095 bytes
  const std::string tooLong = "/" + std::string(4091, 'd') + "/a.b";  // 4,096 bytes
  const std::string enormous = "/" + std::string(1 << 20, 'e');
  ASSERT_EQ(longest.size(), 4095u);
  Drop({tooLong, "/d/first", enormous, longest, "/d/last"});
  // Lengths, not the paths: a failure would print megabytes.
  std::vector<std::size_t> lengths;
  for (const std::string& path : Paths(workspace.fileList))
    lengths.push_back(path.size());
  EXPECT_EQ(lengths, (std::vector<std::size_t>{8, 4095, 7}));
  ASSERT_EQ(workspace.fileList.size(), 3u);
  EXPECT_TRUE(workspace.fileList[1].path() == longest);
  EXPECT_EQ(workspace.fileList[1].title(), "a.b");
  EXPECT_EQ(host.progressMaximum, 5);
  EXPECT_EQ(host.progressPosition, 5);
  EXPECT_EQ(host.status, "Add complete");
}

TEST_F(AddDroppedFilesTest, EmptyDropStillCompletes) {
  Drop({});
  EXPECT_TRUE(workspace.fileList.empty());
  EXPECT_EQ(host.status, "Add complete");
  EXPECT_EQ(host.progressMaximum, 0);
}

// What the walk that collected the paths left out is told when the add ends.
TEST(AddCompleteTextTest, SaysWhatTheWalkLeftOut) {
  const struct {
    WalkNote walk;
    const char* text;
  } cases[] = {
      {{}, "Add complete"},
      {{1, false}, "Add complete - 1 folder could not be read"},
      {{12, false}, "Add complete - 12 folders could not be read"},
      {{0, true}, "Add stopped"},
      {{2, true}, "Add stopped - 2 folders could not be read"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(AddCompleteText(c.walk), c.text);
}

}  // namespace
}  // namespace tamsor::test
