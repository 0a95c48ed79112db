#include "ui/windowbar.h"

#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>

#include "app/print.h"
#include "app/window.h"
#include "ui/convert.h"
#include "ui/qtwindowservices.h"

namespace quib::ui {

namespace {

// Characters a button shows before its label is elided.
constexpr int kButtonChars = 14;
constexpr int kNumbered = 9;  // Alt+1 to Alt+9, and the Window menu's list
constexpr Qt::KeyboardModifiers kChordKeys =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

}  // namespace

WindowBar::WindowBar(QtWindowServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
  setObjectName(QStringLiteral("windowbar"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize WindowBar::sizeHint() const {
  return {buttonWidth() * 4, fontMetrics().height() + 8};
}

int WindowBar::buttonWidth() const {
  return fontMetrics().averageCharWidth() * kButtonChars + 12;
}

long WindowBar::indexOf(Hwnd w) const {
  const auto it = std::find(order_.begin(), order_.end(), w);
  return it == order_.end() ? -1 : static_cast<long>(it - order_.begin());
}

QString WindowBar::label(Hwnd w) const {
  const WindowRecord* rec = findhwnd(w);
  if (!rec) return {};
  if (rec->handle == statwin) return QStringLiteral("Status");
  return decodeBytes(rec->name);
}

QRect WindowBar::buttonRect(Hwnd w) const {
  const long index = indexOf(w);
  if (index < first_) return {};
  return {static_cast<int>((index - first_) * buttonWidth()), 0, buttonWidth(), height()};
}

void WindowBar::added(Hwnd w) {
  if (entries_.count(w)) return;
  entries_.emplace(w, Entry{});
  order_.push_back(w);
  update(buttonRect(w));
}

void WindowBar::removed(Hwnd w) {
  if (!entries_.erase(w)) return;
  order_.erase(std::find(order_.begin(), order_.end(), w));
  if (active_ == w) active_ = 0;
  first_ = std::clamp<long>(first_, 0, std::max<long>(0, static_cast<long>(order_.size()) - 1));
  update();
}

void WindowBar::renamed(Hwnd w) {
  updateButton(w);
}

void WindowBar::activated(Hwnd w) {
  const auto it = entries_.find(w);
  if (it == entries_.end()) return;
  const Hwnd was = std::exchange(active_, w);
  it->second.activity = Activity::None;
  updateButton(was);
  scrollTo(indexOf(w));
  updateButton(w);
}

void WindowBar::textArrived(Hwnd w, bool highlighted) {
  const auto it = entries_.find(w);
  if (it == entries_.end()) return;
  // What the user is looking at is seen.
  if (w == active_ && window()->isActiveWindow()) return;
  const Activity now = highlighted ? Activity::Highlight : Activity::Text;
  if (it->second.activity >= now) return;
  it->second.activity = now;
  updateButton(w);
}

WindowBar::Activity WindowBar::activity(Hwnd w) const {
  const auto it = entries_.find(w);
  return it == entries_.end() ? Activity::None : it->second.activity;
}

void WindowBar::updateButton(Hwnd w) {
  const QRect r = buttonRect(w);
  if (!r.isEmpty() && r.left() < width()) update(r);
}

void WindowBar::scrollTo(long index) {
  if (index < 0) return;
  const long shown = std::max(1, width() / buttonWidth());
  const long before = first_;
  if (index < first_) first_ = index;
  if (index >= first_ + shown) first_ = index - shown + 1;
  if (first_ != before) update();
}

void WindowBar::bringUp(Hwnd w) {
  if (!w) return;
  if (services_.showState(w) == ShowState::Minimized) services_.show(w, ShowState::Normal, true);
  services_.activate(w);
}

void WindowBar::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  const int width = buttonWidth();
  const long from = first_ + event->rect().left() / width;
  const long to = std::min<long>(static_cast<long>(order_.size()),
                                 first_ + event->rect().right() / width + 1);
  for (long i = from; i < to; ++i) {
    const Hwnd w = order_[static_cast<std::size_t>(i)];
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = QRect(static_cast<int>((i - first_) * width), 0, width, height()).adjusted(1, 1, -1, -1);
    button.state |= w == active_ ? QStyle::State_Sunken | QStyle::State_On : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, this);
    const Activity activity = entries_.at(w).activity;
    QColor ink = palette().buttonText().color();
    if (activity == Activity::Text) ink = toQColor(cr[12]);
    if (activity == Activity::Highlight) ink = toQColor(cr[13]);
    QFont font = painter.font();
    font.setBold(activity != Activity::None);
    painter.setFont(font);
    painter.setPen(ink);
    const QRect inside = button.rect.adjusted(5, 0, -5, 0);
    painter.drawText(inside, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetrics(font).elidedText(label(w), Qt::ElideRight, inside.width()));
  }
}

void WindowBar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const long index = first_ + event->position().toPoint().x() / buttonWidth();
  if (index >= 0 && index < static_cast<long>(order_.size()))
    bringUp(order_[static_cast<std::size_t>(index)]);
}

void WindowBar::wheelEvent(QWheelEvent* event) {
  const int steps = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
  const long before = first_;
  first_ = std::clamp<long>(first_ - steps / 120, 0,
                            std::max<long>(0, static_cast<long>(order_.size()) - 1));
  if (first_ != before) update();
}

bool WindowBar::key(const QKeyEvent& key, bool act) {
  if ((key.modifiers() & kChordKeys) != Qt::AltModifier) return false;
  const int k = key.key();
  if (k >= Qt::Key_1 && k <= Qt::Key_9) {
    if (act) bringUp(at(static_cast<std::size_t>(k - Qt::Key_1)));
    return true;
  }
  if (k != Qt::Key_Left && k != Qt::Key_Right) return false;
  if (act && !order_.empty()) {
    const long count = static_cast<long>(order_.size());
    const long index = indexOf(services_.activeChild());
    const long step = k == Qt::Key_Right ? 1 : -1;
    const long next = index < 0 ? 0 : ((index + step) % count + count) % count;
    bringUp(order_[static_cast<std::size_t>(next)]);
  }
  return true;
}

void WindowBar::fillMenu(QMenu* menu) {
  for (QAction* action : listed_) {
    menu->removeAction(action);
    action->deleteLater();
  }
  listed_.clear();
  if (order_.empty()) return;
  listed_.push_back(menu->addSeparator());
  const Hwnd active = services_.activeChild();
  for (std::size_t i = 0; i < order_.size() && i < static_cast<std::size_t>(kNumbered); ++i) {
    const Hwnd w = order_[i];
    QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(label(w)));
    item->setCheckable(true);
    item->setChecked(w == active);
    connect(item, &QAction::triggered, this, [this, w] { bringUp(w); });
    listed_.push_back(item);
  }
  if (order_.size() <= static_cast<std::size_t>(kNumbered)) return;
  QAction* more = menu->addAction(QStringLiteral("&More Windows..."));
  connect(more, &QAction::triggered, this, [this] {
    QStringList names;
    for (const Hwnd w : order_) names << label(w);
    bool chosen = false;
    const QString name = QInputDialog::getItem(this, QStringLiteral("Select Window"),
                                               QStringLiteral("&Window:"), names, 0, false, &chosen);
    const long index = chosen ? names.indexOf(name) : -1;
    if (index >= 0) bringUp(order_[static_cast<std::size_t>(index)]);
  });
  listed_.push_back(more);
}

}  // namespace quib::ui
