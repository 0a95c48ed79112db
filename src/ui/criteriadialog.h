#pragma once
// The channels list's criteria dialog "CPARMS_DLG" and the lock over its
// hide options "LOCK_DLG". What they show and store is the logic's
// (lists/channelcriteria.h); these are only the widgets.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quib::ui {

class CriteriaDialog : public QDialog {
  Q_OBJECT

 public:
  CriteriaDialog(QWidget* parent, bool fromMenu);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void store();
  void showLock();
  void lockOrUnlock();

  QComboBox* match_;
  QPushButton* clear_;
  QCheckBox *topics_, *nosort_, *hide_, *alphanumeric_;
  QSpinBox *min_, *max_;
  QLineEdit* hideText_;
  QGroupBox* hideGroup_;
  QPushButton *apply_, *getList_, *ok_, *lock_;
  bool stored_ = false;
};

// Makes the menu and the list window's menu open the dialog.
void installCriteriaDialog();

}  // namespace quib::ui
