// The setup dialog and the server dialog offscreen: every field's limit and
// mask, the rules that enable and tick, and Cancel after changes made through
// the buttons.
#include "ui/setupdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "config/entrylogin.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "net/connection.h"
#include "support/tempdir.h"
#include "support/widgets.h"
#include "ui/qtwindowservices.h"
#include "ui/serverdialog.h"
#include "util/linelist.h"

namespace quib::test {

namespace {

// Presses the dialog's button, as the user does.
void press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

std::vector<std::string> hosts() {
  std::vector<std::string> out;
  for (const LineNode& node : szhost) out.push_back(node.text);
  return out;
}

}  // namespace

class SetupDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void everyFieldHasItsLimitAndPasswordsAreMasked();
  void buttonsAndTicksFollowTheirRules();
  void opensOnTheCurrentServerAndTheFirewallHostFromTheEnvironment();
  void cancelAfterAddEditDeleteAndSortRestoresTheList();
  void anEntrysLoginIsKeptByOkOnlyWithItsPasswordOutOfTheSettings();
  void aRenamedEntryTakesItsLoginAlongAndADeletedOneLeavesNone();

 private:
  TempDir home_;
  ui::QtWindowServices* services_ = nullptr;
};

void SetupDialogTest::init() {
  services_ = new ui::QtWindowServices;
  platform = services_;
  szPATH = home_.folder();
  szINI = home_.path("quib.ini");
  szhost.freelines();
  szhost.aline("ZuluSERVER:irc.zulu:6667", false, 0);
  szhost.aline("AlphaSERVER:irc.alpha:6668:alphapwGROUP:eu", false, 0);
  szhost.aline("MikeSERVER:irc.mike:7000", false, 0);
  szDesc = "alpha";
  szUser = "Quib User";
  szEmail = "quser@example.org";
  szNickName = {"quser", ""};
  szSOCKShn.clear();
  Connected = Connecting = false;
  // These tests have no network services: OK must not start the ident
  // server, which an empty user id would switch on.
  identserver = false;
  szUID = "quser";
}

void SetupDialogTest::cleanup() {
  platform = nullptr;
  delete services_;
  szhost.freelines();
}

void SetupDialogTest::everyFieldHasItsLimitAndPasswordsAreMasked() {
  ui::SetupDialog setup(nullptr);
  QCOMPARE(setup.windowTitle(), QStringLiteral("Quib Setup"));
  auto* pages = setup.findChild<QTabWidget*>();
  QStringList names;
  for (int i = 0; i < pages->count(); ++i) names << pages->tabText(i);
  QCOMPARE(names, (QStringList{"IRC Servers", "Local Info", "Options", "Identd", "Firewall"}));
  const struct {
    const char* name;
    int limit;
  } fields[] = {{"user", 70},      {"email", 70},     {"nick", 32},      {"anick", 32},
                {"localhost", 60}, {"address", 30},   {"userid", 10},    {"system", 30},
                {"identport", 10}, {"sockshost", 99}, {"socksuser", 99}, {"sockspassword", 99}};
  for (const auto& f : fields) {
    auto* edit = child<QLineEdit>(&setup, f.name);
    QVERIFY2(edit, f.name);
    QCOMPARE(edit->maxLength(), f.limit);
    QCOMPARE(edit->echoMode() == QLineEdit::Password, f.name == std::string("sockspassword"));
  }

  ui::ServerDialog add(&setup, ServerFields{}, nullptr);
  QCOMPARE(add.windowTitle(), QStringLiteral("Quib Add Server"));
  QCOMPARE(child<QLineEdit>(&add, "ports")->text(), QStringLiteral("6667"));
  const std::pair<const char*, int> server[] = {
      {"description", 60}, {"host", 70}, {"ports", 60}, {"password", 50}, {"certificate", 699}};
  for (const auto& [name, limit] : server)
    QCOMPARE(child<QLineEdit>(&add, name)->maxLength(), limit);
  QCOMPARE(child<QLineEdit>(&add, "password")->echoMode(), QLineEdit::Password);
  ui::ServerDialog edit(&setup, entryfields(szhost.front().text), &szhost.front());
  QCOMPARE(edit.windowTitle(), QStringLiteral("Quib Edit Server"));
  QCOMPARE(child<QLineEdit>(&edit, "description")->text(), QStringLiteral("Zulu"));
}

