#pragma once
// The DCC options dialog "DCCOPT_DLG" ("Quib DCC Options"): answers to
// requests, limits, completion, the get folder and the time-outs. What it
// shows and stores is the logic's (dcc/dccoptions.h); this is only the
// dialog.

#include <QDialog>

#include "dcc/dccoptions.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace quib::ui {

class DccOptionsDialog : public QDialog {
  Q_OBJECT

 public:
  explicit DccOptionsDialog(QWidget* parent);

 protected:
  void accept() override;

 private:
  QButtonGroup* sendRequest_;
  QButtonGroup* chatRequest_;
  QCheckBox *minimizeGets_, *minimizeChats_, *autoResume_, *warning_;
  QSpinBox *sends_, *fileServers_;
  QLineEdit* getFolder_;
  QCheckBox *beepSend_, *beepGet_, *beepChat_, *closeSend_, *closeGet_, *closeChat_;
  QSpinBox *dialogTimeout_, *transferTimeout_, *fileServerTimeout_;
};

// Makes Options in the DCC menu open the dialog.
void installDccOptionsDialog();

}  // namespace quib::ui
