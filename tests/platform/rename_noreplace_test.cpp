/*
 * Checks that a rename succeeds only onto a free name, whichever system calls the file system
 * supports. RenameCalls carries those calls as function pointers, so a test can replace one with a
 * function that refuses. With renameat2 refused the work falls to linkat, and with that refused
 * too, to a placeholder and renameat. The RenameRoutes tests run once for each of these routes;
 * the later ones stage a false success, a change of case and a save by another program halfway
 * through.
 */
#include "platform/rename_noreplace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

using platform::RenameCalls;
using platform::RenameNoReplace;

int RefuseFlag(int, const char*, int, const char*, unsigned int) {
  errno = EINVAL;  // as a file system without RENAME_NOREPLACE answers
  return -1;
}
int RefuseLink(int, const char*, int, const char*, int) {
  errno = EPERM;  // as FAT-like file systems answer
  return -1;
}
int RenameDoingNothing(int, const char*, int, const char*) {
  return 0;
}

// Works on its own copy of the calls, so the caller's set is unchanged. renameat2 is always
// replaced; a null linkat or renameat keeps the one already in the set.
RenameCalls With(RenameCalls calls, int (*renameat2)(int, const char*, int, const char*, unsigned),
                 int (*linkat)(int, const char*, int, const char*, int) = nullptr,
                 int (*renameat)(int, const char*, int, const char*) = nullptr) {
  calls.renameat2 = renameat2;
  if (linkat != nullptr)
    calls.linkat = linkat;
  if (renameat != nullptr)
    calls.renameat = renameat;
  return calls;
}

// Uses lstat, so a symbolic link gives its own inode and not its target's. 0 means the path could
// not be looked at.
ino_t Inode(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The ways the primitive can be forced to work, from the normal call down to the
// placeholder. Every case must behave the same to the caller.
struct Route {
  const char* name;
  RenameCalls calls;
};

// Found by gtest through the type's namespace, so a failure shows the route's name and not the raw
// bytes of its pointers.
void PrintTo(const Route& route, std::ostream* os) {
  *os << route.name;
}

std::vector<Route> Routes() {
  const RenameCalls system = platform::SystemRenameCalls();
  return {
      {"renameat2", system},
      {"link", With(system, &RefuseFlag)},
      {"placeholder", With(system, &RefuseFlag, &RefuseLink)},
  };
}

class RenameRoutes : public testing::TestWithParam<Route> {
 protected:
  TempDir dir;
  const RenameCalls& calls() const { return GetParam().calls; }
};

TEST_P(RenameRoutes, RenamesFilesAndFoldersToAFreeName) {
  const std::string file = dir.WriteFile("file", "data");
  const ino_t inode = Inode(file);
  EXPECT_TRUE(RenameNoReplace(file, dir / "renamed", calls()));
  // The same inode shows that the file itself was moved, not copied.
  EXPECT_EQ(Inode(dir / "renamed"), inode);
  EXPECT_EQ(ReadFile(dir / "renamed"), "data");

  const std::string folder = dir.MakeDir("folder");
  dir.WriteFile("folder/inside");
  // Linux does not hard link folders, so on the "link" route the folder has to get there by
  // another way than the file did.
  EXPECT_TRUE(RenameNoReplace(folder, dir / "moved", calls()));
  EXPECT_TRUE(Exists(dir / "moved/inside"));
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"moved", "renamed"}));
}

TEST_P(RenameRoutes, NeverReplacesAnExistingTarget) {
  const std::string source = dir.WriteFile("source", "source");
  dir.WriteFile("file", "file");
  dir.MakeDir("empty");
  ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
  ASSERT_EQ(::symlink("empty", (dir / "to-folder").c_str()), 0);
  ASSERT_EQ(::link(source.c_str(), (dir / "hardlink").c_str()), 0);
  const std::vector<std::string> before = dir.List();
  // Two of these targets are easy to get wrong. "dangling" looks free to a check that follows
  // links, and "hardlink" is the same file as the source, where a plain POSIX rename does nothing
  // and yet reports success.
  for (const char* target : {"file", "empty", "dangling", "to-folder", "hardlink"}) {
    EXPECT_FALSE(RenameNoReplace(source, dir / target, calls())) << target;
    EXPECT_EQ(dir.List(), before) << target;  // nothing replaced, no temporary left
  }
  EXPECT_EQ(ReadFile(dir / "file"), "file");
  EXPECT_EQ(ReadFile(source), "source");
  EXPECT_EQ(Inode(dir / "hardlink"), Inode(source));
}

TEST_P(RenameRoutes, FailsWithoutTraceWhenTheSourceIsGone) {
  EXPECT_FALSE(RenameNoReplace(dir / "missing", dir / "target", calls()));
  EXPECT_TRUE(dir.List().empty());
}

// The route names become part of the test names, where gtest accepts only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllRoutes, RenameRoutes, testing::ValuesIn(Routes()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenameNoReplace, ARenameThatReportsSuccessWithoutEffectFails) {
  TempDir dir;
  const std::string source = dir.WriteFile("source");
  const RenameCalls calls =
      With(platform::SystemRenameCalls(), &RefuseFlag, &RefuseLink, &RenameDoingNothing);
  // renameat returns 0 here without moving anything, so its return value alone is not enough to
  // report success.
  EXPECT_FALSE(RenameNoReplace(source, dir / "target", calls));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"source"});  // the placeholder is gone again
}

TEST(RenameNoReplace, CaseOnlyRenameOnACaseSensitiveFileSystem) {
  TempDir dir;
  const std::string lower = dir.WriteFile("a.txt");
  EXPECT_TRUE(RenameNoReplace(lower, dir / "A.txt"));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"A.txt"});
}

// Without the no-replace flag the item is linked under its new name and then unlinked
// from its old one. A program that saves a file under the old name in between keeps it.
std::string savedMeanwhile;
// Makes the real link first, then writes a new file and renames it over the old name. The new name
// keeps the listed file's inode while the old name now leads to a different one. This is a plain
// function because a capturing lambda does not convert to a function pointer, so the path comes
// through savedMeanwhile, which must be set before the rename.
int LinkThenAnotherSave(int oldDir, const char* oldPath, int newDir, const char* newPath,
                        int flags) {
  const int linked = platform::SystemRenameCalls().linkat(oldDir, oldPath, newDir, newPath, flags);
  const std::string saving = savedMeanwhile + ".saving";
  {
    std::FILE* file = std::fopen(saving.c_str(), "w");
    std::fputs("saved by another program", file);
    std::fclose(file);
  }
  ::rename(saving.c_str(), savedMeanwhile.c_str());  // an editor's save replaces the name
  return linked;
}

TEST(RenameNoReplace, ASaveUnderTheOldNameBetweenLinkAndUnlinkIsKept) {
  TempDir dir;
  const std::string source = dir.WriteFile("report.txt", "the listed file");
  savedMeanwhile = source;
  const RenameCalls calls = With(platform::SystemRenameCalls(), &RefuseFlag, &LinkThenAnotherSave);
  // The rename counts as done although the old name still exists, since what is there now is
  // another file.
  EXPECT_TRUE(RenameNoReplace(source, dir / "renamed.txt", calls));
  EXPECT_EQ(ReadFile(dir / "renamed.txt"), "the listed file");
  EXPECT_EQ(ReadFile(source), "saved by another program");
}

}  // namespace
}  // namespace tamsor::test
