// Labels, goto, halt and return.
#include "script/jumps.h"

#include <fmt/printf.h>

#include <algorithm>
#include <climits>

#include "app/print.h"
#include "remote/variables.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

// The name of a label text: after the ":" and blanks, up to the next blank.
std::string_view labelname(std::string_view text) {
  text = skipblanks(text.substr(1));
  return text.substr(0, text.find(' '));
}

// A label written as a variable stands for the variable's value up to its
// first blank; an unknown variable matches nothing.
bool labelmatches(std::string_view name, std::string_view target) {
  if (name.size() > 1 && name[0] == '%') {
    std::string value;
    if (!getvar(name, value)) return false;
    return equalsIgnoreCase(std::string_view(value).substr(0, value.find(' ')), target);
  }
  return equalsIgnoreCase(name, target);
}

// Goes on after the label: its line (cut into pieces again, with the
// label's piece current) and its brace depth.
int jumpto(Invocation& inv, const Label& label) {
  allocating("* /goto: error allocating memory", true, kError);
  const std::string name = label.name;
  const int braces = label.braces;
  loadline(inv, label.line);
  if (inv.pieceCount) {
    std::size_t piece = 0;
    for (; piece < inv.pieceCount; ++piece) {
      const std::string_view text = commandtext(inv.pieces[piece]);
      if (!text.empty() && text[0] == ':' && equalsIgnoreCase(labelname(text), name)) break;
    }
    if (piece == inv.pieceCount) {
      report(inv, fmt::sprintf("* /goto: \"%s\" not found", name), kFeedback);
      return Stop;
    }
    inv.piece = piece;
  }
  inv.braces = braces;
  return Continue;
}

}  // namespace

int addgoto(Invocation& inv, std::string_view text) {
  const std::string_view name = labelname(text);
  if (name.empty()) return Continue;
  for (const Label& label : inv.labels) {
    if (!equalsIgnoreCase(label.name, name)) continue;
    if (label.line == inv.line) return Continue;
    reportstatus(fmt::sprintf("* /goto: error duplicate \"%s\" found", name), kFeedback);
    ws().beep();
    return Stop;
  }
  allocating("*** Error allocating goto memory");
  inv.labels.push_back({std::string(name), inv.line, inv.braces});
  return Continue;
}

int labelline(Invocation& inv, std::string_view text) {
  if (!addgoto(inv, text)) return Stop;
  if (inv.searching && labelmatches(labelname(text), inv.target)) inv.searching = false;
  return Continue;
}

int dogotocommand(CommandCall& call) {
  Invocation* inv = call.invocation;
  if (!inv) return Continue;
  if (breakpending()) return Stop;
  const std::string& target = call.word(1);
  if (target.empty()) {
    report(*inv, "* /goto: insufficient parameters", kFeedback);
    return Stop;
  }
  for (auto label = inv->labels.rbegin(); label != inv->labels.rend(); ++label)
    if (labelmatches(label->name, target)) return jumpto(*inv, *label);
  allocating("* /goto: error allocating memory", true, kError);
  inv->target = target;
  inv->searching = true;
  return GotoSearch;
}

int dohaltcommand(CommandCall& /*call*/) {
  return Halted;
}

// "return N" ends the alias and hands N to its caller's $result.
int doreturncommand(CommandCall& call) {
  if (call.word(1).empty()) return Returned;
  const long long n = toNumber(call.word(1));
  return ReturnedValue + static_cast<int>(std::clamp<long long>(n, 0, INT_MAX - ReturnedValue));
}

}  // namespace quib
