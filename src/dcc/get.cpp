// DCC gets: offers from others, the file-exists question, receiving and
// acknowledging, resuming.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/printf.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/checks.h"
#include "dcc/dialogs.h"
#include "dcc/offer.h"
#include "dcc/transfer.h"
#include "dcc/transferwindow.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "net/sendline.h"
#include "net/socket.h"
#include "remote/dispatch.h"
#include "util/text.h"

namespace quib {

std::list<std::unique_ptr<GetTransfer>> szgs;

namespace {

namespace fs = std::filesystem;

// Bigger reads than a packet cost fewer system calls; one acknowledgement
// still goes out for every read.
constexpr std::size_t kReadSize = 64 * 1024;

long long now() { return std::time(nullptr); }

bool alive(const GetTransfer* g) {
  return std::any_of(szgs.begin(), szgs.end(), [g](const auto& r) { return r.get() == g; });
}

GetTransfer* gsock(int sock) {
  if (sock == NoSocket) return nullptr;
  for (const auto& g : szgs)
    if (g->socket == sock) return g.get();
  return nullptr;
}

void DoGetBeep() {
  if (opt.bgc && !BeepTimer) dobeeps(opt.times);
}

void ginit(GetTransfer* g, bool keep) {
  if (g->fileHandle >= 0) ::close(g->fileHandle);
  g->fileHandle = -1;
  netClose(g->socket);
  g->socket = NoSocket;
  g->state = GetState::Idle;
  if (!keep) szgs.remove_if([g](const auto& r) { return r.get() == g; });
}

void DoGetCloseWindow(GetTransfer* g, std::string_view message) {
  Pp(statwin, fmt::sprintf("DCC Get of %s from %s: %s", g->fileName, g->nick, message), kError);
  ChildClose(g->window);
}

void gwerr(std::string_view message, GetTransfer* g, bool beep) {
  if (beep) DoGetBeep();
  ginit(g, true);
  if (opt.acgw) return DoGetCloseWindow(g, message);
  g->endTime = std::max(now(), g->startTime + 1);
  updateget(*g, message);
}

bool whole(const GetTransfer* g) { return !g->fileSize || g->received == g->fileSize; }

void DoGetClose(GetTransfer* g) {
  updateget(*g);
  if (opt.lfe && whole(g)) {
    if (g->fileHandle >= 0) ::close(g->fileHandle);
    g->fileHandle = -1;
    SessionEvent session{g->nick, {}, {}, g->directory + g->fileName, g->peerAddress};
    performsessionevent("ON FILERCVD", session);
    if (!alive(g)) return;
  }
  if (opt.acgw) {
    DoGetBeep();
    Pp(statwin,
       fmt::sprintf(whole(g) ? "DCC Get of %s from %s completed" : "DCC Get of %s from %s incomplete!",
                    g->fileName, g->nick),
       kError);
    ChildClose(g->window);
    return;
  }
  gwerr(whole(g) ? "DCC Get completed" : "DCC Get incomplete!", g, true);
}

// Opens the target: never through a link, never anything but a regular
// file, and never one of the client's own files.
int openTarget(const std::string& path, bool append) {
  if (!receivable(path)) return -1;
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : 0),
                        0600);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || (!append && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Everything announced is here and acknowledged: the get is done, whether
// or not the sender closes.
void endwhenwhole(GetTransfer* g) {
  if (g->fileSize && g->received == g->fileSize && !g->ackWaiting && g->state == GetState::Receiving)
    DoGetClose(g);
}

bool DoGetSendAck(GetTransfer* g) {
  g->lastActivity = now();
  const std::uint32_t count = static_cast<std::uint32_t>(g->received);  // modulo 2^32
  const char ack[4] = {static_cast<char>(count >> 24), static_cast<char>(count >> 16),
                       static_cast<char>(count >> 8), static_cast<char>(count)};
  const long sent = netSend(g->socket, std::string_view(ack, 4));
  if (sent == 4) {
    if (g->ackWaiting) ns().selectEvents(g->socket, g->window, dccmsg::GetReadable, NetRead | NetClose);
    g->ackWaiting = false;
    return true;
  }
  if (sent == NetWouldBlock || sent == 0) {
    // No more data is read until the acknowledgement has gone.
    g->ackWaiting = true;
    ns().selectEvents(g->socket, g->window, dccmsg::GetWritable, NetWrite | NetClose);
    return true;
  }
  gwerr("Error sending ack!", g, true);
  return false;
}

void DoGetReceive(GetTransfer* g) {
  g->lastActivity = now();
  static std::vector<char> buffer(kReadSize);
  // Never more than the offer announced.
  std::size_t room = buffer.size();
  if (g->fileSize) room = static_cast<std::size_t>(std::min<std::uint64_t>(room, g->fileSize - g->received + 1));
  const long got = netRecv(g->socket, buffer.data(), room);
  if (g->state != GetState::Receiving) return;
  if (got == NetWouldBlock) return;
  if (got < 0) {
    if (g->fileSize && g->received == g->fileSize) return DoGetClose(g);
    return gwerr("Error receiving data!", g, true);
  }
  if (got == 0) return DoGetClose(g);
  std::size_t keep = static_cast<std::size_t>(got);
  bool over = false;
  if (g->fileSize && g->received + keep > g->fileSize) {
    keep = static_cast<std::size_t>(g->fileSize - g->received);
    over = true;
  }
  if (keep && ::write(g->fileHandle, buffer.data(), keep) != static_cast<ssize_t>(keep))
    return gwerr("Error writing to file!", g, true);
  g->received += keep;
  if (over) return DoGetClose(g);  // the sender sent more than it announced
  updateget(*g);
  if (DoGetSendAck(g)) endwhenwhole(g);
}

void DoQueryClient(GetTransfer* g) {
  g->connected = true;
  g->received = 0;
  g->lastPercent = 0;
  g->startTime = g->endTime = now();
  const std::string path = g->directory + g->fileName;
  g->fileHandle = openTarget(path, g->resumePosition != 0);
  if (g->fileHandle < 0) return gwerr("Unable to open file!", g, true);
  if (g->resumePosition) g->received = g->resumePosition;
  updateget(*g, "Connection established");
  updateget(*g, "Receiving file...");
  ns().selectEvents(g->socket, g->window, dccmsg::GetReadable, NetRead | NetClose);
}

void DoConnectToClient(GetTransfer* g) {
  const auto address = literalAddress(g->peerAddress);
  if (!address) return gwerr("Unable to inet_addr!", g, true);
  g->socket = netSocketFor(*address);
  if (g->socket == NoSocket) return gwerr("Unable to create socket!", g, true);
  ns().selectEvents(g->socket, g->window, dccmsg::GetConnected, NetConnect);
  if (!netConnectTo(g->socket, *address, g->port)) gwerr("Unable to connect to client!", g, true);
}

// The target typed or browsed to in the get dialog: a name alone stays in
// the get folder. A name the checks refuse is said.
bool taketarget(GetTransfer* g, const std::string& target) {
  const fs::path chosen(target);
  const auto name = dcc::peerfilename(chosen.filename().string());
  if (!name) {
    Pp(statwin, fmt::sprintf("DCC Send from %s rejected (invalid parameters)", g->nick), kError);
    return false;
  }
  g->fileName = *name;
  if (chosen.has_parent_path()) g->directory = chosen.parent_path().string() + "/";
  return true;
}

// Settles the target and the existing-file question: the position to
// resume from (0 for none), or nothing to drop the get.
std::optional<std::uint64_t> checkfile(GetTransfer* g) {
  for (;;) {
    const std::string path = g->directory + g->fileName;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return 0;
    std::optional<std::uint64_t> size;
    if (S_ISREG(st.st_mode)) size = static_cast<std::uint64_t>(st.st_size);
    // Auto-resume answers at once, unless there is nothing to resume from.
    const FileExists choice = opt.aref && size ? FileExists::Resume
                                               : ws().askFileExists(g->fileName, size, opt.tod);
    if (!alive(g)) return std::nullopt;
    if (choice == FileExists::Overwrite) return 0;
    if (choice == FileExists::Resume && size) return *size;
    // Rename, closing or the time-out: ask for another target.
    const auto target = askgetfile(*g, opt.tod);
    if (!alive(g) || !target || !taketarget(g, *target)) return std::nullopt;
  }
}

int DoDCCGet(GetTransfer* g) {
  const auto resume = checkfile(g);
  if (!alive(g)) return 0;
  if (!resume || !receivable(g->directory + g->fileName)) {
    if (resume) Pp(statwin, fmt::sprintf("DCC Send from %s rejected (invalid parameters)", g->nick), kError);
    ginit(g, false);
    return 0;
  }
  g->lastActivity = now();
  g->state = GetState::Receiving;
  g->window = MakeNewWindow(fmt::sprintf("Get %s %s", g->nick, g->fileName));
  if (!g->window) {
    Pp(statwin, "*** Unable to open DCC Get window!", kError);
    ginit(g, false);
    return 0;
  }
  if (*resume) {
    g->resumePosition = *resume;
    g->state = GetState::WaitingAccept;
    Sendline(fmt::sprintf("PRIVMSG %s :\x01" "DCC RESUME file.ext %d %llu\x01\n", g->nick,
                          static_cast<int>(g->port), static_cast<unsigned long long>(*resume)),
             0);
    updateget(*g, fmt::sprintf("Requesting resume at %llu bytes...",
                               static_cast<unsigned long long>(*resume)));
    return 1;
  }
  updateget(*g, "Acknowledging send request...");
  DoConnectToClient(g);
  return 1;
}

int nextgetcalls = 0;
bool getDialogOpen = false;

}  // namespace

GetTransfer* gval(Hwnd window) {
  if (!window) return nullptr;
  for (const auto& g : szgs)
    if (g->window == window) return g.get();
  return nullptr;
}

std::string getfolder() {
  // The program folder holds the client's own files: received files go
  // below it unless the user chose a folder of their own.
  if (!szGetDir.empty() && szGetDir != szPATH) return szGetDir.back() == '/' ? szGetDir : szGetDir + "/";
  const std::string folder = szPATH + "download/";
  std::error_code error;
  fs::create_directories(folder, error);
  return folder;
}

bool receivable(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
  const fs::path where(path);
  if (toLower(where.extension().string()) == ".log" &&
      fs::path(szLBF).lexically_normal() == (where.parent_path() / "").lexically_normal())
    return false;
  // The settings, lists and scripts may live outside the program folder.
  return dcc::targetallowed(path, szPATH,
                            {szINI, afile, pfile, ufile, vfile, cfile, efile, rfile, szServersFile,
                             szURLFile, szFFile});
}

void dccsendrequest(std::string_view nick, const std::vector<std::string>& tokens) {
  if (opt.sad == 2) {
    Pp(statwin, fmt::sprintf("*** Ignored DCC Send request from %s", nick), kError);
    return;
  }
  const auto offer = dcc::parsesendoffer(tokens);
  const auto name = offer ? dcc::peerfilename(offer->name) : std::nullopt;
  if (!offer || !name ||
      !dcc::offeraddressok(offer->address, offer->port, serverOnLoopback())) {
    Pp(statwin, fmt::sprintf("DCC Send from %s rejected (invalid parameters)", nick), kError);
    return;
  }
  auto& g = *szgs.emplace_back(std::make_unique<GetTransfer>());
  g.nick = cutTo(nick, 55);
  g.directory = getfolder();
  g.fileName = *name;
  g.port = static_cast<std::uint16_t>(offer->port);
  g.peerAddress = addressText(offer->address);
  g.fileSize = offer->size;
  g.state = GetState::Pending;
  ns().post(donextget);
}

void dccacceptrequest(std::string_view nick, const std::vector<std::string>& tokens) {
  const auto point = dcc::parseresume(tokens);
  if (!point) {
    Pp(statwin, fmt::sprintf("DCC Accept from %s rejected (invalid parameters)", nick), kError);
    return;
  }
  for (const auto& g : szgs)
    if (g->state == GetState::WaitingAccept && equalsIgnoreCase(g->nick, nick) &&
        g->resumePosition == point->position && g->port == point->port) {
      g->state = GetState::Receiving;
      DoConnectToClient(g.get());
      return;
    }
}

void donextget() {
  if (nextgetcalls++) return;
  while (nextgetcalls > 0) {
    for (;;) {
      GetTransfer* found = nullptr;
      for (const auto& g : szgs)
        if (g->state == GetState::Pending) {
          found = g.get();
          break;
        }
      if (!found) break;
      if (opt.sad == 2) {
        ginit(found, false);
      } else if (opt.sad == 1) {
        mindcc = opt.gfsrm;
        DoDCCGet(found);
      } else {
        if (getDialogOpen) break;
        getDialogOpen = true;
        const auto target = askgetfile(*found, opt.tod);
        getDialogOpen = false;
        if (!alive(found)) continue;
        if (!target || !taketarget(found, *target)) {
          ginit(found, false);
          continue;
        }
        DoDCCGet(found);
      }
    }
    --nextgetcalls;
  }
}

bool endget(Hwnd window) {
  GetTransfer* g = gval(window);
  if (!g) return false;
  g->window = 0;
  ginit(g, false);
  return true;
}

void tickgets() {
  for (auto it = szgs.begin(); it != szgs.end();) {
    GetTransfer* g = (it++)->get();
    if (g->state != GetState::Receiving && g->state != GetState::WaitingAccept) continue;
    if (now() - g->lastActivity > opt.tod2) {
      g->state = GetState::TimedOut;
      if (opt.acgw) {
        DoGetBeep();
        Pp(statwin, fmt::sprintf("DCC Get of %s from %s timed out...", g->fileName, g->nick), kError);
        ChildClose(g->window);
      } else {
        gwerr("DCC Get timed out...", g, true);
      }
      continue;
    }
    g->endTime = now();
    updateget(*g);
  }
}

void getmessage(Hwnd, int message, std::intptr_t sock, std::intptr_t word) {
  GetTransfer* g = gsock(static_cast<int>(sock));
  if (!g) {
    ws().beep();
    return;
  }
  const unsigned event = netEvent(word);
  switch (message) {
    case dccmsg::GetConnected:
      // A connect that fails ends through the time-out; say why now.
      if (g->state != GetState::Receiving || g->connected) break;
      if (netError(word))
        gwerr("Unable to connect to client!", g, true);
      else
        DoQueryClient(g);
      break;
    case dccmsg::GetReadable:
      if (g->state == GetState::Receiving) DoGetReceive(g);
      break;
    case dccmsg::GetWritable:
      if (event == NetWrite) {
        if (DoGetSendAck(g)) endwhenwhole(g);
      } else if (g->state == GetState::Receiving)
        DoGetClose(g);
      break;
    default: break;
  }
}

namespace {

bool running(const SendTransfer& s) {
  return s.state == SendState::Offered || s.state == SendState::Sending;
}
bool running(const GetTransfer& g) {
  return g.state == GetState::Receiving || g.state == GetState::WaitingAccept;
}

}  // namespace

bool transfersRunning() {
  return std::any_of(szss.begin(), szss.end(), [](const auto& s) { return running(*s); }) ||
         std::any_of(szgs.begin(), szgs.end(), [](const auto& g) { return running(*g); });
}

bool transferActive(Hwnd window) {
  const SendTransfer* s = sval(window);
  const GetTransfer* g = gval(window);
  return (s && running(*s)) || (g && running(*g));
}

void resetGets() {
  while (!szgs.empty()) ginit(szgs.front().get(), false);
  nextgetcalls = 0;
  getDialogOpen = false;
}

}  // namespace quib
