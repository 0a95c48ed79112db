#include "script/watchlists.h"

#include <fmt/printf.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/flood.h"
#include "remote/masks.h"
#include "util/text.h"

namespace quib {

LineList szunignore;

namespace {

// The messages of one list; each names the mask or nick.
struct ListTexts {
  const char* updated;
  const char* added;
  const char* missing;
  const char* removed;
};

constexpr ListTexts kIgnoreTexts = {"*** Updated ignore switches for %s",
                                    "*** Added %s to ignore list", "*** %s isn't in ignore list",
                                    "*** Removed %s from ignore list"};
constexpr ListTexts kAutoTexts = {"*** Updated auto-op channels for %s",
                                  "*** Added %s to auto-op list", "*** %s isn't in auto-op list",
                                  "*** Removed %s from auto-op list"};
constexpr ListTexts kProtectTexts = {"*** Updated protect channels for %s",
                                     "*** Added %s to protect list", "*** %s isn't in protect list",
                                     "*** Removed %s from protect list"};

std::string_view head(std::string_view entry) {
  return entry.substr(0, entry.find(','));
}

std::vector<std::string_view> items(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (std::string_view item = list.substr(0, comma); !item.empty()) out.push_back(item);
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
}

// The entry's list: what follows its first ",".
std::vector<std::string_view> entryitems(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  return comma == std::string_view::npos ? std::vector<std::string_view>{}
                                         : items(entry.substr(comma + 1));
}

bool holds(const std::vector<std::string_view>& list, std::string_view item) {
  return std::any_of(list.begin(), list.end(),
                     [&](std::string_view i) { return equalsIgnoreCase(i, item); });
}

std::string joined(std::string_view name, const std::vector<std::string_view>& list) {
  std::string line(name);
  for (std::string_view item : list) {
    line += ',';
    line += item;
  }
  return line;
}

// Added and Updated add to the list; Reduced, Missing and Removed take from it.
enum class Outcome { Added, Updated, Reduced, Missing, Removed };

bool adds(Outcome outcome) {
  return outcome == Outcome::Added || outcome == Outcome::Updated;
}

void say(const ListTexts& texts, Outcome outcome, std::string_view name) {
  const char* format = outcome == Outcome::Added     ? texts.added
                       : outcome == Outcome::Missing ? texts.missing
                       : outcome == Outcome::Removed ? texts.removed
                                                     : texts.updated;
  Pp(statwin, fmt::sprintf(format, name), kInfo);
}

// Adds to, or takes from, the first entry that existing accepts; the new
// line goes to the end of the list.
Outcome editlist(LineList& list, ListEdit mode, std::string_view name, std::string_view given,
                 const std::function<bool(std::string_view)>& existing) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const LineNode& n) { return existing(head(n.text)); });
  const bool present = found != list.end();
  if (mode == ListEdit::Toggle) mode = present ? ListEdit::Remove : ListEdit::Add;
  const std::vector<std::string_view> wanted = items(given);
  if (mode == ListEdit::Add) {
    // An entry with a list gains what it lacks; one without takes the given list.
    std::vector<std::string_view> kept = present ? entryitems(found->text) : wanted;
    if (kept.empty())
      kept = wanted;
    else
      for (std::string_view item : wanted)
        if (!holds(kept, item)) kept.push_back(item);
    const std::string line = joined(name, kept);
    if (present) list.rline(found);
    list.aline(line, false, 0);
    return present ? Outcome::Updated : Outcome::Added;
  }
  if (!present) return Outcome::Missing;
  std::vector<std::string_view> left;
  if (!wanted.empty())
    for (std::string_view item : entryitems(found->text))
      if (!holds(wanted, item)) left.push_back(item);
  const std::string line = joined(head(found->text), left);
  list.rline(found);
  if (left.empty()) return Outcome::Removed;
  list.aline(line, false, 0);
  return Outcome::Reduced;
}

std::string withaddress(std::string_view mask) {
  std::string full(mask);
  if (full.find('!') == std::string::npos) full += "!*@*";
  return full;
}

// Flood protection ignores a host that fills the queue through this list.
const bool floodIgnoreFilled = [] {
  floodignore = [](std::string_view mask, std::string_view kinds, int seconds) {
    changeignore(ListEdit::Add, mask, kinds, seconds);
  };
  return true;
}();

}  // namespace

void changeignore(ListEdit mode, std::string_view given, std::string_view kinds, int seconds) {
  if (given.empty()) return;
  const std::string mask = withaddress(given);
  const Outcome outcome = editlist(szignore, mode, mask, kinds,
                                   [&](std::string_view entry) { return findmatch(entry, mask); });
  if (outcome == Outcome::Added && seconds > 0)
    Pp(statwin, fmt::sprintf("*** Added %s to ignore list for %d secs", mask, seconds), kInfo);
  else
    say(kIgnoreTexts, outcome, mask);
  if (!adds(outcome)) return;
  if (seconds > 0) addunignore(mask, seconds);
  opt.ignore = 1;
}

void addunignore(std::string_view mask, int seconds) {
  if (auto it = szunignore.find(mask); it != szunignore.end())
    it->value = seconds;
  else
    szunignore.aline(mask, false, seconds);
}

void tickunignore() {
  for (auto it = szunignore.begin(); it != szunignore.end();) {
    if (--it->value > 0) {
      ++it;
      continue;
    }
    const std::string mask = it->text;
    it = szunignore.rline(it);
    const bool listed = std::any_of(szignore.begin(), szignore.end(), [&](const LineNode& n) {
      return findmatch(head(n.text), mask);
    });
    if (listed) changeignore(ListEdit::Remove, mask, {}, 0);
  }
}

void unignoreall() {
  for (const LineNode& timed : szunignore)
    for (auto it = szignore.begin(); it != szignore.end();)
      it = equalsIgnoreCase(head(it->text), timed.text) ? szignore.rline(it) : std::next(it);
  szunignore.freelines();
}

void arauto(ListEdit mode, std::string_view given, std::string_view channels) {
  if (given.empty()) return;
  const std::string mask = withaddress(given);
  const Outcome outcome = editlist(szop, mode, mask, channels,
                                   [&](std::string_view entry) { return findmatch(entry, mask); });
  say(kAutoTexts, outcome, mask);
  if (adds(outcome)) opt.doop = 1;
}

void arprotect(ListEdit mode, std::string_view nick, std::string_view channels) {
  if (nick.empty()) return;
  const Outcome outcome = editlist(szprotect, mode, nick, channels, [&](std::string_view entry) {
    return equalsIgnoreCase(entry, nick);
  });
  say(kProtectTexts, outcome, nick);
  if (adds(outcome)) opt.protect = 1;
}

}  // namespace quib
