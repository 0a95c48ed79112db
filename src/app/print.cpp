#include "app/print.h"

#include <fmt/printf.h>

#include <algorithm>
#include <limits>

#include "app/beeps.h"
#include "app/find.h"
#include "app/hooks.h"
#include "app/framenumbers.h"
#include "app/log.h"
#include "app/wrap.h"
#include "config/options.h"
#include "net/connection.h"
#include "util/text.h"

namespace quib {

std::uint64_t lmn = 0;
bool LWBlank = false;
std::string SP = "-";
std::vector<std::string> hlt;

namespace {

constexpr int kMaxIndent = 25;
constexpr int kMinBuffer = 200;
constexpr std::size_t kMaxHighlightWords = 247;
constexpr std::size_t kSeparatorMax = 30;
constexpr std::string_view kMeWord = "$me";

// A highlight word with "$me" in it stands for the nick in use, whatever it
// is now; an empty nick leaves the word as it is written.
std::string_view highlightWord(const std::string& word) {
  const std::size_t at = word.find(kMeWord);
  const std::string& nick = currentNick();
  if (at == std::string::npos || nick.empty()) return word;
  static std::string expanded;
  expanded = word;
  expanded.replace(at, kMeWord.size(), toLower(nick));
  return expanded;
}

bool following(const WindowRecord* rec) {
  return rec->scrollPos == rec->scrollMax;
}

void setupScroll(WindowRecord* rec, int mode, const Rect& area) {
  const int visible = rec->lineHeight > 0 ? area.height() / rec->lineHeight : 0;
  rec->scrollMax = std::max(0, rec->lineCount() - visible);
  if (mode == 1)
    rec->scrollPos = rec->scrollMax;
  else
    rec->scrollPos = std::clamp(rec->scrollPos, 0, rec->scrollMax);
  if (rec->handle) ws().setScroll(rec->handle, rec->scrollMax, rec->scrollPos);
}

// A display row's text: the continuation's indent and its piece, allocated
// at their size, as the buffer keeps the row for as long as it lives.
std::string rowText(std::size_t indent, std::string_view piece) {
  std::string row;
  row.reserve(indent + piece.size());
  row.append(indent, ' ').append(piece);
  return row;
}

LineNode displayLine(const WindowRecord* rec, std::string text, TextStyle style, int pixelWidth,
                     int colour, std::uint64_t lineNo, int wrapWidth, int indent) {
  LineNode node;
  node.style = style;
  node.lineNo = lineNo;
  // Wider than any text, a wrap width or a character width changes nothing.
  constexpr int kWidest = std::numeric_limits<std::int16_t>::max();
  node.wrapWidth = static_cast<std::int16_t>(std::min(wrapWidth, kWidest));
  node.indent = static_cast<std::uint8_t>(std::clamp(indent, 0, kMaxIndent));
  node.pixelWidth = pixelWidth;
  node.charWidthStamp = static_cast<std::int16_t>(std::min(rec->charWidth, kWidest));
  node.value = colour;
  node.text = std::move(text);
  return node;
}

// A window that follows new text is trimmed to the buffer size; one
// scrolled back keeps everything until the user returns to the bottom.
void trimBuffer(WindowRecord* rec) {
  if (!following(rec) || rec->lineCount() <= opt.sbbs) return;
  opt.sbbs = std::max(opt.sbbs, kMinBuffer);
  std::size_t dropped = 0;
  while (rec->lineCount() > opt.sbbs) {
    rec->buffer.rtopline();
    ++dropped;
  }
  if (dropped) {
    selectionLinesDropped(rec, dropped);
    foundLinesDropped(rec, dropped);
  }
}

// Appends a display line of the current logical line and trims the buffer.
void appendLine(WindowRecord* rec, std::string text, TextStyle style, int pixelWidth, int colour,
                int wrapWidth, int indent) {
  rec->buffer.push(
      displayLine(rec, std::move(text), style, pixelWidth, colour, lmn, wrapWidth, indent));
  trimBuffer(rec);
}

// The pieces of the line being printed, kept from line to line for their
// room; a print made while another one stores its pieces gets its own.
std::vector<WrapPiece> printPieces;

// Print with explicit controls. Separators take no part in highlighting, URL
// catching, beeps or icon marks: they only frame other lines.
int printWith(WindowRecord* rec, std::string_view text, int colour, const PrintControls& c,
              bool separator) {
  if (!rec || text.empty()) return 0;
  const Hwnd h = rec->handle;
  // The window is asked once for both.
  bool minimized = false;
  const Rect area = textArea(rec, &minimized);
  // 2: the text arrived while the window was scrolled back.
  int beepRequest = c.beep ? 1 : 0;

  bool highlighted = false;
  if (!separator && c.DoHL && opt.highlight && !hlt.empty()) {
    const std::string lower = toLower(text);
    for (const std::string& word : hlt) {
      if (lower.find(highlightWord(word)) == std::string::npos) continue;
      if (opt.bohw) {
        ws().beep();
        beepRequest = 0;
      }
      highlighted = true;
      colour = kNotice;
      break;
    }
  }
  if (!separator && opt.eurl) catchUrls(text);

  const int indent = std::clamp(c.tab, 0, kMaxIndent);
  const int width = std::max(c.mw, 0);
  const bool follow = following(rec);
  ++lmn;

  std::vector<WrapPiece> pieces;
  pieces.swap(printPieces);
  wrapText(rec, text, {width, indent, area.width()}, pieces);
  // The text may be a line of this very buffer: it is trimmed only once
  // every piece is stored.
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string line = rowText(i ? static_cast<std::size_t>(indent) : 0, pieces[i].text);
    rec->buffer.push(displayLine(rec, std::move(line), pieces[i].style, area.width(), colour, lmn,
                                 width, indent));
    logLine(rec, pieces[i].text);
  }
  const int added = static_cast<int>(pieces.size());
  pieces.swap(printPieces);
  trimBuffer(rec);
  // The platform paints once per frame; a window scrolled back shows none of it.
  if (follow && h) ws().linesAdded(h, added);
  if (!separator && h) ws().textArrived(h, highlighted);

