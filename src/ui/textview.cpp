#include "ui/textview.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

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

void TextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  WindowRecord* rec = findhwnd(owner_->handle());
  if (!rec) {
    painter.fillRect(rect(), toQColor(cr[kBackground]));
    return;
  }
  painter.setFont(font());
  QtCanvas canvas(painter);
  // The logic lays the lines out from the bottom of the whole text area; the
  // painter keeps to the part that needs it.
  painting_ = true;
  RePaint(rec, canvas, fromQRect(rect()));
  painting_ = false;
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
