// The frame's window arrangement with the real toolkit, offscreen: what
// Cascade and Tile leave of the windows, which one is on top, and the icon
// each window shows.
#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include "support/widgets.h"
#include "app/window.h"
#include "ui/childwindow.h"
#include "ui/mainframe.h"
#include "ui/nicklistedge.h"
#include "ui/qtwindowservices.h"
#include "ui/workspace.h"

namespace quib::test {

class FrameTest : public QObject {
  Q_OBJECT

 private slots:
  void cascadedWindowsKeepAUsefulSize();
  void windowsKeepTheProgramIcon();
  void theNickListsEdgeDragsItsWidth();
  void theActivatedWindowComesToTheFront();
  void aClosedWindowHandsActivationToTheOneBefore();
  void aMaximizedWindowHandsItsStateOn();
  void theFramesActivationReachesOnlyTheActiveWindow();
  void windowsPastTheEdgeAreReachedByScrolling();
  void minimizedWindowsLineUpAlongTheBottom();
  void aFrameKeptFromALargerScreenFitsThisOne();
  void theWindowsOwnMenuItemsShowWhenItOpens();
  void controlF6StepsThroughTheWindowsInTheOrderTheyCame();
  void aWindowsCornerIsTakenWhileItShowsThere();
};

namespace {

QImage iconImage(const QIcon& icon) {
  return icon.pixmap(16, 16).toImage();
}

ui::Workspace* workspace() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* area = widget->findChild<ui::Workspace*>()) return area;
  return nullptr;
}

// Windows that show an active caption.
int activeCaptions() {
  int count = 0;
  for (QMdiSubWindow* sub : workspace()->windows())
    if (sub->windowState() & Qt::WindowActive) ++count;
  return count;
}

void send(QWidget* to, QEvent::Type type) {
  QEvent event(type);
  QCoreApplication::sendEvent(to, &event);
}

QList<QMdiSubWindow*> subWindows() {
  return workspace() ? workspace()->windows() : QList<QMdiSubWindow*>{};
}

// A frame with windows, each as small as a window may be made.
struct Frame {
  ui::QtWindowServices services;
  std::vector<Hwnd> windows;
  explicit Frame(int count) {
    platform = &services;
    services.createFrame({0, 0, 1000, 700}, ShowState::Normal);
    for (int i = 0; i < count; ++i) {
      WindowSpec form;
      form.caption = "window " + std::to_string(i);
      form.className = i == 0 ? "status" : "query";
      form.rect = Rect{10 * i, 10 * i, 10 * i + 120, 10 * i + 100};
      form.hasInput = true;
      windows.push_back(services.createWindow(form));
    }
  }
  ~Frame() { platform = nullptr; }
};

}  // namespace

void FrameTest::cascadedWindowsKeepAUsefulSize() {
  Frame frame(4);
  ui::Workspace* area = workspace();
  const QSize space = area->viewport()->size();
  frame.services.cascadeWindows();
  QList<QPoint> corners;
  for (QMdiSubWindow* sub : subWindows()) {
    QVERIFY2(sub->width() >= space.width() / 2 && sub->height() >= space.height() / 2,
             qPrintable(QString("%1x%2 in %3x%4")
                            .arg(sub->width()).arg(sub->height())
                            .arg(space.width()).arg(space.height())));
    QVERIFY(sub->geometry().right() < space.width() && sub->geometry().bottom() < space.height());
    QVERIFY(!corners.contains(sub->pos()));
    corners.append(sub->pos());
  }
}

void FrameTest::windowsKeepTheProgramIcon() {
  Frame frame(3);
  const QImage program = iconImage(ui::programIcon());
  const auto allShowTheProgram = [&] {
    for (QMdiSubWindow* sub : subWindows())
      if (iconImage(sub->windowIcon()) != program) return false;
    return true;
  };
  QVERIFY(allShowTheProgram());
  // A mark for new text comes and goes as the window is minimized and restored.
  frame.services.setIconMark(frame.windows[1], IconMark::Text);
  QVERIFY(iconImage(subWindows()[1]->windowIcon()) != program);
  frame.services.setIconMark(frame.windows[1], IconMark::None);
  QVERIFY(allShowTheProgram());
  frame.services.tileWindows(false);
  frame.services.cascadeWindows();
  QVERIFY(allShowTheProgram());
}

