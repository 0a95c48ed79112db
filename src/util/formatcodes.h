#pragma once
// The control codes people put in chat text for bold, colour and the like.
// Buffers and logs keep them as bytes; the printer draws them as styles.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quib {

inline constexpr char kCodeBold = 0x02;
inline constexpr char kCodeColour = 0x03;
inline constexpr char kCodeMonospace = 0x11;
inline constexpr char kCodeReset = 0x0F;
inline constexpr char kCodeReverse = 0x16;
inline constexpr char kCodeItalic = 0x1D;
inline constexpr char kCodeStrike = 0x1E;
inline constexpr char kCodeUnderline = 0x1F;

// The style in force at a point of a text.
struct TextStyle {
  enum Flag : std::uint8_t {
    Bold = 1,
    Italic = 2,
    Monospace = 4,  // the font's own style bits end here
    Underline = 8,
    Strike = 16,
    Reverse = 32,
  };
  std::uint8_t flags = 0;
  std::int8_t ink = -1;    // colour number 0..98, -1 the line's own colour
  std::int8_t paper = -1;  // the same for the background
  bool operator==(const TextStyle&) const = default;
  // The bits that change the glyphs (and so the widths).
  unsigned fontStyle() const { return flags & (Bold | Italic | Monospace); }
};

// Whether c starts a formatting code. Inline: printing asks it of every
// character of every line, and nearly all answer no.
constexpr bool isCode(char c) {
  switch (c) {
    case kCodeBold:
    case kCodeColour:
    case kCodeMonospace:
    case kCodeReset:
    case kCodeReverse:
    case kCodeItalic:
    case kCodeStrike:
    case kCodeUnderline:
      return true;
    default:
      return false;
  }
}

// Length of the formatting code starting at text[at], 0 when there is none.
// A colour code takes up to two digits, and a comma with up to two more.
std::size_t codeLength(std::string_view text, std::size_t at);
// Applies the code that codeLength found.
void applyCode(TextStyle& style, std::string_view code);
// The text without its formatting codes.
std::string stripCodes(std::string_view text);
// Whether text holds any formatting code.
bool hasCodes(std::string_view text);

}  // namespace quib
