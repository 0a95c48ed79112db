#include "ui/criteriadialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <climits>

#include "lists/channelcriteria.h"
#include "lists/channellist.h"
#include "ui/convert.h"
#include "ui/dialogbutton.h"
#include "ui/toolbar.h"

namespace quib::ui {

namespace {

constexpr int kTextMax = 255;

QCheckBox* tick(const char* name, const QString& label, bool on) {
  auto* box = new QCheckBox(label);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

// "LOCK_DLG": one password, or two when locking.
class LockDialog : public QDialog {
 public:
  LockDialog(QWidget* parent, bool locking) : QDialog(parent), locking_(locking) {
    setObjectName(QStringLiteral("LOCK_DLG"));
    setWindowTitle(locking ? QStringLiteral("Lock") : QStringLiteral("Unlock"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(locking ? QStringLiteral("Enter a password to lock the \"Hide\" options.")
                           : QStringLiteral("Enter a password to unlock options.")));
    first_ = field("password");
    layout->addWidget(first_);
    if (locking) {
      second_ = field("again");
      layout->addWidget(second_);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &LockDialog::tryIt);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
  }

 private:
  QLineEdit* field(const char* name) {
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(kTextMax);
    return edit;
  }
  // A wrong or too short entry beeps and clears the fields.
  void tryIt() {
    const std::string password = encodeText(first_->text());
    const LockResult result =
        locking_ ? lockcparms(password, encodeText(second_->text())) : unlockcparms(password);
    if (result == LockResult::Done) return accept();
    QApplication::beep();
    first_->clear();
    if (second_) second_->clear();
    first_->setFocus();
  }

  bool locking_;
  QLineEdit* first_ = nullptr;
  QLineEdit* second_ = nullptr;
};

}  // namespace

CriteriaDialog::CriteriaDialog(QWidget* parent, bool fromMenu) : QDialog(parent) {
  setObjectName(QStringLiteral("CPARMS_DLG"));
  setWindowTitle(fromMenu ? QStringLiteral("List Channels")
                          : QStringLiteral("Change List Parameters"));
  const CriteriaFields f = criteriafields();

  match_ = new QComboBox;
  match_->setObjectName(QStringLiteral("match"));
  match_->setEditable(true);
  match_->setMaxCount(11);
  for (const std::string& h : f.history) match_->addItem(decodeBytes(h));
  match_->setEditText(decodeBytes(f.match));
  match_->lineEdit()->setMaxLength(kTextMax);
  clear_ = dialogButton("clear", QStringLiteral("x"));
  connect(clear_, &QPushButton::clicked, this, [this] {
    // Empties the text; an empty one forgets the history.
    if (!match_->currentText().isEmpty()) return match_->setEditText({});
    clearmatchhistory();
    match_->clear();
  });
  topics_ = tick("topics", QStringLiteral("Match text in topics"), f.topics);
  nosort_ = tick("nosort", QStringLiteral("Do not sort channel list"), f.nosort);
  min_ = new QSpinBox;
  min_->setObjectName(QStringLiteral("min"));
  max_ = new QSpinBox;
  max_->setObjectName(QStringLiteral("max"));
  for (QSpinBox* box : {min_, max_}) box->setRange(INT_MIN, INT_MAX);
  min_->setValue(f.min);
  max_->setValue(f.max);

  auto* listGroup = new QGroupBox(QStringLiteral("List channels which match these criteria:"));
  auto* listLayout = new QGridLayout(listGroup);
  listLayout->addWidget(new QLabel(QStringLiteral("Match text:")), 0, 0);
  listLayout->addWidget(match_, 0, 1);
  listLayout->addWidget(clear_, 0, 2);
  listLayout->addWidget(topics_, 1, 0, 1, 3);
  listLayout->addWidget(nosort_, 2, 0, 1, 3);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("Number of people on a channel:")));
  range->addWidget(new QLabel(QStringLiteral("min")));
  range->addWidget(min_);
  range->addWidget(new QLabel(QStringLiteral("max")));
  range->addWidget(max_);
  listLayout->addLayout(range, 3, 0, 1, 3);
  listLayout->setColumnStretch(1, 1);
  clear_->setFixedWidth(clear_->fontMetrics().horizontalAdvance(QStringLiteral("xxx")) + 12);

