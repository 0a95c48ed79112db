// Front ends of the auxiliary services: DDE and speech, finger, timers and
// the playback of text files.
#include <fmt/printf.h>

#include <algorithm>

#include "app/framenumbers.h"
#include "app/hooks.h"
#include "app/print.h"
#include "config/settings.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "script/clientcommands.h"
#include "script/clientstate.h"
#include "script/commandhandlers.h"
#include "script/invocation.h"
#include "script/playqueue.h"
#include "script/timers.h"
#include "services/dde.h"
#include "services/finger.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kDdeNameMax = 50;
constexpr const char* kSpeechServices[] = {"MONOLOG", "TASSDDE"};
constexpr int kSpeechWait = 1000;

// Timers.

std::list<TimerEntry>::iterator findtimer(int number) {
  return std::find_if(timerln.begin(), timerln.end(),
                      [&](const TimerEntry& t) { return t.number == number; });
}

int lowestfree() {
  int n = 1;
  for (const TimerEntry& t : timerln)  // sorted by number
    if (t.number == n) ++n;
  return n;
}

std::string describe(const TimerEntry& t) {
  std::string line = fmt::sprintf("* Timer%d ", t.number);
  if (t.hour >= 0) line += fmt::sprintf("%d:%d ", t.hour, t.minute);
  const std::string command = t.command.substr(0, t.command.find(kTimerParams));
  if (t.repetitions == 0)
    line += fmt::sprintf("%ds delay %s", t.delay, command);
  else
    line += fmt::sprintf("%d time(s) %ds delay %s", t.repetitions, t.delay, command);
  return line;
}

void listtimers(Hwnd window) {
  if (timerln.empty()) {
    Pp(window, "* No active timers", kFeedback);
    return;
  }
  PrintSP(window, kFeedback);
  Print(window, "* Active timers:", kFeedback);
  for (const TimerEntry& t : timerln) Print(window, describe(t), kFeedback);
  PrintSP(window, kFeedback);
}

// "H:M" into the entry; false when either is out of range or missing.
bool starttime(std::string_view word, TimerEntry& t) {
  const std::size_t colon = word.find(':');
  const std::string_view minute = word.substr(colon + 1);
  t.hour = static_cast<int>(std::clamp<long long>(toNumber(word.substr(0, colon)), -1, 24));
  t.minute =
      minute.empty() ? -1 : static_cast<int>(std::clamp<long long>(toNumber(minute), -1, 60));
  return t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59;
}

// The command, and the parameters of the alias or event that made the
// timer after ":$:", so that they are there again when it runs.
std::string timercommand(const CommandCall& call, std::size_t first) {
  std::string command = cutTo(call.from(first), kTimerCommandMax - 1);
  const Invocation* inv = call.invocation;
  if (!inv || !inv->hasParameters || inv->params.empty()) return command;
  command += kTimerParams;
  for (std::size_t i = 0; i < inv->params.size(); ++i) {
    const std::size_t blank = i ? 1 : 0;
    if (command.size() + blank + inv->params[i].size() >= kTimerCommandMax) break;
    if (blank) command += ' ';
    command += inv->params[i];
  }
  return command;
}

int newtimer(const CommandCall& call, int number, Hwnd window) {
  std::size_t at = 1;
  const bool timed = call.word(1).find(':') != std::string::npos;
  if (timed) {
    if (call.words.size() < 5) return fail(window, "* /timer: insufficient parameters", kFeedback);
    at = 2;
  }
  TimerEntry t;
  t.number = number;
  t.window = window;
  t.showMessages = call.show;
  t.repetitions = static_cast<int>(std::clamp<long long>(toNumber(call.word(at)), 0, INT32_MAX));
  const long long delay = toNumber(call.word(at + 1));
  if (delay <= 0) return fail(window, "* /timer: Invalid parameters", kFeedback);
  t.delay = static_cast<int>(std::min<long long>(delay, INT32_MAX));
  if (const auto old = findtimer(number); old != timerln.end()) timerln.erase(old);
  if (timed && !starttime(call.word(1), t))
    return fail(window, "* /timer: Invalid time specified", kFeedback);
  t.command = timercommand(call, at + 2);
  addtimer(std::move(t));
  if (call.show) Pp(window, fmt::sprintf("* Timer%d activated", number), kFeedback);
  return 1;
}

int stoptimer(const CommandCall& call, int number, Hwnd window) {
  const auto t = findtimer(number);
  if (t == timerln.end()) {
    if (call.show) fail(window, fmt::sprintf("* /timer: Timer%d is not active", number), kFeedback);
    return 0;
  }
  // A timer whose own command stops it ends when that command returns.
  if (t->counter == -1) {
    t->repetitions = -1;
    return 1;
  }
  timerln.erase(t);
  if (call.show) Pp(window, fmt::sprintf("* Timer%d halted", number), kFeedback);
  return 1;
}

