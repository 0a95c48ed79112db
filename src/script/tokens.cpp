#include "script/tokens.h"

#include "util/text.h"

namespace quib {

namespace {

// Spare token nodes, kept for the whole run of the program: a node's text
// keeps its room, so a script that runs again and again settles down to no
// allocations for its words.
std::list<Token>& spare() {
  static auto* nodes = new std::list<Token>;
  return *nodes;
}

constexpr std::size_t kSpareMax = 4096;

}  // namespace

TokenList::iterator TokenList::insert(iterator before, std::string_view word) {
  std::list<Token>& pool = spare();
  if (pool.empty()) return items_.insert(before, Token{std::string(word)});
  items_.splice(before, pool, pool.begin());
  iterator made = std::prev(before);
  made->text.assign(word);
  made->state = TokenState::Pending;
  made->empty = false;
  made->used = false;
  return made;
}

TokenList::iterator TokenList::erase(iterator at) {
  const iterator next = std::next(at);
  std::list<Token>& pool = spare();
  if (pool.size() < kSpareMax)
    pool.splice(pool.begin(), items_, at);
  else
    items_.erase(at);
  return next;
}

TokenList::iterator TokenList::erase(iterator from, iterator to) {
  while (from != to) from = erase(from);
  return to;
}

void TokenList::splice(iterator before, TokenList& other, iterator from, iterator to) {
  items_.splice(before, other.items_, from, to);
}

void TokenList::clear() {
  erase(begin(), end());
}

void assigncut(std::string& out, std::string_view text, std::size_t max) {
  if (text.size() <= max)
    out.assign(text);
  else
    out = cutTo(text, max);
}

void cuttokens(std::string_view text, TokenList& out) {
  forEachWord(text, [&](std::string_view word) {
    out.push_back(word);
    return true;
  });
}

void setvalue(Token& token, std::string_view value) {
  token.state = TokenState::Done;
  token.empty = value.empty();
  if (token.empty)
    token.text.assign("$null");
  else
    assigncut(token.text, value, kValueMax);
}

void jointokens(const TokenList& tokens, std::string& out) {
  out.clear();
  bool first = true;
  for (const Token& t : tokens) {
    if (t.empty) continue;
    const std::size_t blank = first ? 0 : 1;
    if (out.size() + blank + t.text.size() >= kCommandMax) break;
    if (blank) out += ' ';
    out += t.text;
    first = false;
  }
}

std::string_view skipblanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool iscomment(std::string_view text) {
  text = skipblanks(text);
  if (!text.empty() && text[0] == ';') return true;
  return startsWithIgnoreCase(text, "rem") && (text.size() == 3 || text[3] == ' ');
}

bool haspieces(std::string_view line) {
  return line.find(" | ") != std::string_view::npos;
}

std::size_t cutpieces(std::string_view line, std::vector<std::string>& pieces) {
  std::size_t count = 0;
  for (std::size_t at = 0;;) {
    const std::size_t bar = line.find(" | ", at);
    const std::string_view piece =
        line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at);
    if (count < pieces.size())
      pieces[count].assign(piece);
    else
      pieces.emplace_back(piece);
    ++count;
    if (bar == std::string_view::npos) return count;
    at = bar + 3;
  }
}

int countbrackets(std::string_view text) {
  if (iscomment(text)) return 0;
  int depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '{' && c != '}') continue;
    const bool last = i + 1 == text.size();
    const bool wordEnd = last || text[i + 1] == ' ';
    const char before = i == 0 ? ' ' : text[i - 1];
    const bool wordStart = before == ' ' || (c == '{' && before == ':');
    if (last || (wordEnd && wordStart)) depth += c == '{' ? 1 : -1;
  }
  return depth;
}

std::string_view commandtext(std::string_view line) {
  line = skipblanks(line);
  if (line.substr(0, 2) == "//")
    line.remove_prefix(2);
  else if (!line.empty() && line[0] == '/')
    line.remove_prefix(1);
  return line;
}

int countline(std::string_view line) {
  if (iscomment(commandtext(line)) || !haspieces(line)) return countbrackets(commandtext(line));
  int depth = 0;
  for (std::size_t at = 0;;) {
    const std::size_t bar = line.find(" | ", at);
    depth += countbrackets(commandtext(
        line.substr(at, bar == std::string_view::npos ? std::string_view::npos : bar - at)));
    if (bar == std::string_view::npos) return depth;
    at = bar + 3;
  }
}

int countparens(std::string_view text) {
  int depth = 0;
  for (char c : text) depth += c == '(' ? 1 : c == ')' ? -1 : 0;
  return depth;
}

}  // namespace quib
