#pragma once
// The DDE service on the session bus, and the DDE calls out. Other programs
// of the same user ask our object for the client's state by topic (version,
// nick, server, channels, the nicks of a channel) and poke a command line to
// run or a server and channel to join; /dde, $dde and /speak reach other
// programs, and the browser link asks web browsers. Bus names are
// "quib32.dde." and the service name; topics, items and answers are the
// texts as they stand. Main thread only.

#include <optional>
#include <string>
#include <string_view>

namespace quib {

// The service name (at most 60 characters) and whether it is registered.
extern std::string szDDEName;
extern bool ddeServerOn;
// The speech program /speak reached last (0 or 1), tried first next time.
extern int speechService;
// A call out is waiting for its answer: the queue starts none meanwhile.
extern bool IndoDDE;

// The bus name of a service: characters outside A-Z, a-z, 0-9 and "_"
// become "_".
std::string ddeBusName(std::string_view service);

// Our object's answers: the answer to a request, nothing for a topic (or
// USERS item) that has none; whether a poke was processed.
std::optional<std::string> ddeRequest(std::string_view topic, std::string_view item);
bool ddePoke(std::string_view topic, std::string_view item, std::string_view data);

// Whether another program answers to the service name.
bool existsdde(std::string_view name);
// Gives up the registered name, and with on registers name; false when the
// name is in use elsewhere (after the warning) or the bus refused.
bool SetDDEServer(std::string_view name, bool on);
// [DDE] ServiceName and ServerStatus: starts the service unless another
// program has the name. savedde writes them back.
void loaddde();
void savedde();
// The service name given up (shutdown).
void CleanupDDE();

// Calls out. Poke sends data to the item; Request asks for the item and
// keeps the answer in data. timeoutMs -1 does not wait (pokes only). True
// when the other program was reached (and, for a request, answered).
enum class DdeMode { Poke = 0, Request = 2 };
bool doDDE(std::string_view service, std::string_view topic, std::string_view item,
           std::string& data, DdeMode mode, int timeoutMs);

// The queue of /dde: transactions leave at least ddedelay milliseconds
// apart, on timer 123, the first at once when none left within that time;
// one with an empty part is dropped unsent.
void queueDDE(std::string_view service, std::string_view topic, std::string_view item,
              std::string_view data, bool request);
void sendnextDDEcommand();
// Pokes that our own service was sent wait for the event loop, so they never
// run inside the command that sent them.
void runSelfPokes();

// The web browsers' services, tried in turn from the one that answered last.
bool doWWW(std::string_view topic, std::string_view item, std::string& data, DdeMode mode,
           int timeoutMs);
// The address the browser shows: the first quoted field of its window
// information; empty when no browser answers.
std::string browserUrl();
// Settles [Files] browser: kept when it names a program that is there,
// else the desktop's handler for web addresses (xdg-open), else empty.
void CheckBrowserName();

// Back to the values of a fresh start (tests).
void resetDde();

}  // namespace quib
