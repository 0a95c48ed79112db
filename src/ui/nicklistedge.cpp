#include "ui/nicklistedge.h"

#include <QMouseEvent>

namespace quib::ui {

NickListEdge::NickListEdge(QWidget* parent) : QWidget(parent) {
  setCursor(Qt::SplitHCursor);
}

void NickListEdge::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // Screen positions: the strip itself moves with the edge while dragged.
  startX_ = static_cast<int>(event->globalPosition().x());
  emit pressed();
}

void NickListEdge::mouseMoveEvent(QMouseEvent* event) {
  if (startX_) emit moved(static_cast<int>(event->globalPosition().x()) - *startX_);
}

void NickListEdge::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !startX_) return QWidget::mouseReleaseEvent(event);
  startX_.reset();
  emit released();
}

}  // namespace quib::ui
