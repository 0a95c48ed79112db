#pragma once
// Printing into window buffers: wrapping, colour, highlight, logging,
// trimming, scrolling, painting and copying a selection. Main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "app/printcontrols.h"
#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Printing state.
extern std::uint64_t lmn;             // logical-line counter; never repeats
extern bool LWBlank;                  // the last status-window line is a separator
extern std::string SP;                // the separator line
extern std::vector<std::string> hlt;  // highlight words, lower case
extern std::array<Rgb, 20> cr;        // the colour table

// Colour indices.
enum Colour : int {
  kNormal = 0,
  kFeedback = 1,
  kInfo = 2,
  kError = 3,
  kNotice = 4,
  kAction = 5,
  kBackground = 6,
};

// Wraps text into the window's buffer; 0 for an empty text or no window.
int Print(Hwnd window, std::string_view text, int colour, const PrintControls& controls = {});
int Print(WindowRecord* rec, std::string_view text, int colour, const PrintControls& controls = {});
// Print, framed by separator lines in the status window.
int Pp(Hwnd window, std::string_view text, int colour, const PrintControls& controls = {});
void PrintSP(Hwnd window, int colour);
// Appends one display line of the current logical line (lmn), stamped with
// the wrap width and indent of controls.
void MakeNewLine(WindowRecord* rec, std::string_view text, int pixelWidth, int colour,
                 const PrintControls& controls = {});
// Prefixes a non-empty text with the hour and minute: "[9:05] text".
void timestamp(std::string& text);
void timestamp(std::string& text, const std::tm& when);
void SetupScroll(WindowRecord* rec, int mode);  // mode 1 follows new text, 0 keeps the position
// Scroll commands: one line, a page or to the ends, within 0..scrollMax.
enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, To };
void scrollWindow(WindowRecord* rec, Scroll how, int position = 0);
// Paints the visible lines into area (the window's text area), re-wrapping
// first those wrapped for another width or font. Only the rows that meet
// dirty are drawn: a window that scrolled its picture paints the rows that
// came in.
void RePaint(WindowRecord* rec, Canvas& canvas, const Rect& area, const Rect& dirty);
inline void RePaint(WindowRecord* rec, Canvas& canvas, const Rect& area) {
  RePaint(rec, canvas, area, area);
}
// Wraps the logical line that holds line again for the current text area.
void rewrap(WindowRecord* rec, LineList::iterator line);

// Settings that feed the printer.
void setHighlightWords(std::string_view stored);
// Formatting codes drawn as styles, or left out of the display (the option
// nocodes, kept in the settings); every text window is wrapped again.
void setCodesStripped(bool stripped);

void setSeparator(std::string_view stored);
void setcolors();
// The colour a formatting code's number 0..98 stands for.
Rgb codeColour(int number);

// Mouse selection in a text window, in text-area pixels.
void selectionPress(WindowRecord* rec, int x, int y);
void selectionMove(WindowRecord* rec, int x, int y);
void selectionRelease(WindowRecord* rec, bool shift);
void clearcp();
bool selectionActive(const WindowRecord* rec);
// The selected bytes [from, to) of the display line at index (counted from
// the head of the buffer), while a selection is made in rec.
bool selectedSpan(const WindowRecord* rec, std::size_t index, std::size_t size, std::size_t* from,
                  std::size_t* to);
// The oldest count lines of rec's buffer were dropped.
void selectionLinesDropped(const WindowRecord* rec, std::size_t count);

void resetPrinting();

}  // namespace quib
