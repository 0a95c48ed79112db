#pragma once
// The "Links List" window: the server's LINKS reply (szlinks, collected by
// the numeric handlers) shown as a tree, each server under its hub, in a
// list box with tab stops or as text. Main thread only.

#include <string>

#include "app/windowservices.h"

namespace quib {

struct WindowRecord;

// Shows the tree from szlinks and frees it.
void printlinks();
// 20 tab stops, each the width of "W" in the window's font.
void setlinkstabs(WindowRecord* rec);
// A right click in the window: connect to the selected server, copy the
// line, or switch between the list box and text.
void linksmenu(Hwnd window);
// "Connect to server" for a shown line.
void PerformLink(const std::string& line);

void resetLinks();

}  // namespace quib
