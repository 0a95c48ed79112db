#pragma once
// The state of one invocation of the evaluator (one call of nparseinput),
// shared by its parts: token evaluation, parameters, brackets, identifiers,
// conditions and jumps. Nothing here outlives the invocation. Main thread
// only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/print.h"
#include "script/commands.h"
#include "script/evaluate.h"
#include "script/tokens.h"

namespace quib {

// A label line seen so far: its name as written after ":" (a "%" name
// included), its line and the brace depth there.
struct Label {
  std::string name;
  std::size_t line = 0;
  int braces = 0;
};

// If-state: a condition is being evaluated, or the last one was false so an
// elseif or else applies.
enum class IfState { None, Evaluating, WasFalse };

struct Invocation {
  Hwnd window = 0;
  Mode mode = Mode::Script;
  int depth = 0;
  bool remote = false;
  bool group = false;  // a brace group body: ends when braces fall below 1
  int braces = 0;
  const AliasLine* current = nullptr;  // the alias whose body runs here

  // The lines, copied so that a command changing the list it came from
  // (an alias redefining itself) cannot pull them away. The vectors keep
  // their room between invocations: count says how many are in use.
  std::vector<std::string> lines;
  std::size_t lineCount = 0;
  std::size_t line = 0;
  // The " | " pieces of the current line; pieceCount 0: no piece list.
  std::vector<std::string> pieces;
  std::size_t pieceCount = 0;
  std::size_t piece = 0;

  // The parameter string and its words ($1 is params[0]).
  std::string parameters;
  bool hasParameters = false;
  std::vector<std::string_view> params;
  // Parameters handed over word by word, when a word may hold blanks (a
  // dropped file's path); params then views these instead of the string.
  std::vector<std::string> givenWords;

  std::vector<Label> labels;  // oldest first; searched from the back
  std::string target;         // the label a forward goto is looking for
  bool searching = false;

  IfState ifState = IfState::None;
  bool blocksSeen = false;  // from the first if on, "{" and "}" words are dropped
  std::string answer;       // the last $? answer, for $!
  long long result = 0;     // N of the last "return N" of an alias called from here
  bool starLoop = false;    // the command holds $*
  // Values of $read and $readini that became words of the current command: a
  // file line that reads itself would otherwise never end.
  int expansions = 0;

  // Work areas of the command being run.
  TokenList tokens;
  std::string command;
  CommandCall call;

  // The text of the current command: its piece, or its line.
  std::string_view currentText() const {
    return pieceCount ? std::string_view(pieces[piece]) : std::string_view(lines[line]);
  }
};

// Makes the line the current one, cut into pieces when it holds " | " and
// is no comment; the current piece is the first.
void loadline(Invocation& inv, std::size_t line);

// The texts run as commands of their own right after the current one, as
// if the line had held them as " | " pieces.
void insertpieces(Invocation& inv, const std::vector<std::string>& texts);

// Names what is being made, for the message when memory runs out: it goes
// into the status window, or with inWindow into the invocation's window.
void allocating(const char* message, bool inWindow = false, int colour = kError);

// Messages: "(n)" into the invocation's window (the status window when it is
// gone), and into the status window.
void report(const Invocation& inv, std::string_view text, int colour);
void reportstatus(std::string_view text, int colour);

// Control+Break between commands and on jumps: prints the break message
// once and answers true when the script must stop. Lets the platform
// deliver its events every so often.
bool breakpending();

// Token evaluation (evaluate.cpp): every pending token of the list, with
// the "[ ]" groups first when brackets is set. Answers 0 to stop the
// command list (a message was printed, or a "$$" found no value).
int evaluatetokens(Invocation& inv, TokenList& tokens, bool brackets);
// One token, whatever its kind; an identifier with arguments evaluates its
// argument tokens first. Words an identifier takes after it ($dde, $?="...")
// are taken only from before limit.
int evaluatetoken(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                  TokenList::iterator limit);
// Evaluates the token at and the following tokens up to to, left to right.
int evaluaterange(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                  TokenList::iterator to);

// Parameters (parameters.cpp).
void splitparameters(Invocation& inv);
// Word n of the parameters (from 1), or null.
const std::string_view* parameter(const Invocation& inv, long long n);
// "$N", "$$N", "#$N": the value of parameter N (with the prefix and the
// text after the digits); false for "$$N" without parameter N.
bool parametervalue(const Invocation& inv, std::string_view word, std::string& out);
// "*N", "*N-", "*N-M": whether the word has that form, and its value.
bool starparameters(const Invocation& inv, std::string_view word, std::string& out);

// "[ ]" groups (brackets.cpp): evaluates the innermost group and removes
// its brackets; false when no pair is left.
bool bracketpass(Invocation& inv, TokenList& tokens, int& result);

}  // namespace quib