  if (follow) {
    setupScroll(rec, 1, area);
  } else {
    setupScroll(rec, 0, area);
    // Text arrived while the user reads the scrollback.
    if (beepRequest) beepRequest = 2;
  }

  if (!separator && minimized && rec->kind != WindowKind::Transfer &&
      rec->iconMark != IconMark::Highlight && (rec->iconMark != IconMark::Text || highlighted)) {
    rec->iconMark = highlighted ? IconMark::Highlight : IconMark::Text;
    ws().setIconMark(h, rec->iconMark);
  }

  if (beepRequest && !BeepTimer && rec->createOption == NewWindow::Normal) {
    const bool inBuffer = beepRequest == 2 && opt.bmwb && !minimized;
    const bool unseen = (CActive != h || !Active) && rec->beeping;
    if (inBuffer || unseen) ws().beep();
  }

  if (h && h == statwin) LWBlank = false;
  return 1;
}

// Painting and re-wrapping concern the windows whose buffers are wrapped text.
bool wrapsText(const WindowRecord* rec) {
  return rec->kind == WindowKind::Status || rec->kind == WindowKind::Channel ||
         rec->kind == WindowKind::Query;
}

// Re-wraps the visible lines that were wrapped for another width or font.
// Each re-wrap can change the number of lines, so the walk starts again from
// the bottom until every visible line is current.
void rewrapVisible(WindowRecord* rec, const Rect& area) {
  if (rec->lineHeight <= 0) return;
  const bool follow = following(rec);
  const int rows = (area.height() + rec->lineHeight - 1) / rec->lineHeight;
  for (;;) {
    const long bottom = bottomIndex(rec);
    if (bottom < 0) return;
    auto it = lineAt(rec, bottom);
    bool changed = false;
    for (int row = 0; row < rows; ++row) {
      if (it->pixelWidth != area.width() || it->charWidthStamp != rec->charWidth) {
        rewrap(rec, it);
        changed = true;
        break;
      }
      if (it == rec->buffer.begin()) break;
      --it;
    }
    if (!changed) return;
    setupScroll(rec, follow ? 1 : 0, area);
  }
}

// How a run in style is drawn on a line of the given colour.
Ink inkOf(const TextStyle& style, Rgb colour) {
  Ink ink{colour, cr[kBackground], style.fontStyle(), (style.flags & TextStyle::Underline) != 0,
          (style.flags & TextStyle::Strike) != 0};
  if (style.ink >= 0) ink.colour = codeColour(style.ink);
  if (style.paper >= 0) ink.background = codeColour(style.paper);
  if (style.flags & TextStyle::Reverse) std::swap(ink.colour, ink.background);
  return ink;
}

// Draws a display line run by run, each in the style its formatting codes
// give it; the selected span is drawn inverted. Each run starts where the
// platform says the one before ended, so the line is laid out as measured.
void drawLine(const WindowRecord* rec, Canvas& canvas, const LineNode& line, std::size_t index,
              int x, int y, bool selecting) {
  const int colourIndex =
      line.value >= 0 && line.value < static_cast<int>(cr.size()) ? line.value : 0;
  const Rgb colour = selecting ? cr[kNormal] : cr[colourIndex];
  std::size_t from = 0, to = 0;
  const bool chosen = (selecting && selectedSpan(rec, index, line.text.size(), &from, &to)) ||
                      foundSpan(rec, index, line.text.size(), &from, &to);
  static std::vector<StyledRun> runs;
  styledRuns(line.text, line.style, runs);
  const std::string_view text = line.text;
  for (const StyledRun& run : runs) {
    for (std::size_t at = run.from; at < run.to;) {
      std::size_t end = run.to;
      bool inverted = false;
      if (chosen && at < from) {
        end = std::min(end, from);
      } else if (chosen && at < to) {
        end = std::min(end, to);
        inverted = true;
      }
      Ink ink = inkOf(run.style, colour);
      if (inverted) std::swap(ink.colour, ink.background);
      const std::string_view part = text.substr(at, end - at);
      canvas.text(x, y, part, ink);
      at = end;
      // Where the line's last part ends matters to nothing.
      if (at < run.to || &run != &runs.back())
        x += ws().styledTextWidth(rec->font, part, ink.fontStyle);
    }
  }
}

}  // namespace

