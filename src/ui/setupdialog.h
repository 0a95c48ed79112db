#pragma once
// The setup dialog "SETUP_DLG" ("Quib Setup"): the identity and the server
// list, the local host and address, the connection options, the ident
// server and the firewall, on five pages. What it shows and stores is the
// logic's (net/setup.h); this is only the dialog.

#include <QDialog>

#include "net/setup.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace quib::ui {

class SetupDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SetupDialog(QWidget* parent);

 protected:
  void accept() override;
  void reject() override;

 private:
  QWidget* serversPage();
  QWidget* localPage();
  QWidget* optionsPage();
  QWidget* identPage();
  QWidget* firewallPage();

  void fillList(const std::string& select);
  std::vector<int> selection() const;
  void updateButtons();
  void updateEnabled();
  void addServer();
  void editServer();
  void deleteServer();
  void sortServers();
  void connectServers();
  SetupForm form() const;
  // Stores the fields; answers whether the dialog may close.
  bool store(bool connect);
  void focusOn(SetupField field);

  QTabWidget* pages_;
  QListWidget* list_;
  QPushButton *edit_, *delete_;
  QLineEdit *user_, *email_, *nick_, *anick_;
  QLineEdit *localHost_, *address_;
  QCheckBox *aglh_, *agip_;
  QRadioButton *normal_, *quick_;
  QCheckBox *pusd_, *totop_, *rtc_;
  QLineEdit *rtct_, *rtod_;
  QCheckBox *identserver_, *idisplay_;
  QLineEdit *userid_, *system_, *identport_;
  QCheckBox* ufw_;
  QLineEdit *socksHost_, *socksUser_, *socksPassword_, *socksPort_;
  bool addressChanged_ = false;
};

// Registers the dialog with the logic, which opens it for the Setup command.
void installSetupDialog();

}  // namespace quib::ui
