#pragma once
// Server entries and the current server. An entry is one text:
// description "SERVER:" host ":" ports [":" password] ["GROUP:" group],
// ports being one port or several separated by commas. In memory an entry
// holds its password; the servers file and quib.ini never do, the password
// being kept with the other secrets under the entry's description. Main
// thread only.

#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

inline constexpr int kDefaultPort = 6667;

// The current server, which the connection uses. A port written with a
// leading "+" ("+6697") asks for TLS: ServerTls.
extern std::string szDesc, szHostName, szPassword, szGroup;
extern int Port;
extern bool ServerTls;

// A port as written at the start of text, up to the next "," or ":"; one
// that is no usable port gives the default port, without TLS.
struct PortChoice {
  int port = kDefaultPort;
  bool tls = false;
};
PortChoice portchoice(std::string_view text);
// The port as written back: "+6697" for TLS.
std::string porttext(int port, bool tls);
// Where the host of "host:ports..." ends: at the first ":", or after the "]"
// of an IPv6 address written in brackets ("[::1]:6667").
std::size_t hostend(std::string_view text);
// The same for a server word typed by the user (a command, the command
// line), where an IPv6 address may also stand bare, without a port.
std::size_t wordhostend(std::string_view word);
// The host without the brackets of an IPv6 address, and back: an address
// with colons is written in brackets wherever a port may follow it.
std::string_view barehost(std::string_view host);
std::string bracketedhost(std::string_view host);
// Whether a server word names a host (with a dot, or an IPv6 address) rather
// than a server group.
bool namesahost(std::string_view word);
// The server used for this connection: host[:port] or a group.
extern std::string szCHN;

// Makes the entry the current server; with several ports one is picked at
// random, avoiding the port used before when it can.
void extractserv(std::string_view entry);
// Starts the port draws afresh from seed (tests).
void seedports(unsigned seed);

// The parts of an entry. One without "SERVER:" is a host with ports, known by
// its host.
struct ServerFields {
  std::string description, host, ports, password, group;
};
ServerFields entryfields(std::string_view entry);
// Whether the server dialog can edit the entry: it has "SERVER:", a host
// after it and something after the host's ":".
bool editableentry(std::string_view entry);
// The entry the server dialog makes of its fields; the group is cut at its
// first blank and to 20 characters.
std::string buildentry(const ServerFields& fields);

// The entry as it may be stored: any password part left out.
std::string storedEntry(std::string_view entry);
// Gives each entry without a password the one kept for its description.
void fillpasswords(LineList& list);
// Writes the list to its section of the servers file, the passwords going
// into the secrets (which then hold those of the list and the current server
// only).
bool saveservers(const LineList& list, const std::string& file);

// Writes the identity and the current server to [Quib] and the server list
// to the servers file.
bool savesetup();

}  // namespace quib
