#include "ui/qtcanvas.h"

#include <cmath>
#include <utility>

#include "ui/convert.h"
#include "ui/shapedtext.h"

namespace quib::ui {

QtCanvas::QtCanvas(QPainter& painter, ShapedText& shaped)
    : painter_(painter), shaped_(shaped), metrics_(painter.font()) {}

void QtCanvas::fill(const Rect& area, Rgb colour) {
  painter_.fillRect(toQRect(area), toQColor(colour));
}

void QtCanvas::text(int x, int y, std::string_view bytes, Rgb colour, Rgb background,
                    bool inverted) {
  const QStaticText& shown = shaped_.get(bytes, painter_.font());
  QColor ink = toQColor(colour);
  QColor paper = toQColor(background);
  if (inverted) std::swap(ink, paper);
  // The text is drawn opaque, as a cell of the font's height behind the glyphs.
  const int width = static_cast<int>(std::ceil(shown.size().width()));
  painter_.fillRect(QRect(x, y, width, metrics_.height()), paper);
  painter_.setPen(ink);
  painter_.drawStaticText(x, y, shown);
}

}  // namespace quib::ui
