#include "irc/nicklist.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <tuple>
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

// What finding and placing a nick needs of its name, read in one pass
// without lowering it into a string of its own: a hash of the lower-case
// name, and its first sixteen lower-case bytes as two numbers, which order
// names as the bytes do, so that comparisons in the order seldom read a name.
struct Key {
  std::uint32_t hash;
  std::uint64_t head[2];
};
constexpr std::size_t kHeadBytes = sizeof Key::head;

Key keyOf(std::string_view nick) {
  std::uint64_t hash = 14695981039346656037u;
  Key key{0, {0, 0}};
  for (std::size_t i = 0; i < nick.size(); ++i) {
    const auto c = static_cast<unsigned char>(lowerAscii(nick[i]));
    hash = (hash ^ c) * 1099511628211u;
    if (i < kHeadBytes) key.head[i / 8] |= std::uint64_t{c} << (8 * (7 - i % 8));
  }
  key.hash = static_cast<std::uint32_t>(hash ^ (hash >> 32));
  return key;
}

// A listed nick as spelt, with its prefix modes and what its place is made of.
struct Listed {
  std::string nick;
  std::uint64_t head[2] = {0, 0};
  std::uint32_t hash = 0;
  ModeBits modes = 0;
  std::uint32_t rank = 0;
  bool collected = false;  // a names reply's, neither found nor ordered yet
};

// Nick -> its entry, in an open-addressing table over a pool of entries
// (named by number) that grows by chunks, so an entry never moves: a lookup
// reads a run of neighbouring cells and then one entry, and a nick costs no
// allocation of its own beyond a long name's.
class Entries {
 public:
  using Id = std::uint32_t;
  static constexpr Id kNone = UINT32_MAX;

  Listed& operator[](Id id) {
    const auto [chunk, offset] = spot(id);
    return chunks_[chunk][offset];
  }
  const Listed& operator[](Id id) const {
    const auto [chunk, offset] = spot(id);
    return chunks_[chunk][offset];
  }

  Id find(std::string_view nick, const Key& key) const {
    if (cells_.empty()) return kNone;
    for (std::size_t i = key.hash & mask(); cells_[i]; i = (i + 1) & mask()) {
      const Id id = idIn(cells_[i]);
      if (tagIn(cells_[i]) == key.hash && equalsIgnoreCase((*this)[id].nick, nick)) return id;
    }
    return kNone;
  }

  // The entry of that nick, made with no modes when there was none (then true).
  std::pair<Id, bool> try_emplace(std::string_view nick, const Key& key) {
    if (const Id id = find(nick, key); id != kNone) return {id, false};
    const Id id = make(nick, key);
    enter(id);
    return {id, true};
  }

  // An entry of that nick that is not found until entered.
  Id make(std::string_view nick, const Key& key) {
    Id id;
    if (free_.empty()) {
      id = made_++;
      if (spot(id).second == 0)
        chunks_.push_back(std::make_unique<Listed[]>(chunkSize(chunks_.size())));
    } else {
      id = free_.back();
      free_.pop_back();
    }
    Listed& entry = (*this)[id];
    entry.nick = nick;
    entry.hash = key.hash;
    entry.head[0] = key.head[0];
    entry.head[1] = key.head[1];
    return id;
  }

  // Makes a made entry found, unless one of its name is: then answers that one.
  Id enter(Id id) {
    const Listed& entry = (*this)[id];
    if (const Id found = find(entry.nick, {entry.hash, {entry.head[0], entry.head[1]}});
        found != kNone)
      return found;
    if (2 * (used_ + 1) > cells_.size()) grow(used_ + 1);
    place(Cell{entry.hash} << 32 | (Cell{id} + 1));
    ++used_;
    return id;
  }

  // Room for that many more entries at once, so they go in without the
  // table growing under them.
  void reserve(std::size_t more) {
    if (2 * (used_ + more) > cells_.size()) grow(used_ + more);
  }

  // Gives back an entry made but never entered.
  void release(Id id) {
    (*this)[id] = Listed{};
    free_.push_back(id);
  }