void FrameTest::theNickListsEdgeDragsItsWidth() {
  Frame frame(0);
  WindowSpec form;
  form.className = "channel";
  form.rect = Rect{0, 0, 600, 400};
  form.hasNickList = form.hasScrollBar = form.hasInput = true;
  form.nickListWidth = 100;
  frame.services.createWindow(form);
  ui::ChildWindow* window = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (!window) window = widget->findChild<ui::ChildWindow*>();
  QVERIFY(window);
  auto* nicks = nickListOf(window);
  auto* edge = window->findChild<ui::NickListEdge*>();
  QVERIFY(edge && nicks);
  QCOMPARE(nicks->width(), 100);
  QCOMPARE(edge->x(), nicks->x());
  // Left makes the list wider; the text area keeps at least some room.
  QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(1, 50));
  QTest::mouseMove(edge, QPoint(-39, 50));
  QTest::mouseRelease(edge, Qt::LeftButton, {}, edge->mapFromGlobal(nicks->mapToGlobal(QPoint(0, 50))));
  QCOMPARE(nicks->width(), 140);
  QCOMPARE(edge->x(), nicks->x());
  QVERIFY(window == nicks->parentWidget());
  QTest::mousePress(edge, Qt::LeftButton, {}, QPoint(1, 50));
  QTest::mouseMove(edge, QPoint(-2000, 50));
  QTest::mouseRelease(edge, Qt::LeftButton, {}, QPoint(-2000, 50));
  QVERIFY(window->width() - nicks->width() >= 100);
}

void FrameTest::theActivatedWindowComesToTheFront() {
  Frame frame(5);
  ui::Workspace* area = workspace();
  const auto front = [area] { return area->stackingOrder().back(); };
  QCOMPARE(front(), subWindows().back());
  for (const int pick : {1, 3, 0}) {
    frame.services.activate(frame.windows[pick]);
    QCOMPARE(frame.services.activeChild(), frame.windows[pick]);
    QTRY_COMPARE(area->current(), subWindows()[pick]);
    QCOMPARE(front(), subWindows()[pick]);
  }
  // A minimized window goes below the others; given the focus, it comes
  // back in front.
  frame.services.show(frame.windows[2], ShowState::Minimized, false);
  QCOMPARE(area->stackingOrder().front(), subWindows()[2]);
  frame.services.show(frame.windows[2], ShowState::Normal, true);
  QTRY_COMPARE(front(), subWindows()[2]);
  // A window opened in the background leaves the active one so; of several
  // opened in view at once, the last is active.
  WindowSpec form;
  form.className = "query";
  form.rect = Rect{0, 0, 200, 150};
  form.activate = false;
  frame.services.createWindow(form);
  QTest::qWait(20);
  QCOMPARE(area->current(), subWindows()[2]);
  form.activate = true;
  for (int i = 0; i < 3; ++i) frame.services.createWindow(form);
  QTRY_COMPARE(area->current(), subWindows().back());
  QCOMPARE(front(), subWindows().back());
  // Which window stays in front is the workspace's to say, not a menu item's.
  for (QAction* item : subWindows()[2]->systemMenu()->actions())
    QVERIFY2(!item->isVisible() || !item->isCheckable(), qPrintable(item->text()));
}

void FrameTest::aClosedWindowHandsActivationToTheOneBefore() {
  Frame frame(4);
  ui::Workspace* area = workspace();
  const QList<QMdiSubWindow*> subs = subWindows();
  for (const int pick : {1, 2}) {
    frame.services.activate(frame.windows[pick]);
    QTRY_COMPARE(area->current(), subs[pick]);
  }
  // Not the newest window, but the one active before.
  frame.services.destroyWindow(frame.windows[2]);
  QTRY_COMPARE(area->current(), subs[1]);
  QTRY_COMPARE(frame.services.activeChild(), frame.windows[1]);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCOMPARE(area->windows().size(), 3);
  QVERIFY(!area->windows().contains(subs[2]));
}

