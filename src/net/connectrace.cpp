#include "net/connectrace.h"

#include <algorithm>
#include <deque>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "config/serverentry.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/socket.h"

namespace quib {

namespace {

std::deque<NetAddress> untried;
std::vector<int> attempts;  // under way, oldest first
bool creationFailed = false;

void nothingLeft() {
  Sock = NoSocket;
  ws().stopTimer(timer::NextAddress);
  if (creationFailed) {
    creationFailed = false;
    Pp(statwin, "*** Unable to create socket", kFeedback);
    DoDisconnect();
    return;
  }
  if (!Connected) werr("*** Unable to connect to IRC server");
}

// Starts the next address that can be started.
void launchNext() {
  while (!untried.empty()) {
    const NetAddress next = untried.front();
    untried.pop_front();
    const int s = netSocketFor(next);
    if (s == NoSocket) {
      creationFailed = true;
      continue;
    }
    ns().selectEvents(s, 0, wm::ServerConnected, NetConnect);
    if (!netConnectTo(s, next, static_cast<std::uint16_t>(Port))) {
      netClose(s);
      creationFailed = false;
      continue;
    }
    creationFailed = false;
    attempts.push_back(s);
    Sock = attempts.front();
    if (untried.empty())
      ws().stopTimer(timer::NextAddress);
    else
      ws().startTimer(timer::NextAddress, kNextAddressMs);
    return;
  }
  ws().stopTimer(timer::NextAddress);
  if (attempts.empty()) nothingLeft();
}

}  // namespace

std::vector<NetAddress> connectorder(const std::vector<NetAddress>& addresses) {
  if (addresses.empty()) return {};
  std::deque<NetAddress> same, other;
  const bool firstFamily = addresses.front().ipv6;
  for (const NetAddress& a : addresses) (a.ipv6 == firstFamily ? same : other).push_back(a);
  std::vector<NetAddress> out;
  while (!same.empty() || !other.empty()) {
    for (auto* family : {&same, &other}) {
      if (family->empty()) continue;
      out.push_back(family->front());
      family->pop_front();
    }
  }
  return out;
}

void startConnectRace(std::vector<NetAddress> addresses) {
  endConnectRace();
  untried.assign(addresses.begin(), addresses.end());
  creationFailed = false;
  launchNext();
}

void connectAttemptDone(int sock, std::intptr_t result) {
  const auto it = std::find(attempts.begin(), attempts.end(), sock);
  if (it == attempts.end() || !Connecting) return;
  attempts.erase(it);
  if (netError(result) == 0) {
    Sock = sock;
    endConnectRace();
    DoLogon(sock, result);
    return;
  }
  netClose(sock);
  Sock = attempts.empty() ? NoSocket : attempts.front();
  if (!untried.empty())
    launchNext();
  else if (attempts.empty())
    nothingLeft();
}

void connectRaceTimer() {
  if (Connecting && !untried.empty()) launchNext();
}

void endConnectRace() {
  for (const int s : attempts)
    if (s != Sock) netClose(s);
  attempts.clear();
  // The delay runs only while addresses wait.
  if (!untried.empty()) ws().stopTimer(timer::NextAddress);
  untried.clear();
}

}  // namespace quib
