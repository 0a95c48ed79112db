#include "ui/convertdialog.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/help.h"
#include "config/settings.h"

namespace quib::ui {

namespace {

// The manual's page on definitions of earlier releases.
constexpr int kConvertHelpTopic = 60;

QLabel* centred(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

}  // namespace

ConvertDialog::ConvertDialog(QWidget* parent, const std::string& settingsFile,
                             const std::string& proposed)
    : QDialog(parent) {
  setObjectName(QStringLiteral("CONVERT_DLG"));
  setWindowTitle(QStringLiteral("Quib Conversion Warning!"));
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(
      centred(QStringLiteral("Quib found Remote Command and Event definitions in"), this));
  layout->addWidget(centred(QFile::decodeName(settingsFile.c_str()), this));
  layout->addWidget(
      centred(QStringLiteral("that have been written in an OLD definition format."), this));
  layout->addWidget(centred(QStringLiteral("These will NOT work with this version of Quib!"), this));
  layout->addWidget(centred(QStringLiteral("Quib will automatically convert them to the new "
                                           "format and make a backup of the old INI file to"),
                            this));
  name_ = new QLineEdit(QFile::decodeName(proposed.c_str()), this);
  layout->addWidget(name_);
  auto* buttons = new QHBoxLayout;
  auto* browse = new QPushButton(QStringLiteral("?"), this);
  auto* convert = new QPushButton(QStringLiteral("Convert!"), this);
  auto* more = new QPushButton(QStringLiteral("More &Information..."), this);
  convert->setDefault(true);
  buttons->addWidget(browse);
  buttons->addStretch(1);
  buttons->addWidget(convert);
  buttons->addWidget(more);
  layout->addLayout(buttons);
  connect(browse, &QPushButton::clicked, this, &ConvertDialog::browse);
  connect(convert, &QPushButton::clicked, this, &QDialog::accept);
  connect(more, &QPushButton::clicked, this, [] { showHelpTopic(kConvertHelpTopic); });
}

std::string ConvertDialog::backupName() const {
  return QFile::encodeName(name_->text()).toStdString();
}

void ConvertDialog::browse() {
  const QString typed = name_->text();
  const QString folder =
      typed.isEmpty() ? QFile::decodeName(szPATH.c_str()) : QFileInfo(typed).absolutePath();
  const QString chosen =
      QFileDialog::getSaveFileName(this, QStringLiteral("Quib Backup INI to..."), folder);
  if (!chosen.isEmpty()) name_->setText(chosen);
}

}  // namespace quib::ui
