#pragma once
// The user-information dialog "UWHO_DLG": what a lookup found about a nick,
// the user-central list of people noted before, buttons that send the nick
// CTCP requests, and a box for their replies. What it shows and does is the
// logic's (remote/uwho.h); this is only the dialog.

#include <QDialog>
#include <vector>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace quib::ui {

class UserInfoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit UserInfoDialog(QWidget* parent);

  void showReply(const QString& text);

 private:
  void showInfo();
  void showCentralList();
  void addPerson();
  void removePerson();
  void selectPerson();
  void updateButtons();

  QPlainTextEdit* info_;
  QListWidget* people_;
  QLineEdit* reply_;
  QPushButton* remove_;
  std::vector<QPushButton*> requests_;
};

// Registers the dialog with the logic, which opens it when a lookup ends
// and on /uwho.
void installUserInfoDialog();

}  // namespace quib::ui
