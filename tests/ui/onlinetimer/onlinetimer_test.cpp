// The online timer dialog of the real program, offscreen, connected to a real
// server: the time counting while it is open, Reset, OK storing into
// quib.ini, Cancel giving back what it opened with, and its place (and the
// finger dialog's) when the tool bar opens it.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <string>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/window.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/frontend.h"
#include "support/ircserver.h"
#include "support/widgets.h"
#include "ui/onlinetimerdialog.h"
#include "ui/toolbar.h"

namespace quib::test {

namespace {

QString label(QWidget* dialog, const char* name) {
  return child<QLabel>(dialog, name)->text();
}

// Opens the dialog (from the menu unless told otherwise) and runs steps
// inside its own loop; the dialog is cancelled afterwards unless the steps
// closed it.
void withDialog(
    const std::function<void(ui::OnlineTimerDialog*)>& steps,
    const std::function<void()>& open = [] { CommandHandler(cmd::Timer); }) {
  bool ran = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<ui::OnlineTimerDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    ran = true;
    steps(dialog);
    if (dialog->isVisible()) dialog->reject();
  });
  poll.start(10);
  open();
  QTRY_VERIFY_WITH_TIMEOUT(ran && !QApplication::activeModalWidget(), 5000);
}

void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

}  // namespace

class OnlineTimerTest : public QObject {
  Q_OBJECT

 private slots:
  void theDialogCountsResetsStoresAndCancels();
};

void OnlineTimerTest::theDialogCountsResetsStoresAndCancels() {
  Ngircd server;
  if (!server.start()) QSKIP(server.error().c_str());
  FrontEndProgram program;
  // Connect at start, the online timer on and kept across connections, and
  // no reset known yet.
  program.home.write("quib.ini",
                     "[Quib]\nuser=Quib Tester\nemail=tester@example.org\nnick=timed\n"
                     "host=127.0.0.1:" +
                         std::to_string(server.port()) +
                         "\n[Options]\noptions=1\noptions2=5,50,1,1,0,0,0\n");
  QVERIFY(program.start());
  ui::installOnlineTimerDialog();
  QTRY_VERIFY_WITH_TIMEOUT(Connected && !LoggingNick, 10000);

  QString resetOn;
  withDialog([&](ui::OnlineTimerDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quib Online Timer"));
    QVERIFY(child<QCheckBox>(dialog, "on")->isChecked());
    QVERIFY(child<QRadioButton>(dialog, "keep")->isChecked());
    QCOMPARE(label(dialog, "lastReset"), QStringLiteral("[no date]"));
    // The main timer's ticks reach the open dialog.
    const QString first = label(dialog, "current");
    QVERIFY(first.startsWith(QStringLiteral("00:00:")));
    QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "current") != first, 3000);

    const int width = dialog->sizeHint().width();
    child<QPushButton>(dialog, "reset")->click();
    QCOMPARE(label(dialog, "current"), QStringLiteral("00:00:00"));
    QCOMPARE(dialog->sizeHint().width(), width);  // the date had its room
    resetOn = label(dialog, "lastReset");
    QVERIFY(resetOn != QStringLiteral("[no date]"));
    child<QRadioButton>(dialog, "resetOnConnect")->click();
    press(dialog, QDialogButtonBox::Ok);
  });
  // OK stored the switch, the choice and the reset, and saved them.
  resetProfiles();
  const std::string options2 = getProfile("Options", "options2", "", 300, szINI);
  QCOMPARE(QString::fromStdString(options2.substr(0, 9)), QStringLiteral("5,50,1,0,"));
  QCOMPARE(QString::fromStdString(getProfile("Text", "lastreset", "", 61, szINI)), resetOn);

  // Cancel: the switch and the reset are undone, and the time counted while
  // the dialog was open is kept.
  opt.olth = 2;
  opt.oltm = 30;
  opt.olts = 0;
  withDialog([&](ui::OnlineTimerDialog* dialog) {
    QCOMPARE(label(dialog, "lastReset"), resetOn);
    QTRY_VERIFY_WITH_TIMEOUT(label(dialog, "current") != QStringLiteral("02:30:00"), 3000);
    child<QPushButton>(dialog, "reset")->click();
    child<QCheckBox>(dialog, "on")->click();
    QCOMPARE(opt.olt, 0);  // stopped at once
    child<QRadioButton>(dialog, "keep")->click();
    press(dialog, QDialogButtonBox::Cancel);
  });
  QCOMPARE(opt.olt, 1);
  QCOMPARE(opt.oltc, 0);
  QCOMPARE(opt.olth, 2);
  QCOMPARE(opt.oltm, 30);
  QVERIFY(opt.olts >= 1);
  QCOMPARE(QString::fromStdString(textValues.lastreset), resetOn);
  // The window's frame carries the caption.
  QWidget* status = childOf(statwin)->container();
  QTRY_VERIFY_WITH_TIMEOUT(status->windowTitle().endsWith(QStringLiteral("(02:30)")), 1000);
  resetProfiles();
  QCOMPARE(QString::fromStdString(getProfile("Options", "options2", "", 300, szINI)),
           QString::fromStdString(options2));

  // From the tool bar it opens below the bar; closing the window is Cancel too.
  ui::ToolBar* bar = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* found = qobject_cast<ui::ToolBar*>(widget)) bar = found;
  QVERIFY(bar && bar->isVisible());
  QPoint placed;
  withDialog(
      [&](ui::OnlineTimerDialog* dialog) {
        placed = dialog->pos();
        child<QCheckBox>(dialog, "on")->click();
        dialog->close();
      },
      [bar] { bar->button(18)->click(); });
  QCOMPARE(placed, bar->mapToGlobal(QPoint(0, bar->height())));
  QCOMPARE(opt.olt, 1);

  // The finger dialog (like the DCC ones) comes up a third of the bar further right.
  bool asked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog) return;
    poll.stop();
    asked = true;
    placed = dialog->pos();
    dialog->close();
  });
  poll.start(10);
  bar->button(16)->click();
  QTRY_VERIFY_WITH_TIMEOUT(asked && !QApplication::activeModalWidget(), 5000);
  QCOMPARE(placed, bar->mapToGlobal(QPoint(bar->width() / 3, bar->height())));
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quib::test::OnlineTimerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "onlinetimer_test.moc"
