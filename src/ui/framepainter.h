#pragma once
// Brings the child windows up to date once per display frame, all together.
// Printing and the window services only mark what changed; a flood of lines
// then costs one paint per frame, not one per line.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <vector>

namespace quib::ui {

class ChildWindow;

class FramePainter : public QObject {
 public:
  FramePainter();

  // The window has changes to show; it is visited at the next frame.
  void mark(ChildWindow* window);

 private:
  void frame();

  QTimer timer_;
  QElapsedTimer lastFrame_;
  std::vector<QPointer<ChildWindow>> marked_;
};

}  // namespace quib::ui
