// What the command handlers share: the connection test, echo lines, the
// message helpers and quoted file names.
#include <fmt/printf.h>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "net/socket.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMaxQuotedWords = 50;
constexpr std::size_t kMaxQuotedName = 256;

}  // namespace

int notconnected() {
  return fail(statwin, "*** Not connected to server", kFeedback);
}

Hwnd here(const CommandCall& call) {
  return findhwnd(call.window) ? call.window : statwin;
}

int fail(Hwnd window, std::string_view message, int colour) {
  Pp(window, message, colour);
  return 0;
}

int send(const CommandCall& call, std::string_view line) {
  return Sendline(line, call.remote ? 1 : 0);
}

const std::string& currentnick() {
  return szNickName[wnick];
}

std::string owntext(std::string_view said) {
  return opt.pom ? fmt::sprintf("<%s> %s", currentnick(), said) : fmt::sprintf("> %s", said);
}

int owncolour() {
  return opt.omh ? kNotice : kNormal;
}

int actioncolour() {
  return opt.omh ? kNotice : opt.aap ? kAction : kNormal;
}

void echo(Hwnd window, std::string_view line, int colour, int indent) {
  Print(window, line, colour, {.mw = 0, .tab = indent});
}

bool ischatwindow(const WindowRecord* rec) {
  return rec &&
         (startsWithIgnoreCase(rec->name, "Chat ") || startsWithIgnoreCase(rec->name, "Serving "));
}

void bringtofront(Hwnd window) {
  if (ws().showState(window) == ShowState::Minimized) ws().show(window, ShowState::Normal, true);
  ws().activate(window);
}

std::optional<std::string> quotedname(const std::vector<std::string>& words, std::size_t first,
                                      std::size_t* next) {
  if (first >= words.size()) return std::nullopt;
  const std::size_t quote = words[first].find('"');
  if (quote == std::string::npos) {
    *next = first + 1;
    return words[first];
  }
  std::string name;
  std::string_view rest = std::string_view(words[first]).substr(quote + 1);
  for (std::size_t i = first, taken = 1;; ++taken) {
    const std::size_t close = rest.find('"');
    name += rest.substr(0, close);
    if (name.size() >= kMaxQuotedName) return std::nullopt;
    if (close != std::string_view::npos) {
      *next = i + 1;
      return name;
    }
    if (++i >= words.size() || taken >= kMaxQuotedWords) return std::nullopt;
    name += ' ';
    rest = words[i];
  }
}

}  // namespace quib
