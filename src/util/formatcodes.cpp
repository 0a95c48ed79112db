#include "util/formatcodes.h"

namespace quib {

namespace {

bool digitAt(std::string_view text, std::size_t at) {
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

// Up to two digits at text[at]; answers how many.
std::size_t digits(std::string_view text, std::size_t at) {
  if (!digitAt(text, at)) return 0;
  return digitAt(text, at + 1) ? 2 : 1;
}

int number(std::string_view digitsText) {
  int n = 0;
  for (char c : digitsText) n = n * 10 + (c - '0');
  return n;
}

// 99 is the colour of the line itself.
std::int8_t colourNumber(std::string_view digitsText) {
  const int n = number(digitsText);
  return static_cast<std::int8_t>(n >= 99 ? -1 : n);
}

}  // namespace

std::size_t codeLength(std::string_view text, std::size_t at) {
  if (at >= text.size() || !isCode(text[at])) return 0;
  if (text[at] != kCodeColour) return 1;
  std::size_t end = at + 1;
  const std::size_t ink = digits(text, end);
  end += ink;
  if (ink && end < text.size() && text[end] == ',' && digitAt(text, end + 1))
    end += 1 + digits(text, end + 1);
  return end - at;
}

void applyCode(TextStyle& style, std::string_view code) {
  if (code.empty()) return;
  const auto toggle = [&](std::uint8_t flag) { style.flags ^= flag; };
  switch (code[0]) {
    case kCodeBold:
      toggle(TextStyle::Bold);
      break;
    case kCodeItalic:
      toggle(TextStyle::Italic);
      break;
    case kCodeMonospace:
      toggle(TextStyle::Monospace);
      break;
    case kCodeUnderline:
      toggle(TextStyle::Underline);
      break;
    case kCodeStrike:
      toggle(TextStyle::Strike);
      break;
    case kCodeReverse:
      toggle(TextStyle::Reverse);
      break;
    case kCodeReset:
      style = TextStyle{};
      break;
    case kCodeColour: {
      // A colour code without digits ends both colours.
      const std::size_t ink = digits(code, 1);
      if (ink == 0) {
        style.ink = style.paper = -1;
        break;
      }
      style.ink = colourNumber(code.substr(1, ink));
      if (code.size() > 2 + ink) style.paper = colourNumber(code.substr(2 + ink));
      break;
    }
    default:
      break;
  }
}

std::string stripCodes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t len = codeLength(text, i)) {
      i += len;
      continue;
    }
    out += text[i++];
  }
  return out;
}

bool hasCodes(std::string_view text) {
  for (char c : text)
    if (isCode(c)) return true;
  return false;
}

}  // namespace quib
