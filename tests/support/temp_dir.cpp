/*
 * Gives tests a scratch folder on disk and helpers to fill and inspect it. The constructor makes a
 * uniquely named folder and the destructor deletes it with its contents, so paths built from it
 * are good only while the object lives. Failures to create something throw, while the reading
 * helpers return an empty result instead.
 */
#include "tests/support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tamsor::test {
namespace {

// remove() deletes files and empty folders alike, so the walk has to visit a folder's contents
// before the folder itself. A nonzero result stops the walk.
int RemoveOne(const char* path, const struct stat*, int, struct FTW*) {
  return ::remove(path);
}

}  // namespace

TempDir::TempDir(const std::string& parent) {
  std::string base = parent;
  if (base.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset; otherwise the folder would land in the root.
    base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  }
  std::string pattern = base + "/tamsor-test.XXXXXX";
  // mkdtemp replaces the six X's in place, so `pattern` holds the real name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed in " + base);
  path_ = pattern;
}

// FTW_DEPTH gives RemoveOne the contents first. FTW_PHYS reports symbolic links themselves, so
// nothing outside the folder is deleted through one.
TempDir::~TempDir() {
  ::nftw(path_.c_str(), RemoveOne, 16, FTW_DEPTH | FTW_PHYS);
}

std::string TempDir::WriteFile(const std::string& name) const {
  return WriteFile(name, name);
}

std::string TempDir::WriteFile(const std::string& name, const std::string& content) const {
  const std::string full = *this / name;
  std::ofstream out(full, std::ios::binary);
  out << content;
  if (!out)
    throw std::runtime_error("cannot write " + full);
  return full;
}

std::string TempDir::MakeDir(const std::string& name) const {
  const std::string full = *this / name;
  if (::mkdir(full.c_str(), 0755) != 0)
    throw std::runtime_error("cannot mkdir " + full);
  return full;
}

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path_.c_str());
  if (dir == nullptr)
    return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..")
      names.push_back(name);
  }
  ::closedir(dir);
  // readdir promises no order, so sorting makes the result comparable with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

namespace {

// `under` is the path below `root`, empty at the top. A file b.txt in folder a gives two entries:
// "a/" with no content, then "a/b.txt" with its bytes. The folder entry makes empty folders
// visible too.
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
    // lstat reports a link to a folder as a link, so the walk does not descend into it and cannot
    // loop.
    if (S_ISDIR(st.st_mode)) {
      tree[path + "/"] = "";
      AddTree(root, path, tree);
    } else {
      tree[path] = ReadFile(root + "/" + path);
    }
  }
  ::closedir(dir);
}

}  // namespace

std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> tree;
  AddTree(root, "", tree);
  return tree;
}

}  // namespace tamsor::test
