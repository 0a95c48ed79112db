// DCC sends: offering a file, streaming it and reading the acknowledgements.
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

std::list<std::unique_ptr<SendTransfer>> szss;

namespace {

constexpr int kLeastPacket = 512, kMostPacket = 4096;

long long now() { return std::time(nullptr); }

bool alive(const SendTransfer* s) {
  return std::any_of(szss.begin(), szss.end(), [s](const auto& r) { return r.get() == s; });
}

SendTransfer* ssock(int sock) {
  if (sock == NoSocket) return nullptr;
  for (const auto& s : szss)
    if (s->socket == sock) return s.get();
  return nullptr;
}

bool closesOnEnd(const SendTransfer* s) { return opt.acsw || s->fromRemote; }

void DoSendBeep(const SendTransfer* s) {
  if (opt.bsc && !s->fromRemote && !BeepTimer) dobeeps(opt.times);
}

void sinit(SendTransfer* s, bool keep) {
  if (s->fileHandle >= 0) ::close(s->fileHandle);
  s->fileHandle = -1;
  netClose(s->socket);
  s->socket = NoSocket;
  s->state = SendState::Idle;
  if (!keep) szss.remove_if([s](const auto& r) { return r.get() == s; });
}

void DoSendCloseWindow(SendTransfer* s, std::string_view message) {
  Pp(statwin, fmt::sprintf("DCC Send of %s to %s: %s", s->fileName, s->nick, message), kError);
  ChildClose(s->window);
}

void swerr(std::string_view message, SendTransfer* s) {
  DoSendBeep(s);
  sinit(s, true);
  if (closesOnEnd(s)) return DoSendCloseWindow(s, message);
  s->endTime = std::max(now(), s->startTime + 1);
  updatesend(*s, message);
}

void DoSendClose(SendTransfer* s) {
  updatesend(*s);
  const bool whole = s->sentBytes >= s->fileSize;
  if (opt.lfe && whole) {
    if (s->fileHandle >= 0) ::close(s->fileHandle);
    s->fileHandle = -1;
    SessionEvent session{s->nick, {}, {}, s->directory + s->fileName, s->peerAddress};
    performsessionevent("ON FILESENT", session);
    if (!alive(s)) return;
  }
  if (closesOnEnd(s)) {
    DoSendBeep(s);
    Pp(statwin,
       fmt::sprintf(whole ? "DCC Send of %s to %s completed" : "DCC Send of %s to %s incomplete!",
                    s->fileName, s->nick),
       kError);
    ChildClose(s->window);
    return;
  }
  swerr(whole ? "DCC Send completed" : "DCC Send incomplete!", s);
}

// Sends (the rest of) the current packet, or reads and sends the next one.
// Returns false when the transfer ended.
bool sendpacket(SendTransfer* s) {
  if (!s->pendingLength) {
    const std::uint64_t left = s->fileSize - std::min(s->sentBytes, s->fileSize);
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(left, s->packetSize));
    if (!want) return true;  // the end: the acknowledgements finish it
    const ssize_t got = ::read(s->fileHandle, s->packet.data(), want);
    if (got < 0) {
      swerr("Error reading file!", s);
      return false;
    }
    if (got == 0) return true;  // the file shrank: what is announced is not there
    s->pendingOffset = 0;
    s->pendingLength = static_cast<std::size_t>(got);
  }
  const long sent =
      netSend(s->socket, std::string_view(s->packet.data() + s->pendingOffset, s->pendingLength));
  if (sent == NetWouldBlock) return true;
  if (sent < 0) {
    swerr("Error sending data!", s);
    return false;
  }
  s->pendingOffset += static_cast<std::size_t>(sent);
  s->pendingLength -= static_cast<std::size_t>(sent);
  s->sentBytes += static_cast<std::uint64_t>(sent);
  return true;
}

void DoSendNextPacket(SendTransfer* s) {
  if (s->state != SendState::Sending) return;
  if (!s->fastSend && s->acknowledged < s->sentBytes) return;
  s->lastActivity = now();
  // Fast send does not wait for the acknowledgements: it fills the socket.
  do {
    if (!sendpacket(s)) return;
  } while (s->fastSend && !s->pendingLength && s->sentBytes < s->fileSize);
}

