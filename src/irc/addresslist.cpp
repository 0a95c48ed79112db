#include "irc/addresslist.h"

#include <unordered_map>
#include <vector>

#include "app/window.h"
#include "irc/nicklist.h"
#include "util/text.h"

namespace quib {

namespace {

LineList entries;
std::unordered_map<std::string, LineList::iterator> byNick;  // lower-case nick -> entry

// Cleaning looks only at the nicks added since the last clean, which may be
// on no channel (the setter of a topic, a joiner of a channel we have no
// window for), unless a channel went away and every entry must be looked at.
std::vector<std::string> added;
bool checkAll = false;

std::string_view nickOf(std::string_view entry) {
  return entry.substr(0, entry.find('!'));
}

// A channel whose window is marked parted is being left: its nicks no longer
// count, so our own part can clean the list before the window has gone.
bool stillSeen(std::string_view nick) {
  for (const auto& rec : szch)
    if (rec->kind == WindowKind::Channel && rec->handle && !rec->parted &&
        user(nick, rec.get(), kNickStatus))
      return true;
  return false;
}

void drop(std::unordered_map<std::string, LineList::iterator>::iterator found) {
  entries.rline(found->second);
  byNick.erase(found);
}

}  // namespace

const LineList& adl() {
  return entries;
}

void addnick(std::string_view nick, std::string_view userhost, bool rename) {
  if (nick.empty()) return;
  const auto found = byNick.find(toLower(nick));
  if (!rename) {
    if (found != byNick.end()) return;
    const auto node = entries.aline(std::string(nick) + "!" + std::string(userhost), false, 0);
    byNick.emplace(toLower(nick), node);
    added.push_back(toLower(nick));
    return;
  }
  const std::string_view newNick = userhost;
  if (found == byNick.end() || newNick.empty()) return;
  const auto node = found->second;
  byNick.erase(found);
  if (const auto other = byNick.find(toLower(newNick)); other != byNick.end()) drop(other);
  const std::size_t bang = node->text.find('!');
  node->text = cutTo(
      std::string(newNick) + (bang == std::string::npos ? std::string() : node->text.substr(bang)),
      kLineTextMax);
  byNick.emplace(toLower(newNick), node);
}

void changeaddress(std::string_view nick, std::string_view userhost) {
  const auto found = byNick.find(toLower(nick));
  if (found == byNick.end()) return addnick(nick, userhost, false);
  found->second->text = cutTo(std::string(nick) + "!" + std::string(userhost), kLineTextMax);
}

void cleanlist() {
  if (checkAll) {
    for (auto it = entries.begin(); it != entries.end();) {
      if (stillSeen(nickOf(it->text))) {
        ++it;
        continue;
      }
      byNick.erase(toLower(nickOf(it->text)));
      it = entries.rline(it);
    }
  } else {
    for (const std::string& key : added) {
      const auto found = byNick.find(key);
      if (found != byNick.end() && !stillSeen(key)) drop(found);
    }
  }
  checkAll = false;
  added.clear();
}

void remnick(std::string_view nick, bool clean) {
  if (clean) cleanlist();
  const auto found = byNick.find(toLower(nick));
  if (found != byNick.end() && !stillSeen(nick)) drop(found);
}

bool findnick(std::string_view nick, std::string& out) {
  const auto found = byNick.find(toLower(nick));
  if (found == byNick.end()) return false;
  out = found->second->text;
  return true;
}

void adlMayHoldStrays() {
  checkAll = true;
}

void freeadl() {
  entries.freelines();
  byNick.clear();
  added.clear();
  checkAll = false;
}

}  // namespace quib
