#pragma once
// Small text helpers shared by every layer.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace quib {

inline char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
inline char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
inline bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool sameIgnoringCase(std::string_view a, std::string_view b);  // of equal sizes
// Inline, so that tables searched by name pass over the names of another
// size without a call.
inline bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && sameIgnoringCase(a, b);
}
// Negative, zero or positive, comparing ASCII letters ignoring case.
int compareIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);
std::string toLower(std::string_view text);
// Cuts text to at most max bytes without splitting a UTF-8 sequence.
std::string cutTo(std::string_view text, std::size_t max);
// The last blank-separated word of text (the whole text when it has no blank).
std::string_view lastWord(std::string_view text);
// Converts the leading decimal number like atol: optional blanks and sign,
// then digits; no digits gives 0.
long long toNumber(std::string_view text);

// Puts the parts together in text, in place of what it held, keeping its
// room: for messages made on every server line, where formatting cost as
// much as the rest of the line's handling.
template <class... Parts>
std::string& compose(std::string& text, const Parts&... parts) {
  text.clear();
  (text.append(std::string_view(parts)), ...);
  return text;
}

// Hands the blank-separated words of line to take in order (runs of blanks
// separate like one); stops early when take answers false.
template <class Take>
void forEachWord(std::string_view line, Take&& take) {
  for (std::size_t at = 0;;) {
    at = line.find_first_not_of(' ', at);
    if (at == std::string_view::npos) return;
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (!take(line.substr(at, end - at))) return;
    at = end;
  }
}

// The first most blank-separated words of line.
std::vector<std::string> blankWords(std::string_view line,
                                    std::size_t most = std::numeric_limits<std::size_t>::max());

}  // namespace quib
