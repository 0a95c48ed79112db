// The real front end, offscreen, against a real server: what is typed into
// the input widgets reaches the other user, and the history keys, paste,
// the alias editor and the function keys work through the widgets.
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <string>

#include "support/widgets.h"
#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "app/startup.h"
#include "app/window.h"
#include "app/wrap.h"
#include "config/settings.h"
#include "dcc/transfer.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "script/evaluate.h"
#include "subsystems.h"
#include "support/ircserver.h"
#include "support/frontend.h"
#include "support/tempdir.h"
#include "ui/aliaseditor.h"
#include "ui/childwindow.h"
#include "ui/qtinput.h"
#include "ui/textview.h"
#include "util/linelist.h"

namespace quib::test {

namespace {

using namespace std::chrono_literals;

ui::TextView* textOf(Hwnd window) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* child = qobject_cast<ui::ChildWindow*>(widget);
    if (child && child->handle() == window) return child->findChild<ui::TextView*>();
  }
  return nullptr;
}

// Drags the mouse over the text view from one point to another, as a user
// selects, and answers what reached the clipboard.
QString dragAndCopy(ui::TextView* view, QPoint from, QPoint to) {
  QGuiApplication::clipboard()->clear();
  QTest::mousePress(view, Qt::LeftButton, {}, from);
  for (int step = 1; step <= 10; ++step) {
    QMouseEvent move(QEvent::MouseMove, from + (to - from) * step / 10, view->mapToGlobal(from),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
  }
  QTest::mouseRelease(view, Qt::LeftButton, {}, to);
  return QGuiApplication::clipboard()->text();
}

// The input line of a window, focused for typing.
QLineEdit* inputOf(Hwnd window) {
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* child = qobject_cast<ui::ChildWindow*>(widget);
    if (!child || child->handle() != window) continue;
    auto* line = child->findChild<QLineEdit*>();
    if (line) {
      ws().activate(window);
      line->setFocus();
    }
    return line;
  }
  return nullptr;
}

void type(QLineEdit* line, const QString& text) {
  QTest::keyClicks(line, text);
  QTest::keyClick(line, Qt::Key_Return);
}

}  // namespace

class InputTest : public QObject {
  Q_OBJECT

 private slots:
  void typedLinesReachTheOtherUser();
  void aFileDroppedOnANickIsOfferedToThatNick();

 private:
  // Waits for a line holding part to reach the other user, keeping the
  // program's event loop running meanwhile.
  bool otherSees(const std::string& part) {
    for (int i = 0; i < 500; ++i) {
      if (!other_.waitForText(part, 10ms).empty()) return true;
      QTest::qWait(10);
    }
    return false;
  }

  IrcClient other_;
};

