#pragma once
// The DCC Get dialog ("Quib DCC Get"): who offers which file, its size and
// the address the offer came from, where to save it (typed, or browsed to
// with "?"), and the Minimize box. It closes as Cancel once its seconds
// have passed. It only edits the fields; the logic (dcc/dialogs.cpp)
// decides.

#include <QDialog>

#include "app/windowservices.h"

class QCheckBox;
class QLineEdit;

namespace quib::ui {

class DccGetDialog : public QDialog {
  Q_OBJECT

 public:
  DccGetDialog(QWidget* parent, const DccGetFields& fields, int seconds);
  const DccGetFields& fields() const { return fields_; }

 protected:
  void accept() override;

 private:
  void browse();

  DccGetFields fields_;
  QLineEdit* saveAs_;
  QCheckBox* minimize_;
};

}  // namespace quib::ui