  hide_ = tick("hide", QStringLiteral("Hide channels matching text:"), f.hide);
  hideText_ = new QLineEdit(decodeBytes(f.hideText));
  hideText_->setObjectName(QStringLiteral("hideText"));
  hideText_->setMaxLength(kTextMax);
  alphanumeric_ =
      tick("alphanumeric", QStringLiteral("Hide non-alphanumeric channels"), f.alphanumeric);
  hideGroup_ = new QGroupBox(QStringLiteral("Hide channels which match these criteria:"));
  auto* hideLayout = new QGridLayout(hideGroup_);
  hideLayout->addWidget(hide_, 0, 0);
  hideLayout->addWidget(hideText_, 0, 1);
  hideLayout->addWidget(alphanumeric_, 1, 0, 1, 2);

  apply_ = dialogButton("apply", QStringLiteral("Apply"));
  apply_->setEnabled(f.canApply);
  getList_ = dialogButton("getList", QStringLiteral("Get List!"));
  ok_ = dialogButton("ok", QStringLiteral("OK"));
  ok_->setDefault(true);
  lock_ = dialogButton("lock", QStringLiteral("Lock"));
  connect(apply_, &QPushButton::clicked, this, [this] {
    store();
    accept();
    refilterlist();
  });
  connect(getList_, &QPushButton::clicked, this, [this] {
    store();
    accept();
    sendlistrequest();
  });
  connect(ok_, &QPushButton::clicked, this, [this] {
    store();
    accept();
  });
  connect(lock_, &QPushButton::clicked, this, &CriteriaDialog::lockOrUnlock);
  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {apply_, getList_, ok_, lock_}) buttons->addWidget(b);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(listGroup);
  layout->addWidget(hideGroup_);
  layout->addLayout(buttons);
  showLock();
}

void CriteriaDialog::showLock() {
  const bool locked = cplocked();
  for (QWidget* w : {static_cast<QWidget*>(hide_), static_cast<QWidget*>(hideText_),
                     static_cast<QWidget*>(alphanumeric_)})
    w->setEnabled(!locked);
  hideGroup_->setVisible(!locked);
  lock_->setText(locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"));
  adjustSize();
}

void CriteriaDialog::lockOrUnlock() {
  LockDialog lock(this, !cplocked());
  lock.exec();
  showLock();
}

void CriteriaDialog::store() {
  if (stored_) return;
  stored_ = true;
  CriteriaFields f;
  f.match = encodeText(match_->currentText());
  f.topics = topics_->isChecked();
  f.nosort = nosort_->isChecked();
  f.min = min_->value();
  f.max = max_->value();
  f.hide = hide_->isChecked();
  f.hideText = encodeText(hideText_->text());
  f.alphanumeric = alphanumeric_->isChecked();
  storecriteria(f);
}

// The cancel key stores too; closing from the window menu keeps only the
// history and lock.
void CriteriaDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    store();
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CriteriaDialog::closeEvent(QCloseEvent* event) {
  if (!stored_) savecparms();
  QDialog::closeEvent(event);
}

void installCriteriaDialog() {
  setCriteriaDialog([](bool fromMenu) {
    QWidget* parent = QApplication::activeWindow();
    if (oldLockDropped()) {
      // A lock an earlier release kept in a form that reads back is not
      // trusted: the hide options are open until a new lock is chosen.
      forgetOldLock();
      QMessageBox::information(parent, QStringLiteral("Lock"),
                               QStringLiteral("The lock of the \"Hide\" options was stored in "
                                              "an old form and no longer holds. Choose a new "
                                              "password to lock them again."));
      LockDialog lock(parent, true);
      lock.exec();
    }
    CriteriaDialog dialog(parent, fromMenu);
    placeFromToolbar(&dialog);
    dialog.exec();
  });
}

}  // namespace quib::ui
