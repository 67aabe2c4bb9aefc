// The rename primitive and Apply, case by case, on every file system the machine
// lets the tests mount (see mount_matrix.sh). After each case: no file lost or
// replaced, every renamed row at exactly its new bytes, every other row where it was,
// and no temporary name left behind.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>

#include "platform/rename_noreplace.h"
#include "tests/filesystems/mounted.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/temp_dir.h"

namespace tamsor::test {
namespace {

const std::string kNames[] = {"tmpfs", "disk", "bindfs", "exfat"};

// What is in a folder, grouped by identity: a regular file by its content (unique
// per file in these cases), a folder or link by kind and inode. Hard links of one
// file share an identity and list all their names.
struct Entry {
  std::vector<std::string> names;  // sorted
  std::vector<ino_t> inodes;
};
std::map<std::string, Entry> Snapshot(const std::string& folder) {
  std::map<std::string, std::vector<std::pair<std::string, ino_t>>> found;
  DIR* dir = ::opendir(folder.c_str());
  while (const dirent* e = dir != nullptr ? ::readdir(dir) : nullptr) {
    const std::string name = e->d_name;
    if (name == "." || name == "..")
      continue;
    struct stat st {};
    ::lstat((folder + "/" + name).c_str(), &st);
    const std::string identity = S_ISREG(st.st_mode) ? "file:" + ReadFile(folder + "/" + name)
                                                     : (S_ISDIR(st.st_mode) ? "folder:" : "link:") +
                                                           std::to_string(st.st_ino);
    found[identity].emplace_back(name, st.st_ino);
  }
  if (dir != nullptr)
    ::closedir(dir);
  std::map<std::string, Entry> snapshot;
  for (auto& [identity, entries] : found) {
    std::sort(entries.begin(), entries.end());
    for (const auto& [name, inode] : entries) {
      snapshot[identity].names.push_back(name);
      snapshot[identity].inodes.push_back(inode);
    }
  }
  return snapshot;
}

struct Case {
  const char* name;
  // Builds the folder's contents; returns false when this file system cannot hold them.
  std::function<bool(const std::string& folder)> make;
  std::string from;
  std::string to;
  std::optional<std::string> expected;  // none: depends on the file system's case rules
  bool targetAppearsLate = false;       // made between the preview and the rename
};

bool Write(const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  out << "content of " << path.substr(path.rfind('/') + 1);
  return static_cast<bool>(out);
}

std::vector<Case> Cases() {
  const auto files = [](std::vector<std::string> names) {
    return [names](const std::string& folder) {
      for (const auto& n : names) {
        if (!Write(folder + "/" + n))
          return false;
      }
      return true;
    };
  };
  return {
      {"free name", files({"a.txt"}), "a.txt", "b.txt", "Success"},
      {"target is a file", files({"a.txt", "b.txt"}), "a.txt", "b.txt", "Fail"},
      {"target is an empty folder",
       [&](const std::string& f) {
         return files({"a.txt"})(f) && ::mkdir((f + "/b").c_str(), 0755) == 0;
       },
       "a.txt", "b", "Fail"},
      {"target is a dangling link",
       [&](const std::string& f) {
         return files({"a.txt"})(f) && ::symlink("nowhere", (f + "/b").c_str()) == 0;
       },
       "a.txt", "b", "Fail"},
      {"target is a link to a folder",
       [&](const std::string& f) {
         return files({"a.txt"})(f) && ::mkdir((f + "/dir").c_str(), 0755) == 0 &&
                ::symlink("dir", (f + "/b").c_str()) == 0;
       },
       "a.txt", "b", "Fail"},
      {"target is a hard link of the source",
       [&](const std::string& f) {
         return files({"a.txt"})(f) && ::link((f + "/a.txt").c_str(), (f + "/b.txt").c_str()) == 0;
       },
       "a.txt", "b.txt", "Fail"},
      {"target differs from another file only in case", files({"a.txt", "B.txt"}), "a.txt", "b.txt",
       std::nullopt},
      {"case-only rename", files({"a.txt"}), "a.txt", "A.txt", "Success"},
      {"folder to a free name",
       [](const std::string& f) {
         return ::mkdir((f + "/old").c_str(), 0755) == 0 && Write(f + "/old/x");
       },
       "old", "new", "Success"},
      {"target made after the preview", files({"a.txt"}), "a.txt", "late.txt", "Fail", true},
  };
}

// The seam for the late target: the name is taken just before the real call.
std::string lateTarget;
int RenameAfterTargetAppears(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                             unsigned int flags) {
  // Apply renames within the row's open folder, so the call names the target alone.
  if (!lateTarget.empty() && lateTarget.substr(lateTarget.rfind('/') + 1) == newpath) {
    Write(lateTarget);
    lateTarget.clear();
  }
  return platform::SystemRenameCalls().renameat2(olddirfd, oldpath, newdirfd, newpath, flags);
}

class FileSystemMatrix : public testing::TestWithParam<std::string> {};

TEST_P(FileSystemMatrix, EveryCaseKeepsEveryFile) {
  const Mounted fs = FindFileSystem(GetParam());
  if (fs.folder.empty())
    GTEST_SKIP() << GetParam() << " skipped: " << fs.skipReason;
  int caseNumber = 0;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(GetParam() + ": " + c.name);
    TempDir dir(fs.folder);
    const std::string folder = std::string(dir.path()) + "/case" + std::to_string(caseNumber++);
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (!c.make(folder)) {
      std::printf("[ SKIPPED  ] %s: %s (the file system cannot hold this case: %s)\n",
                  GetParam().c_str(), c.name, std::strerror(errno));
      continue;
    }
    const auto before = Snapshot(folder);

    EngineFixture f;
    f.Drop({folder + "/" + c.from});
    f.workspace.fileList[0].SetNewName(c.to);
    std::optional<platform::ScopedRenameCalls> seam;
    platform::RenameCalls lateCalls = platform::SystemRenameCalls();
    if (c.targetAppearsLate) {
      lateTarget = folder + "/" + c.to;
      lateCalls.renameat2 = &RenameAfterTargetAppears;
      seam.emplace(lateCalls);
    }
    f.Run({OperationCode::kApplyRenames});
    seam.reset();
    const FileList::ConstRow row = f.workspace.fileList[0];
    // exFAT ignores case: there the other file already holds the target name.
    const bool caseInsensitive = GetParam() == "exfat";
    EXPECT_EQ(row.statusText(), c.expected.value_or(caseInsensitive ? "Fail" : "Success"));

    auto after = Snapshot(folder);
    if (c.targetAppearsLate) {
      // The late file is new; it must still hold its own content, untouched.
      EXPECT_EQ(ReadFile(folder + "/" + c.to), "content of " + c.to);
      after.erase("file:content of " + c.to);
    }
    const bool renamed = row.statusText() == "Success";
    ASSERT_EQ(after.size(), before.size());
    for (auto [identity, expected] : before) {
      ASSERT_TRUE(after.contains(identity)) << "lost or replaced: " << expected.names[0];
      for (std::string& name : expected.names) {
        if (renamed && name == c.from)
          name = c.to;
      }
      std::sort(expected.names.begin(), expected.names.end());
      EXPECT_EQ(after.at(identity).names, expected.names);  // exact bytes from the listing
      if (GetParam() != "exfat") {  // exfat-fuse numbers inodes per spelling and lookup
        EXPECT_EQ(after.at(identity).inodes.front(), before.at(identity).inodes.front());
      }
    }
    if (row.statusText() == "Success") {
      EXPECT_EQ(row.path(), folder + "/" + c.to);
    } else {
      EXPECT_EQ(row.path(), folder + "/" + c.from);
    }
    for (const auto& [identity, now] : after) {
      for (const std::string& name : now.names) {
        EXPECT_NE(name.rfind(platform::kTemporaryPrefix, 0), 0u) << "left behind: " << name;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, FileSystemMatrix, testing::ValuesIn(kNames),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace tamsor::test
