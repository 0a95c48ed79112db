// Identifiers that compute a value from their arguments: pieces of text,
// case, counts, numbers and random values. Arithmetic is 64-bit.
#include <fmt/printf.h>

#include <random>

#include "script/identifiers.h"
#include "util/formatcodes.h"
#include "util/text.h"

namespace quib {

namespace {

// $str stops before a repetition would pass this.
constexpr std::size_t kRepeatMax = 650;
// $token counts at most this many pieces.
constexpr long long kPiecesMax = 5000;

// The first occurrence of sub in text at or after from, ignoring case.
std::size_t findnocase(std::string_view text, std::string_view sub, std::size_t from = 0) {
  // An empty sub counts as not found. The loops in replaceall and docountid step on by sub.size(),
  // so a match of length zero would keep them on the same spot for good.
  if (sub.empty() || sub.size() > text.size()) return std::string_view::npos;
  for (std::size_t i = from; i + sub.size() <= text.size(); ++i)
    if (equalsIgnoreCase(text.substr(i, sub.size()), sub)) return i;
  return std::string_view::npos;
}

// Every occurrence of sub replaced by with, left to right, without overlaps.
// Stops growing once the value is past what a token keeps.
std::string replaceall(std::string_view text, std::string_view sub, std::string_view with) {
  std::string out;
  std::size_t at = 0;
  for (std::size_t found; (found = findnocase(text, sub, at)) != std::string_view::npos;) {
    out += text.substr(at, found - at);
    out += with;
    at = found + sub.size();
    // Once the value has outgrown kValueMax the rest of the text is dropped, so many matches with
    // a long replacement can't build a huge string.
    if (out.size() > kValueMax) return out;
  }
  out += text.substr(at);
  return out;
}


bool lowercase(char c) {
  return c >= 'a' && c <= 'z';
}

}  // namespace

int doabsid(IdentifierCall& call) {
  const long long n = toNumber(call.args[0]);
  call.value = fmt::sprintf("%d", n < 0 ? -n : n);
  return Continue;
}

int doascid(IdentifierCall& call) {
  // Keeps the low seven bits, so a byte of 233 (0xE9) gives 105 (0x69).
  call.value = fmt::sprintf("%d", static_cast<unsigned char>(call.args[0][0]) & 0x7F);
  return Continue;
}

int dochrid(IdentifierCall& call) {
  // Numbers wrap at 256: 321 gives the character with code 65, "A". A result of 0 sets no value,
  // which keeps NUL characters out of the text.
  const char c = static_cast<char>(toNumber(call.args[0]) & 0xFF);
  if (c != 0) call.value.assign(1, c);
  return Continue;
}

int docountid(IdentifierCall& call) {
  const std::string_view text = call.args[0], sub = call.args[1];
  // A sub longer than the text leaves the value unset, while a sub that fits but isn't found gives
  // 0. Matches don't overlap: "aa" in "aaaa" counts 2.
  if (sub.size() > text.size()) return Continue;
  long long count = 0;
  for (std::size_t at = findnocase(text, sub); at != std::string_view::npos;
       at = findnocase(text, sub, at + sub.size()))
    ++count;
  call.value = fmt::sprintf("%d", count);
  return Continue;
}

int docrid(IdentifierCall& call) {
  call.value = "\r";
  return Continue;
}

int dolfid(IdentifierCall& call) {
  call.value = "\n";
  return Continue;
}

int dofalseid(IdentifierCall& call) {
  // The value is the text "$false" itself, the same form doawayid gives, so scripts can compare
  // the two.
  call.value = "$false";
  return Continue;
}

int dotrueid(IdentifierCall& call) {
  call.value = "$true";
  return Continue;
}

int donullid(IdentifierCall& call) {
  call.value = "$null";
  return Continue;
}

int doleftid(IdentifierCall& call) {
  const long long n = toNumber(call.args[0]);
  // A count past the end gives the whole text, because substr clamps it; 0 or less sets no value.
  if (n > 0) call.value = call.args[1].substr(0, static_cast<std::size_t>(n));
  return Continue;
}

int dorightid(IdentifierCall& call) {
  const long long n = toNumber(call.args[0]);
  const std::string_view text = call.args[1];
  if (n <= 0) return Continue;
  // Without the clamp, text.size() - keep would wrap round for an n larger than the text. For
  // "hello" and 3 it keeps 3 and cuts from offset 2, giving "llo".
  const std::size_t keep = std::min(text.size(), static_cast<std::size_t>(n));
  call.value = text.substr(text.size() - keep);
  return Continue;
}

int domidid(IdentifierCall& call) {
  const long long start = toNumber(call.args[0]);
  const long long count = toNumber(call.args[1]);
  const std::string_view text = call.args[2];
  // start counts from 1 and must lie within the text, as substr throws for an offset past the end.
  // A count that runs too far is just clamped: "hello" with 2 and 3 gives "ell", and with 2 and 99
  // "ello".
  if (start <= 0 || count <= 0 || start > static_cast<long long>(text.size())) return Continue;
  call.value = text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(count));
  return Continue;
}

int dolenid(IdentifierCall& call) {
  // This counts bytes, so a character stored in several bytes counts more than once.
  call.value = fmt::sprintf("%d", call.args[0].size());
  return Continue;
}

