#pragma once
// Conditions: if, elseif and else with their comparisons, "&&" and "||"
// chains and brace blocks. They are recognised at the head of a command
// before its words are evaluated, and their state belongs to one
// invocation. Main thread only.

#include <cstddef>
#include <string_view>

#include "script/invocation.h"

namespace quib {

// What runs of a command after its conditions.
enum class Branch {
  Run,   // the tokens left are the command
  Skip,  // nothing of it runs; the next piece or line follows
  Stop,  // a message was printed; the command list ends
};

// Recognises if, elseif and else at the head of the tokens, evaluates the
// conditions and leaves the command that runs, skipping a false block.
Branch runconditions(Invocation& inv, TokenList& tokens, bool brackets);

// Cuts the condition off the front of tokens: a "(" group (enclosing pairs
// taken off), or the words up to "{", "||" or "&&"; joined and cut again into
// condition. False when the condition is empty.
bool getnextcomparison(TokenList& tokens, TokenList& condition);

// The evaluated condition: 1 true, 0 false, -1 invalid format, -2 unknown
// operator. The tokens it used are marked.
int evaluateif(TokenList& condition);

// Digit strings compare as numbers (an empty value counts as 0), anything
// else as text ignoring case: negative, 0 or positive.
int compare(std::string_view a, std::string_view b);

// The first "{" of text that stands as a word: at the start or after a
// blank, and followed by a blank or the end. npos when there is none.
std::size_t findopenbracket(std::string_view text);
// Skips a block whose opener stands in the current piece or line, after
// is the text behind the opener: the pieces and lines that follow are
// passed, their braces counted into the invocation's depth, until the
// block's braces balance; the current piece or line is then the one holding
// the closing "}". False when the lines run out.
bool findclosebracket(Invocation& inv, std::string_view after);

}  // namespace quib
