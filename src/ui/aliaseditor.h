#pragma once
// The alias editor "ALIAS_DLG": the alias file's name and every alias line
// in one text field, with OK, Cancel, Font, Load and Save To. What it shows
// and stores is the logic's (script/aliases.h); this is only the dialog.

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace quib::ui {

class AliasEditor : public QDialog {
  Q_OBJECT

 public:
  explicit AliasEditor(QWidget* parent);

  QPlainTextEdit* field() const { return field_; }

 protected:
  void accept() override;

 private:
  void showList();
  void updateCaption();
  void chooseFont();
  void loadFile();
  void saveFile();

  QLabel* file_;
  QPlainTextEdit* field_;
};

// Runs the editor as a modal dialog over the active window.
void showAliasDialog();

}  // namespace quib::ui
