#include "ui/qtcanvas.h"

#include <utility>

#include "ui/convert.h"

namespace quib::ui {

QtCanvas::QtCanvas(QPainter& painter) : painter_(painter), metrics_(painter.font()) {}

void QtCanvas::fill(const Rect& area, Rgb colour) {
  painter_.fillRect(toQRect(area), toQColor(colour));
}

void QtCanvas::text(int x, int y, std::string_view bytes, Rgb colour, Rgb background,
                    bool inverted) {
  const QString shown = decodeBytes(bytes);
  QColor ink = toQColor(colour);
  QColor paper = toQColor(background);
  if (inverted) std::swap(ink, paper);
  // The text is drawn opaque, as a cell of the font's height behind the glyphs.
  painter_.fillRect(QRect(x, y, metrics_.horizontalAdvance(shown), metrics_.height()), paper);
  painter_.setPen(ink);
  painter_.drawText(x, y + metrics_.ascent(), shown);
}

}  // namespace quib::ui
