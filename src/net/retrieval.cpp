// Bytes from the server, and the end of the connection when the server
// closes it.
#include <array>

#include "app/beeps.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/servertls.h"
#include "net/socket.h"

namespace quib {

namespace {

void disconnectSound() {
  if (opt.bod == 1) dobeeps(opt.times);
  if (opt.bod == 2) dowave(waves.disconnect);
}

}  // namespace

void DoRetrieval(std::intptr_t word) {
  if (Sock == NoSocket) return;
  // The first event of the socket, not the finished TCP connect, says the
  // server is there.
  if (Connecting) ResetConnectValues();
  const int reading = Sock;
  std::array<char, kServerLineMax> bytes;
  long got = 0;
  // Every complete line that waits is handled before the event loop paints:
  // one read per event would lay the windows out again after every 700 bytes.
  for (std::size_t taken = 0; taken < kReadBudget;) {
    got = serverRecv(bytes.data(), bytes.size());
    if (got <= 0) break;
    taken += static_cast<std::size_t>(got);
    pushchars(bytes.data(), static_cast<std::size_t>(got));
    // A line may have ended the connection; what follows is not ours.
    if (Sock != reading) return;
  }
  if (got > 0) {
    // The budget is spent: the next event reads on. Bytes that TLS has
    // already taken off the socket announce no event of their own.
    if (serverBuffered())
      ns().post([reading] {
        if (Sock == reading) DoRetrieval(netWord(NetRead, 0));
      });
    return;
  }
  // Nothing to read is no news, unless the socket said it has ended.
  if (got == NetWouldBlock && netEvent(word) != NetClose) return;
  if (Connected) printStatus("*** Disconnected", kFeedback);
  if (!SentQuit) {
    if (opt.rcod) ws().postCommand(cmd::Connect);
    disconnectSound();
  }
  werr("");
  SentQuit = false;
}

}  // namespace quib
