#include "ui/qtcanvas.h"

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

}  // namespace

QtCanvas::QtCanvas(QPainter& painter, ShapedText& shaped)
    : painter_(painter), shaped_(shaped), base_(painter.font()), metrics_(painter.font()) {}

void QtCanvas::fill(const Rect& area, Rgb colour) {
  painter_.fillRect(toQRect(area), toQColor(colour));
}

void QtCanvas::text(int x, int y, std::string_view bytes, const Ink& ink) {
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
  const QStaticText& shown = shaped_.get(bytes, painter_.font(), style);
  background(shown.size().width());
  painter_.drawStaticText(x, y, shown);
}

}  // namespace quib::ui
