#pragma once
// Fitting text into a window's text area: the area's size, character widths
// and the cutting of a message into display pieces. Print and the re-wrap at
// paint time both cut through wrapText, so a re-wrapped line breaks exactly as
// a freshly printed one would.

#include <string_view>
#include <vector>

#include "app/window.h"
#include "app/windowservices.h"
#include "util/formatcodes.h"

namespace quib {

// The window's text area (GetRect); empty while the window has no handle.
// minimized, when given, tells whether the window is an icon.
Rect textArea(const WindowRecord* rec, bool* minimized = nullptr);

// Index, counted from the head, of the bottom visible display line: the
// window shows scrollMax - scrollPos lines above the newest one. Answers -1
// for an empty buffer.
long bottomIndex(const WindowRecord* rec);
// The display line at index, walking from the nearer end of the buffer.
LineList::iterator lineAt(WindowRecord* rec, long index);

// Pixel width of a text in the window's font as the platform draws it,
// formatting codes applied from style on.
int measureText(const WindowRecord* rec, std::string_view text, TextStyle style = {});

// Byte offset in text of the character boundary nearest to pixel x (x counted
// from the start of the drawn text); never inside a formatting code.
std::size_t offsetAtPixel(const WindowRecord* rec, std::string_view text, int x,
                          TextStyle style = {});

// A stretch of text drawn in one style: [from, to) of the text, codes left out.
struct StyledRun {
  std::size_t from = 0;
  std::size_t to = 0;
  TextStyle style;
};
// The runs of text, codes applied from style on; answers the style in force
// at the end.
TextStyle styledRuns(std::string_view text, TextStyle style, std::vector<StyledRun>& runs);

// How a message is cut.
struct WrapRule {
  int width = 85;     // characters per piece (a piece may hold one more); 0 = the area width
  int indent = 0;     // blanks in front of continuation pieces
  int areaWidth = 0;  // pixels; no piece is drawn wider, whatever width says
};

// A display piece: a view into the text and the style in force where it
// starts.
struct WrapPiece {
  std::string_view text;
  TextStyle style;
};

// Cuts text into display pieces, first to last, in place of what pieces
// held. The pieces are views into text, without the indent that
// continuation pieces get; a piece never ends inside a UTF-8 sequence or a
// formatting code.
void wrapText(const WindowRecord* rec, std::string_view text, const WrapRule& rule,
              std::vector<WrapPiece>& pieces);

// The platform may hand out a released font's handle again.
void forgetFontWidths(FontId font);
void resetFontWidths();

}  // namespace quib
