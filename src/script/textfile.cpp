#include "script/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kChunk = 1 << 16;

}  // namespace

TextPieces::~TextPieces() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextPieces::open(const std::string& path) {
  // Without O_NONBLOCK opening a FIFO waits for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  rewind();
  return true;
}

bool TextPieces::next(std::string& piece) {
  piece.clear();
  while (fd_ >= 0) {
    if (at_ == buffer_.size()) {
      buffer_.resize(kChunk);
      const ssize_t n = ::read(fd_, buffer_.data(), kChunk);
      buffer_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
      at_ = 0;
      if (n <= 0) break;
    }
    const std::size_t room = std::min(kFilePiece - piece.size(), buffer_.size() - at_);
    const char* from = buffer_.data() + at_;
    const void* lf = std::memchr(from, '\n', room);
    const std::size_t take = lf ? static_cast<const char*>(lf) - from + 1 : room;
    piece.append(from, take);
    at_ += take;
    if (lf || piece.size() == kFilePiece) return true;
  }
  return !piece.empty();
}

void TextPieces::rewind() {
  buffer_.clear();
  at_ = 0;
  if (fd_ >= 0) ::lseek(fd_, 0, SEEK_SET);
}

bool emptypiece(std::string_view piece) {
  return piece.size() - (piece.ends_with("\r\n") ? 1 : 0) <= 1;
}

std::string_view withoutlineend(std::string_view piece) {
  if (piece.ends_with('\n')) piece.remove_suffix(1);
  if (piece.ends_with('\r')) piece.remove_suffix(1);
  return piece;
}

bool startswithword(std::string_view piece, std::string_view word) {
  if (!piece.ends_with('\n')) return false;
  const std::string_view line = withoutlineend(piece);
  return startsWithIgnoreCase(line, word) && (line.size() == word.size() || line[word.size()] == ' ');
}

long long nonemptypieces(TextPieces& file) {
  long long count = 0;
  for (std::string piece; file.next(piece);)
    if (!emptypiece(piece)) ++count;
  return count;
}

}  // namespace quib
