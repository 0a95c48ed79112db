#include "script/playqueue.h"

#include <fmt/printf.h>

#include <random>

#include "app/framenumbers.h"
#include "app/print.h"
#include "app/window.h"
#include "script/commandhandlers.h"
#include "script/evaluate.h"
#include "util/text.h"

namespace quib {

std::list<PlayRequest> plf;

namespace {

// Where the request's messages go.
Hwnd messagewindow(const PlayRequest& r) {
  return findhwnd(r.window) ? r.window : statwin;
}

// One line of the file up to its line feed, at most kPlayLineMax bytes of
// it kept; false at the end of the file.
bool readline(std::FILE* f, std::string& out) {
  out.clear();
  bool any = false;
  for (int c; (c = std::getc(f)) != EOF;) {
    any = true;
    if (c == '\n') break;
    if (out.size() < kPlayLineMax) out.push_back(static_cast<char>(c));
  }
  return any;
}

// A line ends at its first CR or NUL as well: neither may reach the server.
std::string_view sendable(std::string_view line) {
  return line.substr(0, line.find_first_of(std::string_view("\r\0", 2)));
}

bool alldigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// "[name]" on a line of its own starts the next section.
bool sectionheader(std::string_view line) {
  return line.starts_with('[') && line.ends_with(']');
}

std::mt19937& randomSource() {
  static std::mt19937 source{std::random_device{}()};
  return source;
}

// The line to the target: into the target's window when one is open (a
// message typed there, or a command run there), else through the status
// window, a text line as a message to the target. Text is never evaluated.
void playsend(bool asCommands, const std::string& target, std::string_view line) {
  const std::string text(sendable(line));
  if (text.empty()) return;
  const WindowRecord* rec = exists(target);
  const Hwnd window = rec && rec->handle != statwin ? rec->handle : statwin;
  if (asCommands) {
    parseinput(window, text, std::nullopt, Mode::Script);
  } else if (window != statwin) {
    parseinput(window, text, std::nullopt, Mode::Literal);
  } else {
    CommandCall call;
    call.window = statwin;
    call.words = {"msg", target, text};
    domsgcommand(call);
  }
}

// The line a one-line request sends, counted from the start of the file
// (or after a first line holding the count).
void playoneline(PlayRequest& r) {
  std::FILE* f = r.file.get();
  std::string line;
  long long count = 0;
  if (readline(f, line) && alldigits(sendable(line))) {
    count = toNumber(sendable(line));
  } else {
    std::rewind(f);
    if (r.mode == PlayMode::RandomLine) {
      while (readline(f, line))
        if (!sendable(line).empty()) ++count;
      std::rewind(f);
    }
  }
  long long wanted = r.lineNumber;
  if (r.mode == PlayMode::RandomLine)
    wanted = std::uniform_int_distribution<long long>(1, std::max<long long>(count, 1))(
        randomSource());
  for (long long at = 0; readline(f, line);) {
    if (r.mode == PlayMode::RandomLine && sendable(line).empty()) continue;
    if (++at == wanted) {
      const bool asCommands = r.asCommands;
      const std::string target = r.target;
      stopplay(PlayEnd::Silent);
      playsend(asCommands, target, line);
      return;
    }
  }
  stopplay(PlayEnd::Silent);
}

}  // namespace

int playnext() {
  ws().stopTimer(timer::Playback);
  if (plf.empty()) return 0;
  PlayRequest& r = plf.front();
  if (r.target.empty()) return 2;
  const Hwnd window = messagewindow(r);
  if (r.paused) {
    r.paused = false;
    Pp(window,
       fmt::sprintf("* Resuming %s to %s with %dms delay", r.path, r.target, r.delay), kInfo);
    ws().startTimer(timer::Playback, r.delay);
    return 0;
  }
  r.bytesPlayed = 0;
  r.file.reset(std::fopen(r.path.c_str(), "rb"));
  if (!r.file || std::fseek(r.file.get(), 0, SEEK_END) != 0) {
    Pp(window, fmt::sprintf("* Play unable to access %s", r.path), kFeedback);
    return 2;
  }
  r.fileSize = std::ftell(r.file.get());
  std::rewind(r.file.get());
  if (r.mode == PlayMode::Topic) {
    std::string line;
    bool found = false;
    while (!found && readline(r.file.get(), line)) found = startsWithIgnoreCase(line, r.topic);
    if (!found) {
      Pp(window, fmt::sprintf("* Requested topic %s not found in %s", r.topic, r.path),
         kFeedback);
      return 2;
    }
    Pp(window,
       fmt::sprintf("* Playing topic %s from %s to %s with %dms delay", r.topic, r.path,
                    r.target, r.delay),
       kInfo);
  } else {
    Pp(window, fmt::sprintf("* Playing %s to %s with %dms delay", r.path, r.target, r.delay),
       kInfo);
  }
  ws().startTimer(timer::Playback, r.delay);
  return 0;
}

void playtimer() {
  if (plf.empty()) {
    ws().stopTimer(timer::Playback);
    return;
  }
  PlayRequest& r = plf.front();
  if (!r.file) {
    stopplay(PlayEnd::Stopped);
    return;
  }
  std::string line;
  switch (r.mode) {
    case PlayMode::RandomLine:
    case PlayMode::OneLine:
      playoneline(r);
      return;
    case PlayMode::Topic:
      if (!readline(r.file.get(), line) || sectionheader(sendable(line))) {
        stopplay(PlayEnd::Complete);
        return;
      }
      break;
    case PlayMode::WholeFile:
      if (!readline(r.file.get(), line)) {
        stopplay(PlayEnd::Complete);
        return;
      }
      break;
  }
  // The line's command may change the queue, even end this request, so the
  // request is not used after it.
  r.bytesPlayed += static_cast<long long>(sendable(line).size());
  const std::string target = r.target;
  playsend(r.asCommands, target, line);
}

void stopplay(PlayEnd how) {
  if (how == PlayEnd::ClearAll) {
    clearplayqueue();
    return;
  }
  ws().stopTimer(timer::Playback);
  if (plf.empty()) return;
  const PlayRequest& r = plf.front();
  if (how == PlayEnd::Stopped || how == PlayEnd::Complete)
    Pp(messagewindow(r),
       fmt::sprintf(how == PlayEnd::Stopped ? "* Playback of %s stopped" : "* Playback of %s complete",
                    r.path),
       kInfo);
  plf.pop_front();
  // A next request that cannot be played is dropped without a message.
  while (!plf.empty() && playnext() == 2) plf.pop_front();
}

void checkplay(std::string_view name) {
  for (auto it = std::next(plf.begin(), plf.empty() ? 0 : 1); it != plf.end(); ++it)
    if (equalsIgnoreCase(it->target, name)) it->target.clear();
  while (!plf.empty() && equalsIgnoreCase(plf.front().target, name)) stopplay(PlayEnd::Stopped);
}

std::string playTarget() {
  return plf.empty() ? std::string() : plf.front().target;
}

void clearplayqueue() {
  if (platform) ws().stopTimer(timer::Playback);
  plf.clear();
}

}  // namespace quib
