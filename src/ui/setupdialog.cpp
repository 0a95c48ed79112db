#include "ui/setupdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/help.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/connection.h"
#include "ui/convert.h"
#include "ui/dialogbutton.h"
#include "ui/helpviewer.h"
#include "ui/serverdialog.h"

namespace quib::ui {

namespace {

constexpr const char* kPageNames[SetupPages] = {"IRC Servers", "Local Info", "Options", "Identd",
                                                "Firewall"};

QLineEdit* lineField(QWidget* parent, const char* name, int length) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setMaxLength(length);
  return edit;
}

QCheckBox* tick(QWidget* parent, const char* name, const QString& text) {
  auto* box = new QCheckBox(text, parent);
  box->setObjectName(QString::fromLatin1(name));
  return box;
}

std::string text(const QLineEdit* edit) {
  return encodeText(edit->text());
}

void setText(QLineEdit* edit, const std::string& value) {
  edit->setText(decodeBytes(value));
}

// A list line shows the entry's description.
QString shown(const std::string& entry) {
  return decodeBytes(entryfields(entry).description);
}

}  // namespace

SetupDialog::SetupDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("SETUP_DLG"));
  setWindowTitle(QStringLiteral("Quib Setup"));
  pages_ = new QTabWidget(this);
  // Every page's name in sight: the dialog widens to the tabs.
  pages_->setUsesScrollButtons(false);
  pages_->addTab(serversPage(), QString::fromLatin1(kPageNames[ServersPage]));
  pages_->addTab(localPage(), QString::fromLatin1(kPageNames[LocalPage]));
  pages_->addTab(optionsPage(), QString::fromLatin1(kPageNames[OptionsPage]));
  pages_->addTab(identPage(), QString::fromLatin1(kPageNames[IdentPage]));
  pages_->addTab(firewallPage(), QString::fromLatin1(kPageNames[FirewallPage]));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  addHelpButton(buttons, kSetupTopic);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);

  opensetup();
  const SetupForm f = setupform();
  setText(user_, f.user);
  setText(email_, f.email);
  setText(nick_, f.nick);
  setText(anick_, f.anick);
  setText(localHost_, f.localhost);
  setText(address_, f.address);
  aglh_->setChecked(f.aglh);
  agip_->setChecked(f.agip);
  (f.ipmethod ? quick_ : normal_)->setChecked(true);
  pusd_->setChecked(f.pusd);
  totop_->setChecked(f.totop);
  rtc_->setChecked(f.rtc);
  setText(rtct_, f.rtct);
  setText(rtod_, f.rtod);
  identserver_->setChecked(f.identserver);
  idisplay_->setChecked(f.idisplay);
  setText(userid_, f.userid);
  setText(system_, f.system);
  setText(identport_, f.identport);
  ufw_->setChecked(f.ufw);
  setText(socksHost_, f.sockshost);
  setText(socksUser_, f.socksuser);
  setText(socksPassword_, f.sockspassword);
  setText(socksPort_, f.socksport);
  const bool online = Connecting || Connected;
  nick_->setEnabled(!online);
  anick_->setEnabled(!online);
  fillList(szDesc);
  updateEnabled();

  pages_->setCurrentIndex(setuptab >= 0 && setuptab < SetupPages ? setuptab : ServersPage);
  // What a connect needs first: the identity.
  for (const SetupField field : {SetupField::User, SetupField::Email, SetupField::Nick}) {
    QLineEdit* edit = field == SetupField::User    ? user_
                      : field == SetupField::Email ? email_
                                                   : nick_;
    if (edit->text().trimmed().isEmpty()) {
      focusOn(field);
      break;
    }
  }
  connect(pages_, &QTabWidget::currentChanged, this, [](int page) { setuptab = page; });
}

