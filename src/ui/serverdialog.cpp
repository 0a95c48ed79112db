#include "ui/serverdialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/frame.h"
#include "config/settings.h"
#include "net/setup.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

QLineEdit* field(QWidget* parent, const char* name, const std::string& text, int length) {
  auto* edit = new QLineEdit(decodeBytes(text), parent);
  edit->setObjectName(QString::fromLatin1(name));
  if (length) edit->setMaxLength(length);
  return edit;
}

}  // namespace

ServerDialog::ServerDialog(QWidget* parent, const ServerFields& fields, const LineNode* editnl)
    : QDialog(parent), fields_(fields), editnl_(editnl) {
  setObjectName(QStringLiteral("ADDSERVER_DLG"));
  setWindowTitle(editnl ? QStringLiteral("Quib Edit Server") : QStringLiteral("Quib Add Server"));
  description_ = field(this, "description", fields.description, 60);
  host_ = field(this, "host", fields.host, 70);
  ports_ = field(this, "ports", fields.ports.empty() ? std::string("6667") : fields.ports, 60);
  group_ = field(this, "group", fields.group, 0);
  password_ = field(this, "password", fields.password, 50);
  password_->setEchoMode(QLineEdit::Password);
  const EntryLogin login = entrylogin(fields.description);
  saslAccount_ = field(this, "saslaccount", login.sasl.account, 100);
  saslPassword_ = field(this, "saslpassword", login.sasl.password, 300);
  saslPassword_->setEchoMode(QLineEdit::Password);
  certificate_ = field(this, "certificate", login.certificate, 699);
  auto* browse = new QPushButton(QStringLiteral("?"), this);
  browse->setObjectName(QStringLiteral("certificateBrowse"));
  browse->setAutoDefault(false);
  browse->setMaximumWidth(browse->fontMetrics().height() * 2);
  connect(browse, &QPushButton::clicked, this, &ServerDialog::chooseCertificate);
  auto* certificateRow = new QHBoxLayout;
  certificateRow->addWidget(certificate_, 1);
  certificateRow->addWidget(browse);

  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("&Description:"), description_);
  form->addRow(QStringLiteral("IRC &Server:"), host_);
  form->addRow(QStringLiteral("&Port(s):"), ports_);
  form->addRow(QStringLiteral("&Group:"), group_);
  form->addRow(QStringLiteral("Pass&word:"), password_);
  form->addRow(QStringLiteral("SASL a&ccount:"), saslAccount_);
  form->addRow(QStringLiteral("SASL passwo&rd:"), saslPassword_);
  auto* certificateLabel = new QLabel(QStringLiteral("Client cer&tificate:"), this);
  certificateLabel->setBuddy(certificate_);
  form->addRow(certificateLabel, certificateRow);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(editnl ? QStringLiteral("OK") : QStringLiteral("&Add"),
                     QDialogButtonBox::AcceptRole);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(
      new QLabel(QStringLiteral("Passwords are ONLY needed by special types of users."), this));
  layout->addWidget(buttons);
}

EntryLogin ServerDialog::login() const {
  return {{encodeText(saslAccount_->text()), encodeText(saslPassword_->text())},
          encodeText(certificate_->text())};
}

void ServerDialog::chooseCertificate() {
  const QString current = certificate_->text();
  QFileDialog chooser(this, QStringLiteral("Quib Client Certificate"),
                      current.isEmpty() ? decodeBytes(szPATH) : current,
                      QStringLiteral("PEM files (*.pem);;All files (*)"));
  chooser.setObjectName(QStringLiteral("certificateChooser"));
  chooser.setFileMode(QFileDialog::ExistingFile);
  if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
  certificate_->setText(chooser.selectedFiles().front());
}

void ServerDialog::accept() {
  ServerFields f{encodeText(description_->text()), encodeText(host_->text()),
                 encodeText(ports_->text()), encodeText(password_->text()),
                 encodeText(group_->text())};
  QLineEdit* back = nullptr;
  switch (checkserver(&f, editnl_)) {
    case ServerCheck::Ok:
      break;
    case ServerCheck::NoDescription:
    case ServerCheck::BadDescription:
      back = description_;
      break;
    case ServerCheck::Duplicate:
      QMessageBox::warning(this, QString::fromLatin1(kAppName),
                           QStringLiteral("An entry with this description already exists!"));
      description_->setFocus();
      return;
    case ServerCheck::NoServer:
    case ServerCheck::BadServer:
      back = host_;
      break;
    case ServerCheck::NoPorts:
    case ServerCheck::BadPorts:
      back = ports_;
      break;
    case ServerCheck::BadPassword:
      back = password_;
      break;
  }
  if (back) {
    QApplication::beep();
    back->setFocus();
    return;
  }
  fields_ = std::move(f);
  QDialog::accept();
}

}  // namespace quib::ui
