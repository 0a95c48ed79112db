#pragma once
// The parser of server lines and the helpers every handler of server
// commands shares. Main thread only.

#include <cstddef>
#include <string>
#include <string_view>

#include "irc/serverline.h"

namespace quib {

// printinfo appends at most this many tokens.
inline constexpr std::size_t kMaxPrintedTokens = 340;

extern bool dodebuglogging;  // raw lines go to debug.log

// Handles one line from the server.
void parseline(std::string_view line);
// The line cut into tokens, the sender's address taken off its prefix; the
// record parseline hands to the handler. It writes over what line held,
// keeping the room of its texts.
void cutline(ServerLine& line, std::string_view text);
// Appends the tokens from first on to msg (first >= 0) and prints msg into
// currwin in colour uc, with the separators asked for.
void printinfo(ServerLine& line, int first);
// Puts the time in front of text with the timestamp option: the line's
// server time when it has one. A line the server replays from its history
// (its time over a minute old) always shows its time, with the date when
// that is not today.
void stamp(std::string& text, const ServerLine& line);
char chanprefix(std::string_view name);
// Whether the line's sender is on the ignore list for the kind.
bool ignoring(const ServerLine& line, std::string_view kind);
void logtodebugfile(const std::string& path, std::string_view line);

}  // namespace quib
