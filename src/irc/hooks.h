#pragma once
// What the server-message handlers ask of the subsystems above them. The
// function pointers of remotehooks are filled in at start-up by the remote
// side (remote/wiring.cpp). An inline function is a stub of a subsystem not
// built yet: it does nothing, or answers "nothing there", until its owner
// arrives and removes it from here.

#include <string>
#include <string_view>

#include "irc/eventkind.h"
#include "irc/messages.h"
#include "irc/serverline.h"
#include "util/linelist.h"

namespace quib {

// Until the remote side is put in, no definition halts a line and no
// request takes a reply.
namespace remotehooks {

// Runs the event definitions of the kind for an event.
// Answers 1 to carry on with the normal handling, 0 when a definition halted
// it (remote/dispatch.h).
inline int (*performevent)(ServerLine& line, std::string_view name, EventKind kind) =
    [](ServerLine&, std::string_view, EventKind) { return 1; };
// A CTCP request in the line's text from its sender; w is the channel or
// query window it belongs to, or null (remote/ctcp.h).
inline void (*doctcp)(ServerLine& line, WindowRecord* w) = [](ServerLine&, WindowRecord*) {};
// The WHOIS replies an address request takes, by stage: 1 the user line
// (311), 2 any other line, 3 the end (318), 4 no such nick (401). Answers
// true when the line is not to be shown (remote/addressrequests.h).
inline bool (*checkwhois)(const ServerLine& line, int stage) = [](const ServerLine&, int) {
  return false;
};
// A WHOIS reply that a running user lookup collects, and a CTCP reply for
// the lookup's reply box; each answers true when it took the line
// (remote/uwho.h).
inline bool (*uwhoReply)(const ServerLine& line, int numeric) = [](const ServerLine&, int) {
  return false;
};
inline bool (*uwhoReplyBox)(std::string_view nick, std::string_view text) =
    [](std::string_view, std::string_view) { return false; };

}  // namespace remotehooks

// What the handlers ask of the watch lists, filled in at start-up by the
// lists themselves (lists/wiring.cpp).
namespace listhooks {

// Notify list: a watched nick was seen on IRC (online 1) or left it (0).
// Answers whether the nick is watched.
inline bool (*checknotify)(int online, std::string_view nick) = [](int, std::string_view) {
  return false;
};
// Ignore list: the entry ignoring the lower-cased address ("nick!user@host")
// for the kind ("channel", "private", "notice", "ctcp", "invite"; empty for
// any).
inline const LineNode* (*doignore)(std::string_view address, std::string_view kind) =
    [](std::string_view, std::string_view) -> const LineNode* { return nullptr; };
// Auto-op list: the entry that auto-ops the address in the channel.
inline const LineNode* (*doopnick)(std::string_view address, std::string_view channel) =
    [](std::string_view, std::string_view) -> const LineNode* { return nullptr; };
// Protect list: the entry protecting the nick in the channel.
inline const LineNode* (*doprotectnick)(std::string_view nick, std::string_view channel) =
    [](std::string_view, std::string_view) -> const LineNode* { return nullptr; };
// Protect list: whether the ban mask matches the known address of a nick on
// the channel that is protected there.
inline bool (*bansprotected)(std::string_view mask, WindowRecord* channel) =
    [](std::string_view, WindowRecord*) { return false; };
// Notify list: an ISON reply (303) that answers an outstanding poll is
// handled there (answers true); checkison marks the nicks of any other ISON
// reply online; sendnotify starts a poll.
inline bool (*notifyPollReply)(const ServerLine& line) = [](const ServerLine&) { return false; };
inline void (*checkison)(const ServerLine& line) = [](const ServerLine&) {};
inline void (*sendnotify)(int report) = [](int) {};
// The channels list window, fed from replies 321 to 323: prepares it for a
// new listing (InListing 2), takes one 322 entry, writes the listing's file
// and sets the caption.
inline void (*ResetListWindow)() = [] {};
inline void (*addlistentry)(const ServerLine& line) = [](const ServerLine&) {};
inline void (*endlisting)() = [] {};
// Shows the collected links (szlinks) as a tree.
inline void (*printlinks)() = [] {};
// The ban list the channel dialog asked for (367 lines, the 368 end). Each
// answers true while the dialog collects them.
inline bool (*collectban)(const ServerLine& line) = [](const ServerLine&) { return false; };
inline bool (*endbanlist)() = [] { return false; };

}  // namespace listhooks

// Playback: the server refused a target (no such nick or channel, cannot
// send); playback to it stops. The perform list: runs the connect-time
// commands. Owner: perform and play (script/wiring.cpp).
namespace playhooks {
inline void (*checkplay)(std::string_view name) = [](std::string_view) {};
inline void (*doperform)() = [] {};
}  // namespace playhooks

}  // namespace quib
