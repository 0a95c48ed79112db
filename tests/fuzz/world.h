#pragma once
// The program as the fuzz targets see it: the headless platforms, a program
// folder of its own, a status window, and a socket pair standing in for the
// server, whose far end throws away whatever is sent.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quib::fuzz {

// Before each input: every window closed, every list and setting at its
// start value, connected as "me" to "irc.test", the status window open.
void freshWorld();

// Runs the work the input posted to the main thread.
void settle();
// Settles, then reads and drops what the client sent, so the socket never
// fills.
void drainServer();
// The server's end of the connection, to read what the client sent.
int serverSocket();

// Options for the run from one byte of the input: which of the lists,
// remote switches and display choices are on.
void setOptions(std::uint8_t bits);

}  // namespace quib::fuzz
