#pragma once
// Whole-file reading and replacing for the settings and list files. A file is
// replaced by writing a temporary file in the target's own folder, syncing it
// and renaming it over the old one, so a crash leaves either the old or the
// new file, never half of one, and the old file is never deleted first.

#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

enum class FileState {
  Missing,  // nothing at that path: a write creates it
  Ok,
  Unreadable,  // exists but cannot be read (or is not a regular file): never replaced
};

// What identifies one version of a file, to notice changes made behind us.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileState statFile(const std::string& path, FileStamp* stamp);
// Reads the whole file into content (empty unless Ok).
FileState readWholeFile(const std::string& path, std::string* content, FileStamp* stamp);
// Replaces (or creates) the file with content. False, with the old file left
// as it was, when the folder is missing, the old file cannot be read or is
// not a regular file, or any step fails. A private file is always left
// readable by the user only, whatever mode the old one had.
bool replaceFile(const std::string& path, std::string_view content, bool privateFile = false);
// Removes what a replace of path cut short (the program killed before the
// rename) left beside it: its temporary copies, named ".name.XXXXXX".
void removeStaleCopies(const std::string& path);
// Whether the folder a file would be written into exists.
bool folderExists(const std::string& path);

}  // namespace quib
