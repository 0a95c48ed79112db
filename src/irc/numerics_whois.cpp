// WHOIS, WHOWAS, WHO and USERHOST replies. A WHOIS may be ours to show, a
// user-information lookup's to collect, or an address request's to finish.
#include <fmt/printf.h>

#include "app/print.h"
#include "config/options.h"
#include "irc/addresslist.h"
#include "irc/hooks.h"
#include "irc/membership.h"
#include "irc/nicklist.h"
#include "irc/numericreply.h"
#include "irc/numerics.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "util/text.h"

namespace quib {

namespace {

// With the address list kept, a nick on one of our channels keeps the
// address a reply shows for it.
void learnAddress(const std::string& nick, const std::string& user, const std::string& host) {
  if (opt.mil && onchannel(nick)) addnick(nick, fmt::sprintf("%s@%s", user, host), 0);
}

// A WHOIS line someone else asked for: the user-information lookup collects
// it, or an address request takes it (stage 2 of checkwhois).
bool takenByLookup(ServerLine& line, int numeric, int stage) {
  return remotehooks::uwhoReply(line, numeric) || remotehooks::checkwhois(line, stage);
}

// "nick is user@host * real name" (311) or "nick was ..." (314).
void userLine(ServerLine& line, int numeric, const char* verb) {
  if (!rawCarriesOn(line, numeric)) return;
  line.msg = fmt::sprintf("%s %s %s@%s", line.tk[3], verb, line.tk[4], line.tk[5]);
  line.BBlank = true;
  line.mw = 0;
  line.tab = 0;
  printinfo(line, 6);
}

void whoisUser(ServerLine& line) {
  InWhois = true;
  listhooks::checknotify(1, line.tk[3]);
  learnAddress(line.tk[3], line.tk[4], line.tk[5]);
  if (remotehooks::uwhoReply(line, 311) || remotehooks::checkwhois(line, 1)) return;
  userLine(line, 311, "is");
}

void awayLine(ServerLine& line) {
  if (remotehooks::uwhoReply(line, 301)) return;
  if (InWhois) {
    InWhois = false;
    if (remotehooks::checkwhois(line, 2)) return;
  } else {
    line.BBlank = line.ABlank = true;
  }
  if (!rawCarriesOn(line, 301)) return;
  line.msg = fmt::sprintf("%s is away:", line.tk[3]);
  line.mw = 0;
  line.tab = 0;
  printinfo(line, 4);
}

// 312, 317 and 319: one status line built from the reply.
void whoisLine(ServerLine& line, int numeric, std::string text) {
  if (takenByLookup(line, numeric, 2) || !rawCarriesOn(line, numeric)) return;
  line.msg = std::move(text);
  line.mw = 0;
  printinfo(line, -1);
}

std::string idleText(const ServerLine& line) {
  std::string text = fmt::sprintf("%s has been idle %s", line.tk[3], convertseconds(line.tk[4]));
  if (!line.tk[5].empty() && line.tk[5][0] >= '0' && line.tk[5][0] <= '9')
    if (auto signon = extracttime(line.tk[5])) text += fmt::sprintf(", signed on %s", *signon);
  return text;
}

void whoisEnd(ServerLine& line, int trailing) {
  InWhois = false;
  if (remotehooks::uwhoReply(line, 318) || remotehooks::checkwhois(line, 3)) return;
  line.ABlank = true;
  showReply(line, 318, trailing);
}

void noSuchNick(ServerLine& line) {
  listhooks::checknotify(0, line.tk[3]);
  playhooks::checkplay(line.tk[3]);
  if (remotehooks::uwhoReply(line, 401) || remotehooks::checkwhois(line, 4)) return;
  line.BBlank = true;
  showReply(line, 401, 3);
}

// 302: "nick*=+user@host" words; the scan stops at a word without "=".
void userhostReply(ServerLine& line, int trailing) {
  if (opt.mil && trailing > 0) {
    std::string_view words = line.tk[static_cast<std::size_t>(trailing)];
    while (!words.empty()) {
      const std::size_t blank = words.find(' ');
      std::string_view word = words.substr(0, blank);
      words = blank == std::string_view::npos ? std::string_view() : words.substr(blank + 1);
      const std::size_t eq = word.find('=');
      if (eq == std::string_view::npos) break;
      std::string_view nick = word.substr(0, eq);
      if (nick.ends_with('*')) nick.remove_suffix(1);
      std::string_view address = word.substr(eq + 1);
      if (address.starts_with('+') || address.starts_with('-')) address.remove_prefix(1);
      if (equalsIgnoreCase(nick, szNickName[wnick]) && address.find('@') != std::string_view::npos)
        myuserhost = std::string(address);
      if (!nick.empty() && address.find('@') != std::string_view::npos && onchannel(nick))
        addnick(nick, address, 0);
    }
  }
  line.BBlank = line.ABlank = true;
  line.mw = 0;
  showReply(line, 302, trailing);
}

// 352: "#chan nick H user@host :0 real name".
void whoLine(ServerLine& line) {
  if (!InWho) line.BBlank = true;
  InWho = true;
  learnAddress(line.tk[7], line.tk[4], line.tk[5]);
  if (!rawCarriesOn(line, 352)) return;
  line.msg =
      fmt::sprintf("%s %s %s %s@%s", line.tk[3], line.tk[7], line.tk[8], line.tk[4], line.tk[5]);
  if (line.tk.has(9)) line.msg += fmt::sprintf(" :%s", line.tk[line.tk.size() - 1]);
  line.mw = 0;
  printinfo(line, -1);
}

}  // namespace

bool whoisReply(ServerLine& line, int numeric) {
  const int trailing = line.tk.trailing;
  switch (numeric) {
    case 301:
      if (!line.tk.has(3)) return false;
      awayLine(line);
      return true;
    case 302:
      userhostReply(line, trailing);
      return true;
    case 311:
      if (!line.tk.has(5)) return false;
      whoisUser(line);
      return true;
    case 312:
      if (!line.tk.has(4)) return false;
      whoisLine(line, 312,
                line.tk.has(5) ? fmt::sprintf("%s using %s %s", line.tk[3], line.tk[4], line.tk[5])
                               : fmt::sprintf("%s using %s", line.tk[3], line.tk[4]));
      return true;
    case 313:
      if (!takenByLookup(line, 313, 2)) showReply(line, 313, 3);
      return true;
    case 314:
      // A WHOWAS line without a nick has nothing to say.
      if (!line.tk.has(3)) return true;
      if (!line.tk.has(5)) return false;
      userLine(line, 314, "was");
      return true;
    case 315:
      InWho = false;
      line.ABlank = true;
      showReply(line, 315, trailing);
      return true;
    case 317:
      if (!line.tk.has(4)) return false;
      whoisLine(line, 317, idleText(line));
      return true;
    case 318:
      whoisEnd(line, trailing);
      return true;
    case 319:
      if (!line.tk.has(4)) return false;
      whoisLine(line, 319, fmt::sprintf("%s on %s", line.tk[3], line.tk[4]));
      return true;
    case 352:
      if (!line.tk.has(8)) return false;
      whoLine(line);
      return true;
    case 401:
      if (!line.tk.has(3)) return false;
      noSuchNick(line);
      return true;
    default:
      return false;
  }
}

}  // namespace quib
