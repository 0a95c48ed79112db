// Commands about windows and what they show, and the switches of the
// client: echo, beep, clear, close, log, title bar, font, help, the debug
// log, time stamps and flood protection.
#include <fmt/printf.h>

#include <vector>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/help.h"
#include "app/log.h"
#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/sendline.h"
#include "script/clientcommands.h"
#include "script/clientstate.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr int kEchoColours = 6;
constexpr std::size_t kTitleMax = 255;
constexpr int kFloodTrigger = 100, kFloodQueue = 20, kFloodUser = 4, kFloodInterval = 30;

// The nick a DCC window is about: "Chat with bob", "Serving bob",
// "Send bob file" and "Get bob file".
std::string_view sessionnick(const WindowRecord* rec) {
  if (rec->className == "chat") return lastWord(rec->name);
  std::string_view name = rec->name;
  name.remove_prefix(std::min(name.find(' ') + 1, name.size()));
  return name.substr(0, name.find(' '));
}

// Which letter of /close a window answers to, or 0.
char closeletter(const WindowRecord* rec) {
  if (rec->kind == WindowKind::Transfer) return rec->className == "get" ? 'g' : 's';
  if (rec->kind != WindowKind::Query || isMessageWindow(rec)) return 0;
  if (rec->className == "chat") return 'c';
  if (rec->className == "fserv") return 'f';
  return 'm';
}

// A DCC window whose session still runs: /close -i leaves it.
bool sessionActive(Hwnd window) {
  return chatActive(window) || transferActive(window);
}

bool named(const WindowRecord* rec, const CommandCall& call) {
  if (call.words.size() <= 2) return true;
  const std::string_view name =
      closeletter(rec) == 'm' ? std::string_view(rec->name) : sessionnick(rec);
  for (std::size_t i = 2; i < call.words.size(); ++i)
    if (equalsIgnoreCase(call.words[i], name)) return true;
  return false;
}

// Status, channel and query windows: those with a text buffer and a log.
bool textwindow(const WindowRecord* rec) {
  return rec->kind == WindowKind::Status || rec->kind == WindowKind::Channel ||
         rec->kind == WindowKind::Query;
}

void showflood() {
  if (!flood.preventflood) {
    Pp(statwin, "*** Flood protection is OFF", kFeedback);
    return;
  }
  PrintSP(statwin, kFeedback);
  Print(statwin, "*** Flood protection is ON", kFeedback);
  Print(statwin,
        fmt::sprintf("*** Trigger: %d, Queue: %d, User: %d", flood.maxbytes, flood.maxfq,
                     flood.maxqm),
        kFeedback);
  Print(statwin, fmt::sprintf("*** %d messages waiting in queue", wsln.numlines()), kFeedback);
  PrintSP(statwin, kFeedback);
}

// New limits: each word that is present and valid replaces its limit.
void setfloodlimits(const CommandCall& call) {
  flood.maxbytes = kFloodTrigger;
  flood.maxfq = kFloodQueue;
  flood.maxqm = kFloodUser;
  flood.fqit = kFloodInterval;
  struct Limit {
    int* value;
    long long lowest;
  };
  const Limit limits[] = {
      {&flood.maxbytes, kFloodTrigger}, {&flood.maxfq, 1}, {&flood.maxqm, 1}, {&flood.fqit, 0}};
  for (std::size_t i = 0; i < std::size(limits) && i + 1 < call.words.size(); ++i) {
    const long long n = toNumber(call.words[i + 1]);
    if (n >= limits[i].lowest && n <= INT32_MAX) *limits[i].value = static_cast<int>(n);
  }
  flood.preventflood = true;
}

}  // namespace

int doechocommand(CommandCall& call) {
  if (call.words.size() < 2) return 1;
  std::size_t at = 1;
  int colour = kFeedback;
  if (const long long n = toNumber(call.word(at)); n > 0) {
    colour = n > kEchoColours ? kNormal : static_cast<int>(n - 1);
    ++at;
  }
  Hwnd target = here(call);
  if (call.word(at) == "-s") {
    target = statwin;
    ++at;
  } else if (const WindowRecord* rec = exists(call.word(at)); rec && !call.word(at).empty()) {
    target = rec->handle;
    ++at;
  }
  const std::string said = call.from(at);
  if (said.empty()) return fail(target, "* /echo: insufficient parameters", kFeedback);
  echo(target, said, colour, 0);
  return 1;
}

