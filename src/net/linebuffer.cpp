#include "net/linebuffer.h"

#include <cstring>

#include "net/connection.h"
#include "net/socket.h"

namespace quib {

std::string LineBuf;
void (*receiveLine)(std::string_view line) = [](std::string_view) {};
std::function<void(std::string_view line)> lineSink;

namespace {

void deliver(std::string_view line) {
  lineSink ? lineSink(line) : receiveLine(line);
}

// The longest line that starts with this byte.
std::size_t longestLine(char first) {
  return first == '@' ? kTaggedLineMax : kServerLineMax;
}

void handOver() {
  // The sink may print, send or even read more of the socket; it gets the
  // line on its own, so the buffer is free for the next line. Its room comes
  // back afterwards unless the sink began a line meanwhile.
  std::string line;
  line.swap(LineBuf);
  deliver(line);
  if (LineBuf.empty()) {
    line.clear();
    LineBuf.swap(line);
  }
}

// Adds [from, to), which holds no line feed, to the line being assembled,
// handing it over each time it reaches its longest; false when handling a
// line ended the connection.
bool assemble(const char* from, const char* to, int reading) {
  while (from < to) {
    if (*from == '\r') {
      ++from;
      continue;
    }
    const std::size_t longest = longestLine(LineBuf.empty() ? *from : LineBuf.front());
    const void* cr = std::memchr(from, '\r', static_cast<std::size_t>(to - from));
    const char* end = cr ? static_cast<const char*>(cr) : to;
    const std::size_t take =
        std::min(static_cast<std::size_t>(end - from), longest - LineBuf.size());
    LineBuf.append(from, take);
    from += take;
    if (LineBuf.size() >= longest) {
      handOver();
      if (Sock != reading) return false;
    }
  }
  return true;
}

}  // namespace

void pushchars(const char* bytes, std::size_t count) {
  const int reading = Sock;
  const char* at = bytes;
  const char* const end = bytes + count;
  while (at < end) {
    const void* found = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    const char* feed = found ? static_cast<const char*>(found) : end;
    // Most lines lie whole in one read: they are handed over where they lie,
    // without being copied.
    std::string_view whole(at, static_cast<std::size_t>(feed - at));
    if (!whole.empty() && whole.back() == '\r') whole.remove_suffix(1);
    const bool inPlace = found && LineBuf.empty() &&
                         whole.find('\r') == std::string_view::npos &&
                         (whole.empty() || whole.size() < longestLine(whole.front()));
    if (inPlace) {
      deliver(whole);
    } else {
      if (!assemble(at, feed, reading)) {
        LineBuf.clear();
        return;
      }
      if (found) handOver();
    }
    // Handling a line may have ended the connection (a send that failed, a
    // script that disconnected): the rest of this read belonged to it.
    if (Sock != reading) {
      LineBuf.clear();
      return;
    }
    if (!found) return;
    at = feed + 1;
  }
}

void resetLineBuffer() {
  LineBuf.clear();
  lineSink = nullptr;
}

}  // namespace quib
