#pragma once
// Text files as scripts read them: in pieces of at most 699 characters, so
// that a longer line counts as several, each piece ending after its line
// feed when it has one. Only regular files are read, and opening never
// waits: a FIFO, a device or a folder is refused at once.

#include <cstddef>
#include <string>
#include <string_view>

namespace quib {

inline constexpr std::size_t kFilePiece = 699;

class TextPieces {
 public:
  TextPieces() = default;
  TextPieces(const TextPieces&) = delete;
  TextPieces& operator=(const TextPieces&) = delete;
  ~TextPieces();

  // False when the path names no readable regular file.
  bool open(const std::string& path);
  // The next piece; false at the end of the file.
  bool next(std::string& piece);
  // Back to the first piece.
  void rewind();

 private:
  int fd_ = -1;
  std::string buffer_;
  std::size_t at_ = 0;
};

// The piece holds nothing but its line end (LF or CR LF), or a single
// character.
bool emptypiece(std::string_view piece);
// The piece without its line end.
std::string_view withoutlineend(std::string_view piece);
// The piece starts with the word (ignoring case) followed by a blank or its
// line end; a last line without its line end never matches.
bool startswithword(std::string_view piece, std::string_view word);
// The pieces that are not empty; the file is read to its end.
long long nonemptypieces(TextPieces& file);

}  // namespace quib
