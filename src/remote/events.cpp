#include "remote/events.h"

#include <fmt/printf.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "app/window.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "remote/ctcp.h"
#include "remote/masks.h"
#include "remote/variables.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

// Shared by the dispatcher and the functions here, so a new event has to replace it as a whole: a
// field left from the previous event would show up in an identifier.
RemoteEvent revent;

namespace {

constexpr char kCtcp = '\x01';
// Words past this limit are dropped by tokenizeparms, so $parms, which is rebuilt from paras, ends
// there too.
constexpr std::size_t kMaxParas = 360;

using F = LineFields;
using T = EventText;

// In name order. ON OP, ON DEOP and ON BAN name their second person
// themselves (the mode change collects them), as ON NOTIFY, ON UNOTIFY and
// the DCC events name their person.
constexpr EventSpec kEvents[] = {
    {"ON ACTION", F::MatchChannels, true, true, T::None, T::Action, T::Target, T::Action},
    {"ON BAN", F::Channels, true, true, T::None, T::None, T::Target, T::None},
    {"ON CHAT", F::Match, true, false, T::None, T::Received, T::None, T::Received},
    {"ON CHATCLOSE", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON CHATOPEN", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON CTCPREPLY", F::Match, true, false, T::None, T::Reply, T::None, T::Reply},
    {"ON DEOP", F::Channels, true, true, T::None, T::None, T::Target, T::None},
    {"ON FILERCVD", F::Files, true, false, T::None, T::File, T::None, T::None},
    {"ON FILESENT", F::Files, true, false, T::None, T::File, T::None, T::None},
    {"ON INVITE", F::Channels, true, false, T::None, T::None, T::Text, T::None},
    {"ON JOIN", F::Channels, true, true, T::None, T::None, T::Target, T::None},
    {"ON KICK", F::Channels, true, true, T::Text, T::None, T::Target, T::More},
    {"ON MODE", F::Modes, true, true, T::None, T::None, T::Target, T::None},
    {"ON NICK", F::Commands, true, false, T::Target, T::None, T::None, T::None},
    {"ON NOSOUND", F::Commands, true, false, T::None, T::None, T::None, T::Request},
    {"ON NOTICE", F::MatchChannels, true, true, T::None, T::Text, T::Target, T::Text},
    {"ON NOTIFY", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON OP", F::Channels, true, true, T::None, T::None, T::Target, T::None},
    {"ON PART", F::Channels, true, true, T::None, T::None, T::Target, T::Text},
    {"ON QUIT", F::Commands, true, false, T::None, T::None, T::None, T::Target},
    {"ON SERV", F::Match, true, false, T::None, T::Received, T::None, T::Received},
    {"ON SERVCLOSE", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON SERVERMODE", F::Modes, true, true, T::None, T::None, T::Target, T::None},
    {"ON SERVEROP", F::Channels, true, true, T::None, T::None, T::Target, T::None},
    {"ON SERVOPEN", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON SNOTICE", F::Match, true, false, T::None, T::Text, T::None, T::Text},
    {"ON TEXT", F::MatchChannels, true, true, T::None, T::Text, T::Target, T::Text},
    {"ON TOPIC", F::Channels, true, true, T::None, T::None, T::Target, T::Text},
    {"ON UNOTIFY", F::Commands, true, false, T::None, T::None, T::None, T::None},
    {"ON WALLOPS", F::Match, false, false, T::None, T::Target, T::None, T::Target},
};

// The leading delimiter has to go first. With text that has only that one, rfind would otherwise
// find it and cut everything away; this way "\x01PING" still gives "PING". Without any delimiter
// the text stays whole.
std::string_view withoutDelimiters(std::string_view text) {
  if (!text.empty() && text.front() == kCtcp) text.remove_prefix(1);
  return text.substr(0, text.rfind(kCtcp));
}

// Only the first word of the item counts, and an empty item matches nothing. A variable's value is
// compared as a single name here, so a list stored in it is not split.
bool channelnamed(std::string_view item, std::string_view target) {
  item = skipblanks(item);
  item = item.substr(0, item.find(' '));
  if (!item.empty() && item.front() == '%') {
    std::string value;
    if (!getvar(item, value)) return false;
    return equalsIgnoreCase(value, target);
  }
  return !item.empty() && equalsIgnoreCase(item, target);
}

// The last part of a file name with a drive or folder, else nothing.
std::string_view lastpart(std::string_view file) {
  // The colon counts as a separator too, so "C:a.txt" gives "a.txt".
  const std::size_t cut = file.find_last_of("/\\:");
  return cut == std::string_view::npos ? std::string_view() : file.substr(cut + 1);
}

// Word n (from 1) of paras, or nothing.
std::string paraword(std::size_t n) {
  return n >= 1 && n <= revent.paras.size() ? revent.paras[n - 1] : std::string();
}

// Both ends are clipped to the words there are: a first of 0 starts at word 1, and words 2 to 9 of
// three give the second and third. A range that runs backwards gives nothing.
std::string parawords(std::size_t first, std::size_t last) {
  std::string out;
  for (std::size_t n = std::max<std::size_t>(first, 1); n <= last && n <= revent.paras.size();
       ++n) {
    if (!out.empty()) out += ' ';
    out += revent.paras[n - 1];
  }
  return out;
}

// Reads a number from position at and moves at behind it; an unmoved at tells the caller there was
// none. Only the first nine digits count, which keeps n from overflowing, but the rest are still
// skipped so that the "*" or "-" after them is found.
std::size_t digits(std::string_view text, std::size_t& at) {
  std::size_t n = 0;
  const std::size_t start = at;
  while (at < text.size() && isDigit(text[at]) && at - start < 9) n = n * 10 + (text[at++] - '0');
  while (at < text.size() && isDigit(text[at])) ++at;
  return n;
}

// "$parms", "$parmN", "$parmN*", "$parmN-M", "$parmN-".
std::string parmvalue(std::string_view rest) {
  // Joining the words again puts one blank between them, so $parms can differ from the raw
  // parameter text: "a  b" comes out as "a b".
  if (!rest.empty() && lowerAscii(rest.front()) == 's') return parawords(1, revent.paras.size());
  std::size_t at = 0;
  const std::size_t first = digits(rest, at);
  if (at == 0) return {};
  if (at < rest.size() && rest[at] == '*') return parawords(first, revent.paras.size());
  // For "2-4", first is 2 and the digits after the dash give last 4, so words 2 to 4 are joined.
  // When no digit follows the dash, to has not moved and word N alone is the answer.
  if (at < rest.size() && rest[at] == '-') {
    std::size_t to = ++at;
    const std::size_t last = digits(rest, to);
    return to == at ? paraword(first) : parawords(first, last);
  }
  return paraword(first);
}

std::string_view afterat(std::string_view address) {
  const std::size_t at = address.find('@');
  return at == std::string_view::npos ? std::string_view() : address.substr(at + 1);
}

// Tells DCC transfers from other session events by their peer address. Without one, $address falls
// back on userhost, which performsessionevent has reset, and so is empty.
bool sendorget() {
  return revent.dcc && !revent.session.address.empty();
}

// The second person may be a ban mask: "bob!*@*" gives "bob", while "*!*@host" gives nothing
// because its nick part has a wildcard.
std::string bnick() {
  const std::string_view nick =
      std::string_view(revent.othernick).substr(0, revent.othernick.find('!'));
  return nick.find_first_of("*?") == std::string_view::npos ? std::string(nick) : std::string();
}

std::string filename() {
  return revent.dcc ? revent.session.file : nosoundfile;
}

// The sender's user@host of the event's line, when it has one.
const std::optional<std::string>& senderaddress() {
  static const std::optional<std::string> none;
  return revent.line ? revent.line->userhost : none;
}

// A null value marks $parm, whose suffix selects words instead of being appended; parse hands that
// suffix to parmvalue. Order matters where one name begins another: with $chan ahead of $channel,
// "$channel" would become the channel followed by "nel".
struct RemoteIdentifier {
  const char* name;
  std::string (*value)();
};

// Matched by their beginning, in this order.
const RemoteIdentifier kIdentifiers[] = {
    {"$address",
     [] { return sendorget() ? revent.session.address : senderaddress().value_or(std::string()); }},
    {"$banmask", [] { return revent.othernick; }},
    {"$bnick", bnick},
    {"$cd", [] { return revent.dcc ? revent.session.directory : std::string(); }},
    {"$channel", [] { return revent.chan; }},
    {"$chan", [] { return revent.chan; }},
    {"$clevel", [] { return revent.clevel > 0 ? std::to_string(revent.clevel) : std::string(); }},
    {"$filename", filename},
    {"$fulladdress",
     [] {
       const auto& address = senderaddress();
       return address ? fmt::sprintf("%s!%s", revent.mainnick, *address) : std::string();
     }},
    {"$knick", [] { return revent.othernick; }},
    {"$maddress", [] { return revent.maddress; }},
    {"$newnick", [] { return revent.othernick; }},
    {"$nick", [] { return revent.mainnick; }},
    {"=$nick", [] { return revent.mainnick.empty() ? std::string() : "=" + revent.mainnick; }},
    {"$opnick", [] { return revent.othernick; }},
    {"$parm", nullptr},
    {"$site", [] { return std::string(afterat(senderaddress().value_or(std::string()))); }},
    {"$ulevel", [] { return revent.ulevel > 0 ? std::to_string(revent.ulevel) : std::string(); }},
};

}  // namespace

const EventSpec* findevent(std::string_view name) {
  // Server lines raise the same few events over and over: the last one
  // found is tried first. No two names differ only in case, so it is the
  // one the walk through the table would find.
  static const EventSpec* last = nullptr;
  if (last && equalsIgnoreCase(last->name, name)) return last;
  for (const EventSpec& e : kEvents)
    if (equalsIgnoreCase(e.name, name)) return last = &e;
  return nullptr;
}

std::string eventtext(EventText which) {
  static const Tokens none;
  const Tokens& tk = revent.line ? revent.line->tk : none;
  switch (which) {
    case T::None:
      return {};
    case T::Target:
      return tk[2];
    case T::Text:
      return tk[3];
    case T::More:
      return tk[4];
    case T::Action: {
      const std::string_view said = tk[3];
      const std::size_t blank = said.find(' ');
      return std::string(blank == std::string_view::npos ? std::string_view()
                                                         : skipblanks(said.substr(blank)));
    }
    case T::Reply:
    case T::Request:
      return std::string(withoutDelimiters(tk[3]));
    case T::Received:
      return revent.session.line;
    case T::File:
      return revent.session.file;
  }
  return {};
}

bool isme(std::string_view nick) {
  return equalsIgnoreCase(nick, szNickName[wnick]);
}

bool amop(std::string_view channel) {
  if (!chanprefix(channel)) return false;
  WindowRecord* rec = channelWindow(channel);
  // The missing record is tested first, so user is asked only about a channel that has one.
  return !rec || user(szNickName[wnick], rec, kNickStatus) == kStatusOp;
}

bool channelmatch(std::string_view field, std::string_view target) {
  field = skipblanks(field);
  // Declared outside the block because field becomes a view into it and is read until the function
  // returns.
  std::string whole;
  // A field that is one variable is expanded before the wildcards and commas are looked at, so its
  // value may be "*" or a list such as "#a,#b". Variables within a comma list are left to
  // channelnamed.
  if (!field.empty() && field.front() == '%' && field.find(',') == std::string_view::npos) {
    if (!getvar(field.substr(0, field.find(' ')), whole)) return false;
    field = whole;
  }
  // The wildcards count only as the whole first word. In "#,#help" that word is "#,#help", so the
  // "#" there is compared as a plain name.
  const std::string_view first = skipblanks(field).substr(0, skipblanks(field).find(' '));
  if (first == "*") return true;
  if (first == "#") return chanprefix(target) != 0;
  if (first == "?") return chanprefix(target) == 0;
  for (std::size_t at = 0;;) {
    // For the last item comma is npos; the length is then far too large and substr cuts it to the
    // end of the field.
    const std::size_t comma = field.find(',', at);
    if (channelnamed(field.substr(at, comma - at), target)) return true;
    if (comma == std::string_view::npos) return false;
    at = comma + 1;
  }
}

bool filematch(std::string_view field, std::string_view file) {
  const std::string_view last = lastpart(file);
  for (std::size_t at = 0;;) {
    const std::size_t comma = field.find(',', at);
    const std::string_view pattern = skipblanks(field.substr(at, comma - at));
    // An empty pattern, as between two commas, is passed over. For "C:\dl\a.txt" the pattern "a.*"
    // fails on the whole name but holds for the last part.
    if (!pattern.empty() &&
        (findmatch(pattern, file) || (!last.empty() && findmatch(pattern, last))))
      return true;
    if (comma == std::string_view::npos) return false;
    at = comma + 1;
  }
}

// Everything after a leading "%" belongs to the variable's name, blanks included. The value is
// used as the pattern itself and is not expanded a second time.
bool textmatch(std::string_view pattern, std::string_view against) {
  if (pattern.empty() || pattern.front() != '%') return findmatch(pattern, against);
  std::string value;
  return getvar(pattern, value) && findmatch(value, against);
}

namespace {

// A field of a definition line: up to the next ":", after which blanks are
// skipped; false when no ":" ends it.
bool field(std::string_view& rest, std::string_view& out) {
  // With rest "hi*:#a:msg", out becomes "hi*" and rest "#a:msg", ready for the next call. On
  // failure both stay as they were.
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return false;
  out = rest.substr(0, colon);
  rest = skipblanks(rest.substr(colon + 1));
  return true;
}

}  // namespace

// Needs a form, which scan checks before calling. For forms without a modes field, command is a
// view into the head's text, so scan copies it before it reads another head. It is set only when
// the line matches.
bool checklinematch(const EventLine& event, const DefinitionHead& head, std::string_view& command,
                    std::vector<std::string>& modelines) {
  const EventSpec& form = *event.form;
  modelines.clear();
  // The levelspec marks work only where the event's row allows them: "!" does nothing for ON
  // WALLOPS, whose row has notMe false.
  if (head.notMe && form.notMe && isme(revent.mainnick)) return false;
  if (head.mustBeOp && form.mustBeOp && !amop(event.target)) return false;
  std::string_view rest = head.remainder;
  std::string_view matchtext, channels;
  switch (form.fields) {
    case F::Commands:
      break;
    case F::Match:
      if (!field(rest, matchtext) || !textmatch(matchtext, event.match)) return false;
      break;
    case F::Channels:
      if (!field(rest, channels) || !channelmatch(channels, event.target)) return false;
      break;
    case F::MatchChannels:
      // Both fields are split off before either is tested, since the channels begin only where the
      // match text ends, and rest must have passed both to be the command.
      if (!field(rest, matchtext) || !field(rest, channels) || !textmatch(matchtext, event.match) ||
          !channelmatch(channels, event.target))
        return false;
      break;
    case F::Files:
      if (!field(rest, matchtext) || !filematch(matchtext, event.match)) return false;
      break;
    case F::Modes:
      if (!field(rest, channels) || !channelmatch(channels, event.target)) return false;
      // Returns directly because modeenforce separates the commands from the modes itself; the
      // assignment after the switch would put the modes field into command.
      return modeenforce(rest, event.target, event.key, modelines, command);
  }
  command = rest;
  return true;
}

bool parse(std::string_view word, std::string& out) {
  out.clear();
  // As for the evaluator's own identifiers, a channel prefix before the "$"
  // and the second "$" of a required value change nothing here.
  if (word.size() > 1 && (word[0] == '#' || word[0] == '&' || word[0] == '+') && word[1] == '$')
    word.remove_prefix(1);
  if (word.substr(0, 2) == "$$") word.remove_prefix(1);
  for (const RemoteIdentifier& id : kIdentifiers) {
    // The first name that begins the word wins, whatever follows it, so "$nicks" is read as $nick
    // with "s" after it.
    if (!startsWithIgnoreCase(word, id.name)) continue;
    const std::string_view rest = word.substr(std::strlen(id.name));
    if (!id.value) {
      out = parmvalue(rest);
      return true;
    }
    out = id.value();
    // Text after the name is kept only with a value: "$nick!" becomes "bob!" for bob, but an empty
    // $site in "$site/x" gives nothing rather than "/x". The answer is true either way, as the
    // word was recognized.
    if (!out.empty()) out += rest;
    return true;
  }
  return false;
}

void tokenizeparms() {
  revent.paras.clear();
  std::string_view words = revent.parms;
  words = words.substr(0, words.find(" | "));
  if (const std::size_t delimiter = words.rfind(kCtcp); delimiter != std::string_view::npos)
    words = words.substr(0, delimiter);
  forEachWord(words, [&](std::string_view word) {
    revent.paras.emplace_back(word);
    return revent.paras.size() < kMaxParas;
  });
}

}  // namespace quib
