#pragma once
// The URL catcher: web and ftp addresses caught from printed lines, kept in
// szurl (config/settings.h) as "%c:%sURL:%s" (marker, description, address)
// and saved to the [Urls] section of the URL file.

#include <string>
#include <string_view>

#include "util/linelist.h"

namespace quib {

// One entry of szurl taken apart.
struct UrlEntry {
  char marker = ' ';
  std::string description;
  std::string address;
};
UrlEntry urlentry(std::string_view text);
std::string urltext(const UrlEntry& entry);

// Scans text for addresses and adds the ones not known yet; answers whether
// any was found. first, when given, gets the first address found (new or
// known).
bool collecturls(std::string_view text, std::string* first = nullptr);

// An entry of szurl was changed in place: what is known is looked up afresh.
void urlsChanged();

// Rewrites [Urls]; with dropMarked the "?"-marked entries go first.
bool saveurls(bool dropMarked);

}  // namespace quib
