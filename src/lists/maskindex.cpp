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
  others_.clear();
  count_ = 0;
  for (const LineNode& node : list) {
    if (!include(node)) continue;
    const std::string_view text = node.text;
    Entry entry{count_++, toLower(text.substr(0, text.find(','))), &node};
    const std::string& m = entry.mask;
    // A mask whose nick is written out matches only addresses of that nick,
    // since a nick never holds "!".
    const std::size_t bang = m.find('!');
    if (bang != std::string::npos && bang > 0 &&
        std::none_of(m.begin(), m.begin() + static_cast<long>(bang), wild)) {
      nicks_[m.substr(0, bang)].push_back(std::move(entry));
      continue;
    }
    // Otherwise the text after the last wildcard must end the address.
    const std::size_t lastWild = m.find_last_of("*?");
    const std::string_view tail =
        lastWild == std::string::npos ? std::string_view(m) : std::string_view(m).substr(lastWild + 1);
    if (const std::size_t at = tail.rfind('@'); at != std::string_view::npos) {
      // The tail holds the address's last "@": what follows is its host.
      hosts_[std::string(tail.substr(at + 1))].push_back(std::move(entry));
    } else if (const std::size_t dot = tail.find('.'); dot != std::string_view::npos) {
      // A tail without "@" lies inside the host, so the host ends with the
      // tail's dotted part.
      domains_[std::string(tail.substr(dot))].push_back(std::move(entry));
    } else {
      others_.push_back(std::move(entry));
    }
  }
}

const LineNode* MaskIndex::first(std::string_view address,
                                 const std::function<bool(const LineNode&)>& accept) const {
  if (count_ == 0) return nullptr;
  const std::string lower = toLower(address);
  std::size_t best = kNone;
  const LineNode* found = nullptr;
  // Each bucket is in list order, and only entries before the best found
  // so far can improve on it.
  auto tryBucket = [&](const Bucket& bucket) {
    for (const Entry& e : bucket) {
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
