#include "ui/nicklistview.h"

#include <QEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <utility>

#include "ui/steadyscrollbar.h"

namespace quib::ui {

NickListView::NickListView(QWidget* parent) : QAbstractItemView(parent) {
  setVerticalScrollBar(new SteadyScrollBar(Qt::Vertical, this));
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rowHeight_ = fontMetrics().height() + 2;
}

void NickListView::setModel(QAbstractItemModel* m) {
  if (model()) disconnect(model(), nullptr, this, nullptr);
  QAbstractItemView::setModel(m);
  if (!m) return;
  connect(m, &QAbstractItemModel::rowsInserted, this, &NickListView::rowsChanged);
  connect(m, &QAbstractItemModel::rowsRemoved, this, &NickListView::rowsChanged);
  connect(m, &QAbstractItemModel::modelReset, this, [this] { rowsChanged({}, 0, 0); });
}

int NickListView::rows() const {
  return model() ? model()->rowCount(rootIndex()) : 0;
}

int NickListView::firstShown() const {
  return verticalScrollBar()->value();
}

int NickListView::rowsShown() const {
  return std::max(1, viewport()->height() / rowHeight_);
}

int NickListView::rowAt(int y) const {
  return firstShown() + y / rowHeight_;
}

void NickListView::rowsChanged(const QModelIndex&, int first, int) {
  // Rows below the last one shown move nothing that shows.
  const bool shows = first <= firstShown() + rowsShown();
  if (!frame_) {
    updateGeometries();
    if (shows) viewport()->update();
    return;
  }
  if (!rowsDue_) frame_();
  rowsDue_ = true;
  paintDue_ = paintDue_ || shows;
}

void NickListView::paintChanges() {
  if (std::exchange(rowsDue_, false)) updateGeometries();
  if (std::exchange(paintDue_, false)) viewport()->update();
}

QRect NickListView::visualRect(const QModelIndex& index) const {
  if (!index.isValid()) return {};
  return QRect(0, (index.row() - firstShown()) * rowHeight_, viewport()->width(), rowHeight_);
}

void NickListView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  const int top = firstShown();
  const int shown = rowsShown();
  QScrollBar* bar = verticalScrollBar();
  if (hint == PositionAtTop)
    bar->setValue(row);
  else if (hint == PositionAtBottom)
    bar->setValue(row - shown + 1);
  else if (hint == PositionAtCenter)
    bar->setValue(row - shown / 2);
  else if (row < top)
    bar->setValue(row);
  else if (row >= top + shown)
    bar->setValue(row - shown + 1);
}

QModelIndex NickListView::indexAt(const QPoint& point) const {
  const int row = rowAt(point.y());
  if (point.y() < 0 || row >= rows()) return {};
  return model()->index(row, 0, rootIndex());
}

QModelIndex NickListView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int count = rows();
  if (count == 0) return {};
  const int now = currentIndex().isValid() ? currentIndex().row() : -1;
  int row = now;
  switch (action) {
    case MoveUp:
    case MovePrevious:
      row = now - 1;
      break;
    case MoveDown:
    case MoveNext:
      row = now + 1;
      break;
    case MovePageUp:
      row = now - rowsShown();
      break;
    case MovePageDown:
      row = now + rowsShown();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = count - 1;
      break;
    default:
      break;
  }
  return model()->index(std::clamp(row, 0, count - 1), 0, rootIndex());
}

int NickListView::verticalOffset() const {
  return firstShown() * rowHeight_;
}

void NickListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) {
  const int count = rows();
  if (count == 0) return;
  const QRect r = rect.normalized();
  const int top = std::clamp(rowAt(r.top()), 0, count - 1);
  const int bottom = std::clamp(rowAt(r.bottom()), 0, count - 1);
  const QItemSelection chosen(model()->index(top, 0, rootIndex()),
                              model()->index(bottom, 0, rootIndex()));
  selectionModel()->select(chosen, flags);
}

QRegion NickListView::visualRegionForSelection(const QItemSelection& selection) const {
  QRegion region;
  for (const QItemSelectionRange& range : selection)
    region += QRect(0, (range.top() - firstShown()) * rowHeight_, viewport()->width(),
                    (range.bottom() - range.top() + 1) * rowHeight_);
  return region;
}

void NickListView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const int first = firstShown();
  const int last = std::min(rows(), first + rowsShown() + 1);
  const QModelIndex current = currentIndex();
  for (int row = first; row < last; ++row) {
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QStyleOptionViewItem item = option;
    item.rect = QRect(0, (row - first) * rowHeight_, viewport()->width(), rowHeight_);
    if (selectionModel()->isSelected(index)) item.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) item.state |= QStyle::State_HasFocus;
    itemDelegate()->paint(&painter, item, index);
  }
}

void NickListView::updateGeometries() {
  QScrollBar* bar = verticalScrollBar();
  bar->setRange(0, std::max(0, rows() - rowsShown()));
  bar->setPageStep(rowsShown());
  bar->setSingleStep(1);
  QAbstractItemView::updateGeometries();
}

void NickListView::scrollContentsBy(int, int) {
  viewport()->update();
}

void NickListView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) {
    rowHeight_ = fontMetrics().height() + 2;
    updateGeometries();
  }
  QAbstractItemView::changeEvent(event);
}

}  // namespace quib::ui
