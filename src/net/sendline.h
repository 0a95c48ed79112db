#pragma once
// Sending lines to the server; the lines that wait (net/flood.h) go when the
// socket has room again or the server answers a flood check. Main thread
// only.

#include <string>
#include <string_view>

namespace quib {

// Sends one line to the server. line should end in "\n" or "\r\n"; that end
// is kept ("\n" is added when there is none). queued nonzero is the line's
// class for flood protection (a line caused by another user); 0 sends at
// once. Answers 1 when the whole line went out, 0 when it waits, was
// refused or there is no connection.
int Sendline(std::string_view line, int queued);

// The bytes Sendline writes for line: one line only. Text after an embedded
// CR, LF or NUL (from a script's $lf, a file line, a DDE poke) is dropped, so
// nothing can smuggle a second command to the server.
std::string oneLine(std::string_view line);

// The socket has room again, or a check has ended: sends the waiting lines
// in order until the socket is full or a check is due.
void SendRemainingLines();

}  // namespace quib
