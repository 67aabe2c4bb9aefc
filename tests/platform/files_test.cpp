/*
 * Checks the file primitives against a real temporary folder: which kinds of item open for
 * reading, creating without overwriting, appending, making nested folders, probing whether a
 * folder can be written to, and removing placeholders. Each test builds its own TempDir, so the
 * tests share no files. Failures are compared as errno values, with 0 for success, and often by
 * listing the folder afterwards, which shows anything left behind.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace tamsor::platform {
namespace {

using test::TempDir;

TEST(FilesTest, OnlyARegularFileNotReachedThroughALinkIsOpenedForReading) {
  TempDir dir;
  const std::string file = dir.WriteFile("file", "twelve bytes");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink(file.c_str(), (dir / "link").c_str()), 0);
  dir.MakeDir("folder");
  struct Case {
    const char* name;
    bool opened;
  };
  // A pipe with no writer would hold a blocking open for ever: this would hang.
  for (const Case& c : std::vector<Case>{
           {"file", true}, {"pipe", false}, {"link", false}, {"folder", false}, {"none", false}}) {
    FileReader reader = FileReader::OpenOwnRegularFile(dir / c.name);
    EXPECT_EQ(reader.isOpen(), c.opened) << c.name;
  }
  FileReader reader = FileReader::OpenOwnRegularFile(file);
  EXPECT_EQ(reader.size(), 12u);
  char bytes[32];
  EXPECT_EQ(reader.Read(bytes, sizeof bytes), 12);
  EXPECT_EQ(std::string(bytes, 12), "twelve bytes");
  // The 32-byte buffer is larger than the file, so the first read returns the 12 bytes there are
  // and this one returns 0 for the end.
  EXPECT_EQ(reader.Read(bytes, sizeof bytes), 0);
}

TEST(FilesTest, ANewFileIsNeverOneThatWasThere) {
  TempDir dir;
  const std::string kept = dir.WriteFile("kept", "old");
  ASSERT_EQ(::symlink((dir / "target").c_str(), (dir / "link").c_str()), 0);
  int error = 0;
  EXPECT_FALSE(FileWriter::CreateNew(kept, error).isOpen());
  EXPECT_EQ(error, EEXIST);
  // "target" does not exist, so a creating open that followed the link would succeed and make it.
  EXPECT_FALSE(FileWriter::CreateNew(dir / "link", error).isOpen());
  EXPECT_FALSE(test::Exists(dir / "target"));  // not made through the link
  EXPECT_EQ(test::ReadFile(kept), "old");

  FileWriter writer = FileWriter::CreateNew(dir / "new", error);
  ASSERT_TRUE(writer.isOpen());
  EXPECT_EQ(writer.Write("one\n"), 0);
  writer.Close();
  // A write after Close reports EBADF, and the content checked below shows that "lost" never
  // reached the file.
  EXPECT_EQ(writer.Write("lost\n"), EBADF);
  FileWriter more = FileWriter::OpenToAppend(dir / "new");
  EXPECT_EQ(more.Write("two\n"), 0);
  EXPECT_EQ(test::ReadFile(dir / "new"), "one\ntwo\n");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "new").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(FilesTest, FoldersAreMadeAtAnyDepthAndAFileInTheWayIsTheError) {
  TempDir dir;
  EXPECT_EQ(MakeFolders(dir / "a/b/c"), 0);
  EXPECT_TRUE(IsFolder(dir / "a/b/c"));
  EXPECT_EQ(MakeFolders(dir / "a/b/c"), 0);  // there already
  dir.WriteFile("file");
  // "file" is a regular file, so no folder can be made beneath it.
  EXPECT_EQ(MakeFolders(dir / "file/d"), ENOTDIR);
  EXPECT_EQ(ProbeWriting(dir / "a", 8192), 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>({"a", "file"}));  // the probe left nothing
  EXPECT_EQ(ProbeWriting(dir / "none", 1), ENOENT);
}

TEST(FilesTest, APlaceholderGoesOnlyWhileItIsEmptyAndNew) {
  TempDir dir;
  const int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  // Taken before the items are made, so that they count as new.
  const std::time_t now = std::time(nullptr);
  dir.WriteFile("empty", "");
  dir.WriteFile("full", "x");
  dir.MakeDir("empty folder");
  dir.MakeDir("full folder");
  dir.WriteFile("full folder/x");
  dir.WriteFile("old", "");
  for (const char* name : {"empty", "full", "empty folder", "full folder"})
    RemovePlaceholderAt(fd, name, now);
  // An empty file like "empty", but the time passed lies 60 seconds ahead, so the file counts as
  // older and stays.
  RemovePlaceholderAt(fd, "old", now + 60);  // made before the run began
  EXPECT_EQ(dir.List(), std::vector<std::string>({"full", "full folder", "old"}));
  ::close(fd);
}

}  // namespace
}  // namespace tamsor::platform
