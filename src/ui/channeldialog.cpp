#include "ui/channeldialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/convert.h"
#include "ui/dialogbutton.h"

namespace quib::ui {

namespace {

constexpr int kTopicMax = 345;

}  // namespace

ChannelDialog::ChannelDialog(QWidget* parent, const ChannelFields& shown)
    : QDialog(parent), shown_(shown) {
  setObjectName(QStringLiteral("CHAN_DLG"));
  setWindowTitle(QStringLiteral("Quib Channel Central"));
  topic_ = new QLineEdit(decodeBytes(shown.topic));
  topic_->setObjectName(QStringLiteral("topic"));
  topic_->setMaxLength(kTopicMax);
  topic_->setReadOnly(!shown.topicEditable);
  // A topic longer than the field shows from its beginning.
  topic_->setCursorPosition(0);

  // A box the user may not change keeps its state when clicked.
  auto tick = [&](const char* name, const QString& label, bool on) {
    auto* box = new QCheckBox(label);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(on);
    if (!shown.modesEditable) box->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (!shown.modesEditable) box->setFocusPolicy(Qt::NoFocus);
    return box;
  };
  n_ = tick("n", QStringLiteral("No external messages"), shown.n);
  t_ = tick("t", QStringLiteral("Only ops change Topic"), shown.t);
  i_ = tick("i", QStringLiteral("Invite only"), shown.i);
  m_ = tick("m", QStringLiteral("Moderated"), shown.m);
  p_ = tick("p", QStringLiteral("Private"), shown.p);
  s_ = tick("s", QStringLiteral("Secret"), shown.s);
  limited_ = tick("limited", QStringLiteral("Limited to"), shown.limited);
  keyed_ = tick("keyed", QStringLiteral("Key"), shown.keyed);
  limit_ = new QLineEdit(decodeBytes(shown.limit));
  limit_->setObjectName(QStringLiteral("limit"));
  key_ = new QLineEdit(decodeBytes(shown.key));
  key_->setObjectName(QStringLiteral("key"));
  for (QLineEdit* e : {limit_, key_}) e->setReadOnly(!shown.modesEditable);

  auto* modes = new QGroupBox(decodeBytes(shown.status));
  modes->setObjectName(QStringLiteral("status"));
  auto* grid = new QGridLayout(modes);
  int place = 0;
  for (QCheckBox* box : {n_, t_, i_, m_, p_, s_}) {
    grid->addWidget(box, place / 2, place % 2);
    ++place;
  }
  grid->addWidget(limited_, 3, 0);
  grid->addWidget(limit_, 3, 1);
  grid->addWidget(keyed_, 4, 0);
  grid->addWidget(key_, 4, 1);

  bans_ = new QListWidget;
  bans_->setObjectName(QStringLiteral("bans"));
  bans_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  for (const std::string& mask : shown.bans) bans_->addItem(decodeBytes(mask));
  // A "&" of the channel's name is no shortcut.
  QString name = decodeBytes(shown.channel);
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  auto* bansLabel = new QLabel(QStringLiteral("%1 &ban list").arg(name));
  bansLabel->setBuddy(bans_);

  QPushButton* apply = dialogButton("apply", QStringLiteral("Apply Changes"));
  QPushButton* unban = dialogButton("unban", QStringLiteral("Unban"));
  QPushButton* cancel = dialogButton("cancel", QStringLiteral("Cancel"));
  apply->setEnabled(shown.canApply);
  unban->setEnabled(shown.op);
  connect(apply, &QPushButton::clicked, this, [this] { finish(ChannelAction::Apply); });
  connect(unban, &QPushButton::clicked, this, [this] { finish(ChannelAction::Unban); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {apply, unban, cancel}) buttons->addWidget(b);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Topic:")));
  layout->addWidget(topic_);
  layout->addWidget(modes);
  layout->addWidget(bansLabel);
  layout->addWidget(bans_);
  layout->addLayout(buttons);
  cancel->setFocus();
}

void ChannelDialog::finish(ChannelAction action) {
  answer_.action = action;
  ChannelFields& f = answer_.fields;
  f = shown_;
  f.topic = encodeText(topic_->text());
  f.n = n_->isChecked();
  f.t = t_->isChecked();
  f.i = i_->isChecked();
  f.m = m_->isChecked();
  f.p = p_->isChecked();
  f.s = s_->isChecked();
  f.limited = limited_->isChecked();
  f.keyed = keyed_->isChecked();
  f.limit = encodeText(limit_->text());
  f.key = encodeText(key_->text());
  answer_.topicEdited = topic_->isModified();
  for (int i = 0; i < bans_->count(); ++i)
    if (bans_->item(i)->isSelected()) answer_.unban.push_back(encodeText(bans_->item(i)->text()));
  accept();
}

void installChannelDialog() {
  setChannelDialog([](const ChannelFields& shown) {
    ChannelDialog dialog(QApplication::activeWindow(), shown);
    dialog.exec();
    return dialog.answer();
  });
}

}  // namespace quib::ui
