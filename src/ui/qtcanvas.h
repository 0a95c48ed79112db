#pragma once
// The drawing surface a text window hands to the logic while it paints.

#include <QFontMetrics>
#include <QPainter>

#include "app/windowservices.h"

namespace quib::ui {

class ShapedText;

class QtCanvas : public Canvas {
 public:
  // Draws through painter in the painter's current font, taking the shapes
  // of texts from shaped.
  QtCanvas(QPainter& painter, ShapedText& shaped);

  void fill(const Rect& area, Rgb colour) override;
  void text(int x, int y, std::string_view bytes, Rgb colour, Rgb background,
            bool inverted) override;

 private:
  QPainter& painter_;
  ShapedText& shaped_;
  QFontMetrics metrics_;
};

}  // namespace quib::ui
