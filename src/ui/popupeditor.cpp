#include "ui/popupeditor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/settings.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

const char* const kListNames[] = {"Main Window", "Query/Chat Window", "Nick Name List",
                                  "Menu Bar"};

QString folderOf(const std::string& file) {
  if (file.empty()) return QFile::decodeName(szPATH.c_str());
  return QFileInfo(QFile::decodeName(file.c_str())).absolutePath();
}

}  // namespace

PopupEditor::PopupEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("POPUP_DLG"));
  setWindowTitle(QStringLiteral("Quib Popups"));
  for (const PopupKind kind :
       {PopupKind::Main, PopupKind::Query, PopupKind::NickList, PopupKind::Bar})
    opened_[static_cast<int>(kind)] = popupactive(kind);
  file_ = new QLabel(this);
  lists_ = new QComboBox(this);
  for (const char* name : kListNames) lists_->addItem(QString::fromLatin1(name));
  active_ = new QCheckBox(QStringLiteral("Menu is &active"), this);
  field_ = new QPlainTextEdit(this);
  field_->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* loadButton = buttons->addButton(QStringLiteral("&Load..."), QDialogButtonBox::ActionRole);
  auto* saveButton =
      buttons->addButton(QStringLiteral("&Save To..."), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(loadButton, &QPushButton::clicked, this, &PopupEditor::loadFile);
  connect(saveButton, &QPushButton::clicked, this, &PopupEditor::saveFile);
  connect(lists_, &QComboBox::currentIndexChanged, this, &PopupEditor::switchList);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(lists_);
  layout->addWidget(active_);
  layout->addWidget(field_, 1);
  layout->addWidget(buttons);
  resize(560, 420);
  showList();
}

void PopupEditor::showList() {
  file_->setText(QFile::decodeName(pfile.c_str()));
  active_->setChecked(popupactive(shown_));
  field_->setPlainText(decodeBytes(popupeditortext(shown_)));
}

void PopupEditor::storeList() {
  popupeditorstore(shown_, encodeText(field_->toPlainText()), active_->isChecked());
}

void PopupEditor::switchList(int index) {
  storeList();
  shown_ = static_cast<PopupKind>(index);
  showList();
}

void PopupEditor::accept() {
  storeList();
  // A failed save keeps the new lists, which the shutdown saves again.
  popupeditorsave();
  QDialog::accept();
}

void PopupEditor::reject() {
  popupeditorcancel(opened_);
  QDialog::reject();
}

void PopupEditor::loadFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Quib Load Popups from..."),
                                   folderOf(pfile), QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  if (!loadpopupfile(QFile::encodeName(path).toStdString())) {
    QApplication::beep();
    return;
  }
  showList();
}

void PopupEditor::saveFile() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Quib Save Popups to..."),
                                   QFile::decodeName(pfile.c_str()), QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  storeList();
  if (!savepopupfile(QFile::encodeName(path).toStdString())) QApplication::beep();
  file_->setText(QFile::decodeName(pfile.c_str()));
}

void showPopupDialog() {
  PopupEditor editor(QApplication::activeWindow());
  editor.exec();
}

}  // namespace quib::ui
