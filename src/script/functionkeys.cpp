// The keys the client takes before the focused control: function keys run
// their aliases, Up and Down step through the history, and a channel's nick
// list answers Enter and Space.
#include <fmt/printf.h>

#include <optional>
#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "script/aliases.h"
#include "script/evaluate.h"
#include "script/inputline.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

// The selected nicks of a channel's nick list, joined by blanks; the list
// keeps them without their "@" or "+".
std::string selectedNicks(const WindowRecord* rec) {
  std::string nicks;
  for (const std::string& nick : selectednicks(*rec)) {
    if (!nicks.empty()) nicks += ' ';
    nicks += nick;
  }
  return nicks;
}

// What a function key gets as its parameters in the window, or nothing
// when the window has none to give (the key then beeps).
std::optional<std::string> keyParameters(const WindowRecord* rec, KeyFocus focus) {
  switch (rec->kind) {
    case WindowKind::Status: return std::string();
    case WindowKind::Channel:
      if (focus != KeyFocus::NickList) return std::string();
      if (std::string nicks = selectedNicks(rec); !nicks.empty()) return nicks;
      return std::nullopt;
    case WindowKind::Query:
      // The Message Window is about whoever wrote last.
      if (!isMessageWindow(rec)) return std::string(lastWord(rec->name));
      if (nickln.empty()) return std::nullopt;
      return nickln.back().text;
    default: return std::nullopt;
  }
}

// F1 to F12 with their modifiers; answers whether the key was taken. A key
// without an alias beeps and goes on to the platform, but F10 never reaches
// the menu bar, and F1 and the Shift keys ask for help.
bool functionKey(KeyFocus focus, const KeyPress& key) {
  const std::string name = key.shift     ? fmt::sprintf("sF%d ", key.function)
                           : key.control ? fmt::sprintf("cF%d ", key.function)
                                         : fmt::sprintf("F%d ", key.function);
  if (DoFunctionKey(name, focus)) return true;
  if (key.function == 10) {
    ws().beep();
    return true;
  }
  if (key.shift || (key.function == 1 && !key.control)) {
    CommandHandler(cmd::HelpContents);
    return true;
  }
  ws().beep();
  return false;
}

// Enter in a nick list: what a double click on the selected nick does.
void nickListEnter(WindowRecord* rec) {
  const std::vector<int> selected = ws().listSelection(rec->handle);
  const int index = selected.empty() ? -1 : selected.front();
  const ChannelNicks nicks = channelNicks(rec);
  if (index < 0 || static_cast<std::size_t>(index) >= nicks.size() || clicks.nicklist.empty()) {
    ws().beep();
    return;
  }
  NickListDoubleClick(rec->handle, nicks[static_cast<std::size_t>(index)].nick);
}

}  // namespace

int DoFunctionKey(std::string_view key, KeyFocus focus) {
  const std::optional<AliasLine> alias = findfunkyalias(key);
  if (!alias) return 0;
  const Hwnd window = ws().activeChild();
  const WindowRecord* rec = findhwnd(window);
  const std::optional<std::string> parameters =
      rec ? keyParameters(rec, focus) : std::optional<std::string>();
  if (!parameters) {
    ws().beep();
    return 1;
  }
  const bool fromNickList = rec->kind == WindowKind::Channel && focus == KeyFocus::NickList;
  parseinput(window, alias->name,
             parameters->empty() ? std::nullopt : std::optional<std::string_view>(*parameters),
             Mode::Script);
  if (fromNickList && findhwnd(window)) ws().activate(window);
  return 1;
}

void setBreakPump(void (*pump)()) { pumpEvents = pump; }

bool TranslateMyKeys(Hwnd window, KeyFocus focus, const KeyPress& key) {
  if (key.alt) return false;
  if (key.code == KeyPress::Function) return functionKey(focus, key);
  WindowRecord* rec = findhwnd(window);
  if (!rec || key.control || key.shift) return false;
  const bool nickList = focus == KeyFocus::NickList && rec->kind == WindowKind::Channel;
  switch (key.code) {
    case KeyPress::Enter:
      if (!nickList) return false;
      nickListEnter(rec);
      return true;
    case KeyPress::Space:
      if (!nickList) return false;
      ChildRightClick(window, true);
      return true;
    case KeyPress::Up:
    case KeyPress::Down: {
      const bool up = key.code == KeyPress::Up;
      // A multi-line input line moves its caret; the status window's is single-line.
      const bool singleLine = !opt.mleb || rec->kind == WindowKind::Status;
      if (focus == KeyFocus::InputLine && singleLine) {
        up ? showprevbuf(rec) : shownextbuf(rec);
        return true;
      }
      if (rec->kind == WindowKind::Finger) {
        scrollWindow(rec, up ? Scroll::LineUp : Scroll::LineDown);
        return true;
      }
      return false;
    }
    default: return false;
  }
}

}  // namespace quib
