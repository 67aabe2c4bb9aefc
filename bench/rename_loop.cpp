// The reference for tamsor-rename's Apply: the least a program can do to give every file
// of a folder a prefix. It lists the folder, builds every new name, then calls
// renameat2(RENAME_NOREPLACE) once per file, relative to the open folder. It also makes
// the files the benchmark renames.
//
//   tamsor_rename_loop make FOLDER COUNT [PER_FOLDER]   COUNT empty files IMG_00000001.jpg...
//                                                       (in subfolders of PER_FOLDER each)
//   tamsor_rename_loop rename FOLDER PREFIX             every entry NAME becomes PREFIX NAME
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Fail(const char* what, const std::string& name) {
  std::fprintf(stderr, "tamsor_rename_loop: %s %s: %s\n", what, name.c_str(), std::strerror(errno));
  return 1;
}

int Make(const std::string& folder, long count, long perFolder) {
  if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
    return Fail("mkdir", folder);
  char name[64];
  std::string into = folder;
  for (long i = 0; i < count; ++i) {
    if (perFolder > 0 && i % perFolder == 0) {
      std::snprintf(name, sizeof name, "/%06ld", i / perFolder);
      into = folder + name;
      if (::mkdir(into.c_str(), 0755) != 0)
        return Fail("mkdir", into);
    }
    std::snprintf(name, sizeof name, "/IMG_%08ld.jpg", i + 1);
    const std::string path = into + name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
      return Fail("create", path);
    ::close(fd);
  }
  return 0;
}

int Rename(const std::string& folder, const std::string& prefix) {
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr)
    return Fail("opendir", folder);
  std::vector<std::string> from;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      from.emplace_back(entry->d_name);
  }
  std::vector<std::string> to;
  to.reserve(from.size());
  for (const std::string& name : from)
    to.push_back(prefix + name);
  const int fd = ::dirfd(listing);
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (::renameat2(fd, from[i].c_str(), fd, to[i].c_str(), RENAME_NOREPLACE) != 0)
      return Fail("renameat2", from[i]);
  }
  ::closedir(listing);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::string action = argc > 1 ? argv[1] : "";
  if (action == "make" && (argc == 4 || argc == 5))
    return Make(argv[2], std::atol(argv[3]), argc == 5 ? std::atol(argv[4]) : 0);
  if (action == "rename" && argc == 4)
    return Rename(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: tamsor_rename_loop make FOLDER COUNT [PER_FOLDER]\n"
               "       tamsor_rename_loop rename FOLDER PREFIX\n");
  return 2;
}
