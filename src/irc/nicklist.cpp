#include "irc/nicklist.h"

#include <compare>
#include <cstdint>
#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>
#include <unordered_map>

#include "app/windowservices.h"
#include "util/text.h"

namespace quib {


namespace {

// Where a nick stands in its channel: its group, its name ignoring case and
// the order of arrival, which puts a newcomer after every equal name.
struct Place {
  int group;         // 0 ops, 1 voiced, 2 the rest
  std::string name;  // lower case
  std::uint64_t arrival;
  auto operator<=>(const Place&) const = default;
};

// The places in channel order, each with its node in the record's nick list.
// The tree also counts the places before any one of them, which is the
// nick's index in the list box.
using Order = __gnu_pbds::tree<Place, LineList::iterator, std::less<Place>, __gnu_pbds::rb_tree_tag,
                               __gnu_pbds::tree_order_statistics_node_update>;

struct ChannelIndex {
  Order order;
  std::unordered_map<std::string, Place> places;  // lower-case nick -> its place
  std::uint64_t arrivals = 0;
};

std::unordered_map<const WindowRecord*, ChannelIndex> indexes;

int groupOf(int status) {
  if (status == kStatusOp) return 0;
  return status == kStatusVoice ? 1 : 2;
}

int statusOf(int group) {
  static constexpr int statuses[] = {kStatusOp, kStatusVoice, kStatusNormal};
  return statuses[group];
}

// Builds the index from the list as it stands. Needed only when the list was
// changed without user(), or a new record took the address of a closed one
// whose index was never dropped. A second entry of one nick is dropped so
// that a nick has one place.
void rebuild(ChannelIndex& ix, WindowRecord* rec) {
  ix = ChannelIndex{};
  for (auto it = rec->nicks.begin(); it != rec->nicks.end();) {
    Place place{groupOf(it->value), toLower(it->text), ix.arrivals++};
    if (ix.places.count(place.name)) {
      it = rec->nicks.rline(it);
      continue;
    }
    ix.order.insert({place, it});
    ix.places.emplace(place.name, std::move(place));
    ++it;
  }
}

ChannelIndex& indexOf(WindowRecord* rec) {
  ChannelIndex& ix = indexes[rec];
  if (ix.places.size() != rec->nicks.size()) rebuild(ix, rec);
  return ix;
}

void removeEntry(ChannelIndex& ix, WindowRecord* rec,
                 std::unordered_map<std::string, Place>::iterator found) {
  const auto ordered = ix.order.find(found->second);
  const int index = static_cast<int>(ix.order.order_of_key(found->second));
  rec->nicks.rline(ordered->second);
  ix.order.erase(ordered);
  ix.places.erase(found);
  if (rec->handle) ws().listRemove(rec->handle, index);
}

void insertEntry(ChannelIndex& ix, WindowRecord* rec, std::string_view nick, int status) {
  Place place{groupOf(status), toLower(nick), ix.arrivals++};
  const auto next = ix.order.upper_bound(place);
  const auto before = next == ix.order.end() ? rec->nicks.end() : next->second;
  LineList one;
  const auto node = one.aline(nick, false, status);
  rec->nicks.iline(before, std::move(one));
  const int index = static_cast<int>(ix.order.order_of_key(place));
  ix.order.insert({place, node});
  ix.places.emplace(place.name, std::move(place));
  if (rec->handle) ws().listInsert(rec->handle, index, nickDisplay(nick, status));
}

}  // namespace

std::string nickDisplay(std::string_view nick, int status) {
  if (status == kStatusOp) return "@" + std::string(nick);
  if (status == kStatusVoice) return "+" + std::string(nick);
  return std::string(nick);
}

std::string nickListEntry(WindowRecord* rec, int index) {
  if (!rec || index < 0 || static_cast<std::size_t>(index) >= rec->nicks.size()) return {};
  const ChannelIndex& ix = indexOf(rec);
  const auto place = ix.order.find_by_order(static_cast<std::size_t>(index));
  if (place == ix.order.end()) return {};
  return nickDisplay(place->second->text, place->second->value);
}

// Setting a status: a nick that has it already, or an op asked to become
// voiced or "normal unless op", stays as it is. Otherwise its old entry goes
// and it is inserted at its sorted place.
int user(std::string_view nick, WindowRecord* rec, int operation, int status) {
  if (!rec || nick.empty() || nick.size() >= kMaxListedNick) return 0;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.places.find(toLower(nick));
  const int old = found == ix.places.end() ? 0 : statusOf(found->second.group);
  switch (operation) {
    case kNickStatus:
      return old;
    case kNickRemove:
      if (old) removeEntry(ix, rec, found);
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
  if (old) removeEntry(ix, rec, found);
  insertEntry(ix, rec, nick, wanted);
  return wanted;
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

}  // namespace quib
