#pragma once
// Where a new window goes: its [Windows] keys by kind, the cascade of windows
// that know only their size, and the fit inside the client area.

#include <optional>
#include <string>

#include "app/window.h"

namespace quib {

// Counts cascaded windows across creations; the first cascaded window uses 1.
extern int cascadeCounter;

// The key of the window's kind: "status", "wchannel", "wquery", "wmessage",
// "wchat", "wserv", "wdccs", "wdccg", "wlist", "wwwwlist", "wfinger",
// "wnotify" or "wlinks". Closing a window saves its geometry under it.
std::string geometryKey(const WindowRecord* rec);

struct NewPlacement {
  std::optional<Rect> rect;  // none: the platform's default place and size
  int savedState = 0;  // the status window's saved state
};
// Reads the window's keys (a channel's own entry first) and places it inside
// area: a full entry as saved, a size-only entry cascaded.
NewPlacement newWindowPlacement(const WindowRecord* rec, const Rect& area);

// [Windows] main: the frame's normal rectangle, kept while it is minimized or
// maximized, and its state.
std::string mainGeometry();

// Pushes r inside area, at least 50 wide and 100 high.
Rect fitInside(const Rect& r, const Rect& area);

}  // namespace quib
