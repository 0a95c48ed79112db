#pragma once
// The words of a command while it is evaluated, and the text rules shared by
// the evaluator, the conditions and the jumps: comments, " | " pieces and
// brace counting. Main thread only.

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "script/evaluate.h"

namespace quib {

// A joined command stays under this many characters.
inline constexpr std::size_t kCommandMax = 700;
// A value or a work text is kept within an evaluation buffer.
inline constexpr std::size_t kValueMax = kEvalBufferSize - 1;

enum class TokenState : std::uint8_t {
  Pending,  // not evaluated yet
  Done,     // evaluated: text holds the value
  Joining,  // a "$+" waiting for both neighbours
};

struct Token {
  std::string text;  // as written, or the value once evaluated
  TokenState state = TokenState::Pending;
  // The value is empty: text reads "$null" (what conditions see) and the
  // joined command leaves the token out.
  bool empty = false;
  bool used = false;  // conditions: taken by the comparison
};

// The tokens of one command. Nodes come from a pool and go back to it, so a
// running script does not allocate for every word of every command.
class TokenList {
 public:
  using iterator = std::list<Token>::iterator;
  using const_iterator = std::list<Token>::const_iterator;

  TokenList() = default;
  TokenList(const TokenList&) = delete;
  TokenList& operator=(const TokenList&) = delete;
  ~TokenList() { clear(); }

  // A new pending token with the text, in front of before.
  iterator insert(iterator before, std::string_view word);
  void push_back(std::string_view word) { insert(end(), word); }
  iterator erase(iterator at);
  // Removes [from, to).
  iterator erase(iterator from, iterator to);
  // Moves [from, to) of other in front of before.
  void splice(iterator before, TokenList& other, iterator from, iterator to);
  void clear();

  bool empty() const { return items_.empty(); }
  std::size_t size() const { return items_.size(); }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  Token& front() { return items_.front(); }

 private:
  std::list<Token> items_;
};

// out becomes text cut to max bytes (never within a UTF-8 sequence),
// reusing out's room.
void assigncut(std::string& out, std::string_view text, std::size_t max);

// Cuts text at blanks (a run of blanks counts as one) and appends the words.
void cuttokens(std::string_view text, TokenList& out);

// Stores a value in the token: evaluated, cut to kValueMax; an empty value
// reads "$null" and is marked empty.
void setvalue(Token& token, std::string_view value);

// Joins the values in order with one blank each, leaving out empty tokens.
// A token that would bring the text to kCommandMax characters or more is
// dropped with every token after it.
void jointokens(const TokenList& tokens, std::string& out);

// Blanks skipped.
std::string_view skipblanks(std::string_view text);

// A comment: its first non-blank character is ";", or it is the word "rem"
// (any case) alone or followed by a blank.
bool iscomment(std::string_view text);

// Cuts a line at every " | " into pieces; a bar without a blank on each
// side does not cut.
// The pieces fill pieces from the front (texts there keep their room) and
// the answer is their number.
bool haspieces(std::string_view line);
std::size_t cutpieces(std::string_view line, std::vector<std::string>& pieces);

// What the braces of a command text change the brace depth by: a "{" or "}"
// counts when it stands as a word of its own (at the start or after a blank,
// "{" also after ":", and followed by a blank), and always as the last
// character. Comments count nothing.
int countbrackets(std::string_view text);
// The same over a whole line, piece by piece, as the evaluator counts it:
// each command text without its leading "/" or "//".
int countline(std::string_view line);
// The command text of a line or piece: blanks skipped, then one "//" or "/".
std::string_view commandtext(std::string_view line);

// Every "(" adds one, every ")" takes one away.
int countparens(std::string_view text);

}  // namespace quib
