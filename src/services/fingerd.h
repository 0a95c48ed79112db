#pragma once
// The finger server: answers a finger query with the matching section of the
// finger file, one connection at a time. Driven by frame messages 1069 to
// 1072 and the main timer. Main thread only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

extern int fILSocket;       // listening, -1 when off
extern int fICSocket;       // the connection being served, -1 when none
extern std::string fingip;  // its peer, dotted
extern int fingerdTimer;    // seconds the connection may stay idle

// A query longer than this is cut here.
inline constexpr std::size_t kFingerQueryMax = 128;
// A connection that neither sends its query nor takes the answer for this
// long is dropped, so a silent peer cannot hold the server.
inline constexpr int kFingerdIdle = 30;

// The section header a query line (as received, line end and all) asks for:
// "[user]", or "[default]" for an empty query. The query ends at the first
// CR or LF; a leading "/W" (the long-form request) is dropped.
std::string fingersection(std::string_view query);
// Whether a file line opens the section (its start, ignoring case).
bool opensSection(std::string_view line, std::string_view header);

// Message 1069: listens on the finger port when the server is switched on;
// a port that cannot be bound is reported.
void fIListen();
// Message 1070: takes one connection and stops accepting until it ends.
void fIConnect();
// Message 1071: the query.
void fIReceive(int sock, std::intptr_t word);
// Message 1072: the next lines of the answer.
void fIReply(int sock, std::intptr_t word);
// Ends the connection; how 0 also stops listening, 1 and 2 listen on.
void fiwerr(int how);
// The frame's messages 1069 to 1072.
void FingerdMessage(int message, std::intptr_t a, std::intptr_t b);
// Once a second: an idle connection ends after kFingerdIdle seconds.
void tickFingerd();

}  // namespace quib
