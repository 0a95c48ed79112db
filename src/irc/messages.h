#pragma once
// Handlers of the server commands that carry text from other users or the
// server: PRIVMSG, NOTICE, WALLOPS, INVITE, PING and PONG. They read the
// line's record (irc/serverline.h) and print through printinfo. Main thread
// only.

#include <string_view>

#include "app/window.h"
#include "irc/eventkind.h"
#include "irc/serverline.h"

namespace quib {

inline constexpr std::size_t kMaxInviteChannel = 90;

void privmsg(ServerLine& line);
// Private text from the sender; w is the sender's query window, or null.
void query(ServerLine& line, WindowRecord* w);
void notice(ServerLine& line);
// A CTCP reply (a notice whose text starts with byte 1).
void ctcpnotice(ServerLine& line);
// Shows the CTCP request in the text as one without a handler of its own:
// "[nick WORD] rest" in the status window.
void unknownctcp(ServerLine& line);
void wallops(ServerLine& line);
void invite(ServerLine& line);
void ping(ServerLine& line);
void pong(ServerLine& line);

// The event sounds: option 1 beeps, 2 plays the event's [Waves] file.
enum class EventSound { Query, Notice, Invite, Disconnect, Send };
void eventsound(int option, EventSound which);

// Makes the Message Window (created when missing, with its sound, Query or
// Notice) the line's window. When it cannot be opened msg holds the error
// for the status window and the answer is 0.
int dodmw(ServerLine& line, EventSound sound);
// Hands msg to a user-information lookup waiting for the sender; answers 1
// when it took it, so it must not be printed.
int douwho(const ServerLine& line);

// Runs the remote definitions for an event; false
// when one halted the normal handling. A window the definitions closed
// meanwhile leaves currwin the status window.
bool remoteEvent(ServerLine& line, std::string_view name, EventKind kind);

}  // namespace quib
