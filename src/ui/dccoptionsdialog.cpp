#include "ui/dccoptionsdialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <climits>

#include "app/help.h"
#include "config/loadini.h"
#include "config/settings.h"
#include "ui/convert.h"
#include "ui/helpviewer.h"

namespace quib::ui {

namespace {

QCheckBox* tick(const char* name, const QString& text, bool on) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

// A number field: what was typed is stored, the limits are the logic's.
QSpinBox* number(const char* name, int value) {
  auto* box = new QSpinBox;
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(INT_MIN, INT_MAX);
  box->setValue(value);
  return box;
}

// "Show ... dialog", "Auto-... and [minimize]", "Ignore all".
QGroupBox* requestGroup(const QString& title, const char* name, const QString& ask,
                        const QString& automatic, QButtonGroup*& group, int value,
                        QCheckBox* minimize) {
  auto* box = new QGroupBox(title);
  auto* layout = new QGridLayout(box);
  group = new QButtonGroup(box);
  const QString labels[] = {ask, automatic, QStringLiteral("Ignore all")};
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(labels[i]);
    radio->setObjectName(QStringLiteral("%1%2").arg(QString::fromLatin1(name)).arg(i));
    group->addButton(radio, i);
    layout->addWidget(radio, i, 0);
  }
  layout->addWidget(minimize, 1, 1);
  group->button(value)->setChecked(true);
  return box;
}

}  // namespace

