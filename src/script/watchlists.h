#pragma once
// Adding to and removing from the ignore, auto-op and protect lists
// (szignore, szop, szprotect of config/settings.h). An entry is a mask (a
// nick for protect) optionally followed by "," and a comma-separated list:
// the kinds of message ignored, or the channels an entry applies in; without
// a list it applies to all. The commands and the address requests change the
// lists here; the server handlers that consult them come with the lists'
// own subsystem. Messages go to the status window. Main thread only.

#include <string_view>

#include "util/linelist.h"

namespace quib {

// What a change does: toggle (remove when present, else add), add, remove.
enum class ListEdit { Toggle = 0, Add = 1, Remove = 2 };

// Every kind of message the ignore list knows, as /ignore gives them.
inline constexpr std::string_view kAllIgnoreKinds = ",private,channel,notice,ctcp,invite";

// The ignore list. A mask without "!" becomes "mask!*@*". kinds is a list
// such as ",private,notice" (empty: none given). With seconds above 0 an
// added entry goes again after that many seconds. Adding switches the ignore
// list on.
void changeignore(ListEdit mode, std::string_view mask, std::string_view kinds, int seconds);
// The timed removals: the mask of an entry, value the seconds left.
extern LineList szunignore;
// (Re)starts the timed removal of mask.
void addunignore(std::string_view mask, int seconds);
// Once a second: a timed ignore whose time is up goes.
void tickunignore();
// At shutdown: timed ignores leave the list, so that none is saved.
void unignoreall();

// The auto-op list (a mask without "!" becomes "mask!*@*") and the protect
// list (nicks); channels is a list such as "#a,#b". Adding switches the list
// on.
void arauto(ListEdit mode, std::string_view mask, std::string_view channels);
void arprotect(ListEdit mode, std::string_view nick, std::string_view channels);

}  // namespace quib
