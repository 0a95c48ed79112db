#pragma once
// The drawing surface a text window hands to the logic while it paints.

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QStaticText>

#include "app/windowservices.h"

namespace quib::ui {

class ShapedText;

class QtCanvas : public Canvas {
 public:
  // Draws through painter in the painter's current font and the styles the
  // runs ask for, taking the shapes of texts from shaped. Only shown is
  // being painted: text that starts past its right edge is left out, and of
  // a run that reaches far past it only as much is shaped as reaches over.
  QtCanvas(QPainter& painter, ShapedText& shaped, const QRect& shown);

  void fill(const Rect& area, Rgb colour) override;
  void text(int x, int y, std::string_view bytes, const Ink& ink) override;

 private:
  // The shape of as much of bytes, drawn at x, as covers what is painted.
  const QStaticText& shapedPart(int x, std::string_view bytes, unsigned style);

  QPainter& painter_;
  ShapedText& shaped_;
  int right_;  // the first column past what is painted
  int overhang_;  // how far left of where it starts a glyph may reach
  QFont base_;
  QFontMetrics metrics_;
  unsigned style_ = 0;  // the style the painter's font has now
};

}  // namespace quib::ui