int dobeepcommand(CommandCall& call) {
  long long count = opt.times;
  long long delay = opt.delay;
  if (!call.word(1).empty()) {
    count = toNumber(call.word(1));
    if (count < 0) count = 1;
    if (!call.word(2).empty()) delay = toNumber(call.word(2));
  }
  if (delay <= 0) delay = 1;
  // A new sequence takes the place of one still beeping.
  ws().stopTimer(timer::Beep);
  BeepTimer = false;
  nbeeps = static_cast<int>(std::min<long long>(count, INT32_MAX));
  if (nbeeps <= 0) return 1;
  BeepTimer = true;
  ws().startTimer(timer::Beep, static_cast<int>(std::min<long long>(delay, INT32_MAX)));
  return 1;
}

int doclearcommand(CommandCall& call) {
  if (!equalsIgnoreCase(call.word(0), "clearall")) {
    clearbuf(here(call), true);
    return 1;
  }
  for (const auto& rec : szch)
    if (textwindow(rec.get())) clearbuf(rec->handle, true);
  return 1;
}

int doclosecommand(CommandCall& call) {
  const std::string& flags = call.word(1);
  if (flags.size() < 2 || flags[0] != '-')
    return fail(here(call), "* /close: insufficient parameters", kFeedback);
  const std::string letters = toLower(flags.substr(1));
  const bool inactiveOnly = letters.find('i') != std::string::npos;
  // Closing changes the window list: the handles are gathered first.
  std::vector<Hwnd> closing;
  for (const auto& rec : szch) {
    const char letter = closeletter(rec.get());
    if (!letter || letters.find(letter) == std::string::npos || !named(rec.get(), call)) continue;
    if (inactiveOnly && letter != 'm' && sessionActive(rec->handle)) continue;
    closing.push_back(rec->handle);
  }
  for (Hwnd h : closing) ChildClose(h);
  return 1;
}

int doclosemsgcommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const std::string& nick = call.word(1);
  if (nick.empty()) return fail(here(call), "* /closemsg: insufficient parameters", kFeedback);
  if (const WindowRecord* rec = exists(nick); rec && closeletter(rec) == 'm')
    ChildClose(rec->handle);
  return 1;
}

int dologcommand(CommandCall& call) {
  const Hwnd window = here(call);
  const WindowRecord* rec = findhwnd(window);
  if (!rec || !textwindow(rec)) return fail(window, "* This window cannot be logged", kFeedback);
  const std::string& word = call.word(1);
  const bool logged = rec->logFile >= 0;
  if (equalsIgnoreCase(word, "on") || equalsIgnoreCase(word, "off")) {
    if (logged != equalsIgnoreCase(word, "on")) logwindow(window, call.show, false);
    return 1;
  }
  Pp(window, fmt::sprintf(logged ? "* %s is being logged" : "* %s is not being logged", rec->name),
     kFeedback);
  return 1;
}

int dotitlebarcommand(CommandCall& call) {
  textValues.aptitle = cutTo(call.from(1), kTitleMax);
  ws().setFrameCaption(textValues.aptitle.empty() ? std::string(kAppName)
                                            : fmt::sprintf("%s %s", kAppName, textValues.aptitle));
  return 1;
}

int dofontcommand(CommandCall& call) {
  if (call.remote) return 0;
  showfonts(here(call));
  return 1;
}

int dohelpcommand(CommandCall& call) {
  const std::string word = call.from(1);
  if (word.empty())
    showHelpTopic(kCommandsTopic);
  else
    showHelpKeyword(here(call), word);
  return 0;
}

int dodebugcommand(CommandCall& call) {
  if (!call.word(1).empty()) dodebuglogging = equalsIgnoreCase(call.word(1), "on");
  Pp(statwin, dodebuglogging ? "*** Output to debug.log is ON" : "*** Output to debug.log is OFF",
     kFeedback);
  return 1;
}

int dotimestampcommand(CommandCall& call) {
  const std::string& word = call.word(1);
  if (equalsIgnoreCase(word, "on")) opt.tse = 1;
  if (equalsIgnoreCase(word, "off")) opt.tse = 0;
  if (call.show)
    Pp(here(call), opt.tse ? "*** Time-stamp is ON" : "*** Time-stamp is OFF", kFeedback);
  return 1;
}

int dofloodcommand(CommandCall& call) {
  const std::string& word = call.word(1);
  if (equalsIgnoreCase(word, "off")) {
    flood.preventflood = false;
    if (call.show) Pp(statwin, "*** Flood protection is OFF", kFeedback);
    return 1;
  }
  if (equalsIgnoreCase(word, "clear")) {
    wsln.freelines();
    if (call.show) Pp(statwin, "*** Flood queue cleared", kFeedback);
    return 1;
  }
  if (equalsIgnoreCase(word, "on"))
    flood.preventflood = true;
  else if (!word.empty())
    setfloodlimits(call);
  if (call.show) showflood();
  return 1;
}

}  // namespace quib
