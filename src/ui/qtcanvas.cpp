#include "ui/qtcanvas.h"

#include <algorithm>
#include <cmath>

#include "ui/convert.h"
#include "ui/fonts.h"
#include "ui/shapedtext.h"

namespace quib::ui {

namespace {

// The style bits of an ink, underline and strikethrough above the font's.
unsigned styleOf(const Ink& ink) {
  return ink.fontStyle | (ink.underline ? 8u : 0u) | (ink.strike ? 16u : 0u);
}

// Printable ASCII with a letter in it: its words are shaped each by
// itself, in the same direction whatever follows, so a part of it cut after
// a space draws as the same part of the whole would. Only a line of ASCII
// throughout: a character from another font (an emoji, another script)
// anywhere in it sets the whole line's baseline lower.
bool cutsCleanly(std::string_view bytes) {
  bool letter = false;
  for (const char c : bytes) {
    if (c < ' ' || c > '~') return false;
    letter = letter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  }
  return letter;
}

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, ShapedText& shaped, const QRect& shown)
    : painter_(painter),
      shaped_(shaped),
      right_(shown.right() + 1),
      base_(painter.font()),
      metrics_(painter.font()) {
  overhang_ = 2 * metrics_.height();
}

void QtCanvas::fill(const Rect& area, Rgb colour) {
  painter_.fillRect(toQRect(area), toQColor(colour));
}

const QStaticText& QtCanvas::shapedPart(int x, std::string_view bytes, unsigned style) {
  // A window mostly covered by others shows a strip of its lines: shaping
  // every line whole would be most of painting it.
  const int needed = right_ + overhang_ - x;
  const auto perCharacter = static_cast<std::size_t>(std::max(1, metrics_.averageCharWidth()));
  std::size_t guess = 2 * static_cast<std::size_t>(needed) / perCharacter + 1;
  if (guess < bytes.size() && cutsCleanly(bytes)) {
    // Cut after a space, and further on until the part reaches far enough.
    for (std::size_t space = bytes.find(' ', guess); space != bytes.npos && space + 1 < bytes.size();
         space = bytes.find(' ', 2 * (space + 1))) {
      const QStaticText& part = shaped_.get(bytes.substr(0, space + 1), painter_.font(), style);
      if (part.size().width() >= needed) return part;
    }
  }
  return shaped_.get(bytes, painter_.font(), style);
}

void QtCanvas::text(int x, int y, std::string_view bytes, const Ink& ink) {
  if (x >= right_ + overhang_) return;  // nothing of it shows
  const unsigned style = styleOf(ink);
  if (style != style_) {
    QFont font = styledFont(base_, ink.fontStyle);
    font.setUnderline(ink.underline);
    font.setStrikeOut(ink.strike);
    painter_.setFont(font);
    style_ = style;
  }
  // The text is drawn opaque, as a cell of the window font's height behind
  // the glyphs, whatever the run's style.
  const auto background = [&](qreal width) {
    painter_.fillRect(QRect(x, y, static_cast<int>(std::ceil(width)), metrics_.height()),
                      toQColor(ink.background));
    painter_.setPen(toQColor(ink.colour));
  };
  if (ink.underline || ink.strike) {
    // The toolkit draws the lines of a shaped text away from its words when
    // the window is scaled or sits inside the frame; such runs are few.
    const QString shown = decodeBytes(bytes);
    const QFontMetricsF metrics(painter_.font());
    background(metrics.horizontalAdvance(shown));
    painter_.drawText(QPointF(x, y + metrics.ascent()), shown);
    return;
  }
  const QStaticText& shown = shapedPart(x, bytes, style);
  background(shown.size().width());
  painter_.drawStaticText(x, y, shown);
}

}  // namespace quib::ui
