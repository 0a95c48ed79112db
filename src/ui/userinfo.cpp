#include "ui/userinfo.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "config/settings.h"
#include "remote/uwho.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

// The dialog while it runs, for the replies that arrive meanwhile.
UserInfoDialog* running = nullptr;

constexpr const char* kRequests[][2] = {
    {"&Finger", "FINGER"},         {"&Version", "VERSION"},   {"&Time", "TIME"},
    {"&ClientInfo", "CLIENTINFO"}, {"&UserInfo", "USERINFO"}, {"&Ping", "PING"},
};

// The nick of a user-central line "nick : name : user@host".
std::string_view centralNick(std::string_view line) {
  return line.substr(0, line.find(" : "));
}

// The nick's bytes as the list keeps them, whatever their display.
std::string itemNick(const QListWidgetItem& item) {
  return item.data(Qt::UserRole).toByteArray().toStdString();
}

void runDialog() {
  UserInfoDialog dialog(QApplication::activeWindow());
  running = &dialog;
  dialog.exec();
  running = nullptr;
}

void replyToDialog(std::string_view text) {
  if (running) running->showReply(decodeBytes(text));
}

}  // namespace

UserInfoDialog::UserInfoDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("UWHO_DLG"));
  setWindowTitle(QStringLiteral("User Information"));
  info_ = new QPlainTextEdit(this);
  info_->setReadOnly(true);
  info_->setTabStopDistance(80);
  people_ = new QListWidget(this);
  auto* add = new QPushButton(QStringLiteral("&Add"), this);
  remove_ = new QPushButton(QStringLiteral("&Remove"), this);
  reply_ = new QLineEdit(this);
  reply_->setReadOnly(true);

  auto* requests = new QGridLayout;
  for (std::size_t i = 0; i < std::size(kRequests); ++i) {
    auto* button = new QPushButton(QString::fromLatin1(kRequests[i][0]), this);
    const std::string request = kRequests[i][1];
    connect(button, &QPushButton::clicked, this, [request] { uwhoctcp(request); });
    requests->addWidget(button, static_cast<int>(i / 3), static_cast<int>(i % 3));
    requests_.push_back(button);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(add, &QPushButton::clicked, this, &UserInfoDialog::addPerson);
  connect(remove_, &QPushButton::clicked, this, &UserInfoDialog::removePerson);
  connect(people_, &QListWidget::currentRowChanged, this, &UserInfoDialog::selectPerson);

  auto* central = new QVBoxLayout;
  central->addWidget(new QLabel(QStringLiteral("User Central:"), this));
  central->addWidget(people_, 1);
  auto* edit = new QHBoxLayout;
  edit->addWidget(add);
  edit->addWidget(remove_);
  central->addLayout(edit);
  auto* top = new QHBoxLayout;
  top->addWidget(info_, 2);
  top->addLayout(central, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(requests);
  layout->addWidget(new QLabel(QStringLiteral("Reply:"), this));
  layout->addWidget(reply_);
  layout->addWidget(buttons);
  resize(560, 360);

  // The connection may come and go while the dialog is open.
  auto* poll = new QTimer(this);
  connect(poll, &QTimer::timeout, this, &UserInfoDialog::updateButtons);
  poll->start(1000);
  showCentralList();
  showInfo();
  updateButtons();
}

void UserInfoDialog::showReply(const QString& text) {
  reply_->setText(text);
}

void UserInfoDialog::showInfo() {
  info_->setPlainText(
      decodeBytes(uwhotext()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void UserInfoDialog::showCentralList() {
  const QSignalBlocker quiet(people_);
  people_->clear();
  for (const LineNode& node : szuwho) {
    const std::string_view nick = centralNick(node.text);
    auto* item = new QListWidgetItem(decodeBytes(nick), people_);
    item->setData(Qt::UserRole, QByteArray(nick.data(), static_cast<qsizetype>(nick.size())));
  }
  remove_->setEnabled(people_->count() > 0);
}

void UserInfoDialog::addPerson() {
  if (uwhoadd()) showCentralList();
}

void UserInfoDialog::removePerson() {
  const QListWidgetItem* item = people_->currentItem();
  if (!item) return;
  uwhoremove(itemNick(*item));
  showCentralList();
}

void UserInfoDialog::selectPerson() {
  const QListWidgetItem* item = people_->currentItem();
  if (!item) return;
  uwhoselect(itemNick(*item));
  showInfo();
  updateButtons();
}

void UserInfoDialog::updateButtons() {
  const bool on = uwhoconnected() && !uwhoinfo().nick.empty();
  for (QPushButton* button : requests_) button->setEnabled(on);
}

void installUserInfoDialog() {
  setUwhoDialog({runDialog, replyToDialog});
}

}  // namespace quib::ui
