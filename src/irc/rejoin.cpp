#include "irc/rejoin.h"

#include <fmt/printf.h>

#include "app/print.h"
#include "config/options.h"
#include "irc/isupport.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "net/sendline.h"

namespace quib {

namespace {

// A JOIN line's channels and keys stay well inside the server's 512 bytes.
constexpr std::size_t kMostJoinText = 400;

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    if (blank != 0) out.emplace_back(text.substr(0, blank));
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return out;
}

}  // namespace

std::string channelKey(const WindowRecord& rec) {
  std::string_view modes = rec.modes;
  if (modes.starts_with('[')) modes.remove_prefix(1);
  if (modes.ends_with(']')) modes.remove_suffix(1);
  std::vector<std::string> parts = words(modes);
  if (parts.empty()) return {};
  const std::string letters = parts.front();
  parts.erase(parts.begin());
  for (const ModeChange& change : splitChannelModes(serverSupport(), letters, parts))
    if (change.letter == 'k' && change.sign == '+' && change.hasParameter) return change.parameter;
  return {};
}

void windowsDisconnected() {
  if (!Connected) return;
  for (const auto& rec : szch) {
    if (rec->kind != WindowKind::Channel && rec->kind != WindowKind::Query) continue;
    if (!rec->handle) continue;
    if (rec->kind == WindowKind::Channel) {
      clearnicks(rec.get());
      rec->rejoinAtLogon = opt.rjoc != 0 && !rec->parted;
    }
    Pp(rec->handle, "*** Disconnected", kFeedback);
  }
}

std::vector<std::string> rejoinLines() {
  std::vector<const WindowRecord*> keyed, open;
  for (const auto& rec : szch)
    if (rec->kind == WindowKind::Channel && rec->rejoinAtLogon)
      (channelKey(*rec).empty() ? open : keyed).push_back(rec.get());
  keyed.insert(keyed.end(), open.begin(), open.end());
  std::vector<std::string> lines;
  std::string channels, keys;
  const auto flush = [&] {
    if (channels.empty()) return;
    lines.push_back(keys.empty() ? fmt::sprintf("JOIN %s\n", channels)
                                 : fmt::sprintf("JOIN %s %s\n", channels, keys));
    channels.clear();
    keys.clear();
  };
  for (const WindowRecord* rec : keyed) {
    const std::string key = channelKey(*rec);
    if (channels.size() + keys.size() + rec->name.size() + key.size() + 2 > kMostJoinText) flush();
    channels += (channels.empty() ? "" : ",") + rec->name;
    if (!key.empty()) keys += (keys.empty() ? "" : ",") + key;
  }
  flush();
  return lines;
}

void rejoinChannels() {
  for (const std::string& line : rejoinLines()) Sendline(line, 1);
}

}  // namespace quib
