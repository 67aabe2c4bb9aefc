// Apply and Undo on a small real tree, with rows and new names the fuzzer chooses
// (paths listed twice, folders with their contents, case changes, slashes and dots,
// chains and cycles of names). After each input:
// - no file's content is lost or doubled, and no entry appears that was not there;
// - every "Success" row names the very item that was listed, where it now is;
// - the disk is exactly what the rows' outcomes say: the successes replayed on a
//   model of the tree;
// - after Undo the tree is back as it was, unless Undo failed a row with its reason.
// The tree is made under $TAMSOR_FUZZ_DIR (a tmpfs or a FUSE mount), else /dev/shm.
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/workspace.h"
#include "operations/operation_table.h"

using namespace tamsor;

namespace {

const std::vector<std::string> kFiles = {"a", "A",   "a.txt", "b",     "B.TXT",
                                         "c", "d/a", "d/b",   "d/e/a", "d/e/x"};
const std::vector<std::string> kFolders = {"d", "d/e", "f"};
const std::vector<std::string> kNames = {"a", "A",   "b", "a.txt",    "A.TXT", "c", "x",  "d",
                                         "e", "f/a", "f", "nosuch/x", "",      ".", "..", "B"};

class QuietHost : public WindowHost {
 public:
  void SetStatusText(std::string_view text, bool) override { status = std::string(text); }
  void ResetProgress(std::size_t) override {}
  void StepProgress() override {}
  void KeepShowingProgress() override {}
  void UpdateFileCount() override {}
  void BeginRowBatch() override {}
  void EndRowBatch() override {}
  void RepaintList() override {}
  std::optional<IconHandle> SmallIconFor(std::string_view, platform::EntryKind) override {
    return 1;
  }
  std::string status;
};

int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

std::string Read(const std::string& path) {
  std::string content;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  char buffer[256];
  for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;)
    content.append(buffer, static_cast<std::size_t>(got));
  if (fd >= 0)
    ::close(fd);
  return content;
}

void AddTree(const std::string& root, const std::string& under,
             std::map<std::string, std::string>& tree) {
  DIR* dir = ::opendir((under.empty() ? root : root + "/" + under).c_str());
  if (dir == nullptr)
    return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..")
      continue;
    const std::string path = under.empty() ? name : under + "/" + name;
    struct stat st {};
    ::lstat((root + "/" + path).c_str(), &st);
    if (S_ISDIR(st.st_mode)) {
      tree[path + "/"] = "";
      AddTree(root, path, tree);
    } else {
      tree[path] = Read(root + "/" + path);
    }
  }
  ::closedir(dir);
}

std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  AddTree(root, "", tree);
  return tree;
}

// Stops the run where a property fails, saying which.
void CheckAt(bool holds, int line) {
  if (!holds) {
    std::fprintf(stderr, "apply_fuzz: the property at line %d does not hold\n", line);
    std::abort();
  }
}
#define Check(holds) CheckAt((holds), __LINE__)

void RunThrough(Workspace& workspace, Command command) {
  if (!workspace.runner.TryRun(std::move(command)))
    std::abort();  // nothing else runs: the last operation has ended
  while (workspace.runner.busy())
    std::this_thread::sleep_for(std::chrono::microseconds(50));
}

