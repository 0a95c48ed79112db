#include "net/socks.h"

#include <array>
#include <cstdlib>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/setup.h"
#include "net/socket.h"

namespace quib {

LookupHandle SocksTaskHandle = 0;
std::string CRP;
std::string CRR;
int socksTimer = 0;

namespace {

constexpr char kGranted = 90;

// Every failure ends the attempt, unless the connection is already up.
void socksFailed(std::string_view message) {
  if (Connected) return;
  Pp(statwin, message, kFeedback);
  DoDisconnect();
}

std::string proxyHost() {
  if (!szSOCKShn.empty()) return szSOCKShn;
  const char* env = std::getenv("SOCKS_HOST");
  return env ? std::string(env) : std::string();
}

void handOver() {
  Pp(statwin, "*** SOCKS access granted, connecting...", kFeedback);
  ns().selectEvents(nSocket, 0, 0, 0);
  Sock = nSocket;
  nSocket = NoSocket;
  socksTimer = 0;
  CRR.clear();
  DoLogon(Sock, 0);
}

void sendRequest() {
  if (netSend(nSocket, CRP) != static_cast<long>(CRP.size())) {
    socksFailed("*** Unable to send request to SOCKS host");
    return;
  }
  ns().selectEvents(nSocket, 0, wm::SocksReplied, NetRead | NetClose);
}

void readReply(std::intptr_t word) {
  std::array<char, kSocksReplySize> bytes;
  // Only the reply is the proxy's: what follows is the server's.
  const long got = netRecv(nSocket, bytes.data(), kSocksReplySize - CRR.size());
  if (got > 0) {
    CRR.append(bytes.data(), static_cast<std::size_t>(got));
    if (CRR.size() < kSocksReplySize) return;
    if (const auto refusal = socksRefusal(CRR))
      socksFailed(*refusal);
    else
      handOver();
    return;
  }
  if (got == NetWouldBlock && netEvent(word) != NetClose) return;
  if (got == NetFailed || netError(word) != 0) {
    socksFailed("*** Error receiving from SOCKS host");
    return;
  }
  // Closed before the whole reply: a refusal still says why.
  if (CRR.empty()) {
    socksFailed("*** Socket closed by SOCKS host");
    return;
  }
  const auto refusal = CRR.size() >= 2 ? socksRefusal(CRR) : std::nullopt;
  socksFailed(refusal && CRR[1] != kGranted ? *refusal : std::string("*** Invalid SOCKS reply"));
}

}  // namespace

std::string BuildCRP(std::uint32_t address, std::uint16_t port, std::string_view userid) {
  std::string request;
  request += '\x04';
  request += '\x01';
  request += static_cast<char>(port >> 8);
  request += static_cast<char>(port & 0xFF);
  for (int shift = 24; shift >= 0; shift -= 8) request += static_cast<char>(address >> shift);
  request += userid;
  request += '\0';
  return request;
}

std::optional<std::string> socksRefusal(std::string_view reply) {
  switch (reply.size() < 2 ? 0 : reply[1]) {
    case kGranted: return std::nullopt;
    case 91: return "*** SOCKS: Rejected/Failed";
    case 92: return "*** SOCKS: No Identd";
    case 93: return "*** SOCKS: UserID is bad";
    default: return "*** Invalid SOCKS reply";
  }
}

void DoSOCKserver(std::uint32_t address) {
  resetSocks();
  CRP = BuildCRP(address, static_cast<std::uint16_t>(Port), szSOCKSuid);
  const std::string host = proxyHost();
  if (host.empty()) {
    Pp(statwin, "*** Unable to find SOCKS host", kFeedback);
    ws().setMenuText(cmd::Connect, "&Connect");
    ws().beep();
    setuptab = FirewallPage;
    ws().postCommand(cmd::Setup);
    DoDisconnect();
    return;
  }
  socksTimer = opt.rtod > 0 ? opt.rtod : 10;
  if (dottedToAddress(host)) {
    DoSOCKSresolved(0, 0);
    return;
  }
  SocksTaskHandle = lookupName(host, 0, wm::SocksResolved);
  if (!SocksTaskHandle && !Connected) socksFailed("*** Unable to resolve SOCKS host");
}

void DoSOCKSresolved(LookupHandle handle, std::intptr_t result) {
  if (handle != SocksTaskHandle || !Connecting || Connected) return;
  SocksTaskHandle = 0;
  std::uint32_t address = 0;
  if (const auto dotted = dottedToAddress(proxyHost())) {
    address = *dotted;
  } else {
    const LookupResult* found = lookupResult(handle);
    if (netError(result) != 0 || !found || found->addresses.empty()) {
      socksFailed("*** Unable to resolve SOCKS host");
      return;
    }
    address = found->addresses.front();
  }
  nSocket = netSocket();
  if (nSocket == NoSocket) {
    socksFailed("*** Unable to create socket for SOCKS host");
    return;
  }
  ns().selectEvents(nSocket, 0, wm::SocksReplied, NetConnect);
  if (!netConnect(nSocket, address, static_cast<std::uint16_t>(SOCKS_PORT)))
    socksFailed("*** Unable to connect to SOCKS host");
}

void DoSocksHostReply(int sock, std::intptr_t word) {
  if (sock != nSocket || nSocket == NoSocket || !Connecting || Connected) return;
  if (netEvent(word) == NetConnect) {
    if (netError(word) != 0)
      socksFailed("*** Unable to connect to SOCKS host");
    else
      sendRequest();
    return;
  }
  readReply(word);
}

void SocksMessage(int message, std::intptr_t a, std::intptr_t b) {
  if (message == wm::SocksResolved) DoSOCKSresolved(a, b);
  if (message == wm::SocksReplied) DoSocksHostReply(static_cast<int>(a), b);
}

void socksTick() {
  if (socksTimer <= 0 || --socksTimer > 0) return;
  if (nSocket == NoSocket && !SocksTaskHandle) return;
  socksFailed("*** Connection attempt timed out...");
}

void resetSocks() {
  cancelLookup(SocksTaskHandle);
  SocksTaskHandle = 0;
  CRP.clear();
  CRR.clear();
  socksTimer = 0;
}

}  // namespace quib