void InputTest::typedLinesReachTheOtherUser() {
  Ngircd server;
  if (!server.start()) QSKIP(server.error().c_str());
  QVERIFY(other_.connect(server.port()));
  QVERIFY(other_.logon("other"));
  other_.send("JOIN #quibtest");
  QVERIFY(!other_.waitForText(" 366 ").empty());

  FrontEndProgram program;
  TempDir& home = program.home;
  // Connect at start (the first option); typing does the rest.
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  home.write("quib.ini", "[Quib]\nuser=Quib Tester\nemail=tester@example.org\nnick=quibber\nhost=" +
                             host + "\n[Options]\noptions=1\n");
  QVERIFY(program.start());
  QTRY_VERIFY_WITH_TIMEOUT(Connected && !LoggingNick, 10000);

  type(inputOf(statwin), "/join #quibtest");
  QVERIFY(otherSees("JOIN"));
  QTRY_VERIFY_WITH_TIMEOUT(exists("#quibtest") != nullptr, 10000);
  const Hwnd channel = exists("#quibtest")->handle;
  QLineEdit* line = inputOf(channel);
  QVERIFY(line);

  type(line, "hello from the input line");
  QVERIFY(otherSees("PRIVMSG #quibtest :hello from the input line"));
  type(line, "/msg other hi");
  QVERIFY(otherSees("PRIVMSG other :hi"));
  QCOMPARE(line->text(), QString());

  // The history, by Up and by Control+Up.
  QTest::keyClick(line, Qt::Key_Up);
  QCOMPARE(line->text(), QStringLiteral("/msg other hi"));
  QTest::keyClick(line, Qt::Key_Up, Qt::ControlModifier);
  QCOMPARE(line->text(), QStringLiteral("hello from the input line"));
  line->clear();

  // A line as long as the input line takes arrives whole, cut at blanks
  // into lines the server accepts, and the connection stays.
  std::string longLine;
  for (int i = 0; longLine.size() < 600; ++i) longLine += "word" + std::to_string(i) + " ";
  longLine.resize(600);
  longLine.back() = 'x';
  type(line, QString::fromStdString(longLine));
  QVERIFY(otherSees(longLine.substr(longLine.rfind(' '))));
  std::string joined;
  for (const std::string& got : other_.received()) {
    const std::size_t at = got.find("PRIVMSG #quibtest :word");
    if (at == std::string::npos) continue;
    QVERIFY(got.size() + 2 <= 512);
    joined += (joined.empty() ? "" : " ") + got.substr(at + 19);
  }
  QCOMPARE(QString::fromStdString(joined), QString::fromStdString(longLine));
  QVERIFY(Connected);

  // A selection dragged over a line, either way, copies exactly what it covers.
  other_.send("PRIVMSG #quibtest :copy me exactly");
  WindowRecord* shown = exists("#quibtest");
  QTRY_VERIFY_WITH_TIMEOUT(shown->buffer.back().text == "<other> copy me exactly", 5000);
  ui::TextView* view = textOf(channel);
  QVERIFY(view);
  const int lastRow = textArea(shown).bottom - shown->lineHeight / 2;
  const int end = view->width() - 4;
  QCOMPARE(dragAndCopy(view, {0, lastRow}, {end, lastRow}), QStringLiteral("<other> copy me exactly"));
  QCOMPARE(dragAndCopy(view, {end, lastRow}, {1, lastRow}), QStringLiteral("<other> copy me exactly"));

  // Several lines pasted go out at once, by the widget's paste or Shift+Insert.
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
  QVERIFY(otherSees("PRIVMSG #quibtest :one"));
  QVERIFY(otherSees("PRIVMSG #quibtest :two"));
  QGuiApplication::clipboard()->setText(QStringLiteral("three\nfour"));
  QTest::keyClick(line, Qt::Key_Insert, Qt::ShiftModifier);
  QVERIFY(otherSees("PRIVMSG #quibtest :three"));
  QVERIFY(otherSees("PRIVMSG #quibtest :four"));
  QCOMPARE(line->text(), QString());

  // The alias editor: what is typed there and confirmed is the alias list.
  bool edited = false;
  QTimer poll;
  connect(&poll, &QTimer::timeout, this, [&] {
    auto* editor = qobject_cast<ui::AliasEditor*>(QApplication::activeModalWidget());
    if (!editor) return;
    poll.stop();
    QPlainTextEdit* field = editor->field();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, "greet raw PRIVMSG other :hello $1");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "F2 raw PRIVMSG other :function key");
    field->appendPlainText(QStringLiteral("spin {\n:top\ngoto top\n}"));
    edited = editor->windowTitle().startsWith("Quib Aliases: 6 lines");
    editor->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  poll.start(20);
  CommandHandler(cmd::Aliases);
  QVERIFY(edited);
  QCOMPARE(szals.size(), std::size_t{6});
  QVERIFY(home.read("aliases.ini").find("n0=greet raw PRIVMSG other :hello $1") !=
          std::string::npos);

  line = inputOf(channel);
  type(line, "/greet friend");
  QVERIFY(otherSees("PRIVMSG other :hello friend"));
  QTest::keyClick(line, Qt::Key_F2);
  QVERIFY(otherSees("PRIVMSG other :function key"));

  // Control+Break reaches a script that would run for ever.
  bool forced = false;
  QTimer::singleShot(300, line,
                     [line] { QTest::keyClick(line, Qt::Key_Pause, Qt::ControlModifier); });
  QTimer::singleShot(5000, line, [&forced] {
    forced = true;
    breakRequested = true;
  });
  type(line, "/spin");
  QVERIFY(!forced);
  bool halted = false;
  for (const LineNode& node : statusRecord()->buffer)
    halted = halted || node.text == "* Break: command halted!";
  QVERIFY(halted);
  type(line, "after the break");
  QVERIFY(otherSees("PRIVMSG #quibtest :after the break"));

  program.close();
  QVERIFY(otherSees("QUIT"));
}

void InputTest::aFileDroppedOnANickIsOfferedToThatNick() {
  Ngircd server;
  if (!server.start()) QSKIP(server.error().c_str());
  IrcClient other;
  QVERIFY(other.connect(server.port()));
  QVERIFY(other.logon("other"));
  other.send("JOIN #drops");
  QVERIFY(!other.waitForText(" 366 ").empty());
  FrontEndProgram program;
  TempDir& home = program.home;
  // A name of blanks, quotes aside, and what the evaluator would otherwise
  // take for its own: it is offered as it stands, case and all.
  const std::string path = home.path("Notes | $me %x [y].TXT");
  home.write("Notes | $me %x [y].TXT", "twelve bytes");
  const std::string host = "127.0.0.1:" + std::to_string(server.port());
  home.write("quib.ini", "[Quib]\nuser=Quib Tester\nemail=tester@example.org\nnick=dropper\nhost=" +
                             host + "\n[Options]\noptions=1\n");
  QVERIFY(program.start());
  QTRY_VERIFY_WITH_TIMEOUT(Connected && !LoggingNick, 10000);
  type(inputOf(statwin), "/join #drops");
  QTRY_VERIFY_WITH_TIMEOUT(exists("#drops") && channelNicks(exists("#drops")).size() == 2, 10000);
  const Hwnd channel = exists("#drops")->handle;
  ui::ChildWindow* child = nullptr;
  for (QWidget* widget : QApplication::allWidgets())
    if (auto* c = qobject_cast<ui::ChildWindow*>(widget); c && c->handle() == channel) child = c;
  QVERIFY(child);
  auto* nicks = nickListOf(child);
  QVERIFY(nicks);
  QModelIndex row;
  for (int i = 0; i < nicks->model()->rowCount(); ++i)
    if (nicks->model()->index(i, 0).data().toString().contains(QStringLiteral("other")))
      row = nicks->model()->index(i, 0);
  QVERIFY(row.isValid());
  const QPoint at = nicks->viewport()->mapTo(child, nicks->visualRect(row).center());

  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  // As a drag does: it comes in, then it is let go.
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(child, &enter);
  QVERIFY(enter.isAccepted());
  QApplication::sendEvent(child, &drop);
  QTRY_VERIFY_WITH_TIMEOUT(!szss.empty(), 5000);
  QCOMPARE(szss.front()->nick, std::string("other"));
  QCOMPARE(szss.front()->directory + szss.front()->fileName, path);
  QVERIFY(!other.waitForText("DCC SEND").empty());
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  quib::test::InputTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "input_test.moc"
