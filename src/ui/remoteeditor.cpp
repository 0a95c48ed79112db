#include "ui/remoteeditor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr std::pair<RemoteList, const char*> kLists[] = {
    {RemoteList::Users, "&Users"},       {RemoteList::Variables, "&Variables"},
    {RemoteList::Commands, "&Commands"}, {RemoteList::Events, "&Events"},
    {RemoteList::Raw, "&Raw"},
};

QString folderOf(const std::string& file) {
  return QFileInfo(QFile::decodeName(file.c_str())).absolutePath();
}

}  // namespace

RemoteEditor::RemoteEditor(QWidget* parent) : QDialog(parent), before_(remoteswitches()) {
  setObjectName(QStringLiteral("REMOTE_DLG"));
  setWindowTitle(QStringLiteral("Quib Remote"));

  auto* choices = new QHBoxLayout;
  lists_ = new QButtonGroup(this);
  for (const auto& [which, label] : kLists) {
    auto* button = new QRadioButton(QString::fromUtf8(label), this);
    lists_->addButton(button, static_cast<int>(which));
    choices->addWidget(button);
  }
  connect(lists_, &QButtonGroup::idClicked, this,
          [this](int id) { choose(static_cast<RemoteList>(id)); });

  file_ = new QLabel(this);
  field_ = new QPlainTextEdit(this);
  field_->setLineWrapMode(QPlainTextEdit::NoWrap);

  listening_ = new QCheckBox(QStringLiteral("&Listening"), this);
  connect(listening_, &QCheckBox::toggled, this, [this](bool on) {
    if (int* flag = remotelistswitch(shown_)) *flag = on ? 1 : 0;
  });
  level_ = new QSpinBox(this);
  level_->setRange(1, 999);
  level_->setValue(before_.rdl);
  connect(level_, &QSpinBox::valueChanged, this, [](int value) { setremotedefaultlevel(value); });
  addresses_ = new QCheckBox(QStringLiteral("&Internal address list"), this);
  addresses_->setChecked(before_.mil != 0);
  connect(addresses_, &QCheckBox::toggled, this, [](bool on) { setinternaladdresslist(on); });

  auto* settings = new QHBoxLayout;
  settings->addWidget(listening_);
  settings->addWidget(new QLabel(QStringLiteral("Default level:"), this));
  settings->addWidget(level_);
  settings->addWidget(addresses_);
  settings->addStretch(1);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  auto* loadButton = buttons->addButton(QStringLiteral("&Load..."), QDialogButtonBox::ActionRole);
  auto* saveButton = buttons->addButton(QStringLiteral("&Save To"), QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(loadButton, &QPushButton::clicked, this, &RemoteEditor::loadFile);
  connect(saveButton, &QPushButton::clicked, this, &RemoteEditor::saveFile);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(choices);
  layout->addWidget(file_);
  layout->addWidget(field_, 1);
  layout->addLayout(settings);
  layout->addWidget(buttons);
  resize(600, 440);
  showList();
}

void RemoteEditor::showList() {
  lists_->button(static_cast<int>(shown_))->setChecked(true);
  file_->setText(QFile::decodeName(remotelistfile(shown_).c_str()));
  field_->setPlainText(decodeBytes(remoteeditortext(shown_)));
  field_->document()->setModified(false);
  const int* flag = remotelistswitch(shown_);
  listening_->setEnabled(flag != nullptr);
  listening_->setChecked(flag && *flag);
}

bool RemoteEditor::storeShown() {
  if (!field_->document()->isModified()) return true;
  if (!remoteeditorstore(shown_, encodeText(field_->toPlainText()))) {
    // Out of memory the definitions stopped listening; show that.
    const int* flag = remotelistswitch(shown_);
    listening_->setChecked(flag && *flag);
    return false;
  }
  field_->document()->setModified(false);
  return true;
}

void RemoteEditor::choose(RemoteList which) {
  if (which == shown_) return;
  if (!storeShown()) {
    lists_->button(static_cast<int>(shown_))->setChecked(true);
    return;
  }
  shown_ = which;
  showList();
}

void RemoteEditor::accept() {
  if (!storeShown()) return;
  // A failed save keeps the new lists, which the shutdown saves again.
  remoteeditorsave();
  QDialog::accept();
}

void RemoteEditor::reject() {
  remoteeditorcancel(before_);
  QDialog::reject();
}

void RemoteEditor::loadFile() {
  const QString path =
      QFileDialog::getOpenFileName(this, decodeBytes(remoteloadtitle(shown_)),
                                   folderOf(remotelistfile(shown_)), QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  if (!loadremotefile(shown_, QFile::encodeName(path).toStdString())) {
    QApplication::beep();
    return;
  }
  showList();
}

void RemoteEditor::saveFile() {
  if (!storeShown()) return;
  const QString path = QFileDialog::getSaveFileName(
      this, decodeBytes(remotesavetitle(shown_)), QFile::decodeName(remotelistfile(shown_).c_str()),
      QStringLiteral("*.ini;;*"));
  if (path.isEmpty()) return;
  if (!saveremotefile(shown_, QFile::encodeName(path).toStdString())) QApplication::beep();
  file_->setText(QFile::decodeName(remotelistfile(shown_).c_str()));
}

void showRemoteDialog() {
  RemoteEditor editor(QApplication::activeWindow());
  editor.exec();
}

}  // namespace quib::ui
