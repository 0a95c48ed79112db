// How a connection or a connect attempt ends: by the user, or by a failure.
#include <fmt/printf.h>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/socket.h"
#include "remote/uwho.h"
#include "script/playqueue.h"

namespace quib {

namespace {

constexpr int kRetryDelayMs = 1500;

}  // namespace

bool werr(std::string_view message) {
  const bool active = Connecting || Connected;
  if (active && !message.empty()) Pp(statwin, message, kFeedback);
  closeConnection();
  ws().setMenuText(cmd::Connect, "&Connect");
  enableDccItems(false);
  setStatusCaption("Status");
  if (!InUwho()) clearuwho();
  clearplayqueue();
  joinstr.clear();
  // The notify list shows who is on this server.
  if (notifywin) ChildClose(notifywin);
  if (Connecting && opt.rtc && connectretries > 0) {
    getnextserver();
    --connectretries;
    connecttimeout = opt.rtod;
    ws().startTimer(timer::ConnectRetry, kRetryDelayMs);
  }
  ResolvingLocal = Connected = Connecting = false;
  return active;
}

void DoDisconnect() {
  ws().stopTimer(timer::FreshConnect);
  ws().stopTimer(timer::ConnectRetry);
  connectretries = 0;
  connecttimeout = 0;
  if (Connected && Sock != NoSocket) {
    Sendline(
        text.quit.empty() ? std::string("QUIT :Leaving\n") : fmt::sprintf("QUIT :%s\n", text.quit),
        0);
    SentQuit = true;
    printStatus("*** Disconnected", kFeedback);
  } else if (Connecting) {
    printStatus("*** Connect cancelled", kFeedback);
  }
  werr("");
}

}  // namespace quib
