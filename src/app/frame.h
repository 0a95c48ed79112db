#pragma once

#include <string_view>
// The program's name, the state of start-up and shutdown, and the frame's
// menu.

#include <string>

namespace quib {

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

// Back to the state before start-up (tests).
void resetFrame();

// Why a menu item did nothing, as one line in the status window.
void menuCannotAct(std::string_view item, std::string_view why);
// "&Connect", "&Cancel Connect" or "Dis&connect" by the connection state.
void updateConnectMenu();

void ProcessMainTimer();

}  // namespace quib
