// Wildcard matching of addresses, masks against masks, and the five mask
// types built from a full address.
#include "remote/masks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <string_view>

#include "util/text.h"

namespace quib::test {
namespace {

struct Match {
  const char* pattern;
  const char* text;
  bool matches;
};

TEST(FindMatch, WildcardsAndCase) {
  const Match cases[] = {
      {"*", "", true},
      {"a*", "a", true},
      {"?", "", false},
      {"A?C", "abc", true},
      {"a**", "a", true},
      {"", "", true},
      {"", "a", false},
      {"abc", "ab", false},
      {"ab", "abc", false},
      {"a*c", "abbbc", true},
      {"a*c", "abbbd", false},
      {"a?*", "a", false},
      {"a*?", "ab", true},
      {"*ab*ab", "aabab", true},
      {"*aab", "aaab", true},
      {"*a*b", "xaxxbb", true},
      {"**?**", "x", true},
      {"BOB!*@*", "bob!x@y", true},
      {"*!*@*.example.org", "bob!~b@h1.example.org", true},
      {"*!*@*.example.org", "bob!~b@example.org", false},
      {"*!*bobby@10.1.2.*", "bob!~bobby@10.1.2.99", true},
      {"*!*bobby@10.1.2.*", "bob!~bobby@10.1.20.9", false},
      // No escapes and no character classes: every other character is itself.
      {"\\*", "\\abc", true},
      {"\\*", "*", false},
      {"[a]", "a", false},
      {"[a]", "[A]", true},
      // Only ASCII letters fold.
      {"\xc4*", "\xe4x", false},
      {"\xc4*", "\xc4x", true},
  };
  for (const Match& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.pattern << "\" against \"" << c.text << '"');
    EXPECT_EQ(findmatch(c.pattern, c.text), c.matches);
  }
}

TEST(FindBanMatch, MasksAgainstMasks) {
  const Match cases[] = {
      {"*!*@h1", "nick!*@h1", true},
      {"nick!*@h1", "*!*@h1", true},
      {"a?c", "a*", true},
      {"a*", "a?c", false},
      {"*!*@*.h2", "*!*@h1.h2", true},
      {"*!*@h1.h2", "*!*@*.h2", true},
      {"nick!*@h1", "other!*@h1", false},
      {"abc", "ABC", true},
      {"abc", "abd", false},
      {"a?c", "abc", true},
      {"abc", "a?c", true},
      {"", "", true},
      {"abc", "", false},
  };
  for (const Match& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.pattern << "\" against \"" << c.text << '"');
    EXPECT_EQ(findbanmatch(c.pattern, c.text), c.matches);
  }
}

// The matchers as described step by step, trying every split the stars
// allow. They are the reference for the faster ones on many small texts.
bool stepwiseMatch(std::string_view p, std::string_view t) {
  while (!t.empty() && !p.empty() && p[0] != '*') {
    if (p[0] != '?' && lowerAscii(p[0]) != lowerAscii(t[0])) return false;
    p.remove_prefix(1);
    t.remove_prefix(1);
  }
  if (!p.empty() && p[0] == '*') {
    while (!p.empty() && p[0] == '*') p.remove_prefix(1);
    if (p.empty()) return true;
    for (std::size_t i = 0; i < t.size(); ++i)
      if (stepwiseMatch(p, t.substr(i))) return true;
    return false;
  }
  return p.empty() && t.empty();
}

bool stepwiseBanMatch(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty() && a[0] != '*' && b[0] != '*') {
    if (a[0] != '?' && b[0] != '?' && lowerAscii(a[0]) != lowerAscii(b[0])) break;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  std::string_view p = b;
  if (!b.empty() && b[0] == '*') {
    for (std::size_t i = 0; i < a.size(); ++i)
      if (stepwiseBanMatch(b.substr(1), a.substr(i))) return true;
    a = {};
    p = b.substr(1);
  }
  std::string_view q = a;
  if (!a.empty() && a[0] == '*') {
    for (std::size_t i = 0; i < p.size(); ++i)
      if (stepwiseBanMatch(a.substr(1), p.substr(i))) return true;
    q = a.substr(1);
  }
  return p.empty() && q.empty();
}

std::string randomText(std::mt19937& random, std::string_view alphabet, std::size_t longest) {
  std::string text(random() % (longest + 1), ' ');
  for (char& c : text) c = alphabet[random() % alphabet.size()];
  return text;
}