int dolowerid(IdentifierCall& call) {
  call.value = toLower(call.args[0]);
  return Continue;
}

int dostripid(IdentifierCall& call) {
  call.value = stripCodes(call.args[0]);
  return Continue;
}

int doupperid(IdentifierCall& call) {
  call.value.assign(call.args[0]);
  for (char& c : call.value) c = upperAscii(c);
  return Continue;
}

// A dotted address becomes its 32-bit number, a number its dotted address.
int dolongipid(IdentifierCall& call) {
  const std::string_view text = call.args[0];
  if (!startsdigit(text)) return Continue;
  if (text.find('.') != std::string_view::npos) {
    std::uint32_t address = 0;
    std::string_view rest = text;
    for (int part = 0; part < 4; ++part) {
      address = (address << 8) | (static_cast<std::uint32_t>(toNumber(rest)) & 0xFF);
      const std::size_t dot = rest.find('.');
      rest = dot == std::string_view::npos ? std::string_view() : rest.substr(dot + 1);
    }
    call.value = fmt::sprintf("%u", address);
  } else {
    // The cast keeps the low 32 bits, so 4294967297 comes out as 0.0.0.1.
    const auto n = static_cast<std::uint32_t>(toNumber(text));
    call.value = fmt::sprintf("%d.%d.%d.%d", n >> 24, (n >> 16) & 0xFF, (n >> 8) & 0xFF, n & 0xFF);
  }
  return Continue;
}

int donopathid(IdentifierCall& call) {
  const std::string_view file = call.args[0];
  // Both kinds of slash end a folder name. A path that ends in one gives an empty value.
  const std::size_t slash = file.find_last_of("/\\");
  call.value = slash == std::string_view::npos ? file : file.substr(slash + 1);
  return Continue;
}

int doposid(IdentifierCall& call) {
  const std::size_t at = findnocase(call.args[0], call.args[1]);
  // Positions count from 1. Text that isn't found leaves the value unset instead of giving 0.
  if (at != std::string_view::npos) call.value = fmt::sprintf("%d", at + 1);
  return Continue;
}

// Two numbers give a whole number between them, two letters of one case a
// letter between them.
std::mt19937_64& generator() {
  // Seeded once, on first use, and then shared by all later calls; a new engine for each call
  // would cost a fresh seeding every time.
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

int dorandid(IdentifierCall& call) {
  const std::string_view a = call.args[0], b = call.args[1];
  if (startsdigit(a) && startsdigit(b)) {
    const long long low = toNumber(a), high = toNumber(b);
    // The distribution needs low <= high, so a reversed pair such as 5 and 2 gives its first
    // number, 5. Both ends can be picked.
    const long long picked =
        high < low ? low : std::uniform_int_distribution<long long>(low, high)(generator());
    call.value = fmt::sprintf("%d", picked);
  } else if (isLetter(a[0]) && isLetter(b[0]) && lowercase(a[0]) == lowercase(b[0]) &&
             a[0] <= b[0]) {
    // The condition above requires one case because other characters lie between "Z" and "a" in
    // ASCII. A reversed pair such as "c" and "a" sets no value.
    call.value.assign(
        1, static_cast<char>(std::uniform_int_distribution<int>(a[0], b[0])(generator())));
  }
  return Continue;
}

int doremoveid(IdentifierCall& call) {
  call.value = replaceall(call.args[0], call.args[1], "");
  return Continue;
}

int doreplaceid(IdentifierCall& call) {
  call.value = replaceall(call.args[0], call.args[1], call.args[2]);
  return Continue;
}

int dostrid(IdentifierCall& call) {
  const long long n = toNumber(call.args[0]);
  const std::string_view text = call.args[1];
  // The size is checked before each copy, so the value never ends in a partial one: a text of 100
  // characters stops at 6 copies, since a seventh would make 700.
  for (long long i = 0; i < n && call.value.size() + text.size() <= kRepeatMax; ++i)
    call.value += text;
  return Continue;
}

// The N-th piece of the text cut at the character with code C; N of 0 or
// less counts the pieces. A separator at the very end starts no piece.
int dotokenid(IdentifierCall& call) {
  const long long n = toNumber(call.args[0]);
  const long long code = toNumber(call.args[1]);
  std::string_view text = call.args[2];
  if (code <= 0 || code > 255) return Continue;
  const char separator = static_cast<char>(code);
  // Only one separator is taken off. With a comma, "a,b," has 2 pieces, and "a,," also has 2, the
  // second one empty.
  if (!text.empty() && text.back() == separator) text.remove_suffix(1);
  long long count = 0;
  for (std::size_t at = 0; count < kPiecesMax;) {
    const std::size_t end = text.find(separator, at);
    ++count;
    // count is at least 1 here, so an N of 0 or less never matches and the loop runs on to count
    // the pieces. An N past the last piece leaves the value unset.
    if (count == n) {
      call.value = text.substr(at, end == std::string_view::npos ? end : end - at);
      return Continue;
    }
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  if (n <= 0) call.value = fmt::sprintf("%d", count);
  return Continue;
}

}  // namespace quib
