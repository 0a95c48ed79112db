#include "remote/popups.h"

#include <algorithm>
#include <optional>

#include "app/window.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/nicklist.h"
#include "remote/definitions.h"
#include "script/evaluate.h"
#include "script/tokens.h"
#include "services/finger.h"

namespace quib {

namespace {

std::vector<MenuItem> built[3];


enum class LineKind { Text, Item, Separator };

// A menu line of a definition list: not a comment and not inside a block.
struct MenuLine {
  std::size_t index = 0;
  int depth = 0;
  LineKind kind = LineKind::Text;
  std::string_view name;     // an item's name, or the whole text
  std::string_view command;  // after the ":", or from the "{" on
  LineList::const_iterator at;
};

// The menu lines of the list from first on; the lines from kPopupLinesMax on
// are left out, so no number reaches into the next menu's range.
std::vector<MenuLine> menulines(const LineList& list, std::size_t first) {
  std::vector<MenuLine> out;
  int braces = 0;
  auto at = list.begin();
  for (std::size_t skip = 0; skip < first && at != list.end(); ++skip) ++at;
  for (std::size_t index = 0; at != list.end() && index < kPopupLinesMax; ++at, ++index) {
    if (braces > 0) {
      braces = std::max(0, braces + countbrackets(at->text));
      continue;
    }
    const std::string_view text = skipblanks(at->text);
    if (text.empty() || iscomment(text)) continue;
    MenuLine line;
    line.index = index;
    line.at = at;
    const std::size_t dots = std::min(text.find_first_not_of('.'), text.size());
    line.depth = static_cast<int>(dots);
    const std::string_view body = skipblanks(text.substr(dots));
    line.name = trimright(body);
    if (body.starts_with('-')) {
      line.kind = LineKind::Separator;
    } else if (const std::size_t split = body.find_first_of(":{"); split != std::string_view::npos) {
      const std::string_view name = trimright(body.substr(0, split));
      line.command = body[split] == ':' ? skipblanks(body.substr(split + 1)) : body.substr(split);
      if (body[split] == '{') braces = std::max(0, countbrackets(at->text));
      if (!name.empty()) {
        line.name = name;
        line.kind = LineKind::Item;
      }
    }
    out.push_back(line);
  }
  return out;
}

// One menu level: the lines from at on that lie deeper than parent. A line
// followed by a deeper one is the title of a submenu holding those.
std::vector<MenuItem> menulevel(const std::vector<MenuLine>& lines, std::size_t& at, int parent,
                                int base) {
  std::vector<MenuItem> items;
  while (at < lines.size() && lines[at].depth > parent) {
    const MenuLine& line = lines[at++];
    if (at < lines.size() && lines[at].depth > line.depth) {
      std::vector<MenuItem> children = menulevel(lines, at, line.depth, base);
      if (!children.empty())
        items.push_back({0, std::string(line.name), false, true, std::move(children)});
      continue;
    }
    if (line.kind == LineKind::Separator)
      items.push_back({});
    else if (line.kind == LineKind::Item)
      items.push_back({base + static_cast<int>(line.index), std::string(line.name)});
  }
  return items;
}

// Whose nicks an item is about, by the menu it came from.
std::optional<std::string> popupparameters(Hwnd& window, PopupKind kind) {
  const WindowRecord* rec = findhwnd(window);
  if (kind == PopupKind::Bar) {
    if (!rec) return std::string();
    if (rec->kind == WindowKind::Query || rec->kind == WindowKind::NotifyList)
      kind = PopupKind::Query;
    else if (rec->kind == WindowKind::Channel && ws().listFocused(window))
      kind = PopupKind::NickList;
    else
      kind = PopupKind::Main;
  }
  switch (kind) {
    case PopupKind::Query: {
      std::string nick;
      if (!getnickname(window, nick) || nick.empty()) return std::nullopt;
      // The notify window's commands run as if typed in the status window.
      if (rec->kind == WindowKind::NotifyList) window = statwin;
      return nick;
    }
    case PopupKind::NickList: {
      if (!rec || rec->kind != WindowKind::Channel) return std::nullopt;
      std::string nicks;
      for (const std::string& nick : selectednicks(*rec)) {
        // The list holds the nicks without their "@" and "+".
        if (!nicks.empty()) nicks += ' ';
        nicks += nick;
      }
      if (nicks.empty()) return std::nullopt;
      return nicks;
    }
    default: return std::string();
  }
}

}  // namespace

LineList& popuplist(PopupKind kind) {
  switch (kind) {
    case PopupKind::Main: return szmp;
    case PopupKind::Query: return szqp;
    case PopupKind::NickList: return szlp;
    case PopupKind::Bar: break;
  }
  return szbp;
}

int& popupswitch(PopupKind kind) {
  switch (kind) {
    case PopupKind::Main: return opt.mp;
    case PopupKind::Query: return opt.qp;
    case PopupKind::NickList: return opt.lp;
    case PopupKind::Bar: break;
  }
  return opt.bp;
}

bool popupactive(PopupKind kind) {
  return popupswitch(kind) != 0;
}

std::vector<MenuItem> newpop(const LineList& list, int base, std::size_t first) {
  const std::vector<MenuLine> lines = menulines(list, first);
  std::size_t at = 0;
  return menulevel(lines, at, -1, base);
}

BarMenu barmenu(const LineList& list) {
  BarMenu menu;
  if (list.size() < 2) return menu;
  const std::string_view first = skipblanks(list.begin()->text);
  const std::string_view second = skipblanks(std::next(list.begin())->text);
  const bool titled = first.find(':') == std::string_view::npos && !second.starts_with('.');
  menu.title = titled ? std::string(trimright(first)) : std::string("Other");
  menu.first = titled ? 1 : 0;
  menu.items = newpop(list, kPopupBase[static_cast<int>(PopupKind::Bar)], menu.first);
  return menu;
}

void dopopups() {
  for (const PopupKind kind : {PopupKind::Main, PopupKind::Query, PopupKind::NickList}) {
    std::vector<MenuItem>& menu = built[static_cast<int>(kind)];
    menu = popupactive(kind) ? newpop(popuplist(kind), kPopupBase[static_cast<int>(kind)])
                             : std::vector<MenuItem>{};
  }
  dobarmenu();
}

void dobarmenu() {
  if (!platform) return;
  BarMenu menu = popupactive(PopupKind::Bar) ? barmenu(szbp) : BarMenu{};
  if (menu.items.empty()) menu.title.clear();
  ws().setBarMenu(menu.title, menu.items);
}

const std::vector<MenuItem>& builtpopup(PopupKind kind) {
  static const std::vector<MenuItem> none;
  return kind == PopupKind::Bar ? none : built[static_cast<int>(kind)];
}

bool PerformPopupAlias(Hwnd window, PopupKind kind, int item) {
  const LineList& list = popuplist(kind);
  const std::size_t first = kind == PopupKind::Bar ? barmenu(list).first : 0;
  const int index = item - kPopupBase[static_cast<int>(kind)];
  std::optional<MenuLine> chosen;
  for (const MenuLine& line : menulines(list, first))
    if (static_cast<int>(line.index) == index && line.kind == LineKind::Item) chosen = line;
  std::optional<std::string> parameters;
  if (chosen) parameters = popupparameters(window, kind);
  if (!chosen || !parameters) {
    ws().beep();
    return false;
  }
  const std::optional<std::string_view> params =
      kind == PopupKind::Main || parameters->empty() ? std::nullopt
                                                     : std::optional<std::string_view>(*parameters);
  // The commands are copied first: they may load another popups file.
  if (chosen->command.starts_with('{')) {
    const LineList block = blocklines(list, chosen->at, chosen->command.substr(1));
    nparseinput(window, block, params, Mode::Script, 1, 0, nullptr);
  } else {
    const std::string command(chosen->command);
    parseinput(window, command, params, Mode::Script);
  }
  return true;
}

bool ProcessPopupMenu(Hwnd window, int item) {
  for (const PopupKind kind :
       {PopupKind::Main, PopupKind::Query, PopupKind::NickList, PopupKind::Bar}) {
    const int base = kPopupBase[static_cast<int>(kind)];
    if (item >= base && item < base + static_cast<int>(kPopupLinesMax)) {
      PerformPopupAlias(window, kind, item);
      return true;
    }
  }
  return false;
}

void popupRightClick(Hwnd window, bool onNickList) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  std::vector<MenuItem> items;
  switch (rec->kind) {
    case WindowKind::Status: items = builtpopup(PopupKind::Main); break;
    case WindowKind::Channel:
      items = builtpopup(onNickList ? PopupKind::NickList : PopupKind::Main);
      break;
    case WindowKind::Query: items = builtpopup(PopupKind::Query); break;
    case WindowKind::Finger: fingerwindowmenu(window); return;
    default: break;
  }
  if (items.empty()) {
    ws().beep();
    return;
  }
  if (const int choice = ws().popupMenu(window, items)) ProcessPopupMenu(window, choice);
}

}  // namespace quib
