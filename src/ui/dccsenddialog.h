#pragma once
// The DCC Send dialog ("Quib DCC Send"): the nick with the DCC nick
// history, a folder tree and the files of the chosen folder (several may be
// selected) with their count and total size, the packet size and the
// Minimize, Fast Send and Fill Spaces boxes. It only edits the fields; the
// logic (dcc/dialogs.cpp) stores and sends.

#include <QDialog>
#include <QModelIndexList>

#include "app/windowservices.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QTreeView;

namespace quib::ui {

class DccSendDialog : public QDialog {
  Q_OBJECT

 public:
  DccSendDialog(QWidget* parent, const DccSendFields& fields);
  const DccSendFields& fields() const { return fields_; }

 protected:
  void accept() override;

 private:
  void showFolder(const QString& folder);
  void updateSelected();
  QModelIndexList chosenFiles() const;

  DccSendFields fields_;
  QComboBox* nick_;
  QFileSystemModel* folders_;
  QFileSystemModel* files_;
  QTreeView* tree_;
  QListView* list_;
  QLabel* selected_;
  QLabel* total_;
  QLineEdit* packet_;
  QCheckBox *minimize_, *fastSend_, *fillSpaces_;
};

}  // namespace quib::ui
