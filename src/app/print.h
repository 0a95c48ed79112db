#pragma once
// Printing into window buffers: wrapping, colour, highlight, logging,
// trimming, scrolling, painting and copying a selection. Main thread only.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/window.h"
#include "app/windowservices.h"

namespace quib {

// Per-call controls, set just before Print and reset by it.
extern int mw;  // wrap width in characters, 0 = window width; back to 85 after each call
extern int tab;  // continuation indent in blanks, at most 25
extern int beep;  // 1 = beep if the window's beeping is on
extern int DoHL;  // 1 = check the highlight words

// Printing state.
extern std::uint64_t lmn;  // logical-line counter; never repeats
extern bool LWBlank;  // the last status-window line is a separator
extern std::string SP;  // the separator line
extern std::vector<std::string> hlt;  // highlight words, lower case
extern std::array<Rgb, 20> cr;  // the colour table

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

int Print(Hwnd window, std::string_view text, int colour);
int Print(WindowRecord* rec, std::string_view text, int colour);
int Pp(Hwnd window, std::string_view text, int colour);
void PrintSP(Hwnd window, int colour);
void MakeNewLine(WindowRecord* rec, std::string_view text, int pixelWidth, int colour);
void timestamp(std::string& text);
void SetupScroll(WindowRecord* rec, int mode);
// Scroll commands: one line, a page or to the ends, within 0..scrollMax.
enum class Scroll { LineUp, LineDown, PageUp, PageDown, Top, Bottom, To };
void scrollWindow(WindowRecord* rec, Scroll how, int position = 0);
void RePaint(WindowRecord* rec, Canvas& canvas, const Rect& area);

// Settings that feed the printer.
void setHighlightWords(std::string_view stored);
void setSeparator(std::string_view stored);
void setcolors();

// Mouse selection in a text window, in text-area pixels.
void selectionPress(WindowRecord* rec, int x, int y);
void selectionMove(WindowRecord* rec, int x, int y);
void selectionRelease(WindowRecord* rec, bool shift);
void clearcp();
bool selectionActive(const WindowRecord* rec);

void resetPrinting();

}  // namespace quib
