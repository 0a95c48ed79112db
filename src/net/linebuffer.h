#pragma once
// Assembly of received bytes into server lines. Main thread only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace quib {

// Longest server line kept; a longer one is handed over in pieces this long.
inline constexpr std::size_t kServerLineMax = 700;
// A line with message tags ("@...") may carry up to 8191 bytes of them in
// front of the line.
inline constexpr std::size_t kTaggedLineMax = 8191 + kServerLineMax;

// The line being assembled (LineLen is its size).
extern std::string LineBuf;

// The server-line parser, which puts itself here at start-up
// (irc/wiring.cpp); until then lines are dropped.
extern void (*receiveLine)(std::string_view line);
// A test that listens puts its own sink in front of the parser.
extern std::function<void(std::string_view line)> lineSink;

// Feeds received bytes into line assembly: carriage returns are dropped, a
// line feed ends the line, and a line that reaches kServerLineMax bytes is
// handed over as it is. Empty lines are handed over too.
void pushchars(const char* bytes, std::size_t count);

// An empty buffer, and lines going to the parser again, not to a test's sink.
void resetLineBuffer();

}  // namespace quib