void FrameTest::aMaximizedWindowHandsItsStateOn() {
  Frame frame(3);
  ui::Workspace* area = workspace();
  const QList<QMdiSubWindow*> subs = subWindows();
  frame.services.activate(frame.windows[1]);
  QTRY_COMPARE(area->current(), subs[1]);
  frame.services.show(frame.windows[1], ShowState::Maximized, true);
  QCOMPARE(subs[1]->geometry(), area->viewport()->rect());
  frame.services.activate(frame.windows[2]);
  QTRY_COMPARE(area->current(), subs[2]);
  QVERIFY(subs[2]->isMaximized());
  QVERIFY(!subs[1]->isMaximized() && !subs[1]->isMinimized());
  // It keeps the whole workspace as the frame changes size.
  auto* frameWidget = area->window();
  frameWidget->resize(frameWidget->width() - 120, frameWidget->height() - 80);
  QTRY_COMPARE(subs[2]->size(), area->viewport()->size());
  // Closed, it hands the state on to the window that takes over.
  frame.services.destroyWindow(frame.windows[2]);
  QTRY_COMPARE(area->current(), subs[1]);
  QTRY_VERIFY(subs[1]->isMaximized());
  QCOMPARE(subs[1]->size(), area->viewport()->size());
}

void FrameTest::theFramesActivationReachesOnlyTheActiveWindow() {
  Frame frame(4);
  ui::Workspace* area = workspace();
  frame.services.activate(frame.windows[2]);
  QTRY_COMPARE(area->current(), subWindows()[2]);
  QWidget* frameWidget = area->window();
  // Going inactive and active again, the frame leaves one window active:
  // the one that was.
  send(frameWidget, QEvent::WindowDeactivate);
  QCOMPARE(activeCaptions(), 0);
  send(frameWidget, QEvent::WindowActivate);
  QCOMPARE(activeCaptions(), 1);
  QVERIFY(subWindows()[2]->windowState() & Qt::WindowActive);
  QCOMPARE(area->current(), subWindows()[2]);
  // Activating another moves the active caption, still one.
  frame.services.activate(frame.windows[0]);
  QTRY_COMPARE(area->current(), subWindows()[0]);
  QCOMPARE(activeCaptions(), 1);
}

void FrameTest::windowsPastTheEdgeAreReachedByScrolling() {
  Frame frame(2);
  ui::Workspace* area = workspace();
  QMdiSubWindow* sub = subWindows()[1];
  const QSize space = area->viewport()->size();
  QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
  sub->move(space.width() + 200, 10);
  QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 0);
  QCOMPARE(area->verticalScrollBar()->maximum(), 0);
  // Scrolled to the end, the window shows inside.
  area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
  QTRY_VERIFY(sub->geometry().right() < area->viewport()->width());
  sub->move(0, 0);
  QTRY_COMPARE(area->horizontalScrollBar()->maximum(), 0);
}

void FrameTest::minimizedWindowsLineUpAlongTheBottom() {
  Frame frame(4);
  ui::Workspace* area = workspace();
  const QList<QMdiSubWindow*> subs = subWindows();
  for (const int pick : {3, 1}) frame.services.show(frame.windows[pick], ShowState::Minimized, false);
  const int bottom = area->viewport()->height();
  QTRY_COMPARE(subs[3]->geometry().bottom() + 1, bottom);
  QTRY_COMPARE(subs[1]->geometry().bottom() + 1, bottom);
  QCOMPARE(subs[3]->x(), 0);
  QCOMPARE(subs[1]->x(), subs[3]->width());
  // Restored, a window leaves its place to the next icon.
  frame.services.show(frame.windows[3], ShowState::Normal, false);
  QTRY_COMPARE(subs[1]->x(), 0);
}

void FrameTest::aFrameKeptFromALargerScreenFitsThisOne() {
  const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
  struct Case {
    Rect kept;
    QRect shown;
  } cases[] = {
      {{10, 20, 410, 320}, {10, 20, 400, 300}},  // fits: as it was
      {{-500, -400, -100, -100}, {free.left(), free.top(), 400, 300}},
      {{free.right() - 100, 0, free.right() + 300, 300},
       {free.right() + 1 - 400, free.top(), 400, 300}},
      {{100, 100, 100 + 3 * free.width(), 100 + 3 * free.height()}, free},
  };
  for (const Case& c : cases) {
    ui::QtWindowServices services;
    platform = &services;
    services.createFrame(c.kept, ShowState::Normal);
    QWidget* frame = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (qobject_cast<ui::MainFrame*>(top) && top->isVisible()) frame = top;
    QVERIFY(frame);
    // The platform may set the frame's decoration off by a few pixels.
    QCOMPARE(frame->size(), c.shown.size());
    QVERIFY2((frame->pos() - c.shown.topLeft()).manhattanLength() <= 8,
             qPrintable(QString("%1,%2").arg(frame->x()).arg(frame->y())));
    services.destroyFrame();
    platform = nullptr;
    QApplication::processEvents();
  }
}

