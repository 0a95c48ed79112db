#pragma once
// A lookup beside a list of address masks ("nick!user@host" with "*" and
// "?"), so that finding the first entry matching an address costs about the
// same with ten entries as with ten thousand. The list keeps its order; the
// index only narrows which entries are tried, and tries them in list order.
// Main thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/linelist.h"

namespace quib {

class MaskIndex {
 public:
  // The entries of the list that include takes; an entry's mask is its text
  // up to the first ",". Node handles stay valid until the list changes;
  // rebuild after that.
  void rebuild(const LineList& list, const std::function<bool(const LineNode&)>& include);
  // The first entry in list order whose mask matches the address and that
  // accept takes.
  const LineNode* first(std::string_view address,
                        const std::function<bool(const LineNode&)>& accept) const;
  bool empty() const { return count_ == 0; }

 private:
  struct Entry {
    std::size_t order;
    std::string mask;  // lower-cased
    const LineNode* node;
  };
  // In list order. Every character a mask writes out must be in a matching
  // address: needs holds a bit per character (folded to 64) for each entry,
  // kept apart so that most entries are passed over with one test on a
  // short array before any matching is tried.
  struct Bucket {
    std::vector<std::uint64_t> needs;
    std::vector<Entry> entries;
  };
  // An entry lands in one bucket: by its literal nick, by its literal host,
  // by the dotted tail of its host ("*.example.org" under ".example.org"),
  // or, when it has none of them, among those always tried.
  std::unordered_map<std::string, Bucket> nicks_, hosts_, domains_;
  Bucket others_;
  std::size_t count_ = 0;
};

}  // namespace quib