int Print(WindowRecord* rec, std::string_view text, int colour, const PrintControls& controls) {
  return printWith(rec, text, colour, controls, false);
}

int Print(Hwnd window, std::string_view text, int colour, const PrintControls& controls) {
  return printWith(findhwnd(window), text, colour, controls, false);
}

int Pp(Hwnd window, std::string_view text, int colour, const PrintControls& controls) {
  if (window != statwin) return Print(window, text, colour, controls);
  PrintSP(window, colour);
  const int printed = Print(window, text, colour, controls);
  PrintSP(window, colour);
  return printed;
}

void PrintSP(Hwnd window, int colour) {
  WindowRecord* rec = findhwnd(window);
  if (!rec || SP.empty()) return;
  const bool status = window == statwin;
  if (status && LWBlank) return;
  printWith(rec, SP, colour, PrintControls{}, true);
  if (status) LWBlank = true;
}

void MakeNewLine(WindowRecord* rec, std::string_view text, int pixelWidth, int colour,
                 const PrintControls& controls) {
  if (!rec) return;
  appendLine(rec, std::string(text), {}, pixelWidth, colour, controls.mw, controls.tab);
}

void timestamp(std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  timestamp(text, local);
}

void timestamp(std::string& text, const std::tm& when) {
  if (text.empty()) return;
  text = fmt::sprintf("[%d:%02d] %s", when.tm_hour, when.tm_min, text);
}

void SetupScroll(WindowRecord* rec, int mode) {
  if (rec) setupScroll(rec, mode, textArea(rec));
}

void scrollWindow(WindowRecord* rec, Scroll how, int position) {
  if (!rec) return;
  const Rect area = textArea(rec);
  const int page = std::max(1, rec->lineHeight > 0 ? area.height() / rec->lineHeight : 1);
  int pos = rec->scrollPos;
  switch (how) {
    case Scroll::LineUp:
      pos -= 1;
      break;
    case Scroll::LineDown:
      pos += 1;
      break;
    case Scroll::PageUp:
      pos -= page;
      break;
    case Scroll::PageDown:
      pos += page;
      break;
    case Scroll::Top:
      pos = 0;
      break;
    case Scroll::Bottom:
      pos = rec->scrollMax;
      break;
    case Scroll::To:
      pos = position;
      break;
  }
  pos = std::clamp(pos, 0, rec->scrollMax);
  if (pos == rec->scrollPos) return;
  rec->scrollPos = pos;
  if (rec->handle) {
    ws().setScroll(rec->handle, rec->scrollMax, rec->scrollPos);
    ws().invalidate(rec->handle);
  }
}

