#pragma once
// The nick list of a channel window: nicks by the rank of their highest
// prefix mode (ops before voiced nicks before the rest, with the server's
// other prefixes at their ranks), each rank sorted ignoring case, a newcomer
// after every equal name.
// The window's nick list box shows the same order. Channels hold tens of
// thousands of nicks, so every operation here finds its nick and its place
// through an index kept beside the window record, never by walking the list.
// Main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Nick status in a channel (the value of its nick list node).
inline constexpr int kStatusNormal = 1;
inline constexpr int kStatusVoice = 2;
inline constexpr int kStatusOp = 3;
// A request for normal status that leaves an op alone.
inline constexpr int kStatusNormalUnlessOp = 4;

// Nicks this long or longer are never listed.
inline constexpr std::size_t kMaxListedNick = 100;

// Operations of user().
inline constexpr int kNickRemove = 0;
inline constexpr int kNickSet = 1;
inline constexpr int kNickStatus = 2;

// kNickStatus: the nick's status, 0 when absent. kNickRemove: removes it and
// answers its old status. kNickSet: gives it the status (see nicklist.cpp)
// and answers the status asked for or the new one.
int user(std::string_view nick, WindowRecord* rec, int operation, int status = 0);

// Lists the nick with exactly these prefix modes (a names reply entry).
void setNickModes(std::string_view nick, WindowRecord* rec, std::string_view modes);
// Gives a listed nick a prefix mode or takes it away; false when not listed.
bool changeNickMode(std::string_view nick, WindowRecord* rec, char mode, bool on);
// The prefix modes of a listed nick, highest first.
std::optional<std::string> nickModes(std::string_view nick, WindowRecord* rec);

// Whether the nick is on any channel window.
bool onchannel(std::string_view nick);

// The channel window of that name, or null.
WindowRecord* channelWindow(std::string_view name);

// Empties the channel's nick list and its list box (a fresh names reply).
void clearnicks(WindowRecord* rec);

// Drops what is kept beside the record; called when the window closes.
void dropNickIndex(const WindowRecord* rec);
void resetNickLists();

// The list box text of a nick with a status: "@nick", "+nick" or "nick"
// under the server's prefixes.
std::string nickDisplay(std::string_view nick, int status);

// The list box text of the nick at that index of the channel's order, empty
// past the end: what a list box that draws from the logic shows.
std::string nickListEntry(WindowRecord* rec, int index);
// The selected nicks of a channel window, in list order.
std::vector<const LineNode*> selectednicks(const WindowRecord& rec);

}  // namespace quib
