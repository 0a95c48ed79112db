#include "ui/folderdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/settings.h"
#include "lists/channelsfolder.h"
#include "net/connection.h"
#include "ui/convert.h"
#include "ui/dialogbutton.h"
#include "ui/toolbar.h"

namespace quib::ui {

namespace {

// The folder while it is open (one at a time).
QPointer<FolderDialog> openFolder;

}  // namespace

FolderDialog::FolderDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("JOIN_DLG"));
  setWindowTitle(QStringLiteral("Quib Channels Folder"));
  name_ = new QLineEdit;
  name_->setObjectName(QStringLiteral("name"));
  name_->setMaxLength(200);
  list_ = new QListWidget;
  list_->setObjectName(QStringLiteral("folder"));
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const LineNode& n : szjoin) list_->addItem(decodeBytes(n.text));
  popUp_ = new QCheckBox(QStringLiteral("Pop up folder on connect"));
  popUp_->setObjectName(QStringLiteral("popUp"));
  popUp_->setChecked(folderpopsup());

  QPushButton* add = dialogButton("add", QStringLiteral("Add to list"));
  QPushButton* remove = dialogButton("delete", QStringLiteral("Delete"));
  QPushButton* joinButton = dialogButton("join", QStringLiteral("Join"));
  joinButton->setDefault(true);
  QPushButton* names = dialogButton("names", QStringLiteral("Names"));
  QPushButton* ok = dialogButton("ok", QStringLiteral("OK"));
  add->setEnabled(connected());
  names->setEnabled(connected());

  connect(add, &QPushButton::clicked, this, [this] {
    const auto entry = folderentry(encodeText(name_->text()), entries());
    if (!entry) return QApplication::beep();
    list_->addItem(decodeBytes(*entry));
    name_->clear();
  });
  connect(remove, &QPushButton::clicked, this, [this] { qDeleteAll(list_->selectedItems()); });
  connect(joinButton, &QPushButton::clicked, this, &FolderDialog::join);
  connect(list_, &QListWidget::itemDoubleClicked, this, &FolderDialog::join);
  connect(names, &QPushButton::clicked, this,
          [this] { DoAll("NAMES", encodeText(name_->text()), selected()); });
  connect(ok, &QPushButton::clicked, this, [this] {
    keep();
    accept();
  });

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Enter name of channel to join:")), 0, 0, 1, 2);
  layout->addWidget(name_, 1, 0, 1, 2);
  layout->addWidget(list_, 2, 0, 6, 1);
  int row = 2;
  for (QPushButton* b : {add, remove, joinButton, names, ok}) layout->addWidget(b, row++, 1);
  layout->addWidget(popUp_, 8, 0, 1, 2);
}

std::vector<std::string> FolderDialog::entries() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i) out.push_back(encodeText(list_->item(i)->text()));
  return out;
}

std::vector<std::string> FolderDialog::selected() const {
  std::vector<std::string> out;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->isSelected()) out.push_back(encodeText(list_->item(i)->text()));
  return out;
}

void FolderDialog::keep() {
  storefolder(entries(), popUp_->isChecked());
}

void FolderDialog::join() {
  DoAll("JOIN", encodeText(name_->text()), selected());
  keep();
  accept();
}

void installFolderDialog() {
  setFolderDialog(
      [] {
        if (openFolder) return openFolder->raise();
        FolderDialog dialog(QApplication::activeWindow());
        placeFromToolbar(&dialog);
        openFolder = &dialog;
        dialog.exec();
      },
      [] {
        if (openFolder) openFolder->reject();
      });
}

}  // namespace quib::ui