// Playback.

std::string playline(const PlayRequest& r) {
  switch (r.mode) {
    case PlayMode::RandomLine:
      return fmt::sprintf("* Random line from %s to %s", r.path, r.target);
    case PlayMode::OneLine:
      return fmt::sprintf("* Line %d from %s to %s", r.lineNumber, r.path, r.target);
    case PlayMode::Topic:
      return fmt::sprintf("* Topic %s from %s to %s", r.topic, r.path, r.target);
    case PlayMode::WholeFile:
      break;
  }
  return fmt::sprintf("* %s (%lu/%lu) to %s", r.path, static_cast<unsigned long>(r.bytesPlayed),
                      static_cast<unsigned long>(r.fileSize), r.target);
}

void listplay(Hwnd window) {
  if (plf.empty()) {
    ws().stopTimer(timer::Playback);
    Pp(window, "* Play list is empty", kFeedback);
    return;
  }
  Print(window, "* Play list:", kFeedback);
  for (const PlayRequest& r : plf)
    if (!r.target.empty()) Print(window, playline(r), kInfo);
  Print(window, "* End of play list", kFeedback);
}

// The number after an option letter at i, and the letter's end.
long long optionnumber(std::string_view letters, std::size_t& i) {
  std::size_t end = i + 1;
  while (end < letters.size() && isDigit(letters[end])) ++end;
  const long long n = toNumber(letters.substr(i + 1, end - i - 1));
  i = end - 1;
  return n;
}

// The limits a remote definition's request must keep.
struct PlayLimits {
  long long queue = 0;      // most requests queued, the playing one included
  long long perTarget = 0;  // most requests for one target
  bool now = false;         // pre-empt the playing request
};

PlayLimits playoptions(std::string_view letters, PlayRequest& r) {
  PlayLimits limits;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    switch (lowerAscii(letters[i])) {
      case 'c':
        r.asCommands = true;
        break;
      case 'r':
        r.mode = PlayMode::RandomLine;
        break;
      case 'l':
        if (const long long n = optionnumber(letters, i); n > 0) {
          r.mode = PlayMode::OneLine;
          r.lineNumber = static_cast<int>(std::min<long long>(n, INT32_MAX));
        }
        break;
      case 't':
        r.mode = PlayMode::Topic;
        r.topic = cutTo(fmt::sprintf("[%s]", letters.substr(i + 1)), kPlayTopicMax - 1);
        return limits;
      case 'q':
        limits.queue = optionnumber(letters, i);
        break;
      case 'm':
        limits.perTarget = optionnumber(letters, i);
        break;
      case 'p':
        limits.now = true;
        break;
      default:
        break;
    }
  }
  return limits;
}

bool playabletarget(std::string_view word) {
  return chanprefix(word) || word.find_first_of(".:") == std::string_view::npos;
}

void startplay() {
  // A head that cannot be played gives its place to the next.
  while (!plf.empty() && playnext() == 2) plf.pop_front();
}

}  // namespace

int doddecommand(CommandCall& call) {
  const bool request = call.word(1) == "-r";
  const std::size_t at = request ? 2 : 1;
  const std::string& service = call.word(at);
  const std::string& topic = call.word(at + 1);
  const std::string item = request ? call.from(at + 2) : call.word(at + 2);
  if (service.empty() || topic.empty() || (request && item.empty()))
    return fail(here(call), "* /dde: insufficient parameters", kInfo);
  if (request)
    queueDDE(service, topic, item, {}, true);
  else
    queueDDE(service, topic, item.empty() ? std::string("ITEM") : item, call.from(at + 3), false);
  return 1;
}

int doddeservercommand(CommandCall& call) {
  const std::string& word = call.word(1);
  int result = 1;
  if (equalsIgnoreCase(word, "on")) {
    if (!call.word(2).empty()) szDDEName = cutTo(call.word(2), kDdeNameMax);
    ddeServerOn = SetDDEServer(szDDEName, true);
    if (!ddeServerOn) result = fail(here(call), "*** DDE Server initiation failed", kFeedback);
  } else if (equalsIgnoreCase(word, "off")) {
    SetDDEServer(szDDEName, false);
    ddeServerOn = false;
  }
  Pp(here(call),
     fmt::sprintf(ddeServerOn ? "*** DDE Server is ON (%s)" : "*** DDE Server is OFF (%s)",
                  szDDEName),
     kFeedback);
  return result;
}

int dospeakcommand(CommandCall& call) {
  const std::string said = call.from(1);
  if (said.empty()) return fail(here(call), "*** /speak: No text specified", kFeedback);
  for (int tried = 0; tried < 2; ++tried) {
    const int service = (speechService + tried) % 2;
    std::string data = said;
    if (doDDE(kSpeechServices[service], "TALK", "ITEM", data, DdeMode::Poke, kSpeechWait)) {
      speechService = service;
      break;
    }
  }
  return 1;
}

