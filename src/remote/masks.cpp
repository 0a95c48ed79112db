#include "remote/masks.h"

#include <algorithm>
#include <vector>

#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kUserKept = 9;

bool sameLetter(char a, char b) {
  return lowerAscii(a) == lowerAscii(b);
}

// The mask-against-mask test tries the rest of one text after each star
// against every position of the other, swapping their roles as it goes.
// Texts from the server (ban masks) may hold many stars, so each pair of
// positions is worked out once: the time stays polynomial instead of growing
// with the number of ways the stars can split the texts.
class BanMatch {
 public:
  BanMatch(std::string_view a, std::string_view b)
      : text_{a, b}, known_(2 * (a.size() + 1) * (b.size() + 1), kUnknown) {}

  bool run() { return match(0, 0, 0); }

 private:
  static constexpr signed char kUnknown = -1;

  // The first text is text_[first] from i, the second the other from j.
  bool match(int first, std::size_t i, std::size_t j) {
    signed char& known = slot(first, i, j);
    if (known == kUnknown) known = compare(first, i, j) ? 1 : 0;
    return known == 1;
  }

  signed char& slot(int first, std::size_t i, std::size_t j) {
    const std::size_t inA = first == 0 ? i : j;
    const std::size_t inB = first == 0 ? j : i;
    const std::size_t rows = text_[0].size() + 1, columns = text_[1].size() + 1;
    return known_[(static_cast<std::size_t>(first) * rows + inA) * columns + inB];
  }

  bool compare(int first, std::size_t i, std::size_t j) {
    const std::string_view a = text_[first], b = text_[1 - first];
    while (i < a.size() && j < b.size() && a[i] != '*' && b[j] != '*') {
      if (a[i] != '?' && b[j] != '?' && !sameLetter(a[i], b[j])) break;
      ++i;
      ++j;
    }
    std::size_t p = j;
    if (j < b.size() && b[j] == '*') {
      for (std::size_t k = i; k < a.size(); ++k)
        if (match(1 - first, j + 1, k)) return true;
      i = a.size();
      p = j + 1;
    }
    std::size_t q = i;
    if (i < a.size() && a[i] == '*') {
      for (std::size_t k = p; k < b.size(); ++k)
        if (match(first, i + 1, k)) return true;
      q = i + 1;
    }
    return p == b.size() && q == a.size();
  }

  std::string_view text_[2];
  std::vector<signed char> known_;
};

// The host with its varying part wild: a numeric address loses its last
// part, a name with at least two dots its first label.
std::string wildhost(const std::string& host) {
  if (std::none_of(host.begin(), host.end(), isLetter)) {
    const std::size_t last = host.rfind('.');
    return last == std::string::npos ? host : host.substr(0, last) + ".*";
  }
  const std::size_t dot = host.find('.');
  if (dot != std::string::npos && host.find('.', dot + 1) != std::string::npos)
    return "*." + host.substr(dot + 1);
  return host;
}

}  // namespace

bool findmatch(std::string_view pattern, std::string_view text) {
  // One way back is enough: after a later star, an earlier one never needs
  // to take more text, so each failure retries from the last star only.
  std::size_t p = 0, t = 0;
  std::size_t afterStar = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      afterStar = ++p;
      resume = t;
    } else if (p < pattern.size() && (pattern[p] == '?' || sameLetter(pattern[p], text[t]))) {
      ++p;
      ++t;
    } else if (afterStar != std::string_view::npos) {
      p = afterStar;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool findbanmatch(std::string_view a, std::string_view b) {
  return BanMatch(a, b).run();
}

bool donickaddr(std::string& address, int type) {
  const std::size_t bang = address.find('!');
  if (bang == std::string::npos) return false;
  const std::size_t at = address.find('@', bang + 1);
  if (at == std::string::npos) {
    address.resize(bang);
    return false;
  }
  const std::string nick = address.substr(0, bang);
  std::string user = address.substr(bang + 1, at - bang - 1);
  const std::string host = address.substr(at + 1);
  if (type < 1 || type > 4) type = 0;
  if (!user.empty() && user[0] == '~') user.erase(0, 1);
  if ((type == 0 || type == 1 || type == 3) && user.size() > kUserKept)
    user.erase(0, user.size() - kUserKept);
  switch (type) {
    case 1:
      address = "*!*" + user + "@" + host;
      break;
    case 2:
      address = "*!*@" + host;
      break;
    case 3:
      address = "*!*" + user + "@" + wildhost(host);
      break;
    case 4:
      address = "*!*@" + wildhost(host);
      break;
    default:
      address = nick + "!*" + user + "@" + host;
      break;
  }
  return true;
}

int masktype(std::string_view word) {
  const long long type = toNumber(word);
  return type >= 1 && type <= 4 ? static_cast<int>(type) : 0;
}

bool isaddressmask(std::string_view word) {
  return word.find_first_of("!@*?") != std::string_view::npos;
}

}  // namespace quib
