// A folder's reading confirms names by the inode the rename expects, and remembers
// which entries this run has used up.
#include "commit/folder_reading.h"

#include <gtest/gtest.h>

namespace tamsor {
namespace {

using platform::EntryKind;

TEST(FolderReading, ConfirmsANameOnceByItsInode) {
  FolderReading reading;
  reading.Add("a.txt", 11, EntryKind::kOther);
  reading.Add("sub", 12, EntryKind::kFolder);
  reading.Add("link-to-a.txt", 11, EntryKind::kOther);  // a hard link: one inode, two names
  EXPECT_EQ(reading.Confirm("a.txt", 12), EntryKind::kUnknown);  // another item's inode
  EXPECT_FALSE(reading.WasRenamedAway("a.txt"));
  EXPECT_EQ(reading.Confirm("sub", 12), EntryKind::kFolder);
  EXPECT_EQ(reading.Confirm("a.txt", 11), EntryKind::kOther);
  EXPECT_EQ(reading.Confirm("a.txt", 11), EntryKind::kUnknown);  // used up
  EXPECT_TRUE(reading.WasRenamedAway("a.txt"));
  EXPECT_FALSE(reading.WasRenamedAway("link-to-a.txt"));
  EXPECT_EQ(reading.Confirm("link-to-a.txt", 11), EntryKind::kOther);
}

// Some file systems do not say an entry's kind while listing: such an entry cannot be
// confirmed by the reading, and must not count as renamed away for being asked about.
TEST(FolderReading, AnEntryOfUnknownKindIsNeitherConfirmedNorUsedUp) {
  FolderReading reading;
  reading.Add("a.txt", 11, EntryKind::kUnknown);
  EXPECT_EQ(reading.Confirm("a.txt", 11), EntryKind::kUnknown);
  EXPECT_FALSE(reading.WasRenamedAway("a.txt"));
}

TEST(FolderReading, AnotherSpellingOfAnEntryRenamedAwayGoesWithIt) {
  FolderReading reading;
  reading.Add("Photo.JPG", 11, EntryKind::kOther);
  reading.Add("x", 12, EntryKind::kOther);
  reading.Add("X", 13, EntryKind::kOther);
  reading.Gone("photo.jpg");  // renamed under a spelling the folder does not list
  EXPECT_TRUE(reading.WasRenamedAway("Photo.JPG"));
  EXPECT_TRUE(reading.WasRenamedAway("PHOTO.jpg"));
  reading.Gone("x");
  EXPECT_TRUE(reading.WasRenamedAway("x"));
  EXPECT_FALSE(reading.WasRenamedAway("X"));  // listed itself: a file of its own
}

}  // namespace
}  // namespace tamsor
