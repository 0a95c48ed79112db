// The per-window menu: geometry, buffer, font, logging, beeping, on top.
#include <string>
#include <utility>
#include <vector>

#include "app/framenumbers.h"
#include "app/log.h"
#include "app/window.h"
#include "app/windowplace.h"

namespace quib {

namespace {

MenuItem item(int command, std::string text, bool checked = false) {
  MenuItem m;
  m.command = command;
  m.text = std::move(text);
  m.checked = checked;
  return m;
}

MenuItem submenu(std::string text, std::vector<MenuItem> children) {
  MenuItem m = item(0, std::move(text));
  m.children = std::move(children);
  return m;
}

}  // namespace

void ModifySysMenu(WindowRecord* rec) {
  const WindowKind k = rec->kind;
  const bool text = k == WindowKind::Status || k == WindowKind::Channel || k == WindowKind::Query;
  std::vector<MenuItem> items;
  if (k == WindowKind::Status || k == WindowKind::Channel)
    items.push_back(submenu("&Window", {item(cmd::Reset, "&Reset"),
                                        item(cmd::Remember, "Re&member"),
                                        item(cmd::Forget, "&Forget")}));
  if (text || k == WindowKind::Finger)
    items.push_back(
        submenu("&Buffer", {item(cmd::ClearBuffer, "&Clear"), item(cmd::SaveBuffer, "&Save")}));
  if (k == WindowKind::LinksList) items.push_back(item(cmd::SaveBuffer, "Save &Buffer"));
  items.push_back(item(cmd::WindowFont, "&Font"));
  if (text) items.push_back(item(cmd::Logging, "&Logging", rec->logFile >= 0));
  if (k == WindowKind::Channel || k == WindowKind::Query)
    items.push_back(item(cmd::Beeping, "&Beeping", rec->beeping));
  if (!rec->inFrame) items.push_back(item(cmd::OnTop, "&On Top", rec->onTop));
  items.push_back(item(0, ""));  // separator
  ws().setWindowMenu(rec->handle, items);
}

namespace {

// Puts the window back where it was remembered; nothing remembered beeps.
void resetWindow(Hwnd handle, WindowRecord* rec) {
  Placement p;
  if (!getpos(rec->kind == WindowKind::Status ? std::string("status") : rec->name, &p)) {
    ws().beep();
    return;
  }
  if (ws().showState(handle) != ShowState::Normal) ws().show(handle, ShowState::Normal, true);
  const Rect client = ws().frameClientRect();
  const Rect area{0, 0, client.width(), client.height()};
  ws().moveWindow(handle, fitInside({p.left, p.top, p.left + p.width, p.top + p.height}, area));
}

}  // namespace

bool IsSystemMenu(Hwnd handle, int command) {
  if (command < cmd::Forget || command > cmd::OnTop) return false;
  WindowRecord* rec = findhwnd(handle);
  if (!rec) return true;
  switch (command) {
    case cmd::Forget: forgetpos(handle); break;
    case cmd::ClearBuffer: clearbuf(handle, false); break;
    case cmd::SaveBuffer: savebuf(handle); break;
    case cmd::Logging: logwindow(handle, true, true); break;
    case cmd::Reset: resetWindow(handle, rec); break;
    case cmd::Remember:
      // A minimized or maximized window has no rectangle to remember; the
      // status window still keeps its state.
      if (rec->kind != WindowKind::Status && ws().showState(handle) != ShowState::Normal)
        ws().beep();
      else
        savepos(handle, "");
      break;
    case cmd::WindowFont: showfonts(handle); break;
    case cmd::Beeping: setbeep(handle); break;
    case cmd::OnTop: setontop(handle); break;
  }
  return true;
}

}  // namespace quib
