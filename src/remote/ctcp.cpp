#include "remote/ctcp.h"

#include <fmt/printf.h>

#include <ctime>
#include <filesystem>

#include "app/beeps.h"
#include "app/frame.h"
#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/route.h"
#include "irc/messages.h"
#include "irc/parser.h"
#include "net/sendline.h"
#include "remote/dispatch.h"
#include "util/clock.h"
#include "util/text.h"

namespace quib {

std::string nosoundfile;

namespace {

constexpr char kCtcp = '\x01';
// An IRC line holds 512 bytes with its CR LF; a reply carrying text the
// sender chose is cut to fit.
constexpr std::size_t kReplyLineMax = 510;

// "\x01WORD\x01" and nothing else.
bool exact(std::string_view request, std::string_view word) {
  return request.size() == word.size() + 2 && request.front() == kCtcp && request.back() == kCtcp &&
         equalsIgnoreCase(request.substr(1, word.size()), word);
}

// "\x01WORD " and whatever follows.
bool prefixed(std::string_view request, std::string_view word) {
  return request.size() > word.size() + 1 && request.front() == kCtcp &&
         startsWithIgnoreCase(request.substr(1), word) && request[word.size() + 1] == ' ';
}

// The request after its first blank.
std::string_view afterblank(std::string_view request) {
  const std::size_t blank = request.find(' ');
  return blank == std::string_view::npos ? std::string_view() : request.substr(blank + 1);
}

std::string_view cutatlast(std::string_view body) {
  return body.substr(0, body.rfind(kCtcp));
}

std::string_view cutatfirst(std::string_view body) {
  return body.substr(0, body.find(kCtcp));
}

// The request as the CTCP definitions see it: without its delimiters.
std::string_view withoutdelimiters(std::string_view request) {
  if (!request.empty() && request.front() == kCtcp) request.remove_prefix(1);
  return cutatlast(request);
}

// A prefix without a nick (":" or ":!user@host") leaves nobody to answer:
// the reply would go out with an empty target.
bool answerable(const ServerLine& line) {
  return !line.sender().empty() && line.sender().front() != ':';
}

// Replies are queued: other people decide how many of them we send. The
// line ends where a CR, LF or NUL would end it anyway, but framed.
void reply(const ServerLine& line, std::string_view word, std::string_view body) {
  if (!answerable(line)) return;
  body = body.substr(0, body.find_first_of(std::string_view("\r\n\0", 3)));
  const std::size_t frame = fmt::sprintf("NOTICE %s :\x01%s \x01", line.sender(), word).size();
  const std::size_t room = frame < kReplyLineMax ? kReplyLineMax - frame : 0;
  Sendline(fmt::sprintf("NOTICE %s :\x01%s %s\x01\n", line.sender(), word, cutTo(body, room)), 1);
}

void showinstatus(ServerLine& line, std::string_view body) {
  line.currwin = statusRecord();
  line.uc = kError;
  line.msg = cutTo(body, kMsgSize);
  printinfo(line, -1);
}

void answer(ServerLine& line, std::string_view word, std::string_view body) {
  reply(line, word, body);
  showinstatus(line, fmt::sprintf("[%s %s]", line.sender(), word));
}

int actionlinecolour() {
  return opt.aap ? kAction : kNormal;
}

// Actions and sound messages read like text said in the conversation.
void showinconversation(ServerLine& line, WindowRecord* w, std::string_view body, int colour) {
  line.currwin = w;
  line.uc = colour;
  line.mw = 0;
  line.tab = 2;
  line.beep = true;
  line.DoHL = true;
  line.msg = cutTo(body, kMsgSize);
  stamp(line.msg, line);
  printinfo(line, -1);
}

// Remote definitions may close windows; a window gone meanwhile is none.
WindowRecord* stillopen(WindowRecord* w) {
  return w && isch(w) ? w : nullptr;
}

void action(ServerLine& line, WindowRecord* w, std::string_view request) {
  if (opt.lfe && !remoteEvent(line, "ON ACTION", EventKind::Event)) return;
  WindowRecord* target = checkctcpmsg(line, stillopen(w));
  if (target)
    showinconversation(line, target, doctcpaction(line.sender(), request), actionlinecolour());
}

void soundrequest(ServerLine& line, WindowRecord* w, std::string_view request) {
  WindowRecord* target = checkctcpmsg(line, w);
  if (!target) return;
  const std::optional<SoundLine> sound = doctcpsound(&line, target->handle, line.sender(), request);
  if (!sound) return;
  if (!isch(target)) target = statusRecord();
  showinconversation(line, target, sound->text, sound->action ? actionlinecolour() : kError);
}

void clientinforequest(ServerLine& line, WindowRecord*, std::string_view) {
  answer(line, "CLIENTINFO",
         "ACCEPT ACTION CLIENTINFO DCC ECHO FINGER PING RESUME SOUND TIME USERINFO VERSION");
}

// The sender's own text comes back as it was, with one closing delimiter.
void pingrequest(ServerLine& line, WindowRecord*, std::string_view request) {
  std::string_view body = afterblank(request);
  if (!body.empty() && body.back() == kCtcp) body.remove_suffix(1);
  answer(line, "PING", body);
}

void echorequest(ServerLine& line, WindowRecord*, std::string_view request) {
  const std::string_view body = cutatlast(afterblank(request));
  if (!body.empty()) reply(line, "ECHO", body);
  showinstatus(line, fmt::sprintf("[%s ECHO] %s", line.sender(), body));
}

void troutrequest(ServerLine& line, WindowRecord*, std::string_view) {
  answer(line, "TROUT", "WHOP! THWACK! SLAP!");
}

void halibutrequest(ServerLine& line, WindowRecord*, std::string_view) {
  answer(line, "HALIBUT", "Greetings to the #new2irc gang! Why? for the halibut ;)");
}

void aboutme(ServerLine& line, std::string_view word) {
  const long idle = static_cast<long>(std::time(nullptr) - lastkp);
  std::string shown = fmt::sprintf("%s (%s) Idle %ld seconds", szUser, szEmail, idle);
  if (!textValues.finger.empty()) shown += fmt::sprintf(" (%s)", textValues.finger);
  answer(line, word, shown);
}

void fingerrequest(ServerLine& line, WindowRecord*, std::string_view) {
  aboutme(line, "FINGER");
}

void userinforequest(ServerLine& line, WindowRecord*, std::string_view) {
  aboutme(line, "USERINFO");
}

void timerequest(ServerLine& line, WindowRecord*, std::string_view) {
  answer(line, "TIME", calendarText(std::time(nullptr), true).value_or(""));
}

void dccrequestof(ServerLine& line, WindowRecord*, std::string_view request) {
  dccrequest(line, request);
}

enum class Test {
  Exact,          // the whole text is the word between delimiters
  Prefix,         // the delimiter, the word and a blank begin the text
  PrefixAndMore,  // as Prefix, with something after the blank
};

struct Request {
  std::string_view word;
  Test test;
  void (*handle)(ServerLine& line, WindowRecord* w, std::string_view request);
};

// After ACTION, VERSION and the CTCP definitions, in this order.
constexpr Request kRequests[] = {
    {"SOUND", Test::PrefixAndMore, soundrequest}, {"CLIENTINFO", Test::Exact, clientinforequest},
    {"PING", Test::Prefix, pingrequest},          {"ECHO", Test::Prefix, echorequest},
    {"TROUT", Test::Exact, troutrequest},         {"HALIBUT", Test::Exact, halibutrequest},
    {"FINGER", Test::Exact, fingerrequest},       {"USERINFO", Test::Exact, userinforequest},
    {"TIME", Test::Exact, timerequest},           {"DCC CHAT", Test::Prefix, dccrequestof},
    {"DCC SEND", Test::Prefix, dccrequestof},     {"DCC RESUME", Test::Prefix, dccrequestof},
    {"DCC ACCEPT", Test::Prefix, dccrequestof},
};

bool passes(const Request& r, std::string_view request) {
  switch (r.test) {
    case Test::Exact:
      return exact(request, r.word);
    case Test::Prefix:
      return prefixed(request, r.word);
    case Test::PrefixAndMore:
      return prefixed(request, r.word) && request.size() > r.word.size() + 2;
  }
  return false;
}

std::string wavefolder() {
  std::string folder = szWAVEL.empty() ? szPATH : szWAVEL;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

// Another user names the sound: only a plain name inside the wave folder is
// ever looked up, never a path of their choosing.
bool plainname(std::string_view name) {
  if (name == "." || name == "..") return false;
  for (unsigned char c : name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

}  // namespace

WindowRecord* checkctcpmsg(ServerLine& line, WindowRecord* w) {
  if (w) return w;
  if (opt.udmw) {
    if (dodmw(line, EventSound::Query)) return line.currwin;
    printinfo(line, -1);
    return nullptr;
  }
  // A sender that cannot name a query window (a broken prefix) is shown in
  // the status window rather than opening a window of another kind.
  if (chanprefix(line.target()) || line.sender().empty() ||
      kindForName(line.sender()) != WindowKind::Query)
    return statusRecord();
  WindowRecord* query = findhwnd(MakeNewWindow(line.sender()));
  if (!query) return nullptr;
  if (opt.woq) Sendline(fmt::sprintf("WHOIS %s\n", line.sender()), 1);
  eventsound(opt.boq, EventSound::Query);
  return query;
}

std::string doctcpaction(std::string_view nick, std::string_view request) {
  const std::size_t blank = request.find(' ');
  const std::string_view said =
      blank == std::string_view::npos ? std::string_view() : cutatfirst(request.substr(blank));
  return fmt::sprintf("* %s%s", nick, said);
}

std::optional<SoundLine> doctcpsound(ServerLine* line, Hwnd window, std::string_view nick,
                                     std::string_view request) {
  const std::string_view rest = afterblank(request);
  if (rest.empty()) return std::nullopt;
  const std::size_t blank = rest.find(' ');
  const std::string_view file = rest.substr(0, blank);
  const std::string_view message =
      blank == std::string_view::npos ? std::string_view() : cutatfirst(rest.substr(blank + 1));
  if (opt.esounds) {
    // Whatever folder the sender's name carries, the sound comes from ours.
    const std::string_view full = cutatfirst(file);
    const std::string_view name = full.substr(std::min(full.size(), full.find_last_of("/\\") + 1));
    if (name.empty()) return std::nullopt;
    if (plainname(name)) {
      const std::filesystem::path path = wavefolder() + std::string(name);
      std::error_code ec;
      if (std::filesystem::is_regular_file(path, ec)) {
        dowave(path.string());
      } else if (opt.dwse && !std::filesystem::exists(path, ec)) {
        if (opt.lfe) {
          nosoundfile = name;
          const bool carryOn =
              line ? remoteEvent(*line, "ON NOSOUND", EventKind::Event)
                   : performsessionevent("ON NOSOUND", {.nick = std::string(nick)}) != 0;
          nosoundfile.clear();
          if (!carryOn) return std::nullopt;
        }
        Print(findhwnd(window) ? window : statwin,
              fmt::sprintf("*** Requested sound [%s] doesn't exist", name), kFeedback, {.mw = 0});
      }
    }
  }
  if (!message.empty()) return SoundLine{fmt::sprintf("* %s %s", nick, message), true};
  return SoundLine{fmt::sprintf("[%s SOUND]", nick), false};
}

void doctcp(ServerLine& line, WindowRecord* w) {
  // The definitions run commands that may handle other lines; the request
  // is kept apart from the tokens.
  const std::string request = line.text();
  if (prefixed(request, "ACTION")) {
    action(line, w, request);
    return;
  }
  if (exact(request, "VERSION")) {
    answer(line, "VERSION", kVersionReply);
    if (opt.lfc) remoteEvent(line, withoutdelimiters(request), EventKind::Ctcp);
    return;
  }
  if (opt.lfc) {
    const std::string_view said = withoutdelimiters(request);
    if (said.empty() || !remoteEvent(line, said, EventKind::Ctcp)) return;
    w = stillopen(w);
  }
  for (const Request& r : kRequests)
    if (passes(r, request)) {
      r.handle(line, w, request);
      return;
    }
  unknownctcp(line);
}

}  // namespace quib
