#pragma once
// What the windows, start-up, timers and shutdown ask of the subsystems above
// them. A function pointer is filled in by its owner at start-up; until then
// it does nothing. An inline function is a stub of a subsystem not built yet:
// it does nothing, or answers "nothing there", until its owner arrives and
// removes it from here.

#include <string>

#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Configured commands (double clicks) run as scripts with the clicked name
// as their parameters; a line entered in the input line; its history; Tab's
// "/msg nick "; a paste. Owner: the interpreter, which fills these in at
// start-up (script/wiring.cpp).
inline void (*runCommandLine)(Hwnd window, const std::string& command,
                              const std::string& params) = [](Hwnd, const std::string&,
                                                              const std::string&) {};
inline void (*processInput)(Hwnd window, const std::string& line) = [](Hwnd,
                                                                       const std::string&) {};
inline void (*inputHistory)(Hwnd window, bool older) = [](Hwnd, bool) {};
inline void (*nextMessageNick)(Hwnd window) = [](Hwnd) {};
inline void (*pasteIntoInput)() = [] {};

// A channel window closes: the server-line side leaves the channel, and
// forgets what it keeps beside the window's record. Owner: the server-line
// side, which fills these in at start-up (irc/wiring.cpp).
inline void (*partChannel)(WindowRecord* rec) = [](WindowRecord*) {};
inline void (*channelClosed)(const WindowRecord* rec) = [](const WindowRecord*) {};

// DCC sessions of a window: each ends the session and answers whether there
// was one. Owner: DCC chat, file server, get and send, which fill these in
// at start-up (dcc/wiring.cpp).
inline bool (*endChatSession)(Hwnd window) = [](Hwnd) { return false; };
inline bool (*endFileServer)(Hwnd window) = [](Hwnd) { return false; };
inline bool (*endGet)(Hwnd window) = [](Hwnd) { return false; };
inline bool (*endSend)(Hwnd window) = [](Hwnd) { return false; };
// A send offered or sending, or a get receiving or waiting for a resume.
inline bool (*dccTransfersRunning)() = [] { return false; };
// The DCC menu's Send, Chat and Options commands.
inline void (*dccMenu)(int command) = [](int) { ws().beep(); };
// Draws a transfer window's progress panel.
inline void (*paintTransfer)(WindowRecord* rec, Canvas& canvas, const Rect& area) =
    [](WindowRecord*, Canvas&, const Rect&) {};

// The URL catcher: printed lines offered to it while catching is on; its
// list saved (dropping the "?"-marked entries); Alt+U; a double-clicked row
// of its window; a right click in it. Owner: the URL catcher, which fills these in at start-up
// (lists/wiring.cpp).
inline void (*catchUrls)(std::string_view text) = [](std::string_view) {};
inline void (*saveUrlList)(bool dropMarked) = [](bool) {};
inline void (*urlWindowCommand)() = [] { ws().beep(); };
inline void (*urlDoubleClick)(Hwnd window, const std::string& row) = [](Hwnd,
                                                                        const std::string&) {};
inline void (*urlMenu)(Hwnd window) = [](Hwnd) { ws().beep(); };

// A right click in the notify window. Owner: the notify list, which fills
// it in at start-up (lists/wiring.cpp).
inline void (*notifyMenu)(Hwnd window) = [](Hwnd) { ws().beep(); };

// The user's popup menus: a right click in a window without a fixed menu of
// its own (the nick list's flag says it has a selection), and a menu
// command of theirs (numbers from 1224 on), which answers whether it was
// one. Owner: popups (remote/wiring.cpp).
inline void (*showPopupMenu)(Hwnd window, bool onNickList) = [](Hwnd, bool) { ws().beep(); };
inline bool (*popupCommand)(Hwnd window, int command) = [](Hwnd, int) { return false; };

// The channels list window may close (not while a listing arrives, and
// then it forgets its rows); a right click in it or in the links window.
// Owner: the channels list and links (lists/wiring.cpp).
inline bool (*channelListClosing)() = [] { return true; };
inline void (*channelListMenu)(Hwnd window) = [](Hwnd) { ws().beep(); };
inline void (*linksMenu)(Hwnd window) = [](Hwnd) { ws().beep(); };
// The DDE service's settings, at shutdown. Owner: the DDE service
// (services/wiring.cpp).
inline void (*saveDde)() = [] {};

// The finger window closes: its query ends. Owner: the finger client
// (services/wiring.cpp).
inline void (*endFingerQuery)() = [] {};

// The main timer's work of other owners, once a second while connected:
// /timer entries (timers, script/wiring.cpp).
inline void (*tickTimers)() = [] {};
// Timers 122 and 123: the next line of playback (perform and play,
// script/wiring.cpp) and the next queued DDE call (the DDE service,
// services/wiring.cpp).
inline void (*tickPlayback)() = [] {};
inline void (*tickDde)() = [] {};

}  // namespace quib
