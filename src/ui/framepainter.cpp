#include "ui/framepainter.h"

#include <algorithm>
#include <utility>

#include "ui/childwindow.h"

namespace quib::ui {

namespace {

constexpr qint64 kFrameMs = 16;  // about 60 frames a second

}  // namespace

FramePainter::FramePainter() {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &FramePainter::frame);
}

void FramePainter::mark(ChildWindow* window) {
  marked_.emplace_back(window);
  if (timer_.isActive()) return;
  // A change after a quiet spell shows at once; in a flood, once a frame.
  const qint64 since = lastFrame_.isValid() ? lastFrame_.elapsed() : kFrameMs;
  timer_.start(static_cast<int>(std::max<qint64>(0, kFrameMs - since)));
}

void FramePainter::frame() {
  lastFrame_.start();
  // A window brought up to date may mark itself again for the next frame.
  std::vector<QPointer<ChildWindow>> due;
  due.swap(marked_);
  for (const QPointer<ChildWindow>& window : due)
    if (window) window->bringUpToDate();
}

}  // namespace quib::ui
