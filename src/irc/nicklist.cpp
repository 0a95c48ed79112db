#include "irc/nicklist.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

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
// the order of arrival, which puts a newcomer after every equal name. Its
// first eight bytes as a number order names as the bytes do, so most
// comparisons of a search take one step without reading the name.
struct Place {
  std::size_t rank;
  std::uint64_t head;
  std::uint64_t arrival;
};

std::uint64_t headOf(std::string_view name) {
  std::uint64_t head = 0;
  for (std::size_t i = 0; i < sizeof head; ++i)
    head = head << 8 | (i < name.size() ? static_cast<unsigned char>(name[i]) : 0);
  return head;
}

// A listed nick: its lower-case name (the channel's key for it), where it
// stands, its node in the record's nick list and its prefix modes.
struct Listed {
  std::string name;
  Place place;
  LineList::iterator node;
  ModeBits modes = 0;
  std::uint32_t hash = 0;
};

// Lower-case nick -> the nick, in an open-addressing table over one pool of
// entries: a lookup reads a run of neighbouring cells and then one entry, and
// a nick costs no allocation of its own beyond its name's. Places name their
// entries by number, which stays as the pool grows.
class Entries {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  Listed& operator[](Id id) { return pool_[id]; }
  const Listed& operator[](Id id) const { return pool_[id]; }

  Id find(std::string_view name) const {
    if (cells_.empty()) return kNone;
    const std::uint32_t hash = hashOf(name);
    for (std::size_t i = hash & mask(); cells_[i]; i = (i + 1) & mask()) {
      const Id id = idIn(cells_[i]);
      if (tagIn(cells_[i]) == hash && pool_[id].name == name) return id;
    }
    return kNone;
  }

  // The entry of that name, made empty when there was none (then true).
  std::pair<Id, bool> try_emplace(std::string name) {
    if (const Id id = find(name); id != kNone) return {id, false};
    if (2 * (used_ + 1) > cells_.size()) grow();
    Id id;
    if (free_.empty()) {
      id = static_cast<Id>(pool_.size());
      pool_.emplace_back();
    } else {
      id = free_.back();
      free_.pop_back();
    }
    Listed& entry = pool_[id];
    entry.hash = hashOf(name);
    entry.name = std::move(name);
    put(id);
    ++used_;
    return {id, true};
  }

  // Drops the entry, shifting back the cells after its own that would no
  // longer be found past the gap.
  void erase(Id id) {
    std::size_t gap = pool_[id].hash & mask();
    while (idIn(cells_[gap]) != id) gap = (gap + 1) & mask();
    for (std::size_t next = (gap + 1) & mask(); cells_[next]; next = (next + 1) & mask()) {
      const std::size_t home = tagIn(cells_[next]) & mask();
      if (((next - home) & mask()) >= ((next - gap) & mask())) {
        cells_[gap] = cells_[next];
        gap = next;
      }
    }
    cells_[gap] = 0;
    pool_[id] = Listed{};
    free_.push_back(id);
    --used_;
  }

  void clear() {
    pool_.clear();
    free_.clear();
    cells_.clear();
    used_ = 0;
  }

 private:
  // A cell: the name's hash above, the entry's number plus one below; 0 is empty.
  using Cell = std::uint64_t;
  static Id idIn(Cell cell) { return static_cast<Id>(cell) - 1; }
  static std::uint32_t tagIn(Cell cell) { return static_cast<std::uint32_t>(cell >> 32); }
  static std::uint32_t hashOf(std::string_view name) {
    const std::size_t h = std::hash<std::string_view>{}(name);
    return static_cast<std::uint32_t>(h ^ (h >> 32));
  }
  std::size_t mask() const { return cells_.size() - 1; }

  void put(Id id) { place(Cell{pool_[id].hash} << 32 | (Cell{id} + 1)); }
  void place(Cell cell) {
    std::size_t i = tagIn(cell) & mask();
    while (cells_[i]) i = (i + 1) & mask();
    cells_[i] = cell;
  }

