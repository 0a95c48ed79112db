// The options dialog offscreen, as the user works it: a change on each page
// and OK, read back from quib.ini as the next start reads it; Cancel after
// changes everywhere leaves the file as it was, byte for byte; the page it
// opens on; the log files' buttons; the window placement dialog.
#include "ui/optionsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "config/loadini.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/settings.h"
#include "lists/notify.h"
#include "support/resetprogram.h"
#include "support/tempdir.h"
#include "ui/qtwindowservices.h"

namespace quib::test {

namespace {

template <typename T>
T* child(QWidget* dialog, const char* name) {
  auto* widget = dialog->findChild<T*>(QString::fromLatin1(name));
  if (!widget) qWarning("no %s", name);
  return widget;
}

void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly)
      ->button(which)
      ->click();
}

void type(QWidget* dialog, const char* name, const QString& text) {
  auto* edit = child<QLineEdit>(dialog, name);
  edit->setFocus();
  edit->selectAll();
  edit->del();
  QTest::keyClicks(edit, text);
}

void setLines(QWidget* dialog, const char* name, const QString& text) {
  child<QPlainTextEdit>(dialog, name)->setPlainText(text);
}

void tick(QWidget* dialog, const char* name, bool on) {
  auto* box = child<QCheckBox>(dialog, name);
  if (box->isChecked() != on) box->click();
}

void choose(QWidget* dialog, const char* name) { child<QRadioButton>(dialog, name)->click(); }

// The next modal box (a question, a viewer) is answered by the button.
void answerNext(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal) act(modal);
  });
}

}  // namespace

class OptionsDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void eachPageStoresWhatOkReadsBack();
  void cancelLeavesTheFileAsItWas();
  void opensOnItsPageAndSavesIt();
  void subListsKeepTheirEditsUntilOk();
  void notifyEntriesAddUpdateAndDelete();
  void logFilesAreViewedInsideAndDeletedAfterAsking();
  void placementBoxesStoreTheirNegation();

 private:
  // Reads quib.ini afresh, as the next start does.
  void reload();

  TempDir* home_ = nullptr;
  ui::QtWindowServices* services_ = nullptr;
};

void OptionsDialogTest::init() {
  resetProgram();
  home_ = new TempDir;
  services_ = new ui::QtWindowServices;
  platform = services_;
  szPATH = home_->folder();
  szINI = home_->path("quib.ini");
  std::filesystem::create_directory(home_->path("logs"));
  home_->write("quib.ini",
               "[Options]\noptions=0,1,0,0,0,0,200\n"
               "[Text]\nhighlight=\nquit=bye now\n"
               "[Ignore]\nn0=*!*@spam.example\n");
  resetProfiles();
  loadini();
}

void OptionsDialogTest::cleanup() {
  resetProgram();
  platform = nullptr;
  delete services_;
  delete home_;
}

void OptionsDialogTest::reload() {
  resetProfiles();
  resetSettings();
  szPATH = home_->folder();
  szINI = home_->path("quib.ini");
  loadini();
  loadnotify();
}