  // Drops the entry, shifting back the cells after its own that would no
  // longer be found past the gap.
  void erase(Id id) {
    std::size_t gap = (*this)[id].hash & mask();
    while (idIn(cells_[gap]) != id) gap = (gap + 1) & mask();
    for (std::size_t next = (gap + 1) & mask(); cells_[next]; next = (next + 1) & mask()) {
      const std::size_t home = tagIn(cells_[next]) & mask();
      if (((next - home) & mask()) >= ((next - gap) & mask())) {
        cells_[gap] = cells_[next];
        gap = next;
      }
    }
    cells_[gap] = 0;
    (*this)[id] = Listed{};
    free_.push_back(id);
    --used_;
  }

 private:
  // The first chunks double from 16 entries, so a small channel takes
  // little; from 1024 on they stay at that, so the last one of a big
  // channel holds few unused entries.
  static constexpr std::size_t kFirst = 16;
  static constexpr std::size_t kDoublings = 7;
  static constexpr std::size_t kDoubled = kFirst * ((std::size_t{1} << kDoublings) - 1);
  static constexpr std::size_t kLargest = kFirst << (kDoublings - 1);
  static std::size_t chunkSize(std::size_t chunk) {
    return chunk < kDoublings ? kFirst << chunk : kLargest;
  }
  static std::pair<std::size_t, std::size_t> spot(Id id) {
    if (id >= kDoubled)
      return {kDoublings + (id - kDoubled) / kLargest, (id - kDoubled) % kLargest};
    const std::size_t chunk = static_cast<std::size_t>(std::bit_width(id / kFirst + 1)) - 1;
    return {chunk, id - kFirst * ((std::size_t{1} << chunk) - 1)};
  }
  // A cell: the name's hash above, the entry's number plus one below; 0 is empty.
  using Cell = std::uint64_t;
  static Id idIn(Cell cell) { return static_cast<Id>(cell) - 1; }
  static std::uint32_t tagIn(Cell cell) { return static_cast<std::uint32_t>(cell >> 32); }
  std::size_t mask() const { return cells_.size() - 1; }

  void place(Cell cell) {
    std::size_t i = tagIn(cell) & mask();
    while (cells_[i]) i = (i + 1) & mask();
    cells_[i] = cell;
  }

  // Room for that many entries, at most half the cells taken.
  void grow(std::size_t entries) {
    const std::vector<Cell> old =
        std::exchange(cells_, std::vector<Cell>(std::max<std::size_t>(
                                  16, std::bit_ceil(std::max(2 * entries, 2 * cells_.size())))));
    for (const Cell cell : old)
      if (cell) place(cell);
  }

  std::vector<std::unique_ptr<Listed[]>> chunks_;
  std::vector<Id> free_;
  std::vector<Cell> cells_;
  Id made_ = 0;
  std::size_t used_ = 0;
};

using Found = Entries::Id;

// One place of the order, with what its comparisons need beside it.
struct Slot {
  std::uint64_t head[2];
  std::uint32_t rank;
  Found id;
};

// Whether one place comes before another; names are read only when their
// first sixteen bytes agree.
struct Before {
  const Entries& entries;
  bool operator()(const Slot& a, const Slot& b) const {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    if (a.id == b.id) return false;
    const std::string_view x = entries[a.id].nick;
    const std::string_view y = entries[b.id].nick;
    const int tails = compareIgnoreCase(x.substr(std::min(x.size(), kHeadBytes)),
                                        y.substr(std::min(y.size(), kHeadBytes)));
    return tails != 0 ? tails < 0 : a.id < b.id;
  }
};

