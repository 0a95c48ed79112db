#include "ui/textview.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include "app/entrypoints.h"
#include "app/print.h"
#include "app/window.h"
#include "ui/childwindow.h"
#include "ui/convert.h"
#include "ui/qtcanvas.h"

namespace quib::ui {

TextView::TextView(ChildWindow* owner) : QWidget(owner), owner_(owner) {
  // The input line keeps the keyboard focus while the user selects text.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void TextView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  WindowRecord* rec = findhwnd(owner_->handle());
  if (!rec) {
    painter.fillRect(rect(), toQColor(cr[kBackground]));
    return;
  }
  painter.setFont(font());
  QtCanvas canvas(painter, shaped_, event->rect());
  // The logic lays the lines out from the bottom of the whole text area and
  // draws the rows that need it: after a scroll, only those that came in.
  RePaint(rec, canvas, fromQRect(rect()), fromQRect(event->rect()));
  shaped_.endPaint(rec->lineHeight > 0 ? height() / rec->lineHeight + 1 : 1);
  owner_->textPainted(event->rect().contains(rect()));
}

void TextView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) shaped_.clear();
  QWidget::changeEvent(event);
}

void TextView::resizeEvent(QResizeEvent* event) {
  if (event->size().width() != event->oldSize().width()) shaped_.clear();
  QWidget::resizeEvent(event);
}

void TextView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  WindowRecord* rec = findhwnd(owner_->handle());
  if (!rec) return;
  selecting_ = true;
  const QPoint at = event->position().toPoint();
  selectionPress(rec, at.x(), at.y());
}

void TextView::mouseMoveEvent(QMouseEvent* event) {
  if (!selecting_) return;
  WindowRecord* rec = findhwnd(owner_->handle());
  if (!rec) return;
  const QPoint at = event->position().toPoint();
  selectionMove(rec, at.x(), at.y());
}

void TextView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !selecting_) return;
  selecting_ = false;
  WindowRecord* rec = findhwnd(owner_->handle());
  if (!rec) return;
  selectionRelease(rec, event->modifiers().testFlag(Qt::ShiftModifier));
}

void TextView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const Hwnd h = owner_->handle()) ChildDoubleClick(h);
}

void TextView::contextMenuEvent(QContextMenuEvent*) {
  if (const Hwnd h = owner_->handle()) ChildRightClick(h, false);
}

void TextView::wheelEvent(QWheelEvent* event) {
  owner_->scrollByWheel(event);
}

}  // namespace quib::ui