  void grow() {
    const std::vector<Cell> old =
        std::exchange(cells_, std::vector<Cell>(std::max<std::size_t>(16, 2 * cells_.size())));
    for (const Cell cell : old)
      if (cell) place(cell);
  }

  std::vector<Listed> pool_;
  std::vector<Id> free_;
  std::vector<Cell> cells_;
  std::size_t used_ = 0;
};

using Found = Entries::Id;

// One place of the order, with what its comparisons need beside it.
struct Slot {
  std::uint32_t rank;
  Found id;
  std::uint64_t head;
  std::uint64_t arrival;
};

// Whether one place comes before another; names are read only when their
// first eight bytes agree.
struct Before {
  const Entries& entries;
  bool operator()(const Slot& a, const Slot& b) const {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.head != b.head) return a.head < b.head;
    if (a.id != b.id) {
      const int names = entries[a.id].name.compare(entries[b.id].name);
      if (names != 0) return names < 0;
    }
    return a.arrival < b.arrival;
  }
};

Slot slotOf(const Entries& entries, Found id) {
  const Place& at = entries[id].place;
  return {static_cast<std::uint32_t>(at.rank), id, at.head, at.arrival};
}

// The places in channel order, as runs of sorted slots: a search reads a few
// runs' ends and one run's contiguous slots instead of a node per level, and
// a nick's index (its row in the list box) adds up the sizes of the runs
// before its own.
class Order {
 public:
  // Where a slot went in: its index and the entry after it (none at the end).
  struct Inserted {
    std::size_t index;
    Found next;
  };

  std::size_t size() const { return size_; }
  void clear() {
    runs_.clear();
    counts_.clear();
    size_ = 0;
  }

  Inserted insert(const Slot& slot, Before before) {
    if (runs_.empty()) {
      runs_.emplace_back().reserve(2 * kRun);
      counts_.push_back(0);
    }
    const std::size_t r = runFor(slot, before);
    std::vector<Slot>& run = runs_[r];
    const auto at = run.insert(std::lower_bound(run.begin(), run.end(), slot, before), slot);
    const std::size_t offset = static_cast<std::size_t>(at - run.begin());
    const Found next = offset + 1 < run.size() ? run[offset + 1].id
                       : r + 1 < runs_.size()  ? runs_[r + 1].front().id
                                               : Entries::kNone;
    ++counts_[r];
    ++size_;
    const Inserted inserted{indexOfRun(r) + offset, next};
    if (run.size() >= 2 * kRun) split(r);
    return inserted;
  }

  // Takes the slot out and answers the index it had.
  std::size_t erase(const Slot& slot, Before before) {
    const std::size_t r = runFor(slot, before);
    std::vector<Slot>& run = runs_[r];
    const auto at = std::lower_bound(run.begin(), run.end(), slot, before);
    const std::size_t index = indexOfRun(r) + static_cast<std::size_t>(at - run.begin());
    run.erase(at);
    --counts_[r];
    --size_;
    if (run.empty() && runs_.size() > 1) {
      runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(r));
      counts_.erase(counts_.begin() + static_cast<std::ptrdiff_t>(r));
    }
    return index;
  }

  // The slot at that index; the index is below size().
  const Slot& at(std::size_t index) const {
    std::size_t r = 0;
    while (index >= counts_[r]) index -= counts_[r++];
    return runs_[r][index];
  }

 private:
  static constexpr std::size_t kRun = 128;

  // The run the slot belongs in: the first whose last slot is not before it.
  std::size_t runFor(const Slot& slot, Before before) const {
    std::size_t low = 0;
    std::size_t high = runs_.size() - 1;
    while (low < high) {
      const std::size_t mid = (low + high) / 2;
      if (before(runs_[mid].back(), slot))
        low = mid + 1;
      else
        high = mid;
    }
    return low;
  }

  // The runs' sizes sit together, so adding up those before a run reads a
  // few cache lines.
  std::size_t indexOfRun(std::size_t r) const {
    return std::accumulate(counts_.begin(), counts_.begin() + static_cast<std::ptrdiff_t>(r),
                           std::size_t{0});
  }

  void split(std::size_t r) {
    std::vector<Slot> upper;
    upper.reserve(2 * kRun);
    std::vector<Slot>& run = runs_[r];
    upper.assign(run.begin() + static_cast<std::ptrdiff_t>(kRun), run.end());
    run.resize(kRun);
    runs_.insert(runs_.begin() + static_cast<std::ptrdiff_t>(r + 1), std::move(upper));
    counts_[r] = kRun;
    counts_.insert(counts_.begin() + static_cast<std::ptrdiff_t>(r + 1),
                   static_cast<std::uint32_t>(runs_[r + 1].size()));
  }

  std::vector<std::vector<Slot>> runs_;
  std::vector<std::uint32_t> counts_;  // the size of each run
  std::size_t size_ = 0;
};

