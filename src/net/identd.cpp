#include "net/identd.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/socket.h"

namespace quib {

int ILSocket = NoSocket;
int ICSocket = NoSocket;
int identTimer = 0;
std::string IBuf;

namespace {

std::uint32_t queryFrom = 0;  // the address the current query came from
bool replying = false;        // IBuf holds the reply
std::size_t replySent = 0;    // bytes of the reply already gone out

std::string_view trimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::uint16_t> port(std::string_view text) {
  text = trimBlanks(text);
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535)
    return std::nullopt;
  return static_cast<std::uint16_t>(value);
}

std::string systemName() {
  return szSYSTEM.empty() ? std::string("UNIX") : szSYSTEM;
}

}  // namespace

std::vector<IdentPair> liveIdentPairs() {
  std::vector<IdentPair> pairs;
  for (const int sock : {Sock, nSocket}) {
    if (sock == NoSocket) continue;
    IdentPair pair;
    const int local = netBoundPort(sock);
    if (local <= 0 || !netPeer(sock, &pair.server, &pair.remotePort)) continue;
    pair.localPort = static_cast<std::uint16_t>(local);
    pairs.push_back(pair);
  }
  return pairs;
}

std::string identAnswer(std::string_view query, std::uint32_t from,
                        const std::vector<IdentPair>& live) {
  const std::size_t comma = query.find(',');
  if (comma == std::string_view::npos) return {};
  const auto local = port(query.substr(0, comma));
  const auto remote = port(query.substr(comma + 1));
  if (!local || !remote) return {};
  const auto asked = [&](const IdentPair& p) {
    return p.server == from && p.localPort == *local && p.remotePort == *remote;
  };
  if (std::any_of(live.begin(), live.end(), asked))
    return fmt::sprintf("%d, %d : USERID : %s : %s\r\n", *local, *remote, systemName(), szUID);
  return fmt::sprintf("%d, %d : ERROR : NO-USER\r\n", *local, *remote);
}

void iwerr(int mode) {
  netClose(ICSocket);
  ICSocket = NoSocket;
  identTimer = 0;
  IBuf.clear();
  replying = false;
  replySent = 0;
  if (ILSocket == NoSocket) return;
  if (mode == 0) {
    netClose(ILSocket);
    ILSocket = NoSocket;
  } else {
    ns().selectEvents(ILSocket, 0, wm::IdentAccept, NetAccept);
  }
}

void IListen() {
  iwerr(0);
  if (!identserver || szUID.empty()) return;
  ILSocket = netSocket();
  if (ILSocket == NoSocket || !netBind(ILSocket, static_cast<std::uint16_t>(iport)) ||
      !netListen(ILSocket)) {
    iwerr(0);
    printStatus(fmt::sprintf("*** Identd unable to listen on port %d", iport), kFeedback);
    return;
  }
  ns().selectEvents(ILSocket, 0, wm::IdentAccept, NetAccept);
}

void IConnect() {
  if (ILSocket == NoSocket || ICSocket != NoSocket) return;
  std::uint32_t peer = 0;
  ICSocket = netAccept(ILSocket, &peer);
  if (ICSocket == NoSocket) {
    // Nobody waited after all; listen on.
    iwerr(1);
    return;
  }
  // One query at a time: the next ones wait in the listen backlog.
  ns().selectEvents(ILSocket, 0, 0, 0);
  queryFrom = peer;
  if (opt.idisplay)
    printStatus(peer ? fmt::sprintf("*** Identd request from %s", addressToDotted(peer))
                     : std::string("*** Identd request..."),
                kAction);
  identTimer = kIdentTimeout;
  ns().selectEvents(ICSocket, 0, wm::IdentRead, NetRead | NetClose);
}

void IReceive(int sock, std::intptr_t word) {
  if (sock != ICSocket || ICSocket == NoSocket || replying) return;
  if (netError(word) != 0) {
    iwerr(2);
    return;
  }
  std::array<char, kIdentQueryMax> bytes;
  const long got = netRecv(ICSocket, bytes.data(), kIdentQueryMax - IBuf.size());
  if (got == NetWouldBlock && netEvent(word) != NetClose) return;
  if (got <= 0) {
    // Gone, or broken, before a whole query came.
    iwerr(2);
    return;
  }
  IBuf.append(bytes.data(), static_cast<std::size_t>(got));
  // A query may come in pieces; it is one line, and a short one.
  const std::size_t eol = IBuf.find_first_of("\r\n");
  if (eol == std::string::npos) {
    if (IBuf.size() >= kIdentQueryMax) iwerr(1);
    return;
  }
  const std::string reply = identAnswer(std::string_view(IBuf).substr(0, eol), queryFrom,
                                        liveIdentPairs());
  if (reply.empty()) {
    iwerr(1);
    return;
  }
  if (opt.idisplay) {
    Print(statwin, "*** Identd replied: " + reply.substr(0, reply.size() - 2), kAction);
    PrintSP(statwin, kAction);
  }
  IBuf = reply;
  replying = true;
  ns().selectEvents(ICSocket, 0, wm::IdentWrite, NetWrite | NetClose);
  IReply(ICSocket, 0);
}

void IReply(int sock, std::intptr_t word) {
  if (sock != ICSocket || ICSocket == NoSocket || !replying) return;
  if (netError(word) != 0 || netEvent(word) == NetClose) {
    iwerr(2);
    return;
  }
  const long sent = netSend(ICSocket, std::string_view(IBuf).substr(replySent));
  if (sent == NetWouldBlock) return;
  if (sent >= 0) replySent += static_cast<std::size_t>(sent);
  // Once it has all gone (or cannot go), the query is over.
  if (sent < 0 || replySent >= IBuf.size()) iwerr(2);
}

void IdentMessage(int message, std::intptr_t a, std::intptr_t b) {
  switch (message) {
    case wm::IdentStart: IListen(); break;
    case wm::IdentAccept: IConnect(); break;
    case wm::IdentRead: IReceive(static_cast<int>(a), b); break;
    case wm::IdentWrite: IReply(static_cast<int>(a), b); break;
    default: break;
  }
}

void tickIdent() {
  if (identTimer > 0 && --identTimer == 0) iwerr(1);
}

}  // namespace quib
