// The help viewer's window, its refusal of anything outside the manual, and
// the Help buttons of the dialogs.
#include "ui/helpviewer.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/frame.h"
#include "app/help.h"

namespace quib::ui {

namespace {

// The most of one page or stylesheet read; the manual's own are far smaller.
constexpr qint64 kMostRead = 4 * 1024 * 1024;

QString folder() {
  return QDir(QFile::decodeName(QByteArray::fromStdString(manualFolder))).canonicalPath();
}

}  // namespace

ManualBrowser::ManualBrowser(QWidget* parent) : QTextBrowser(parent) {
  setOpenLinks(false);
  setOpenExternalLinks(false);
  connect(this, &QTextBrowser::anchorClicked, this, &ManualBrowser::follow);
}

bool ManualBrowser::inFolder(const QUrl& url) const {
  if (!url.isLocalFile() && !url.scheme().isEmpty()) return false;
  const QString root = folder();
  const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
  return !root.isEmpty() && !path.isEmpty() && path.startsWith(root + '/');
}

bool ManualBrowser::open(const QString& page, const QString& anchor) {
  QUrl url = QUrl::fromLocalFile(page);
  if (!inFolder(url)) return false;
  if (!anchor.isEmpty()) url.setFragment(anchor);
  setSource(url);
  if (!anchor.isEmpty()) scrollToAnchor(anchor);
  return true;
}

void ManualBrowser::follow(const QUrl& link) {
  if (link.scheme().isEmpty() && link.path().isEmpty()) {
    scrollToAnchor(link.fragment());
    return;
  }
  const QUrl target = source().resolved(link);
  if (!inFolder(target)) return;
  open(target.toLocalFile(), target.fragment());
}

QVariant ManualBrowser::loadResource(int type, const QUrl& name) {
  const QUrl url = name.isRelative() ? source().resolved(name) : name;
  if (!inFolder(url)) return {};
  if (type != QTextDocument::HtmlResource && type != QTextDocument::StyleSheetResource) return {};
  QFile file(url.toLocalFile());
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kMostRead));
}

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("%1 Help").arg(kAppName));
  browser_ = new ManualBrowser(this);
  auto* back = new QPushButton(QStringLiteral("&Back"), this);
  auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
  auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
  auto* close = new QPushButton(QStringLiteral("Close"), this);
  back->setEnabled(false);
  forward->setEnabled(false);
  connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
  connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
  connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
  connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
  connect(contents, &QPushButton::clicked, this,
          [this] { browser_->open(folder() + QStringLiteral("/index.html"), {}); });
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  auto* row = new QHBoxLayout;
  row->addWidget(back);
  row->addWidget(forward);
  row->addWidget(contents);
  row->addStretch();
  row->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(browser_);
  resize(720, 560);
}

std::string findManual() {
  const QString installed =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(QUIB_MANUAL_INSTALLED));
  const QString folder = QFileInfo::exists(installed + QStringLiteral("/index.html"))
                             ? installed
                             : QStringLiteral(QUIB_MANUAL_SOURCE);
  return QFile::encodeName(QDir::cleanPath(folder)).toStdString();
}

void addHelpButton(QDialogButtonBox* buttons, std::function<int()> topic) {
  buttons->addButton(QDialogButtonBox::Help);
  const auto open = [topic = std::move(topic)] { showHelpTopic(topic()); };
  QObject::connect(buttons, &QDialogButtonBox::helpRequested, buttons, open);
  auto* key = new QShortcut(QKeySequence(Qt::Key_F1), buttons->window());
  QObject::connect(key, &QShortcut::activated, buttons, open);
}

}  // namespace quib::ui