void SetupDialogTest::buttonsAndTicksFollowTheirRules() {
  Connected = true;
  ui::SetupDialog setup(nullptr);
  // Nicks stay while a connection holds them.
  QVERIFY(!child<QLineEdit>(&setup, "nick")->isEnabled());
  QVERIFY(!child<QLineEdit>(&setup, "anick")->isEnabled());
  QVERIFY(child<QLineEdit>(&setup, "user")->isEnabled());

  auto* list = child<QListWidget>(&setup, "servers");
  auto* edit = child<QPushButton>(&setup, "edit");
  auto* del = child<QPushButton>(&setup, "delete");
  for (const int selected : {0, 1, 2}) {
    list->clearSelection();
    for (int row = 0; row < selected; ++row) list->item(row)->setSelected(true);
    QCOMPARE(edit->isEnabled(), selected == 1);
    QCOMPARE(del->isEnabled(), selected == 1);
  }

  auto* aglh = child<QCheckBox>(&setup, "aglh");
  auto* agip = child<QCheckBox>(&setup, "agip");
  aglh->setChecked(false);
  agip->setChecked(false);
  aglh->setChecked(true);
  QVERIFY(agip->isChecked());
  QVERIFY(!agip->isEnabled());
  aglh->setChecked(false);
  QVERIFY(agip->isEnabled());
  // Typing a host unticks the host look-up; typing an address unticks both.
  aglh->setChecked(true);
  QTest::keyClicks(child<QLineEdit>(&setup, "localhost"), "h");
  QVERIFY(!aglh->isChecked());
  QVERIFY(agip->isChecked());
  aglh->setChecked(true);
  QTest::keyClicks(child<QLineEdit>(&setup, "address"), "1");
  QVERIFY(!aglh->isChecked());
  QVERIFY(!agip->isChecked());

  auto* rtc = child<QCheckBox>(&setup, "rtc");
  for (const bool on : {true, false}) {
    rtc->setChecked(on);
    QCOMPARE(child<QLineEdit>(&setup, "rtct")->isEnabled(), on);
    QCOMPARE(child<QLineEdit>(&setup, "rtod")->isEnabled(), on);
  }
  press(&setup, QDialogButtonBox::Cancel);
}

void SetupDialogTest::opensOnTheCurrentServerAndTheFirewallHostFromTheEnvironment() {
  qputenv("SOCKS_HOST", "proxy.example.org");
  szNickName = {"", ""};
  ui::SetupDialog setup(nullptr);
  qunsetenv("SOCKS_HOST");
  auto* list = child<QListWidget>(&setup, "servers");
  QCOMPARE(list->count(), 3);
  QCOMPARE(list->item(0)->text(), QStringLiteral("Zulu"));
  QCOMPARE(list->selectedItems().size(), 1);
  QCOMPARE(list->currentRow(), 1);
  QCOMPARE(child<QLineEdit>(&setup, "sockshost")->text(), QStringLiteral("proxy.example.org"));
  // The first empty identity field has the focus.
  QCOMPARE(setup.focusWidget(), child<QLineEdit>(&setup, "nick"));
  press(&setup, QDialogButtonBox::Cancel);
}

void SetupDialogTest::cancelAfterAddEditDeleteAndSortRestoresTheList() {
  const std::vector<std::string> before = hosts();
  ui::SetupDialog setup(nullptr);
  auto* list = child<QListWidget>(&setup, "servers");
  // The server dialogs run their own loops; each is answered once it shows.
  QTimer answer;
  int answered = 0;
  connect(&answer, &QTimer::timeout, this, [&] {
    auto* dialog = qobject_cast<ui::ServerDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    auto* description = child<QLineEdit>(dialog, "description");
    description->selectAll();
    QTest::keyClicks(description, answered == 0 ? "Added" : "Renamed");
    auto* host = child<QLineEdit>(dialog, "host");
    if (host->text().isEmpty()) QTest::keyClicks(host, "irc.added");
    ++answered;
    dialog->findChild<QDialogButtonBox*>()->buttons().front()->click();
  });
  answer.start(20);
  child<QPushButton>(&setup, "add")->click();
  QCOMPARE(list->count(), 4);
  QCOMPARE(list->currentRow(), 3);
  list->setCurrentRow(0);
  child<QPushButton>(&setup, "edit")->click();
  QCOMPARE(list->item(0)->text(), QStringLiteral("Renamed"));
  QCOMPARE(szHostName, std::string("irc.zulu"));  // the edited entry is the current server
  list->setCurrentRow(2);
  child<QPushButton>(&setup, "delete")->click();
  QCOMPARE(list->count(), 3);
  QCOMPARE(list->currentRow(), 2);  // the entry that took its place
  child<QPushButton>(&setup, "sort")->click();
  QCOMPARE(list->item(0)->text(), QStringLiteral("Alpha"));  // the one with a group first
  QCOMPARE(list->currentItem()->text(), QStringLiteral("Added"));
  QCOMPARE(answered, 2);
  QVERIFY(hosts() != before);

  press(&setup, QDialogButtonBox::Cancel);
  QCOMPARE(hosts(), before);
}