TEST(FindMatch, AgreesWithTheStepwiseRulesOnSmallTexts) {
  std::mt19937 random(12345);
  for (int i = 0; i < 20000; ++i) {
    const std::string pattern = randomText(random, "ab*?A", 6);
    const std::string text = randomText(random, "abB", 7);
    ASSERT_EQ(findmatch(pattern, text), stepwiseMatch(pattern, text))
        << '"' << pattern << "\" against \"" << text << '"';
  }
}

TEST(FindBanMatch, AgreesWithTheStepwiseRulesOnSmallTexts) {
  std::mt19937 random(54321);
  for (int i = 0; i < 20000; ++i) {
    const std::string a = randomText(random, "ab*?", 6);
    const std::string b = randomText(random, "aB*?", 6);
    ASSERT_EQ(findbanmatch(a, b), stepwiseBanMatch(a, b))
        << '"' << a << "\" against \"" << b << '"';
  }
}

// A mask from the server may be built to make a naive matcher try every way
// its stars can split a long text; the answer must still come at once.
TEST(FindMatch, ManyStarsAgainstALongTextAnswerQuickly) {
  const std::string stars = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
  const std::string text(690, 'a');
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(findmatch(stars, text));
  EXPECT_FALSE(findbanmatch(stars, text));
  EXPECT_FALSE(findbanmatch(text, stars + "c"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

struct Built {
  const char* address;
  int type;
  const char* mask;
  bool built;
};

TEST(DoNickAddr, MaskTypes) {
  const Built cases[] = {
      {"nick!~someone@h1.h2.h3", 0, "nick!*someone@h1.h2.h3", true},
      {"nick!~someone@h1.h2.h3", 1, "*!*someone@h1.h2.h3", true},
      {"nick!~someone@h1.h2.h3", 2, "*!*@h1.h2.h3", true},
      {"nick!~someone@h1.h2.h3", 3, "*!*someone@*.h2.h3", true},
      {"nick!~someone@h1.h2.h3", 4, "*!*@*.h2.h3", true},
      {"nick!~someone@h1.h2.h3", 5, "nick!*someone@h1.h2.h3", true},
      {"nick!~someone@h1.h2.h3", -1, "nick!*someone@h1.h2.h3", true},
      // The user keeps its last 9 characters; a numeric host loses its last part.
      {"nick!~abcdefghijkl@10.1.2.3", 3, "*!*defghijkl@10.1.2.*", true},
      {"nick!~abcdefghijkl@10.1.2.3", 0, "nick!*defghijkl@10.1.2.3", true},
      {"nick!abcdefghi@10.1.2.3", 1, "*!*abcdefghi@10.1.2.3", true},
      {"nick!~abcdefghijkl@10.1.2.3", 4, "*!*@10.1.2.*", true},
      {"nick!~abcdefghijkl@10.1.2.3", 7, "nick!*defghijkl@10.1.2.3", true},
      // A name with one dot, or none, stays whole; so does a number without dots.
      {"nick!u@h1.h2", 4, "*!*@h1.h2", true},
      {"nick!u@localhost", 3, "*!*u@localhost", true},
      {"nick!u@3232235777", 4, "*!*@3232235777", true},
      {"nick!u@::1", 4, "*!*@::1", true},
      {"nick!~@h1.h2.h3", 0, "nick!*@h1.h2.h3", true},
      {"nick!u@", 3, "*!*u@", true},
      // The address is cut at the first "!" and the first "@" after it.
      {"a!b!c@d@e.f.g", 1, "*!*b!c@d@e.f.g", true},
      {"nick", 1, "nick", false},
      {"nick!user", 1, "nick", false},
      {"nick@host!user", 1, "nick@host", false},
  };
  for (const Built& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.address << " type " << c.type);
    std::string address = c.address;
    EXPECT_EQ(donickaddr(address, c.type), c.built);
    EXPECT_EQ(address, c.mask);
  }
}

TEST(MaskWords, TypeAndMaskWords) {
  const std::pair<const char*, int> types[] = {{"", 0},  {"0", 0},  {"1", 1}, {"4", 4},
                                               {"5", 0}, {"-2", 0}, {"x", 0}, {"3x", 3}};
  for (const auto& [word, type] : types) EXPECT_EQ(masktype(word), type) << word;
  EXPECT_FALSE(isaddressmask("bob"));
  EXPECT_FALSE(isaddressmask("[b]o^b-`{}|"));
  for (const char* mask : {"bob!*@*", "*!*@host", "b?b", "b*", "user@host"})
    EXPECT_TRUE(isaddressmask(mask)) << mask;
}

}  // namespace
}  // namespace quib::test
