#pragma once
// Who is on our channels: the handlers of JOIN, PART, KICK, KILL, QUIT, NICK
// and TOPIC lines. Each keeps the channel windows and nick lists current,
// shows the event and offers it to the remote event definitions. Main thread
// only.

#include <string>

#include "app/window.h"
#include "irc/serverline.h"

namespace quib {

// Our own user@host as the server last showed it: in our JOIN, a 396 or a
// USERHOST reply about us.
extern std::string myuserhost;

// Handlers of a line (irc/serverline.h): token 0 the source nick, token 2
// the channel or target, parameters from token 3.
void join(ServerLine& line);
void part(ServerLine& line);
void kick(ServerLine& line);
void kill(ServerLine& line);
void quit(ServerLine& line);
void nick(ServerLine& line);
void topic(ServerLine& line);

// A channel window is closing: drops what this subsystem keeps beside its
// record. Called from chfree.
void forgetChannel(const WindowRecord* rec);

}  // namespace quib
