#pragma once
// The finger client: one query at a time for a user at a host, or a host
// alone, shown line by line in the single finger window. A nick is looked
// up first (the address list, else WHOIS). Driven by frame messages 1058 to
// 1060 and the main timer. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/window.h"
#include "net/lookup.h"

namespace quib {

// Client state.
extern std::string faddr;          // the address to finger, as given
extern std::string fhost;          // its host part
extern std::string uname;          // its user part; empty for a host-only query
extern int FSock;                  // -1 when none
extern LookupHandle FTaskHandle;   // the pending lookup, 0 when none
extern bool fingerRunning;         // a query runs
extern std::string FBuf;           // the line being assembled
extern int fingerTimer;            // seconds left for the running query

// The longest line shown; a longer one is shown in pieces.
inline constexpr std::size_t kFingerLineMax = 695;
// Bytes read per readable event.
inline constexpr std::size_t kFingerReadMax = 700;
// A query that has not ended by then is ended, so a server that never
// closes cannot keep the client waiting.
inline constexpr int kFingerTimeout = 60;
// A reply is shown up to this many bytes; the rest is not read.
inline constexpr std::size_t kFingerReplyMax = 1024 * 1024;
// The longest address typed or kept in the history.
inline constexpr std::size_t kFingerAddressMax = 90;
// Entries kept in the history.
inline constexpr std::size_t kFingerHistoryMax = 21;

bool InFinger();
// Starts a query for "user@host", "@host", "host", "nick" or "@nick".
void dofinger(std::string_view target, bool fromRemote);
// Starts the query for faddr (also when a WHOIS has found a nick's address).
void DoFInit();
// Ends the query; a non-empty message is printed in the finger window first.
void fwerr(std::string_view message);
// The finger window closes, or the menu or /finger cancels.
void stopFingerQuery();
// The frame's messages 1058 to 1060.
void FingerMessage(int message, std::intptr_t a, std::intptr_t b);
// Once a second: a query past kFingerTimeout ends.
void tickFinger();

// Feeds received bytes into the line buffer, printing each finished line
// into the window: CR dropped, LF ends a line, tabs to the next multiple of
// 8 columns, lines cut at kFingerLineMax.
void fingerBytes(Hwnd window, std::string_view bytes);
// Prints what the line buffer still holds (a last line without a line end).
void fingerFlush(Hwnd window);

// The menu entry and /finger without a query running: the finger dialog.
void showFingerDialog();
// The menu entry: cancels a running query, else opens the dialog.
void FingerCommand();

// A right click in the finger window: "Fin&ger..." and the first five
// addresses of the history, or "Cancel Fin&ger" while a query runs.
void fingerwindowmenu(Hwnd window);

// Back to no query and an empty buffer (tests).
void resetFinger();

}  // namespace quib
