#pragma once
// Addresses the client has to ask for. A command that names a nick whose
// address it needs (to add a user, ban, ignore, resolve or finger) takes it
// from the address list when that is kept; otherwise it sends WHOIS and the
// request waits here until the reply's user line finishes it. Requests are
// kept in arrival order; one WHOIS answers the oldest request for its nick.
// A new connection starts with none. Main thread only.

#include <list>
#include <string>
#include <string_view>

#include "app/window.h"
#include "irc/serverline.h"

namespace quib {

enum class AddressAction {
  AddUser = 0,
  RemoveUser = 1,
  Ban = 2,
  Ignore = 3,
  Dns = 4,
  FingerUser = 5,  // finger user@host
  FingerHost = 6,  // finger @host
  Failed = 9,      // the server knows no such nick: nothing is left to do
};

struct AddressRequest {
  std::string nick;  // compared ignoring case
  AddressAction action = AddressAction::AddUser;
  int masktype = 0;         // the mask the address becomes (0 to 4, masks.h)
  std::string text;         // user requests: the levels; ignore requests: the kinds
  Hwnd report = 0;          // where a user request reports; 0 is silent
  bool replace = true;      // user requests: replace the levels rather than add to them
  Hwnd channel = 0;         // ban requests: the channel window,
  std::string channelname;  // and its name, so that a handle reused meanwhile is no match
  int duration = 0;         // ban: seconds until the unban (0 none); ignore: seconds
  int ignoremode = 0;       // ignore requests: add, remove or toggle, as arignore takes it
  int priority = 0;         // the send class of the command's lines
};

// What a command does with a nick: with the address list kept and knowing
// the nick, the request is finished at once; otherwise, connected, WHOIS
// asks the server. Without a connection: "*** Not connected to server",
// answering 0.
int requestaddress(AddressRequest request);
// Queues the request and sends "WHOIS nick" with its priority.
void addnewwi(AddressRequest request);
// Sends the ban, and queues its removal after seconds when above 0.
void banmask(std::string_view channel, std::string_view mask, int seconds, int priority);

// The WHOIS replies for the nick in the line's token 3: stage 1 the user line (311,
// which finishes the oldest request for the nick), 2 any other line of the
// reply, 3 its end (318, which drops that request and starts a lookup or
// finger it asked for), 4 no such nick (401, which leaves that request
// nothing to do). Answers true when the line belongs to a request and is
// not shown; a "no such nick" is always shown.
bool checkwhois(const ServerLine& line, int stage);

// The waiting requests, oldest first.
const std::list<AddressRequest>& wiln();
// Forgets every request (at each new connection).
void freewi();

}  // namespace quib
