#pragma once
// What the server-message handlers ask of subsystems that are not built yet.
// Each hook does nothing, or answers "nothing there", until its owner
// arrives; the owner then replaces it with the real function and removes it
// from here.

#include <string>
#include <string_view>

#include "irc/messages.h"
#include "irc/serverline.h"
#include "remote/addressrequests.h"  // checkwhois
#include "remote/uwho.h"             // uwhoReply, uwhoReplyBox
#include "util/linelist.h"

namespace quib {

// Remote event definitions: runs the definitions for an event (kind 0 raw,
// 1 event, 2 CTCP). Answers 1 to carry on with the normal handling, 0 when a
// definition halted it. Defined in remote/dispatch.cpp.
int performevent(ServerLine& line, std::string_view name, int kind);

// Notify list: a watched nick was seen on IRC (online 1) or left it (0).
// Answers whether the nick is watched. Owner: the notify list.
inline bool checknotify(int /*online*/, std::string_view /*nick*/) {
  return false;
}

// Ignore list: the first entry matching the lower-cased address
// ("nick!user@host") for the kind ("channel", "private", "notice", "ctcp",
// "invite"; empty for any). Owner: the ignore list.
inline const LineNode* doignore(std::string_view /*address*/, std::string_view /*kind*/) {
  return nullptr;
}

// Auto-op list: the entry that auto-ops the address in the channel (empty
// channel: in any). Owner: the auto-op and protect lists.
inline const LineNode* doopnick(std::string_view /*address*/, std::string_view /*channel*/) {
  return nullptr;
}

// Protect list: the entry protecting the nick in the channel (empty channel:
// in any). Owner: the auto-op and protect lists.
inline const LineNode* doprotectnick(std::string_view /*nick*/, std::string_view /*channel*/) {
  return nullptr;
}

// Channels list: rebuilds the match and hide words from the list criteria
// when a listing starts. Owner: the channels list.
inline void parseck() {}

// Links list: shows the collected links as a tree. Owner: the links list.
inline void printlinks() {}

// Playback: the server refused a target (no such nick or channel, cannot
// send); playback to it stops. Owner: perform and play.
inline void checkplay(std::string_view /*name*/) {}

// Perform list: runs the connect-time commands. Owner: perform and play.
inline void doperform() {}

// CTCP: a request in the line's text from its sender; w is the channel or
// query window it belongs to, or null. Defined in remote/ctcp.cpp.
void doctcp(ServerLine& line, WindowRecord* w);

// Notify list: an ISON reply (303) that answers an outstanding poll is
// handled there (answers true); checkison marks the nicks of any other ISON
// reply online; sendnotify starts a poll. Owner: the notify list.
inline bool notifyPollReply() {
  return false;
}
inline void checkison() {}
inline void sendnotify(int /*report*/) {}

// Channels list window, fed from replies 321 to 323: prepares it for a new
// listing (InListing 2), takes one 322 entry, closes the listing's file and
// sets the caption. Owner: the channels list.
inline void ResetListWindow() {}
inline void addlistentry() {}
inline void endlisting() {}

// Tool bar: the channels-list button. Owner: the tool bar.
inline void SetList(bool /*on*/) {}

// Channel dialog: the ban list it asked for (367 lines, the 368 end). Each
// answers true while the dialog collects them. Owner: the channel dialog.
inline bool collectban(std::string_view /*mask*/) {
  return false;
}
inline bool endbanlist() {
  return false;
}

}  // namespace quib
