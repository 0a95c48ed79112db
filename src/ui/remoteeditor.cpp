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
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

#include "remote/definitioncheck.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

// The faults named below the text; the rest are marked in it.
constexpr int kFaultsNamed = 3;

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
  faults_ = new QLabel(this);
  faults_->setStyleSheet(QStringLiteral("color: #c00000"));
  faults_->setTextFormat(Qt::PlainText);
  connect(field_, &QPlainTextEdit::textChanged, this, &RemoteEditor::markFaults);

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
  layout->addWidget(faults_);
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

void RemoteEditor::markFaults() {
  EventKind kind;
  std::vector<DefinitionFault> found;
  if (definitionkind(shown_, kind)) {
    const std::string text = encodeText(field_->toPlainText());
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      lines.push_back(std::string_view(text).substr(at, end - at));
      at = end + 1;
    }
    found = checkdefinitions(lines, kind);
  }
  QStringList named;
  QList<QTextEdit::ExtraSelection> marks;
  for (const DefinitionFault& f : found) {
    if (named.size() < kFaultsNamed)
      named << QStringLiteral("Line %1: %2").arg(f.line).arg(QString::fromStdString(f.what));
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(field_->document()->findBlockByNumber(static_cast<int>(f.line) - 1));
    mark.format.setBackground(QColor(255, 220, 220));
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks << mark;
  }
  if (found.size() > static_cast<std::size_t>(kFaultsNamed))
    named << QStringLiteral("and %1 more").arg(found.size() - kFaultsNamed);
  faults_->setText(named.join(QStringLiteral("\n")));
  faults_->setVisible(!named.isEmpty());
  field_->setExtraSelections(marks);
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
