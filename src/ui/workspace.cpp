#include "ui/workspace.h"

#include <QApplication>
#include <QPointer>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quib::ui {

namespace {

qint64 cornerKey(const QPoint& corner) {
  return (static_cast<qint64>(corner.x()) << 32) | static_cast<quint32>(corner.y());
}

// One scroll bar's range: how far the windows reach beyond the view, the
// bar's value being how far the view has been scrolled.
void setExtent(QScrollBar* bar, int low, int high, int page) {
  const int at = bar->value();
  bar->setRange(std::min(0, low + at), std::max(0, high + at - page));
  bar->setPageStep(page);
  bar->setSingleStep(std::max(1, page / 20));
}

void send(QWidget* to, QEvent::Type type) {
  QEvent event(type);
  QCoreApplication::sendEvent(to, &event);
}

}  // namespace

Workspace::Workspace(QWidget* parent) : QAbstractScrollArea(parent) {
  setFrameStyle(QFrame::NoFrame);
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAutoFillBackground(true);
}

Workspace::~Workspace() {
  // The windows go with the viewport, all together, with nothing to tidy:
  // by then this workspace is gone but for its toolkit part, so none of
  // them may call back into it.
  for (QMdiSubWindow* window : std::as_const(windows_)) {
    window->removeEventFilter(this);
    disconnect(window, nullptr, this, nullptr);
  }
}

QMdiSubWindow* Workspace::newWindow() {
  auto* window = new QMdiSubWindow(viewport());
  // Windows may be dragged past the edge; the scroll bars reach them.
  window->setOption(QMdiSubWindow::AllowOutsideAreaHorizontally, true);
  window->setOption(QMdiSubWindow::AllowOutsideAreaVertically, true);
  windows_.append(window);
  window->installEventFilter(this);
  connect(window, &QMdiSubWindow::aboutToActivate, this, [this, window] { aboutToActivate(window); });
  connect(window, &QMdiSubWindow::windowStateChanged, this,
          [this, window](Qt::WindowStates before, Qt::WindowStates after) {
            stateChanged(window, before, after);
          });
  connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
  return window;
}

void Workspace::activate(QMdiSubWindow* window) {
  if (!window || window->isHidden()) return;
  // The active window stays so; while the frame is inactive, its caption
  // waits for the frame.
  if (window == current_ && (!frameActive_ || window->windowState().testFlag(Qt::WindowActive)))
    return;
  send(window, QEvent::WindowActivate);
}

void Workspace::activateNext() {
  step(1);
}

void Workspace::activatePrevious() {
  step(-1);
}

void Workspace::step(int by) {
  const auto count = windows_.size();
  qsizetype at = windows_.indexOf(current_);
  if (at < 0) at = by > 0 ? count - 1 : 0;
  for (qsizetype i = 1; i <= count; ++i) {
    QMdiSubWindow* next = windows_[((at + by * i) % count + count) % count];
    if (!next->isHidden()) {
      activate(next);
      return;
    }
  }
}

QList<QMdiSubWindow*> Workspace::stackingOrder() const {
  QList<QMdiSubWindow*> stack;
  for (QObject* child : viewport()->children())
    if (auto* window = qobject_cast<QMdiSubWindow*>(child)) stack.append(window);
  return stack;
}

QPoint Workspace::nextPlace(const QSize& size) {
  const int step = std::max(8, style()->pixelMetric(QStyle::PM_TitleBarHeight));
  const QSize space = viewport()->size();
  int offset = step * placed_++;
  if (offset + size.width() > space.width() || offset + size.height() > space.height()) {
    offset = 0;
    placed_ = 1;
  }
  return {offset, offset};
}

bool Workspace::cornerTaken(const QPoint& corner) const {
  return corners_.value(cornerKey(corner)) > 0;
}

void Workspace::recount(QMdiSubWindow* window) {
  const bool counts = !window->isHidden() && !window->isMinimized();
  const qint64 key = cornerKey(window->pos());
  if (const auto was = counted_.constFind(window);
      counts && was != counted_.constEnd() && *was == key)
    return;
  uncount(window);
  if (!counts) return;
  counted_.insert(window, key);
  ++corners_[key];
}

void Workspace::uncount(QMdiSubWindow* window) {
  const auto was = counted_.constFind(window);
  if (was == counted_.constEnd()) return;
  if (--corners_[*was] == 0) corners_.remove(*was);
  counted_.erase(was);
}

void Workspace::tile() {
  QList<QMdiSubWindow*> shown;
  for (QMdiSubWindow* window : windows_)
    if (!window->isHidden() && !window->isMinimized()) shown.append(window);
  if (shown.isEmpty()) return;
  // The active window takes the top left.
  if (const auto at = shown.indexOf(current_); at > 0) shown.move(at, 0);
  const int count = static_cast<int>(shown.size());
  const int columns = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  const int rows = (count + columns - 1) / columns;
  const QSize space = viewport()->size();
  for (int i = 0; i < count; ++i) {
    const int row = i / columns, column = i % columns;
    // The windows of a last row that is not full share its width.
    const int across = row + 1 == rows ? count - row * columns : columns;
    const int left = space.width() * column / across;
    const int right = space.width() * (column + 1) / across;
    const int top = space.height() * row / rows;
    const int bottom = space.height() * (row + 1) / rows;
    shown[i]->showNormal();
    shown[i]->setGeometry(left, top, right - left, bottom - top);
  }
}

void Workspace::arrangeIcons() {
  iconsPending_ = false;
  const QSize space = viewport()->size();
  int x = 0;
  int bottom = space.height();
  for (QMdiSubWindow* window : std::as_const(minimized_)) {
    if (window->isHidden()) continue;
    const QSize size = window->size();
    if (x > 0 && x + size.width() > space.width()) {
      x = 0;
      bottom -= size.height();
    }
    window->move(x, bottom - size.height());
    x += size.width();
  }
}

