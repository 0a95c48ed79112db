#pragma once
// The online timer dialog "TIMER_DLG" ("Quib Online Timer"): the switch,
// whether the time starts again at each connection, the time counting while
// the dialog is open and the last reset. What it changes and stores is the
// logic's (app/onlinetimer.h); this is only the dialog.

#include <QDialog>

#include "app/onlinetimer.h"

class QCheckBox;
class QLabel;
class QRadioButton;

namespace quib::ui {

class OnlineTimerDialog : public QDialog {
  Q_OBJECT

 public:
  explicit OnlineTimerDialog(QWidget* parent);

  // The time as the clock has counted it and the last reset.
  void refresh();

 public slots:
  void accept() override;
  void reject() override;

 private:
  OnlineTimerEdit edit_;
  QCheckBox* on_;
  QRadioButton* keep_;
  QLabel* current_;
  QLabel* lastReset_;
};

// Makes the menu's "Timer" and the tool bar's button open the dialog.
void installOnlineTimerDialog();

}  // namespace quib::ui
