#include "app/wrap.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <vector>

#include "config/options.h"

namespace quib {

namespace {

// Widths of one font, asked of the platform once per byte or character:
// measuring every character of every line would be far too slow for long
// buffers. They are in 64ths of a pixel, measured over a run of 64 of the
// character: fonts advance by 64ths, so a run of 64 is a whole number of
// pixels, and it takes in how neighbours of the same kind overlap.
constexpr int kSub = 64;

struct FontWidths {
  std::array<int, 256> bytes;
  std::unordered_map<std::uint32_t, int> characters;  // multi-byte characters by their bytes
  // The widths of single characters add up to the width of a drawn line;
  // when they may not (kerning), pieces near the edge are measured whole.
  bool exact = true;
  std::vector<int> blanks;  // pixels of n blanks (a continuation's indent), -1 unmeasured
  FontWidths() { bytes.fill(-1); }
};

// By font and the style bits that change its glyphs.
std::unordered_map<std::uint64_t, FontWidths> fontWidths;

std::uint64_t widthsKey(FontId font, unsigned style) {
  return static_cast<std::uint64_t>(font) << 3 | (style & 7);
}

FontWidths& widthsOf(FontId font, unsigned style) {
  auto found = fontWidths.find(widthsKey(font, style));
  if (found != fontWidths.end()) return found->second;
  FontWidths& fw = fontWidths[widthsKey(font, style)];
  fw.exact = ws().fontMetrics(font).additive;
  return fw;
}

int blanksWidth(FontId font, int count) {
  std::vector<int>& blanks = widthsOf(font, 0).blanks;
  if (blanks.size() <= static_cast<std::size_t>(count)) blanks.resize(count + 1, -1);
  int& width = blanks[count];
  if (width < 0) width = ws().styledTextWidth(font, std::string(static_cast<std::size_t>(count), ' '), 0);
  return width;
}

int runWidth(FontId font, std::string_view character, unsigned style) {
  std::string run;
  run.reserve(character.size() * kSub);
  for (int i = 0; i < kSub; ++i) run += character;
  return ws().styledTextWidth(font, run, style);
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
      // Runs of ASCII eight bytes at a time.
      std::uint64_t word;
      while (i + 8 <= text.size() &&
             (std::memcpy(&word, text.data() + i, sizeof word), (word & 0x8080808080808080ULL) == 0))
        i += 8;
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

// The width in 64ths of one character (its bytes) in the widths' font.
int characterWidth(const WindowRecord* rec, FontWidths& fw, std::string_view character,
                   unsigned style) {
  if (character.size() == 1) {
    int& width = fw.bytes[static_cast<unsigned char>(character[0])];
    if (width < 0) width = runWidth(rec->font, character, style);
    return width;
  }
  std::uint32_t key = 0;
  for (const char c : character) key = key << 8 | static_cast<unsigned char>(c);
  auto found = fw.characters.find(key);
  if (found == fw.characters.end())
    found = fw.characters.emplace(key, runWidth(rec->font, character, style)).first;
  return found->second;
}

// One character of a text as the front end will show it, with the codes in
// front of it.
struct Cell {
  std::size_t offset;  // where its codes start
  int width;           // in 64ths of a pixel
  bool blank;
};

// The codes in front of a cell and the style they leave. Kept apart from
// the cells, which then hold no style: copying one into every character's
// cell cost more than all the rest of measuring it.
struct StyleChange {
  std::size_t cell;
  TextStyle after;
};

// The cells and style changes of a text.
struct Cells {
  std::vector<Cell> cells;
  std::vector<StyleChange> changes;
  TextStyle first;  // the style in force at the start

  // The style in force before the codes of cell, for cells asked in order.
  class Walk {
   public:
    explicit Walk(const Cells& of) : of_(of), style_(of.first) {}
    TextStyle before(std::size_t cell) {
      while (next_ < of_.changes.size() && of_.changes[next_].cell < cell)
        style_ = of_.changes[next_++].after;
      return style_;
    }

   private:
    const Cells& of_;
    TextStyle style_;
    std::size_t next_ = 0;
  };
};

// exact, when given, turns false if a font in use measures lines whole.
void cellsOf(const WindowRecord* rec, std::string_view text, TextStyle style, Cells& out,
             bool* exact = nullptr) {
  std::vector<Cell>& cells = out.cells;
  cells.clear();
  out.changes.clear();
  const bool styled = !opt.nocodes;
  if (!styled) style = {};
  out.first = style;
  const bool utf8 = validUtf8(text);
  // Only codes change the widths in use, so they are looked up again only
  // after one: a lookup per character would cost more than the rest.
  FontWidths* widths = nullptr;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    if (isCode(text[i])) {
      while (const std::size_t code = codeLength(text, i)) {
        if (styled) applyCode(style, text.substr(i, code));
        i += code;
      }
      out.changes.push_back({cells.size(), style});
      widths = nullptr;
      // Codes at the very end take no room.
      if (i >= text.size()) {
        cells.push_back({start, 0, false});
        break;
      }
    }
    if (!widths) {
      widths = &widthsOf(rec->font, style.fontStyle());
      if (exact && !widths->exact) *exact = false;
    }
    const unsigned char c = text[i];
    const std::size_t len = utf8 ? sequenceLength(c) : 1;
    const int known = len == 1 ? widths->bytes[c] : -1;
    const int width =
        known >= 0 ? known : characterWidth(rec, *widths, text.substr(i, len), style.fontStyle());
    cells.push_back({start, width, c == ' '});
    i += len;
  }
}

// The width in 64ths the characters from first to first + last take from
// left on, with a pixel for each of them to spare.
int estimate(const std::vector<Cell>& cells, std::size_t first, std::size_t last, int left) {
  int x = left * kSub;
  for (std::size_t j = first; j <= first + last; ++j) x += cells[j].width + kSub;
  return x;
}

// Where the first byte below a blank (a code may start there) or above 0x7f
// (a character of more than one byte may) is, eight bytes at a time: most
// lines have none, and a byte at a time took longer than their cut.
std::size_t firstUnusual(std::string_view text) {
  constexpr std::uint64_t kEach = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    // A byte below 0x20 borrows into its high bit; one above 0x7f has it set.
    if (((word - kEach * 0x20) | word) & kHigh) break;
  }
  for (; i < text.size(); ++i) {
    const unsigned char c = text[i];
    if (c < 0x20 || c >= 0x80) return i;
  }
  return text.size();
}

// The cut in one walk over the characters, making no cell for any of them:
// the cells cost more than the cut. It cuts as the full cut below does, and
// answers false, having cut nothing, when a font the text uses only
// estimates the drawn line.
bool cutInOneWalk(const WindowRecord* rec, std::string_view text, const WrapRule& rule,
                  int indentWidth, std::vector<WrapPiece>& pieces) {
  FontWidths* widths = &widthsOf(rec->font, 0);
  if (rule.areaWidth > 0 && !widths->exact) return false;
  const std::size_t unusual = firstUnusual(text);
  const std::string_view rest = text.substr(unusual);
  const bool codes = hasCodes(rest);
  // What comes before the first unusual byte is ASCII.
  const bool utf8 =
      std::any_of(rest.begin(), rest.end(), [](char c) { return c & 0x80; }) && validUtf8(rest);
  const bool styled = !opt.nocodes;
  // Without an area width only the fixed width cuts.
  const int edge = rule.areaWidth > 0 ? rule.areaWidth * kSub : std::numeric_limits<int>::max();
  // A piece holds at most one character more than the fixed width.
  const std::size_t most =
      rule.width > 0 ? static_cast<std::size_t>(rule.width) + 1 : std::string_view::npos;
  constexpr std::size_t kNone = std::string_view::npos;
  TextStyle style;  // in force where the walk is, before the codes there
  // The widths in use are those of this font style; each style's are looked
  // up once, as a line full of codes changes them at every word.
  unsigned styleOfWidths = 0;
  std::array<FontWidths*, 8> tables{};
  tables[0] = widths;
  // The first unusual byte at or after scannedFrom.
  std::size_t scannedFrom = 0, unusualAt = unusual;
  for (std::size_t at = 0; at < text.size();) {
    const TextStyle first = style;
    // A piece cut after a blank may leave the widths of a later style.
    if (codes && styleOfWidths != style.fontStyle()) {
      styleOfWidths = style.fontStyle();
      if (!tables[styleOfWidths]) tables[styleOfWidths] = &widthsOf(rec->font, styleOfWidths);
      widths = tables[styleOfWidths];
    }
    // The drawn width is rounded to whole pixels: half a pixel to spare.
    int x = (2 + (at > 0 ? indentWidth : 0)) * kSub + kSub / 2;
    std::size_t count = 0;  // characters taken
    std::size_t next = at;  // where the character after them starts, codes and all
    std::size_t lastBlank = kNone, afterBlank = 0;
    TextStyle afterBlankStyle;
    bool full = false;  // the next character does not fit
    while (!full && next < text.size() && count < most) {
      // Up to the next unusual byte every byte is a character: walked by
      // bytes alone.
      if (next < scannedFrom || next > unusualAt) {
        scannedFrom = next;
        unusualAt = next + firstUnusual(text.substr(next));
      }
      const std::size_t stop = unusualAt - next > most - count ? next + (most - count) : unusualAt;
      const std::size_t runStart = next;
      // A piece holds at least one character.
      const std::size_t mayStop = count > 0 ? runStart : runStart + 1;
      std::size_t blankAt = kNone;
      for (; next < stop; ++next) {
        const unsigned char c = text[next];
        int width = widths->bytes[c];
        if (width < 0) width = characterWidth(rec, *widths, text.substr(next, 1), styleOfWidths);
        if (x + width >= edge && next >= mayStop) {
          full = true;
          break;
        }
        x += width;
        if (c == ' ') blankAt = next;
      }
      if (blankAt != kNone) {
        lastBlank = count + (blankAt - runStart);
        afterBlank = blankAt + 1;
        afterBlankStyle = style;
      }
      count += next - runStart;
      if (full || next >= text.size() || count >= most || next < unusualAt) break;
      // An unusual byte: a character takes the codes in front of it along,
      // and codes at the very end are a character of no width.
      std::size_t i = next;
      // Styles are copied only where codes are: copying one for every
      // character stalled the walk.
      const bool coded = isCode(text[i]);
      TextStyle after;
      if (coded) {
        after = style;
        while (const std::size_t code = codeLength(text, i)) {
          if (styled) applyCode(after, text.substr(i, code));
          i += code;
        }
      }
      int width = 0;
      std::size_t len = 0;
      const unsigned fontStyle = coded ? after.fontStyle() : styleOfWidths;
      if (i < text.size()) {
        if (fontStyle != styleOfWidths) {
          if (!tables[fontStyle]) tables[fontStyle] = &widthsOf(rec->font, fontStyle);
          widths = tables[fontStyle];
          styleOfWidths = fontStyle;
          if (rule.areaWidth > 0 && !widths->exact) {
            pieces.clear();
            return false;
          }
        }
        const unsigned char c = text[i];
        len = utf8 && c >= 0x80 ? sequenceLength(c) : 1;
        const int known = len == 1 ? widths->bytes[c] : -1;
        width = known >= 0 ? known : characterWidth(rec, *widths, text.substr(i, len), fontStyle);
      }
      if (x + width >= edge && count > 0) break;
      x += width;
      if (coded) style = after;
      if (len == 1 && text[i] == ' ') {
        lastBlank = count;
        afterBlank = i + 1;
        afterBlankStyle = style;
      }
      ++count;
      next = i + len;
    }
    // Short of the end, the piece ends after a blank in its last quarter.
    std::size_t to = next;
    if (next < text.size()) {
      const std::size_t last = count - 1;
      if (lastBlank != kNone && lastBlank > last - last / 4) {
        to = afterBlank;
        style = afterBlankStyle;
      }
    }
    pieces.push_back({text.substr(at, to - at), first});
    at = to;
  }
  return true;
}

// Reused between calls: printing runs on one thread, and a long buffer is
// printed line after line.
Cells& scratchCells() {
  static Cells cells;
  return cells;
}

}  // namespace

