#include "remote/variables.h"

#include <fmt/printf.h>

#include <climits>
#include <new>

#include "app/print.h"
#include "config/settings.h"
#include "remote/masks.h"
#include "script/commandhandlers.h"
#include "script/tokens.h"
#include "util/text.h"

namespace quib {

namespace {

// The empty value as a line stores it.
constexpr std::string_view kEmptyValue = "\"\"";

struct VarLine {
  std::string_view name;                  // from the first "%" to the next blank
  std::optional<std::string_view> value;  // none when only the name is there
};

VarLine parsevar(std::string_view line) {
  const std::size_t percent = line.find('%');
  if (percent == std::string_view::npos) return {};
  line.remove_prefix(percent);
  const std::size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return {line, std::nullopt};
  const std::string_view value = skipblanks(line.substr(blank + 1));
  if (value.empty()) return {line.substr(0, blank), std::nullopt};
  return {line.substr(0, blank), value == kEmptyValue ? std::string_view() : value};
}

bool namematches(std::string_view name, const LineNode& node, bool wildcard) {
  const std::string_view own = parsevar(node.text).name;
  if (own.empty()) return false;
  return wildcard ? findmatch(name, own) : equalsIgnoreCase(name, own);
}

void tell(Hwnd window, std::string_view message) {
  Pp(findhwnd(window) ? window : statwin, message, kFeedback);
}

const char* changeword(VarChange kind) {
  switch (kind) {
    case VarChange::Inc:
      return "Inc";
    case VarChange::Dec:
      return "Dec";
    case VarChange::Set:
      break;
  }
  return "Set";
}

// A value as a number: digits only, the empty value counting as 0; a sign
// makes it text. Numbers beyond the 64-bit range count as the largest.
std::optional<long long> varnumber(std::string_view value) {
  long long n = 0;
  for (char c : value) {
    if (!isDigit(c)) return std::nullopt;
    const int digit = c - '0';
    n = n > (LLONG_MAX - digit) / 10 ? LLONG_MAX : n * 10 + digit;
  }
  return n;
}

bool digitsonly(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!isDigit(c)) return false;
  return true;
}

// Sums and products wrap around as 64-bit numbers do in two's complement,
// rather than being undefined.
long long wrapped(unsigned long long value) {
  return static_cast<long long>(value);
}

long long calculate(long long a, std::string_view op, long long b) {
  const auto ua = static_cast<unsigned long long>(a), ub = static_cast<unsigned long long>(b);
  if (op == "+") return wrapped(ua + ub);
  if (op == "-") return wrapped(ua - ub);
  if (op == "*") return wrapped(ua * ub);
  if (op == "/") return b == 0 ? 0 : a / b;
  if (op == "%") return b == 0 ? 0 : a % b;
  return 0;
}

std::string numbertext(long long n) {
  return fmt::sprintf("%ld", static_cast<long>(n));
}

// The "-s" or "-q" switch after the command word: whether to report, and
// where the name is.
struct Switches {
  bool show = false;
  std::size_t name = 1;
};

Switches switches(const CommandCall& call) {
  const std::string& word = call.word(1);
  const bool loud = equalsIgnoreCase(word, "-s");
  if (!loud && !equalsIgnoreCase(word, "-q")) return {};
  return {loud && call.show, 2};
}

// The name of set, inc or dec: present and starting with "%"; answers 0
// after the message otherwise.
int checkname(const CommandCall& call, std::string_view name) {
  const std::string command = toLower(call.word(0));
  if (name.empty())
    return fail(here(call), fmt::sprintf("* /%s: insufficient parameters", command), kFeedback);
  if (name[0] != '%')
    return fail(here(call), fmt::sprintf("* /%s: invalid parameters", command), kFeedback);
  return 1;
}

}  // namespace

const LineNode* getvar(std::string_view name, std::string& out) {
  for (const LineNode& node : szvars) {
    const VarLine var = parsevar(node.text);
    if (var.value && !var.name.empty() && equalsIgnoreCase(name, var.name)) {
      out += *var.value;
      return &node;
    }
  }
  out.clear();
  return nullptr;
}

bool setvar(Hwnd report, std::string_view name, std::optional<std::string_view> value, bool show,
            VarChange kind, bool wildcard) {
  auto first = szvars.end();
  for (auto it = szvars.begin(); it != szvars.end(); ++it)
    if (namematches(name, *it, wildcard)) {
      first = it;
      break;
    }
  if (value && !value->empty()) {
    // The new line is made before anything changes, so a lack of memory
    // leaves the old value in place.
    try {
      std::string line = cutTo(fmt::sprintf("%s %s", name, *value), kLineTextMax);
      if (first == szvars.end())
        first = szvars.aline(line, false, 0);
      else
        first->text.swap(line);
    } catch (const std::bad_alloc&) {
      Pp(statwin, "*** /set: error allocating memory", kError);
      return false;
    }
    for (auto it = std::next(first); it != szvars.end();)
      it = namematches(name, *it, wildcard) ? szvars.rline(it) : std::next(it);
    if (show) tell(report, fmt::sprintf("*** %s %s to %s", changeword(kind), name, *value));
    remoteChanged = true;
    return true;
  }
  if (first == szvars.end()) return true;
  for (auto it = first; it != szvars.end();)
    it = namematches(name, *it, wildcard) ? szvars.rline(it) : std::next(it);
  if (show) tell(report, fmt::sprintf("*** Unset %s", name));
  remoteChanged = true;
  return true;
}

int dosetcommand(CommandCall& call) {
  const Switches sw = switches(call);
  const std::string& name = call.word(sw.name);
  if (!checkname(call, name)) return 0;
  const std::size_t from = sw.name + 1;
  std::string value;
  const std::string& a = call.word(from);
  const std::string& b = call.word(from + 2);
  if (digitsonly(a) && digitsonly(b))
    value = numbertext(calculate(*varnumber(a), call.word(from + 1), *varnumber(b)));
  else
    value = call.from(from);
  return setvar(here(call), name, value, sw.show, VarChange::Set, false) ? 1 : 0;
}

int dounsetcommand(CommandCall& call) {
  const Switches sw = switches(call);
  if (call.word(sw.name).empty()) {
    // Nothing to remove is no reason to stop the commands after it.
    tell(here(call), "* /unset: insufficient parameters");
    return 1;
  }
  for (std::size_t i = sw.name; i < call.words.size(); ++i)
    if (!call.words[i].empty())
      setvar(here(call), call.words[i], std::nullopt, sw.show, VarChange::Set, true);
  return 1;
}

int dounsetallcommand(CommandCall& call) {
  szvars.freelines();
  remoteChanged = true;
  if (call.show && equalsIgnoreCase(call.word(1), "-s"))
    tell(here(call), "* Variables list cleared");
  return 1;
}

int doinccommand(CommandCall& call) {
  const bool dec = equalsIgnoreCase(call.word(0), "dec");
  const Switches sw = switches(call);
  const std::string& name = call.word(sw.name);
  if (!checkname(call, name)) return 0;
  const std::string& amountWord = call.word(sw.name + 1);
  const long long amount = digitsonly(amountWord) ? *varnumber(amountWord) : 1;
  long long now = 0;
  std::string old;
  if (getvar(name, old)) {
    const std::optional<long long> number = varnumber(old);
    if (!number) return 1;
    now = *number;
  }
  const std::string value = numbertext(calculate(now, dec ? "-" : "+", amount));
  return setvar(here(call), name, value, sw.show, dec ? VarChange::Dec : VarChange::Inc, false) ? 1
                                                                                                : 0;
}

}  // namespace quib