std::string Parent(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plan(reinterpret_cast<const char*>(data), size);
  if (plan.size() < 3)
    return 0;

  const char* base = std::getenv("TAMSOR_FUZZ_DIR");
  std::string root = std::string(base != nullptr ? base : "/dev/shm") + "/apply-fuzz.XXXXXX";
  if (::mkdtemp(root.data()) == nullptr)
    return 0;
  // The tree: the folders, and the files the first two bytes choose.
  for (const std::string& folder : kFolders)
    ::mkdir((root + "/" + folder).c_str(), 0755);
  const unsigned chosen =
      static_cast<unsigned char>(plan[0]) | (static_cast<unsigned char>(plan[1]) << 8);
  // Whether the file system ignores case: a name found in the other case.
  bool ignoresCase = false;
  if (const int probe = ::open((root + "/case-probe").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      probe >= 0) {
    ::close(probe);
    struct stat st {};
    ignoresCase = ::lstat((root + "/CASE-PROBE").c_str(), &st) == 0;
    ::unlink((root + "/case-probe").c_str());
  }
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    if ((chosen >> i) & 1u) {
      const int fd = ::open((root + "/" + kFiles[i]).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) {  // a case-insensitive file system may refuse "A" beside "a"
        const std::string content = "content of " + kFiles[i];
        Check(::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size()));
        ::close(fd);
      }
    }
  }
  const std::map<std::string, std::string> before = Tree(root);

  // The rows: every other byte picks an entry (listed twice is allowed), the next one
  // its new name: from a small set, the old name of another row (chains and cycles),
  // or its own name in the other letter case.
  std::vector<std::string> entries = kFiles;
  entries.insert(entries.end(), kFolders.begin(), kFolders.end());
  std::vector<std::string> listed;
  std::vector<unsigned char> nameChoice;
  for (std::size_t i = 2; i + 1 < plan.size() && listed.size() < 12; i += 2) {
    listed.push_back(entries[static_cast<unsigned char>(plan[i]) % entries.size()]);
    nameChoice.push_back(static_cast<unsigned char>(plan[i + 1]));
  }
  if (listed.empty()) {
    ::nftw(root.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
    return 0;
  }

  QuietHost host;
  FixedPreviewInputs inputs;
  Workspace workspace(
      host, inputs, inputs, [](const std::function<void()>& task) { task(); }, EngineOperations());
  workspace.journalFolder = root + ".journal";
  platform::PathList drop;
  for (const std::string& path : listed)
    drop.push_back(root + "/" + path);
  RunThrough(workspace, {OperationCode::kAddDroppedFiles, std::move(drop)});
  FileList& rows = workspace.fileList;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const unsigned choice = nameChoice[i];
    const std::string title(rows[i].title());
    if (choice < 96) {
      rows[i].SetNewName(kNames[choice % kNames.size()]);
    } else if (choice < 192) {
      rows[i].SetNewName(rows[choice % rows.size()].title());
    } else {
      std::string flipped = title;
      for (char& c : flipped)
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : (c >= 'A' && c <= 'Z' ? c + 32 : c));
      rows[i].SetNewName(flipped);
    }
  }
  const FileList listedRows = rows;

  // Entries are known by identity: where case is ignored, "A" may have named "a".
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::string> pathOf;
  for (const auto& [path, content] : before) {
    const std::string entry = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
    struct stat st {};
    if (::lstat((root + "/" + entry).c_str(), &st) == 0)
      pathOf[{st.st_dev, st.st_ino}] = entry;
  }
  // A FUSE file system that ignores case may number each spelling of a name as an
  // item of its own: a row listed as "A" then names the entry "a" under another number.
  for (const FileList::ConstRow row : listedRows) {
    if (pathOf.contains({row.item().device, row.item().inode}))
      continue;
    const std::string relative(row.path().substr(root.size() + 1));
    for (const auto& [path, content] : before) {
      const std::string entry = path.back() == '/' ? path.substr(0, path.size() - 1) : path;
      if (entry.size() == relative.size() &&
          std::equal(entry.begin(), entry.end(), relative.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
          })) {
        pathOf[{row.item().device, row.item().inode}] = entry;
      }
    }
  }
  RunThrough(workspace, {OperationCode::kApplyRenames});
  const std::map<std::string, std::string> after = Tree(root);

  // The model: where each original entry should be, from the rows that succeeded. An
  // entry whose row succeeded is at that row's path; any other sits in its folder,
  // wherever that folder went.
  std::map<std::string, std::string> moved;  // original relative path -> new relative path
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A row of a cycle whose last step failed, and whose old name was taken meanwhile
    // (where case is ignored, by another spelling of it), stays under its temporary
    // name, and its row says so.
    const bool leftOnTheWay =
        rows[i].statusText() == kStatusFail && rows[i].title() != listedRows[i].title();
    if (rows[i].statusText() == kStatusSuccess || leftOnTheWay) {
      Check(rows[i].path().starts_with(root + "/"));
      const auto original = pathOf.find({listedRows[i].item().device, listedRows[i].item().inode});
      Check(original != pathOf.end());
      moved[original->second] = rows[i].path().substr(root.size() + 1);
    }
  }
  std::map<std::string, std::string> expected;
  for (const auto& [path, content] : before) {
    const bool folder = path.back() == '/';
    std::string original = folder ? path.substr(0, path.size() - 1) : path;
    std::string now;
    for (std::string at = original;; at = Parent(at)) {
      if (const auto found = moved.find(at); found != moved.end()) {
        now = found->second + original.substr(at.size());
        break;
      }
      if (at.find('/') == std::string::npos) {
        now = original;
        break;
      }
    }
    Check(expected.emplace(folder ? now + "/" : now, content).second);  // nothing doubled
  }
  // Where case is ignored, names are compared without it: a row may have listed "A" for
  // the entry "a" (Undo gives it back as "A"), or moved an item into "f/" after the
  // folder became "F".
  const auto spelled = [ignoresCase](const std::map<std::string, std::string>& tree) {
    if (!ignoresCase)
      return tree;
    std::map<std::string, std::string> folded;
    for (const auto& [path, content] : tree) {
      std::string name = path;
      for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      folded.emplace(name, content);
    }
    return folded;
  };
  Check(spelled(after) ==
        spelled(expected));  // nothing lost, nothing new, everything where the rows say

  // Every success moved the very item that was listed. (Where case is ignored, a FUSE
  // file system may number a path spelled otherwise as another item: there the contents,
  // compared above, speak for it.)
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].statusText() == kStatusSuccess) {
      struct stat st {};
      Check(::lstat(std::string(rows[i].path()).c_str(), &st) == 0);
      Check(ignoresCase ||
            (st.st_ino == listedRows[i].item().inode && st.st_dev == listedRows[i].item().device));
    }
  }

  RunThrough(workspace, {OperationCode::kUndoApply});
  if (host.status.find("Fail : 0") != std::string::npos || host.status == "Nothing to undo")
    Check(spelled(Tree(root)) == spelled(before));
  ::nftw(root.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  ::nftw(workspace.journalFolder.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
  return 0;
}