// Puts slots in order: a radix sort by rank and the first eight bytes, a
// byte at a time from the last (a byte every slot shares takes no pass),
// then the slots that agree on both are sorted by the rest. A names reply's
// thousands of nicks are ordered in a few passes over them instead of a
// comparison sort's branches.
void sortSlots(std::vector<Slot>& slots, Before before) {
  constexpr std::size_t kDigits = 9;  // eight bytes of the head, then the rank
  auto digit = [](const Slot& slot, std::size_t pass) -> std::size_t {
    return pass < 8 ? (slot.head[0] >> (8 * pass)) & 0xFF : slot.rank & 0xFF;
  };
  std::vector<std::array<std::size_t, 256>> counts(kDigits);
  for (const Slot& slot : slots)
    for (std::size_t pass = 0; pass < kDigits; ++pass) ++counts[pass][digit(slot, pass)];
  // The passes go back and forth between the slots and a spare row that
  // nothing fills beforehand.
  const auto spare = std::make_unique_for_overwrite<Slot[]>(slots.size());
  Slot* source = slots.data();
  Slot* target = spare.get();
  for (std::size_t pass = 0; pass < kDigits; ++pass) {
    std::array<std::size_t, 256>& count = counts[pass];
    if (std::find(count.begin(), count.end(), slots.size()) != count.end()) continue;
    std::size_t at = 0;
    for (std::size_t& n : count) at += std::exchange(n, at);
    for (const Slot* slot = source; slot != source + slots.size(); ++slot)
      target[count[digit(*slot, pass)]++] = *slot;
    std::swap(source, target);
  }
  if (source != slots.data()) std::copy(source, source + slots.size(), slots.data());
  for (auto from = slots.begin(); from != slots.end();) {
    const auto to = std::find_if(from + 1, slots.end(), [&](const Slot& slot) {
      return slot.rank != from->rank || slot.head[0] != from->head[0];
    });
    if (to - from > 1) std::sort(from, to, before);
    from = to;
  }
}

Slot slotOf(const Entries& entries, Found id) {
  const Listed& entry = entries[id];
  return {{entry.head[0], entry.head[1]}, entry.rank, id};
}

// The sizes of a row of runs as a Fenwick tree: how many slots come before a
// run, and which run holds an index, in a few steps however many runs
// there are. A run's size changes in as few; a run come or gone builds it anew.
class RunSizes {
 public:
  // tree_[i - 1] holds the sizes of runs i - (i & -i) to i - 1.
  void rebuild(const std::vector<std::vector<Slot>>& runs) {
    tree_.assign(runs.size(), 0);
    for (std::size_t i = 1; i <= runs.size(); ++i) {
      tree_[i - 1] += static_cast<std::uint32_t>(runs[i - 1].size());
      const std::size_t up = i + (i & (~i + 1));
      if (up <= tree_.size()) tree_[up - 1] += tree_[i - 1];
    }
  }
  void add(std::size_t run, int change) {
    for (std::size_t i = run + 1; i <= tree_.size(); i += i & (~i + 1))
      tree_[i - 1] = static_cast<std::uint32_t>(static_cast<int>(tree_[i - 1]) + change);
  }
  std::size_t before(std::size_t run) const {
    std::size_t sum = 0;
    for (std::size_t i = run; i > 0; i &= i - 1) sum += tree_[i - 1];
    return sum;
  }
  // The run holding that index and the offset in it; the index is below the
  // sum of all sizes.
  std::pair<std::size_t, std::size_t> locate(std::size_t index) const {
    std::size_t run = 0;
    for (std::size_t step = std::bit_floor(tree_.size()); step > 0; step >>= 1)
      if (run + step <= tree_.size() && tree_[run + step - 1] <= index) {
        run += step;
        index -= tree_[run - 1];
      }
    return {run, index};
  }

 private:
  std::vector<std::uint32_t> tree_;
};

// The places in channel order, as runs of sorted slots: a search reads the
// runs' last slots, side by side, and then one run's contiguous slots, and a
// nick's index (its row in the list box) is the slots before its run and
// within it.
class Order {
 public:
  std::size_t size() const { return size_; }
  std::size_t runs() const { return runs_.size(); }
  const std::vector<Slot>& run(std::size_t r) const { return runs_[r]; }

  // Answers the index the slot went in at.
  std::size_t insert(const Slot& slot, Before before) {
    if (runs_.empty()) {
      addRun(0, {});
      sizes_.rebuild(runs_);
    }
    const std::size_t r = runFor(slot, before);
    std::vector<Slot>& run = runs_[r];
    const auto at = run.insert(std::lower_bound(run.begin(), run.end(), slot, before), slot);
    const std::size_t index = sizes_.before(r) + static_cast<std::size_t>(at - run.begin());
    lasts_[r] = run.back();
    sizes_.add(r, 1);
    ++size_;
    if (run.size() >= 2 * kRun) split(r);
    return index;
  }

