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

// Where a nick stands in its channel: the rank of its highest prefix mode
// (the count of prefix modes when it has none), its name ignoring case and
// the order of arrival, which puts a newcomer after every equal name.
struct Place {
  std::size_t rank;
  std::string name;  // lower case
  std::uint64_t arrival;
  auto operator<=>(const Place&) const = default;
};

// The places in channel order, each with its node in the record's nick list.
// The tree also counts the places before any one of them, which is the
// nick's index in the list box.
using Order = __gnu_pbds::tree<Place, LineList::iterator, std::less<Place>, __gnu_pbds::rb_tree_tag,
                               __gnu_pbds::tree_order_statistics_node_update>;

// Prefix modes as bits by rank: bit 0 the highest.
using ModeBits = std::uint32_t;
constexpr std::size_t kMostPrefixModes = 32;

struct Entry {
  Place place;
  ModeBits modes = 0;
};

struct ChannelIndex {
  Order order;
  std::unordered_map<std::string, Entry> entries;  // lower-case nick -> where it is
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

// Builds the index from the list as it stands. Needed only when the list was
// changed without the functions here, or a new record took the address of a
// closed one whose index was never dropped. A second entry of one nick is
// dropped so that a nick has one place.
void rebuild(ChannelIndex& ix, WindowRecord* rec) {
  ix = ChannelIndex{};
  for (auto it = rec->nicks.begin(); it != rec->nicks.end();) {
    const ModeBits modes = modesOf(it->value);
    Place place{rankOf(modes), toLower(it->text), ix.arrivals++};
    if (ix.entries.count(place.name)) {
      it = rec->nicks.rline(it);
      continue;
    }
    ix.order.insert({place, it});
    std::string key = place.name;
    ix.entries.emplace(std::move(key), Entry{std::move(place), modes});
    ++it;
  }
}

ChannelIndex& indexOf(WindowRecord* rec) {
  ChannelIndex& ix = indexes[rec];
  if (ix.entries.size() != rec->nicks.size()) rebuild(ix, rec);
  return ix;
}

using Found = std::unordered_map<std::string, Entry>::iterator;

void removeEntry(ChannelIndex& ix, WindowRecord* rec, Found found) {
  const auto ordered = ix.order.find(found->second.place);
  const int index = static_cast<int>(ix.order.order_of_key(found->second.place));
  rec->nicks.rline(ordered->second);
  ix.order.erase(ordered);
  ix.entries.erase(found);
  if (rec->handle) ws().listRemove(rec->handle, index);
}

void insertEntry(ChannelIndex& ix, WindowRecord* rec, std::string_view nick, ModeBits modes) {
  Place place{rankOf(modes), toLower(nick), ix.arrivals++};
  const auto next = ix.order.upper_bound(place);
  const auto before = next == ix.order.end() ? rec->nicks.end() : next->second;
  LineList one;
  const auto node = one.aline(nick, false, statusOf(modes));
  rec->nicks.iline(before, std::move(one));
  const int index = static_cast<int>(ix.order.order_of_key(place));
  ix.order.insert({place, node});
  std::string key = place.name;
  ix.entries.emplace(std::move(key), Entry{std::move(place), modes});
  if (!rec->handle) return;
  const std::string shown = displayOf(nick, modes);
  ws().listInsert(rec->handle, index, shown);
  // Only a longer entry than any before is measured: a names reply of
  // thousands of nicks measures a handful.
  if (shown.size() > ix.longest) {
    ix.longest = shown.size();
    fitNickList(rec, shown);
  }
}

// Gives a listed nick new modes: it moves only when its rank or status
// changes, as nothing else of it shows, and is then listed as spelt here.
void remode(ChannelIndex& ix, WindowRecord* rec, Found found, std::string_view nick,
            ModeBits modes) {
  Entry& entry = found->second;
  if (rankOf(modes) == entry.place.rank && statusOf(modes) == statusOf(entry.modes)) {
    entry.modes = modes;
    return;
  }
  removeEntry(ix, rec, found);
  insertEntry(ix, rec, nick, modes);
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
  const ChannelIndex& ix = indexOf(rec);
  const auto place = ix.order.find_by_order(static_cast<std::size_t>(index));
  if (place == ix.order.end()) return {};
  const auto entry = ix.entries.find(place->first.name);
  return displayOf(place->second->text, entry == ix.entries.end() ? 0 : entry->second.modes);
}

// Setting a status: a nick that has it already, or an op asked to become
// voiced or "normal unless op", stays as it is. Otherwise it holds just the
// status asked for, at its sorted place.
int user(std::string_view nick, WindowRecord* rec, int operation, int status) {
  if (!listable(rec, nick)) return 0;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  const bool listed = found != ix.entries.end();
  const int old = listed ? statusOf(found->second.modes) : 0;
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
    insertEntry(ix, rec, nick, modesOf(wanted));
  return wanted;
}

void setNickModes(std::string_view nick, WindowRecord* rec, std::string_view modes) {
  if (!listable(rec, nick)) return;
  ModeBits bits = 0;
  for (const char mode : modes) bits |= bitOf(mode);
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  if (found == ix.entries.end())
    insertEntry(ix, rec, nick, bits);
  else
    remode(ix, rec, found, nick, bits);
}

bool changeNickMode(std::string_view nick, WindowRecord* rec, char mode, bool on) {
  if (!listable(rec, nick)) return false;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  if (found == ix.entries.end()) return false;
  const ModeBits modes = on ? found->second.modes | bitOf(mode) : found->second.modes & ~bitOf(mode);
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
    if (found->second.modes & (ModeBits{1} << rank)) letters += prefixModes()[rank];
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
