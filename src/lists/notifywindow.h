#pragma once
// The "Notify List" window: one row per watched nick on IRC, "%s (%s)"
// (nick, note) or "%s " without a note, sorted; its menu on a right click.

#include <string>

#include "app/windowservices.h"
#include "lists/notify.h"

namespace quib {

// Opens the window with the entries on IRC, or brings it to the front.
void ShowNotifywindow();
// Alt+N and the window menu's command: closes the window when it is the top
// child, else shows it; only while connected.
void toggleNotifywindow();
// The entry came on IRC or left it: its row comes or goes.
void updatenotifylistbox(const NotifyEntry& entry);
// Every row goes (the online states were forgotten).
void clearnotifywindow();
// The selected row up to its first blank: the nick ($snotify).
std::string selectedNotify();
// A right click in the window.
void notifywindowmenu(Hwnd window);

}  // namespace quib