void OptionsDialogTest::eachPageStoresWhatOkReadsBack() {
  const std::string logs = home_->path("logs") + "/";
  const struct {
    const char* what;
    std::function<void(QWidget*)> change;
    std::function<bool()> stored;
  } cases[] = {
      {"IRC Switches: a tick",
       [](QWidget* d) { tick(d, "cosu", true); tick(d, "sua", false); },
       [] { return opt.cosu == 1 && opt.sua == 0; }},
      {"IRC Switches: capabilities everywhere, a failed SASL login disconnects",
       [](QWidget* d) { tick(d, "caps", true); choose(d, "saslFailure1"); },
       [] {
         return getProfile("IRCv3", "caps", "", 20, szINI) == "on" &&
                getProfile("IRCv3", "saslfailure", "", 20, szINI) == "disconnect";
       }},
      {"IRC Switches: and back",
       [](QWidget* d) {
         QVERIFY(child<QCheckBox>(d, "caps")->isChecked());
         QVERIFY(child<QRadioButton>(d, "saslFailure1")->isChecked());
         tick(d, "caps", false);
         choose(d, "saslFailure0");
       },
       [] {
         return getProfile("IRCv3", "caps", "", 20, szINI) == "off" &&
                getProfile("IRCv3", "saslfailure", "", 20, szINI) == "continue";
       }},
      {"Notify List: an entry",
       [](QWidget* d) {
         type(d, "notifyNick", "  bob  ");
         type(d, "notifyNote", "a friend");
         tick(d, "notifyWhois", true);
         child<QPushButton>(d, "notifyAdd")->click();
       },
       [] {
         const NotifyEntry* e = notifyentry("bob");
         return e && e->note == "a friend" && e->whois;
       }},
      {"Control: a protect line, trimmed and squeezed",
       [](QWidget* d) {
         choose(d, "control2");
         setLines(d, "controlLines", "  carol    #x \n\n");
         tick(d, "controlActive", true);
       },
       [] { return szprotect.size() == 1 && szprotect.front().text == "carol #x" && opt.protect; }},
      {"Double-Click: the status command",
       [](QWidget* d) { type(d, "clickStatus", "/whois $1"); },
       [] { return clicks.status == "/whois $1"; }},
      {"Event Beeps: counts bounded, a notice wave",
       [](QWidget* d) {
         type(d, "times", "-3");
         type(d, "delay", "9000");
         choose(d, "event1");
         choose(d, "action2");
         type(d, "eventWave", "/tmp/Notice.wav");
       },
       [] {
         return opt.times == 0 && opt.delay == 5000 && opt.bon == 2 &&
                waves.notice == "/tmp/Notice.wav";
       }},
      {"Drag-Drop: an emptied list gets its defaults",
       [](QWidget* d) {
         setLines(d, "dropLines", "");
         choose(d, "dropKey1");
         setLines(d, "dropLines", "*.txt:/play $1 $2\n*.*:/dcc send $1 $2");
       },
       [] {
         return getProfile("Dragdrop", "n0", "", 700, szINI) == "*.wav:/sound $1 $2" &&
                getProfile("Dragdrop", "n1", "", 700, szINI) == "*.*:/dcc send $1 $2" &&
                getProfile("Dragdrop", "s0", "", 700, szINI) == "*.txt:/play $1 $2" &&
                getProfile("Dragdrop", "s1", "", 700, szINI) == "*.*:/dcc send $1 $2";
       }},
      {"Sound Requests: accept them",
       [](QWidget* d) { tick(d, "esounds", true); },
       [] { return opt.esounds == 1; }},
      {"URL Catcher: the browser and view on double click",
       [](QWidget* d) {
         type(d, "browser", "/bin/sh");
         choose(d, "uedit1");
         tick(d, "eurl", true);
       },
       [] { return szBrowser == "/bin/sh" && opt.uedit == 1 && opt.eurl == 1; }},
      {"Perform: words lower-cased and squeezed, commands",
       [](QWidget* d) {
         tick(d, "highlight", true);
         type(d, "words", "Quib,   Bob");
         tick(d, "perform", true);
         setLines(d, "performLines", "/join #quib\n\n  /mode   $me +i");
         type(d, "quitMessage", "see you");
       },
       [] {
         return opt.highlight == 1 && textValues.highlight == "quib, bob" && opt.perform == 1 &&
                szperform.size() == 2 && szperform.back().text == "/mode $me +i" &&
                textValues.quit == "see you";
       }},
      {"Logging: the folder and channel logs",
       [logs](QWidget* d) {
         type(d, "logFolder", QString::fromStdString(logs));
         tick(d, "autolc", true);
       },
       [logs] { return szLBF == logs && opt.autolc == 1; }},
      {"Servers: a negative DDE delay, the finger file",
       [](QWidget* d) {
         type(d, "ddeDelay", "-5");
         type(d, "fingerFile", "");
       },
       [this] { return opt.ddedelay == 0 && szFFile == home_->path("finger.txt"); }},
      {"Extras: bounded numbers, the prefix, the title",
       [](QWidget* d) {
         type(d, "scrollback", "50");
         tick(d, "tbar", true);
         type(d, "timdelay", "0");
         type(d, "commandPrefix", "");
         type(d, "title", "at home");
       },
       [] {
         return opt.sbbs == 200 && opt.timdelay == 1 && textValues.commandchar == "/" &&
                textValues.aptitle == "at home";
       }},
  };
  for (const auto& c : cases) {
    {
      ui::OptionsDialog dialog(nullptr);
      c.change(&dialog);
      press(&dialog, QDialogButtonBox::Ok);
    }
    reload();
    QVERIFY2(c.stored(), c.what);
  }
  // The other ends of the bounds.
  ui::OptionsDialog dialog(nullptr);
  type(&dialog, "scrollback", "40000");
  type(&dialog, "delay", "x");
  press(&dialog, QDialogButtonBox::Ok);
  reload();
  QCOMPARE(opt.sbbs, 30000);
  QCOMPARE(opt.delay, 0);
}

