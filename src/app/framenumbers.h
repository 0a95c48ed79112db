#pragma once
// The frame's numbers: menu and accelerator commands, private messages and
// timers. They are the contract between a request and its completion.

namespace quib {

// Menu and accelerator commands.
namespace cmd {
inline constexpr int Connect = 101, Setup = 102, Options = 103, Exit = 104, Join = 105,
                     ListParams = 106, Aliases = 107, Popups = 108, Remote = 109, Finger = 110,
                     Timer = 111, Font = 112, DccSend = 113, DccChat = 114, DccOptions = 115,
                     UrlWindow = 116, NotifyWindow = 117, Tile = 118, Cascade = 119,
                     ArrangeIcons = 120, MdiOptions = 121, HelpContents = 122, About = 123,
                     Paste = 125, PageUp = 126, PageDown = 127, HistoryUp = 128, HistoryDown = 129,
                     LineUp = 130, LineDown = 131, Top = 132, Bottom = 133, Escape = 134,
                     TabNick = 135;
// Per-window menu.
inline constexpr int Forget = 136, ClearBuffer = 137, SaveBuffer = 138, Logging = 139, Reset = 140,
                     Remember = 141, WindowFont = 142, Beeping = 143, OnTop = 144;
// Switches.
inline constexpr int StripCodes = 150;
// The user's popup menus and the list windows' menus number their items
// from here on.
inline constexpr int kFirstPopupCommand = 1224;
}  // namespace cmd

// Frame private messages (window messages).
namespace wm {
inline constexpr int ChannelDialog = 1029, AddressResults = 1030, FontDialog = 1031,
                     BeginResolve = 1032, LocalHostResolved = 1034, DnsDone = 1035,
                     ServerResolved = 1036, ServerConnected = 1037, ServerSocket = 1038,
                     NextGet = 1042, NextChat = 1056, FingerConnected = 1058, FingerSend = 1059,
                     FingerReceive = 1060, IdentStart = 1065, IdentAccept = 1066, IdentRead = 1067,
                     IdentWrite = 1068, FingerdStart = 1069, FingerdAccept = 1070,
                     FingerdRead = 1071, FingerdWrite = 1072, SocksResolved = 1074,
                     SocksReplied = 1075, DdeStart = 1076, DdeSelfPoke = 1077;
}  // namespace wm

// Frame timers.
namespace timer {
inline constexpr int Main = 120, Beep = 121, Playback = 122, Dde = 123, FreshConnect = 124,
                     ConnectRetry = 125, NextAddress = 126;
}  // namespace timer

}  // namespace quib
