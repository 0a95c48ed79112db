#include "ui/dccgetdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/convert.h"

namespace quib::ui {

namespace {

QLabel* value(const char* name, const QString& text) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

DccGetDialog::DccGetDialog(QWidget* parent, const DccGetFields& fields, int seconds)
    : QDialog(parent), fields_(fields) {
  setObjectName(QStringLiteral("DCCGET_DLG"));
  setWindowTitle(QStringLiteral("Quib DCC Get"));

  auto* who = value("nick", QStringLiteral("%1 wants to send you:").arg(decodeBytes(fields_.nick)));
  auto* info = new QGridLayout;
  info->addWidget(new QLabel(QStringLiteral("File:")), 0, 0);
  info->addWidget(value("file", decodeBytes(fields_.fileName)), 0, 1);
  info->addWidget(new QLabel(QStringLiteral("Size:")), 1, 0);
  info->addWidget(value("size", fields_.size ? QStringLiteral("%1 bytes").arg(fields_.size)
                                             : QStringLiteral("[unknown]")),
                  1, 1);
  // Anyone may offer: where the offer points is part of deciding.
  info->addWidget(new QLabel(QStringLiteral("From:")), 2, 0);
  info->addWidget(value("address", decodeBytes(fields_.peerAddress)), 2, 1);
  info->setColumnStretch(1, 1);

  saveAs_ = new QLineEdit(QFile::decodeName(fields_.saveAs.c_str()));
  saveAs_->setObjectName(QStringLiteral("saveAs"));
  saveAs_->setMinimumWidth(320);
  auto* browse = new QPushButton(QStringLiteral("?"));
  browse->setObjectName(QStringLiteral("browse"));
  browse->setAutoDefault(false);
  browse->setFixedWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("?")) * 4 + 16);
  connect(browse, &QPushButton::clicked, this, &DccGetDialog::browse);
  auto* target = new QHBoxLayout;
  target->addWidget(new QLabel(QStringLiteral("Save As:")));
  target->addWidget(saveAs_, 1);
  target->addWidget(browse);

  minimize_ = new QCheckBox(QStringLiteral("Minimize"));
  minimize_->setObjectName(QStringLiteral("minimize"));
  minimize_->setChecked(fields_.minimize);

  auto* buttons = new QDialogButtonBox(this);
  auto* get = buttons->addButton(QStringLiteral("Get"), QDialogButtonBox::AcceptRole);
  get->setObjectName(QStringLiteral("get"));
  get->setDefault(true);
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(who);
  layout->addLayout(info);
  layout->addLayout(target);
  layout->addWidget(minimize_);
  layout->addWidget(buttons);

  if (seconds > 0) QTimer::singleShot(seconds * 1000, this, &QDialog::reject);
}

void DccGetDialog::browse() {
  QString start = saveAs_->text();
  if (start.isEmpty()) start = QFile::decodeName(fields_.folder.c_str());
  const QString chosen = QFileDialog::getSaveFileName(
      this, QStringLiteral("Quib Save file to..."), start, QStringLiteral("*"));
  if (!chosen.isEmpty()) saveAs_->setText(QDir::toNativeSeparators(chosen));
}

void DccGetDialog::accept() {
  if (saveAs_->text().isEmpty()) {
    QApplication::beep();
    saveAs_->setFocus();
    return;
  }
  fields_.saveAs = QFile::encodeName(saveAs_->text()).toStdString();
  fields_.minimize = minimize_->isChecked();
  QDialog::accept();
}

}  // namespace quib::ui
