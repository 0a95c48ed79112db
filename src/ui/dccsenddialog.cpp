#include "ui/dccsenddialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr int kLeastPacket = 512, kMostPacket = 4096;

QCheckBox* tick(const char* name, const QString& text, bool on) {
  auto* box = new QCheckBox(text);
  box->setObjectName(QString::fromLatin1(name));
  box->setChecked(on);
  return box;
}

}  // namespace

DccSendDialog::DccSendDialog(QWidget* parent, const DccSendFields& fields)
    : QDialog(parent), fields_(fields) {
  setObjectName(QStringLiteral("DCCSEND_DLG"));
  setWindowTitle(QStringLiteral("Quib DCC Send"));

  nick_ = new QComboBox;
  nick_->setObjectName(QStringLiteral("nick"));
  nick_->setEditable(true);
  for (const std::string& n : fields_.nicks) nick_->addItem(decodeBytes(n));
  nick_->setEditText(decodeBytes(fields_.nick));

  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
  folders_->setRootPath(QStringLiteral("/"));
  tree_ = new QTreeView;
  tree_->setObjectName(QStringLiteral("folders"));
  tree_->setModel(folders_);
  for (int column = 1; column < folders_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->setHeaderHidden(true);

  files_ = new QFileSystemModel(this);
  files_->setFilter(QDir::Files | QDir::Hidden);
  list_ = new QListView;
  list_->setObjectName(QStringLiteral("files"));
  list_->setModel(files_);
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);

  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) { showFolder(folders_->filePath(index)); });

  selected_ = new QLabel;
  total_ = new QLabel;
  packet_ = new QLineEdit(QString::number(fields_.packetSize));
  packet_->setObjectName(QStringLiteral("packetSize"));
  packet_->setValidator(new QIntValidator(0, 99999, packet_));
  minimize_ = tick("minimize", QStringLiteral("Minimize"), fields_.minimize);
  fastSend_ = tick("fastSend", QStringLiteral("Fast Send"), fields_.fastSend);
  fillSpaces_ = tick("fillSpaces", QStringLiteral("Fill Spaces"), fields_.fillSpaces);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Nick:")));
  top->addWidget(nick_, 1);
  auto* browse = new QHBoxLayout;
  browse->addWidget(tree_, 1);
  browse->addWidget(list_, 1);
  auto* info = new QGridLayout;
  info->addWidget(new QLabel(QStringLiteral("Selected:")), 0, 0);
  info->addWidget(selected_, 0, 1);
  info->addWidget(new QLabel(QStringLiteral("Total Size:")), 1, 0);
  info->addWidget(total_, 1, 1);
  info->addWidget(new QLabel(QStringLiteral("Packet Size:")), 0, 2);
  info->addWidget(packet_, 0, 3);
  auto* boxes = new QHBoxLayout;
  boxes->addWidget(minimize_);
  boxes->addWidget(fastSend_);
  boxes->addWidget(fillSpaces_);
  info->addLayout(boxes, 1, 2, 1, 2);

  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(QStringLiteral("Send"), QDialogButtonBox::AcceptRole)->setObjectName(
      QStringLiteral("send"));
  buttons->addButton(QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(browse, 1);
  layout->addLayout(info);
  layout->addWidget(buttons);
  resize(640, 420);

  QString start = QFile::decodeName(fields_.folder.c_str());
  if (!QFileInfo(start).isDir()) start = QDir::homePath();
  const QModelIndex at = folders_->index(start);
  tree_->setCurrentIndex(at);
  tree_->scrollTo(at);
  showFolder(start);
}

// The selected files, once each: the model's other columns (size, type,
// date) may be selected with them.
QModelIndexList DccSendDialog::chosenFiles() const {
  QModelIndexList names;
  for (const QModelIndex& index : list_->selectionModel()->selectedIndexes())
    if (index.column() == 0) names.push_back(index);
  return names;
}

void DccSendDialog::showFolder(const QString& folder) {
  list_->setRootIndex(files_->setRootPath(folder));
  list_->clearSelection();
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &DccSendDialog::updateSelected, Qt::UniqueConnection);
  updateSelected();
}

void DccSendDialog::updateSelected() {
  const QModelIndexList chosen = chosenFiles();
  qint64 size = 0;
  for (const QModelIndex& index : chosen) size += files_->size(index);
  selected_->setText(chosen.size() == 1 ? QStringLiteral("1 file")
                                        : QStringLiteral("%1 files").arg(chosen.size()));
  total_->setText(size < 1000 ? QStringLiteral("%1 bytes").arg(size)
                              : QStringLiteral("%1k").arg(size / 1000));
}

void DccSendDialog::accept() {
  const QString nick = nick_->currentText().trimmed();
  if (nick.isEmpty()) {
    QApplication::beep();
    nick_->setFocus();
    return;
  }
  const QModelIndexList chosen = chosenFiles();
  if (chosen.isEmpty()) {
    QApplication::beep();
    list_->setFocus();
    return;
  }
  const int packet = packet_->text().toInt();
  if (packet < kLeastPacket || packet > kMostPacket) {
    // Replaced by the nearest limit; the user sends again.
    QApplication::beep();
    packet_->setText(QString::number(packet < kLeastPacket ? kLeastPacket : kMostPacket));
    return;
  }
  fields_.nick = encodeText(nick);
  fields_.files.clear();
  for (const QModelIndex& index : chosen) fields_.files.push_back(QFile::encodeName(files_->fileName(index)).toStdString());
  QString folder = files_->rootPath();
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  fields_.folder = QFile::encodeName(folder).toStdString();
  fields_.packetSize = packet;
  fields_.minimize = minimize_->isChecked();
  fields_.fastSend = fastSend_->isChecked();
  fields_.fillSpaces = fillSpaces_->isChecked();
  QDialog::accept();
}

}  // namespace quib::ui
