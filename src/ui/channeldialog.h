#pragma once
// The channel dialog "CHAN_DLG" ("Quib Channel Central"): topic, modes and
// ban list of one channel. What it shows and sends is the logic's
// (lists/channeldialog.h); this is only the dialog.

#include <QDialog>

#include "lists/channeldialog.h"

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace quib::ui {

class ChannelDialog : public QDialog {
  Q_OBJECT

 public:
  ChannelDialog(QWidget* parent, const ChannelFields& shown);
  ChannelAnswer answer() const { return answer_; }

 private:
  void finish(ChannelAction action);

  ChannelFields shown_;
  ChannelAnswer answer_;
  QLineEdit *topic_, *key_, *limit_;
  QCheckBox *n_, *t_, *i_, *m_, *p_, *s_, *limited_, *keyed_;
  QListWidget* bans_;
};

void installChannelDialog();

}  // namespace quib::ui
