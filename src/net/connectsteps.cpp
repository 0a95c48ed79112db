// The steps of a connect, from the user's request to the logon lines. Each
// step after the first runs from the frame message that reports the
// completion of the one before.
#include <fmt/printf.h>

#include <algorithm>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/connectrace.h"
#include "net/flood.h"
#include "net/identd.h"
#include "net/localaddress.h"
#include "net/netservices.h"
#include "net/servertls.h"
#include "net/setup.h"
#include "net/socket.h"
#include "net/socks.h"
#include "util/text.h"

namespace quib {

namespace {

// A server given as host[:port], "+port" for TLS; a missing, empty, zero or
// unreadable port is the default one.
void takeServerAndPort(std::string_view server) {
  const std::size_t colon = wordhostend(server);
  const std::string_view host = barehost(server.substr(0, colon));
  const PortChoice port =
      colon == std::string_view::npos ? PortChoice{} : portchoice(server.substr(colon + 1));
  if (host.empty()) return;
  szHostName = std::string(host);
  Port = port.port;
  ServerTls = port.tls;
}

// Everything a connection leaves behind is forgotten before the next one.
void resetSession() {
  // Whoever starts a connect ends the last one first; one left open would
  // still deliver its events.
  closeConnection();
  // A query about the last connection has no answer left.
  iwerr(1);
  szUmode = "[+]";
  chinv.clear();
  ResolvingLocal = Connected = NickError = LoggingNick = SentQuit = false;
  lifecycle::announce(lifecycle::Moment::Connect);
  Connecting = true;
  ws().setMenuText(cmd::Connect, "&Cancel Connect");
  SetConnect(true);
  SetOnline(false);
  FirstMOTD = true;
}

void closeChannelWindows() {
  for (;;) {
    const auto it = std::find_if(szch.begin(), szch.end(),
                                 [](const auto& rec) { return rec->kind == WindowKind::Channel; });
    if (it == szch.end() || !ChildClose((*it)->handle)) return;
  }
}

// The local host could not be found: the connect cannot go on.
void localHostFailed(std::string_view message) {
  if (Connecting) Pp(statwin, message, kInfo);
  sip = 0;
  DoDisconnect();
}

// The local address is known now: the server comes next.
void localAddressKnown() {
  ResolvingLocal = false;
  enableDccItems(true);
  if (Connecting) DoResolveHost();
}

}  // namespace

void DoInitConnect(int fresh) {
  ws().stopTimer(timer::FreshConnect);
  ws().stopTimer(timer::ConnectRetry);
  if (!InitializedWS) {
    printStatus("*** Still trying to initialize Winsock...", kFeedback);
    return;
  }
  if (const std::vector<std::string> missing = missingsetup(); !missing.empty()) {
    ws().setMenuText(cmd::Connect, "&Connect");
    std::string names;
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    printStatus(fmt::sprintf("*** Cannot connect: fill in %s in the setup", names), kFeedback);
    ws().beep();
    ws().postCommand(cmd::Setup);
    return;
  }
  resetSession();
  if (IsServer) {
    IsServer = false;
    if (szCHN.empty()) szCHN = szHostName;
    if (namesahost(szCHN)) {
      takeServerAndPort(szCHN);
    } else if (buildconnectlist(szCHN)) {
      getnextserver();
    } else {
      Pp(statwin, "*** No such server group", kFeedback);
      return;
    }
  }
  resetFlood();
  if (!opt.rjoc) closeChannelWindows();
  if (opt.aglh || opt.agip) {
    sip = 0;
    szsip.clear();
  }
  szCHN = szHostName;
  std::string message;
  if (fresh) {
    connectretries = opt.rtct;
    connecttimeout = opt.rtod;
    message = fmt::sprintf("*** Connecting to %s (%d)", szHostName, Port);
  } else {
    message =
        fmt::sprintf("*** Connect retry #%d %s (%d)", opt.rtct - connectretries, szHostName, Port);
  }
  printStatus(message, kFeedback);
  // The loop comes round to the lookups after the message has been shown.
  ws().postMessage(wm::BeginResolve, 0, 0);
}

void DoGetLocalHost() {
  ResolvingLocal = true;
  enableDccItems(false);
  const std::string previous = szLocalHost;
  if (opt.aglh || szLocalHost.empty() || szLocalHost == "unknown")
    szLocalHost = localHostName().value_or("unknown");
  if (!opt.agip && sip && szLocalHost == previous) {
    localAddressKnown();
    return;
  }
  if (opt.ipmethod) {
    if (const std::uint32_t address = getip()) {
      setLocalAddress(address);
      localAddressKnown();
      return;
    }
  }
  if (szLocalHost == "unknown") {
    szsip = "unknown";
    localHostFailed("*** Unable to get local hostname");
    return;
  }
  HTaskHandle = lookupName(szLocalHost, 0, wm::LocalHostResolved);
  if (!HTaskHandle && !Connected) localHostFailed("*** Unable to resolve local host");
}

std::uint32_t getip() {
  // On Linux this answers 127.0.0.1, which peers cannot use; DoLogon puts the
  // connection's own end in its place.
  return probeLocalAddress();
}

void DoLocalHostResolved(LookupHandle handle, std::intptr_t result) {
  HTaskHandle = 0;
  const LookupResult* found = lookupResult(handle);
  if (netError(result) == 0 && found && !found->addresses.empty()) {
    if (!found->name.empty()) szLocalHost = cutTo(found->name, kHostTextMax);
    setLocalAddress(found->addresses.front());
    ResolvingLocal = false;
    enableDccItems(true);
    return;
  }
  if (Connected) return;
  localHostFailed("*** Unable to resolve local host");
}

void DoResolveHost() {
  const bool hostKnown = !szLocalHost.empty() && szLocalHost != "unknown";
  Pp(statwin,
     hostKnown ? fmt::sprintf("Local host: %s (%s)", szLocalHost, szsip)
               : fmt::sprintf("Local host: (%s)", szsip),
     kInfo);
  ippa = dottedToAddress(szCHN);
  if (ippa || ipv6ToAddress(szCHN)) {
    DoConnect(0, 0);
    return;
  }
  // A SOCKS 4 proxy reaches IPv4 addresses only.
  TaskHandle = lookupName(szCHN, 0, wm::ServerResolved, !ufw);
  if (!TaskHandle && !Connected) werr("*** Unable to resolve IRC server");
}

void DoConnect(LookupHandle handle, std::intptr_t result) {
  // Only the lookup under way may go on with the connect.
  if (handle != TaskHandle || !Connecting) return;
  TaskHandle = 0;
  std::vector<NetAddress> addresses;
  if (ippa) {
    addresses.push_back(NetAddress{false, *ippa, {}});
  } else if (const std::optional<NetAddress> six = ipv6ToAddress(szCHN)) {
    addresses.push_back(*six);
  } else {
    const LookupResult* found = lookupResult(handle);
    if (netError(result) == 0 && found) {
      for (const NetAddress& a : found->both) addresses.push_back(a);
      if (addresses.empty())
        for (const std::uint32_t a : found->addresses) addresses.push_back(NetAddress{false, a, {}});
    }
  }
  if (ufw) {
    const auto v4 = std::find_if(addresses.begin(), addresses.end(),
                                 [](const NetAddress& a) { return !a.ipv6; });
    if (v4 != addresses.end())
      DoSOCKserver(v4->v4);
    else if (!Connected)
      werr("*** Unable to resolve IRC server");
    return;
  }
  if (addresses.empty()) {
    if (!Connected) werr("*** Unable to resolve IRC server");
    return;
  }
  startConnectRace(connectorder(addresses));
}

std::string logonUserName(std::string_view email) {
  const std::size_t at = email.find('@');
  if (at == std::string_view::npos) return std::string(email);
  return at == 0 ? std::string("user") : std::string(email.substr(0, at));
}

void (*beforeLogon)() = [] {};

void DoLogon(int sock, std::intptr_t result) {
  if (Connected || !Connecting || sock != Sock || Sock == NoSocket) return;
  if (netError(result) != 0) {
    werr("*** Unable to connect to IRC server");
    return;
  }
  ns().selectEvents(Sock, 0, wm::ServerSocket, NetRead | NetWrite | NetClose);
  // Peers reach us at this end of the connection, whatever the probes said
  // (on Linux they answer the loopback address); an address the user set
  // by hand stays.
  if (opt.agip || sip == 0 || (sip >> 24) == 127)
    if (const std::uint32_t own = socketLocalAddress(Sock)) setLocalAddress(own);
  if (ServerTls) {
    beginServerTls();
    return;
  }
  LogonLines();
}

void LogonLines() {
  LoggingNick = true;
  NickError = false;
  wnick = 0;
  setStatusCaption(fmt::sprintf("Status: %s", szNickName[0]));
  beforeLogon();
  if (!szPassword.empty()) Sendline(fmt::sprintf("PASS %s\r\n", szPassword), 0);
  Sendline(fmt::sprintf("NICK %s\r\n", szNickName[0]), 0);
  Sendline(fmt::sprintf("USER %s \"%s\" \"%s\" :%s\r\n", logonUserName(szEmail), szLocalHost, szCHN,
                        szUser),
           0);
}

}  // namespace quib
