#pragma once
// User information (/uwho): what one WHOIS told about a nick, collected
// instead of printed and shown in the user-information dialog when the
// reply ends, and the user-central list szuwho (config/settings.h) of
// people noted from it, one "nick : name : user@host" line each. The
// dialog belongs to the front end, which registers it; everything it shows
// and does is here. Main thread only.

#include <string>
#include <string_view>

#include "irc/serverline.h"

namespace quib {

struct UserInfo {
  std::string nick;
  std::string name;     // the real name
  std::string machine;  // user@host
  std::string server;   // "server description"
  std::string oper;     // the operator note
  std::string away;
  std::string idle;  // seconds
  std::string chans;
  bool fresh = false;  // from a lookup, not from the user-central list
};

// What the front end provides: the dialog, run to its end (it calls the
// uwho* actions below while it runs), and its reply box.
struct UwhoDialog {
  void (*run)() = nullptr;
  void (*reply)(std::string_view text) = nullptr;
};
void setUwhoDialog(UwhoDialog dialog);

// The dialog is open.
bool InUwho();
// Forgets what was gathered, and the lookup under way.
void clearuwho();
// A lookup of nick starts (its WHOIS is on its way).
void setuwhonick(std::string_view nick);

// A WHOIS reply (301, 311 to 319, 401) for the nick in the line's token 3 while its
// lookup runs: collected, the end opening the dialog (frame message 1030).
// Answers true when the reply is not to be shown.
bool uwhoReply(const ServerLine& line, int numeric);
// A CTCP reply from nick while the dialog shows nick goes into its reply
// box; answers true when it took the text.
bool uwhoReplyBox(std::string_view nick, std::string_view text);

// Frame message 1030: runs the dialog, unless it is open already; on
// closing, the user-central list is saved. Without a dialog: a beep.
void showuwho();

// What the dialog shows and does.
const UserInfo& uwhoinfo();
// The information text, lines ended by "\r\n" and fields after a tab.
std::string uwhotext();
// Notes the shown person in the user-central list; false (with a beep)
// when the nick is there already or nobody is shown.
bool uwhoadd();
// Removes the nick's line from the user-central list.
void uwhoremove(std::string_view nick);
// Shows the nick's name and machine from the user-central list.
void uwhoselect(std::string_view nick);
// Sends the CTCP request (FINGER, VERSION, TIME, CLIENTINFO, USERINFO or
// PING, which carries the time) to the shown nick, when connected.
void uwhoctcp(std::string_view request);
// The requests can be sent.
bool uwhoconnected();

}  // namespace quib
