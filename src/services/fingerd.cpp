// The finger server: one query, its section of the finger file, the end.
#include "services/fingerd.h"

#include <fmt/printf.h>

#include <array>
#include <fstream>
#include <optional>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "app/windowservices.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/socket.h"
#include "util/text.h"

namespace quib {

int fILSocket = NoSocket;
int fICSocket = NoSocket;
std::string fingip;
int fingerdTimer = 0;

namespace {

std::string query;            // the query as it arrives
std::optional<std::ifstream> finfile;
bool answering = false;       // the answer is being sent
std::string pending;          // what the socket has not taken yet

// Bytes sent in one go before the other events get their turn.
constexpr std::size_t kFingerdBurst = 64 * 1024;

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

bool isHeader(std::string_view line) {
  return !line.empty() && line.front() == '[' && line.find(']') != std::string_view::npos;
}

// Reads on from the file's current place to the line that opens the
// section; false at the end of the file.
bool seek(std::ifstream& file, std::string_view header) {
  std::string line;
  while (std::getline(file, line))
    if (opensSection(line, header)) return true;
  return false;
}

// A fixed answer, then the end.
void answerAndEnd(std::string_view text) {
  netSend(fICSocket, text);
  fiwerr(1);
}

}  // namespace

std::string fingersection(std::string_view line) {
  std::string_view text = line;
  text = text.substr(0, std::min(text.size(), kFingerQueryMax));
  text = text.substr(0, text.find_first_of("\r\n"));
  if (startsWithIgnoringCase(text, "/W") && (text.size() == 2 || text[2] == ' ')) {
    text.remove_prefix(2);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text.empty() ? std::string("[default]") : fmt::sprintf("[%s]", std::string(text));
}

bool opensSection(std::string_view line, std::string_view header) {
  return startsWithIgnoringCase(line, header);
}

void fiwerr(int how) {
  if (fICSocket != NoSocket) {
    // Closing with unread bytes would reset the connection and could lose
    // the answer on its way; what the peer sent beyond its query is read
    // first, within reason.
    std::array<char, 4096> rest;
    int rounds = 16;
    while (rounds-- > 0 && netRecv(fICSocket, rest.data(), rest.size()) > 0) continue;
  }
  netClose(fICSocket);
  fICSocket = NoSocket;
  finfile.reset();
  query.clear();
  pending.clear();
  answering = false;
  fingerdTimer = 0;
  if (fILSocket == NoSocket) return;
  if (how == 0) {
    netClose(fILSocket);
    fILSocket = NoSocket;
  } else {
    ns().selectEvents(fILSocket, 0, wm::FingerdAccept, NetAccept);
  }
}

void fIListen() {
  fiwerr(0);
  if (!opt.fident) return;
  fILSocket = netSocket();
  if (fILSocket == NoSocket ||
      !netBind(fILSocket, static_cast<std::uint16_t>(fingerServerPort)) || !netListen(fILSocket)) {
    fiwerr(0);
    printStatus(fmt::sprintf("*** Finger server unable to listen on port %d", fingerServerPort),
                kError);
    return;
  }
  ns().selectEvents(fILSocket, 0, wm::FingerdAccept, NetAccept);
}

void fIConnect() {
  if (fILSocket == NoSocket || fICSocket != NoSocket) return;
  std::uint32_t peer = 0;
  fICSocket = netAccept(fILSocket, &peer);
  if (fICSocket == NoSocket) {
    fiwerr(1);
    return;
  }
  // One connection at a time: the next ones wait in the listen backlog.
  ns().selectEvents(fILSocket, 0, 0, 0);
  fingip = peer ? addressToDotted(peer) : std::string();
  fingerdTimer = kFingerdIdle;
  ns().selectEvents(fICSocket, 0, wm::FingerdRead, NetRead | NetClose);
}

void fIReceive(int sock, std::intptr_t word) {
  if (sock != fICSocket || fICSocket == NoSocket || answering) return;
  if (netError(word) != 0) {
    fiwerr(2);
    return;
  }
  std::array<char, kFingerQueryMax> bytes;
  const long got = netRecv(fICSocket, bytes.data(), kFingerQueryMax - query.size());
  if (got == NetWouldBlock && netEvent(word) != NetClose) return;
  if (got <= 0) {
    fiwerr(2);
    return;
  }
  fingerdTimer = kFingerdIdle;
  query.append(bytes.data(), static_cast<std::size_t>(got));
  // The query may come in pieces; it is one short line.
  if (query.find_first_of("\r\n") == std::string::npos && query.size() < kFingerQueryMax) return;

  const std::string section = fingersection(query);
  std::string notice = fmt::sprintf("* Finger server query %s", section);
  if (!fingip.empty()) notice += fmt::sprintf(" by %s", fingip);
  finfile.emplace(szFFile);
  if (!*finfile) {
    ws().beep();
    notice += fmt::sprintf(" (unable to open %s)", szFFile);
    answerAndEnd("Error accessing finger file!\r\n");
    printStatus(notice, kError);
    return;
  }
  if (opt.fshow) printStatus(notice, kError);
  if (!seek(*finfile, section)) {
    finfile->clear();
    finfile->seekg(0);
    if (section == "[default]" || !seek(*finfile, "[default]")) {
      answerAndEnd("No such user!\r\n");
      return;
    }
  }
  answering = true;
  ns().selectEvents(fICSocket, 0, wm::FingerdWrite, NetWrite | NetClose);
  fIReply(fICSocket, 0);
}

void fIReply(int sock, std::intptr_t word) {
  if (sock != fICSocket || fICSocket == NoSocket || !answering) return;
  if (netError(word) != 0 || netEvent(word) == NetClose) {
    fiwerr(2);
    return;
  }
  std::size_t sentNow = 0;
  for (;;) {
    if (pending.empty()) {
      std::string line;
      if (!std::getline(*finfile, line) || isHeader(line)) {
        fiwerr(2);
        return;
      }
      // Lines go out as the protocol ends them, whatever the file uses.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      pending = line + "\r\n";
    }
    const long sent = netSend(fICSocket, pending);
    if (sent == NetWouldBlock) return;
    if (sent < 0) {
      fiwerr(2);
      return;
    }
    fingerdTimer = kFingerdIdle;
    pending.erase(0, static_cast<std::size_t>(sent));
    // A short send: the rest goes on the next writable event.
    if (!pending.empty()) return;
    // A long file to a quick reader goes on after the other events.
    sentNow += static_cast<std::size_t>(sent);
    if (sentNow >= kFingerdBurst) {
      ws().postMessage(wm::FingerdWrite, fICSocket, 0);
      return;
    }
  }
}

void FingerdMessage(int message, std::intptr_t a, std::intptr_t b) {
  switch (message) {
    case wm::FingerdStart: fIListen(); break;
    case wm::FingerdAccept: fIConnect(); break;
    case wm::FingerdRead: fIReceive(static_cast<int>(a), b); break;
    case wm::FingerdWrite: fIReply(static_cast<int>(a), b); break;
    default: break;
  }
}

void tickFingerd() {
  if (fingerdTimer > 0 && --fingerdTimer == 0) fiwerr(1);
}

}  // namespace quib
