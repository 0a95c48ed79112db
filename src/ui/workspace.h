#pragma once
// The frame's workspace: child windows in the toolkit's window frames
// (QMdiSubWindow, which draws the caption and its buttons, moves, resizes,
// minimizes and maximizes), kept, stacked and activated here. Every step
// costs the same however many windows are open; the toolkit's own workspace
// looked over all of them whenever one came, moved, was activated or went,
// which made thousands of windows take minutes to open and to close.

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>

class QMdiSubWindow;

namespace quib::ui {

class Workspace : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit Workspace(QWidget* parent);
  ~Workspace() override;

  // A new window frame in the workspace, hidden until it is shown.
  QMdiSubWindow* newWindow();

  // The active window; while the frame is inactive, the one that was.
  QMdiSubWindow* current() const { return current_; }
  void activate(QMdiSubWindow* window);
  // The next or previous window in the order they came, round the end.
  void activateNext();
  void activatePrevious();

  // In the order they came, and from the bottom of the stack to its top.
  const QList<QMdiSubWindow*>& windows() const { return windows_; }
  QList<QMdiSubWindow*> stackingOrder() const;

  // Where a new window of this size goes when it has no place of its own:
  // a caption further down and right than the one before, back at the
  // corner before it would reach the edge.
  QPoint nextPlace(const QSize& size);
  // Whether a shown window that is not minimized has its top left corner
  // there; kept as windows move, so asking costs nothing.
  bool cornerTaken(const QPoint& corner) const;
  // Side by side in rows and columns, minimized windows left alone.
  void tile();
  // Minimized windows along the bottom, left to right, row above row.
  void arrangeIcons();

  QBrush background() const;

 signals:
  void windowActivated(QMdiSubWindow* window);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void aboutToActivate(QMdiSubWindow* window);
  void stateChanged(QMdiSubWindow* window, Qt::WindowStates before, Qt::WindowStates after);
  // The window activated before this one takes over from it, maximized if
  // this one was.
  void handOver(const QMdiSubWindow* window, bool maximized);
  void forget(QMdiSubWindow* window);
  void step(int by);
  // Scroll bars and icons are brought up to date once the current event is
  // done, so that a burst of new or moved windows costs one pass.
  void recount(QMdiSubWindow* window);
  void uncount(QMdiSubWindow* window);
  void tidyLater(bool icons);
  void tidy();
  void updateExtent();

  QList<QMdiSubWindow*> windows_;    // in the order they came
  QList<QMdiSubWindow*> history_;    // in the order they were activated, latest last
  QList<QMdiSubWindow*> minimized_;  // in the order they were minimized
  // The corners of the shown windows that are not minimized: each such
  // window's corner as counted, and how many windows have each corner.
  QHash<QMdiSubWindow*, qint64> counted_;
  QHash<qint64, int> corners_;
  QMdiSubWindow* current_ = nullptr;
  // The window that was maximized when another was activated: the newly
  // active one takes its place.
  QMdiSubWindow* maximizedBefore_ = nullptr;
  bool maximizeNext_ = false;  // the window activated next is maximized
  // Where the focus was in the active window when the frame lost it.
  QPointer<QWidget> focusBefore_;
  // As the frame's activation events say: a dialog of the frame's may be
  // the active window while the frame counts as active itself.
  bool frameActive_ = false;
  int placed_ = 0;
  bool tidyPending_ = false;
  bool iconsPending_ = false;
};

}  // namespace quib::ui