struct ChannelIndex {
  Entries entries;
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

// Gives the entry its place in the order.
Order::Inserted order(ChannelIndex& ix, Found id, std::size_t rank) {
  Listed& entry = ix.entries[id];
  entry.place = {rank, headOf(entry.name), ix.arrivals++};
  return ix.order.insert(slotOf(ix.entries, id), Before{ix.entries});
}

// Puts the nick of a fresh entry at its place in the order, the list and
// the list box.
void place(ChannelIndex& ix, WindowRecord* rec, Found found, std::string_view nick,
           ModeBits modes) {
  ix.entries[found].modes = modes;
  const auto [index, next] = order(ix, found, rankOf(modes));
  LineList one;
  ix.entries[found].node = one.aline(nick, false, statusOf(modes));
  rec->nicks.iline(next != Entries::kNone ? ix.entries[next].node : rec->nicks.end(),
                   std::move(one));
  if (!rec->handle) return;
  const std::string shown = displayOf(nick, modes);
  ws().listInsert(rec->handle, static_cast<int>(index), shown);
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
  const int index = static_cast<int>(ix.order.erase(slotOf(ix.entries, found), Before{ix.entries}));
  rec->nicks.rline(ix.entries[found].node);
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
    ix.entries[found].node = it;
    ix.entries[found].modes = modes;
    order(ix, found, rankOf(modes));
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
  Listed& listed = ix.entries[found];
  if (rankOf(modes) == listed.place.rank && statusOf(modes) == statusOf(listed.modes)) {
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
  if (static_cast<std::size_t>(index) >= ix.order.size()) return {};
  const Listed& listed = ix.entries[ix.order.at(static_cast<std::size_t>(index)).id];
  return displayOf(listed.node->text, listed.modes);
}

// Setting a status: a nick that has it already, or an op asked to become
// voiced or "normal unless op", stays as it is. Otherwise it holds just the
// status asked for, at its sorted place.
int user(std::string_view nick, WindowRecord* rec, int operation, int status) {
  if (!listable(rec, nick)) return 0;
  ChannelIndex& ix = indexOf(rec);
  std::string lower = toLower(nick);
  const auto found = ix.entries.find(lower);
  const bool listed = found != Entries::kNone;
  const int old = listed ? statusOf(ix.entries[found].modes) : 0;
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
  if (found == Entries::kNone) return false;
  const ModeBits now = ix.entries[found].modes;
  const ModeBits modes = on ? now | bitOf(mode) : now & ~bitOf(mode);
  remode(ix, rec, found, nick, modes);
  return true;
}

std::optional<std::string> nickModes(std::string_view nick, WindowRecord* rec) {
  if (!listable(rec, nick)) return std::nullopt;
  ChannelIndex& ix = indexOf(rec);
  const auto found = ix.entries.find(toLower(nick));
  if (found == Entries::kNone) return std::nullopt;
  std::string letters;
  for (std::size_t rank = 0; rank < prefixModes().size() && rank < kMostPrefixModes; ++rank)
    if (ix.entries[found].modes & (ModeBits{1} << rank)) letters += prefixModes()[rank];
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
