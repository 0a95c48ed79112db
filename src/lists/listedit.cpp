/*
 * Edits entries made of a head and a comma-separated list, held as lines of a LineList. editlist
 * finds the entry through the caller's predicate, splits its list and the given one with items,
 * merges or subtracts them, and puts the result back through joined as a new line. The Outcome it
 * returns can go to say for the message and to adds for the direction of the change.
 */
#include "lists/listedit.h"

#include <fmt/printf.h>

#include <algorithm>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "util/text.h"

namespace quib {

namespace {

// Empty pieces are dropped, so "#a,,#b," gives #a and #b. The results are views into list and last
// only as long as its text.
std::vector<std::string_view> items(std::string_view list) {
  std::vector<std::string_view> out;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    if (std::string_view item = list.substr(0, comma); !item.empty()) out.push_back(item);
    // npos + 1 wraps to 0, so going on would push the last item forever.
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return out;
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

}  // namespace

std::string_view entryhead(std::string_view entry) {
  return entry.substr(0, entry.find(','));
}

std::string_view entrylist(std::string_view entry) {
  const std::size_t comma = entry.find(',');
  // Without the npos test, comma + 1 would wrap to 0 and return the head as the list.
  return comma == std::string_view::npos ? std::string_view() : entry.substr(comma + 1);
}

bool listholds(std::string_view list, std::string_view item) {
  return holds(items(list), item);
}

std::string withaddress(std::string_view mask) {
  std::string full(mask);
  if (full.find('!') == std::string::npos) full += "!*@*";
  return full;
}

bool adds(Outcome outcome) {
  return outcome == Outcome::Added || outcome == Outcome::Updated;
}

void say(const ListTexts& texts, Outcome outcome, std::string_view name) {
  // Reduced falls to the last branch and shares the updated text.
  const char* format = outcome == Outcome::Added     ? texts.added
                       : outcome == Outcome::Missing ? texts.missing
                       : outcome == Outcome::Removed ? texts.removed
                                                     : texts.updated;
  Pp(statwin, fmt::sprintf(format, name), kInfo);
}

Outcome editlist(LineList& list, ListEdit mode, std::string_view name, std::string_view given,
                 const std::function<bool(std::string_view)>& existing) {
  const auto found = std::find_if(list.begin(), list.end(),
                                  [&](const LineNode& n) { return existing(n.text); });
  const bool present = found != list.end();
  if (mode == ListEdit::Toggle) mode = present ? ListEdit::Remove : ListEdit::Add;
  const std::vector<std::string_view> wanted = items(given);
  if (mode == ListEdit::Add) {
    // An entry with a list gains what it lacks; one without takes the given list.
    std::vector<std::string_view> kept = present ? items(entrylist(found->text)) : wanted;
    if (kept.empty())
      kept = wanted;
    else
      for (std::string_view item : wanted)
        if (!holds(kept, item)) kept.push_back(item);
    // kept may hold views into found->text, so the line is built before rline takes that node out.
    // The head becomes name as the caller spells it now.
    const std::string line = joined(name, kept);
    if (present) list.rline(found);
    list.aline(line, false, 0);
    return present ? Outcome::Updated : Outcome::Added;
  }
  if (!present) return Outcome::Missing;
  std::vector<std::string_view> left;
  // With nothing given, left stays empty and the whole entry goes. Taking #A from "x,#a,#b" leaves
  // "x,#b" and is Reduced; taking both channels is Removed.
  if (!wanted.empty())
    for (std::string_view item : items(entrylist(found->text)))
      if (!holds(wanted, item)) left.push_back(item);
  const std::string line = joined(entryhead(found->text), left);
  list.rline(found);
  if (left.empty()) return Outcome::Removed;
  list.aline(line, false, 0);
  return Outcome::Reduced;
}

}  // namespace quib
