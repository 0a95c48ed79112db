#pragma once
// The server connection: its state, the steps of a connect (each run by the
// frame message that reports the previous step's completion), receiving and
// the failure routine every error path ends in. Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/serverentry.h"  // the server of this connection: szCHN
#include "config/settings.h"  // the local host and address: sip, szsip, szLocalHost
#include "net/linebuffer.h"
#include "net/lookup.h"
#include "net/sendline.h"

namespace quib {

// The local host name is kept within this many bytes.
inline constexpr std::size_t kHostTextMax = 99;

extern bool Connecting;           // from a connect's start to the socket's first read or close
extern bool Connected;            // from that first event until the connection ends
extern bool ResolvingLocal;       // the local host is being looked up
extern bool SentQuit;             // the user sent QUIT; the coming close is expected
extern int Sock;                  // the server connection, -1 when none
extern int nSocket;               // the SOCKS connection, -1 when none
extern LookupHandle TaskHandle;   // pending server lookup, 0 when none
extern LookupHandle HTaskHandle;  // pending local host lookup, 0 when none
extern std::optional<std::uint32_t> ippa;  // the server given as a dotted number
extern int connectretries;      // retries left in this connect
extern int connecttimeout;      // seconds left for the current attempt
extern std::string serversion;  // the server's version, from its replies
extern std::string lastch;      // the last channel, from the server's replies
extern int wnick;               // the nick slot in use: 0 the nick, 1 the alternative
extern bool LoggingNick;        // logon in progress
extern bool NickError;          // a refused nick was already handled
extern std::string szUmode;     // own user modes as shown: "[+iw]"

// The nick in use: the nick or the alternative, by wnick.
const std::string& currentNick();

// Shared by the steps of the connection.
// Prints into the status window after a separator, unless the window is
// empty or already ends in one.
void printStatus(std::string_view line, int colour);
void setStatusCaption(const std::string& caption);
// The DCC send and chat menu items, usable only with a known local address.
void enableDccItems(bool enabled);
void setLocalAddress(std::uint32_t address);
// Whether the server connection runs over loopback (127.0.0.0/8 or ::1):
// then a peer's loopback address is this machine, as the server is.
bool serverOnLoopback();
// Cancels the pending lookups and closes the connection's sockets, quietly.
void closeConnection();

// Starts the network layer; answers 0 after showing why it could not.
int WinsockStartup();

// Starts a connect: fresh 1 for a new one, 0 for a retry.
void DoInitConnect(int fresh);
// The connect menu command: disconnect or cancel when a connection or a
// connect is under way, else connect to a port of the selected server.
void ConnectCommand();

// The steps of a connect and the server socket's events: the frame hands
// messages 1032 (begin resolving), 1034, 1036, 1037 and 1038 here.
void ConnectionMessage(int message, std::intptr_t a, std::intptr_t b);
void DoGetLocalHost();
void DoLocalHostResolved(LookupHandle handle, std::intptr_t result);
std::uint32_t getip();
void DoResolveHost();
void DoConnect(LookupHandle handle, std::intptr_t result);
void DoLogon(int sock, std::intptr_t result);
// The logon lines, once the socket (and TLS, when asked for) is ready.
void LogonLines();
// Bytes one readiness event reads at most before the event loop gets its
// turn again, so that a flood cannot keep the windows from being drawn.
inline constexpr std::size_t kReadBudget = 64 * 1024;
// word: the event and its error, as the socket event came. Reads until the
// socket would block or the budget is spent.
void DoRetrieval(std::intptr_t word);

// The server socket has had its first event: the connection is up.
void ResetConnectValues();
// The user ends the connection or the connect attempt.
void DoDisconnect();
// Starts a new connect to the current server: an attempt under way is
// cancelled and an open connection closed first, and the connect timers and
// retries of the last one are forgotten.
void connectafresh();
// The failure routine: closes everything, prints message when a connect or
// connection was active and schedules a retry when one is due. Answers
// whether one was active.
bool werr(std::string_view message);

// Sets the status window caption from the connection state; withNick 0
// shows "[no nick]".
void showstatusinfo(int withNick);
// The user name of the logon line: the e-mail address up to its "@".
std::string logonUserName(std::string_view email);

// The connection is up and its socket open.
bool connected();

// Sends what goes ahead of the logon lines once the socket connects (the
// capability negotiation); the server-line side puts its own here at
// start-up.
extern void (*beforeLogon)();

// Once a second, from the main timer: the connect time-out.
void connectTick();

// Back to the state of a fresh start (tests).
void resetConnection();

}  // namespace quib
