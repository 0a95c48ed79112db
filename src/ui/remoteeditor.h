#pragma once
// The remote editor "REMOTE_DLG": one of the remote lists (users,
// variables, commands, events, raw) at a time in a text field, with its
// listening switch, the default user level, the internal address list
// switch, Load and Save To. What it shows and stores is the logic's
// (remote/definitions.h); this is only the dialog.

#include <QDialog>

#include "config/lists.h"
#include "remote/definitions.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;

namespace quib::ui {

class RemoteEditor : public QDialog {
  Q_OBJECT

 public:
  explicit RemoteEditor(QWidget* parent);

  QPlainTextEdit* field() const { return field_; }
  // The definition lines of the shown text whose grammar is wrong, first
  // ones first; empty when all are sound.
  QLabel* faults() const { return faults_; }
  // Shows another list, storing the shown one first when it was changed.
  void choose(RemoteList which);

 protected:
  void accept() override;
  void reject() override;

 private:
  void showList();
  void markFaults();
  bool storeShown();
  void loadFile();
  void saveFile();

  RemoteList shown_ = RemoteList::Events;
  RemoteSwitches before_;
  QButtonGroup* lists_;
  QLabel* file_;
  QPlainTextEdit* field_;
  QLabel* faults_;
  QCheckBox* listening_;
  QSpinBox* level_;
  QCheckBox* addresses_;
};

// Runs the editor as a modal dialog over the active window.
void showRemoteDialog();

}  // namespace quib::ui
