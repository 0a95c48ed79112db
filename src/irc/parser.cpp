#include "irc/parser.h"

#include <climits>
#include <cstdio>

#include "app/print.h"
#include "app/window.h"
#include "config/settings.h"
#include "irc/hooks.h"
#include "irc/membership.h"
#include "irc/messages.h"
#include "irc/modes.h"
#include "irc/numerics.h"
#include "net/flood.h"
#include "util/channelname.h"
#include "util/text.h"

namespace quib {

Tokens tk;
std::optional<std::string> userhost;
std::string msg;
int uc = 0;
int mw = 85;
int tab = 0;
int beep = 0;
int DoHL = 0;
int ABlank = 0;
int BBlank = 0;
bool dodebuglogging = false;

const std::string& Tokens::operator[](std::size_t i) const {
  static const std::string absent;
  return i < items.size() ? items[i] : absent;
}

namespace {

struct Handler {
  std::string_view command;
  void (*run)();
};

// Commands of prefixed lines; anything else (but a number) is shown raw.
constexpr Handler kHandlers[] = {
    {"INVITE", invite},   {"JOIN", join},       {"KICK", kick},     {"KILL", kill},
    {"MODE", mode},       {"NICK", nick},       {"NOTICE", notice}, {"PART", part},
    {"PONG", pong},       {"PRIVMSG", privmsg}, {"QUIT", quit},     {"TOPIC", topic},
    {"WALLOPS", wallops},
};

// The server's last word before it closes the connection.
void error() {
  msg.clear();
  uc = kInfo;
  mw = 0;
  printinfo(startsWithIgnoreCase(tk[1], "Closing link:") ? 1 : 0);
}

// Server notices before registration, such as the AUTH lines: the text after
// the target.
void servernotice() {
  printinfo(2);
}

// Commands of lines without a prefix.
constexpr Handler kUnprefixed[] = {
    {"ERROR", error},
    {"NOTICE", servernotice},
    {"PING", ping},
};

template <std::size_t N>
const Handler* lookup(const Handler (&table)[N], std::string_view command) {
  for (const Handler& h : table)
    if (equalsIgnoreCase(h.command, command)) return &h;
  return nullptr;
}

void resetLineControls() {
  uc = 0;
  mw = 85;
  tab = 0;
  beep = 0;
  DoHL = 0;
  ABlank = 0;
  BBlank = 0;
  currwin = statusRecord();
  msg.clear();
  userhost.reset();
}

// Single blanks separate tokens, so two blanks give an empty one; a token
// starting with a colon is the trailing parameter and takes the rest of the
// line, and so does the last token a line can have.
void tokenize(std::string_view text) {
  tk.items.clear();
  tk.trailing = 0;
  std::size_t pos = 0;
  for (;;) {
    if (!tk.items.empty() && pos < text.size() && text[pos] == ':') {
      tk.trailing = static_cast<int>(tk.items.size());
      tk.items.emplace_back(text.substr(pos + 1));
      return;
    }
    const std::size_t blank = text.find(' ', pos);
    if (blank == std::string_view::npos || tk.items.size() + 1 == kMaxTokens) {
      tk.items.emplace_back(text.substr(pos));
      return;
    }
    tk.items.emplace_back(text.substr(pos, blank - pos));
    pos = blank + 1;
  }
}

void cutPrefix() {
  std::string& prefix = tk.items[0];
  const std::size_t bang = prefix.find('!');
  if (bang == std::string::npos) return;
  userhost = prefix.substr(bang + 1);
  prefix.resize(bang);
}

}  // namespace

void parseline(std::string_view line) {
  // The text ends at a NUL, as it would for any C string on the other side.
  line = line.substr(0, line.find('\0'));
  if (line.empty()) return;
  if (dodebuglogging) logtodebugfile(szPATH + "debug.log", line);
  resetLineControls();
  floodsender = {};
  const bool prefixed = line[0] == ':';
  tokenize(prefixed ? line.substr(1) : line);
  if (!prefixed) {
    if (const Handler* h = lookup(kUnprefixed, tk[0])) {
      h->run();
      return;
    }
  }
  if (!tk.has(1)) return;
  if (prefixed) {
    cutPrefix();
    floodsender = {tk[0], userhost};
  }
  if (const long long numeric = toNumber(tk[1]); numeric > 0) {
    number(numeric > INT_MAX ? INT_MAX : static_cast<int>(numeric), tk.trailing);
    return;
  }
  if (const Handler* h = lookup(kHandlers, tk[1])) {
    h->run();
    return;
  }
  printinfo(0);
}

void printinfo(int first) {
  WindowRecord* status = statusRecord();
  const bool inStatus = currwin && currwin == status;
  if (first >= 0) {
    for (std::size_t i = first, n = 0; tk.has(i) && n < kMaxPrintedTokens && msg.size() < kMsgSize;
         ++i, ++n) {
      if (!msg.empty()) msg += ' ';
      msg += tk[i];
    }
    msg = cutTo(msg, kMsgSize);
  }
  if (BBlank && inStatus) PrintSP(status->handle, uc);
  if (inStatus && equalsIgnoreCase(tk[1], "NOTICE")) ABlank = 1;
  if (msg.empty() || !currwin) return;
  Print(currwin, msg, uc, {mw, tab, beep != 0, DoHL != 0});
  mw = 85;
  tab = beep = DoHL = 0;
  if (ABlank && inStatus && !LWBlank) PrintSP(status->handle, uc);
}

char chanprefix(std::string_view name) {
  return channelType(name);
}

bool ignoring(std::string_view kind) {
  if (!userhost) return false;
  return doignore(toLower(tk[0] + "!" + *userhost), kind) != nullptr;
}

void logtodebugfile(const std::string& path, std::string_view line) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fclose(file);
}

std::string joinTokens(std::size_t first) {
  std::string joined;
  for (std::size_t i = first; tk.has(i); ++i) {
    if (i > first) joined += ' ';
    joined += tk[i];
  }
  return joined;
}

}  // namespace quib
