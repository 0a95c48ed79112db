#include "irc/nicklist.h"

#include <algorithm>
#include <bit>
#include <compare>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <unordered_map>

#include "app/windowservices.h"
#include "irc/isupport.h"
#include "util/text.h"

namespace quib {


namespace {

// Prefix modes as bits by rank: bit 0 the highest.
using ModeBits = std::uint32_t;
constexpr std::size_t kMostPrefixModes = 32;

// Where a nick stands in its channel: the rank of its highest prefix mode
// (the count of prefix modes when it has none), its name ignoring case and
// the order of arrival, which puts a newcomer after every equal name. The
// name is the channel's key for the nick, kept once. Its first eight bytes
// as a number order names as the bytes do, so most comparisons of a walk
// down the order take one step.
struct Place {
  std::size_t rank;
  std::uint64_t head;
  std::string_view name;  // lower case
  std::uint64_t arrival;
  auto operator<=>(const Place&) const = default;
};

Place placeOf(std::size_t rank, std::string_view name, std::uint64_t arrival) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < sizeof head; ++i)
    head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  return {rank, head, name, arrival};
}

// A listed nick: its node in the record's nick list and its prefix modes.
struct Listed {
  LineList::iterator node;
  ModeBits modes;
};

// The places in channel order. The tree also counts the places before any
// one of them, which is the nick's index in the list box.
using Order = __gnu_pbds::tree<Place, Listed, std::less<Place>, __gnu_pbds::rb_tree_tag,
                               __gnu_pbds::tree_order_statistics_node_update>;

struct ChannelIndex {
  // Lower-case nick -> its place; the places' names are these keys, so the
  // map is declared first and goes last.
  std::unordered_map<std::string, Order::iterator> entries;
  Order order;
  std::uint64_t arrivals = 0;
  std::size_t longest = 0;  // the longest entry measured for the list's width
};

std::unordered_map<const WindowRecord*, ChannelIndex> indexes;

const std::string& prefixModes() {
  return serverSupport().prefixModes;
}

ModeBits bitOf(char mode) {
  const std::size_t rank = prefixModes().find(mode);
  return rank < kMostPrefixModes ? ModeBits{1} << rank : 0;
}

std::size_t rankOf(ModeBits modes) {
  const std::size_t none = std::min(prefixModes().size(), kMostPrefixModes);
  return modes ? std::min<std::size_t>(std::countr_zero(modes), none) : none;
}

// What the rest of the program knows of a nick: op, voiced or neither.
int statusOf(ModeBits modes) {
  if (modes & bitOf('o')) return kStatusOp;
  return modes & bitOf('v') ? kStatusVoice : kStatusNormal;
}

ModeBits modesOf(int status) {
  if (status == kStatusOp) return bitOf('o');
  return status == kStatusVoice ? bitOf('v') : 0;
}

std::string displayOf(std::string_view nick, ModeBits modes) {
  const std::size_t rank = rankOf(modes);
  const std::string& chars = serverSupport().prefixChars;
  return rank < chars.size() ? chars[rank] + std::string(nick) : std::string(nick);
}

using Found = std::unordered_map<std::string, Order::iterator>::iterator;

// Puts the nick of a fresh entry at its place in the order, the list and
// the list box.
void place(ChannelIndex& ix, WindowRecord* rec, Found found, std::string_view nick,
           ModeBits modes) {
  const Place at = placeOf(rankOf(modes), found->first, ix.arrivals++);
  const auto placed = ix.order.insert({at, Listed{rec->nicks.end(), modes}}).first;
  found->second = placed;
  const auto next = std::next(placed);
  LineList one;
  placed->second.node = one.aline(nick, false, statusOf(modes));
  rec->nicks.iline(next == ix.order.end() ? rec->nicks.end() : next->second.node, std::move(one));
  if (!rec->handle) return;
  const std::string shown = displayOf(nick, modes);
  ws().listInsert(rec->handle, static_cast<int>(ix.order.order_of_key(at)), shown);
  // Only a longer entry than any before is measured: a names reply of
  // thousands of nicks measures a handful.
  if (shown.size() > ix.longest) {
    ix.longest = shown.size();
    fitNickList(rec, shown);
  }
}

// Takes the nick out of the order, the list and the list box; its entry
// stays. The list box hears of it once the order and the list agree.
void unplace(ChannelIndex& ix, WindowRecord* rec, Found found) {
  const int index = static_cast<int>(ix.order.order_of_key(found->second->first));
  rec->nicks.rline(found->second->second.node);
  ix.order.erase(found->second);
  if (rec->handle) ws().listRemove(rec->handle, index);
}

void removeEntry(ChannelIndex& ix, WindowRecord* rec, Found found) {
  unplace(ix, rec, found);
  ix.entries.erase(found);
}

// Builds the index from the list as it stands. Needed only when the list was
// changed without the functions here, or a new record took the address of a
// closed one whose index was never dropped. A second entry of one nick is
// dropped so that a nick has one place.
void rebuild(ChannelIndex& ix, WindowRecord* rec) {
  ix.order.clear();
  ix.entries.clear();
  ix.arrivals = ix.longest = 0;
  for (auto it = rec->nicks.begin(); it != rec->nicks.end();) {
    const auto [found, fresh] = ix.entries.try_emplace(toLower(it->text));
    if (!fresh) {
      it = rec->nicks.rline(it);
      continue;
    }
    const ModeBits modes = modesOf(it->value);
    found->second =
        ix.order.insert({placeOf(rankOf(modes), found->first, ix.arrivals++), Listed{it, modes}})
            .first;
    ++it;
  }
}

