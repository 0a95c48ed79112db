#pragma once
// The frame: menu command numbers, private message numbers, timers, and the
// entry points through which the platform hands events to the logic.

#include <cstdint>
#include <string>

#include "app/windowservices.h"

namespace quib {

// Menu and accelerator commands.
namespace cmd {
inline constexpr int Connect = 101, Setup = 102, Options = 103, Exit = 104, Join = 105,
                     ListParams = 106, Aliases = 107, Popups = 108, Remote = 109, Finger = 110,
                     Timer = 111, Font = 112, DccSend = 113, DccChat = 114, DccOptions = 115,
                     UrlWindow = 116, NotifyWindow = 117, Tile = 118, Cascade = 119,
                     ArrangeIcons = 120, MdiOptions = 121, HelpContents = 122, About = 123,
                     Paste = 125, PageUp = 126, PageDown = 127, HistoryUp = 128,
                     HistoryDown = 129, LineUp = 130, LineDown = 131, Top = 132, Bottom = 133,
                     Escape = 134, TabNick = 135;
// Per-window menu.
inline constexpr int Forget = 136, ClearBuffer = 137, SaveBuffer = 138, Logging = 139,
                     Reset = 140, Remember = 141, WindowFont = 142, Beeping = 143, OnTop = 144;
}  // namespace cmd

// Frame private messages (window messages).
namespace wm {
inline constexpr int ChannelDialog = 1029, AddressResults = 1030, FontDialog = 1031,
                     BeginResolve = 1032, LocalHostResolved = 1034, DnsDone = 1035,
                     ServerResolved = 1036, ServerConnected = 1037, ServerSocket = 1038,
                     NextGet = 1042, NextChat = 1056, FingerConnected = 1058,
                     FingerSend = 1059, FingerReceive = 1060, IdentStart = 1065,
                     IdentAccept = 1066, IdentRead = 1067, IdentWrite = 1068,
                     FingerdStart = 1069, FingerdAccept = 1070, FingerdRead = 1071,
                     FingerdWrite = 1072, SocksResolved = 1074, SocksReplied = 1075;
}  // namespace wm

// Frame timers.
namespace timer {
inline constexpr int Main = 120, Beep = 121, Playback = 122, Dde = 123, FreshConnect = 124,
                     ConnectRetry = 125;
}  // namespace timer

inline constexpr const char* kAppName = "Quib32";
inline constexpr const char* kVersion = "Quib32 v4.52";

// Program state of start-up and shutdown (main thread only).
extern bool IsServer;  // the command line asked to connect at once
extern std::string joinstr;  // channels (and keys) to join after connecting
extern bool InitializedWS;  // the network layer has started
extern long long lastkp;  // time of the last key press
extern long long oltimer;
extern bool FirstMOTD;
extern bool ShuttingDown;  // frame hidden; the status window may close
extern int nbeeps;
extern bool BeepTimer;

// Back to the state before start-up (tests).
void resetFrame();

// Entry points the platform calls.
void CommandHandler(int command);
void FrameMessage(int message, std::intptr_t a, std::intptr_t b);
void ChildMessage(Hwnd window, int message, std::intptr_t a, std::intptr_t b);
// Subsystems above the frame take their own child-window messages (the DCC
// sockets): the handler gets every ChildMessage of that number.
using ChildHandler = void (*)(Hwnd window, int message, std::intptr_t a, std::intptr_t b);
void handleChildMessage(int message, ChildHandler handler);
void FrameTimer(int id);
// The frame was asked to close; answers whether it closed (the shutdown ran).
// With ask false (the session or a signal ends the program) nothing is asked.
bool FrameClose(bool ask);
// The frame became active or inactive.
void FrameActivated(bool active);

// Child-window events.
void ChildResized(Hwnd window);
void ChildActivated(Hwnd window);
// The user asked the window to close; answers whether it may (the platform
// then destroys it).
bool ChildClose(Hwnd window);
void ChildDoubleClick(Hwnd window);
// Right button: over the nick list with a selection, or elsewhere.
void ChildRightClick(Hwnd window, bool onNickList);
void NickListDoubleClick(Hwnd window, const std::string& nick);
void ListDoubleClick(Hwnd window, const std::string& entry);
// Enter in the input line: the text it now holds.
void InputEntered(Hwnd window, const std::string& line);

// Greys the menu commands whose subsystems are not built.
void greyUnbuiltCommands();
// "&Connect", "&Cancel Connect" or "Dis&connect" by the connection state.
void updateConnectMenu();

void dobeeps(int count);
void dowave(const std::string& file);
void ProcessMainTimer();

}  // namespace quib
