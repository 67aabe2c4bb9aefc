#pragma once

#include <map>
#include <string>
#include <vector>

namespace tamsor::test {

// A fresh folder for one test, removed with everything in it afterwards. Paths are
// bytes; nothing here goes through a text type that could change them.
class TempDir {
 public:
  explicit TempDir(const std::string& parent = "");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Creates a file holding `content` (by default its own name, so moves can be traced).
  std::string WriteFile(const std::string& name) const;
  std::string WriteFile(const std::string& name, const std::string& content) const;
  std::string MakeDir(const std::string& name) const;

  // The names in the folder, byte for byte, sorted.
  std::vector<std::string> List() const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
// Every file under `root` by its path below it, with its content, and every folder
// with a trailing '/'; links are not followed.
std::map<std::string, std::string> Tree(const std::string& root);
bool Exists(const std::string& path);  // without following a final symbolic link

}  // namespace tamsor::test
