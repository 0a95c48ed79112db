#include "ui/historydialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/toolbar.h"

namespace quib {

std::optional<QString> runHistoryDialog(QWidget* parent, const QString& title,
                                        const QString& prompt, const QStringList& history,
                                        int maxLength, bool& cleared) {
  cleared = false;
  QDialog dialog(parent);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(new QLabel(prompt, &dialog));
  auto* row = new QHBoxLayout;
  auto* combo = new QComboBox(&dialog);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->addItems(history);
  combo->lineEdit()->setMaxLength(maxLength);
  combo->setMinimumContentsLength(30);
  if (!history.isEmpty()) combo->setCurrentIndex(0);
  combo->lineEdit()->selectAll();
  row->addWidget(combo, 1);
  auto* clear = new QPushButton(QStringLiteral("Clear"), &dialog);
  clear->setAutoDefault(false);
  clear->setToolTip(QStringLiteral("Empty the list of earlier entries"));
  QObject::connect(clear, &QPushButton::clicked, &dialog, [&] {
    const QString typed = combo->currentText();
    combo->clear();
    combo->setEditText(typed);
    cleared = true;
  });
  row->addWidget(clear);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
    // An empty entry is no answer: beep and stay.
    if (combo->currentText().trimmed().isEmpty()) {
      QApplication::beep();
      combo->setFocus();
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  layout->addWidget(buttons);
  combo->setFocus();
  ui::placeFromToolbar(&dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return combo->currentText();
}

}  // namespace quib