  // Takes the slot out and answers the index it had.
  std::size_t erase(const Slot& slot, Before before) {
    std::size_t r = runFor(slot, before);
    auto at = std::lower_bound(runs_[r].begin(), runs_[r].end(), slot, before);
    if (at == runs_[r].end() || at->id != slot.id) std::tie(r, at) = seek(slot.id);
    std::vector<Slot>& run = runs_[r];
    const std::size_t index = sizes_.before(r) + static_cast<std::size_t>(at - run.begin());
    run.erase(at);
    sizes_.add(r, -1);
    --size_;
    if (!run.empty()) {
      lasts_[r] = run.back();
    } else if (runs_.size() > 1) {
      const auto gone = static_cast<std::ptrdiff_t>(r);
      runs_.erase(runs_.begin() + gone);
      lasts_.erase(lasts_.begin() + gone);
      sizes_.rebuild(runs_);
    }
    return index;
  }

  // Takes in sorted slots, none of them in the order yet: a few go in one
  // by one, more make the runs anew in one pass.
  void take(const std::vector<Slot>& sorted, Before before) {
    if (sorted.size() * 8 < size_) {
      for (const Slot& slot : sorted) insert(slot, before);
      return;
    }
    std::vector<Slot> merged;
    if (size_ > 0) {
      merged.reserve(size_ + sorted.size());
      for (const std::vector<Slot>& run : runs_)
        merged.insert(merged.end(), run.begin(), run.end());
      const auto middle = static_cast<std::ptrdiff_t>(merged.size());
      merged.insert(merged.end(), sorted.begin(), sorted.end());
      std::inplace_merge(merged.begin(), merged.begin() + middle, merged.end(), before);
    }
    const std::vector<Slot>& all = size_ > 0 ? merged : sorted;
    runs_.clear();
    lasts_.clear();
    // Runs start three quarters full, so the next nicks split few of them.
    constexpr std::size_t kFilled = kRun + kRun / 2;
    for (std::size_t from = 0; from < all.size(); from += kFilled) {
      const auto first = all.begin() + static_cast<std::ptrdiff_t>(from);
      addRun(runs_.size(), std::vector<Slot>(first, first + static_cast<std::ptrdiff_t>(std::min(
                                                                kFilled, all.size() - from))));
    }
    size_ = all.size();
    sizes_.rebuild(runs_);
  }

  // The run and offset of that index; the index is below size().
  std::pair<std::size_t, std::size_t> locate(std::size_t index) const {
    return sizes_.locate(index);
  }

 private:
  static constexpr std::size_t kRun = 64;

  // The run the slot belongs in: the first whose last slot is not before it.
  std::size_t runFor(const Slot& slot, Before before) const {
    if (lasts_.empty()) return 0;
    const auto at = std::lower_bound(lasts_.begin(), lasts_.end() - 1, slot, before);
    return static_cast<std::size_t>(at - lasts_.begin());
  }

  // Where an entry's slot is when a search did not lead to it: the order's
  // names no longer compare as they did when placed.
  std::pair<std::size_t, std::vector<Slot>::iterator> seek(Found id) {
    for (std::size_t r = 0; r < runs_.size(); ++r)
      for (auto at = runs_[r].begin(); at != runs_[r].end(); ++at)
        if (at->id == id) return {r, at};
    std::abort();  // every listed nick has a slot
  }

  void addRun(std::size_t r, std::vector<Slot> slots) {
    slots.reserve(2 * kRun);
    const auto at = static_cast<std::ptrdiff_t>(r);
    lasts_.insert(lasts_.begin() + at, slots.empty() ? Slot{} : slots.back());
    runs_.insert(runs_.begin() + at, std::move(slots));
  }

  void split(std::size_t r) {
    std::vector<Slot>& run = runs_[r];
    std::vector<Slot> upper(run.begin() + static_cast<std::ptrdiff_t>(kRun), run.end());
    run.resize(kRun);
    lasts_[r] = run.back();
    addRun(r + 1, std::move(upper));
    sizes_.rebuild(runs_);
  }

