#pragma once
// "CONVERT_DLG": the warning that the settings file holds definitions in an
// old format, with the backup file's name to edit. It has no Cancel: only
// Convert! ends it, and Escape does nothing.

#include <QDialog>
#include <string>

class QLineEdit;

namespace quib::ui {

class ConvertDialog : public QDialog {
  Q_OBJECT

 public:
  ConvertDialog(QWidget* parent, const std::string& settingsFile, const std::string& proposed);
  std::string backupName() const;

 public slots:
  void reject() override {}

 private:
  void browse();

  QLineEdit* name_;
};

}  // namespace quib::ui
