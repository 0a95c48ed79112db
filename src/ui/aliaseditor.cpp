#include "ui/aliaseditor.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/settings.h"
#include "script/aliases.h"
#include "ui/convert.h"
#include "ui/fonts.h"

namespace quib::ui {

namespace {

QString folderOf(const std::string& file) {
  return QFileInfo(QFile::decodeName(file.c_str())).absolutePath();
}

}  // namespace

AliasEditor::AliasEditor(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ALIAS_DLG"));
  file_ = new QLabel(this);
  field_ = new QPlainTextEdit(this);
  field_->setLineWrapMode(QPlainTextEdit::NoWrap);
  const EditorFont font = aliaseditorfont();
  field_->setFont(makeFont(font.face, font.size, font.weight));

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* fontButton = buttons->addButton(QStringLiteral("&Font..."), QDialogButtonBox::ActionRole);
  auto* loadButton = buttons->addButton(QStringLiteral("&Load..."), QDialogButtonBox::ActionRole);
  auto* saveButton =
      buttons->addButton(QStringLiteral("&Save To..."), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(fontButton, &QPushButton::clicked, this, &AliasEditor::chooseFont);
  connect(loadButton, &QPushButton::clicked, this, &AliasEditor::loadFile);
  connect(saveButton, &QPushButton::clicked, this, &AliasEditor::saveFile);
  connect(field_, &QPlainTextEdit::textChanged, this, &AliasEditor::updateCaption);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(file_);
  layout->addWidget(field_, 1);
  layout->addWidget(buttons);
  resize(560, 420);
  showList();
}

void AliasEditor::showList() {
  file_->setText(QFile::decodeName(afile.c_str()));
  field_->setPlainText(decodeBytes(aliaseditortext()));
  field_->document()->setModified(false);
  updateCaption();
}

void AliasEditor::updateCaption() {
  setWindowTitle(decodeBytes(aliaseditorcaption(encodeText(field_->toPlainText()))));
}

void AliasEditor::accept() {
  // A failed save keeps the new list, which the shutdown saves again.
  if (field_->document()->isModified()) aliaseditorapply(encodeText(field_->toPlainText()));
  QDialog::accept();
}

void AliasEditor::chooseFont() {
  if (const auto font = choosealiaseditorfont())
    field_->setFont(makeFont(font->face, font->size, font->weight));
}

void AliasEditor::loadFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, QStringLiteral("Quib Load Aliases from..."),
                                   folderOf(afile), QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  if (!loadaliasfile(QFile::encodeName(path).toStdString())) {
    QApplication::beep();
    return;
  }
  showList();
}

void AliasEditor::saveFile() {
  const QString path =
      QFileDialog::getSaveFileName(this, QStringLiteral("Quib Save Aliases to..."),
                                   QFile::decodeName(afile.c_str()), QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  if (!savealiasfile(QFile::encodeName(path).toStdString())) QApplication::beep();
  file_->setText(QFile::decodeName(afile.c_str()));
}

void showAliasDialog() {
  AliasEditor editor(QApplication::activeWindow());
  editor.exec();
}

}  // namespace quib::ui
