#include "remote/uwho.h"

#include <fmt/printf.h>

#include <algorithm>
#include <ctime>

#include "app/framenumbers.h"
#include "app/windowservices.h"
#include "config/listfile.h"
#include "config/settings.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kChannelsKept = 250;
constexpr std::size_t kChannelsTooMany = 230;
constexpr std::size_t kChannelsShown = 200;
constexpr std::string_view kSeparator = " : ";

UwhoDialog dialog;
bool open = false;
// The lookup runs from its WHOIS to the end of the reply; only then are the
// replies for its nick collected, so that a later /whois of the same nick
// is shown as usual.
bool pending = false;
bool channelsKept = false;
UserInfo info;

// A long channel list ends in a note after its first 200 characters.
std::string channellist(std::string_view channels) {
  std::string kept = cutTo(channels, kChannelsKept);
  if (kept.size() > kChannelsTooMany) {
    const std::size_t blank = kept.find(' ', kChannelsShown);
    if (blank != std::string::npos) kept.replace(blank, std::string::npos, "... (too many)");
  }
  return kept;
}

std::string_view centralnick(std::string_view line) {
  return line.substr(0, line.find(kSeparator));
}

LineList::iterator centralline(std::string_view nick) {
  return std::find_if(szuwho.begin(), szuwho.end(), [&](const LineNode& node) {
    return equalsIgnoreCase(centralnick(node.text), nick);
  });
}

// "field\tvalue\r\n", or the stand-in when the value is unknown.
std::string field(const char* label, const std::string& value, const char* unknown) {
  return fmt::sprintf("%s:\t%s\r\n", label, value.empty() ? unknown : value);
}

}  // namespace

void setUwhoDialog(UwhoDialog d) {
  dialog = d;
}

bool InUwho() {
  return open;
}

void clearuwho() {
  info = {};
  pending = false;
  channelsKept = false;
}

void setuwhonick(std::string_view nick) {
  clearuwho();
  info.nick = std::string(nick);
  info.fresh = true;
  pending = true;
}

bool uwhoReply(const ServerLine& line, int numeric) {
  if (!pending || !equalsIgnoreCase(line.tk[3], info.nick)) return false;
  if (numeric == 401) {
    if (!open) {
      clearuwho();
      return false;
    }
    if (dialog.reply) dialog.reply("No such user on IRC");
    return true;
  }
  if (open) return false;
  switch (numeric) {
    case 301:
      info.away = line.tk[4];
      break;
    case 311:
      info.name = line.tk.has(7) ? line.tk[line.tk.size() - 1] : std::string();
      info.machine = fmt::sprintf("%s@%s", line.tk[4], line.tk[5]);
      break;
    case 312:
      info.server = line.tk.has(5) ? fmt::sprintf("%s %s", line.tk[4], line.tk[5]) : line.tk[4];
      break;
    case 313:
      info.oper = line.tk[4];
      break;
    case 317:
      info.idle = line.tk[4];
      break;
    case 319:
      if (!channelsKept) info.chans = channellist(line.tk[4]);
      channelsKept = true;
      break;
    case 318:
      pending = false;
      ws().postMessage(wm::AddressResults, 0, 0);
      break;
    default:
      return false;
  }
  return true;
}

bool uwhoReplyBox(std::string_view nick, std::string_view reply) {
  if (!open || !dialog.reply || info.nick.empty() || !equalsIgnoreCase(nick, info.nick))
    return false;
  dialog.reply(reply);
  return true;
}

void showuwho() {
  if (open) return;
  if (!dialog.run) {
    ws().beep();
    return;
  }
  open = true;
  dialog.run();
  open = false;
  savesection(szuwho, "UserCentral", "n", 0);
}

const UserInfo& uwhoinfo() {
  return info;
}

std::string uwhotext() {
  if (info.nick.empty()) return {};
  std::string shown = info.oper.empty() ? fmt::sprintf("Nick:\t%s\r\n", info.nick)
                                        : fmt::sprintf("Nick:\t%s (%s)\r\n", info.nick, info.oper);
  shown += field("Name", info.name, "(no name)");
  shown += field("Machine", info.machine, "(unknown)");
  if (!info.fresh) return shown;
  shown += field("Server", info.server, "(unknown)");
  shown += field("Away", info.away, "(nope)");
  shown += info.idle.empty() ? std::string("Idle:\t(unavailable)\r\n")
                             : fmt::sprintf("Idle:\t%s sec(s)\r\n", info.idle);
  shown += info.chans.empty() ? std::string("Chans:\t(none)") : "Chans:\t" + info.chans;
  return shown;
}

bool uwhoadd() {
  if (info.nick.empty() || centralline(info.nick) != szuwho.end()) {
    ws().beep();
    return false;
  }
  szuwho.aline(fmt::sprintf("%s : %s : %s", info.nick, info.name, info.machine), false, 0);
  return true;
}

void uwhoremove(std::string_view nick) {
  const auto line = centralline(nick);
  if (line != szuwho.end()) szuwho.rline(line);
}

void uwhoselect(std::string_view nick) {
  const auto line = centralline(nick);
  if (line == szuwho.end()) return;
  // The name may hold the separator; nick and machine never do.
  const std::string_view entry = line->text;
  const std::size_t first = entry.find(kSeparator);
  const std::size_t last = entry.rfind(kSeparator);
  clearuwho();
  info.nick.assign(entry.substr(0, first));
  if (first == last) return;
  info.name.assign(entry.substr(first + kSeparator.size(), last - first - kSeparator.size()));
  info.machine.assign(entry.substr(last + kSeparator.size()));
}

void uwhoctcp(std::string_view request) {
  if (!uwhoconnected() || info.nick.empty()) return;
  const std::string line = equalsIgnoreCase(request, "PING")
                               ? fmt::sprintf("PRIVMSG %s :\x01PING %ld\x01\n", info.nick,
                                              static_cast<long>(std::time(nullptr)))
                               : fmt::sprintf("PRIVMSG %s :\x01%s\x01\n", info.nick, request);
  Sendline(line, 0);
}

bool uwhoconnected() {
  return connected();
}

}  // namespace quib
