// Evaluation brackets: the words of the innermost "[ ]" group are evaluated
// before the rest of the command, and inside a group "$+" joins the words
// as written, so a name can be built and then evaluated:
// '[ %a. $+ [ $nick ] ]' is the variable named "%a." followed by the nick.
#include "script/invocation.h"

namespace quib {

namespace {

bool isjoin(const Token& t) {
  return t.state == TokenState::Pending && t.text == "$+";
}

// The words of a group, left to right; the closing bracket is the limit of
// what a word may take after it.
int evaluategroup(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                  TokenList::iterator close) {
  while (at != close) {
    for (auto plus = std::next(at); plus != close && isjoin(*plus); plus = std::next(at)) {
      const auto right = std::next(plus);
      if (right == close) break;
      std::string joined = at->empty ? std::string() : at->text;
      if (!right->empty) joined += skipblanks(right->text);
      if (at->state == TokenState::Done)
        setvalue(*at, joined);
      else
        at->text = std::move(joined);
      tokens.erase(plus);
      tokens.erase(right);
    }
    if (at->state == TokenState::Pending && !isjoin(*at) && !evaluatetoken(inv, tokens, at, close))
      return Stop;
    ++at;
  }
  return Continue;
}

}  // namespace

bool bracketpass(Invocation& inv, TokenList& tokens, int& result) {
  auto open = tokens.end();
  for (auto at = tokens.begin(); at != tokens.end(); ++at) {
    if (at->state != TokenState::Pending) continue;
    if (at->text == "[") {
      open = at;
    } else if (at->text == "]" && open != tokens.end()) {
      const auto first = tokens.erase(open);
      result = evaluategroup(inv, tokens, first, at);
      tokens.erase(at);
      return true;
    }
  }
  return false;
}

}  // namespace quib
