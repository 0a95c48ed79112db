#pragma once
// The channels folder "JOIN_DLG" ("Quib Channels Folder"). What it shows,
// sends and stores is the logic's (lists/channelsfolder.h); this is only the
// dialog.

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QLineEdit;
class QListWidget;

namespace quib::ui {

class FolderDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FolderDialog(QWidget* parent);

 private:
  std::vector<std::string> entries() const;
  std::vector<std::string> selected() const;
  void join();
  void keep();

  QLineEdit* name_;
  QListWidget* list_;
  QCheckBox* popUp_;
};

// Makes the menu, and the end of a logon, open the folder; the end of the
// connection closes it.
void installFolderDialog();

}  // namespace quib::ui
