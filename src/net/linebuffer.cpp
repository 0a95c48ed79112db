#include "net/linebuffer.h"

#include "net/connection.h"
#include "net/socket.h"

namespace quib {

std::string LineBuf;
void (*receiveLine)(std::string_view line) = [](std::string_view) {};
std::function<void(std::string_view line)> lineSink;

namespace {

void handOver() {
  // The sink may print, send or even end the connection; it gets its own
  // copy so the buffer is free for the next line.
  const std::string line = std::move(LineBuf);
  LineBuf.clear();
  lineSink ? lineSink(line) : receiveLine(line);
}

}  // namespace

void pushchars(const char* bytes, std::size_t count) {
  const int reading = Sock;
  for (std::size_t i = 0; i < count; ++i) {
    const char c = bytes[i];
    if (c == '\r') continue;
    if (c == '\n') {
      handOver();
    } else {
      LineBuf.push_back(c);
      const bool tagged = LineBuf.front() == '@';
      if (LineBuf.size() >= (tagged ? kTaggedLineMax : kServerLineMax)) handOver();
    }
    // Handling a line may have ended the connection (a send that failed, a
    // script that disconnected): the rest of this read belonged to it.
    if (Sock != reading) {
      LineBuf.clear();
      return;
    }
  }
}

void resetLineBuffer() {
  LineBuf.clear();
  lineSink = nullptr;
}

}  // namespace quib