void SetupDialogTest::anEntrysLoginIsKeptByOkOnlyWithItsPasswordOutOfTheSettings() {
  const std::string pem = home_.path("alice.pem");
  home_.write("alice.pem", "-----BEGIN CERTIFICATE-----\n");
  // Alpha edited in the server dialog by act, then the dialog's OK.
  const auto editAlpha = [&](ui::SetupDialog& setup, const std::function<void(QWidget*)>& act) {
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<ui::ServerDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      answer.stop();
      act(dialog);
      dialog->findChild<QDialogButtonBox*>()->buttons().front()->click();
    });
    answer.start(20);
    child<QListWidget>(&setup, "servers")->setCurrentRow(1);
    child<QPushButton>(&setup, "edit")->click();
  };
  // The SASL account typed, the certificate taken from the file chooser.
  const auto logIn = [&](QWidget* dialog) {
    QTest::keyClicks(child<QLineEdit>(dialog, "saslaccount"), "alice");
    QTest::keyClicks(child<QLineEdit>(dialog, "saslpassword"), "s3cret=;[x]");
    QTimer::singleShot(0, [&] {
      auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(chooser);
      QCOMPARE(chooser->objectName(), QStringLiteral("certificateChooser"));
      chooser->selectFile(QString::fromStdString(pem));
      QMetaObject::invokeMethod(chooser, "accept");
    });
    child<QPushButton>(dialog, "certificateBrowse")->click();
    QCOMPARE(child<QLineEdit>(dialog, "certificate")->text(), QString::fromStdString(pem));
  };
  {
    ui::SetupDialog setup(nullptr);
    editAlpha(setup, logIn);
    press(&setup, QDialogButtonBox::Cancel);
  }
  QCOMPARE(loadSaslLogin("Alpha").account, std::string());
  QCOMPARE(loadClientCert("Alpha"), std::string());
  {
    ui::SetupDialog setup(nullptr);
    editAlpha(setup, logIn);
    press(&setup, QDialogButtonBox::Ok);
  }
  const SaslLogin kept = loadSaslLogin("alpha");
  QCOMPARE(kept.account, std::string("alice"));
  QCOMPARE(kept.password, std::string("s3cret=;[x]"));
  std::ifstream ini(szINI);
  const std::string settings((std::istreambuf_iterator<char>(ini)), {});
  QVERIFY(settings.find("alice") != std::string::npos);
  QVERIFY(settings.find("s3cret") == std::string::npos);
  // Where the connection reads it at the handshake.
  QVERIFY(settings.find("[ClientCerts]\nAlpha=" + pem + "\n") != std::string::npos);
  // The dialog shows what is kept again, the password masked.
  const LineNode& alpha = *std::next(szhost.begin());
  ui::ServerDialog edit(nullptr, entryfields(alpha.text), &alpha);
  QCOMPARE(child<QLineEdit>(&edit, "saslaccount")->text(), QStringLiteral("alice"));
  QCOMPARE(child<QLineEdit>(&edit, "saslpassword")->echoMode(), QLineEdit::Password);
  QCOMPARE(child<QLineEdit>(&edit, "certificate")->text(), QString::fromStdString(pem));
  // Emptied, the entry has no certificate any more.
  {
    ui::SetupDialog setup(nullptr);
    editAlpha(setup, [](QWidget* d) { child<QLineEdit>(d, "certificate")->clear(); });
    press(&setup, QDialogButtonBox::Ok);
  }
  QCOMPARE(loadClientCert("Alpha"), std::string());
  QCOMPARE(loadSaslLogin("Alpha").account, std::string("alice"));
}

void SetupDialogTest::aRenamedEntryTakesItsLoginAlongAndADeletedOneLeavesNone() {
  QVERIFY(saveSaslLogin("Alpha", {"alice", "pw"}));
  QVERIFY(saveClientCert("Alpha", "/certs/alice.pem"));
  const auto login = [](const char* description) {
    const SaslLogin sasl = loadSaslLogin(description);
    return sasl.account + "/" + sasl.password + "/" + loadClientCert(description);
  };
  {
    ui::SetupDialog setup(nullptr);
    QTimer answer;
    connect(&answer, &QTimer::timeout, this, [&] {
      auto* dialog = qobject_cast<ui::ServerDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      answer.stop();
      auto* description = child<QLineEdit>(dialog, "description");
      description->clear();
      QTest::keyClicks(description, "Bravo");
      dialog->findChild<QDialogButtonBox*>()->buttons().front()->click();
    });
    answer.start(20);
    child<QListWidget>(&setup, "servers")->setCurrentRow(1);
    child<QPushButton>(&setup, "edit")->click();
    press(&setup, QDialogButtonBox::Ok);
  }
  QCOMPARE(login("Bravo"), std::string("alice/pw//certs/alice.pem"));
  QCOMPARE(login("Alpha"), std::string("//"));
  // Deleted: Cancel keeps the login, OK takes it away with the entry.
  for (const auto button : {QDialogButtonBox::Cancel, QDialogButtonBox::Ok}) {
    ui::SetupDialog setup(nullptr);
    child<QListWidget>(&setup, "servers")->setCurrentRow(1);
    child<QPushButton>(&setup, "delete")->click();
    press(&setup, button);
    QCOMPARE(login("Bravo"), std::string(button == QDialogButtonBox::Ok
                                             ? "//"
                                             : "alice/pw//certs/alice.pem"));
  }
}

}  // namespace quib::test

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  quib::test::SetupDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "setupdialog_test.moc"
