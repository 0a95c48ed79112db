#include "irc/parser.h"

#include <fmt/printf.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/capabilities.h"
#include "irc/hooks.h"
#include "irc/membership.h"
#include "irc/messages.h"
#include "irc/modes.h"
#include "irc/numerics.h"
#include "net/flood.h"
#include "util/channelname.h"
#include "util/text.h"

namespace quib {

bool dodebuglogging = false;

namespace {

// Seconds after which a line's server time counts as replayed history.
constexpr std::time_t kReplayAge = 60;

}  // namespace

const std::string& Tokens::absent() {
  static const std::string none;
  return none;
}

std::string Tokens::join(std::size_t first) const {
  std::string joined;
  for (std::size_t i = first; has(i); ++i) {
    if (i > first) joined += ' ';
    joined += items[i];
  }
  return joined;
}

const std::string& ServerLine::address() const {
  static const std::string none;
  return userhost ? *userhost : none;
}

namespace {

struct Handler {
  std::string_view command;
  void (*run)(ServerLine& line);
};

// A change of our silence list: the server names the mask (and, on some
// servers, the kinds of messages it stops) with or without a prefix.
void silence(ServerLine& line) {
  const std::size_t mask = equalsIgnoreCase(line.tk[1], "SILENCE") ? 2 : 1;
  if (!line.tk.has(mask)) return;
  line.msg = "*** Silence " + line.tk[mask];
  if (line.tk.has(mask + 1)) line.msg += " (" + line.tk.join(mask + 1) + ")";
  printinfo(line, -1);
}

// Commands of prefixed lines; anything else (but a number) is shown raw.
constexpr Handler kHandlers[] = {
    {"INVITE", invite},   {"JOIN", join},       {"KICK", kick},     {"KILL", kill},
    {"MODE", mode},       {"NICK", nick},       {"NOTICE", notice}, {"PART", part},
    {"PONG", pong},       {"PRIVMSG", privmsg}, {"QUIT", quit},     {"TOPIC", topic},
    {"SILENCE", silence}, {"WALLOPS", wallops},
    {"CAP", cap},         {"AUTHENTICATE", authenticate},
    {"CHGHOST", chghost}, {"AWAY", quietly},    {"ACCOUNT", quietly}, {"TAGMSG", quietly},
    {"BATCH", quietly},
};

// The server's last word before it closes the connection.
void error(ServerLine& line) {
  line.msg.clear();
  line.uc = kInfo;
  line.mw = 0;
  printinfo(line, startsWithIgnoreCase(line.tk[1], "Closing link:") ? 1 : 0);
}

// Server notices before registration, such as the AUTH lines: the text after
// the target.
void servernotice(ServerLine& line) {
  printinfo(line, 2);
}

// Commands of lines without a prefix.
constexpr Handler kUnprefixed[] = {
    {"AUTHENTICATE", authenticate},
    {"ERROR", error},
    {"NOTICE", servernotice},
    {"PING", ping},
    {"SILENCE", silence},
};

template <std::size_t N>
const Handler* lookup(const Handler (&table)[N], std::string_view command) {
  for (const Handler& h : table)
    if (equalsIgnoreCase(h.command, command)) return &h;
  return nullptr;
}

// Single blanks separate tokens, so two blanks give an empty one; a token
// starting with a colon is the trailing parameter and takes the rest of the
// line, and so does the last token a line can have. The tokens are written
// over those the record held, so their texts keep their room.
void tokenize(Tokens& tk, std::string_view text) {
  // Room for the tokens of most lines at once, instead of growing three times.
  tk.items.reserve(8);
  tk.trailing = 0;
  std::size_t count = 0;
  const auto put = [&](std::string_view token) {
    if (count < tk.items.size())
      tk.items[count].assign(token);
    else
      tk.items.emplace_back(token);
    ++count;
  };
  std::size_t pos = 0;
  for (;;) {
    if (count > 0 && pos < text.size() && text[pos] == ':') {
      tk.trailing = static_cast<int>(count);
      put(text.substr(pos + 1));
      break;
    }
    const std::size_t blank = text.find(' ', pos);
    if (blank == std::string_view::npos || count + 1 == kMaxTokens) {
      put(text.substr(pos));
      break;
    }
    put(text.substr(pos, blank - pos));
    pos = blank + 1;
  }
  tk.items.resize(count);
}

// The records of the lines being handled, one for each depth of lines
// parsed while another is handled. They are kept from line to line, so
// their texts and lists keep their room and a line allocates nothing for
// its record.
std::vector<std::unique_ptr<ServerLine>> records;
std::size_t depth = 0;

// The record for a line at the current depth, every member at its start
// value; what the last line there left is only room.
class LineRecord {
 public:
  LineRecord() {
    if (records.size() <= depth) records.push_back(std::make_unique<ServerLine>());
    line_ = records[depth++].get();
    ServerLine fresh;
    // splitTags and cutline write over these.
    fresh.tags.items.swap(line_->tags.items);
    fresh.tk.items.swap(line_->tk.items);
    fresh.userhost.swap(line_->userhost);
    fresh.msg.swap(line_->msg);
    fresh.msg.clear();
    *line_ = std::move(fresh);
  }
  ~LineRecord() { --depth; }
  LineRecord(const LineRecord&) = delete;
  LineRecord& operator=(const LineRecord&) = delete;

