#include "ui/onlinetimerdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "config/options.h"
#include "ui/convert.h"
#include "ui/toolbar.h"

namespace quib::ui {

namespace {

// The dialog while it is open (one at a time).
QPointer<OnlineTimerDialog> openDialog;

QLabel* named(const char* name, const QString& text = {}) {
  auto* label = new QLabel(text);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

OnlineTimerDialog::OnlineTimerDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TIMER_DLG"));
  setWindowTitle(QStringLiteral("Quib Online Timer"));

  on_ = new QCheckBox(QStringLiteral("Online timer:"));
  on_->setObjectName(QStringLiteral("on"));
  on_->setChecked(opt.olt != 0);
  auto* resetOnConnect = new QRadioButton(QStringLiteral("Reset timer on connect"));
  resetOnConnect->setObjectName(QStringLiteral("resetOnConnect"));
  keep_ = new QRadioButton(QStringLiteral("Keep timer until reset"));
  keep_->setObjectName(QStringLiteral("keep"));
  auto* choice = new QButtonGroup(this);
  choice->addButton(resetOnConnect);
  choice->addButton(keep_);
  (opt.oltc ? keep_ : resetOnConnect)->setChecked(true);

  current_ = named("current", decodeBytes(onlinetime()));
  lastReset_ = named("lastReset", decodeBytes(lastresettext()));
  // Room for a date from the start, so that a Reset does not widen the dialog.
  lastReset_->setMinimumWidth(
      lastReset_->fontMetrics().horizontalAdvance(QStringLiteral("Wed Sep 30 00:00:00 2000")));
  auto* reset = new QPushButton(QStringLiteral("Reset"));
  reset->setObjectName(QStringLiteral("reset"));
  reset->setAutoDefault(false);

  connect(on_, &QCheckBox::toggled, this, [this](bool on) { edit_.setCounting(on); });
  connect(reset, &QPushButton::clicked, this, [this] {
    edit_.reset();
    refresh();
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(on_, 0, 0);
  grid->addWidget(resetOnConnect, 1, 0, 1, 3);
  grid->addWidget(keep_, 2, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Current Timer:")), 3, 0);
  grid->addWidget(current_, 3, 1);
  grid->addWidget(reset, 3, 2);
  grid->addWidget(new QLabel(QStringLiteral("Last Reset On:")), 4, 0);
  grid->addWidget(lastReset_, 4, 1, 1, 2);
  grid->setColumnStretch(1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(buttons);
}

void OnlineTimerDialog::refresh() {
  current_->setText(decodeBytes(onlinetime()));
  lastReset_->setText(decodeBytes(lastresettext()));
}

void OnlineTimerDialog::accept() {
  edit_.ok(on_->isChecked(), keep_->isChecked());
  QDialog::accept();
}

void OnlineTimerDialog::reject() {
  edit_.cancel();
  QDialog::reject();
}

void installOnlineTimerDialog() {
  setOnlineTimerDialog(
      [] {
        OnlineTimerDialog dialog(QApplication::activeWindow());
        placeFromToolbar(&dialog);
        openDialog = &dialog;
        dialog.exec();
      },
      [] {
        if (openDialog) openDialog->refresh();
      });
}

}  // namespace quib::ui
