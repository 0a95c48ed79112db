#include "remote/dispatch.h"

#include <algorithm>
#include <new>
#include <optional>

#include "app/print.h"
#include "app/window.h"
#include "irc/modes.h"
#include "irc/parser.h"
#include "net/sendline.h"
#include "remote/users.h"
#include "script/evaluate.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kStackMax = 256;
// A chain that names itself would run for ever; one event runs at most
// this many chained definitions.
constexpr int kMaxChained = 100;
constexpr std::size_t kRawParmsMax = 700;

// A dispatch started while another one runs its commands has a context of
// its own; the other one gets its own back.
int dispatching = 0;

class ContextScope {
 public:
  ContextScope() {
    if (dispatching++ > 0) saved_ = revent;
  }
  ~ContextScope() {
    if (--dispatching > 0 && saved_)
      revent = std::move(*saved_);
    else if (dispatching == 0)
      revent.line = nullptr;  // the line's record ends with its handler
  }
  ContextScope(const ContextScope&) = delete;
  ContextScope& operator=(const ContextScope&) = delete;

 private:
  std::optional<RemoteEvent> saved_;
};

// The definition a scan chose.
struct Choice {
  int level = 0;    // flevel: 0 while nothing is chosen
  int granted = 0;  // the level the person holds it by
  std::string command;
  std::vector<std::string> modelines;
  LineList::const_iterator line;
};

// How the current event's lines are tested.
struct Scan {
  EventKind kind = EventKind::Event;
  bool chained = false;
  EventLine event;
  int secondlevel = 0;  // the second person's level, for the comparisons
};

// Raw definitions: matchtext:commands, the match text against the reply.
bool rawmatches(std::string_view remainder, std::string_view& command) {
  const std::size_t colon = remainder.find(':');
  if (colon == std::string_view::npos) return false;
  command = skipblanks(remainder.substr(colon + 1));
  return textmatch(remainder.substr(0, colon), revent.parms);
}

// Walks the kind's list from the top while result is 1; the candidate of
// the highest level wins, the upper one among equals.
Choice scan(const Scan& s, int result) {
  Choice choice;
  const LineList& list = definitionlist(s.kind);
  DefinitionWalk walk(list);
  DefinitionHead head;
  std::vector<std::string> modelines;
  for (auto line = walk.next(); line != walk.end() && result == 1; line = walk.next()) {
    if (!readhead(line->text, s.kind, head)) continue;
    // Every test must hold, so the name, which most lines fail, comes first.
    if (!namematches(head.name, revent.eventype, s.kind, s.chained)) continue;
    int granted = 0;
    if (s.kind != EventKind::Raw) {
      if (head.level <= choice.level || (head.me && !isme(revent.mainnick)) ||
          !comparisonholds(head, revent.alevel, s.secondlevel))
        continue;
      granted = grantinglevel(head, revent.levels);
      if (!granted) continue;
    }
    std::string_view command;
    modelines.clear();
    if (s.chained || s.kind == EventKind::Ctcp) {
      if (head.notMe && isme(revent.mainnick)) continue;
      command = head.remainder;
    } else if (s.kind == EventKind::Raw) {
      if (!rawmatches(head.remainder, command)) continue;
    } else if (!s.event.form || !checklinematch(s.event, head, command, modelines)) {
      continue;
    }
    const Marker marker = checkmarker(command);
    if (marker == Marker::Cancel) {
      choice = Choice();
      continue;
    }
    choice.level = s.kind == EventKind::Raw ? 1 : head.level;
    choice.granted = granted;
    choice.command.assign(command);
    choice.modelines.swap(modelines);
    choice.line = line;
    if (marker == Marker::Halt || s.kind == EventKind::Raw) break;
  }
  return choice;
}

// Runs the choice; false when a command failed or the chain ran over.
bool execute(const Choice& choice, EventKind kind, int& result, std::string& stack) {
  std::string_view command = trimright(skipblanks(choice.command));
  if (command == "!") {
    result = 0;
    return true;
  }
  if (command.ends_with(":!")) {
    command = trimright(command.substr(0, command.size() - 2));
    result = 0;
  }
  if (const std::size_t chain = command.find(":>"); chain != std::string_view::npos) {
    const std::string_view names = command.substr(chain);
    if (stack.size() + names.size() + 1 > kStackMax) {
      Pp(statwin, "* Remote: stack exceeded! command halted!", kError);
      return false;
    }
    stack += names;
    stack += ' ';
    command = trimright(command.substr(0, chain));
  }
  for (const std::string& line : choice.modelines) Sendline(line + "\n", 1);
  if (command.empty()) return true;
  if (revent.paras.empty() && !revent.parms.empty()) tokenizeparms();
  revent.clevel = kind == EventKind::Raw ? 0 : choice.level;
  revent.ulevel = choice.granted;
  int answer = Continue;
  if (command.front() == '{') {
    LineList block;
    try {
      block = blocklines(definitionlist(kind), choice.line, command.substr(1));
    } catch (const std::bad_alloc&) {
      ws().beep();
      Pp(statwin, "*** Error allocating remote memory", kError);
      return false;
    }
    answer = nparseinput(statwin, block, std::nullopt, Mode::Remote, 1, 0, nullptr);
  } else {
    answer = parseinput(statwin, command, std::nullopt, Mode::Remote);
  }
  if (answer == Stop) return false;
  if (answer == Halted) result = 0;
  return true;
}