ChannelIndex& indexOf(WindowRecord* rec) {
  ChannelIndex& ix = indexes[rec];
  if (ix.order.size() != rec->nicks.size()) rebuild(ix, rec);
  return ix;
}

// Gives a listed nick new modes: it moves only when its rank or status
// changes, as nothing else of it shows, and is then listed as spelt here.
void remode(ChannelIndex& ix, WindowRecord* rec, Found found, std::string_view nick,
            ModeBits modes) {
  Listed& listed = found->second->second;
  if (rankOf(modes) == found->second->first.rank && statusOf(modes) == statusOf(listed.modes)) {
    listed.modes = modes;
    return;
  }
  unplace(ix, rec, found);
  place(ix, rec, found, nick, modes);
}

bool listable(const WindowRecord* rec, std::string_view nick) {
  return rec && !nick.empty() && nick.size() < kMaxListedNick;
}

}  // namespace

std::string nickDisplay(std::string_view nick, int status) {
  return displayOf(nick, modesOf(status));
}

std::string nickListEntry(WindowRecord* rec, int index) {
  if (!rec || index < 0 || static_cast<std::size_t>(index) >= rec->nicks.size()) return {};
  ChannelIndex& ix = indexOf(rec);
  const auto at = ix.order.find_by_order(static_cast<std::size_t>(index));
  if (at == ix.order.end()) return {};
  return displayOf(at->second.node->text, at->second.modes);
}

// Setting a status: a nick that has it already, or an op asked to become
// voiced or "normal unless op", stays as it is. Otherwise it holds just the
// status asked for, at its sorted place.
int user(std::string_view nick, WindowRecord* rec, int operation, int status) {
  if (!listable(rec, nick)) return 0;
  ChannelIndex& ix = indexOf(rec);
  std::string lower = toLower(nick);
  const auto found = ix.entries.find(lower);
  const bool listed = found != ix.entries.end();
  const int old = listed ? statusOf(found->second->second.modes) : 0;
  switch (operation) {
    case kNickStatus:
      return old;
    case kNickRemove:
      if (listed) removeEntry(ix, rec, found);
      return old;
    case kNickSet:
      break;
    default:
      return 0;
  }
  if (old == status ||
      (old == kStatusOp && (status == kStatusVoice || status == kStatusNormalUnlessOp)))
    return status;
  const int wanted = (status == kStatusOp || status == kStatusVoice) ? status : kStatusNormal;
  if (old == wanted) return wanted;
  if (listed)
    remode(ix, rec, found, nick, modesOf(wanted));
  else
    place(ix, rec, ix.entries.try_emplace(std::move(lower)).first, nick, modesOf(wanted));
  return wanted;
}

void setNickModes(std::string_view nick, WindowRecord* rec, std::string_view modes) {
  if (!listable(rec, nick)) return;
  ModeBits bits = 0;
  for (const char mode : modes) bits |= bitOf(mode);
  ChannelIndex& ix = indexOf(rec);
  const auto [found, fresh] = ix.entries.try_emplace(toLower(nick));
  if (fresh)
    place(ix, rec, found, nick, bits);
  else
    remode(ix, rec, found, nick, bits);
}

bool changeNickMode(std::string_view nick, WindowRecord* rec, char mode, bool on) {
  if (!listable(rec, nick)) return false;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  if (found == ix.entries.end()) return false;
  const ModeBits now = found->second->second.modes;
  const ModeBits modes = on ? now | bitOf(mode) : now & ~bitOf(mode);
  remode(ix, rec, found, nick, modes);
  return true;
}

std::optional<std::string> nickModes(std::string_view nick, WindowRecord* rec) {
  if (!listable(rec, nick)) return std::nullopt;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  if (found == ix.entries.end()) return std::nullopt;
  std::string letters;
  for (std::size_t rank = 0; rank < prefixModes().size() && rank < kMostPrefixModes; ++rank)
    if (found->second->second.modes & (ModeBits{1} << rank)) letters += prefixModes()[rank];
  return letters;
}

WindowRecord* channelWindow(std::string_view name) {
  WindowRecord* rec = exists(name);
  return rec && rec->kind == WindowKind::Channel ? rec : nullptr;
}

bool onchannel(std::string_view nick) {
  for (const auto& rec : szch)
    if (rec->kind == WindowKind::Channel && rec->handle && user(nick, rec.get(), kNickStatus))
      return true;
  return false;
}

void clearnicks(WindowRecord* rec) {
  if (!rec) return;
  rec->nicks.freelines();
  indexes.erase(rec);
  if (rec->handle) ws().listClear(rec->handle);
}

void dropNickIndex(const WindowRecord* rec) {
  indexes.erase(rec);
}

void resetNickLists() {
  indexes.clear();
}

std::vector<const LineNode*> selectednicks(const WindowRecord& rec) {
  std::vector<const LineNode*> picked;
  std::vector<int> selection = ws().listSelection(rec.handle);
  std::sort(selection.begin(), selection.end());
  auto node = rec.nicks.begin();
  int index = 0;
  for (const int wanted : selection) {
    if (wanted < index) continue;
    while (node != rec.nicks.end() && index < wanted) {
      ++node;
      ++index;
    }
    if (node == rec.nicks.end()) break;
    picked.push_back(&*node);
  }
  return picked;
}

}  // namespace quib
