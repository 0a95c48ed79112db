#pragma once
// The popup editor "POPUP_DLG": one of the four popup lists in a text field,
// the menu-is-active check box, OK, Cancel, Load and Save To. What it shows
// and stores is the logic's (remote/popups.h); this is only the dialog.

#include <QDialog>

#include "remote/popups.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;

namespace quib::ui {

class PopupEditor : public QDialog {
  Q_OBJECT

 public:
  explicit PopupEditor(QWidget* parent);

  QPlainTextEdit* field() const { return field_; }
  QComboBox* lists() const { return lists_; }
  QCheckBox* active() const { return active_; }

 protected:
  void accept() override;
  void reject() override;

 private:
  void showList();
  void storeList();
  void switchList(int index);
  void loadFile();
  void saveFile();

  QLabel* file_;
  QComboBox* lists_;
  QCheckBox* active_;
  QPlainTextEdit* field_;
  PopupKind shown_ = PopupKind::Main;
  bool opened_[4];  // the switches as the editor found them
};

// Runs the editor as a modal dialog over the active window.
void showPopupDialog();

}  // namespace quib::ui