// Takes the next chained name off the stack (":>X :>Y "); false when the
// chain is over. A ":>" naming nothing ends it and lets the caller go on.
bool unstack(std::string& stack, int& result, std::string& name) {
  const std::size_t at = stack.find(":>");
  if (at == std::string::npos) {
    stack.clear();
    return false;
  }
  std::string_view rest = skipblanks(std::string_view(stack).substr(at + 2));
  const std::size_t end = std::min({rest.find(' '), rest.find(":>"), rest.size()});
  name.assign(rest.substr(0, end));
  if (name.empty()) {
    stack.clear();
    result = 1;
    return false;
  }
  rest.remove_prefix(end);
  const std::size_t following = rest.find(":>");
  stack = following == std::string_view::npos ? std::string() : std::string(rest.substr(following));
  return true;
}

// What the event's lines are tested with, and its $chan and $parms. form is
// the named event's, found by the caller (none for raw and CTCP events).
EventLine eventline(std::string_view name, EventKind kind, const EventSpec* form) {
  EventLine line;
  if (kind == EventKind::Raw) {
    if (revent.line) revent.parms = cutTo(revent.line->tk.join(2), kRawParmsMax);
  } else if (kind == EventKind::Ctcp) {
    revent.parms.assign(name);
  } else if ((line.form = form)) {
    line.match = eventtext(line.form->match);
    line.target = eventtext(line.form->target);
    if (line.form->fields == LineFields::Modes) line.key = keyword;
    revent.chan = line.target;
    revent.parms = eventtext(line.form->parms);
  }
  return line;
}

// One event of a mode change, with its second person.
bool raisemodeevent(const ServerLine& line, std::string_view name, const std::string& other,
                    int& result) {
  revent = RemoteEvent();
  revent.line = &line;
  revent.mainnick = line.sender();
  revent.othernick = other;
  return doevent(name, EventKind::Event, result);
}

// ON MODE (or ON SERVERMODE) when modes other than o, v and b changed and
// someone else changed them, the held-back mode query, then the op, deop
// and ban events in the order of the mode string.
int modeevents(const ServerLine& line) {
  const std::string& setter = line.sender();
  const std::string& channel = line.target();
  const bool server = line.fromServer();
  const LineList items = modenick;
  int result = 1;
  bool ok = true;
  if (!sendmode.empty() && !isme(setter))
    ok = raisemodeevent(line, server ? "ON SERVERMODE" : "ON MODE", {}, result);
  if (ok)
    sendpendingmode(channel);
  else
    sendmode.clear();
  if (!ok || result == 0) return result;
  for (const LineNode& item : items) {
    const char* name = item.value == 0   ? (server ? "ON SERVEROP" : "ON OP")
                       : item.value == 1 ? "ON DEOP"
                                         : "ON BAN";
    if (!raisemodeevent(line, name, item.text, result) || result == 0) break;
  }
  return result;
}

// doevent with the named event's form found already: every server line
// that raises an event would otherwise look it up twice.
bool runevent(std::string_view name, EventKind kind, const EventSpec* form, int& result) {
  revent.eventype.assign(name);
  revent.chan.clear();
  revent.parms.clear();
  revent.maddress.clear();
  revent.paras.clear();
  Scan s;
  s.kind = kind;
  s.event = eventline(name, kind, form);
  const std::string address = revent.line ? revent.line->address() : std::string();
  if (!revent.othernick.empty()) {
    s.secondlevel = finduserlevels(revent.othernick, {}, revent.levels, revent.maddress,
                                   equalsIgnoreCase(name, "ON BAN"));
    std::string levels, matched;
    revent.alevel = finduserlevels(revent.mainnick, address, levels, matched);
  } else {
    finduserlevels(revent.mainnick, address, revent.levels, revent.maddress);
  }
  std::string stack;
  for (int chained = 0;; ++chained) {
    const Choice choice = scan(s, result);
    if (choice.level == 0) return true;
    if (!execute(choice, kind, result, stack)) return false;
    std::string next;
    if (!unstack(stack, result, next)) return true;
    if (chained == kMaxChained) {
      Pp(statwin, "* Remote: stack exceeded! command halted!", kError);
      return false;
    }
    revent.eventype = next;
    s.chained = true;
  }
}

}  // namespace

bool doevent(std::string_view name, EventKind kind, int& result) {
  return runevent(name, kind, kind == EventKind::Event ? findevent(name) : nullptr, result);
}

int performevent(ServerLine& line, std::string_view name, EventKind kind) {
  int result = 1;
  {
    ContextScope scope;
    revent = RemoteEvent();
    revent.line = &line;
    revent.mainnick = line.sender();
    if (kind == EventKind::Event && equalsIgnoreCase(name, "ON MODE")) {
      result = modeevents(line);
    } else {
      const EventSpec* form = kind == EventKind::Event ? findevent(name) : nullptr;
      if (form) revent.othernick = eventtext(form->other);
      runevent(name, kind, form, result);
    }
  }
  // The commands may have closed the window the handler prints into.
  if (!isch(line.currwin)) line.currwin = statusRecord();
  return result;
}

int performsessionevent(std::string_view name, const SessionEvent& session) {
  ContextScope scope;
  revent = RemoteEvent();
  revent.dcc = true;
  revent.session = session;
  revent.mainnick = session.nick;
  int result = 1;
  doevent(name, EventKind::Event, result);
  return result;
}

}  // namespace quib
