#pragma once
// The auto-op list (szop: masks) and the protect list (szprotect: nicks),
// each entry optionally followed by "," and the channels it applies in
// (none: every channel). Main thread only.

#include <string_view>

#include "app/window.h"
#include "lists/listedit.h"
#include "util/linelist.h"

namespace quib {

// Adds, removes or toggles an entry; channels is a list such as "#a,#b".
// arauto gives a mask without "!" the "!*@*"; adding switches the list on.
void arauto(ListEdit mode, std::string_view mask, std::string_view channels);
void arprotect(ListEdit mode, std::string_view nick, std::string_view channels);

// The first auto-op entry matching the address ("nick!user@host"). With a
// channel, null unless that entry applies there (no later entry is tried).
const LineNode* doopnick(std::string_view address, std::string_view channel);
// The first auto-op entry matching the address, whatever its channels.
const LineNode* findop(std::string_view address);
// The first protect entry of the nick (ignoring case); the channel test as
// for doopnick.
const LineNode* doprotectnick(std::string_view nick, std::string_view channel);

// Whether the ban mask matches the known address (irc/addresslist.h) of a
// nick on the channel who is protected there.
bool bansprotected(std::string_view mask, WindowRecord* channel);

// A list was changed or replaced other than through arauto or arprotect.
void oplistschanged();

}  // namespace quib
