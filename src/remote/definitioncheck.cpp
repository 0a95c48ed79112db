#include "remote/definitioncheck.h"

#include <fmt/printf.h>

#include "app/startup.h"
#include "config/settings.h"
#include "remote/definitions.h"
#include "remote/events.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

// How many ":"-separated fields an event's line holds before its commands.
int fieldsbefore(LineFields fields) {
  switch (fields) {
    case LineFields::Commands: return 0;
    case LineFields::MatchChannels: return 2;
    default: return 1;
  }
}

const char* fieldnames(LineFields fields) {
  switch (fields) {
    case LineFields::Match: return "matchtext:commands";
    case LineFields::Channels: return "channels:commands";
    case LineFields::MatchChannels: return "matchtext:channels:commands";
    case LineFields::Files: return "files:commands";
    case LineFields::Modes: return "channels:modes";
    default: return "commands";
  }
}

bool isnumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// What is wrong with one definition line outside a block, or nothing.
std::string fault(std::string_view line, EventKind kind) {
  line = skipblanks(line);
  if (line.front() == '#') {
    const std::size_t blank = std::min(line.find(' '), line.size());
    std::string_view state = skipblanks(line.substr(blank));
    state = trimright(state.substr(0, state.find(' ')));
    if (equalsIgnoreCase(state, "start") || equalsIgnoreCase(state, "disabled") ||
        equalsIgnoreCase(state, "end"))
      return {};
    return "a group line needs start, disabled or end";
  }
  DefinitionHead head;
  if (kind != EventKind::Raw) {
    std::string_view body = line;
    if (startsWithIgnoreCase(body, "me:")) body = skipblanks(body.substr(3));
    if (body.find(':') == std::string_view::npos) return "no ':' after the level";
  }
  if (!readhead(line, kind, head)) return "nothing after the level";
  if (kind == EventKind::Raw) {
    const std::string_view name = head.name;
    if (name != "*" && name.front() != '%' && !isnumber(name)) return "the numeric is not a number";
    return {};
  }
  if (head.level <= 0) return "no level number";
  if (kind != EventKind::Event || !startsWithIgnoreCase(head.name, "on ")) return {};
  // Other names in the events list are chained definitions' own.
  const EventSpec* event = findevent(head.name);
  if (!event) return fmt::sprintf("there is no event %s", std::string(head.name));
  const std::string needs = fmt::sprintf("%s needs %s", event->name, fieldnames(event->fields));
  std::string_view rest = head.remainder;
  const int fields = fieldsbefore(event->fields);
  if (fields > 0 && rest.front() == '{') return needs;
  for (int i = 0; i < fields; ++i) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return needs;
    rest = rest.substr(colon + 1);
  }
  if (skipblanks(rest).empty()) return needs;
  return {};
}

struct ListPlace {
  RemoteList which;
  EventKind kind;
  const char* noun;
};

constexpr ListPlace kPlaces[] = {
    {RemoteList::Commands, EventKind::Ctcp, "Commands"},
    {RemoteList::Events, EventKind::Event, "Events"},
    {RemoteList::Raw, EventKind::Raw, "Raw"},
};

}  // namespace

std::vector<DefinitionFault> checkdefinitions(const std::vector<std::string_view>& lines,
                                              EventKind kind) {
  std::vector<DefinitionFault> faults;
  int braces = 0;
  std::size_t opened = 0;  // the line whose block is open
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view text = lines[i];
    const bool inblock = braces > 0;
    const int change = countbrackets(text);
    if (braces + change < 0) {
      faults.push_back({i + 1, "a '}' closes no block"});
      braces = 0;
      continue;
    }
    if (!inblock && !iscomment(text) && !skipblanks(text).empty()) {
      std::string what = fault(text, kind);
      if (!what.empty()) faults.push_back({i + 1, std::move(what)});
    }
    if (braces == 0 && change > 0) opened = i + 1;
    braces += change;
  }
  if (braces > 0) faults.push_back({opened, "the block opened here is never closed"});
  return faults;
}

bool definitionkind(RemoteList which, EventKind& kind) {
  for (const ListPlace& place : kPlaces)
    if (place.which == which) {
      kind = place.kind;
      return true;
    }
  return false;
}

void reportdefinitionfaults(RemoteList which) {
  for (const ListPlace& place : kPlaces) {
    if (which != RemoteList::All && which != place.which) continue;
    const LineList& list = definitionlist(place.kind);
    std::vector<std::string_view> lines;
    for (const LineNode& node : list) lines.push_back(node.text);
    const std::string& file = remotelistfile(place.which);
    const std::string shown = file.substr(file.find_last_of('/') + 1);
    for (const DefinitionFault& f : checkdefinitions(lines, place.kind))
      tellStatus(fmt::sprintf("* Remote: %s line %d (n%d in %s): %s", place.noun, f.line,
                              f.line - 1, shown, f.what));
  }
}

}  // namespace quib
