#pragma once
// The text area of a status, channel, query, chat or finger window. The logic
// owns the lines; this widget asks it to paint and hands it the mouse.

#include <QWidget>

#include "ui/shapedtext.h"

namespace quib::ui {

class ChildWindow;

class TextView : public QWidget {
  Q_OBJECT

 public:
  explicit TextView(ChildWindow* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  ChildWindow* owner_;
  bool selecting_ = false;  // the left button went down here and is still held
  ShapedText shaped_;
};

}  // namespace quib::ui
