/*
 * Makes a uniquely named directory under the system's temporary path, reads and writes whole files
 * in it by name, and deletes the tree on destruction.
 */
#pragma once
// A folder of its own for a test, removed afterwards.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace quib::test {

class TempDir {
 public:
  TempDir() {
    // mkdtemp replaces the six X's in place, so the string must be writable.
    std::string tmpl = (std::filesystem::temp_directory_path() / "quibtest-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  // A copy's destructor would delete the folder while the other object still used it.
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder with a trailing "/".
  std::string folder() const { return root_.string() + "/"; }
  std::string path(const std::string& name) const { return (root_ / name).string(); }
  // A file that can't be opened reads as "", just like an empty one.
  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces earlier content; missing subfolders in name aren't created.
  void write(const std::string& name, const std::string& content) const {
    std::ofstream out(path(name), std::ios::binary);
    out << content;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace quib::test