// The peer's acknowledgements are the bytes it holds modulo 2^32: the full
// count is the one just below what was sent.
std::uint64_t fullcount(std::uint64_t sent, std::uint32_t ack) {
  return sent - static_cast<std::uint32_t>(static_cast<std::uint32_t>(sent) - ack);
}

void DoSendGetAck(SendTransfer* s) {
  if (s->state != SendState::Sending) return;
  s->lastActivity = now();
  char buffer[4096];
  // Only whole 4-byte acknowledgements count; the latest one wins.
  const std::size_t room = sizeof buffer;
  const long got = netRecv(s->socket, buffer, room);
  if (got == NetWouldBlock) return;
  if (got == 0) return DoSendClose(s);
  if (got < 0) return swerr("Error receiving ack!", s);
  bool fresh = false;
  for (long i = 0; i < got; ++i) {
    s->ack[s->ackHave++] = static_cast<unsigned char>(buffer[i]);
    if (s->ackHave < 4) continue;
    s->ackHave = 0;
    const std::uint32_t value = static_cast<std::uint32_t>(s->ack[0]) << 24 |
                                static_cast<std::uint32_t>(s->ack[1]) << 16 |
                                static_cast<std::uint32_t>(s->ack[2]) << 8 | s->ack[3];
    s->acknowledged = fullcount(s->sentBytes, value);
    fresh = true;
  }
  if (!fresh) return;
  updatesend(*s);
  if (s->acknowledged >= s->fileSize) {
    s->acknowledged = s->fileSize;
    return DoSendClose(s);
  }
  if (s->fastSend) {
    if ((s->acknowledged + s->packetSize >= s->sentBytes && s->sentBytes < s->fileSize) ||
        s->pendingLength)
      DoSendNextPacket(s);
  } else if (s->acknowledged >= s->sentBytes && s->sentBytes < s->fileSize) {
    DoSendNextPacket(s);
  }
}

void DoEstablishConnection(SendTransfer* s) {
  s->lastActivity = now();
  s->state = SendState::Sending;
  std::uint32_t peer = 0;
  const int sock = netAccept(s->socket, &peer);
  netShutdown(s->socket, Shut::Both);
  netClose(s->socket);
  s->socket = sock;
  if (sock == NoSocket) return swerr("Unable to allocate socket!", s);
  // Whoever reached the port first gets the file: show who it was.
  s->peerAddress = addressToDotted(peer);
  s->acknowledged = s->sentBytes = 0;
  s->lastPercent = 0;
  s->startTime = s->endTime = now();
  opt.psize = std::clamp(opt.psize, kLeastPacket, kMostPacket);
  s->packetSize = opt.psize;
  s->packet.assign(static_cast<std::size_t>(s->packetSize), 0);
  updatesend(*s, "Connection established");
  s->fileHandle = ::open((s->directory + s->fileName).c_str(), O_RDONLY | O_CLOEXEC);
  if (s->fileHandle < 0) return swerr("Unable to open file!", s);
  if (!s->fileSize) return DoSendClose(s);
  std::string message = "Sending file...";
  if (s->resumeMark) {
    s->resumeMark = std::min(s->resumeMark, s->fileSize);
    if (::lseek(s->fileHandle, static_cast<off_t>(s->resumeMark), SEEK_SET) < 0)
      return swerr("Error reading file!", s);
    s->sentBytes = s->acknowledged = s->resumeMark;
    message = fmt::sprintf("Resuming at %llu bytes", static_cast<unsigned long long>(s->sentBytes));
    s->resumeMark = std::min(s->resumeMark + s->packetSize, s->fileSize);
    if (s->sentBytes >= s->fileSize) {
      updatesend(*s, message);
      return DoSendClose(s);
    }
  } else {
    s->resumeMark = std::min<std::uint64_t>(s->packetSize, s->fileSize);
  }
  updatesend(*s, message);
  ns().selectEvents(s->socket, s->window, dccmsg::SendSocket, NetRead | NetWrite | NetClose);
  DoSendNextPacket(s);
}

