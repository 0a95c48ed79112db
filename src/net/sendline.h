#pragma once
// Sending lines to the server, and the lines that wait for room on the
// socket. Main thread only.

#include <string>
#include <string_view>

#include "app/linelist.h"

namespace quib {

// Lines that met a full socket, sent when it has room again. Value 0: an own
// line, kept as it goes out.
extern LineList wsln;

// Sends one line to the server. line should end in "\n" or "\r\n"; that end
// is kept ("\n" is added when there is none). queued nonzero is the line's
// class for flood protection, 0 sends at once. Answers 1 when the whole line
// went out, 0 when it waits, was refused or there is no connection.
int Sendline(std::string_view line, int queued);

// The bytes Sendline writes for line: one line only. Text after an embedded
// CR, LF or NUL (from a script's $lf, a file line, a DDE poke) is dropped, so
// nothing can smuggle a second command to the server.
std::string oneLine(std::string_view line);

// The socket has room again: sends the waiting lines in order.
void SendRemainingLines();

}  // namespace quib