  std::vector<std::vector<Slot>> runs_;
  std::vector<Slot> lasts_;  // the last slot of each run
  RunSizes sizes_;
  std::size_t size_ = 0;
};

}  // namespace

struct NickIndex {
  Entries entries;
  Order order;
  // A names reply's nicks not in the order yet, and whether more are coming.
  // Their entries are made but neither found nor ordered until then.
  std::vector<Found> collected;
  bool collecting = false;
  std::size_t longest = 0;  // the longest entry measured for the list's width
};

namespace {

std::unordered_map<const WindowRecord*, NickIndex> indexes;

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

// The prefix character shown before a nick of that rank, or none.
std::optional<char> prefixOf(std::size_t rank) {
  const std::string& chars = serverSupport().prefixChars;
  return rank < chars.size() ? std::optional<char>(chars[rank]) : std::nullopt;
}

std::string displayOf(std::string_view nick, ModeBits modes) {
  const std::optional<char> prefix = prefixOf(rankOf(modes));
  return prefix ? *prefix + std::string(nick) : std::string(nick);
}

// Only a longer entry than any before is measured: a names reply of
// thousands of nicks measures a handful.
std::size_t shownLength(const Listed& entry) {
  return entry.nick.size() + (prefixOf(entry.rank) ? 1 : 0);
}

void fit(NickIndex& ix, WindowRecord* rec, const Listed& entry) {
  const std::size_t length = shownLength(entry);
  if (length <= ix.longest) return;
  ix.longest = length;
  fitNickList(rec, displayOf(entry.nick, entry.modes));
}

// Gives an entry with new modes its place in the order and the list box.
void place(NickIndex& ix, WindowRecord* rec, Found found, ModeBits modes) {
  Listed& entry = ix.entries[found];
  entry.modes = modes;
  entry.rank = static_cast<std::uint32_t>(rankOf(modes));
  const std::size_t index = ix.order.insert(slotOf(ix.entries, found), Before{ix.entries});
  if (!rec->handle) return;
  ws().listInsert(rec->handle, static_cast<int>(index), displayOf(entry.nick, modes));
  fit(ix, rec, entry);
}

// Takes the nick out of the order and the list box; its entry stays.
void unplace(NickIndex& ix, WindowRecord* rec, Found found) {
  const std::size_t index = ix.order.erase(slotOf(ix.entries, found), Before{ix.entries});
  if (rec->handle) ws().listRemove(rec->handle, static_cast<int>(index));
}

// Gives a listed nick new modes: it moves only when its rank or status
// changes, as nothing else of it shows, and is then listed as spelt here.
void remode(NickIndex& ix, WindowRecord* rec, Found found, std::string_view nick, ModeBits modes) {
  Listed& listed = ix.entries[found];
  if (rankOf(modes) == listed.rank && statusOf(modes) == statusOf(listed.modes)) {
    listed.modes = modes;
    return;
  }
  unplace(ix, rec, found);
  listed.nick = nick;
  place(ix, rec, found, modes);
}

// Orders what a names reply collected, and lets its list box take in the
// whole list.
void settle(NickIndex& ix, WindowRecord* rec) {
  if (ix.collected.empty()) return;
  const std::vector<Found> collected = std::exchange(ix.collected, {});
  ix.entries.reserve(collected.size());
  std::vector<Slot> slots;
  slots.reserve(collected.size());
  Found widest = Entries::kNone;
  for (const Found id : collected) {
    Listed& entry = ix.entries[id];
    const Found kept = ix.entries.enter(id);
    if (kept == id) {
      slots.push_back(slotOf(ix.entries, id));
      if (widest == Entries::kNone || shownLength(entry) > shownLength(ix.entries[widest]))
        widest = id;
      continue;
    }
    // Named again: as when placed, it is spelt anew only if it moves.
    Listed& first = ix.entries[kept];
    const ModeBits modes = entry.modes;
    if (first.collected) {
      if (entry.rank != first.rank || statusOf(modes) != statusOf(first.modes))
        first.nick = std::move(entry.nick);
      first.modes = modes;
      first.rank = entry.rank;
    } else {
      const std::string nick = std::move(entry.nick);
      remode(ix, rec, kept, nick, modes);
    }
    ix.entries.release(id);
  }
  // A nick named again in the reply took the modes of its last entry.
  for (Slot& slot : slots) {
    Listed& entry = ix.entries[slot.id];
    entry.collected = false;
    slot.rank = entry.rank;
  }
  const Before before{ix.entries};
  sortSlots(slots, before);
  ix.order.take(slots, before);
  if (!rec->handle) return;
  if (widest != Entries::kNone) fit(ix, rec, ix.entries[widest]);
  ws().listHold(rec->handle, false);
}

// The index of a record whose nicks are about to be looked up, or null.
NickIndex* lookupIndex(WindowRecord* rec) {
  const auto it = indexes.find(rec);
  if (it == indexes.end()) return nullptr;
  settle(it->second, rec);
  return &it->second;
}

// The index of a record whose order is about to be read or changed.
NickIndex& orderedIndex(WindowRecord* rec) {
  NickIndex& ix = indexes[rec];
  settle(ix, rec);
  return ix;
}

bool listable(const WindowRecord* rec, std::string_view nick) {
  return rec && !nick.empty() && nick.size() < kMaxListedNick;
}

}  // namespace

