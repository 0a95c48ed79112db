#pragma once
// Who is on our channels: the handlers of JOIN, PART, KICK, KILL, QUIT, NICK
// and TOPIC lines. Each keeps the channel windows and nick lists current,
// shows the event and offers it to the remote event definitions. Main thread
// only.

#include <string>

#include "app/window.h"

namespace quib {

// Our own user@host as the server last showed it: in our JOIN, a 396 or a
// USERHOST reply about us.
extern std::string myuserhost;

// Handlers of the current line (irc/parser.h): token 0 the source nick,
// token 2 the channel or target, parameters from token 3.
void join();
void part();
void kick();
void kill();
void quit();
void nick();
void topic();

// A channel window is closing: drops what this subsystem keeps beside its
// record. Called from chfree.
void forgetChannel(const WindowRecord* rec);

}  // namespace quib
