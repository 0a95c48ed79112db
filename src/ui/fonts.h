#pragma once
// Fonts of the text windows, made and measured the way the logic asks.

#include <QFont>
#include <string>

#include "app/windowservices.h"

namespace quib::ui {

// A negative size is a character height in pixels, a positive one a point
// size, 0 the default height. Faces this desktop lacks (the stored default
// "FixedSys" among them) become the desktop's fixed-width font; the logic
// keeps the face it asked for.
QFont makeFont(const std::string& face, int size, int weight);
QFont defaultTextFont();
FontMetrics measureFont(const QFont& font);
// The font with the FontStyle bits applied: bold, italic, and the desktop's
// fixed-width face at the same size for monospace.
QFont styledFont(const QFont& font, unsigned style);
// Height of a text line as the logic counts it (GetRect, RePaint).
int lineHeightOf(const QFont& font);

}  // namespace quib::ui
