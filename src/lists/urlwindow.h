#pragma once
// The "URL List" window: one row " %c\t%s\tURL:%s" per entry of szurl.

#include <string>
#include <string_view>

#include "app/windowservices.h"

namespace quib {

// Opens the window filled from the list, or brings an open one to the front.
void ShowURLwindow();
// Shows the list again in its window order.
void FillURLwindow();
// "URL List [urls.ini]", after the URL file.
void setURLtitle();
// A newly caught entry: into an open window at its place.
void urlCaught(const std::string& text);
// Alt+U: closes the window when it is the top child, else shows it.
void toggleURLwindow();
// A double click on a row: edits it, or with the option set opens it.
void urlrowaction(Hwnd window, const std::string& row);

// A right click in the window: its menu (add, edit, delete, view, send to a
// channel or query, load, save, options).
void urlwindowmenu(Hwnd window);

// The row an entry of szurl shows as.
std::string urlwindowline(std::string_view text);

}  // namespace quib