QWidget* SetupDialog::serversPage() {
  auto* page = new QWidget;
  list_ = new QListWidget(page);
  list_->setObjectName(QStringLiteral("servers"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* add = dialogButton("add", QStringLiteral("&Add"), page);
  edit_ = dialogButton("edit", QStringLiteral("&Edit"), page);
  delete_ = dialogButton("delete", QStringLiteral("&Delete"), page);
  auto* connectButton = dialogButton("connect", QStringLiteral("Co&nnect!"), page);
  auto* sort = dialogButton("sort", QStringLiteral("&Sort"), page);
  connect(add, &QPushButton::clicked, this, &SetupDialog::addServer);
  connect(edit_, &QPushButton::clicked, this, &SetupDialog::editServer);
  connect(delete_, &QPushButton::clicked, this, &SetupDialog::deleteServer);
  connect(connectButton, &QPushButton::clicked, this, &SetupDialog::connectServers);
  connect(sort, &QPushButton::clicked, this, &SetupDialog::sortServers);
  connect(list_, &QListWidget::itemSelectionChanged, this, &SetupDialog::updateButtons);
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (selection().size() == 1) connectServers();
  });

  user_ = lineField(page, "user", 70);
  email_ = lineField(page, "email", 70);
  nick_ = lineField(page, "nick", 32);
  anick_ = lineField(page, "anick", 32);

  auto* buttons = new QVBoxLayout;
  for (QPushButton* b : {add, edit_, delete_, connectButton, sort}) buttons->addWidget(b);
  buttons->addStretch();
  auto* top = new QHBoxLayout;
  top->addWidget(list_, 1);
  top->addLayout(buttons);
  auto* identity = new QFormLayout;
  identity->addRow(QStringLiteral("&Real Name:"), user_);
  identity->addRow(QStringLiteral("E-&Mail:"), email_);
  identity->addRow(QStringLiteral("Nick Name:"), nick_);
  identity->addRow(QStringLiteral("Alternate:"), anick_);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(top, 1);
  layout->addLayout(identity);
  return page;
}

QWidget* SetupDialog::localPage() {
  auto* page = new QWidget;
  localHost_ = lineField(page, "localhost", 60);
  address_ = lineField(page, "address", 30);
  aglh_ = tick(page, "aglh", QStringLiteral("Local &Host"));
  agip_ = tick(page, "agip", QStringLiteral("&IP Address"));
  normal_ = new QRadioButton(QStringLiteral("&Normal"), page);
  quick_ = new QRadioButton(QStringLiteral("&Quick"), page);
  normal_->setObjectName(QStringLiteral("normal"));
  quick_->setObjectName(QStringLiteral("quick"));
  auto* method = new QButtonGroup(page);
  method->addButton(normal_);
  method->addButton(quick_);
  // Typing a host or an address means the user does not want it looked up.
  connect(localHost_, &QLineEdit::textEdited, this, [this] { aglh_->setChecked(false); });
  connect(address_, &QLineEdit::textEdited, this, [this] {
    addressChanged_ = true;
    aglh_->setChecked(false);
    agip_->setChecked(false);
  });
  connect(aglh_, &QCheckBox::toggled, this, &SetupDialog::updateEnabled);

  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Local Host:"), localHost_);
  fields->addRow(QStringLiteral("IP Address:"), address_);
  auto* always = new QGroupBox(QStringLiteral("On connect, always get:"), page);
  auto* alwaysLayout = new QVBoxLayout(always);
  alwaysLayout->addWidget(aglh_);
  alwaysLayout->addWidget(agip_);
  auto* ipMethod = new QGroupBox(QStringLiteral("IP method:"), page);
  auto* methodLayout = new QVBoxLayout(ipMethod);
  methodLayout->addWidget(normal_);
  methodLayout->addWidget(quick_);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(always);
  boxes->addWidget(ipMethod);
  auto* layout = new QVBoxLayout(page);
  layout->addLayout(fields);
  layout->addLayout(boxes);
  layout->addStretch();
  return page;
}

