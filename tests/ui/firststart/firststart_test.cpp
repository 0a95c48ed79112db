// The first start of the real front end, offscreen, with an empty program
// folder: the setup dialog opens by itself with the focus on the name, and
// what is typed into it, a server added through the server dialog and
// Connect! log on to a real server, where a typed /join joins a channel.
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <string>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/startup.h"
#include "app/window.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/ircserver.h"
#include "subsystems.h"
#include "support/tempdir.h"
#include "support/widgets.h"
#include "ui/childwindow.h"
#include "ui/qtinput.h"
#include "ui/qtnetservices.h"
#include "ui/qtwindowservices.h"
#include "ui/serverdialog.h"
#include "ui/setupdialog.h"

namespace quib::test {

namespace {

using namespace std::chrono_literals;

void typeInto(QWidget* dialog, const char* name, const QString& text) {
  auto* edit = child<QLineEdit>(dialog, name);
  edit->setFocus();
  QTest::keyClicks(edit, text);
}

QLineEdit* inputOf(Hwnd window) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* c = qobject_cast<ui::ChildWindow*>(widget);
    if (c && c->handle() == window) return c->findChild<QLineEdit*>();
  }
  return nullptr;
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT

 private slots:
  void setupDialogTypedIntoConnectsAndJoins();
};

void FirstStartTest::setupDialogTypedIntoConnectsAndJoins() {
  Ngircd server;
  if (!server.start()) QSKIP(server.error().c_str());
  IrcClient other;
  QVERIFY(other.connect(server.port()));
  QVERIFY(other.logon("other"));
  other.send("JOIN #first");
  QVERIFY(!other.waitForText(" 366 ").empty());

  TempDir home;
  qputenv("QUIB_HOME", QByteArray::fromStdString(home.folder()));
  QtNetServices network;
  ui::QtWindowServices services;
  platform = &services;
  ui::installInput(services);
  ui::installSetupDialog();

  // The dialogs run their own loops: a timer drives them step by step.
  int step = 0;
  QString firstFocus, refusedFocus, serverTitle;
  bool masked = false, selected = false;
  QTimer driver;
  connect(&driver, &QTimer::timeout, this, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (step == 0 && qobject_cast<ui::SetupDialog*>(modal)) {
      step = 1;
      if (QWidget* focus = modal->focusWidget()) firstFocus = focus->objectName();
      QTest::keyClicks(modal->focusWidget(), "Quib Tester");
      typeInto(modal, "email", QStringLiteral("tester@example.org"));
      // Queued: the server dialog's own loop must find this timer free to fire.
      QMetaObject::invokeMethod(child<QPushButton>(modal, "add"), &QPushButton::click,
                                Qt::QueuedConnection);
    } else if (step == 1 && qobject_cast<ui::ServerDialog*>(modal)) {
      step = 2;
      serverTitle = modal->windowTitle();
      masked = child<QLineEdit>(modal, "password")->echoMode() == QLineEdit::Password;
      typeInto(modal, "description", QStringLiteral("Local test"));
      typeInto(modal, "host", QStringLiteral("127.0.0.1"));
      auto* ports = child<QLineEdit>(modal, "ports");
      ports->selectAll();
      QTest::keyClicks(ports, QString::number(server.port()));
      modal->findChild<QDialogButtonBox*>()->buttons().front()->click();
    } else if (step == 2 && qobject_cast<ui::SetupDialog*>(modal)) {
      step = 3;
      auto* list = child<QListWidget>(modal, "servers");
      // The added server follows the starter list, and only it is selected.
      selected = list->count() > 1 && list->selectedItems().size() == 1 &&
                 list->item(list->count() - 1)->isSelected() &&
                 list->item(0)->text() == QStringLiteral("Libera.Chat");
      // Without a nick the dialog stays, with the focus on the nick.
      child<QPushButton>(modal, "connect")->click();
      if (QWidget* focus = modal->focusWidget()) refusedFocus = focus->objectName();
      QTest::keyClicks(modal->focusWidget(), "firststart");
      child<QPushButton>(modal, "connect")->click();
      driver.stop();
    }
  });
  driver.start(50);

  wireSubsystems();
  QVERIFY(StartUp(""));
  QTRY_VERIFY_WITH_TIMEOUT(Connected && !LoggingNick, 20000);
  QCOMPARE(firstFocus, QStringLiteral("user"));
  QCOMPARE(serverTitle, QStringLiteral("Quib Add Server"));
  QVERIFY(masked);
  QVERIFY(selected);
  QCOMPARE(refusedFocus, QStringLiteral("nick"));

  QLineEdit* line = inputOf(statwin);
  QVERIFY(line);
  line->setFocus();
  QTest::keyClicks(line, "/join #first");
  QTest::keyClick(line, Qt::Key_Return);
  QTRY_VERIFY_WITH_TIMEOUT(exists("#first") != nullptr, 10000);
  bool joined = false;
  for (int i = 0; i < 300 && !joined; ++i) {
    joined = !other.waitForText("JOIN", 10ms).empty();
    QTest::qWait(10);
  }
  QVERIFY(joined);

  // What was typed is kept for the next start.
  QVERIFY(home.read("quib.ini").find("nick=firststart") != std::string::npos);
  const std::string servers = home.read("servers.ini");
  QVERIFY(servers.find("=Local testSERVER:127.0.0.1:") != std::string::npos);
  QVERIFY(servers.find("n0=Libera.ChatSERVER:irc.libera.chat:+6697") != std::string::npos);
  FrameClose(false);
  AfterLoop();
  platform = nullptr;
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quib::test::FirstStartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "firststart_test.moc"
