// The finger client: the query, its reply line by line, and the dialog.
#include "services/finger.h"

#include <fmt/printf.h>

#include <algorithm>
#include <array>
#include <vector>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/windowservices.h"
#include "config/listfile.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/socket.h"
#include "remote/addressrequests.h"
#include "util/text.h"

namespace quib {

std::string faddr;
std::string fhost;
std::string uname;
int FSock = NoSocket;
LookupHandle FTaskHandle = 0;
bool fingerRunning = false;
std::string FBuf;
int fingerTimer = 0;

namespace {

std::size_t fingerReceived = 0;  // reply bytes taken so far
int nextExample = 0;              // the dialog's hint, a different one each time

constexpr const char* kExamples[] = {"user@host.example.org", "@host.example.org", "nick",
                                     "@nick", "user@192.0.2.7"};

void setRunning(bool running) {
  fingerRunning = running;
  SetFinger(running);
  ws().setMenuText(cmd::Finger, running ? "Cancel Fin&ger" : "Fin&ger...");
}

void blank(Hwnd window) { Print(window, " ", kNormal); }

void showLine(Hwnd window) {
  Print(window, FBuf.empty() ? std::string_view(" ") : std::string_view(FBuf), kNormal);
  FBuf.clear();
}

void put(Hwnd window, char c) {
  if (FBuf.size() >= kFingerLineMax) showLine(window);
  FBuf += c;
}

void saveHistory() { savesection(szfinger, "Finger", "n", kFingerHistoryMax - 1); }

void remember(const std::string& address) {
  szfinger.atopline(address, true);
  while (szfinger.size() > kFingerHistoryMax) szfinger.rline(std::prev(szfinger.end()));
  saveHistory();
}

// The reply is over: what is left of it, then the closing lines.
void endSession(std::string_view message) {
  fingerFlush(fingerwin);
  if (!message.empty()) {
    fwerr(message);
    return;
  }
  blank(fingerwin);
  Print(fingerwin, "End of finger session", kInfo);
  fwerr("");
}

void DoFConnect(LookupHandle handle, std::intptr_t word) {
  if (handle != FTaskHandle || !fingerRunning) return;
  FTaskHandle = 0;
  const LookupResult* result = lookupResult(handle);
  if (netError(word) != 0 || !result || result->addresses.empty()) {
    fwerr("Unable to resolve specified address");
    return;
  }
  FSock = netSocket();
  if (FSock == NoSocket) {
    fwerr("Unable to create Finger socket");
    return;
  }
  ns().selectEvents(FSock, 0, wm::FingerSend, NetConnect);
  if (!netConnect(FSock, result->addresses.front(),
                  static_cast<std::uint16_t>(fingerClientPort)))
    fwerr("Unable to connect to specified address");
}

void DoFQuery(int sock, std::intptr_t word) {
  if (sock != FSock || FSock == NoSocket || !fingerRunning) return;
  if (netError(word) != 0) {
    fwerr("Unable to connect to specified address");
    return;
  }
  std::string query;
  if (uname.empty()) {
    Print(fingerwin, fmt::sprintf("Attempting to finger @%s", fhost), kInfo);
  } else {
    Print(fingerwin, fmt::sprintf("Attempting to finger %s@%s", uname, fhost), kInfo);
    query = uname;
  }
  query += "\r\n";
  blank(fingerwin);
  FBuf.clear();
  fingerReceived = 0;
  ns().selectEvents(FSock, 0, wm::FingerReceive, NetRead | NetClose);
  if (netSend(FSock, query) != static_cast<long>(query.size()))
    fwerr("Unable to send finger request");
}

void DoFRecv(int sock, std::intptr_t word) {
  if (sock != FSock || FSock == NoSocket) return;
  if (!fingerRunning) {
    fwerr("");
    return;
  }
  if (netError(word) != 0) {
    endSession("Error receiving Finger information");
    return;
  }
  std::array<char, kFingerReadMax> bytes;
  const long got = netRecv(FSock, bytes.data(), bytes.size());
  if (got == NetWouldBlock) return;
  if (got < 0) {
    endSession("Error receiving Finger information");
    return;
  }
  if (got == 0) {
    endSession("");
    return;
  }
  const std::size_t room = kFingerReplyMax - fingerReceived;
  const std::size_t take = std::min(room, static_cast<std::size_t>(got));
  fingerBytes(fingerwin, std::string_view(bytes.data(), take));
  fingerReceived += take;
  if (fingerReceived >= kFingerReplyMax)
    endSession(fmt::sprintf("Finger reply longer than %d KB: the rest is not shown",
                            static_cast<int>(kFingerReplyMax / 1024)));
}

}  // namespace

bool InFinger() { return fingerRunning; }

void fingerBytes(Hwnd window, std::string_view bytes) {
  for (const char c : bytes) {
    switch (c) {
      case '\r': break;
      case '\n': showLine(window); break;
      case '\t':
        do put(window, ' ');
        while (FBuf.size() % 8 != 0);
        break;
      default: put(window, c); break;
    }
  }
}

void fingerFlush(Hwnd window) {
  if (!FBuf.empty()) showLine(window);
}

void fwerr(std::string_view message) {
  if (fingerRunning && !message.empty() && fingerwin) Print(fingerwin, message, kError);
  cancelLookup(FTaskHandle);
  FTaskHandle = 0;
  netClose(FSock);
  FSock = NoSocket;
  fingerTimer = 0;
  FBuf.clear();
  if (fingerRunning) setRunning(false);
}

void stopFingerQuery() { fwerr(""); }

void DoFInit() {
  std::string address = cutTo(faddr.substr(0, faddr.find(' ')), kFingerAddressMax);
  // Whatever came with it (a script's text) must not end the query line early.
  address = address.substr(0, address.find_first_of(std::string_view("\r\n\0", 3)));
  if (address.empty()) return;
  remember(address);
  const std::size_t at = address.find('@');
  if (at == std::string::npos) {
    uname.clear();
    fhost = address;
  } else {
    uname = address.substr(0, at);
    fhost = address.substr(at + 1);
  }
  setRunning(true);
  fingerTimer = kFingerTimeout;
  if (!fingerwin) {
    MakeNewWindow("Finger Window");
    if (!fingerwin) {
      printStatus("Unable to open Finger window!", kError);
      fwerr("");
      return;
    }
  } else {
    blank(fingerwin);
  }
  Print(fingerwin, fmt::sprintf("Trying %s", fhost), kInfo);
  FTaskHandle = fhost.empty() ? 0 : lookupName(fhost, 0, wm::FingerConnected);
  if (FTaskHandle == 0) fwerr("Unable to resolve specified address");
}

void dofinger(std::string_view target, bool /*fromRemote*/) {
  const bool hostOnly = !target.empty() && target.front() == '@';
  if (hostOnly) target.remove_prefix(1);
  if (target.empty()) return;
  if (target.find('.') != std::string_view::npos) {
    faddr = (hostOnly ? "@" : "") + std::string(target);
    DoFInit();
    return;
  }
  AddressRequest request;
  request.nick = std::string(target.substr(0, target.find(' ')));
  request.action = hostOnly ? AddressAction::FingerHost : AddressAction::FingerUser;
  requestaddress(std::move(request));
}

void FingerMessage(int message, std::intptr_t a, std::intptr_t b) {
  switch (message) {
    case wm::FingerConnected: DoFConnect(a, b); break;
    case wm::FingerSend: DoFQuery(static_cast<int>(a), b); break;
    case wm::FingerReceive: DoFRecv(static_cast<int>(a), b); break;
    default: break;
  }
}

void tickFinger() {
  if (fingerTimer > 0 && --fingerTimer == 0 && fingerRunning)
    endSession(fmt::sprintf("No end of the finger reply after %d seconds", kFingerTimeout));
}

void showFingerDialog() {
  std::vector<std::string> history;
  for (const LineNode& node : szfinger) {
    if (history.size() == kFingerHistoryMax) break;
    history.push_back(node.text);
  }
  const char* example = kExamples[nextExample];
  nextExample = (nextExample + 1) % static_cast<int>(std::size(kExamples));
  bool cleared = false;
  const auto answer = ws().askFromHistory(
      "Quib Finger", fmt::sprintf("Enter user name and address:\n(for example %s)", example),
      history, kFingerAddressMax, cleared);
  if (cleared) {
    szfinger.freelines();
    saveHistory();
  }
  if (!answer) return;
  const std::string entry = cutTo(*answer, kFingerAddressMax);
  if (entry.empty()) {
    ws().beep();
    return;
  }
  if (fingerwin && ws().showState(fingerwin) == ShowState::Minimized)
    ws().show(fingerwin, ShowState::Normal, true);
  dofinger(entry, false);
}

void FingerCommand() {
  if (fingerRunning) {
    stopFingerQuery();
    if (fingerwin) Print(fingerwin, "Finger Cancelled", kError);
    return;
  }
  showFingerDialog();
}

void fingerwindowmenu(Hwnd window) {
  // The item numbers of the finger window's menu: the dialog (or the
  // cancel), then the addresses.
  constexpr int kDialog = 3631;
  constexpr std::size_t kAddresses = 5;
  std::vector<MenuItem> items;
  std::vector<std::string> addresses;
  items.push_back({kDialog, fingerRunning ? "Cancel Fin&ger" : "Fin&ger..."});
  if (!fingerRunning)
    for (const LineNode& node : szfinger) {
      if (addresses.size() == kAddresses) break;
      addresses.push_back(node.text);
      items.push_back({kDialog + static_cast<int>(addresses.size()), node.text});
    }
  const int choice = ws().popupMenu(window, items);
  if (choice == kDialog) {
    FingerCommand();
  } else if (choice > kDialog && choice <= kDialog + static_cast<int>(addresses.size())) {
    dofinger(addresses[static_cast<std::size_t>(choice - kDialog - 1)], false);
  }
}

void resetFinger() {
  fwerr("");
  faddr.clear();
  fhost.clear();
  uname.clear();
  fingerReceived = 0;
  nextExample = 0;
}

}  // namespace quib
