#include "script/timers.h"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>

#include "app/print.h"
#include "app/window.h"
#include "app/windowservices.h"
#include "script/evaluate.h"

namespace quib {

std::list<TimerEntry> timerln;

namespace {

std::uint64_t lastSerial = 0;

std::list<TimerEntry>::iterator byserial(std::uint64_t serial) {
  return std::find_if(timerln.begin(), timerln.end(),
                      [&](const TimerEntry& t) { return t.serial == serial; });
}

// A start time is taken during its minute and the one after, so a tick
// that comes late still starts the timer; 23:59 has no minute after it.
bool startsnow(const TimerEntry& t, const std::tm& now) {
  return now.tm_hour == t.hour && (now.tm_min == t.minute || now.tm_min == t.minute + 1);
}

}  // namespace

void freetimers() {
  timerln.clear();
}

void addtimer(TimerEntry entry) {
  entry.serial = ++lastSerial;
  const auto place = std::find_if(timerln.begin(), timerln.end(),
                                  [&](const TimerEntry& e) { return e.number > entry.number; });
  timerln.insert(place, std::move(entry));
}

void timertick(const std::tm& now) {
  for (auto it = timerln.begin(); it != timerln.end();) {
    TimerEntry& t = *it;
    if (t.repetitions == -1) {
      ++it;
      continue;
    }
    if (t.hour >= 0) {
      if (!startsnow(t, now)) {
        ++it;
        continue;
      }
      t.hour = t.minute = -1;
    }
    if (++t.counter < t.delay) {
      ++it;
      continue;
    }
    const std::size_t split = t.command.find(kTimerParams);
    const std::string command = t.command.substr(0, split);
    std::optional<std::string> params;
    if (split != std::string::npos && split + 3 < t.command.size())
      params = t.command.substr(split + 3);
    if (!findhwnd(t.window)) t.window = statwin;
    if (t.repetitions > 0 && --t.repetitions == 0) t.repetitions = -1;
    t.counter = -1;
    const std::uint64_t self = t.serial;
    const auto after = std::next(it);
    const std::uint64_t next = after == timerln.end() ? 0 : after->serial;
    const Hwnd window = t.window;
    parseinput(window, command,
               params ? std::optional<std::string_view>(*params) : std::nullopt, Mode::Script);
    const auto found = byserial(self);
    if (found == timerln.end()) {
      // Deleted by its own command (/timers off, or a new timer of its number).
      ws().beep();
      if (next == 0) break;
      it = byserial(next);
      continue;
    }
    if (found->repetitions == -1 && found->showMessages)
      Pp(findhwnd(found->window) ? found->window : statwin,
         fmt::sprintf("* Timer%d halted", found->number), kFeedback);
    found->counter = 0;
    it = std::next(found);
  }
  timerln.remove_if([](const TimerEntry& t) { return t.repetitions == -1; });
}

}  // namespace quib
