// What the words of a command stand for: parameters, identifiers,
// variables, "#", braces and "$+", evaluated in passes over the tokens.
#include <fmt/printf.h>

#include "app/print.h"
#include "app/window.h"
#include "script/identifiers.h"
#include "script/invocation.h"
#include "remote/events.h"
#include "remote/variables.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr int kMaxPasses = 100;

// set, unset, inc and dec name the variable they change; "/" and "." in
// front of the command do not matter.
bool changesvariable(std::string_view word) {
  while (!word.empty() && (word[0] == ' ' || word[0] == '.' || word[0] == '/'))
    word.remove_prefix(1);
  return equalsIgnoreCase(word, "set") || equalsIgnoreCase(word, "unset") ||
         equalsIgnoreCase(word, "inc") || equalsIgnoreCase(word, "dec");
}

// The variable is what such a command changes: right after its name, or
// after its "-s" or "-q" switch.
bool variableobject(TokenList& tokens, TokenList::iterator at) {
  if (at == tokens.begin()) return false;
  const auto before = std::prev(at);
  if (changesvariable(before->text)) return true;
  if (!equalsIgnoreCase(before->text, "-s") && !equalsIgnoreCase(before->text, "-q")) return false;
  return before != tokens.begin() && std::prev(before) == tokens.begin() &&
         changesvariable(tokens.front().text);
}

// A "%" word is the variable's value, unless the command changes it.
int variable(TokenList& tokens, TokenList::iterator at) {
  if (at->text.size() == 1 || variableobject(tokens, at)) {
    at->state = TokenState::Done;
    return Continue;
  }
  std::string value;
  getvar(at->text, value);
  setvalue(*at, value);
  return Continue;
}

// A plain word stays as it is; a remote handler first offers it to the
// remote identifiers.
int literal(const Invocation& inv, Token& t) {
  std::string value;
  if (inv.mode == Mode::Remote && parse(t.text, value))
    setvalue(t, value);
  else
    t.state = TokenState::Done;
  return Continue;
}

int dollar(Invocation& inv, TokenList& tokens, TokenList::iterator at, TokenList::iterator limit) {
  Token& t = *at;
  std::string_view word = t.text;
  if (word[0] != '$') word.remove_prefix(1);
  if (word == "$" || word == "$$") {
    t.state = TokenState::Done;
    return Continue;
  }
  const std::string_view name = word.substr(word.substr(0, 2) == "$$" ? 2 : 1);
  if (isDigit(name[0])) {
    std::string value;
    if (!parametervalue(inv, t.text, value)) return Stop;
    setvalue(t, value);
    return Continue;
  }
  if (name[0] == '*') {
    inv.starLoop = true;
    t.state = TokenState::Done;
    return Continue;
  }
  return evaluateidentifier(inv, tokens, at, limit);
}

int channelword(const Invocation& inv, Token& t) {
  const WindowRecord* rec = findhwnd(inv.window);
  setvalue(t, rec && rec->kind == WindowKind::Channel ? std::string_view(rec->name) : "");
  return Continue;
}

int chatnick(const Invocation& inv, Token& t) {
  if (inv.mode == Mode::Remote) return literal(inv, t);
  std::string nick;
  if (!chatPartner(inv.window, nick)) {
    t.state = TokenState::Done;
    return Continue;
  }
  nick += std::string_view(t.text).substr(6);
  setvalue(t, nick);
  return Continue;
}

// A "$+" in a normal pass: gone at either end of the list, one of two in a
// row, else it joins the values of its neighbours once both have them.
TokenList::iterator joinpass(TokenList& tokens, TokenList::iterator at, bool& waiting) {
  const auto next = std::next(at);
  if (at == tokens.begin() || next == tokens.end()) return tokens.erase(at);
  if (next->state != TokenState::Done && next->text == "$+") {
    tokens.erase(next);
    return at;
  }
  const auto left = std::prev(at);
  if (left->state != TokenState::Done || next->state != TokenState::Done) {
    at->state = TokenState::Joining;
    waiting = true;
    return next;
  }
  std::string joined = left->empty ? std::string() : left->text;
  if (!next->empty) joined += skipblanks(next->text);
  setvalue(*left, joined);
  tokens.erase(at);
  return tokens.erase(next);
}

}  // namespace

int evaluatetoken(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                  TokenList::iterator limit) {
  Token& t = *at;
  const std::string_view word = t.text;
  if (word.empty()) {
    setvalue(t, "");
    return Continue;
  }
  switch (word[0]) {
    case '$':
      return dollar(inv, tokens, at, limit);
    case '#':
    case '&':
    case '+':
      if (word.size() > 2 && word[1] == '$') return dollar(inv, tokens, at, limit);
      if (word == "#") return channelword(inv, t);
      if (word[0] == '#') {
        t.state = TokenState::Done;
        return Continue;
      }
      return literal(inv, t);
    case '%':
      return variable(tokens, at);
    case '*': {
      std::string value;
      if (starparameters(inv, word, value))
        setvalue(t, value);
      else
        t.state = TokenState::Done;
      return Continue;
    }
    case '{':
    case '}':
      if (word.size() != 1) return literal(inv, t);
      if (inv.blocksSeen || inv.group)
        setvalue(t, "");
      else
        t.state = TokenState::Done;
      return Continue;
    case '=':
      if (startsWithIgnoreCase(word, "=$nick")) return chatnick(inv, t);
      return literal(inv, t);
    default:
      return literal(inv, t);
  }
}

int evaluaterange(Invocation& inv, TokenList& tokens, TokenList::iterator at,
                  TokenList::iterator to) {
  while (at != to) {
    if (at->state == TokenState::Pending && !evaluatetoken(inv, tokens, at, to)) return Stop;
    ++at;
  }
  return Continue;
}

int evaluatetokens(Invocation& inv, TokenList& tokens, bool brackets) {
  if (brackets) {
    for (Token& t : tokens)
      if (t.state == TokenState::Pending && (t.text == "[[" || t.text == "]]"))
        setvalue(t, t.text == "[[" ? " [" : " ]");
    for (int result = Continue; bracketpass(inv, tokens, result);)
      if (result != Continue) return Stop;
  }
  for (int pass = 1;; ++pass) {
    bool waiting = false;
    for (auto at = tokens.begin(); at != tokens.end();) {
      if (at->state == TokenState::Done) {
        ++at;
      } else if (at->state == TokenState::Joining || at->text == "$+") {
        at = joinpass(tokens, at, waiting);
      } else {
        if (!evaluatetoken(inv, tokens, at, tokens.end())) return Stop;
        ++at;
      }
    }
    if (!waiting) return Continue;
    if (pass >= kMaxPasses) {
      reportstatus("*** Error evaluating command line!", kError);
      return Stop;
    }
  }
}

}  // namespace quib
