#include "lists/urls.h"

#include <fmt/printf.h>

#include <array>
#include <unordered_set>

#include "config/listfile.h"
#include "config/settings.h"
#include "lists/urlwindow.h"
#include "util/text.h"

namespace quib {

namespace {

// Looked for in this order, each anywhere after the scan position. Most
// addresses shown today are https ones.
constexpr std::array<std::string_view, 6> kPatterns = {"http://", "https://", "www.",
                                                       "ftp://",  "ftp.",     "gopher://"};
constexpr std::size_t kLongestAddress = 255;

// Where an address ends: the printed punctuation around it, and any control
// byte (formatting codes, tabs), which no address holds.
bool endsAddress(char c) {
  constexpr std::string_view kEnds = " ,\"'^()[]{}<>;";
  return static_cast<unsigned char>(c) < 0x20 || c == 0x7f ||
         kEnds.find(c) != std::string_view::npos;
}

std::string_view afterScheme(std::string_view address) {
  const std::size_t at = address.find("://");
  return at == std::string_view::npos ? std::string_view() : address.substr(at + 3);
}

// Whether text may hold an address: every pattern holds "://", "www." or
// "ftp.". Most lines hold none, and are then spared the lower-cased copy
// and the searches.
bool mayHoldAddress(std::string_view text) {
  if (text.find("://") != std::string_view::npos) return true;
  for (std::size_t dot = text.find('.', 3); dot != std::string_view::npos;
       dot = text.find('.', dot + 1)) {
    const std::string_view before = text.substr(dot - 3, 3);
    if (equalsIgnoreCase(before, "www") || equalsIgnoreCase(before, "ftp")) return true;
  }
  return false;
}

// What FindURL would find, by lower-cased address and by its part after
// "://", so that a flood of new addresses is not a scan of the whole list
// each. Built again when the list is not the one indexed: another length or
// another last entry (the list only grows here), or urlsChanged.
struct KnownAddresses {
  std::unordered_set<std::string> keys;
  std::size_t count = 0;
  std::string last;
} known;

void remember(std::string_view text) {
  const std::size_t at = text.find("URL:");
  if (at == std::string_view::npos) return;
  const std::string_view address = text.substr(at + 4);
  known.keys.insert(toLower(address));
  if (const std::string_view rest = afterScheme(address); !rest.empty())
    known.keys.insert(toLower(rest));
}

bool isknown(std::string_view address) {
  if (known.count != szurl.size() || (!szurl.empty() && szurl.back().text != known.last)) {
    known.keys.clear();
    for (const LineNode& node : szurl) remember(node.text);
    known.count = szurl.size();
    known.last = szurl.empty() ? std::string() : szurl.back().text;
  }
  return known.keys.contains(toLower(address));
}

void addurl(const std::string& address) {
  const auto node = szurl.aline(fmt::sprintf("?:%sURL:%s", address, address), false, 0);
  remember(node->text);
  known.count = szurl.size();
  known.last = node->text;
  urlCaught(node->text);
}

}  // namespace

UrlEntry urlentry(std::string_view text) {
  UrlEntry e;
  if (text.empty()) return e;
  e.marker = text[0];
  const std::size_t at = text.find("URL:");
  if (at == std::string_view::npos) return e;
  if (at >= 2) e.description = std::string(text.substr(2, at - 2));
  e.address = std::string(text.substr(at + 4));
  return e;
}

std::string urltext(const UrlEntry& e) {
  return fmt::sprintf("%c:%sURL:%s", e.marker, e.description, e.address);
}

bool collecturls(std::string_view text, std::string* first) {
  if (!mayHoldAddress(text)) return false;
  const std::string lower = toLower(text);
  std::size_t pos = 0;
  std::string firstFound;
  bool found = false;
  while (pos < lower.size()) {
    std::size_t start = std::string::npos;
    std::size_t patternSize = 0;
    for (std::string_view pattern : kPatterns)
      if ((start = lower.find(pattern, pos)) != std::string::npos) {
        patternSize = pattern.size();
        break;
      }
    if (start == std::string::npos) break;
    std::size_t end = start;
    while (end < text.size() && !endsAddress(text[end])) ++end;
    pos = end + 1;
    const std::size_t length = end - start;
    if (length > kLongestAddress || length <= patternSize) break;
    const std::string address(text.substr(start, length));
    if (!found) firstFound = address;
    found = true;
    if (!isknown(address)) addurl(address);
  }
  if (first && found) *first = firstFound;
  return found;
}


void urlsChanged() { known.count = static_cast<std::size_t>(-1); }

bool saveurls(bool dropMarked) {
  if (dropMarked)
    for (auto it = szurl.begin(); it != szurl.end();)
      it = it->text.starts_with('?') ? szurl.rline(it) : std::next(it);
  return rewriteSection("Urls", "n", szurl, szURLFile);
}

}  // namespace quib