void rewrap(WindowRecord* rec, LineList::iterator line) {
  if (!rec || line == rec->buffer.end()) return;
  const std::uint64_t lineNo = line->lineNo;
  auto first = line;
  while (first != rec->buffer.begin() && std::prev(first)->lineNo == lineNo) --first;
  const int wrapWidth = first->wrapWidth;
  const int indent = first->indent;
  const int colour = first->value;
  std::string joined;
  auto it = first;
  for (bool continuation = false; it != rec->buffer.end() && it->lineNo == lineNo;
       continuation = true) {
    std::size_t skip = 0;
    if (continuation)
      while (skip < static_cast<std::size_t>(it->indent) && skip < it->text.size() &&
             it->text[skip] == ' ')
        ++skip;
    joined.append(it->text, skip);
    it = rec->buffer.rline(it);
  }
  const Rect area = textArea(rec);
  const auto indentWidth = static_cast<std::size_t>(std::clamp(indent, 0, kMaxIndent));
  LineList chain;
  std::vector<WrapPiece> pieces;
  wrapText(rec, joined, {wrapWidth, indent, area.width()}, pieces);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string text = rowText(i ? indentWidth : 0, pieces[i].text);
    chain.push(displayLine(rec, std::move(text), pieces[i].style, area.width(), colour, lineNo,
                           wrapWidth, indent));
  }
  rec->buffer.iline(it, std::move(chain));
  // The lines under a selection or a found match may have moved.
  if (selectionActive(rec)) clearcp();
  forgetFound(rec);
}

void RePaint(WindowRecord* rec, Canvas& canvas, const Rect& area, const Rect& dirty) {
  if (!rec) return;
  if (rec->kind == WindowKind::Transfer) return paintTransfer(rec, canvas, area);
  if (rec->kind == WindowKind::LinksList && opt.linksbox) return;  // its list box shows the links
  const Rect part{std::max(area.left, dirty.left), std::max(area.top, dirty.top),
                  std::min(area.right, dirty.right), std::min(area.bottom, dirty.bottom)};
  if (part.width() <= 0 || part.height() <= 0) return;
  canvas.fill(part, cr[kBackground]);
  if (rec->lineHeight <= 0) return;
  if (wrapsText(rec)) rewrapVisible(rec, textArea(rec));
  const bool selecting = selectionActive(rec);
  long index = bottomIndex(rec);
  if (index < 0) return;
  auto it = lineAt(rec, index);
  for (int y = area.bottom - rec->lineHeight; y + rec->lineHeight > part.top;
       y -= rec->lineHeight) {
    if (y < part.bottom)
      drawLine(rec, canvas, *it, static_cast<std::size_t>(index), area.left + 2, y, selecting);
    if (it == rec->buffer.begin()) break;
    --it;
    --index;
  }
}

void setHighlightWords(std::string_view stored) {
  std::string squeezed;
  for (const char c : stored) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += lowerAscii(c);
  }
  hlt.clear();
  std::size_t start = 0;
  while (start <= squeezed.size() && hlt.size() < kMaxHighlightWords) {
    std::size_t comma = squeezed.find(',', start);
    if (comma == std::string::npos) comma = squeezed.size();
    std::string word = squeezed.substr(start, comma - start);
    // An empty or blank word would mark every line.
    if (word.find_first_not_of(' ') != std::string::npos) hlt.push_back(std::move(word));
    start = comma + 1;
  }
}

void setCodesStripped(bool stripped) {
  opt.nocodes = stripped ? 1 : 0;
  ws().setMenuChecked(cmd::StripCodes, stripped);
  // Styles change the widths: the lines are wrapped again as they are shown.
  for (const auto& rec : szch) {
    if (!wrapsText(rec.get())) continue;
    for (LineNode& line : rec->buffer) line.pixelWidth = -1;
    if (rec->handle) ws().invalidate(rec->handle);
  }
}

void setSeparator(std::string_view stored) {
  if (equalsIgnoreCase(stored, "none"))
    SP.clear();
  else if (equalsIgnoreCase(stored, "space"))
    SP = " ";
  else if (stored.empty())
    SP = "-";
  else
    SP = cutTo(stored, kSeparatorMax);
}

void resetPrinting() {
  lmn = 0;
  LWBlank = false;
  SP = "-";
  hlt.clear();
  clearcp();
  resetFontWidths();
  if (platform) setcolors();
}

}  // namespace quib
