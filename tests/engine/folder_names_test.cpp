// The names in a folder as the check of new names asks for them: read once a round, or
// told by a run that has just renamed there.
#include "core/folder_names.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/item_identity.h"
#include "tests/support/temp_dir.h"

namespace tamsor {
namespace {

TEST(FolderNames, WhatARunKnowsAnswersForTheNamesItRenamedAndAReadingForTheRest) {
  test::TempDir dir;
  for (const char* name : {"a", "b", "d", "other"})
    dir.WriteFile(name);
  const std::string path = dir.path() + "/";
  const platform::ItemIdentity folder = platform::FolderIdentityOf(dir.path());

  // A run renamed a -> b, then c -> a (so "a" was freed and taken again), then d -> e
  // and e -> d. Then a program saves a file under "c", free as far as the run knows.
  KnownNames known;
  known.Freed("a");
  known.Taken("b");
  known.Freed("c");
  known.Taken("a");
  known.Freed("d");
  known.Taken("e");
  known.Freed("e");
  known.Taken("d");
  std::vector<std::pair<platform::ItemIdentity, KnownNames>> folders;
  folders.emplace_back(folder, std::move(known));
  FolderNames names;
  names.Adopt(std::move(folders));
  names.NewRound();
  dir.WriteFile("c");

  EXPECT_TRUE(names.Contains(folder, path, "a"));
  EXPECT_TRUE(names.Contains(folder, path, "b"));
  EXPECT_FALSE(names.Contains(folder, path, "c"));  // the run's word, not the disk's
  EXPECT_TRUE(names.Contains(folder, path, "d"));
  EXPECT_FALSE(names.Contains(folder, path, "e"));
  // A name no rename there moved is known only by reading the folder: then the folder
  // as it is answers.
  EXPECT_TRUE(names.Contains(folder, path, "other"));
  EXPECT_FALSE(names.Contains(folder, path, "absent"));
  EXPECT_TRUE(names.Contains(folder, path, "c"));
  EXPECT_TRUE(names.Contains(folder, path, "d"));
  EXPECT_FALSE(names.Contains(folder, path, "e"));

  // The round after reads the folder again.
  names.NewRound();
  dir.WriteFile("new");
  EXPECT_TRUE(names.Contains(folder, path, "new"));
}

// A reading made elsewhere (the walk that collected a folder's entries) answers as long
// as the folder keeps the change time it had then; once something is added there, the
// folder itself is read.
TEST(FolderNames, AReadingHandedOverServesUntilTheFolderChanges) {
  test::TempDir dir;
  dir.WriteFile("on disk");
  const std::string path = dir.path() + "/";
  const platform::OpenFolder open(path);
  ASSERT_TRUE(open.isOpen());
  ASSERT_TRUE(open.changeTime().known());
  NameTable reading;
  reading.Add("in the reading only");  // not on disk: tells which answered
  FolderNames names;
  names.TakeReading(open.identity(), open.changeTime(), std::move(reading));
  names.NewRound();
  EXPECT_TRUE(names.Contains(open.identity(), path, "in the reading only"));
  EXPECT_FALSE(names.Contains(open.identity(), path, "on disk"));

  dir.WriteFile("added");
  names.NewRound();
  EXPECT_FALSE(names.Contains(open.identity(), path, "in the reading only"));
  EXPECT_TRUE(names.Contains(open.identity(), path, "on disk"));
  EXPECT_TRUE(names.Contains(open.identity(), path, "added"));

  // A reading whose time is not known is not taken.
  NameTable unknown;
  unknown.Add("from nowhere");
  names.TakeReading(open.identity(), {}, std::move(unknown));
  names.NewRound();
  EXPECT_FALSE(names.Contains(open.identity(), path, "from nowhere"));
}

}  // namespace
}  // namespace tamsor