// What the SEND message calls the file.
std::string offeredname(const std::string& name) {
  if (opt.fillspaces) {
    std::string filled = name;
    std::replace(filled.begin(), filled.end(), ' ', '_');
    return filled;
  }
  return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

void DoInitiateDCCSend(SendTransfer* s) {
  s->socket = netSocket();
  if (s->socket == NoSocket) return swerr("Unable to create socket!", s);
  if (!netBind(s->socket, 0)) return swerr("Unable to bind socket!", s);
  const int port = netBoundPort(s->socket);
  if (port <= 0) return swerr("Unable to getsockname!", s);
  s->port = static_cast<std::uint16_t>(port);
  if (!netListen(s->socket)) return swerr("Unable to listen for connect!", s);
  ns().selectEvents(s->socket, s->window, dccmsg::SendAccept, NetAccept);
  updatesend(*s, "Transmitting request...");
  Sendline(fmt::sprintf("NOTICE %s :DCC Send %s (%s)\n", s->nick, s->fileName, szsip), 0);
  Sendline(fmt::sprintf("PRIVMSG %s :\x01" "DCC SEND %s %s %d %llu\x01\n", s->nick,
                        offeredname(s->fileName), dccNumber(sip), port,
                        static_cast<unsigned long long>(s->fileSize)),
           0);
  s->lastActivity = now();
  updatesend(*s, "Waiting for acknowledgement...");
}

const char* openerror(int error) {
  switch (error) {
    case ENOENT: return "*** Error: No such file";
    case EMFILE:
    case ENFILE: return "*** Error: Too many files open";
    case EACCES:
    case EPERM: return "*** Error: Permission denied";
    default: return "*** Error: Unable to access file";
  }
}

// One file of a send request; false when it could not be offered.
bool offerfile(const std::string& nick, const std::string& given, const std::string& folder,
               bool fromRemote) {
  auto owned = std::make_unique<SendTransfer>();
  SendTransfer* s = owned.get();
  mindcc = opt.minsend;
  s->state = SendState::Offered;
  s->fastSend = opt.fsend != 0;
  s->nick = cutTo(nick, 99);
  s->peerAddress = "n/a";
  const std::filesystem::path path(given);
  s->fileName = path.filename().string();
  s->directory = !folder.empty() ? folder
                 : path.has_parent_path() ? path.parent_path().string() : szPATH;
  if (s->directory.empty()) s->directory = szPATH;
  if (s->directory.back() != '/') s->directory += '/';
  struct stat st {};
  const int fd = ::open((s->directory + s->fileName).c_str(), O_RDONLY | O_CLOEXEC);
  const int error = fd < 0 ? errno : 0;
  const bool regular = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (fd >= 0) ::close(fd);
  if (fd < 0 || !regular || s->fileName.empty()) {
    Pp(statwin, fmt::sprintf("%s [%s]", openerror(fd < 0 ? error : 0), s->fileName), kError);
    ws().beep();
    return false;
  }
  s->fileSize = static_cast<std::uint64_t>(st.st_size);
  s->fromRemote = fromRemote;
  szss.push_back(std::move(owned));
  s->window = MakeNewWindow(fmt::sprintf("Send %s %s", s->nick, s->fileName),
                            fromRemote ? NewWindow::Quiet : NewWindow::Normal);
  if (!s->window) {
    sinit(s, false);
    Pp(statwin, "*** Unable to open window for DCC Send", kError);
    ws().beep();
    return false;
  }
  updatesend(*s, "Initiating DCC Send...");
  DoInitiateDCCSend(s);
  return alive(s);
}

}  // namespace

SendTransfer* sval(Hwnd window) {
  if (!window) return nullptr;
  for (const auto& s : szss)
    if (s->window == window) return s.get();
  return nullptr;
}

