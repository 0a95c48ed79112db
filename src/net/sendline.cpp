#include "net/sendline.h"

#include <fmt/printf.h>

#include <cerrno>
#include <chrono>

#include "app/print.h"
#include "app/window.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/servertls.h"
#include "net/socket.h"

namespace quib {

namespace {

// The server closed the connection (maybe at once, before the logon lines
// went out). That is a disconnect, not a failure to send: the close event
// that follows ends the connection as the server meant it.
bool peerGone() {
  const int error = netLastError();
  return error == EPIPE || error == ECONNRESET;
}

long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

enum class Wrote { All, Part, Full, Failed };

// Writes out; the rest of a line that went out in part must be the very
// next bytes on the wire.
Wrote write(const std::string& out) {
  const long sent = serverSend(out);
  if (sent == static_cast<long>(out.size())) return Wrote::All;
  if (sent >= 0) {
    wsln.setRest(out.substr(static_cast<std::size_t>(sent)));
    return Wrote::Part;
  }
  if (sent == NetWouldBlock) return Wrote::Full;
  if (!peerGone()) werr("*** Unable to send text to IRC server");
  return Wrote::Failed;
}

// The check's PING goes before every waiting line, outside flood control.
void sendPing() {
  const std::string ping = fmt::sprintf("PING :%s\n", szCHN);
  if (!wsln.rest().empty() || write(ping) == Wrote::Full) wsln.addOwnFirst(ping);
}

// Other users' input must never make the client send without limit: their
// replies are cut to a few at a time, whatever flood protection says.
bool automaticReplyAllowed() {
  if (autoreplies.allow(nowMs())) return true;
  if (autoreplies.burstStarted())
    Pp(statwin, "*** Too many automatic replies: the rest are dropped for a moment", kInfo);
  return false;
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

void WaitForPong(const std::string& line, int queued) {
  floodpause = 1;
  AddLineToQueue(line, queued);
  sendPing();
}

void PongReturned() {
  floodpause = 0;
  bytecount = 0;
  SendRemainingLines();
}

int Sendline(std::string_view line, int queued) {
  if (Sock == NoSocket) {
    werr("*** Not connected to IRC server");
    return 0;
  }
  const std::string out = oneLine(line);
  if (queued != 0 && keepsClass(out) && !automaticReplyAllowed()) return 0;
  // Waiting lines go first: an own line after the own ones (it never waits
  // for a check), a classed line in its round.
  if (queued == 0 ? wsln.ownWaiting() : !wsln.empty()) {
    if (queued != 0)
      AddLineToQueue(out, queued);
    else
      wsln.addOwn(out);
    return 0;
  }
  if (flood.preventflood && queued != 0) {
    if (floodpause) {
      AddLineToQueue(out, queued);
      return 0;
    }
    if (checkDue(out.size())) {
      WaitForPong(out, queued);
      return 0;
    }
  }
  switch (write(out)) {
    case Wrote::All: countSent(out.size()); return 1;
    case Wrote::Full:
      if (queued != 0)
        AddLineToQueue(out, queued);
      else
        wsln.addOwn(out);
      return 0;
    default: return 0;
  }
}

void SendRemainingLines() {
  while (Sock != NoSocket && !wsln.empty()) {
    if (!wsln.rest().empty()) {
      const std::string rest = wsln.rest();
      wsln.clearRest();
      if (write(rest) != Wrote::All) {
        // write kept what is left of it; a full socket keeps all of it.
        if (wsln.rest().empty() && Sock != NoSocket) wsln.setRest(rest);
        return;
      }
      continue;
    }
    const QueuedLine* next = wsln.front();
    if (!next) return;
    const bool classed = next->value != 0 || next->held;
    if (classed && flood.preventflood) {
      if (floodpause) return;
      if (checkDue(next->text.size())) {
        floodpause = 1;
        sendPing();
        continue;  // the PING is ahead of the line now, and goes first
      }
    }
    const std::string out = next->text;
    wsln.popFront();
    const Wrote wrote = write(out);
    if (wrote == Wrote::All) {
      countSent(out.size());
      continue;
    }
    if (wrote == Wrote::Full) wsln.setRest(out);
    return;
  }
}

}  // namespace quib
