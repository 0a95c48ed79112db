// How a connection or a connect attempt ends: by the user, or by a failure.
#include <fmt/printf.h>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/socket.h"

namespace quib {

namespace {

constexpr int kRetryDelayMs = 1500;
constexpr int kFreshConnectMs = 100;
constexpr int kReconnectMs = 1000;

std::string quitline() {
  return textValues.quit.empty() ? std::string("QUIT :Leaving\n") : fmt::sprintf("QUIT :%s\n", textValues.quit);
}

void stopconnecting() {
  ws().stopTimer(timer::FreshConnect);
  ws().stopTimer(timer::ConnectRetry);
  connectretries = 0;
  connecttimeout = 0;
}

}  // namespace

bool werr(std::string_view message) {
  const bool active = Connecting || Connected;
  if (active && !message.empty()) Pp(statwin, message, kFeedback);
  closeConnection();
  ws().setMenuText(cmd::Connect, "&Connect");
  SetConnect(false);
  SetOnline(false);
  enableDccItems(false);
  setStatusCaption("Status");
  // Every end comes here, and so does a connect that never began.
  lifecycle::announce(lifecycle::Moment::Disconnect);
  // The notify list shows who is on this server.
  if (notifywin) ChildClose(notifywin);
  if (Connecting && opt.rtc && connectretries > 0) {
    getnextserver();
    --connectretries;
    connecttimeout = opt.rtod;
    ws().startTimer(timer::ConnectRetry, kRetryDelayMs);
  } else {
    // The channels of the command line wait for the retry's logon.
    joinstr.clear();
  }
  ResolvingLocal = Connected = Connecting = false;
  return active;
}

void DoDisconnect() {
  stopconnecting();
  if (Connected && Sock != NoSocket) {
    Sendline(quitline(), 0);
    SentQuit = true;
    printStatus("*** Disconnected", kFeedback);
  } else if (Connecting) {
    printStatus("*** Connect cancelled", kFeedback);
  }
  werr("");
}

}  // namespace quib

namespace quib {

void connectafresh() {
  stopconnecting();
  if (!Connected && !Connecting) {
    ws().startTimer(timer::FreshConnect, kFreshConnectMs);
    return;
  }
  if (Connected) {
    Sendline(quitline(), 0);
    SentQuit = true;
    Pp(statwin, "*** Disconnected", kFeedback);
  } else {
    Pp(statwin, "*** Cancelled connect", kFeedback);
  }
  werr("");
  ws().startTimer(timer::FreshConnect, kReconnectMs);
}

}  // namespace quib
