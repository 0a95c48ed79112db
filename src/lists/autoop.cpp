#include "lists/autoop.h"

#include <string>
#include <unordered_map>

#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "lists/maskindex.h"
#include "remote/masks.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr ListTexts kAutoTexts = {"*** Updated auto-op channels for %s",
                                  "*** Added %s to auto-op list", "*** %s isn't in auto-op list",
                                  "*** Removed %s from auto-op list"};
constexpr ListTexts kProtectTexts = {"*** Updated protect channels for %s",
                                     "*** Added %s to protect list", "*** %s isn't in protect list",
                                     "*** Removed %s from protect list"};

// Lookups beside the two lists, built again on the first lookup after a
// change; a list replaced whole shows in its size.
struct OpIndex {
  MaskIndex masks;
  std::unordered_map<std::string, const LineNode*> protects;  // lower-cased nick: its first entry
  bool stale = true;
  std::size_t opSize = 0, protectSize = 0;
};
OpIndex& index() {
  static OpIndex built;
  return built;
}

const OpIndex& current() {
  OpIndex& i = index();
  if (i.stale || i.opSize != szop.size() || i.protectSize != szprotect.size()) {
    i.masks.rebuild(szop, [](const LineNode&) { return true; });
    i.protects.clear();
    for (const LineNode& n : szprotect) i.protects.try_emplace(toLower(entryhead(n.text)), &n);
    i.opSize = szop.size();
    i.protectSize = szprotect.size();
    i.stale = false;
  }
  return i;
}

// An entry without channels applies everywhere; with them, only there.
const LineNode* inchannel(const LineNode* entry, std::string_view channel) {
  if (!entry || channel.empty()) return entry;
  const std::string_view channels = entrylist(entry->text);
  return channels.empty() || listholds(channels, channel) ? entry : nullptr;
}

}  // namespace

void oplistschanged() {
  index().stale = true;
}

const LineNode* findop(std::string_view address) {
  return current().masks.first(address, [](const LineNode&) { return true; });
}

const LineNode* doopnick(std::string_view address, std::string_view channel) {
  return inchannel(findop(address), channel);
}

const LineNode* doprotectnick(std::string_view nick, std::string_view channel) {
  const OpIndex& i = current();
  const auto it = i.protects.find(toLower(nick));
  return inchannel(it == i.protects.end() ? nullptr : it->second, channel);
}

bool bansprotected(std::string_view mask, WindowRecord* channel) {
  if (!channel || szprotect.empty()) return false;
  std::string address;
  for (const ChannelNick n : channelNicks(channel))
    if (doprotectnick(n.nick, channel->name) && findnick(n.nick, address) &&
        findmatch(mask, address))
      return true;
  return false;
}

void arauto(ListEdit mode, std::string_view given, std::string_view channels) {
  if (given.empty()) return;
  const std::string mask = withaddress(given);
  const Outcome outcome = editlist(szop, mode, mask, channels,
                                   [&](std::string_view entry) { return findmatch(entryhead(entry), mask); });
  oplistschanged();
  say(kAutoTexts, outcome, mask);
  if (adds(outcome)) opt.doop = 1;
}

void arprotect(ListEdit mode, std::string_view nick, std::string_view channels) {
  if (nick.empty()) return;
  const Outcome outcome = editlist(szprotect, mode, nick, channels, [&](std::string_view entry) {
    return equalsIgnoreCase(entryhead(entry), nick);
  });
  oplistschanged();
  say(kProtectTexts, outcome, nick);
  if (adds(outcome)) opt.protect = 1;
}

}  // namespace quib
