#include "lists/maskindex.h"

#include <algorithm>
#include <limits>

#include "remote/masks.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();

bool wild(char c) {
  return c == '*' || c == '?';
}

// Letters and digits have a bit each; other bytes share the rest.
unsigned bitof(unsigned char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= '0' && c <= '9') return 26 + (c - '0');
  return 36 + c % 28;
}

std::uint64_t characters(std::string_view lower, bool skipWild) {
  std::uint64_t bits = 0;
  for (const char c : lower)
    if (!skipWild || !wild(c)) bits |= std::uint64_t{1} << bitof(static_cast<unsigned char>(c));
  return bits;
}

// What follows an address's last "@" (the whole address without one).
std::string_view hostof(std::string_view address) {
  const std::size_t at = address.rfind('@');
  return at == std::string_view::npos ? address : address.substr(at + 1);
}

}  // namespace

void MaskIndex::rebuild(const LineList& list,
                        const std::function<bool(const LineNode&)>& include) {
  nicks_.clear();
  hosts_.clear();
  domains_.clear();
  others_ = {};
  count_ = 0;
  for (const LineNode& node : list) {
    if (!include(node)) continue;
    const std::string_view text = node.text;
    Entry entry{count_++, toLower(text.substr(0, text.find(','))), &node};
    const std::string& m = entry.mask;
    auto into = [&](Bucket& bucket) {
      bucket.needs.push_back(characters(m, true));
      bucket.entries.push_back(std::move(entry));
    };
    // A mask whose nick is written out matches only addresses of that nick,
    // since a nick never holds "!".
    const std::size_t bang = m.find('!');
    if (bang != std::string::npos && bang > 0 &&
        std::none_of(m.begin(), m.begin() + static_cast<long>(bang), wild)) {
      into(nicks_[m.substr(0, bang)]);
      continue;
    }
    // Otherwise the text after the last wildcard must end the address.
    const std::size_t lastWild = m.find_last_of("*?");
    const std::string_view tail =
        lastWild == std::string::npos ? std::string_view(m) : std::string_view(m).substr(lastWild + 1);
    if (const std::size_t at = tail.rfind('@'); at != std::string_view::npos) {
      // The tail holds the address's last "@": what follows is its host.
      into(hosts_[std::string(tail.substr(at + 1))]);
    } else if (const std::size_t dot = tail.find('.'); dot != std::string_view::npos) {
      // A tail without "@" lies inside the host, so the host ends with the
      // tail's dotted part.
      into(domains_[std::string(tail.substr(dot))]);
    } else {
      into(others_);
    }
  }
}

const LineNode* MaskIndex::first(std::string_view address,
                                 const std::function<bool(const LineNode&)>& accept) const {
  if (count_ == 0) return nullptr;
  const std::string lower = toLower(address);
  const std::uint64_t has = characters(lower, false);
  std::size_t best = kNone;
  const LineNode* found = nullptr;
  // Each bucket is in list order, and only entries before the best found
  // so far can improve on it.
  auto tryBucket = [&](const Bucket& bucket) {
    for (std::size_t i = 0; i < bucket.entries.size(); ++i) {
      if ((bucket.needs[i] & ~has) != 0) continue;
      const Entry& e = bucket.entries[i];
      if (e.order >= best) return;
      if (findmatch(e.mask, lower) && accept(*e.node)) {
        best = e.order;
        found = e.node;
        return;
      }
    }
  };
  auto tryKey = [&](const std::unordered_map<std::string, Bucket>& map, const std::string& key) {
    if (const auto it = map.find(key); it != map.end()) tryBucket(it->second);
  };
  const std::size_t bang = lower.find('!');
  if (bang != std::string::npos) tryKey(nicks_, lower.substr(0, bang));
  const std::string_view host = hostof(lower);
  if (!hosts_.empty()) tryKey(hosts_, std::string(host));
  if (!domains_.empty())
    for (std::size_t dot = host.find('.'); dot != std::string_view::npos;
         dot = host.find('.', dot + 1))
      tryKey(domains_, std::string(host.substr(dot)));
  tryBucket(others_);
  return found;
}

}  // namespace quib
