#include "services/dde.h"

#include <fmt/printf.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <filesystem>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "script/evaluate.h"
#include "services/ddebus.h"
#include "util/text.h"

namespace quib {

DdeBus* ddebus = nullptr;
std::string szDDEName = "Quib";
bool ddeServerOn = false;
int speechService = 0;
bool IndoDDE = false;

namespace {

constexpr std::size_t kServiceNameMax = 60;
constexpr std::size_t kConnectChannelMax = 90;
constexpr int kBrowserWait = 1000;
constexpr std::array<const char*, 3> kBrowsers = {"NETSCAPE", "MOSAIC", "IEXPLORE"};

struct DdeCall {
  std::string service, topic, item, data;
  bool request = false;
};

struct SelfPoke {
  std::string topic, item, data;
};

std::string registered;  // our bus name while the service is on
std::deque<DdeCall> szdde;
bool ddeTimer = false;  // timer 123 runs
std::deque<SelfPoke> selfPokes;
std::size_t browser = 0;  // the browser tried first

std::string nickname() {
  return szNickName[wnick == 1 ? 1 : 0];
}

std::string exename() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// The channel windows by name, the active one marked with "*".
std::string channelnames() {
  std::string out;
  for (const auto& rec : szch) {
    if (rec->kind != WindowKind::Channel) continue;
    if (!out.empty()) out += ' ';
    if (rec->handle == CActive) out += '*';
    out += rec->name;
  }
  return out;
}

std::optional<std::string> channelusers(std::string_view item) {
  if (!chanprefix(item)) return std::nullopt;
  const WindowRecord* rec = exists(item);
  if (!rec || rec->kind != WindowKind::Channel) return std::nullopt;
  std::string out = rec->name;
  for (const ChannelNick n : channelNicks(rec)) {
    out += ' ';
    if (n.status == kStatusOp) out += '@';
    if (n.status == kStatusVoice) out += '+';
    out += n.nick;
  }
  return out;
}

// The command line runs where the user would have typed it: the active
// channel or query, else the status window.
void commandpoke(std::string_view line) {
  const WindowRecord* rec = findhwnd(CActive);
  const bool conversation =
      rec && (rec->kind == WindowKind::Channel || rec->kind == WindowKind::Query);
  parseinput(conversation ? rec->handle : statwin, line, std::nullopt, Mode::External);
}

// "server,port,#channel,1": connects (or joins on the server we are on) and
// with "1" brings the client to the front.
void connectpoke(std::string_view data) {
  std::string server = szCHN;
  std::string channel;
  long long port = kDefaultPort;
  bool activate = false;
  for (std::size_t at = 0; at <= data.size();) {
    std::size_t end = data.find(',', at);
    if (end == std::string_view::npos) end = data.size();
    std::string_view token = data.substr(at, end - at);
    at = end + 1;
    token.remove_prefix(std::min(token.find_first_not_of(' '), token.size()));
    if (token.empty()) continue;
    if (chanprefix(token))
      channel = cutTo(token, kConnectChannelMax);
    else if (token == "1")
      activate = true;
    else if (token == "0")
      activate = false;
    else if (isDigit(token[0]))
      port = std::clamp<long long>(toNumber(token), 0, 65535);
    else if (server.find('.') != std::string::npos)  // not a server group or nothing
      server = token;
  }
  server = server.substr(0, server.find(' '));
  channel.erase(channel.find_last_not_of(' ') + 1);
  const bool same = equalsIgnoreCase(server, szCHN);
  if (Connected && same) {
    if (!channel.empty()) Sendline(fmt::sprintf("JOIN %s\n", channel), 1);
  } else if (Connecting && same) {
    joinstr = channel;
  } else {
    parseinput(statwin,
               server.empty() ? std::string("/server") : fmt::sprintf("/server %s %d", server, port),
               std::nullopt, Mode::Typed);
    // After the command: leaving the old server forgets what was to be joined.
    joinstr = channel;
  }
  if (activate) ws().raiseFrame();
}

void ddetimer(bool run) {
  if (run && !ddeTimer) ws().startTimer(timer::Dde, std::max(0, opt.ddedelay));
  if (!run && ddeTimer) ws().stopTimer(timer::Dde);
  ddeTimer = run;
}

// A program on PATH, or a path to one.
std::optional<std::string> program(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    const std::string path(name);
    if (std::filesystem::is_regular_file(path) && ::access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
  }
  const char* dirs = std::getenv("PATH");
  for (std::string_view rest = dirs ? dirs : ""; !rest.empty();) {
    const std::size_t colon = std::min(rest.find(':'), rest.size());
    const std::string dir(rest.substr(0, colon));
    rest.remove_prefix(std::min(colon + 1, rest.size()));
    if (dir.empty()) continue;
    if (auto found = program(dir + "/" + std::string(name))) return found;
  }
  return std::nullopt;
}

}  // namespace

std::string ddeBusName(std::string_view service) {
  std::string name = "quib32.dde.";
  for (char c : service) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
    name += plain ? c : '_';
  }
  return name;
}

std::optional<std::string> ddeRequest(std::string_view topic, std::string_view item) {
  auto is = [&](std::string_view name) { return equalsIgnoreCase(topic, name); };
  if (is("VERSION")) return "Quib32 4.52";
  if (is("TROUT")) return "WHOP! THWACK! SLAP!";
  if (is("INIFILE")) return szINI;
  if (is("EXENAME")) return exename();
  if (is("NICKNAME")) return nickname();
  if (is("SERVER")) return szCHN;
  if (is("PORT")) return fmt::sprintf("%d", Port);
  if (is("SERVERPORT")) return fmt::sprintf("%s:%d", szCHN, Port);
  if (is("CONNECTED")) return Connecting ? "connecting" : Connected ? "connected" : "not connected";
  if (is("CHANNELS")) return channelnames();
  if (is("USERS")) return channelusers(item);
  return std::nullopt;
}

