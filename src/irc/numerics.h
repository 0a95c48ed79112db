#pragma once
// The server's numeric replies: most are only shown, grouped by separator
// lines in the status window; some also keep state (nick, user modes, away,
// topics, modes, nick lists, links) or run the actions that follow the first
// message of the day. Main thread only.

#include <optional>
#include <string>
#include <string_view>

#include "irc/serverline.h"
#include "util/linelist.h"

namespace quib {

// Grouping of multi-line replies; reset by the closing numeric or at connect.
extern bool InWhois;  // inside a WHOIS reply
extern bool InWho;    // inside a WHO reply
extern bool InStats;
extern bool InInfo;
extern bool Linking;   // links are being collected into szlinks
extern bool LWTopic;   // the last status line came from a topic reply
extern int InListing;  // 0 none, 1 a channel list was requested, 2 it is arriving
extern bool away;      // the server has us marked away

// The links being collected, newest first: "server,hub,hops description".
extern LineList szlinks;

// A new connection starts: no multi-line reply is under way, no links are
// collected and our own address is not known yet.
void resetReplyGrouping();

// Handles one numeric reply.
void number(ServerLine& line, int numeric);

// A number of seconds in words ("1hr 2mins 5secs"); with clock nonzero, those
// seconds as "hh:mm:ss" and the text is not read.
std::string convertseconds(std::string_view text, unsigned long long clock = 0);
// A time in seconds since 1970 as local "Mon Dec  1 09:00:00"; nothing when
// the text is no time the calendar can hold.
std::optional<std::string> extracttime(std::string_view text);

}  // namespace quib
