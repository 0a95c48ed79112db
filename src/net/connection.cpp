#include "net/connection.h"

#include <fmt/printf.h>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/onlinetimer.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connectrace.h"
#include "net/flood.h"
#include "net/localaddress.h"
#include "net/netservices.h"
#include "net/servertls.h"
#include "net/socket.h"
#include "net/socks.h"
#include "net/wserror.h"

namespace quib {

bool Connecting = false;
bool Connected = false;
bool ResolvingLocal = false;
bool SentQuit = false;
int Sock = NoSocket;
int nSocket = NoSocket;
LookupHandle TaskHandle = 0;
LookupHandle HTaskHandle = 0;
std::optional<std::uint32_t> ippa;
int connectretries = 0;
int connecttimeout = 0;
std::string serversion;
std::string lastch;
int wnick = 0;
bool LoggingNick = false;
bool NickError = false;
std::string szUmode = "[+]";

const std::string& currentNick() {
  return szNickName[wnick == 1 ? 1 : 0];
}

void printStatus(std::string_view line, int colour) {
  const WindowRecord* status = statusRecord();
  if (status && status->lineCount() > 0) PrintSP(statwin, colour);
  Print(statwin, line, colour);
}

void setStatusCaption(const std::string& caption) {
  if (statwin) ws().setCaption(statwin, caption);
}

void enableDccItems(bool enabled) {
  ws().setMenuEnabled(cmd::DccSend, enabled);
  ws().setMenuEnabled(cmd::DccChat, enabled);
}

void setLocalAddress(std::uint32_t address) {
  sip = address;
  szsip = addressToDotted(address);
}

bool serverOnLoopback() {
  return (sip >> 24) == 127 || socketOnLoopback(Sock);
}

void closeConnection() {
  cancelLookup(TaskHandle);
  cancelLookup(HTaskHandle);
  TaskHandle = HTaskHandle = 0;
  endServerTls();
  endConnectRace();
  netClose(Sock);
  netClose(nSocket);
  Sock = nSocket = NoSocket;
  resetSocks();
}

int WinsockStartup() {
  const int error = netStartup();
  if (error) {
    ws().messageBox(kAppName, WSerror(wsCode(error)));
    return 0;
  }
  InitializedWS = true;
  return 1;
}

void ConnectCommand() {
  if (Connected || Sock != NoSocket || Connecting) {
    DoDisconnect();
    return;
  }
  getnextport(szDesc);
  DoInitConnect(1);
}

void ConnectionMessage(int message, std::intptr_t a, std::intptr_t b) {
  switch (message) {
    case wm::BeginResolve:
      // The user may have cancelled before the loop came round to this.
      if (!Connecting) return;
      if (sip)
        DoResolveHost();
      else
        DoGetLocalHost();
      break;
    case wm::LocalHostResolved:
      if (a == 0 || a != HTaskHandle) return;
      DoLocalHostResolved(a, b);
      if (sip && Connecting) DoResolveHost();
      break;
    case wm::ServerResolved:
      DoConnect(a, b);
      break;
    case wm::ServerConnected:
      connectAttemptDone(static_cast<int>(a), b);
      break;
    case wm::ServerSocket:
      // Events of a socket closed since are no news of this connection.
      if (Sock == NoSocket || a != Sock) return;
      if (serverTlsHandshaking())
        serverTlsEvent(b);
      else if (netEvent(b) == NetWrite && netError(b) == 0) {
        if (serverFlush()) SendRemainingLines();
      } else
        DoRetrieval(b);
      break;
    default:
      break;
  }
}

void showstatusinfo(int withNick) {
  if (!Connected || Sock == NoSocket) {
    setStatusCaption("Status");
    return;
  }
  std::string caption = "Status: ";
  caption += withNick ? szNickName[wnick] : std::string("[no nick]");
  caption += fmt::sprintf(" %s on %s", szUmode, szCHN);
  if (opt.olt) caption += fmt::sprintf(" (%02d:%02d)", opt.olth, opt.oltm);
  setStatusCaption(caption);
}

void ResetConnectValues() {
  Connecting = false;
  Connected = true;
  ws().setMenuText(cmd::Connect, "Dis&connect");
  SetOnline(true);
  enableDccItems(sip != 0);
  connecttimeout = 0;
  connectretries = 0;
  bytecount = avgbytes = floodpause = 0;
  LineBuf.clear();
  serversion.clear();
  lastch.clear();
  if (opt.olt) {
    onlineTimerConnected();
    showstatusinfo(1);
  } else {
    setStatusCaption(fmt::sprintf("Status: %s on %s", szNickName[wnick], szCHN));
  }
  SentQuit = false;
}

bool connected() { return Connected && Sock != NoSocket; }

void connectTick() {
  serverTlsTick();
  if (!Connecting || !opt.rtc || connectretries <= 0 || connecttimeout <= 0) return;
  if (--connecttimeout > 0) return;
  Pp(statwin, "*** Connection attempt timed out...", kFeedback);
  werr("");
}

void resetConnection() {
  closeConnection();
  resetServerTls();
  Connecting = Connected = ResolvingLocal = SentQuit = false;
  ippa.reset();
  szCHN.clear();
  connectretries = connecttimeout = 0;
  serversion.clear();
  lastch.clear();
  wnick = 0;
  LoggingNick = NickError = false;
  szUmode = "[+]";
  resetLineBuffer();
  resetFlood();
  autoreplies.reset();
  floodsender = {};
  szconnect.freelines();
}

}  // namespace quib
