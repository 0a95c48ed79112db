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
bool takenByLookup(int numeric, int stage) {
  return uwhoReply(numeric) || checkwhois(stage);
}

// "nick is user@host * real name" (311) or "nick was ..." (314).
void userLine(int numeric, const char* verb) {
  if (!rawCarriesOn(numeric)) return;
  msg = fmt::sprintf("%s %s %s@%s", tk[3], verb, tk[4], tk[5]);
  BBlank = 1;
  mw = 0;
  tab = 0;
  printinfo(6);
}

void whoisUser() {
  InWhois = 1;
  checknotify(1, tk[3]);
  learnAddress(tk[3], tk[4], tk[5]);
  if (uwhoReply(311) || checkwhois(1)) return;
  userLine(311, "is");
}

void awayLine() {
  if (uwhoReply(301)) return;
  if (InWhois) {
    InWhois = 0;
    if (checkwhois(2)) return;
  } else {
    BBlank = ABlank = 1;
  }
  if (!rawCarriesOn(301)) return;
  msg = fmt::sprintf("%s is away:", tk[3]);
  mw = 0;
  tab = 0;
  printinfo(4);
}

// 312, 317 and 319: one status line built from the reply.
void whoisLine(int numeric, std::string text) {
  if (takenByLookup(numeric, 2) || !rawCarriesOn(numeric)) return;
  msg = std::move(text);
  mw = 0;
  printinfo(-1);
}

std::string idleText() {
  std::string text = fmt::sprintf("%s has been idle %s", tk[3], convertseconds(tk[4]));
  if (!tk[5].empty() && tk[5][0] >= '0' && tk[5][0] <= '9')
    if (auto signon = extracttime(tk[5])) text += fmt::sprintf(", signed on %s", *signon);
  return text;
}

void whoisEnd(int trailing) {
  InWhois = 0;
  if (uwhoReply(318) || checkwhois(3)) return;
  ABlank = 1;
  showReply(318, trailing);
}

void noSuchNick() {
  checknotify(0, tk[3]);
  checkplay(tk[3]);
  if (uwhoReply(401) || checkwhois(4)) return;
  BBlank = 1;
  showReply(401, 3);
}

// 302: "nick*=+user@host" words; the scan stops at a word without "=".
void userhostReply(int trailing) {
  if (opt.mil && trailing > 0) {
    std::string_view words = tk[static_cast<std::size_t>(trailing)];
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
  BBlank = ABlank = 1;
  mw = 0;
  showReply(302, trailing);
}

// 352: "#chan nick H user@host :0 real name".
void whoLine() {
  if (!InWho) BBlank = 1;
  InWho = 1;
  learnAddress(tk[7], tk[4], tk[5]);
  if (!rawCarriesOn(352)) return;
  msg = fmt::sprintf("%s %s %s %s@%s", tk[3], tk[7], tk[8], tk[4], tk[5]);
  if (tk.has(9)) msg += fmt::sprintf(" :%s", tk[tk.size() - 1]);
  mw = 0;
  printinfo(-1);
}

}  // namespace

bool whoisReply(int numeric, int trailing) {
  switch (numeric) {
    case 301:
      if (!tk.has(3)) return false;
      awayLine();
      return true;
    case 302:
      userhostReply(trailing);
      return true;
    case 311:
      if (!tk.has(5)) return false;
      whoisUser();
      return true;
    case 312:
      if (!tk.has(4)) return false;
      whoisLine(312, tk.has(5) ? fmt::sprintf("%s using %s %s", tk[3], tk[4], tk[5])
                               : fmt::sprintf("%s using %s", tk[3], tk[4]));
      return true;
    case 313:
      if (!takenByLookup(313, 2)) showReply(313, 3);
      return true;
    case 314:
      // A WHOWAS line without a nick has nothing to say.
      if (!tk.has(3)) return true;
      if (!tk.has(5)) return false;
      userLine(314, "was");
      return true;
    case 315:
      InWho = 0;
      ABlank = 1;
      showReply(315, trailing);
      return true;
    case 317:
      if (!tk.has(4)) return false;
      whoisLine(317, idleText());
      return true;
    case 318:
      whoisEnd(trailing);
      return true;
    case 319:
      if (!tk.has(4)) return false;
      whoisLine(319, fmt::sprintf("%s on %s", tk[3], tk[4]));
      return true;
    case 352:
      if (!tk.has(8)) return false;
      whoLine();
      return true;
    case 401:
      if (!tk.has(3)) return false;
      noSuchNick();
      return true;
    default:
      return false;
  }
}

}  // namespace quib