void OptionsDialogTest::cancelLeavesTheFileAsItWas() {
  const std::string before = home_->read("quib.ini");
  const Options options = opt;
  {
    ui::OptionsDialog dialog(nullptr);
    tick(&dialog, "cosu", true);
    tick(&dialog, "caps", true);
    choose(&dialog, "saslFailure1");
    type(&dialog, "notifyNick", "bob");
    child<QPushButton>(&dialog, "notifyAdd")->click();
    setLines(&dialog, "controlLines", "*!*@other.example");
    choose(&dialog, "control1");
    choose(&dialog, "event2");
    choose(&dialog, "action2");
    type(&dialog, "eventWave", "/tmp/invite.wav");
    choose(&dialog, "event0");
    setLines(&dialog, "dropLines", "*.gif:/dcc send $1 $2");
    choose(&dialog, "dropKey1");
    type(&dialog, "scrollback", "9999");
    type(&dialog, "title", "changed");
    tick(&dialog, "fident", true);
    press(&dialog, QDialogButtonBox::Cancel);
  }
  QCOMPARE(home_->read("quib.ini"), before);
  QCOMPARE(opt.cosu, options.cosu);
  QCOMPARE(opt.sbbs, options.sbbs);
  QCOMPARE(opt.fident, 0);
  QVERIFY(sznotify.empty());
  QCOMPARE(szignore.front().text, std::string("*!*@spam.example"));
  QVERIFY(waves.invite.empty());
  QVERIFY(!InOptions);
}

void OptionsDialogTest::opensOnItsPageAndSavesIt() {
  const std::pair<int, QString> cases[] = {
      {12, "IRC Switches"}, {-1, "IRC Switches"}, {7, "URL Catcher"}, {1, "Notify List"}};
  for (const auto& [page, label] : cases) {
    opt.optiontab = page;
    ui::OptionsDialog dialog(nullptr);
    auto* pages = child<QTabWidget>(&dialog, "pages");
    QCOMPARE(pages->tabText(pages->currentIndex()), label);
    QVERIFY(InOptions);
    press(&dialog, QDialogButtonBox::Cancel);
  }
  opt.optiontab = 12;
  {
    ui::OptionsDialog dialog(nullptr);
    press(&dialog, QDialogButtonBox::Ok);
  }
  opt.optiontab = 5;
  reload();
  QCOMPARE(opt.optiontab, 0);

  // After a failed browser start the browser field waits, empty.
  szBrowser = "unknown";
  opt.optiontab = 0;
  ui::OptionsDialog dialog(nullptr);
  auto* pages = child<QTabWidget>(&dialog, "pages");
  QCOMPARE(pages->currentIndex(), 7);
  QVERIFY(child<QLineEdit>(&dialog, "browser")->text().isEmpty());
  press(&dialog, QDialogButtonBox::Cancel);
}

void OptionsDialogTest::subListsKeepTheirEditsUntilOk() {
  ui::OptionsDialog dialog(nullptr);
  auto* lines = child<QPlainTextEdit>(&dialog, "controlLines");
  QCOMPARE(lines->toPlainText(), QStringLiteral("*!*@spam.example"));
  setLines(&dialog, "controlLines", "*!*@spam.example\n*!*@more.example");
  choose(&dialog, "control2");
  QVERIFY(lines->toPlainText().isEmpty());
  choose(&dialog, "control0");
  QCOMPARE(lines->toPlainText(), QStringLiteral("*!*@spam.example\n*!*@more.example"));
  QCOMPARE(szignore.size(), std::size_t{1});

  // The wave field is there only for Play wave.
  choose(&dialog, "event3");
  choose(&dialog, "action1");
  QVERIFY(!child<QLineEdit>(&dialog, "eventWave")->isEnabled());
  choose(&dialog, "action2");
  QVERIFY(child<QLineEdit>(&dialog, "eventWave")->isEnabled());
  // The tool tips only with the tool bar.
  tick(&dialog, "tbar", false);
  QVERIFY(!child<QCheckBox>(&dialog, "ttips")->isEnabled());
  QVERIFY(!child<QLineEdit>(&dialog, "timdelay")->isEnabled());
  press(&dialog, QDialogButtonBox::Ok);
  reload();
  QCOMPARE(szignore.size(), std::size_t{2});
  QCOMPARE(opt.bos, 2);
  QCOMPARE(opt.tbar, 0);
}

