#include "ui/toolbar.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <utility>

#include "app/entrypoints.h"
#include "app/toolbar.h"
#include "config/options.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr int kButtonSize = 24;
constexpr int kBarHeight = 29;

struct Picture {
  const char* letters;
  QRgb colour;
};

// One short sign per image; the variants (remote listening, a finger query
// running, news waiting) keep the sign and change the colour or the mark.
const Picture kPictures[35] = {
    {"On", 0x2e7d32}, {"Off", 0xc62828}, {"", 0},          {"Set", 0x455a64}, {"Opt", 0x455a64},
    {"", 0},          {"#F", 0x6a1b9a},  {"#?", 0x6a1b9a}, {"", 0},           {"Al", 0x1565c0},
    {"Pu", 0x1565c0}, {"R", 0x757575},   {"R", 0x2e7d32},  {"R", 0x1565c0},   {"R", 0xef6c00},
    {"", 0},          {"Fi", 0x00695c},  {"Fi", 0xc62828}, {"T", 0x4e342e},   {"", 0},
    {"Se", 0x283593}, {"Ch", 0x283593},  {"DO", 0x283593}, {"", 0},           {"No", 0x558b2f},
    {"No", 0xf9a825}, {"Ur", 0x0277bd},  {"Ur", 0xf9a825}, {"", 0},           {"Ti", 0x37474f},
    {"Ca", 0x37474f}, {"Ar", 0x37474f},  {"", 0},          {"?", 0x2d43a5},   {"i", 0x2d43a5},
};

qint64 now() {
  return QDateTime::currentMSecsSinceEpoch();
}

}  // namespace

QIcon toolbarPicture(int image) {
  if (image < 0 || image >= 35 || !kPictures[image].letters[0]) return {};
  const Picture& p = kPictures[image];
  QIcon icon;
  for (int scale : {1, 2}) {
    QPixmap pixmap(kButtonSize * scale, kButtonSize * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(p.colour));
    painter.drawRoundedRect(QRectF(2, 2, kButtonSize - 4, kButtonSize - 4), 4, 4);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::strlen(p.letters) > 2 ? 8 : 11);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, kButtonSize, kButtonSize), Qt::AlignCenter,
                     QString::fromLatin1(p.letters));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

ToolBar::ToolBar(QWidget* frame) : QToolBar(frame), hint_(new QLabel(frame)) {
  setObjectName(QStringLiteral("QuibTB32"));
  setWindowTitle(QStringLiteral("Tool bar"));
  setMovable(false);
  setFloatable(false);
  setIconSize(QSize(kButtonSize, kButtonSize));
  setFixedHeight(kBarHeight);
  setContextMenuPolicy(Qt::PreventContextMenu);
  hint_->setObjectName(QStringLiteral("QuibInfo32"));
  hint_->setFrameShape(QFrame::Box);
  hint_->setAutoFillBackground(true);
  hint_->setStyleSheet(
      QStringLiteral("QLabel { color: black; background: #ffffe1; padding: 1px 2px; }"));
  hint_->hide();
  delay_.setSingleShot(true);
  connect(&delay_, &QTimer::timeout, this, [this] { showHint(); });
  check_.setInterval(100);
  connect(&check_, &QTimer::timeout, this, [this] { checkPointer(); });

  for (int slot = 0; slot < kToolbarSlots; ++slot) {
    const ToolbarSlot& s = tbButton[static_cast<std::size_t>(slot)];
    if (s.hidden) continue;
    if (s.separator) {
      auto* gap = new QWidget(this);
      gap->setFixedWidth(s.image);
      addWidget(gap);
      continue;
    }
    auto* b = new QToolButton(this);
    b->setObjectName(QStringLiteral("slot%1").arg(slot));
    b->setAutoRaise(true);
    b->setIcon(toolbarPicture(s.image));
    b->setEnabled(s.enabled);
    b->installEventFilter(this);
    connect(b, &QToolButton::clicked, this, [slot] { CommandHandler(kToolbarBase + slot); });
    buttons_[static_cast<std::size_t>(slot)] = b;
    addWidget(b);
  }
}

void ToolBar::setButton(int slot, int image, bool enabled) {
  if (slot < 0 || slot >= kToolbarSlots) return;
  if (QToolButton* b = buttons_[static_cast<std::size_t>(slot)]) {
    b->setIcon(toolbarPicture(image));
    b->setEnabled(enabled);
  }
}

QString ToolBar::hintShown() const {
  return hint_->isVisible() ? hint_->text() : QString();
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event) {
  int slot = -1;
  for (int i = 0; i < kToolbarSlots; ++i)
    if (buttons_[static_cast<std::size_t>(i)] == watched) slot = i;
  if (slot < 0) return QToolBar::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::ToolTip:
      return true;  // the bar's own hint window stands in
    case QEvent::Enter:
      pointAt(slot, false);
      break;
    case QEvent::Leave:
      leave();
      break;
    case QEvent::MouseButtonPress: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::RightButton) {
        if (slot == kJokeSlot) {
          cPos_ = -1;
          pointAt(slot, true);
        }
        return true;
      }
      // The next hint waits again.
      hint_->hide();
      delay_.stop();
      infotimer_ = now() - 2000;
      break;
    }
    default:
      break;
  }
  return QToolBar::eventFilter(watched, event);
}

void ToolBar::pointAt(int slot, bool joke) {
  if (!opt.ttips || slot == cPos_) return;
  pointer_ = QCursor::pos();
  const bool wasVisible = hint_->isVisible();
  bool wait = true;
  if (delay_.isActive() || wasVisible || cPos_ >= 0) {
    // Moving on from one button to the next: a shown hint follows at once.
    delay_.stop();
    wait = !wasVisible;
    hint_->hide();
  } else {
    wait = now() - infotimer_ > 1000;
  }
  cPos_ = slot;
  hint_->setText(decodeBytes(toolbarhint(slot, joke)));
  hint_->adjustSize();
  if (wait)
    delay_.start(std::max(opt.timdelay, 1));
  else
    showHint();
}

void ToolBar::leave() {
  delay_.stop();
  if (hint_->isVisible()) infotimer_ = now();
  hint_->hide();
  cPos_ = 99;
}

void ToolBar::showHint() {
  if (!underMouse() && cPos_ != kJokeSlot) return;
  QWidget* frame = parentWidget();
  const QPoint atBar = mapTo(frame, QPoint(0, height()));
  int x = frame->mapFromGlobal(QCursor::pos()).x() - hint_->width() / 3;
  x = std::min(x, frame->width() - hint_->width() - 2);
  x = std::max(x, 2);
  hint_->move(x, atBar.y());
  hint_->raise();
  hint_->show();
  infotimer_ = now();
  check_.start();
}

void ToolBar::checkPointer() {
  if (rect().contains(mapFromGlobal(QCursor::pos()))) return;
  delay_.stop();
  check_.stop();
  cPos_ = -1;
  hint_->hide();
}

void placeFromToolbar(QWidget* dialog) {
  const int how = std::exchange(fpopped, 0);
  const ToolBar* bar = nullptr;
  for (const QWidget* top : QApplication::topLevelWidgets())
    if (!bar && top != dialog) bar = top->findChild<ToolBar*>();
  if (!how || !bar || !bar->isVisible()) return;
  QPoint at = bar->mapToGlobal(QPoint(0, bar->height()));
  if (how == 2) at.rx() += bar->width() / 3;
  dialog->move(at);
}

}  // namespace quib::ui
