#include "irc/messagetags.h"

#include <cstdio>

namespace quib {

namespace {

// "\:" is ";", "\s" a blank, "\\" a backslash, "\r" and "\n" line ends; any
// other escaped character stands for itself and a trailing backslash goes.
std::string unescape(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    if (++i == value.size()) break;
    switch (value[i]) {
      case ':': out += ';'; break;
      case 's': out += ' '; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      default: out += value[i];
    }
  }
  return out;
}

}  // namespace

const std::string* MessageTags::find(std::string_view name) const {
  for (const auto& [key, value] : items)
    if (key == name) return &value;
  return nullptr;
}

std::optional<std::time_t> MessageTags::time() const {
  const std::string* stamp = find("time");
  if (!stamp) return std::nullopt;
  // "2027-01-04T10:32:05.123Z", always in UTC.
  std::tm t{};
  int used = 0;
  if (std::sscanf(stamp->c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday,
                  &t.tm_hour, &t.tm_min, &t.tm_sec, &used) != 6)
    return std::nullopt;
  std::string_view rest = std::string_view(*stamp).substr(static_cast<std::size_t>(used));
  if (!rest.empty() && rest.front() == '.') {
    const std::size_t digits = rest.find_first_not_of("0123456789", 1);
    rest.remove_prefix(digits == std::string_view::npos ? rest.size() : digits);
  }
  if (rest != "Z") return std::nullopt;
  if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 60 || t.tm_year < 1970)
    return std::nullopt;
  t.tm_year -= 1900;
  t.tm_mon -= 1;
  return timegm(&t);
}

MessageTags splitTags(std::string_view& text) {
  MessageTags tags;
  if (text.empty() || text.front() != '@') return tags;
  const std::size_t blank = text.find(' ');
  const std::string_view all = text.substr(1, blank == std::string_view::npos ? text.npos : blank - 1);
  text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::size_t pos = 0;
  while (pos <= all.size()) {
    const std::size_t end = std::min(all.find(';', pos), all.size());
    const std::string_view tag = all.substr(pos, end - pos);
    if (!tag.empty()) {
      const std::size_t eq = tag.find('=');
      if (eq == std::string_view::npos)
        tags.items.emplace_back(std::string(tag), std::string());
      else if (eq > 0)
        tags.items.emplace_back(std::string(tag.substr(0, eq)), unescape(tag.substr(eq + 1)));
    }
    pos = end + 1;
  }
  return tags;
}

}  // namespace quib
