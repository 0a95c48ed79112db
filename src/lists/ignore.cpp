#include "lists/ignore.h"

#include <fmt/printf.h>

#include <algorithm>
#include <string>

#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "lists/maskindex.h"
#include "remote/masks.h"
#include "script/optionsform.h"
#include "util/text.h"

namespace quib {

LineList szunignore;

namespace {

constexpr ListTexts kIgnoreTexts = {"*** Updated ignore switches for %s",
                                    "*** Added %s to ignore list", "*** %s isn't in ignore list",
                                    "*** Removed %s from ignore list"};

// The ignores and the exceptions, each indexed in list order; built again
// on the first lookup after a change.
struct IgnoreIndex {
  MaskIndex ignores, exceptions;
  bool stale = true;
  std::size_t size = 0;  // the list's size when built: a list replaced whole differs
};
IgnoreIndex& index() {
  static IgnoreIndex built;
  return built;
}

std::string kindlist(std::string_view entry) {
  return toLower(entrylist(entry));
}

bool isexception(std::string_view entry) {
  return kindlist(entry).find("except") != std::string::npos;
}
bool isexception(const LineNode& n) {
  return isexception(n.text);
}

// Kinds are looked for as parts of the entry's list, as the list has always
// been read; "all" or no list at all means every kind.
bool covers(const LineNode& n, std::string_view kind, bool exception) {
  std::string kinds = kindlist(n.text);
  if (exception) {
    const std::size_t at = kinds.find("except");
    kinds.erase(at, 6);
    if (kinds.find_first_not_of(',') == std::string::npos) return true;
  }
  if (kind.empty() || kinds.empty()) return true;
  return kinds.find("all") != std::string::npos || kinds.find(toLower(kind)) != std::string::npos;
}

const IgnoreIndex& current() {
  IgnoreIndex& i = index();
  if (i.stale || i.size != szignore.size()) {
    i.ignores.rebuild(szignore, [](const LineNode& n) { return !isexception(n); });
    i.exceptions.rebuild(szignore, [](const LineNode& n) { return isexception(n); });
    i.stale = false;
    i.size = szignore.size();
  }
  return i;
}

}  // namespace

void ignorelistchanged() {
  index().stale = true;
}

const LineNode* doignore(std::string_view address, std::string_view kind) {
  const IgnoreIndex& i = current();
  if (i.ignores.empty()) return nullptr;
  if (!i.exceptions.empty() &&
      i.exceptions.first(address, [&](const LineNode& n) { return covers(n, kind, true); }))
    return nullptr;
  return i.ignores.first(address, [&](const LineNode& n) { return covers(n, kind, false); });
}

void arignore(ListEdit mode, std::string_view given, std::string_view kinds, int seconds) {
  if (given.empty()) return;
  const std::string mask = withaddress(given);
  // Exceptions and ignores are edited apart: an exception given for part of
  // a broader ignore must not take the ignore's place.
  const bool exception = toLower(kinds).find("except") != std::string::npos;
  const Outcome outcome = editlist(szignore, mode, mask, kinds, [&](std::string_view entry) {
    return isexception(entry) == exception && findmatch(entryhead(entry), mask);
  });
  ignorelistchanged();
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
    // The options dialog's OK puts its copy of the ignore list in place, so
    // nothing leaves the list while it is open.
    if (InOptions) {
      it->value = 1;
      ++it;
      continue;
    }
    if (--it->value > 0) {
      ++it;
      continue;
    }
    const std::string mask = it->text;
    it = szunignore.rline(it);
    const bool listed = std::any_of(szignore.begin(), szignore.end(), [&](const LineNode& n) {
      return findmatch(entryhead(n.text), mask);
    });
    if (listed) arignore(ListEdit::Remove, mask, {}, 0);
  }
}

void unignoreall() {
  for (const LineNode& timed : szunignore)
    for (auto it = szignore.begin(); it != szignore.end();)
      it = equalsIgnoreCase(entryhead(it->text), timed.text) ? szignore.rline(it) : std::next(it);
  szunignore.freelines();
  ignorelistchanged();
}

}  // namespace quib
