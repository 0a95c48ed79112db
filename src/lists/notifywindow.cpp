/*
 * Shows the online entries of sznotify as sorted text rows and answers questions about the
 * selected one. The vector shown mirrors the list box row for row, so a position in one is the
 * index in the other, and each change has to be made to both. ShowNotifywindow fills the two from
 * scratch; after that updatenotifylistbox moves single rows as online states change. With the
 * window closed, updates are skipped and shown may be stale until the next opening.
 */
#include "lists/notifywindow.h"

#include <fmt/printf.h>

#include <algorithm>
#include <vector>

#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/options.h"
#include "net/connection.h"
#include "remote/popups.h"
#include "script/commandhandlers.h"
#include "script/evaluate.h"
#include "util/text.h"

namespace quib {

namespace {

// The window menu's own items after the query menu, and the options page
// they open.
namespace item {
// The switch in notifywindowmenu tests these first, so a query menu item with the same number
// would never reach ProcessPopupMenu.
constexpr int Notify = 3637, Options = 3638;
}
constexpr int kNotifyOptionsPage = 1;

// The rows of the window, as shown, in order.
std::vector<std::string> shown;

// Both forms put a blank after the nick, which is where rowofnick and selectedNotify cut the row.
std::string rowof(const NotifyEntry& e) {
  return e.note.empty() ? fmt::sprintf("%s ", e.nick) : fmt::sprintf("%s (%s)", e.nick, e.note);
}

bool rowBefore(const std::string& a, const std::string& b) {
  return compareIgnoreCase(a, b) < 0;
}

// The row of the nick: rows begin with the nick and a blank.
std::vector<std::string>::iterator rowofnick(std::string_view nick) {
  return std::find_if(shown.begin(), shown.end(), [&](const std::string& row) {
    return equalsIgnoreCase(std::string_view(row).substr(0, row.find(' ')), nick);
  });
}

void insertrow(const std::string& row) {
  const auto at = std::upper_bound(shown.begin(), shown.end(), row, rowBefore);
  // The index is taken before the insert, which may invalidate the iterator.
  const int index = static_cast<int>(at - shown.begin());
  shown.insert(at, row);
  ws().listInsert(notifywin, index, row);
}

}  // namespace

void ShowNotifywindow() {
  if (findhwnd(notifywin)) {
    bringtofront(notifywin);
    return;
  }
  // Rows left from an earlier window are dropped first, or they would be listed again beside the
  // current ones.
  shown.clear();
  const Hwnd made = MakeNewWindow("Notify List");
  SetNotify(false);
  if (!made) return;
  for (const NotifyEntry& e : sznotify)
    if (e.online) shown.push_back(rowof(e));
  std::sort(shown.begin(), shown.end(), rowBefore);
  for (const std::string& row : shown) ws().listInsert(made, -1, row);
}

void toggleNotifywindow() {
  if (!connected()) return ws().beep();
  if (findhwnd(notifywin) && ws().activeChild() == notifywin) {
    ChildClose(notifywin);
    return;
  }
  ShowNotifywindow();
}

// The old row is removed even when the entry is still online, so a repeated call leaves one row
// and a changed note is shown. Callers set entry.online before calling.
void updatenotifylistbox(const NotifyEntry& entry) {
  if (!findhwnd(notifywin)) return;
  const auto at = rowofnick(entry.nick);
  if (at != shown.end()) {
    ws().listRemove(notifywin, static_cast<int>(at - shown.begin()));
    shown.erase(at);
  }
  if (entry.online) insertrow(rowof(entry));
}

void clearnotifywindow() {
  shown.clear();
  if (findhwnd(notifywin)) ws().listClear(notifywin);
}

std::string selectedNotify() {
  if (!findhwnd(notifywin)) return {};
  const std::vector<int> picked = ws().listSelection(notifywin);
  // An empty answer stands for no window, no selection or an index outside shown.
  if (picked.empty() || picked.front() < 0 ||
      static_cast<std::size_t>(picked.front()) >= shown.size())
    return {};
  const std::string& row = shown[static_cast<std::size_t>(picked.front())];
  return row.substr(0, row.find(' '));
}

void notifywindowmenu(Hwnd window) {
  if (window != notifywin || !findhwnd(notifywin)) return ws().beep();
  std::vector<MenuItem> items = builtpopup(PopupKind::Query);
  // The empty item divides the two groups and is left out when the query menu has nothing to
  // divide.
  if (!items.empty()) items.push_back({});
  items.push_back({.command = item::Notify, .text = "&Notify"});
  items.push_back({.command = item::Options, .text = "&Options"});
  switch (const int choice = ws().popupMenu(notifywin, items)) {
    case item::Notify:
      parseinput(statwin, "/notify", std::nullopt, Mode::Script);
      return;
    case item::Options:
      opt.optiontab = kNotifyOptionsPage;
      ws().postCommand(cmd::Options);
      return;
    default:
      // An item of the query menu, about the selected nick.
      if (choice) ProcessPopupMenu(window, choice);
      return;
  }
}

}  // namespace quib
