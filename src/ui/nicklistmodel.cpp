#include "ui/nicklistmodel.h"

#include "app/window.h"
#include "irc/nicklist.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr int kLongestHoldMs = 1000;

}  // namespace

NickListModel::NickListModel(std::function<Hwnd()> handle, QObject* parent)
    : QAbstractListModel(parent), handle_(std::move(handle)) {
  release_.setSingleShot(true);
  release_.setInterval(kLongestHoldMs);
  // The logic orders what came of the reply and hands it over.
  connect(&release_, &QTimer::timeout, this, [this] {
    if (WindowRecord* rec = findhwnd(handle_()))
      holdNicks(rec, false);
    else
      hold(false);
  });
}

int NickListModel::liveRows() const {
  return static_cast<int>(nickListRows(findhwnd(handle_())));
}

int NickListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant NickListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Past the logic's end only while held; such a row shows nothing.
  return decodeBytes(nickListEntry(findhwnd(handle_()), index.row()));
}

void NickListModel::inserted(int index) {
  if (held_) return;
  if (index < 0 || index > rows_) index = rows_;
  beginInsertRows({}, index, index);
  ++rows_;
  endInsertRows();
}

void NickListModel::removed(int index) {
  if (held_ || index < 0 || index >= rows_) return;
  beginRemoveRows({}, index, index);
  --rows_;
  endRemoveRows();
}

void NickListModel::cleared() {
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

// Letting go takes in the whole list even when not held: the logic hands
// over a names reply's nicks this way once they are ordered.
void NickListModel::hold(bool held) {
  if (held && held_) return;
  held_ = held;
  if (held) {
    release_.start();
    return;
  }
  release_.stop();
  beginResetModel();
  rows_ = liveRows();
  endResetModel();
}

}  // namespace quib::ui
