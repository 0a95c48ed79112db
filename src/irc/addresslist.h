#pragma once
// The address list: "nick!user@host" of the nicks seen on our channels, kept
// while the option mil is on, so that bans and ignores can be built without
// asking the server. Indexed by nick, so keeping it costs the same however
// many nicks it holds. Main thread only.

#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

// The entries, oldest first.
const LineList& adl();

// rename false: adds "nick!userhost" unless the nick has an entry.
// rename true: the entry of nick gets the nick passed as userhost in front of
// its "!user@host".
void addnick(std::string_view nick, std::string_view userhost, bool rename);
// The nick's entry gets a new user@host (the server changed it); a nick
// without an entry gets one.
void changeaddress(std::string_view nick, std::string_view userhost);
// With clean, first cleanlist; then drops the nick's entry unless the nick is
// still on some channel.
void remnick(std::string_view nick, bool clean);
// Drops every entry whose nick is on no channel window.
void cleanlist();
// The nick's whole entry; false when there is none.
bool findnick(std::string_view nick, std::string& out);
// Entries may now belong to nicks on no channel (a channel emptied or left).
void adlMayHoldStrays();
// Empties the list (at every connect and at shutdown).
void freeadl();

}  // namespace quib
