#pragma once
// The ident server: tells an IRC server which user owns the connection it is
// asking about, one query at a time. It names the user only for the server
// connection itself and only to that server; every other query hears
// NO-USER, so nobody can probe who owns this machine's other connections.
// Driven by frame messages 1065 to 1068 and the main timer. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

extern int ILSocket;     // listening, -1 when off
extern int ICSocket;     // the query being served, -1 when none
extern int identTimer;   // seconds left for the current query, 0 when none
extern std::string IBuf;  // the query as it arrives, then the reply

inline constexpr int kIdentTimeout = 40;
// A query longer than this without a line end is no query.
inline constexpr std::size_t kIdentQueryMax = 256;

// A connection whose user may be named: the peer's address and the ports at
// both ends.
struct IdentPair {
  std::uint32_t server = 0;  // host order
  std::uint16_t localPort = 0;
  std::uint16_t remotePort = 0;
};
// Our own live connections: the server connection, and the one to the SOCKS
// proxy while the proxy is asked (it may ask who we are).
std::vector<IdentPair> liveIdentPairs();

// The reply to one query line (without its line end) that came from the
// address from: "local , remote" with optional blanks. Empty when the line
// is no query (no comma, or ports that are not numbers from 1 to 65535).
std::string identAnswer(std::string_view query, std::uint32_t from,
                        const std::vector<IdentPair>& live);

// Message 1065: listens on the configured port when the server is on and
// has a user id; a port that cannot be bound is reported.
void IListen();
// Message 1066: takes one query and stops accepting until it ends.
void IConnect();
// Message 1067: the query's bytes.
void IReceive(int sock, std::intptr_t word);
// Message 1068, and at once after a query: sends the reply, then ends.
void IReply(int sock, std::intptr_t word);
// Ends the current query; mode 0 also stops listening, any other mode
// listens for the next query.
void iwerr(int mode);
// The frame's messages 1065 to 1068.
void IdentMessage(int message, std::intptr_t a, std::intptr_t b);
// Once a second: a silent query ends after kIdentTimeout seconds.
void tickIdent();

}  // namespace quib
