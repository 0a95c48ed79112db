#pragma once
// Handlers of the server commands that carry text from other users or the
// server: PRIVMSG, NOTICE, WALLOPS, INVITE, PING and PONG. They read the
// current line's tokens (irc/parser.h) and print through printinfo. Main
// thread only.

#include <string_view>

#include "app/window.h"

namespace quib {

inline constexpr std::size_t kMaxInviteChannel = 90;

void privmsg();
// Private text from tk[0]; w is the sender's query window, or null.
void query(WindowRecord* w);
void notice();
// A CTCP reply (a notice whose text starts with byte 1).
void ctcpnotice();
// Shows the CTCP request in tk[3] as one without a handler of its own:
// "[nick WORD] rest" in the status window.
void unknownctcp();
void wallops();
void invite();
void ping();
void pong();

// Makes the Message Window (created when missing, with the query sound for
// kind 0, the notice sound for kind 1) the current window. When it cannot be
// opened msg holds the error for the status window and the answer is 0.
int dodmw(int kind);
// Hands msg to a user-information lookup waiting for tk[0]; answers 1 when
// it took it, so it must not be printed.
int douwho();

// Runs the remote definitions for an event (kind 0 raw, 1 event); false
// when one halted the normal handling. The current line's tokens and print
// state are the same afterwards, whatever the definitions did meanwhile.
bool remoteEvent(std::string_view name, int kind);

// The event sounds: option 1 beeps, 2 plays the event's [Waves] file.
enum class EventSound { Query, Notice, Invite, Disconnect, Send };
void eventsound(int option, EventSound which);

}  // namespace quib
