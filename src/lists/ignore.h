#pragma once
// The ignore list (szignore of config/settings.h): a mask, optionally
// followed by "," and the kinds of message it covers ("private", "channel",
// "notice", "ctcp", "invite"; "all", or no list, covers every kind). An
// entry whose list holds "except" is an exception: a sender it matches is
// not ignored for its kinds, whatever other entry matches. Timed entries go
// again after their seconds and are never saved. Main thread only.

#include <string_view>

#include "lists/listedit.h"
#include "util/linelist.h"

namespace quib {

// Every kind of message the ignore list knows, as /ignore gives them.
inline constexpr std::string_view kAllIgnoreKinds = ",private,channel,notice,ctcp,invite";

// Adds, removes or toggles the ignore of a mask (one without "!" becomes
// "mask!*@*") for the kinds (",private,notice"; empty: none given). With
// seconds above 0 an added entry goes again after that many seconds. Adding
// switches the ignore list on.
void arignore(ListEdit mode, std::string_view mask, std::string_view kinds, int seconds);

// The entry that ignores the address ("nick!user@host") for the kind (empty:
// any entry that matches); null when none does or an exception covers it.
const LineNode* doignore(std::string_view address, std::string_view kind);
// The list was changed or replaced other than through arignore.
void ignorelistchanged();

// The timed removals: the mask of an entry, value the seconds left.
extern LineList szunignore;
// (Re)starts the timed removal of mask.
void addunignore(std::string_view mask, int seconds);
// Once a second: a timed ignore whose time is up goes.
void tickunignore();
// At shutdown: timed ignores leave the list, so that none is saved.
void unignoreall();

}  // namespace quib
