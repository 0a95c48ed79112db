#include "app/windowplace.h"

#include <fmt/printf.h>

#include <algorithm>
#include <string_view>

#include "config/profile.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

int cascadeCounter = 0;

namespace {

constexpr std::string_view kSection = "Windows";
constexpr int kMinWidth = 50;
constexpr int kMinHeight = 100;

// Keys that hold a position as well as a size.
bool isFullEntry(std::string_view key) {
  for (std::string_view full : {"status", "wmessage", "wlist", "wwwwlist", "wfinger", "wnotify",
                                "wlinks"})
    if (key == full) return true;
  return false;
}

// Steps down and right by one caption per window; a window that would reach
// the edge starts again at the corner, and after ten such restarts it is
// pushed back inside instead.
Rect cascade(int width, int height, const Rect& area, bool inFrame) {
  const int step = std::max(ws().captionHeight() + ws().frameBorderHeight() - 2, 1);
  for (int restarts = 0;;) {
    const int offset = step * ++cascadeCounter;
    const int x = area.left + offset, y = area.top + offset;
    if (x + width >= area.right || y + height >= area.bottom) {
      cascadeCounter = 0;
      if (++restarts >= 10) {
        const int left = std::max(area.left, area.right - width);
        const int top = std::max(area.top, area.bottom - height);
        return {left, top, left + width, top + height};
      }
      continue;
    }
    if (ws().cornerTaken(inFrame, x, y)) continue;
    return {x, y, x + width, y + height};
  }
}

Placement parsePlacement(std::string_view value) {
  int numbers[5] = {0, 0, 0, 0, 0};
  for (int& n : numbers) {
    const std::size_t comma = value.find(',');
    n = static_cast<int>(toNumber(value.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
  }
  return {numbers[0], numbers[1], numbers[2], numbers[3], numbers[4]};
}

std::string savedKey(const WindowRecord* rec, std::string_view key) {
  if (rec->kind == WindowKind::Status) return "status";
  if (isMessageWindow(rec)) return "wmessage";
  return std::string(key.empty() ? std::string_view(rec->name) : key);
}

}  // namespace

bool getpos(std::string_view key, Placement* out) {
  *out = Placement{};
  if (!safeKey(key)) return false;
  const bool message = equalsIgnoreCase(key, kMessageWindowName);
  const std::string value = getProfile(kSection, message ? "wmessage" : key,
                                       message ? "0,0,0,0" : "0,0,0,0,0", 700, szINI);
  *out = parsePlacement(value);
  return out->left || out->width || out->top || out->height;
}

void savepos(Hwnd handle, std::string_view key) {
  const WindowRecord* rec = findhwnd(handle);
  if (!rec) return;
  const std::string k = savedKey(rec, key);
  if (!safeKey(k)) return;
  Placement p;
  const ShowState state = ws().showState(handle);
  if (state == ShowState::Normal) {
    const Rect r = ws().windowRect(handle);
    p = {r.left, r.width(), r.top, r.height(), 0};
  } else {
    // A minimized or maximized window has no rectangle worth keeping.
    getpos(k, &p);
    p.state = state == ShowState::Minimized ? 1 : 2;
  }
  writeProfile(kSection, k,
               fmt::sprintf("%d,%d,%d,%d,%d", p.left, p.width, p.top, p.height, p.state), szINI);
}

void forgetpos(Hwnd handle) {
  const WindowRecord* rec = findhwnd(handle);
  if (!rec) return;
  const std::string k = savedKey(rec, "");
  if (safeKey(k)) writeProfile(kSection, k, std::nullopt, szINI);
}

std::string geometryKey(const WindowRecord* rec) {
  switch (rec->kind) {
    case WindowKind::Status: return "status";
    case WindowKind::Channel: return "wchannel";
    case WindowKind::Transfer: return rec->className == "get" ? "wdccg" : "wdccs";
    case WindowKind::ChannelsList: return "wlist";
    case WindowKind::Finger: return "wfinger";
    case WindowKind::UrlList: return "wwwwlist";
    case WindowKind::NotifyList: return "wnotify";
    case WindowKind::LinksList: return "wlinks";
    default: break;
  }
  if (isMessageWindow(rec)) return "wmessage";
  if (rec->className == "chat") return "wchat";
  if (rec->className == "fserv") return "wserv";
  return "wquery";
}

NewPlacement newWindowPlacement(const WindowRecord* rec, const Rect& area) {
  NewPlacement out;
  Placement p;
  bool full = true;
  bool found = rec->kind == WindowKind::Channel && getpos(rec->name, &p);
  if (!found) {
    const std::string key = geometryKey(rec);
    found = getpos(key, &p);
    full = isFullEntry(key);
  }
  if (rec->kind == WindowKind::Status) out.savedState = p.state;
  if (!found) return out;
  const Rect r = full ? Rect{p.left, p.top, p.left + p.width, p.top + p.height}
                      : cascade(p.width, p.height, area, rec->inFrame);
  out.rect = fitInside(r, area);
  return out;
}

Rect fitInside(const Rect& r, const Rect& area) {
  const int width = std::max(std::min(r.width(), area.width()), kMinWidth);
  const int height = std::max(std::min(r.height(), area.height()), kMinHeight);
  int left = std::min(r.left, area.right - width);
  int top = std::min(r.top, area.bottom - height);
  left = std::max(left, area.left);
  top = std::max(top, area.top);
  return {left, top, left + width, top + height};
}

std::string mainGeometry() {
  const Rect r = ws().frameRect();
  return fmt::sprintf("%d,%d,%d,%d,%d", r.left, r.width(), r.top, r.height(),
                      static_cast<int>(ws().frameState()));
}

}  // namespace quib
