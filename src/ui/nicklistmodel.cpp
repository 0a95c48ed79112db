#include "ui/nicklistmodel.h"

#include <algorithm>
#include <utility>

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
  due_.setSingleShot(true);
  due_.setInterval(0);
  connect(&due_, &QTimer::timeout, this, &NickListModel::bringUpToDate);
}

int NickListModel::liveRows() const {
  return static_cast<int>(nickListRows(findhwnd(handle_())));
}

int NickListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

QVariant NickListModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  // Past the logic's end only while held or while changes are due; such a
  // row shows nothing.
  return decodeBytes(nickListEntry(findhwnd(handle_()), index.row()));
}

void NickListModel::inserted(int index) {
  if (held_) return;
  if (index < 0 || index > count_) index = count_;
  ++count_;
  changed(index);
}

void NickListModel::removed(int index) {
  if (held_ || index < 0 || index >= count_) return;
  --count_;
  changed(index);
}

void NickListModel::changed(int first) {
  if (tracked()) {
    bringUpToDate();
    // One row at a time, so the selected and current rows move with theirs.
    if (count_ > rows_) {
      beginInsertRows({}, first, first);
      rows_ = count_;
      endInsertRows();
    } else {
      beginRemoveRows({}, first, first);
      rows_ = count_;
      endRemoveRows();
    }
    return;
  }
  if (firstDue_ < 0) {
    firstDue_ = first;
    due_.start();
  } else {
    firstDue_ = std::min(firstDue_, first);
  }
}

// Rows before the first one changed are as the views know them; the rest
// go and come back as they are now.
void NickListModel::bringUpToDate() {
  if (firstDue_ < 0) return;
  const int first = std::exchange(firstDue_, -1);
  due_.stop();
  if (first < rows_) {
    beginRemoveRows({}, first, rows_ - 1);
    rows_ = first;
    endRemoveRows();
  }
  if (first < count_) {
    beginInsertRows({}, first, count_ - 1);
    rows_ = count_;
    endInsertRows();
  }
}

void NickListModel::cleared() {
  firstDue_ = -1;
  due_.stop();
  beginResetModel();
  rows_ = count_ = 0;
  endResetModel();
}

// Letting go takes in the whole list even when not held: the logic hands
// over a names reply's nicks this way once they are ordered.
void NickListModel::hold(bool held) {
  if (held && held_) return;
  held_ = held;
  if (held) {
    bringUpToDate();
    release_.start();
    return;
  }
  release_.stop();
  firstDue_ = -1;
  due_.stop();
  beginResetModel();
  rows_ = count_ = liveRows();
  endResetModel();
}

}  // namespace quib::ui
