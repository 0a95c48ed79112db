#include "ui/steadyscrollbar.h"

#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace quib::ui {

SteadyScrollBar::SteadyScrollBar(Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent) {}

SteadyScrollBar::Picture SteadyScrollBar::picture() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  const QRect slider =
      style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  return {slider, minimum() == maximum()};
}

void SteadyScrollBar::sliderChange(SliderChange change) {
  if (change == SliderOrientationChange || !drawn_) {
    QScrollBar::sliderChange(change);
    return;
  }
  // A new range and then a new value move the slider and put it back: the
  // picture is compared once the current event is done. Until it is painted
  // again the picture on screen is the one drawn last.
  if (comparing_) return;
  comparing_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        comparing_ = false;
        if (!drawn_) return;
        if (const Picture now = picture(); now != *drawn_) repaintChange(*drawn_, now);
      },
      Qt::QueuedConnection);
}

void SteadyScrollBar::repaintChange(const Picture& drawn, const Picture& now) {
  // Greyed or lit again, the arrows change too.
  if (drawn.empty != now.empty) {
    update();
    return;
  }
  // Only the slider moved (pressed, dragged or under the pointer it looks
  // the same in both places): the rest of the bar stays as drawn. Painting
  // the bar whole fills all its rows, which the toolkit hands to other
  // threads and waits for; the slider's bands are a few rows (its outline
  // reaches a pixel past it).
  const auto band = [this](const QRect& slider) {
    return orientation() == Qt::Vertical ? QRect(0, slider.top() - 2, width(), slider.height() + 4)
                                         : QRect(slider.left() - 2, 0, slider.width() + 4, height());
  };
  update(QRegion(band(drawn.slider)) + band(now.slider));
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  drawn_ = picture();
  // The toolkit fills an area of 96 rows or more on other threads and waits
  // for them, which costs more than the fill itself: a tall bar is painted
  // a band of rows at a time, each band clipped as a paint of it alone is.
  constexpr int kBandRows = 64;
  QPaintEngine* engine = QPainter(this).paintEngine();
  const QRegion whole = engine ? engine->systemClip() : QRegion();
  const QRect bounds = whole.boundingRect();
  // Scaled, a bar painted in bands lost its slider and groove: it paints
  // whole.
  if (bounds.height() <= kBandRows || engine->type() != QPaintEngine::Raster ||
      devicePixelRatioF() != 1.0) {
    QScrollBar::paintEvent(event);
    return;
  }
  // The clip is the device's own, so it goes back as it came.
  engine->setSystemClip(whole);
  if (engine->systemClip() != whole) {
    QScrollBar::paintEvent(event);
    return;
  }
  for (int top = bounds.top(); top <= bounds.bottom(); top += kBandRows) {
    const QRegion band = whole & QRect(bounds.left(), top, bounds.width(), kBandRows);
    if (band.isEmpty()) continue;  // an empty clip would be no clip at all
    engine->setSystemClip(band);
    QScrollBar::paintEvent(event);
  }
  engine->setSystemClip(whole);
}

}  // namespace quib::ui
