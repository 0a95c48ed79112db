// The user's popup menus in the real front end, offscreen: a right click in
// the status window's text and in a channel's nick list opens the menu that
// popups.ini defines, and the item chosen runs with the selected nicks; the
// menu-bar menu stands after the DCC menu.
#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <string>

#include "support/widgets.h"
#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/startup.h"
#include "app/window.h"
#include "irc/nicklist.h"
#include "irc/parser.h"
#include "subsystems.h"
#include "support/frontend.h"
#include "ui/childwindow.h"
#include "ui/mainframe.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"
#include "ui/textview.h"

namespace quib::test {

namespace {

// The texts of a menu's actions, a submenu as "title[...]", a separator "-".
QString render(const QMenu* menu) {
  QStringList parts;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator())
      parts << QStringLiteral("-");
    else if (action->menu())
      parts << action->text() + "[" + render(action->menu()) + "]";
    else
      parts << action->text();
  }
  return parts.join(' ');
}

std::string lastLine(const WindowRecord* rec) {
  return rec->buffer.empty() ? std::string() : std::prev(rec->buffer.end())->text;
}

}  // namespace

class PopupsTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void statusTextOpensTheMainMenu();
  void nickListOpensItsMenuWithTheSelectedNicks();
  void menuBarHoldsTheUsersMenu();

 private:
  // Right-clicks the widget the way the toolkit reports a right click; once
  // the menu is open, notes what it shows and chooses the item.
  QString rightClick(QWidget* target, const QString& choice) {
    QString seen;
    QTimer::singleShot(50, this, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      seen = render(menu);
      for (QAction* action : menu->actions())
        if (action->text() == choice) menu->setActiveAction(action);
      QTest::keyClick(menu, menu->activeAction() ? Qt::Key_Return : Qt::Key_Escape);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            target->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(target, &event);
    return seen;
  }

  std::unique_ptr<FrontEndProgram> program_;
  ui::QtWindowServices* services_ = nullptr;
};

void PopupsTest::init() {
  program_ = std::make_unique<FrontEndProgram>();
  program_->home.write("popups.ini",
               "[mPopup]\nn0=&Greet:/echo hello $1\nn1=Modes\nn2=.&Voice:/echo voice\n"
               "n3=-\nn4=&Kick{\nn5=/echo kick\nn6=}\n\n"
               "[lPopup]\nn0=&Op:/echo op $1 $2\nn1=&Who:/echo $snicks\n\n"
               "[bPopup]\nn0=&Mine\nn1=&Ping:/echo ping\n");
  QVERIFY(program_->start());
  services_ = program_->services.get();
  FrontEndProgram::closeFirstStartDialog();
}

void PopupsTest::cleanup() {
  program_.reset();
  services_ = nullptr;
}

void PopupsTest::statusTextOpensTheMainMenu() {
  const WindowRecord* rec = findhwnd(statwin);
  QVERIFY(rec);
  auto* text = childOf(statwin)->findChild<ui::TextView*>();
  QVERIFY(text);
  QCOMPARE(rightClick(text, QStringLiteral("&Greet")),
           QStringLiteral("&Greet Modes[&Voice] - &Kick"));
  QCOMPARE(QString::fromStdString(lastLine(rec)), QStringLiteral("hello"));
  rightClick(text, QStringLiteral("&Kick"));
  QCOMPARE(QString::fromStdString(lastLine(rec)), QStringLiteral("kick"));
}

void PopupsTest::nickListOpensItsMenuWithTheSelectedNicks() {
  parseline(":me!me@my.host JOIN :#chan");
  parseline(":irc.test 353 me = #chan :@me +bob carol dan");
  parseline(":irc.test 366 me #chan :End of /NAMES list.");
  WindowRecord* rec = channelWindow("#chan");
  QVERIFY(rec);
  auto* view = nickListOf(childOf(rec->handle));
  QVERIFY(view);
  // Without a selection the channel's text menu opens.
  QCOMPARE(rightClick(view->viewport(), QString()), QStringLiteral("&Greet Modes[&Voice] - &Kick"));
  for (const int row : {1, 3})
    view->selectionModel()->select(view->model()->index(row, 0), QItemSelectionModel::Select);
  QCOMPARE(rightClick(view->viewport(), QStringLiteral("&Op")), QStringLiteral("&Op &Who"));
  QCOMPARE(QString::fromStdString(lastLine(rec)), QStringLiteral("op bob dan"));
  rightClick(view->viewport(), QStringLiteral("&Who"));
  QCOMPARE(QString::fromStdString(lastLine(rec)), QStringLiteral("bob,dan"));
}

void PopupsTest::menuBarHoldsTheUsersMenu() {
  ui::MainFrame* frame = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* f = qobject_cast<ui::MainFrame*>(widget)) frame = f;
  QVERIFY(frame);
  QStringList titles;
  QMenu* mine = nullptr;
  for (QAction* action : frame->menuBar()->actions()) {
    titles << action->text();
    if (action->text() == QStringLiteral("&Mine")) mine = action->menu();
  }
  QCOMPARE(titles.join(' '), QStringLiteral("&File &Tools &DCC &Mine &Window &Help"));
  QVERIFY(mine);
  QCOMPARE(render(mine), QStringLiteral("&Ping"));
  mine->actions().front()->trigger();
  QCOMPARE(QString::fromStdString(lastLine(findhwnd(statwin))), QStringLiteral("ping"));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quib::test::PopupsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "popups_test.moc"
