#include "util/formatcodes.h"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

// The style after every code of a text, and the text left without them.
struct CodeCase {
  const char* name;
  std::string text;
  TextStyle after;
  std::string stripped;
};

class Codes : public ::testing::TestWithParam<CodeCase> {};

TEST_P(Codes, StyleAfterAndTextWithout) {
  const CodeCase& c = GetParam();
  TextStyle style;
  for (std::size_t i = 0; i < c.text.size();) {
    if (const std::size_t len = codeLength(c.text, i)) {
      applyCode(style, std::string_view(c.text).substr(i, len));
      i += len;
    } else {
      ++i;
    }
  }
  EXPECT_EQ(style, c.after);
  EXPECT_EQ(stripCodes(c.text), c.stripped);
  EXPECT_EQ(hasCodes(c.text), c.text != c.stripped);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Codes,
    ::testing::Values(
        CodeCase{"Plain", "hello", {}, "hello"},
        CodeCase{"BoldToggles", "\x02on\x02 off \x02on", {TextStyle::Bold}, "on off on"},
        CodeCase{"EveryFlag", "\x02\x1d\x11\x1f\x1e\x16x",
                 {TextStyle::Bold | TextStyle::Italic | TextStyle::Monospace |
                  TextStyle::Underline | TextStyle::Strike | TextStyle::Reverse},
                 "x"},
        CodeCase{"ResetEndsAll", "\x02\x1f\x03" "4,5x\x0fy", {}, "xy"},
        CodeCase{"ColourWithBackground", "\x03" "04,12red", {0, 4, 12}, "red"},
        CodeCase{"TwoDigitsAtMost", "\x03" "123", {0, 12, -1}, "3"},
        CodeCase{"CommaWithoutDigitIsText", "\x03" "4,x", {0, 4, -1}, ",x"},
        CodeCase{"BackgroundTwoDigitsAtMost", "\x03" "1,234", {0, 1, 23}, "4"},
        CodeCase{"BareColourEndsBoth", "\x03" "4,5a\x03" "b", {}, "ab"},
        CodeCase{"NewForegroundKeepsBackground", "\x03" "4,5a\x03" "7b", {0, 7, 5}, "ab"},
        CodeCase{"NinetyNineIsTheLinesColour", "\x03" "99,98x", {0, -1, 98}, "x"},
        CodeCase{"ColourAtTheEnd", "x\x03", {}, "x"},
        CodeCase{"OtherControlsAreText", "a\x01" "b\x07", {}, "a\x01" "b\x07"}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace quib