QWidget* SetupDialog::optionsPage() {
  auto* page = new QWidget;
  pusd_ = tick(page, "pusd", QStringLiteral("&Pop up setup dialog on startup"));
  totop_ = tick(page, "totop", QStringLiteral("&Move server to top of list on connect"));
  rtc_ = tick(page, "rtc", QStringLiteral("&Retry connection"));
  rtct_ = lineField(page, "rtct", 5);
  rtod_ = lineField(page, "rtod", 5);
  connect(rtc_, &QCheckBox::toggled, this, &SetupDialog::updateEnabled);
  auto* failure = new QGroupBox(QStringLiteral("On connection failure:"), page);
  auto* grid = new QGridLayout(failure);
  grid->addWidget(rtc_, 0, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Number of times:"), failure), 1, 0);
  grid->addWidget(rtct_, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("Timeout delay in seconds:"), failure), 2, 0);
  grid->addWidget(rtod_, 2, 1);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(pusd_);
  layout->addWidget(totop_);
  layout->addWidget(failure);
  layout->addStretch();
  return page;
}

QWidget* SetupDialog::identPage() {
  auto* page = new QWidget;
  identserver_ = tick(page, "identserver", QStringLiteral("&Enable Identd server"));
  userid_ = lineField(page, "userid", 10);
  system_ = lineField(page, "system", 30);
  identport_ = lineField(page, "identport", 10);
  idisplay_ = tick(page, "idisplay", QStringLiteral("&Show Identd requests"));
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("User ID:"), userid_);
  fields->addRow(QStringLiteral("System:"), system_);
  fields->addRow(QStringLiteral("Listen on port:"), identport_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(identserver_);
  layout->addLayout(fields);
  layout->addWidget(idisplay_);
  layout->addStretch();
  return page;
}

QWidget* SetupDialog::firewallPage() {
  auto* page = new QWidget;
  ufw_ = tick(page, "ufw", QStringLiteral("&Use SOCKS firewall"));
  socksHost_ = lineField(page, "sockshost", 99);
  socksUser_ = lineField(page, "socksuser", 99);
  socksPassword_ = lineField(page, "sockspassword", 99);
  socksPassword_->setEchoMode(QLineEdit::Password);
  socksPort_ = lineField(page, "socksport", 5);
  auto* fields = new QFormLayout;
  fields->addRow(QStringLiteral("Hostname:"), socksHost_);
  fields->addRow(QStringLiteral("User ID:"), socksUser_);
  fields->addRow(QStringLiteral("Password:"), socksPassword_);
  fields->addRow(QStringLiteral("Port:"), socksPort_);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(ufw_);
  layout->addLayout(fields);
  layout->addStretch();
  return page;
}

void SetupDialog::fillList(const std::string& select) {
  list_->clear();
  for (const LineNode& node : szhost) list_->addItem(shown(node.text));
  if (const LineNode* entry = select.empty() ? nullptr : findserv(select)) {
    int row = 0;
    for (const LineNode& node : szhost) {
      if (&node == entry) break;
      ++row;
    }
    list_->setCurrentRow(row);
    list_->scrollToItem(list_->item(row));
  }
  updateButtons();
}

std::vector<int> SetupDialog::selection() const {
  std::vector<int> rows;
  for (int row = 0; row < list_->count(); ++row)
    if (list_->item(row)->isSelected()) rows.push_back(row);
  return rows;
}

void SetupDialog::updateButtons() {
  const bool one = selection().size() == 1;
  edit_->setEnabled(one);
  delete_->setEnabled(one);
}

void SetupDialog::updateEnabled() {
  if (aglh_->isChecked()) agip_->setChecked(true);
  agip_->setEnabled(!aglh_->isChecked());
  rtct_->setEnabled(rtc_->isChecked());
  rtod_->setEnabled(rtc_->isChecked());
}