void FrameTest::theWindowsOwnMenuItemsShowWhenItOpens() {
  Frame frame(2);
  QMenu* menu = subWindows()[1]->systemMenu();
  const auto items = [menu] {
    QStringList texts;
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      QString text = item->text();
      if (item->isCheckable()) text += item->isChecked() ? " [x]" : " [ ]";
      if (item->menu()) text += " (" + QString::number(item->menu()->actions().size()) + ")";
      texts << text;
    }
    return texts;
  };
  const std::vector<MenuItem> own = {
      {.text = "&Buffer", .children = {{.command = 137, .text = "&Clear"}, {.command = 138, .text = "&Save"}}},
      {.command = 142, .text = "&Font"},
      {.command = 139, .text = "&Logging"},
      {}};
  frame.services.setWindowMenu(frame.windows[1], own);
  // A check mark set before the menu first opens shows when it does.
  frame.services.checkWindowMenu(frame.windows[1], 139, true);
  emit menu->aboutToShow();
  const QStringList opened = items();
  QCOMPARE(opened.mid(0, 3), QStringList({"&Buffer (2)", "&Font", "&Logging [x]"}));
  frame.services.checkWindowMenu(frame.windows[1], 139, false);
  QVERIFY(items().contains("&Logging [ ]"));
  // New items take the place of the old ones, opened again or not.
  frame.services.setWindowMenu(frame.windows[1], {{.command = 142, .text = "&Font"}});
  emit menu->aboutToShow();
  emit menu->aboutToShow();
  QCOMPARE(items().count("&Font"), 1);
  QVERIFY(!items().contains("&Buffer (2)"));
  QCOMPARE(items().size(), opened.size() - 2);
}

void FrameTest::controlF6StepsThroughTheWindowsInTheOrderTheyCame() {
  Frame frame(4);
  ui::Workspace* area = workspace();
  const QList<QMdiSubWindow*> subs = subWindows();
  area->window()->activateWindow();
  frame.services.activate(frame.windows[2]);
  QTRY_COMPARE(area->current(), subs[2]);
  // Round the end and back, one window a key, hidden windows passed over.
  frame.services.show(frame.windows[0], ShowState::Normal, false);
  subs[0]->hide();
  struct Step {
    Qt::KeyboardModifiers modifiers;
    int expected;
  } steps[] = {{Qt::ControlModifier, 3},
               {Qt::ControlModifier, 1},
               {Qt::ControlModifier | Qt::ShiftModifier, 3},
               {Qt::ControlModifier | Qt::ShiftModifier, 2}};
  for (const Step& step : steps) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : area->current();
    QTest::keyClick(target, Qt::Key_F6, step.modifiers);
    QTRY_COMPARE(area->current(), subs[step.expected]);
    QTest::qWait(10);
    QCOMPARE(area->current(), subs[step.expected]);
  }
}

void FrameTest::aWindowsCornerIsTakenWhileItShowsThere() {
  Frame frame(3);
  ui::QtWindowServices& services = frame.services;
  const Hwnd w = frame.windows[2];
  const auto taken = [&](int x, int y) { return services.cornerTaken(true, x, y); };
  QVERIFY(taken(20, 20));  // where the frame put it
  services.moveWindow(w, Rect{50, 60, 250, 260});
  QVERIFY(!taken(20, 20));
  QVERIFY(taken(50, 60));
  QVERIFY(!services.cornerTaken(false, 50, 60));  // not among the desktop windows
  // A second window on the same corner keeps it when the first moves away.
  services.moveWindow(frame.windows[1], Rect{50, 60, 250, 260});
  services.moveWindow(w, Rect{70, 60, 270, 260});
  QVERIFY(taken(50, 60));
  services.moveWindow(frame.windows[1], Rect{0, 0, 200, 200});
  QVERIFY(!taken(50, 60));
  // Minimized, its corner is free; restored, taken again; closed, free.
  services.show(w, ShowState::Minimized, false);
  QVERIFY(!taken(70, 60));
  services.show(w, ShowState::Normal, false);
  QVERIFY(taken(70, 60));
  services.destroyWindow(w);
  QVERIFY(!taken(70, 60));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quib::test::FrameTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "frame_test.moc"