DccOptionsDialog::DccOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("DCCOPT_DLG"));
  setWindowTitle(QStringLiteral("Quib DCC Options"));
  const DccOptionFields f = dccoptionfields();

  minimizeGets_ = tick("minimizeGets", QStringLiteral("minimize"), f.minimizeGets);
  minimizeChats_ = tick("minimizeChats", QStringLiteral("minimize"), f.minimizeChats);
  auto* requests = new QHBoxLayout;
  requests->addWidget(requestGroup(QStringLiteral("On Send request:"), "send",
                                   QStringLiteral("Show get dialog"),
                                   QStringLiteral("Auto-get file and"), sendRequest_,
                                   f.sendRequest, minimizeGets_));
  requests->addWidget(requestGroup(QStringLiteral("On Chat request:"), "chat",
                                   QStringLiteral("Show chat dialog"),
                                   QStringLiteral("Auto-accept chat and"), chatRequest_,
                                   f.chatRequest, minimizeChats_));

  auto* limits = new QGroupBox(QStringLiteral("Max. number of:"));
  auto* limitsLayout = new QGridLayout(limits);
  sends_ = number("sends", f.sends);
  fileServers_ = number("fileServers", f.fileServers);
  limitsLayout->addWidget(new QLabel(QStringLiteral("DCC Sends")), 0, 0);
  limitsLayout->addWidget(sends_, 0, 1);
  limitsLayout->addWidget(new QLabel(QStringLiteral("Fileservers")), 1, 0);
  limitsLayout->addWidget(fileServers_, 1, 1);

  auto* checks = new QVBoxLayout;
  autoResume_ = tick("autoResume", QStringLiteral("Auto-resume existing files"), f.autoResume);
  warning_ = tick("warning", QStringLiteral("Display fileserver warning"), f.fileServerWarning);
  checks->addWidget(autoResume_);
  checks->addWidget(warning_);
  checks->addStretch();
  auto* middle = new QHBoxLayout;
  middle->addWidget(limits);
  middle->addLayout(checks);

  auto* folder = new QHBoxLayout;
  getFolder_ = new QLineEdit(decodeBytes(f.getFolder));
  getFolder_->setObjectName(QStringLiteral("getFolder"));
  getFolder_->setMaxLength(256);
  auto* browse = new QPushButton(QStringLiteral("?"));
  browse->setObjectName(QStringLiteral("browse"));
  browse->setAutoDefault(false);
  connect(browse, &QPushButton::clicked, this, [this] {
    std::string start = encodeText(getFolder_->text());
    checkdir(start);
    if (start.empty()) start = szPATH;
    const QString chosen = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Quib DCC Get directory"), decodeBytes(start));
    if (!chosen.isEmpty()) getFolder_->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
  });
  folder->addWidget(new QLabel(QStringLiteral("DCC Get files into this directory:")));
  folder->addWidget(getFolder_, 1);
  folder->addWidget(browse);

  auto* completion = new QGroupBox(QStringLiteral("On session completion:"));
  auto* completionLayout = new QGridLayout(completion);
  beepSend_ = tick("beepSend", QStringLiteral("Send"), f.beepSend);
  beepGet_ = tick("beepGet", QStringLiteral("Get"), f.beepGet);
  beepChat_ = tick("beepChat", QStringLiteral("Chat"), f.beepChat);
  closeSend_ = tick("closeSend", QStringLiteral("Send"), f.closeSend);
  closeGet_ = tick("closeGet", QStringLiteral("Get"), f.closeGet);
  closeChat_ = tick("closeChat", QStringLiteral("Chat"), f.closeChat);
  completionLayout->addWidget(new QLabel(QStringLiteral("Notify with beep:")), 0, 0);
  completionLayout->addWidget(new QLabel(QStringLiteral("Close window:")), 1, 0);
  int column = 1;
  for (QCheckBox* box : {beepSend_, beepGet_, beepChat_}) completionLayout->addWidget(box, 0, column++);
  column = 1;
  for (QCheckBox* box : {closeSend_, closeGet_, closeChat_}) completionLayout->addWidget(box, 1, column++);

  auto* timeouts = new QGroupBox(QStringLiteral("Time-outs in seconds:"));
  auto* timeoutsLayout = new QGridLayout(timeouts);
  dialogTimeout_ = number("dialogTimeout", f.dialogTimeout);
  transferTimeout_ = number("transferTimeout", f.transferTimeout);
  fileServerTimeout_ = number("fileServerTimeout", f.fileServerTimeout);
  const QString labels[] = {QStringLiteral("Get/Chat Dialog"), QStringLiteral("Send/Get Transfer"),
                            QStringLiteral("Fileserver")};
  QSpinBox* fields[] = {dialogTimeout_, transferTimeout_, fileServerTimeout_};
  for (int i = 0; i < 3; ++i) {
    timeoutsLayout->addWidget(new QLabel(labels[i]), i, 0);
    timeoutsLayout->addWidget(fields[i], i, 1);
  }
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(completion);
  bottom->addWidget(timeouts);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  addHelpButton(buttons, kDccOptionsTopic);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(requests);
  layout->addLayout(middle);
  layout->addLayout(folder);
  layout->addLayout(bottom);
  layout->addWidget(buttons);
}

void DccOptionsDialog::accept() {
  DccOptionFields f;
  f.sendRequest = sendRequest_->checkedId();
  f.minimizeGets = minimizeGets_->isChecked();
  f.chatRequest = chatRequest_->checkedId();
  f.minimizeChats = minimizeChats_->isChecked();
  f.sends = sends_->value();
  f.fileServers = fileServers_->value();
  f.autoResume = autoResume_->isChecked();
  f.fileServerWarning = warning_->isChecked();
  f.getFolder = encodeText(getFolder_->text());
  f.beepSend = beepSend_->isChecked();
  f.beepGet = beepGet_->isChecked();
  f.beepChat = beepChat_->isChecked();
  f.closeSend = closeSend_->isChecked();
  f.closeGet = closeGet_->isChecked();
  f.closeChat = closeChat_->isChecked();
  f.dialogTimeout = dialogTimeout_->value();
  f.transferTimeout = transferTimeout_->value();
  f.fileServerTimeout = fileServerTimeout_->value();
  storedccoptions(f);
  QDialog::accept();
}

void installDccOptionsDialog() {
  setDccOptionsDialog([] {
    DccOptionsDialog dialog(QApplication::activeWindow());
    dialog.exec();
  });
}

}  // namespace quib::ui
