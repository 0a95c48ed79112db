#pragma once
// IRCv3 capability negotiation: CAP LS 302 at logon, requests for the
// capabilities this client acts on, SASL through AUTHENTICATE, and CAP END
// on every path so that the logon never waits on it. It runs only when the
// user turned it on ([IRCv3] caps=on), set a SASL account for the server or
// reaches it over TLS, so a plain logon stays the lines it always was. Main
// thread only.

#include <string>
#include <string_view>

namespace quib {

struct ServerLine;

// What the user set for the connection being made, read at its logon.
struct CapSettings {
  bool negotiate = false;
  std::string account;   // SASL PLAIN when set
  std::string password;  // from the protected store, never shown or logged
  // SASL EXTERNAL: the TLS connection presents the entry's client
  // certificate and no password is kept, so the certificate is the login.
  bool external = false;
  bool disconnectOnSaslFailure = false;
};

// Reads the settings for the current server (szDesc) from quib.ini and the
// secrets.
CapSettings capSettingsForServer();

// The switches of [IRCv3] in quib.ini, as the options dialog edits them:
// caps=on negotiates with every server, saslfailure=disconnect ends a
// connection whose SASL login failed.
struct Ircv3Switches {
  bool caps = false;
  bool disconnectOnSaslFailure = false;
};
Ircv3Switches ircv3switches();
// Writes only the switches that changed; false when a write failed.
bool saveircv3switches(const Ircv3Switches& switches);

// The socket is connected: sends CAP LS 302 ahead of the logon when wanted.
void beginCapabilities(const CapSettings& settings);
// Whether the server turned the capability on for this connection.
bool capEnabled(std::string_view name);
// The connection ended or starts again: nothing is negotiated.
void resetCapabilities();
// Once a second: a server that never finishes the negotiation gets CAP END.
void tickCapabilities();

// Server lines: CAP, AUTHENTICATE, the welcome and the SASL numerics (900
// to 908).
void cap(ServerLine& line);
void authenticate(ServerLine& line);
void welcomed();
void saslReply(ServerLine& line, int numeric);
// What the capabilities bring: a nick's new user and host (chghost), and
// lines kept off the screen (away-notify, account-notify, tag-only messages,
// batch markers).
void chghost(ServerLine& line);
void quietly(ServerLine& line);

}  // namespace quib
