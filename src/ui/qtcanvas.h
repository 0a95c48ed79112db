#pragma once
// The drawing surface a text window hands to the logic while it paints.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include "app/windowservices.h"

namespace quib::ui {

class ShapedText;

class QtCanvas : public Canvas {
 public:
  // Draws through painter in the painter's current font and the styles the
  // runs ask for, taking the shapes of texts from shaped.
  QtCanvas(QPainter& painter, ShapedText& shaped);

  void fill(const Rect& area, Rgb colour) override;
  void text(int x, int y, std::string_view bytes, const Ink& ink) override;

 private:
  QPainter& painter_;
  ShapedText& shaped_;
  QFont base_;
  QFontMetrics metrics_;
  unsigned style_ = 0;  // the style the painter's font has now
};

}  // namespace quib::ui