int DoDCCSend(std::string_view nickGiven, std::string_view files, bool fromRemote) {
  if (!sip) return 0;
  std::string nick(nickGiven), list(files), folder;
  if (nick.empty() || list.empty()) {
    if (fromRemote) return 0;
    const auto chosen = askdccsend(nick);
    if (!chosen) return 0;
    nick = chosen->nick;
    list = chosen->files;
    folder = chosen->folder;
  }
  std::size_t at = 0;
  while (at < list.size()) {
    const std::size_t end = std::min(list.find('\t', at), list.size());
    const std::string name = list.substr(at, end - at);
    at = end + 1;
    if (name.empty()) break;
    if (!offerfile(nick, name, folder, fromRemote)) return 0;
  }
  return 1;
}

int remoteSendsRunning() {
  return static_cast<int>(std::count_if(szss.begin(), szss.end(), [](const auto& s) {
    return s->fromRemote && (s->state == SendState::Offered || s->state == SendState::Sending);
  }));
}

int sendsTo(std::string_view nick) {
  return static_cast<int>(std::count_if(szss.begin(), szss.end(), [nick](const auto& s) {
    return s->state != SendState::Idle && equalsIgnoreCase(s->nick, nick);
  }));
}

void dccresumerequest(std::string_view nick, const std::vector<std::string>& tokens) {
  const auto point = dcc::parseresume(tokens);
  if (!point || point->port > 65535) {
    Pp(statwin, fmt::sprintf("DCC Resume from %s rejected (invalid parameters)", nick), kError);
    return;
  }
  for (const auto& s : szss) {
    if (s->state != SendState::Offered || s->port != point->port || !equalsIgnoreCase(s->nick, nick))
      continue;
    s->resumeMark = point->position;
    // An answer to the peer's request: a peer repeating it must not make us
    // send without limit.
    Sendline(fmt::sprintf("PRIVMSG %s :\x01" "DCC ACCEPT file.ext %d %llu\x01\n", s->nick,
                          static_cast<int>(s->port),
                          static_cast<unsigned long long>(point->position)),
             1);
    return;
  }
  Pp(statwin, fmt::sprintf("DCC RESUME from %s rejected (invalid request)", nick), kError);
}

bool endsend(Hwnd window) {
  SendTransfer* s = sval(window);
  if (!s) return false;
  s->window = 0;
  sinit(s, false);
  return true;
}

void ticksends() {
  for (auto it = szss.begin(); it != szss.end();) {
    SendTransfer* s = (it++)->get();
    if (s->state != SendState::Offered && s->state != SendState::Sending) continue;
    if (now() - s->lastActivity > opt.tod2) {
      s->state = SendState::TimedOut;
      if (closesOnEnd(s)) {
        DoSendBeep(s);
        Pp(statwin, fmt::sprintf("DCC Send of %s to %s timed out...", s->fileName, s->nick), kError);
        ChildClose(s->window);
      } else {
        swerr("DCC Send timed out...", s);
      }
      continue;
    }
    if (s->state == SendState::Sending && opt.pdcc > 0 && now() - s->lastActivity >= 1 &&
        s->sentBytes < s->fileSize &&
        static_cast<std::uint32_t>(s->sentBytes - s->acknowledged) <
            static_cast<std::uint32_t>(opt.pdcc))
      DoSendNextPacket(s);
    if (!alive(s) || s->state != SendState::Sending) continue;
    s->endTime = now();
    updatesend(*s);
  }
}

void sendmessage(Hwnd, int message, std::intptr_t sock, std::intptr_t word) {
  SendTransfer* s = ssock(static_cast<int>(sock));
  if (!s) {
    ws().beep();
    return;
  }
  const unsigned event = netEvent(word);
  if (message == dccmsg::SendAccept) {
    if (!netError(word) && s->state == SendState::Offered) DoEstablishConnection(s);
    return;
  }
  if (event == NetRead)
    DoSendGetAck(s);
  else if (event == NetWrite)
    DoSendNextPacket(s);
  else if (s->state == SendState::Sending)
    DoSendClose(s);
}

void resetSends() {
  while (!szss.empty()) sinit(szss.front().get(), false);
}

}  // namespace quib
