#pragma once
// Steps shared by the handlers of numeric replies, and the handlers kept in
// files of their own topic. Main thread only.

#include "irc/serverline.h"

namespace quib {

// Runs the raw definitions for the numeric, when they listen. False when a
// definition halted the reply's display.
bool rawCarriesOn(ServerLine& line, int numeric);
// The usual display: the raw event, then printinfo from token first. A reply
// shown from its trailing parameter passes that index, which is 0, the whole
// line, when there is none.
void showReply(ServerLine& line, int numeric, int first);

// WHOIS, WHOWAS, WHO and USERHOST replies (numerics_whois.cpp); false for a
// numeric of another topic.
bool whoisReply(ServerLine& line, int numeric);
// Channel state: topic, modes, names, bans, links (numerics_channel.cpp).
bool channelReply(ServerLine& line, int numeric);
// Logon: nick refused at logon and the end of the message of the day
// (numerics_logon.cpp).
bool logonReply(ServerLine& line, int numeric);

}  // namespace quib
