#include "app/wrap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <unordered_map>

namespace quib {

namespace {

// Widths of one font, asked of the platform once per byte or character:
// measuring every character of every line would be far too slow for long
// buffers.
struct FontWidths {
  std::array<int, 256> bytes;
  std::unordered_map<std::uint32_t, int> characters;  // multi-byte characters by their bytes
  int correction = 0;
  FontWidths() { bytes.fill(-1); }
};

std::unordered_map<FontId, FontWidths> fontWidths;

FontWidths& widthsOf(FontId font) {
  auto found = fontWidths.find(font);
  if (found != fontWidths.end()) return found->second;
  FontWidths& fw = fontWidths[font];
  // Drawn side by side, characters may overlap a little; the difference
  // between twice "W" and "WW" is taken off every character.
  fw.correction = 2 * ws().textWidth(font, "W") - ws().textWidth(font, "WW");
  return fw;
}

bool isContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Whether the whole text is well-formed UTF-8 (no overlong forms, no
// surrogates): only then does the front end show it as UTF-8, otherwise every
// byte is a character of its own.
bool validUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      len = 3;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      len = 4;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + len > text.size()) return false;
    const unsigned char second = text[i + 1];
    if (second < lo || second > hi) return false;
    for (std::size_t k = 2; k < len; ++k)
      if (!isContinuation(static_cast<unsigned char>(text[i + k]))) return false;
    i += len;
  }
  return true;
}

std::size_t sequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// One character of a text as the front end will show it.
struct Cell {
  std::size_t offset;
  int width;  // less the correction
  bool blank;
};

void cellsOf(const WindowRecord* rec, std::string_view text, std::vector<Cell>& cells) {
  cells.clear();
  FontWidths& fw = widthsOf(rec->font);
  const bool utf8 = validUtf8(text);
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    const std::size_t len = utf8 ? sequenceLength(c) : 1;
    int width;
    if (len == 1) {
      if (fw.bytes[c] < 0) fw.bytes[c] = ws().textWidth(rec->font, text.substr(i, 1));
      width = fw.bytes[c];
    } else {
      std::uint32_t key = 0;
      for (std::size_t k = 0; k < len; ++k)
        key = key << 8 | static_cast<unsigned char>(text[i + k]);
      auto found = fw.characters.find(key);
      if (found == fw.characters.end())
        found = fw.characters.emplace(key, ws().textWidth(rec->font, text.substr(i, len))).first;
      width = found->second;
    }
    cells.push_back({i, width - fw.correction, c == ' '});
    i += len;
  }
}

// Reused between calls: printing runs on one thread, and a long buffer is
// printed line after line.
std::vector<Cell>& scratchCells() {
  static std::vector<Cell> cells;
  return cells;
}

}  // namespace

Rect textArea(const WindowRecord* rec) {
  Rect area;
  if (rec) GetRect(rec->handle, nullptr, &area);
  return area;
}

long bottomIndex(const WindowRecord* rec) {
  const long count = rec->lineCount();
  const long above = std::max(0, rec->scrollMax - rec->scrollPos);
  return count == 0 ? -1 : std::max(0L, count - 1 - above);
}

LineList::iterator lineAt(WindowRecord* rec, long index) {
  const long count = rec->lineCount();
  if (index < 0 || index >= count) return rec->buffer.end();
  if (index < count / 2) return std::next(rec->buffer.begin(), index);
  return std::prev(rec->buffer.end(), count - index);
}

int measureText(const WindowRecord* rec, std::string_view text) {
  std::vector<Cell>& cells = scratchCells();
  cellsOf(rec, text, cells);
  int width = 0;
  for (const Cell& c : cells) width += c.width;
  return width;
}

std::size_t offsetAtPixel(const WindowRecord* rec, std::string_view text, int x) {
  std::vector<Cell>& cells = scratchCells();
  cellsOf(rec, text, cells);
  int left = 0;
  for (const Cell& c : cells) {
    if (x < left + c.width / 2) return c.offset;
    left += c.width;
  }
  return text.size();
}

std::vector<std::string_view> wrapText(const WindowRecord* rec, std::string_view text,
                                       const WrapRule& rule) {
  std::vector<std::string_view> pieces;
  std::vector<Cell>& cells = scratchCells();
  int indentWidth = 0;
  if (rule.width <= 0 && rule.indent > 0)
    indentWidth = measureText(rec, std::string(static_cast<std::size_t>(rule.indent), ' '));
  cellsOf(rec, text, cells);
  const std::size_t count = cells.size();
  std::size_t pos = 0;
  while (pos < count) {
    const std::size_t rest = count - pos;
    std::size_t end;  // index in the rest of the piece's last character
    std::size_t limit;
    bool fits;
    if (rule.width > 0) {
      limit = static_cast<std::size_t>(rule.width);
      fits = rest <= limit;
    } else {
      int x = 2 + (pos > 0 ? indentWidth : 0);
      std::size_t fitting = 0;
      while (fitting < rest && x + cells[pos + fitting].width < rule.areaWidth)
        x += cells[pos + fitting++].width;
      fits = fitting == rest;
      // Even the narrowest window shows eleven characters a line.
      limit = std::max<std::size_t>(fitting == 0 ? 0 : fitting - 1, 10);
      if (limit >= rest) fits = true;
    }
    if (fits) {
      end = rest - 1;
    } else {
      end = limit;
      const std::size_t bound = limit - limit / 4;
      for (std::size_t j = limit; j > bound; --j) {
        if (cells[pos + j].blank) {
          end = j;
          break;
        }
      }
    }
    const std::size_t from = cells[pos].offset;
    const std::size_t next = pos + end + 1;
    const std::size_t to = next < count ? cells[next].offset : text.size();
    pieces.push_back(text.substr(from, to - from));
    pos = next;
  }
  return pieces;
}

void forgetFontWidths(FontId font) {
  fontWidths.erase(font);
}

void resetFontWidths() {
  fontWidths.clear();
}

}  // namespace quib
