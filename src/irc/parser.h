#pragma once
// The current server line, cut into tokens, and the helpers every handler of
// server commands shares. Main thread only; valid until the next line.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

// A line has at most this many tokens; the last one keeps the rest of the line.
inline constexpr std::size_t kMaxTokens = 360;
inline constexpr std::size_t kMsgSize = 750;
// printinfo appends at most this many tokens.
inline constexpr std::size_t kMaxPrintedTokens = 340;

// Tokens of the current line: 0 the prefix nick (or the command of a line
// without prefix), 1 the command, then the parameters. An absent token reads
// as an empty text; has() tells absent from empty.
struct Tokens {
  std::vector<std::string> items;
  int trailing = 0;  // index of the trailing parameter, 0 when none

  bool has(std::size_t i) const { return i < items.size(); }
  const std::string& operator[](std::size_t i) const;
  std::size_t size() const { return items.size(); }
};

extern Tokens tk;
extern std::optional<std::string> userhost;  // user@host of the sender, when the prefix has "!"
extern std::string msg;                      // the message being built, at most kMsgSize bytes
extern int uc;                               // colour for printinfo
extern int mw, tab, beep, DoHL;              // printinfo's controls (PrintControls); reset by it
extern int ABlank;                           // separator after the message in the status window
extern int BBlank;                           // separator before it
extern bool dodebuglogging;                  // raw lines go to debug.log

void parseline(std::string_view line);
// Appends the tokens from first on to msg (first >= 0) and prints msg into
// currwin in colour uc, with the separators asked for.
void printinfo(int first);
char chanprefix(std::string_view name);
// Whether the current sender is on the ignore list for the kind.
bool ignoring(std::string_view kind);
void logtodebugfile(const std::string& path, std::string_view line);
// The tokens from first on, joined by single blanks.
std::string joinTokens(std::size_t first);

}  // namespace quib
