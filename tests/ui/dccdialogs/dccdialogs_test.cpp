// The questions DCC asks, as real dialogs offscreen: the get dialog with
// the offer and its target, the file-exists dialog, and the time-out that
// closes each of them (the chat request's too) as no answer.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "support/widgets.h"
#include "ui/dccgetdialog.h"
#include "ui/fileexistsdialog.h"
#include "ui/qtwindowservices.h"

namespace quib::test {

namespace {

QString label(QWidget* dialog, const char* name) {
  return child<QLabel>(dialog, name)->text();
}

DccGetFields offer() {
  DccGetFields f;
  f.nick = "bob";
  f.fileName = "a file.zip";
  f.peerAddress = "192.0.2.7";
  f.size = 5368709120ull;  // past 4 GiB
  f.saveAs = "/home/alice/download/a file.zip";
  f.folder = "/home/alice/download/";
  return f;
}

}  // namespace

class DccDialogsTest : public QObject {
  Q_OBJECT

 private slots:
  void theGetDialogShowsTheOfferAndNeedsATarget();
  void theFileExistsDialogAnswersByButton();
  void everyQuestionClosesAsNoAnswerWhenItsTimeIsUp();
};

void DccDialogsTest::theGetDialogShowsTheOfferAndNeedsATarget() {
  ui::DccGetDialog dialog(nullptr, offer(), 0);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Quib DCC Get"));
  QCOMPARE(label(&dialog, "nick"), QStringLiteral("bob wants to send you:"));
  QCOMPARE(label(&dialog, "file"), QStringLiteral("a file.zip"));
  QCOMPARE(label(&dialog, "size"), QStringLiteral("5368709120 bytes"));
  QCOMPARE(label(&dialog, "address"), QStringLiteral("192.0.2.7"));
  auto* saveAs = child<QLineEdit>(&dialog, "saveAs");
  QCOMPARE(saveAs->text(), QStringLiteral("/home/alice/download/a file.zip"));
  dialog.show();

  // Get with an empty target keeps the dialog open.
  saveAs->clear();
  child<QPushButton>(&dialog, "get")->click();
  QVERIFY(dialog.isVisible());
  QCOMPARE(dialog.result(), 0);

  QTest::keyClicks(saveAs, "/home/alice/elsewhere/b.zip");
  child<QCheckBox>(&dialog, "minimize")->setChecked(true);
  child<QPushButton>(&dialog, "get")->click();
  QCOMPARE(dialog.result(), int(QDialog::Accepted));
  QCOMPARE(dialog.fields().saveAs, std::string("/home/alice/elsewhere/b.zip"));
  QVERIFY(dialog.fields().minimize);

  DccGetFields unsized = offer();
  unsized.size = 0;
  ui::DccGetDialog unknown(nullptr, unsized, 0);
  QCOMPARE(label(&unknown, "size"), QStringLiteral("[unknown]"));
}

void DccDialogsTest::theFileExistsDialogAnswersByButton() {
  const struct {
    const char* button;
    FileExists answer;
  } cases[] = {{"overwrite", FileExists::Overwrite},
               {"resume", FileExists::Resume},
               {"rename", FileExists::None}};
  for (const auto& c : cases) {
    ui::FileExistsDialog dialog(nullptr, "a.zip", 400, 0);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("DCC Get: Warning!"));
    QCOMPARE(label(&dialog, "file"), QStringLiteral("a.zip"));
    QCOMPARE(label(&dialog, "size"), QStringLiteral("400 bytes"));
    QTimer::singleShot(0, &dialog, [&] { child<QPushButton>(&dialog, c.button)->click(); });
    dialog.exec();
    QCOMPARE(dialog.choice(), c.answer);
  }
  // A file that cannot be read cannot be resumed.
  ui::FileExistsDialog unreadable(nullptr, "a.zip", std::nullopt, 0);
  QCOMPARE(label(&unreadable, "size"), QStringLiteral("Unable to access"));
  QVERIFY(!child<QPushButton>(&unreadable, "resume")->isEnabled());
  QVERIFY(child<QPushButton>(&unreadable, "rename")->isDefault());
}

void DccDialogsTest::everyQuestionClosesAsNoAnswerWhenItsTimeIsUp() {
  ui::QtWindowServices services;
  QElapsedTimer clock;
  clock.start();
  DccGetFields fields = offer();
  QVERIFY(!services.askDccGet(fields, 1));
  QCOMPARE(services.askFileExists("a.zip", 400, 1), FileExists::None);
  QCOMPARE(services.askChoice("Quib DCC Chat", "Accept DCC Chat from:\nbob", {"Yes", "No"}, 1), -1);
  // Each waited its second, and not much more.
  QVERIFY(clock.elapsed() >= 2800);  // coarse timers may fire a little early
  QVERIFY(clock.elapsed() < 10000);
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quib::test::DccDialogsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "dccdialogs_test.moc"
