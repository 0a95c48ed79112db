#include "config/filestore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace quib {

namespace {

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.device = static_cast<std::uint64_t>(st.st_dev);
  s.inode = static_cast<std::uint64_t>(st.st_ino);
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.mtimeNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return s;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A link is replaced through its target, so the link itself survives.
std::string resolvedTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  std::error_code ec;
  const auto real = std::filesystem::canonical(path, ec);
  return ec ? path : real.string();
}

bool writeAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void syncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileState statFile(const std::string& path, FileStamp* stamp) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0)
    return (errno == ENOENT || errno == ENOTDIR) ? FileState::Missing : FileState::Unreadable;
  if (stamp) *stamp = stampOf(st);
  return S_ISREG(st.st_mode) ? FileState::Ok : FileState::Unreadable;
}

FileState readWholeFile(const std::string& path, std::string* content, FileStamp* stamp) {
  content->clear();
  FileState state = statFile(path, stamp);
  if (state != FileState::Ok) return state;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FileState::Unreadable;
  struct stat st;
  if (::fstat(fd, &st) == 0) {
    if (stamp) *stamp = stampOf(st);
    if (!S_ISREG(st.st_mode)) state = FileState::Unreadable;
  }
  char buffer[65536];
  while (state == FileState::Ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      state = FileState::Unreadable;
      break;
    }
    content->append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (state != FileState::Ok) content->clear();
  return state;
}

bool folderExists(const std::string& path) {
  struct stat st;
  return ::stat(folderOf(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeStaleCopies(const std::string& path) {
  if (path.empty() || path.back() == '/') return;
  const std::string target = resolvedTarget(path);
  const std::size_t slash = target.rfind('/');
  const std::string prefix =
      "." + (slash == std::string::npos ? target : target.substr(slash + 1)) + ".";
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folderOf(target), ec), end; !ec && it != end;
       it.increment(ec)) {
    const std::filesystem::directory_entry& entry = *it;
    const std::string name = entry.path().filename().string();
    // mkstemp's six letters and digits, and nothing else of that name.
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix) ||
        !std::all_of(name.end() - 6, name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec)) ::unlink(entry.path().c_str());
  }
}

bool replaceFile(const std::string& path, std::string_view content, bool privateFile) {
  if (path.empty() || path.back() == '/') return false;
  const std::string target = resolvedTarget(path);
  struct stat old;
  mode_t mode = 0600;  // settings name the user and the servers: private by default
  if (::stat(target.c_str(), &old) == 0) {
    // Something there that we cannot read is never replaced: its content would be lost.
    if (!S_ISREG(old.st_mode) || ::access(target.c_str(), R_OK) != 0) return false;
    if (!privateFile) mode = old.st_mode & 07777;
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string folder = folderOf(target);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folder + "/." + name + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = writeAll(fd, content);
  ok = ::fchmod(fd, mode) == 0 && ok;
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  syncFolder(folder);
  return true;
}

}  // namespace quib
