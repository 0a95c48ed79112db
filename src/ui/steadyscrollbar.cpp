#include "ui/steadyscrollbar.h"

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
        if (!drawn_ || picture() != *drawn_) update();
      },
      Qt::QueuedConnection);
}

void SteadyScrollBar::paintEvent(QPaintEvent* event) {
  drawn_ = picture();
  QScrollBar::paintEvent(event);
}

}  // namespace quib::ui
