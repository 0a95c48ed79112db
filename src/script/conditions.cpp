// if, elseif and else: cutting a condition off the command, comparing its
// values, following "&&" and "||" chains and skipping false blocks.
#include "script/conditions.h"

#include <fmt/printf.h>

#include <array>

#include "app/print.h"
#include "app/window.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

bool digitsonly(std::string_view text) {
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

bool isnull(std::string_view value) {
  return equalsIgnoreCase(value, "$null");
}

// A digit string as a 64-bit number; false when it does not fit.
bool tonumber64(std::string_view digits, unsigned long long& out) {
  out = 0;
  for (char c : digits) {
    if (out > (~0ULL - 9) / 10) return false;
    out = out * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

// "//": both are numbers, the first is not 0 and divides the second.
bool divides(std::string_view a, std::string_view b) {
  unsigned long long x = 0, y = 0;
  if (a.empty() || b.empty() || !digitsonly(a) || !digitsonly(b) || !tonumber64(a, x) ||
      !tonumber64(b, y))
    return false;
  return x != 0 && y % x == 0;
}

bool containsnocase(std::string_view text, std::string_view sub) {
  return toLower(text).find(toLower(sub)) != std::string::npos;
}

bool isop(const std::string_view nick, std::string_view channel, bool opOnly) {
  WindowRecord* rec = channelWindow(channel);
  if (!rec) return false;
  const int status = user(nick, rec, kNickStatus);
  return opOnly ? status == kStatusOp : status != 0;
}

bool joinoperator(const Token& t) {
  return t.state == TokenState::Pending && (t.text == "&&" || t.text == "||");
}

bool opensblock(const Token& t) {
  return t.state == TokenState::Pending && t.text == "{";
}

Branch refuse(const Invocation& inv, std::string_view name, std::string_view problem) {
  report(inv, fmt::sprintf("* /%s: %s", name, problem), kFeedback);
  return Branch::Stop;
}

// The condition after an operator that cannot change the outcome is passed
// over: the words up to its "(" group, then the group.
void skipcondition(TokenList& tokens, bool afterAnd) {
  while (!tokens.empty()) {
    const Token& t = tokens.front();
    if (!t.text.empty() && t.text[0] == '(') break;
    if (opensblock(t)) return;
    if (t.state == TokenState::Pending && t.text == (afterAnd ? "||" : "&&")) return;
    tokens.erase(tokens.begin());
  }
  int depth = 0;
  while (!tokens.empty() && !opensblock(tokens.front())) {
    depth += countparens(tokens.front().text);
    tokens.erase(tokens.begin());
    if (depth <= 0) return;
  }
}

// A false block: passed over from its opener to its matching "}".
Branch skipblock(Invocation& inv, std::string_view name) {
  const std::string_view text = inv.currentText();
  const std::size_t opener = findopenbracket(text);
  if (opener == std::string_view::npos) return refuse(inv, name, "open bracket not found");
  // The text moves when the scan loads other lines: take what follows the
  // opener first.
  const std::string after(text.substr(opener + 1));
  if (!findclosebracket(inv, after)) return refuse(inv, name, "close bracket not found");
  inv.ifState = IfState::WasFalse;
  return Branch::Skip;
}

// if or elseif: the conditions of the chain decide, then the rest of the
// command runs, is skipped, or its block is passed over.
Branch doif(Invocation& inv, TokenList& tokens, bool brackets, std::string_view name) {
  tokens.erase(tokens.begin());
  if (tokens.empty()) return refuse(inv, name, "insufficient parameters");
  inv.blocksSeen = true;
  inv.ifState = IfState::Evaluating;
  bool result = false;
  for (;;) {
    allocating(
        name == "elseif" ? "* /elseif: error allocating memory" : "* /if: error allocating memory",
        true, kFeedback);
    TokenList condition;
    if (!getnextcomparison(tokens, condition)) return refuse(inv, name, "invalid format");
    if (!evaluatetokens(inv, condition, brackets)) return Branch::Stop;
    const int outcome = evaluateif(condition);
    if (outcome == -1) return refuse(inv, name, "invalid format");
    if (outcome == -2) {
      const std::string_view op = skipblanks(std::next(condition.begin())->text);
      return refuse(inv, name, fmt::sprintf("\"%s\" unknown operator", op));
    }
    result = outcome == 1;
    for (auto t = condition.begin(); t != condition.end();) t = t->used ? condition.erase(t) : ++t;
    tokens.splice(tokens.begin(), condition, condition.begin(), condition.end());
    if (tokens.empty()) return refuse(inv, name, "insufficient parameters");

    bool again = false;
    while (!tokens.empty() && joinoperator(tokens.front())) {
      const bool afterAnd = tokens.front().text == "&&";
      tokens.erase(tokens.begin());
      if (afterAnd == result) {
        again = true;
        break;
      }
      skipcondition(tokens, afterAnd);
      if (tokens.empty() && result) return refuse(inv, name, "ambiguous format");
    }
    if (!again) break;
    // The rest is a new if command of its own.
    name = "if";
    if (tokens.empty()) return refuse(inv, name, "insufficient parameters");
  }
  if (result) {
    while (!tokens.empty() && opensblock(tokens.front())) tokens.erase(tokens.begin());
    return Branch::Run;
  }
  if (tokens.empty() || !opensblock(tokens.front())) {
    inv.ifState = IfState::WasFalse;
    return Branch::Skip;
  }
  return skipblock(inv, name);
}

std::string_view withoutslash(std::string_view word) {
  if (!word.empty() && word[0] == '/') word.remove_prefix(1);
  return word;
}

}  // namespace

Branch runconditions(Invocation& inv, TokenList& tokens, bool brackets) {
  for (;;) {
    while (!tokens.empty() && (inv.blocksSeen || inv.group) && opensblock(tokens.front()))
      tokens.erase(tokens.begin());
    if (tokens.empty() || tokens.front().state != TokenState::Pending) return Branch::Run;
    const std::string_view word = withoutslash(tokens.front().text);
    const bool wasFalse = inv.ifState == IfState::WasFalse;
    Branch branch;
    if (equalsIgnoreCase(word, "if")) {
      branch = doif(inv, tokens, brackets, "if");
    } else if (equalsIgnoreCase(word, "elseif") && wasFalse) {
      branch = doif(inv, tokens, brackets, "elseif");
    } else if (equalsIgnoreCase(word, "else") && wasFalse) {
      tokens.erase(tokens.begin());
      if (tokens.empty()) return refuse(inv, "else", "insufficient parameters");
      inv.ifState = IfState::None;
      continue;
    } else if (equalsIgnoreCase(word, "elseif") || equalsIgnoreCase(word, "else")) {
      // The chain already took a branch (or had no if): the command goes,
      // with its block if it opens one.
      inv.ifState = IfState::None;
      const std::string_view text = inv.currentText();
      const std::size_t opener = findopenbracket(text);
      if (opener != std::string_view::npos)
        findclosebracket(inv, std::string(text.substr(opener + 1)));
      return Branch::Skip;
    } else {
      inv.ifState = IfState::None;
      return Branch::Run;
    }
    if (branch != Branch::Run) return branch;
  }
}

bool getnextcomparison(TokenList& tokens, TokenList& condition) {
  // The outermost group ends the condition; a pair inside it comes off only
  // when it encloses the whole condition, so '((a == b))' loses both.
  auto end = tokens.end();
  for (bool outer = true;
       !tokens.empty() && !tokens.front().text.empty() && tokens.front().text[0] == '(';
       outer = false) {
    int depth = 0;
    auto balance = tokens.begin();
    for (; balance != tokens.end(); ++balance) {
      depth += countparens(balance->text);
      if (depth == 0) break;
    }
    if (balance == tokens.end()) {
      if (outer) return false;
      break;
    }
    if (!outer && std::next(balance) != end) break;
    end = std::next(balance);
    if (tokens.front().text == "(")
      tokens.erase(tokens.begin());
    else
      tokens.front().text.erase(0, 1);
    const std::size_t close = balance->text.rfind(')');
    if (close != std::string::npos) balance->text.erase(close);
  }
  std::string joined;
  auto at = tokens.begin();
  for (; at != end; ++at) {
    if (at->state == TokenState::Pending &&
        (at->text == "{" || at->text == "||" || at->text == "&&"))
      break;
    if (!joined.empty()) joined += ' ';
    joined += at->text;
  }
  tokens.erase(tokens.begin(), at);
  cuttokens(joined, condition);
  return !condition.empty();
}

int evaluateif(TokenList& condition) {
  // A comparison uses at most its first three words.
  std::array<Token*, 3> t{};
  std::size_t count = 0;
  for (auto at = condition.begin(); at != condition.end() && count < t.size(); ++at)
    t[count++] = &*at;
  if (count == 0 || skipblanks(t[0]->text).empty()) return -1;
  const std::string_view first = t[0]->text;
  t[0]->used = true;
  if (count == 1) return !isnull(first) && !equalsIgnoreCase(first, "$false");

  std::string_view op = t[1]->text;
  t[1]->used = true;
  const bool negated = !op.empty() && op[0] == '!';
  if (negated) op.remove_prefix(1);
  if (op.empty()) return -1;
  Token* second = t[2];
  const std::string_view other = second ? std::string_view(second->text) : std::string_view();
  const auto answer = [negated](bool r) { return (negated ? !r : r) ? 1 : 0; };
  const auto use = [second] { second->used = true; };
  const bool channel = second && chanprefix(other);

  if (equalsIgnoreCase(op, "isnum") || equalsIgnoreCase(op, "ischan") ||
      equalsIgnoreCase(op, "isauto") || equalsIgnoreCase(op, "isignore") ||
      equalsIgnoreCase(op, "isprotect") || equalsIgnoreCase(op, "isnotify")) {
    if (isnull(first)) return answer(false);
    if (equalsIgnoreCase(op, "isnum")) {
      bool r = digitsonly(first);
      const std::size_t dash = other.find('-');
      if (second && dash != std::string_view::npos) {
        use();
        const std::string_view low = other.substr(0, dash), high = other.substr(dash + 1);
        r = r && (low.empty() || compare(first, low) >= 0) &&
            (high.empty() || compare(first, high) <= 0);
      }
      return answer(r);
    }
    if (equalsIgnoreCase(op, "ischan")) return answer(channelWindow(first) != nullptr);
    if (equalsIgnoreCase(op, "isauto")) {
      if (!channel) return answer(findop(first) != nullptr);
      use();
      return answer(doopnick(first, other) != nullptr);
    }
    if (equalsIgnoreCase(op, "isignore")) {
      if (second) use();
      return answer(doignore(first, other) != nullptr);
    }
    if (equalsIgnoreCase(op, "isprotect")) {
      if (channel) use();
      return answer((channel && doprotectnick(first, other)) || doprotectnick(first, ""));
    }
    return answer(findnotifynick(first));
  }
  if (!second) return -1;
  use();
  if (op[0] == '=') return answer(compare(first, other) == 0);
  if (isnull(first)) return answer(false);
  if (op == ">=") return compare(first, other) >= 0;
  if (op == "<=") return compare(first, other) <= 0;
  if (op == "<") return compare(first, other) < 0;
  if (op == ">") return compare(first, other) > 0;
  if (op == "//") return divides(first, other);
  if (op == "\\\\") return !divides(first, other);
  if (equalsIgnoreCase(op, "isin")) return answer(containsnocase(other, first));
  if (equalsIgnoreCase(op, "iswm")) return answer(findmatch(first, other));
  if (equalsIgnoreCase(op, "ison")) return answer(isop(first, other, false));
  if (equalsIgnoreCase(op, "isop")) return answer(isop(first, other, true));
  return -2;
}

int compare(std::string_view a, std::string_view b) {
  if (!digitsonly(a) || !digitsonly(b)) return compareIgnoreCase(a, b);
  // Any length of digits: without leading zeros the longer number is the
  // larger, and numbers of one length compare as text.
  const auto significant = [](std::string_view d) {
    while (!d.empty() && d[0] == '0') d.remove_prefix(1);
    return d;
  };
  a = significant(a);
  b = significant(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

std::size_t findopenbracket(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '{' && (i == 0 || text[i - 1] == ' ') &&
        (i + 1 == text.size() || text[i + 1] == ' '))
      return i;
  return std::string_view::npos;
}

bool findclosebracket(Invocation& inv, std::string_view after) {
  int depth = 1 + countbrackets(after);
  while (depth > 0) {
    if (inv.pieceCount && inv.piece + 1 < inv.pieceCount) {
      ++inv.piece;
    } else if (inv.line + 1 < inv.lineCount) {
      loadline(inv, inv.line + 1);
    } else {
      return false;
    }
    const int count = countbrackets(commandtext(inv.currentText()));
    inv.braces += count;
    depth += count;
  }
  return true;
}

}  // namespace quib