Rect textArea(const WindowRecord* rec, bool* minimized) {
  Rect area;
  if (minimized) *minimized = false;
  if (rec) GetRect(rec->handle, nullptr, &area, minimized);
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

TextStyle styledRuns(std::string_view text, TextStyle style, std::vector<StyledRun>& runs) {
  runs.clear();
  // Stripped, the codes still take no room, but change nothing.
  const bool styled = !opt.nocodes;
  if (!styled) style = {};
  std::size_t from = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t code = codeLength(text, i);
    if (!code) {
      ++i;
      continue;
    }
    if (i > from) runs.push_back({from, i, style});
    if (styled) applyCode(style, text.substr(i, code));
    i += code;
    from = i;
  }
  if (from < text.size()) runs.push_back({from, text.size(), style});
  return style;
}

int measureText(const WindowRecord* rec, std::string_view text, TextStyle style) {
  if (!hasCodes(text))
    return ws().styledTextWidth(rec->font, text, opt.nocodes ? 0u : style.fontStyle());
  static std::vector<StyledRun> runs;
  styledRuns(text, style, runs);
  int width = 0;
  for (const StyledRun& run : runs)
    width += ws().styledTextWidth(rec->font, text.substr(run.from, run.to - run.from),
                                  run.style.fontStyle());
  return width;
}