ChannelNick ChannelNicks::iterator::operator*() const {
  const Listed& entry = index_->entries[index_->order.run(run_)[offset_].id];
  return {entry.nick, statusOf(entry.modes)};
}

ChannelNicks::iterator& ChannelNicks::iterator::operator++() {
  if (++offset_ == index_->order.run(run_).size()) {
    offset_ = 0;
    // Past an empty run (an emptied order keeps one) to the next or the end.
    do ++run_;
    while (run_ < index_->order.runs() && index_->order.run(run_).empty());
  }
  return *this;
}

std::size_t ChannelNicks::size() const {
  return index_ ? index_->order.size() : 0;
}

ChannelNicks::iterator ChannelNicks::begin() const {
  if (empty()) return end();
  std::size_t run = 0;
  while (index_->order.run(run).empty()) ++run;
  return {index_, run, 0};
}

ChannelNicks::iterator ChannelNicks::end() const {
  return {index_, index_ ? index_->order.runs() : 0, 0};
}

ChannelNick ChannelNicks::operator[](std::size_t index) const {
  const auto [run, offset] = index_->order.locate(index);
  return *iterator(index_, run, offset);
}

// Records are never const objects: reading may order a names reply's nicks
// and widen the list box for them.
ChannelNicks channelNicks(const WindowRecord* rec) {
  return ChannelNicks(lookupIndex(const_cast<WindowRecord*>(rec)));
}

std::string nickDisplay(std::string_view nick, int status) {
  return displayOf(nick, modesOf(status));
}

std::size_t nickListRows(const WindowRecord* rec) {
  const auto it = indexes.find(rec);
  return it == indexes.end() ? 0 : it->second.order.size();
}

// The list box is told of a names reply's nicks only once they are ordered,
// so its rows are the order's as it stands.
std::string nickListEntry(const WindowRecord* rec, int index) {
  const auto it = indexes.find(rec);
  if (index < 0 || it == indexes.end() ||
      static_cast<std::size_t>(index) >= it->second.order.size())
    return {};
  const NickIndex& ix = it->second;
  const auto [run, offset] = ix.order.locate(static_cast<std::size_t>(index));
  const Listed& listed = ix.entries[ix.order.run(run)[offset].id];
  return displayOf(listed.nick, listed.modes);
}