QBrush Workspace::background() const {
  return viewport()->palette().brush(QPalette::Dark);
}

bool Workspace::event(QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::WindowActivate && type != QEvent::WindowDeactivate)
    return QAbstractScrollArea::event(event);
  // The frame's activation goes to the active window alone: passed on to
  // every window, it would make each of them active. The window loses its
  // focus with its caption's colour, and gets it back with the frame.
  frameActive_ = type == QEvent::WindowActivate;
  if (current_) {
    if (type == QEvent::WindowDeactivate) {
      QWidget* focus = QApplication::focusWidget();
      focusBefore_ = focus && current_->isAncestorOf(focus) ? focus : nullptr;
    }
    send(current_, type);
    if (type == QEvent::WindowActivate && focusBefore_ && current_->isAncestorOf(focusBefore_))
      focusBefore_->setFocus(Qt::ActiveWindowFocusReason);
  }
  return true;
}

bool Workspace::eventFilter(QObject* watched, QEvent* event) {
  auto* window = qobject_cast<QMdiSubWindow*>(watched);
  if (!window) return QAbstractScrollArea::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::Move:
    case QEvent::Show:
      recount(window);
      tidyLater(false);
      break;
    case QEvent::Resize:
      tidyLater(false);
      break;
    case QEvent::Hide:
      recount(window);
      tidyLater(false);
      // Only a window hidden itself, not one whose frame was hidden; and
      // only one that stays hidden: a window changing its state hides for
      // a moment.
      if (window->isHidden() && window == current_) {
        QMetaObject::invokeMethod(
            this,
            [this, gone = QPointer<QMdiSubWindow>(window)] {
              if (gone && gone->isHidden()) handOver(gone, gone->isMaximized());
            },
            Qt::QueuedConnection);
      }
      break;
    default:
      break;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

bool Workspace::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) {
    const QSize space = viewport()->size();
    for (QMdiSubWindow* window : std::as_const(windows_))
      if (window->isMaximized() && window->size() != space) window->resize(space);
    tidyLater(true);
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void Workspace::scrollContentsBy(int dx, int dy) {
  viewport()->scroll(dx, dy);
  // Icons stay along the bottom of what shows.
  tidyLater(true);
}

void Workspace::aboutToActivate(QMdiSubWindow* window) {
  QMdiSubWindow* before = std::exchange(current_, window);
  history_.removeOne(window);
  history_.append(window);
  if (before && before != window) {
    // A maximized window hands its state on to the one that takes over.
    if (before->isMaximized()) maximizedBefore_ = before;
    send(before, QEvent::WindowDeactivate);
  }
  window->raise();
}

void Workspace::stateChanged(QMdiSubWindow* window, Qt::WindowStates before,
                             Qt::WindowStates after) {
  const Qt::WindowStates gained = after & ~before;
  const Qt::WindowStates lost = before & ~after;
  if (gained & Qt::WindowMinimized) {
    // Below the others, as an icon.
    window->lower();
    minimized_.append(window);
  }
  if (lost & Qt::WindowMinimized) minimized_.removeOne(window);
  if ((gained | lost) & Qt::WindowMinimized) recount(window);
  if ((gained | lost) & (Qt::WindowMinimized | Qt::WindowMaximized))
    tidyLater((gained | lost) & Qt::WindowMinimized);
  if ((gained & Qt::WindowActive) && window == current_) {
    if (QMdiSubWindow* was = std::exchange(maximizedBefore_, nullptr); was && was != window) {
      was->showNormal();
      maximizeNext_ = true;
    }
    if (std::exchange(maximizeNext_, false) && !window->isMaximized()) window->showMaximized();
    emit windowActivated(window);
    // While the frame is inactive, so is the caption of its active window.
    if (!frameActive_) send(window, QEvent::WindowDeactivate);
  }
}

void Workspace::handOver(const QMdiSubWindow* window, bool maximized) {
  if (current_ != window) return;
  current_ = nullptr;
  for (auto it = history_.crbegin(); it != history_.crend(); ++it) {
    if (*it != window && !(*it)->isHidden()) {
      maximizeNext_ = maximized;
      activate(*it);
      maximizeNext_ = false;  // taken, or the window could not be activated
      return;
    }
  }
}

void Workspace::forget(QMdiSubWindow* window) {
  windows_.removeOne(window);
  history_.removeOne(window);
  minimized_.removeOne(window);
  uncount(window);
  if (maximizedBefore_ == window) maximizedBefore_ = nullptr;
  handOver(window, false);
  tidyLater(false);
}

void Workspace::tidyLater(bool icons) {
  iconsPending_ = iconsPending_ || icons;
  if (std::exchange(tidyPending_, true)) return;
  QMetaObject::invokeMethod(this, &Workspace::tidy, Qt::QueuedConnection);
}

void Workspace::tidy() {
  tidyPending_ = false;
  if (iconsPending_) arrangeIcons();
  updateExtent();
}

void Workspace::updateExtent() {
  // A maximized active window is all there is to see.
  QRect used;
  if (current_ && current_->isMaximized()) {
    used = current_->geometry();
  } else {
    for (QMdiSubWindow* window : std::as_const(windows_))
      if (!window->isHidden()) used |= window->geometry();
  }
  const QSize space = viewport()->size();
  setExtent(horizontalScrollBar(), used.left(), used.left() + used.width(), space.width());
  setExtent(verticalScrollBar(), used.top(), used.top() + used.height(), space.height());
}

}  // namespace quib::ui
