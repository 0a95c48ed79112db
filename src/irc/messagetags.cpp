#include "irc/messagetags.h"

#include <algorithm>

namespace quib {

namespace {

// "\:" is ";", "\s" a blank, "\\" a backslash, "\r" and "\n" line ends; any
// other escaped character stands for itself and a trailing backslash goes.
void unescape(std::string_view value, std::string& out) {
  out.clear();
  if (value.find('\\') == std::string_view::npos) {
    out.assign(value);
    return;
  }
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
}

// Seconds from 1970 to the start of the day, in the Gregorian calendar;
// a day past the month's end counts on into the next, as timegm has it.
// Worked out here: timegm costs more than reading the rest of a line.
std::time_t secondsSinceEpoch(int year, int month, int day) {
  // Years counted from March, so that the leap day ends a year.
  const int y = month <= 2 ? year - 1 : year;
  const int era = y / 400;  // years from 1970 on are positive
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  const long long days = static_cast<long long>(era) * 146097 + dayOfEra - 719468;
  return static_cast<std::time_t>(days * 86400);
}

}  // namespace

const std::string* MessageTags::find(std::string_view name) const {
  for (const auto& [key, value] : items)
    if (key == name) return &value;
  return nullptr;
}

std::optional<std::time_t> MessageTags::time() const {
  // Most lines carry no tags; asked for every one, this returns at once.
  if (items.empty()) return std::nullopt;
  const std::string* stamp = find("time");
  if (!stamp) return std::nullopt;
  // "2027-01-04T10:32:05.123Z", always in UTC.
  // Read by hand: every channel line of a server with server-time has one.
  const std::string_view s = *stamp;
  const auto number = [&](std::size_t at, std::size_t digits, int& out) {
    if (s.size() < at + digits) return false;
    out = 0;
    for (std::size_t i = at; i < at + digits; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  std::tm t{};
  if (!number(0, 4, t.tm_year) || s.size() < 19 || s[4] != '-' || !number(5, 2, t.tm_mon) ||
      s[7] != '-' || !number(8, 2, t.tm_mday) || s[10] != 'T' || !number(11, 2, t.tm_hour) ||
      s[13] != ':' || !number(14, 2, t.tm_min) || s[16] != ':' || !number(17, 2, t.tm_sec))
    return std::nullopt;
  std::string_view rest = s.substr(19);
  if (!rest.empty() && rest.front() == '.') {
    const std::size_t digits = rest.find_first_not_of("0123456789", 1);
    rest.remove_prefix(digits == std::string_view::npos ? rest.size() : digits);
  }
  if (rest != "Z") return std::nullopt;
  if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 ||
      t.tm_min > 59 || t.tm_sec > 60 || t.tm_year < 1970)
    return std::nullopt;
  return secondsSinceEpoch(t.tm_year, t.tm_mon, t.tm_mday) + t.tm_hour * 3600 + t.tm_min * 60 +
         t.tm_sec;
}

void splitTags(std::string_view& text, MessageTags& tags) {
  // The tags are written over those tags held, so their texts keep their room.
  std::size_t count = 0;
  const auto put = [&](std::string_view name, std::string_view value) {
    if (count == tags.items.size()) tags.items.emplace_back();
    tags.items[count].first.assign(name);
    unescape(value, tags.items[count].second);
    ++count;
  };
  if (!text.empty() && text.front() == '@') {
    const std::size_t blank = text.find(' ');
    const std::string_view all =
        text.substr(1, blank == std::string_view::npos ? text.npos : blank - 1);
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    std::size_t pos = 0;
    while (pos <= all.size()) {
      const std::size_t end = std::min(all.find(';', pos), all.size());
      const std::string_view tag = all.substr(pos, end - pos);
      if (!tag.empty()) {
        const std::size_t eq = tag.find('=');
        if (eq == std::string_view::npos)
          put(tag, {});
        else if (eq > 0)
          put(tag.substr(0, eq), tag.substr(eq + 1));
      }
      pos = end + 1;
    }
  }
  tags.items.resize(count);
}

}  // namespace quib