int dofingercommand(CommandCall& call) {
  if (InFinger()) {
    stopFingerQuery();
    if (fingerwin) Print(fingerwin, "Finger Cancelled", kError);
    ws().beep();
    return 0;
  }
  if (call.word(1).empty()) {
    showFingerDialog();
    return 1;
  }
  if (fingerwin && ws().showState(fingerwin) == ShowState::Minimized)
    ws().show(fingerwin, ShowState::Normal, !call.remote);
  dofinger(call.word(1), call.remote);
  return 1;
}

int dotimercommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const Hwnd window = here(call);
  const std::string suffix = toLower(std::string_view(call.word(0)).substr(5));
  const bool hasArguments = call.words.size() > 1;
  int number = 0;
  if (suffix.empty()) {
    number = lowestfree();
  } else if (suffix == "s") {
    if (equalsIgnoreCase(call.word(1), "off")) {
      freetimers();
      if (call.show) Pp(window, "* All timers halted", kFeedback);
      return 1;
    }
  } else {
    const long long n = isDigit(suffix[0]) ? toNumber(suffix) : 0;
    if (n <= 0 || n > INT32_MAX) return fail(window, "* /timer: Invalid timer number", kFeedback);
    number = static_cast<int>(n);
  }
  if (number <= 0 || !hasArguments) {
    listtimers(window);
    return 1;
  }
  if (equalsIgnoreCase(call.word(1), "off")) return stoptimer(call, number, window);
  if (call.words.size() >= 4) return newtimer(call, number, window);
  const auto t = findtimer(number);
  if (t == timerln.end())
    return fail(window, fmt::sprintf("* /timer: Timer%d is not active", number), kFeedback);
  Pp(window, describe(*t), kFeedback);
  return 1;
}

int doplaycommand(CommandCall& call) {
  if (!connected()) return notconnected();
  const Hwnd window = here(call);
  if (call.words.size() < 2) {
    listplay(window);
    return 1;
  }
  const std::string& first = call.word(1);
  if (toLower(first).find(".wav") != std::string::npos)
    return fail(window, "* /play: use /wavplay to play a wave file :)", kFeedback);
  if (equalsIgnoreCase(first, "stop")) {
    clearplayqueue();
    Pp(window, "* Play queue has been cleared", kFeedback);
    return 1;
  }
  PlayRequest request;
  request.window = window;
  std::size_t at = 1;
  PlayLimits limits;
  if (first.starts_with('-')) {
    limits = playoptions(std::string_view(first).substr(1), request);
    ++at;
  }
  const bool named = !call.word(at).empty() && playabletarget(call.word(at));
  if (named) {
    request.target = cutTo(call.word(at++), kPlayTargetMax - 1);
  } else {
    const WindowRecord* rec = findhwnd(call.window);
    const bool conversation =
        rec && (rec->kind == WindowKind::Channel || rec->kind == WindowKind::Query);
    if (!conversation || isMessageWindow(rec))
      return fail(window, "* Cannot play to this window", kFeedback);
    request.target = rec->name;
  }
  if (call.remote && named) {
    if (limits.queue > 0 && static_cast<long long>(plf.size()) > limits.queue)
      return fail(window, fmt::sprintf("* Play queue at max. size of %d", limits.queue), kFeedback);
    const auto same = std::count_if(plf.begin(), plf.end(), [&](const PlayRequest& r) {
      return equalsIgnoreCase(r.target, request.target);
    });
    if (limits.perTarget > 0 && same > limits.perTarget)
      return fail(window,
                  fmt::sprintf("* User exceeded play request limit of %d", limits.perTarget),
                  kFeedback);
  }
  const std::string& file = call.word(at++);
  if (file.empty()) return fail(window, "* Invalid /play parameters", kFeedback);
  request.path =
      cutTo(file.find('/') != std::string::npos ? file : szPATH + file, kPlayPathMax - 1);
  if (const std::string& delay = call.word(at); !delay.empty() && toNumber(delay) >= 0)
    request.delay = static_cast<int>(std::min<long long>(toNumber(delay), INT32_MAX));
  if (request.mode != PlayMode::WholeFile && request.lineNumber == 0) request.lineNumber = 1;

  if (plf.empty()) {
    plf.push_back(std::move(request));
    startplay();
  } else if (!limits.now) {
    Pp(window,
       fmt::sprintf("* Queued %s to %s with %dms delay", request.path, request.target,
                    request.delay),
       kInfo);
    plf.push_back(std::move(request));
  } else {
    Pp(window, "* Pausing current play request...", kInfo);
    plf.front().paused = true;
    plf.push_front(std::move(request));
    startplay();
  }
  return 1;
}

}  // namespace quib
