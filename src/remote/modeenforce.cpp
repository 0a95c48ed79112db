// ON MODE definitions that hold a channel's modes: "5:ON MODE:#chan:+nt-s"
// puts +nt-s back whenever someone else changes the channel's modes. The
// key another user just set is a word from the network; it only ever goes
// into a MODE line as its parameter, never through the evaluator.
#include <fmt/printf.h>

#include "app/window.h"
#include "irc/nicklist.h"
#include "remote/events.h"
#include "script/tokens.h"

namespace quib {

namespace {

// The channel's own mode letters (its record keeps "[+kl key 10]") hold a key.
bool haskey(std::string_view channel) {
  const WindowRecord* rec = channelWindow(channel);
  if (!rec) return false;
  const std::string_view letters = std::string_view(rec->modes).substr(0, rec->modes.find(' '));
  return letters.find('k') != std::string_view::npos;
}

}  // namespace

bool modeenforce(std::string_view rest, std::string_view channel, std::string_view key,
                 std::vector<std::string>& lines, std::string_view& command) {
  lines.clear();
  command = {};
  rest = skipblanks(rest);
  const std::size_t end = rest.find_first_of(":{");
  std::string modes(trimright(rest.substr(0, end)));
  if (modes.empty()) return false;
  if (end != std::string_view::npos)
    command = rest[end] == '{' ? rest.substr(end) : skipblanks(rest.substr(end + 1));

  // The sign before the first "k" of the letters tells whether the
  // definition sets a key or removes one.
  const std::size_t letters = std::min(modes.find(' '), modes.size());
  const std::size_t k = modes.find('k');
  char sign = 0;
  bool limitBefore = false;
  if (k < letters) {
    const std::size_t at = modes.find_last_of("+-", k);
    if (at != std::string::npos) {
      sign = modes[at];
      limitBefore = modes.find('l', at) < k;
    }
  }
  if (sign == '+' && !key.empty()) {
    lines.push_back(fmt::sprintf("MODE %s -k %s", channel, key));
  } else if (sign == '+' && haskey(channel)) {
    // The channel keeps the key it has: the "k" goes, and with it the key's
    // argument when other arguments follow it.
    const std::size_t argument = letters + 1;
    const std::size_t after = modes.find(' ', argument);
    if (!limitBefore && argument < modes.size() && after != std::string::npos &&
        after + 1 < modes.size())
      modes.erase(argument, after + 1 - argument);
    modes[k] = sign;
  }
  if (sign == '-')
    lines.push_back(fmt::sprintf("MODE %s %s %s", channel, modes, key));
  else
    lines.push_back(fmt::sprintf("MODE %s %s", channel, modes));
  return true;
}

}  // namespace quib