std::size_t offsetAtPixel(const WindowRecord* rec, std::string_view text, int x,
                          TextStyle style) {
  Cells measured;
  cellsOf(rec, text, style, measured);
  const std::vector<Cell>& cells = measured.cells;
  // The first character whose middle lies right of x; the drawn widths grow
  // with every character, so halving finds it.
  std::size_t lo = 0, hi = cells.size();
  while (lo < hi) {
    const std::size_t mid = (lo + hi) / 2;
    const int left = measureText(rec, text.substr(0, cells[mid].offset), style);
    if (x * kSub < left * kSub + cells[mid].width / 2)
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo < cells.size() ? cells[lo].offset : text.size();
}

void wrapText(const WindowRecord* rec, std::string_view text, const WrapRule& rule,
              std::vector<WrapPiece>& pieces) {
  pieces.clear();
  const int indentWidth = rule.indent > 0 ? blanksWidth(rec->font, rule.indent) : 0;
  if (cutInOneWalk(rec, text, rule, indentWidth, pieces)) return;
  // Widths that only estimate the drawn line: cells, and pieces measured whole.
  Cells& measured = scratchCells();
  const std::vector<Cell>& cells = measured.cells;
  bool exact = true;
  cellsOf(rec, text, {}, measured, &exact);
  Cells::Walk styles(measured);
  const std::size_t count = cells.size();
  std::size_t pos = 0;
  while (pos < count) {
    const std::size_t rest = count - pos;
    const int left = 2 + (pos > 0 ? indentWidth : 0);
    // limit: index in the rest of the last character the piece may hold.
    std::size_t limit = rest - 1;
    if (rule.areaWidth > 0) {
      // The drawn width is rounded to whole pixels: half a pixel to spare.
      int x = left * kSub + kSub / 2;
      std::size_t fitting = 0;
      while (fitting < rest && x + cells[pos + fitting].width < rule.areaWidth * kSub)
        x += cells[pos + fitting++].width;
      // A narrow window takes more rows rather than hide the end of a row
      // past its edge; a piece holds at least one character.
      limit = std::min(limit, fitting == 0 ? 0 : fitting - 1);
    }
    if (rule.width > 0) limit = std::min(limit, static_cast<std::size_t>(rule.width));
    std::size_t end = limit;
    const auto pieceEnd = [&](std::size_t last) {
      const std::size_t next = pos + last + 1;
      return next < count ? cells[next].offset : text.size();
    };
    // The widths of single characters only estimate the drawn line, which
    // the platform lays out whole: a piece that would still reach past the
    // area loses characters until it fits. The estimate is off by less than
    // a pixel a character, so a piece ending further from the edge than
    // that fits without being laid out.
    if (rule.areaWidth > 0 && !exact && estimate(cells, pos, end, left) >= rule.areaWidth * kSub)
      while (end > 0 &&
             left + measureText(rec,
                                text.substr(cells[pos].offset, pieceEnd(end) - cells[pos].offset),
                                styles.before(pos)) >=
                 rule.areaWidth)
        --end;
    if (end < rest - 1) {
      const std::size_t bound = end - end / 4;
      for (std::size_t j = end; j > bound; --j) {
        if (cells[pos + j].blank) {
          end = j;
          break;
        }
      }
    }
    const std::size_t from = cells[pos].offset;
    const std::size_t to = pieceEnd(end);
    pieces.push_back({text.substr(from, to - from), styles.before(pos)});
    pos += end + 1;
  }
}

void forgetFontWidths(FontId font) {
  for (unsigned style = 0; style < 8; ++style) fontWidths.erase(widthsKey(font, style));
}

void resetFontWidths() {
  fontWidths.clear();
}

}  // namespace quib