void SetupDialog::addServer() {
  ServerDialog dialog(this, ServerFields{}, nullptr);
  if (dialog.exec() != QDialog::Accepted) return;
  stagelogin(dialog.fields().description, dialog.login());
  const int row = addserver(dialog.fields());
  list_->addItem(shown(serverat(row)->text));
  list_->clearSelection();
  list_->setCurrentRow(row);
  list_->scrollToItem(list_->item(row));
}

void SetupDialog::editServer() {
  const std::vector<int> rows = selection();
  LineNode* entry = rows.size() == 1 ? serverat(rows.front()) : nullptr;
  if (!entry || !editableentry(entry->text)) {
    QApplication::beep();
    return;
  }
  ServerDialog dialog(this, entryfields(entry->text), entry);
  if (dialog.exec() != QDialog::Accepted) return;
  stagelogin(dialog.fields().description, dialog.login());
  editserver(rows.front(), dialog.fields());
  list_->item(rows.front())->setText(shown(entry->text));
}

void SetupDialog::deleteServer() {
  const std::vector<int> rows = selection();
  if (rows.size() != 1) {
    QApplication::beep();
    return;
  }
  const int next = deleteserver(rows.front());
  delete list_->takeItem(rows.front());
  list_->clearSelection();
  if (next >= 0) list_->setCurrentRow(next);
  updateButtons();
}

void SetupDialog::sortServers() {
  const QListWidgetItem* current = list_->currentItem();
  const LineNode* selected = current ? serverat(list_->row(current)) : nullptr;
  const std::string description = selected ? entryfields(selected->text).description : "";
  if (sorthosts(szhost)) fillList(description);
}

void SetupDialog::connectServers() {
  if (store(true)) QDialog::accept();
}

SetupForm SetupDialog::form() const {
  SetupForm f;
  f.user = text(user_);
  f.email = text(email_);
  f.nick = text(nick_);
  f.anick = text(anick_);
  f.localhost = text(localHost_);
  f.address = text(address_);
  f.addressChanged = addressChanged_;
  f.aglh = aglh_->isChecked();
  f.agip = agip_->isChecked();
  f.ipmethod = quick_->isChecked() ? 1 : 0;
  f.pusd = pusd_->isChecked();
  f.totop = totop_->isChecked();
  f.rtc = rtc_->isChecked();
  f.rtct = text(rtct_);
  f.rtod = text(rtod_);
  f.identserver = identserver_->isChecked();
  f.idisplay = idisplay_->isChecked();
  f.userid = text(userid_);
  f.system = text(system_);
  f.identport = text(identport_);
  f.ufw = ufw_->isChecked();
  f.sockshost = text(socksHost_);
  f.socksuser = text(socksUser_);
  f.sockspassword = text(socksPassword_);
  f.socksport = text(socksPort_);
  return f;
}

bool SetupDialog::store(bool connect) {
  SetupField focus = SetupField::None;
  if (applysetup(form(), selection(), connect, &focus)) return true;
  focusOn(focus);
  return false;
}

void SetupDialog::focusOn(SetupField field) {
  QLineEdit* edit = nullptr;
  switch (field) {
    case SetupField::None:
      return;
    case SetupField::User:
      edit = user_;
      break;
    case SetupField::Email:
      edit = email_;
      break;
    case SetupField::Nick:
      edit = nick_;
      break;
    case SetupField::Address:
      edit = address_;
      break;
  }
  pages_->setCurrentIndex(field == SetupField::Address ? LocalPage : ServersPage);
  edit->setFocus();
}

void SetupDialog::accept() {
  if (store(false)) QDialog::accept();
}

void SetupDialog::reject() {
  cancelsetup();
  QDialog::reject();
}

void installSetupDialog() {
  setSetupDialog([] {
    SetupDialog dialog(QApplication::activeWindow());
    dialog.exec();
  });
}

}  // namespace quib::ui