void OptionsDialogTest::notifyEntriesAddUpdateAndDelete() {
  addnotifynick("+alice", "from work", "/tmp/alice.wav");
  ui::OptionsDialog dialog(nullptr);
  auto* list = child<QListWidget>(&dialog, "notifyList");
  auto* add = child<QPushButton>(&dialog, "notifyAdd");
  QCOMPARE(list->count(), 1);
  QVERIFY(!add->isEnabled());
  type(&dialog, "notifyNick", "ALICE");
  QCOMPARE(add->text(), QStringLiteral("&Update"));
  QCOMPARE(list->currentRow(), 0);
  QCOMPARE(child<QLineEdit>(&dialog, "notifyNote")->text(), QStringLiteral("from work"));
  QCOMPARE(child<QLineEdit>(&dialog, "notifyWave")->text(), QStringLiteral("alice.wav"));
  type(&dialog, "notifyNick", "");
  QVERIFY(!add->isEnabled());
  type(&dialog, "notifyNick", "aaron");
  QCOMPARE(add->text(), QStringLiteral("&Add"));
  add->click();
  QCOMPARE(list->count(), 2);
  QVERIFY(list->item(0)->text().startsWith(QStringLiteral("aaron")));
  list->setCurrentRow(1);
  child<QPushButton>(&dialog, "notifyDelete")->click();
  QCOMPARE(list->count(), 1);
  QVERIFY(child<QLineEdit>(&dialog, "notifyNick")->text().isEmpty());
  press(&dialog, QDialogButtonBox::Ok);
  reload();
  QCOMPARE(sznotify.size(), std::size_t{1});
  QCOMPARE(sznotify.front().nick, std::string("aaron"));
}

void OptionsDialogTest::logFilesAreViewedInsideAndDeletedAfterAsking() {
  const std::string logs = home_->path("logs") + "/";
  szLBF = logs;
  home_->write("logs/#quib.log", "line one\nline two\n");
  home_->write("logs/Bob.LOG", "hello\n");
  home_->write("logs/notes.txt", "not a log\n");
  ui::OptionsDialog dialog(nullptr);
  auto* list = child<QListWidget>(&dialog, "logs");
  auto* view = child<QPushButton>(&dialog, "logView");
  auto* del = child<QPushButton>(&dialog, "logDelete");
  QCOMPARE(list->count(), 2);
  QCOMPARE(list->item(1)->text(), QStringLiteral("Bob.LOG"));
  QVERIFY(!view->isEnabled() && !del->isEnabled());
  list->item(0)->setSelected(true);
  QVERIFY(view->isEnabled());
  QString shown;
  answerNext([&shown](QWidget* viewer) {
    shown = viewer->findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
    static_cast<QDialog*>(viewer)->reject();
  });
  view->click();
  QCOMPARE(shown, QStringLiteral("line one\nline two\n"));

  list->item(1)->setSelected(true);
  QVERIFY(!view->isEnabled() && del->isEnabled());
  QString asked;
  answerNext([&asked](QWidget* box) {
    auto* question = static_cast<QMessageBox*>(box);
    asked = question->windowTitle() + "|" + question->text();
    question->button(QMessageBox::No)->click();
  });
  del->click();
  QCOMPARE(asked, QStringLiteral("Please Confirm...|Delete log file(s)?"));
  QCOMPARE(list->count(), 2);
  answerNext([](QWidget* box) {
    static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
  });
  del->click();
  QCOMPARE(list->count(), 0);
  QVERIFY(!std::filesystem::exists(logs + "Bob.LOG"));
  QVERIFY(std::filesystem::exists(logs + "notes.txt"));
  // The deletions stand whatever the dialog ends with.
  press(&dialog, QDialogButtonBox::Cancel);
  QVERIFY(!std::filesystem::exists(logs + "#quib.log"));
}

void OptionsDialogTest::placementBoxesStoreTheirNegation() {
  opt.qmdi = 0;
  ui::PlacementDialog dialog(nullptr);
  QCOMPARE(dialog.windowTitle(), QStringLiteral("Quib Windows"));
  QVERIFY(child<QCheckBox>(&dialog, "qmdi")->isChecked());
  QVERIFY(!child<QCheckBox>(&dialog, "chmdi")->isChecked());
  tick(&dialog, "chmdi", true);
  tick(&dialog, "qmdi", false);
  press(&dialog, QDialogButtonBox::Ok);
  QCOMPARE(opt.chmdi, 0);
  QCOMPARE(opt.qmdi, 1);
  QCOMPARE(opt.smdi, 1);
}

}  // namespace quib::test

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  quib::test::OptionsDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "optionsdialog_test.moc"
