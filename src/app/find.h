#pragma once
// Finding text in a window's scroll-back: the match is marked (drawn as a
// selection is) and scrolled into view. One match is marked at a time, in one
// window. Main thread only.

#include <cstddef>
#include <string_view>

namespace quib {

struct WindowRecord;

// Looks for text, ignoring case, going to older lines (older) or newer ones
// from the match marked in this window, or from the bottom of the view.
// False when there is none that way; the mark then stays where it was.
bool findText(WindowRecord* rec, std::string_view text, bool older);
void clearFound();
// The marked part of display line index (counted from the head), as for a
// selection.
bool foundSpan(const WindowRecord* rec, std::size_t index, std::size_t size, std::size_t* from,
               std::size_t* to);
// The buffer lost count lines at its head.
void foundLinesDropped(const WindowRecord* rec, std::size_t count);
// The window was wrapped again or goes: its mark goes too.
void forgetFound(const WindowRecord* rec);

}  // namespace quib
