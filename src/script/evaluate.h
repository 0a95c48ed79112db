#pragma once
// The one evaluator of typed and script lines: plain text for the current
// conversation, or commands with their parameters, identifiers, variables,
// brackets, conditions and jumps, run as aliases or built-in commands.
// Re-entrant: an alias body runs in a nested evaluation. Main thread only.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/windowservices.h"
#include "util/linelist.h"

namespace quib {

enum class Mode : int { Typed = 0, Script = 1, Remote = 2, Literal = 3, External = 4 };

// Results of an evaluation; "return N" answers ReturnedValue + N.
enum EvalResult : int {
  Stop = 0,
  Continue = 1,
  Halted = 2,
  Returned = 3,
  GotoSearch = 4,  // internal: a forward goto search; never leaves nparseinput
  ReturnedValue = 100,
};

// Nesting of alias calls stops here.
inline constexpr int kMaxDepth = 100;
// Size of an evaluation buffer; a joined command stays under 700 characters.
inline constexpr std::size_t kEvalBufferSize = 720;

struct AliasLine;  // an alias of the alias list (script/aliases.h)

// Evaluates one line in the window.
int parseinput(Hwnd window, std::string_view line, std::optional<std::string_view> parameters,
               Mode mode);
// The same with the parameters given word by word ($1 is words[0]); a word
// may hold blanks and stays one parameter.
int parseinput(Hwnd window, std::string_view line, const std::vector<std::string>& words,
               Mode mode);

// Evaluates lines from first to last (blocks, goto and group bodies may step
// beyond the first). group: brace depth at entry; depth: alias nesting.
int nparseinput(Hwnd window, const LineList& lines, std::optional<std::string_view> parameters,
                Mode mode, int group, int depth, const AliasLine* current);

// Whether a line is being evaluated now: what arrives from outside (another
// program's command) waits until it ends.
bool evaluating();

// Control+Break: the key hook sets it; the running script stops before its
// next command or jump with "* Break: command halted!". A new script clears
// it when it starts.
extern bool breakRequested;

// Appends the nick a command in the window is about and answers true: the
// first selected nick of a channel's nick list, the latest private sender in
// the Message Window, the other side of a query, the selected entry of the
// notify list.
bool getnickname(Hwnd window, std::string& out);
// Appends the window's name and answers true when it is a channel window.
bool getchannelname(Hwnd window, std::string& out);

}  // namespace quib
