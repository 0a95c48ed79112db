#pragma once
// MODE lines: channel modes and their effect on nick lists, our own user
// modes, and what a mode change leaves for the remote "ON MODE" events.
// Main thread only.

#include <string>
#include <string_view>

#include "irc/serverline.h"
#include "util/linelist.h"

namespace quib {

// What the latest MODE line did, for the remote mode events: nicks opped
// (value 0) or de-opped (value 1) and new ban masks (value 2), in the order
// of the mode string.
extern LineList modenick;
extern std::string keyword;   // the key of a "+k"
extern std::string sendmode;  // a "MODE %s\n" query held back until after "ON MODE"

// Handles a MODE line: token 2 the target, 3 the mode string, parameters
// from 4.
void mode(ServerLine& line);
// Handles a MODE line of its own, the server giving "+o" to nick on the
// channel (a JOIN that carries op status).
void fakemode(std::string_view channel, std::string_view nick);
// Sends the held-back query for the channel, or asks for a second one when a
// query is still unanswered; empties sendmode.
void sendpendingmode(std::string_view channel);

}  // namespace quib