bool ddePoke(std::string_view topic, std::string_view /*item*/, std::string_view data) {
  if (equalsIgnoreCase(topic, "COMMAND")) {
    commandpoke(data);
    return true;
  }
  if (equalsIgnoreCase(topic, "CONNECT")) {
    connectpoke(data);
    return true;
  }
  return false;
}

bool existsdde(std::string_view name) {
  return ddebus && ddebus->hasOwner(ddeBusName(name));
}

bool SetDDEServer(std::string_view name, bool on) {
  if (!registered.empty() && ddebus) ddebus->release(registered);
  registered.clear();
  ddeServerOn = false;
  if (!on) return true;
  if (existsdde(name)) {
    Pp(statwin, fmt::sprintf("*** Warning: DDE name \"%s\" is being used by another application", name),
       kError);
    return false;
  }
  const std::string bus = ddeBusName(name);
  if (!ddebus || !ddebus->claim(bus)) return false;
  registered = bus;
  ddeServerOn = true;
  return true;
}

void loaddde() {
  szDDEName = getProfile("DDE", "ServiceName", "Quib", kServiceNameMax + 1, szINI);
  if (szDDEName.empty()) szDDEName = "Quib";
  const std::string status = getProfile("DDE", "ServerStatus", "on", 10, szINI);
  if (!equalsIgnoreCase(status, "on") || existsdde(szDDEName)) return;
  if (!SetDDEServer(szDDEName, true)) {
    SetDDEServer(szDDEName, false);
    Pp(statwin, "*** DDE Server initiation failed", kFeedback);
  }
}

void savedde() {
  writeProfile("DDE", "ServerStatus", std::string_view("on"), szINI);
  writeProfile("DDE", "ServiceName", std::string_view(szDDEName), szINI);
}

void CleanupDDE() {
  SetDDEServer(szDDEName, false);
  szdde.clear();
  selfPokes.clear();
}

bool doDDE(std::string_view service, std::string_view topic, std::string_view item,
           std::string& data, DdeMode mode, int timeoutMs) {
  if (!ddebus) return false;
  const std::string bus = ddeBusName(service);
  if (!registered.empty() && bus == registered) {
    // Our own service: a request is answered here; a poke runs once the
    // command that sent it has finished.
    if (mode == DdeMode::Request) {
      auto answer = ddeRequest(topic, item);
      if (answer) data = std::move(*answer);
      return answer.has_value();
    }
    if (!equalsIgnoreCase(topic, "COMMAND") && !equalsIgnoreCase(topic, "CONNECT")) return false;
    selfPokes.push_back({std::string(topic), std::string(item), data});
    ws().postMessage(wm::DdeSelfPoke, 0, 0);
    return true;
  }
  IndoDDE = true;
  bool reached = false;
  if (mode == DdeMode::Request) {
    auto answer = ddebus->request(bus, std::string(topic), std::string(item), timeoutMs);
    reached = answer.has_value();
    if (reached) data = std::move(*answer);
  } else {
    reached = ddebus->poke(bus, std::string(topic), std::string(item), data, timeoutMs);
  }
  IndoDDE = false;
  return reached;
}

void runSelfPokes() {
  while (!selfPokes.empty()) {
    const SelfPoke poke = std::move(selfPokes.front());
    selfPokes.pop_front();
    ddePoke(poke.topic, poke.item, poke.data);
  }
}

void queueDDE(std::string_view service, std::string_view topic, std::string_view item,
              std::string_view data, bool request) {
  szdde.push_back({std::string(service), std::string(topic), std::string(item), std::string(data),
                   request});
  if (!ddeTimer) sendnextDDEcommand();
}

void sendnextDDEcommand() {
  if (IndoDDE) {
    ddetimer(true);
    return;
  }
  if (szdde.empty()) {
    ddetimer(false);
    return;
  }
  DdeCall call = std::move(szdde.front());
  szdde.pop_front();
  // A request has no data part and no one to hand its answer to: like any
  // entry with an empty part it is dropped unsent.
  const bool complete = !call.request && !call.service.empty() && !call.topic.empty() &&
                        !call.item.empty() && !call.data.empty();
  if (complete) doDDE(call.service, call.topic, call.item, call.data, DdeMode::Poke, -1);
  // The timer runs one more period even when the queue is empty now, so a
  // call queued next still leaves ddedelay after this one.
  ddetimer(true);
}

bool doWWW(std::string_view topic, std::string_view item, std::string& data, DdeMode mode,
           int timeoutMs) {
  for (std::size_t tried = 0; tried < kBrowsers.size(); ++tried) {
    if (doDDE(kBrowsers[browser], topic, item, data, mode, timeoutMs)) return true;
    browser = (browser + 1) % kBrowsers.size();
  }
  return false;
}

std::string browserUrl() {
  std::string info;
  if (!doWWW("WWW_GetWindowInfo", "0xFFFFFFFF", info, DdeMode::Request, kBrowserWait)) return {};
  const std::size_t open = info.find('"');
  if (open == std::string::npos) return {};
  const std::size_t close = info.find('"', open + 1);
  return info.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
}

void CheckBrowserName() {
  if (!szBrowser.empty() && program(szBrowser)) return;
  szBrowser = program("xdg-open").value_or(std::string());
}

void resetDde() {
  CleanupDDE();
  szDDEName = "Quib";
  speechService = 0;
  IndoDDE = false;
  ddeTimer = false;
  browser = 0;
}

}  // namespace quib
