#pragma once
// The handlers of the command table and what they share: the connection
// test, the echo line conventions and the one-line messages. Main thread
// only.

#include <string>
#include <string_view>

#include "app/window.h"
#include "script/commands.h"

namespace quib {

// Messages and actions (cmd_messages.cpp).
int domsgcommand(CommandCall& call);  // msg and query
int donoticecommand(CommandCall& call);
int dosaycommand(CommandCall& call);
int domecommand(CommandCall& call);  // me and action
int dodescribecommand(CommandCall& call);
int doamecommand(CommandCall& call);   // ame and amsg
int doomsgcommand(CommandCall& call);  // omsg and onotice
int doctcpcommand(CommandCall& call);
int dowallopscommand(CommandCall& call);  // wallops and globops

// Channels (cmd_channels.cpp).
int dojoincommand(CommandCall& call);
int dopartcommand(CommandCall& call);  // part and leave
int dopartallcommand(CommandCall& call);
int dochannelcommand(CommandCall& call);
int dolistcommand(CommandCall& call);
int dobancommand(CommandCall& call);
int dopopcommand(CommandCall& call);

// Host lookups (cmd_dns.cpp).
int dodnscommand(CommandCall& call);

// Nick and connection (cmd_server.cpp).
int donickcommand(CommandCall& call);
int doawaycommand(CommandCall& call);
int doquitcommand(CommandCall& call);
int doservercommand(CommandCall& call);
int dodisconnectcommand(CommandCall& call);
int dorawcommand(CommandCall& call);  // raw and quote
int douwhocommand(CommandCall& call);
int doexitcommand(CommandCall& call);
// Trusting a server's certificate (cmd_trustcert.cpp).
int dotrustcertcommand(CommandCall& call);

// Shared by the handlers (cmd_common.cpp).

// "*** Not connected to server" in the status window; answers 0.
int notconnected();
// Where a command's messages go: its window, else the status window.
Hwnd here(const CommandCall& call);
// A message "(n)": framed in the status window, plain elsewhere. Answers 0,
// so that a refusal reads "return fail(...)".
int fail(Hwnd window, std::string_view message, int colour);
// Sends a line with the remote flag as its flood class.
int send(const CommandCall& call, std::string_view line);

// The nick in use.
const std::string& currentnick();
// Own text "<nick> text" (with pom) or "> text".
std::string owntext(std::string_view said);
// The own-text colour and the action colour.
int owncolour();
int actioncolour();
// Prints an echo line: no fixed wrap width, continuation indent indent.
void echo(Hwnd window, std::string_view line, int colour, int indent = 2);
// A DCC chat or file-server window.
bool ischatwindow(const WindowRecord* rec);
// Restores a minimized window and gives it the focus.
void bringtofront(Hwnd window);

}  // namespace quib
