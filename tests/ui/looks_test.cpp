// What the frame and its bars show in the real front end, offscreen: each
// piece is given the room its contents ask for.
#include <QAbstractItemView>
#include <QApplication>
#include <QMainWindow>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <memory>

#include "support/widgets.h"
#include "app/window.h"
#include "support/frontend.h"
#include "ui/childwindow.h"
#include "ui/textview.h"

namespace quib::test {

namespace {

QMainWindow* frameWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* frame = qobject_cast<QMainWindow*>(widget); frame && frame->isVisible()) return frame;
  return nullptr;
}

}  // namespace

class LooksTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyToolBarButtonShowsInAFrameOfAUsualWidth();
  void aWideNickListLeavesTheTextAreaRoomInANarrowWindow();

 private:
  std::unique_ptr<FrontEndProgram> program_;
};

void LooksTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  QVERIFY(program_->start());
  FrontEndProgram::closeFirstStartDialog();
}

void LooksTest::cleanup() {
  program_.reset();
}

void LooksTest::everyToolBarButtonShowsInAFrameOfAUsualWidth() {
  QMainWindow* frame = frameWindow();
  QVERIFY(frame);
  auto* bar = frame->findChild<QToolBar*>(QStringLiteral("QuibTB32"));
  auto* windows = frame->findChild<QToolBar*>(QStringLiteral("windowstrip"));
  QVERIFY(bar && windows);
  // 1066 is a 1600 pixel wide desktop at 1.5 times, less the frame's share.
  for (const int width : {1066, 900}) {
    frame->resize(width, 700);
    QTest::qWait(50);
    const QList<QToolButton*> buttons = bar->findChildren<QToolButton*>();
    QVERIFY(buttons.size() > 20);
    for (QToolButton* button : buttons) {
      // The bar's own button that opens a menu of what did not fit.
      const bool overflow = button->objectName() == QLatin1String("qt_toolbar_ext_button");
      QVERIFY2(overflow ? !button->isVisible() : button->isVisible(),
               qPrintable(QStringLiteral("%1 at %2").arg(button->objectName()).arg(width)));
    }
    QVERIFY(windows->width() >= width / 2);
  }
}

void LooksTest::aWideNickListLeavesTheTextAreaRoomInANarrowWindow() {
  const Hwnd chan = MakeNewWindow("#narrow");
  QVERIFY(chan);
  // As wide as a long nick makes it, in a window made as small as a
  // channel window may be, and in a wide one.
  chooseNickListWidth(findhwnd(chan), 300);
  ui::ChildWindow* window = childOf(chan);
  auto* text = window->findChild<ui::TextView*>();
  auto* nicks = nickListOf(window);
  QVERIFY(text && nicks);
  for (const int width : {250, 800}) {
    window->parentWidget()->resize(width, 100);  // its subwindow in the frame
    QTest::qWait(20);
    const QString shown = QStringLiteral("%1: text %2, nicks %3")
                              .arg(window->width())
                              .arg(text->width())
                              .arg(nicks->width());
    QVERIFY2(text->width() >= kNarrowestTextArea, qPrintable(shown));
    QVERIFY2(nicks->width() > 0 && nicks->geometry().right() < window->width(), qPrintable(shown));
    if (width == 800) QVERIFY2(nicks->width() == 300, qPrintable(shown));
    // The logic wraps to what the front end shows.
    Rect area;
    QVERIFY(GetRect(chan, nullptr, &area));
    QCOMPARE(area.width(), text->width());
  }
}

}  // namespace quib::test

QTEST_MAIN(quib::test::LooksTest)
#include "looks_test.moc"