  ServerLine& line() { return *line_; }

 private:
  ServerLine* line_;
};

}  // namespace

void cutline(ServerLine& line, std::string_view text) {
  const bool prefixed = !text.empty() && text[0] == ':';
  tokenize(line.tk, prefixed ? text.substr(1) : text);
  if (prefixed) {
    std::string& prefix = line.tk.items[0];
    if (const std::size_t bang = prefix.find('!'); bang != std::string::npos) {
      const std::string_view address = std::string_view(prefix).substr(bang + 1);
      if (line.userhost)
        line.userhost->assign(address);
      else
        line.userhost.emplace(address);
      prefix.resize(bang);
      return;
    }
  }
  line.userhost.reset();
}

void parseline(std::string_view text) {
  // The text ends at a NUL, as it would for any C string on the other side.
  text = text.substr(0, text.find('\0'));
  if (text.empty()) return;
  if (dodebuglogging) logtodebugfile(szPATH + "debug.log", text);
  LineRecord record;
  ServerLine& line = record.line();
  splitTags(text, line.tags);
  if (text.empty()) {
    floodsender = {};
    return;
  }
  const bool prefixed = text[0] == ':';
  cutline(line, text);
  line.currwin = statusRecord();
  const Tokens& tk = line.tk;
  // Set in place, so its texts keep their room from line to line.
  if (prefixed && tk.has(1)) {
    floodsender.nick = tk[0];
    floodsender.userhost = line.userhost;
  } else {
    floodsender = {};
  }
  if (!prefixed) {
    if (const Handler* h = lookup(kUnprefixed, tk[0])) {
      h->run(line);
      return;
    }
  }
  if (!tk.has(1)) return;
  if (const long long numeric = toNumber(tk[1]); numeric > 0) {
    number(line, numeric > INT_MAX ? INT_MAX : static_cast<int>(numeric));
    return;
  }
  if (const Handler* h = lookup(kHandlers, tk[1])) {
    h->run(line);
    return;
  }
  printinfo(line, 0);
}

void printinfo(ServerLine& line, int first) {
  WindowRecord* status = statusRecord();
  const bool inStatus = line.currwin && line.currwin == status;
  std::string& msg = line.msg;
  if (first >= 0) {
    for (std::size_t i = first, n = 0;
         line.tk.has(i) && n < kMaxPrintedTokens && msg.size() < kMsgSize; ++i, ++n) {
      if (!msg.empty()) msg += ' ';
      msg += line.tk[i];
    }
    if (msg.size() > kMsgSize) msg = cutTo(msg, kMsgSize);
  }
  if (line.BBlank && inStatus) PrintSP(status->handle, line.uc);
  if (inStatus && equalsIgnoreCase(line.tk[1], "NOTICE")) line.ABlank = true;
  if (msg.empty() || !line.currwin) return;
  Print(line.currwin, msg, line.uc, line.controls());
  line.mw = 85;
  line.tab = 0;
  line.beep = line.DoHL = false;
  if (line.ABlank && inStatus && !LWBlank) PrintSP(status->handle, line.uc);
}

void stamp(std::string& text, const ServerLine& line) {
  const std::optional<std::time_t> sent = line.tags.time();
  if (!sent) {
    if (opt.tse) timestamp(text);
    return;
  }
  const std::time_t now = std::time(nullptr);
  const bool replayed = *sent < now - kReplayAge;
  if (!replayed && !opt.tse) return;
  std::tm when{}, today{};
  localtime_r(&*sent, &when);
  localtime_r(&now, &today);
  if (!replayed) {
    timestamp(text, when);
  } else if (when.tm_year == today.tm_year && when.tm_yday == today.tm_yday) {
    timestamp(text, when);
  } else if (!text.empty()) {
    text = fmt::sprintf("[%d-%02d-%02d %d:%02d] %s", when.tm_year + 1900, when.tm_mon + 1,
                        when.tm_mday, when.tm_hour, when.tm_min, text);
  }
}

char chanprefix(std::string_view name) {
  return channelType(name);
}

bool ignoring(const ServerLine& line, std::string_view kind) {
  // An empty list ignores nobody, so the address need not be made.
  if (!line.userhost || szignore.empty()) return false;
  return listhooks::doignore(toLower(line.sender() + "!" + *line.userhost), kind) != nullptr;
}

void logtodebugfile(const std::string& path, std::string_view line) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) return;
  std::fwrite(line.data(), 1, line.size(), file);
  std::fputc('\n', file);
  std::fclose(file);
}

}  // namespace quib
