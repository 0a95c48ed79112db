#include "net/sendline.h"

#include <algorithm>
#include <cerrno>

#include "net/connection.h"
#include "net/socket.h"

namespace quib {

LineList wsln;

namespace {

// Own lines that met a full socket wait in wsln; a line sent before they
// have gone would overtake them, or land inside the rest of a line that went
// out only in part.
bool socketBacklog() {
  return std::any_of(wsln.begin(), wsln.end(), [](const LineNode& n) { return n.value == 0; });
}

// What an entry of wsln sends: a tagged entry holds the user who caused it
// and a blank before the line.
std::string_view payload(const LineNode& entry) {
  const std::string_view stored = entry.text;
  if (entry.value == 0) return stored;
  const std::size_t blank = stored.find(' ');
  return blank == std::string_view::npos ? std::string_view() : stored.substr(blank + 1);
}

// The server closed the connection (maybe at once, before the logon lines
// went out). That is a disconnect, not a failure to send: the close event
// that follows ends the connection as the server meant it.
bool peerGone() {
  const int error = netLastError();
  return error == EPIPE || error == ECONNRESET;
}

}  // namespace

std::string oneLine(std::string_view line) {
  std::string_view end = "\n";
  if (line.ends_with("\r\n")) {
    end = "\r\n";
    line.remove_suffix(2);
  } else if (line.ends_with('\n')) {
    line.remove_suffix(1);
  }
  std::string out(line.substr(0, line.find_first_of(std::string_view("\r\n\0", 3))));
  out += end;
  return out;
}

int Sendline(std::string_view line, int queued) {
  (void)queued;  // the class matters only to flood protection
  if (Sock == NoSocket) {
    werr("*** Not connected to IRC server");
    return 0;
  }
  const std::string out = oneLine(line);
  if (socketBacklog()) {
    wsln.aline(out, false, 0);
    return 0;
  }
  const long sent = netSend(Sock, out);
  if (sent == static_cast<long>(out.size())) return 1;
  if (sent >= 0) {
    // The rest of a line that went out in part must be the very next bytes.
    wsln.atopline(std::string_view(out).substr(static_cast<std::size_t>(sent)), false);
    wsln.front().value = 0;
  } else if (sent == NetWouldBlock) {
    wsln.aline(out, false, 0);
  } else if (!peerGone()) {
    werr("*** Unable to send text to IRC server");
  }
  return 0;
}

void SendRemainingLines() {
  while (Sock != NoSocket && !wsln.empty()) {
    LineNode& head = wsln.front();
    // Entries are kept cut to the list's text size; oneLine keeps even a
    // cut one a single whole line.
    const std::string line = oneLine(payload(head));
    const long sent = netSend(Sock, line);
    if (sent == static_cast<long>(line.size())) {
      wsln.rtopline();
    } else if (sent >= 0) {
      head.text = line.substr(static_cast<std::size_t>(sent));
      head.value = 0;
      return;
    } else {
      if (sent != NetWouldBlock && !peerGone()) werr("*** Unable to send text to IRC server");
      return;
    }
  }
}

}  // namespace quib
