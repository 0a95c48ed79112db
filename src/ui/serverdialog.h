#pragma once
// The server dialog "ADDSERVER_DLG": one entry of the server list, to add
// ("Quib Add Server") or edit ("Quib Edit Server"). Its checks are the
// logic's (net/setup.h); this is only the dialog.

#include <QDialog>

#include "config/entrylogin.h"
#include "config/serverentry.h"

class QLineEdit;

namespace quib::ui {

class ServerDialog : public QDialog {
  Q_OBJECT

 public:
  // editnl is the entry being edited (none when adding).
  ServerDialog(QWidget* parent, const ServerFields& fields, const LineNode* editnl);

  const ServerFields& fields() const { return fields_; }
  // The SASL account (none without an account) and the client certificate
  // the entry logs on with.
  EntryLogin login() const;

 protected:
  void accept() override;

 private:
  void chooseCertificate();

  ServerFields fields_;
  const LineNode* editnl_;
  QLineEdit *description_, *host_, *ports_, *group_, *password_, *saslAccount_, *saslPassword_,
      *certificate_;
};

}  // namespace quib::ui