// Setting a status: a nick that has it already, or an op asked to become
// voiced or "normal unless op", stays as it is. Otherwise it holds just the
// status asked for, at its sorted place.
int user(std::string_view nick, WindowRecord* rec, int operation, int status) {
  if (!listable(rec, nick)) return 0;
  const Key key = keyOf(nick);
  if (operation == kNickStatus) {
    NickIndex* ix = lookupIndex(rec);
    const Found found = ix ? ix->entries.find(nick, key) : Entries::kNone;
    return found == Entries::kNone ? 0 : statusOf(ix->entries[found].modes);
  }
  if (operation != kNickRemove && operation != kNickSet) return 0;
  NickIndex& ix = orderedIndex(rec);
  const Found found = ix.entries.find(nick, key);
  const bool listed = found != Entries::kNone;
  const int old = listed ? statusOf(ix.entries[found].modes) : 0;
  if (operation == kNickRemove) {
    if (listed) {
      unplace(ix, rec, found);
      ix.entries.erase(found);
    }
    return old;
  }
  if (old == status ||
      (old == kStatusOp && (status == kStatusVoice || status == kStatusNormalUnlessOp)))
    return status;
  const int wanted = (status == kStatusOp || status == kStatusVoice) ? status : kStatusNormal;
  if (old == wanted) return wanted;
  if (listed)
    remode(ix, rec, found, nick, modesOf(wanted));
  else
    place(ix, rec, ix.entries.try_emplace(nick, key).first, modesOf(wanted));
  return wanted;
}

void setNickModes(std::string_view nick, WindowRecord* rec, std::string_view modes) {
  if (!listable(rec, nick)) return;
  ModeBits bits = 0;
  for (const char mode : modes) bits |= bitOf(mode);
  NickIndex& ix = indexes[rec];
  if (ix.collecting) {
    const Found made = ix.entries.make(nick, keyOf(nick));
    Listed& entry = ix.entries[made];
    entry.modes = bits;
    entry.rank = static_cast<std::uint32_t>(rankOf(bits));
    entry.collected = true;
    ix.collected.push_back(made);
    return;
  }
  const auto [found, fresh] = ix.entries.try_emplace(nick, keyOf(nick));
  if (fresh)
    place(ix, rec, found, bits);
  else
    remode(ix, rec, found, nick, bits);
}

void holdNicks(WindowRecord* rec, bool held) {
  if (!rec) return;
  NickIndex& ix = indexes[rec];
  ix.collecting = held;
  if (held) {
    if (rec->handle) ws().listHold(rec->handle, true);
  } else if (!ix.collected.empty()) {
    settle(ix, rec);
  } else if (rec->handle) {
    ws().listHold(rec->handle, false);
  }
}

bool changeNickMode(std::string_view nick, WindowRecord* rec, char mode, bool on) {
  if (!listable(rec, nick)) return false;
  NickIndex& ix = orderedIndex(rec);
  const Found found = ix.entries.find(nick, keyOf(nick));
  if (found == Entries::kNone) return false;
  const ModeBits now = ix.entries[found].modes;
  const ModeBits modes = on ? now | bitOf(mode) : now & ~bitOf(mode);
  remode(ix, rec, found, nick, modes);
  return true;
}

std::optional<std::string> nickModes(std::string_view nick, WindowRecord* rec) {
  if (!listable(rec, nick)) return std::nullopt;
  NickIndex* ix = lookupIndex(rec);
  const Found found = ix ? ix->entries.find(nick, keyOf(nick)) : Entries::kNone;
  if (found == Entries::kNone) return std::nullopt;
  std::string letters;
  for (std::size_t rank = 0; rank < prefixModes().size() && rank < kMostPrefixModes; ++rank)
    if (ix->entries[found].modes & (ModeBits{1} << rank)) letters += prefixModes()[rank];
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
  indexes.erase(rec);
  if (rec->handle) ws().listClear(rec->handle);
}

void dropNickIndex(const WindowRecord* rec) {
  indexes.erase(rec);
}

void resetNickLists() {
  indexes.clear();
}

std::vector<std::string> selectednicks(const WindowRecord& rec) {
  std::vector<std::string> picked;
  const ChannelNicks nicks = channelNicks(&rec);
  std::vector<int> selection = ws().listSelection(rec.handle);
  std::sort(selection.begin(), selection.end());
  selection.erase(std::unique(selection.begin(), selection.end()), selection.end());
  for (const int index : selection)
    if (index >= 0 && static_cast<std::size_t>(index) < nicks.size())
      picked.push_back(nicks[static_cast<std::size_t>(index)].nick);
  return picked;
}

}  // namespace quib
