#include "ui/channellistmodel.h"

#include <string_view>

#include "lists/channellist.h"
#include "ui/convert.h"

namespace quib::ui {

namespace {

constexpr int kBatchMs = 100;
constexpr int kColumns = 3;

// Column of a row " name\tusers\ttopic".
std::string_view column(std::string_view row, int which) {
  if (row.starts_with(' ')) row.remove_prefix(1);
  for (int i = 0; i < which; ++i) {
    const std::size_t tab = row.find('\t');
    if (tab == std::string_view::npos) return {};
    row.remove_prefix(tab + 1);
  }
  return row.substr(0, row.find('\t'));
}

}  // namespace

ChannelListModel::ChannelListModel(QObject* parent) : QAbstractTableModel(parent) {
  batch_.setSingleShot(true);
  batch_.setInterval(kBatchMs);
  connect(&batch_, &QTimer::timeout, this, &ChannelListModel::flush);
}

int ChannelListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_;
}

int ChannelListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QVariant ChannelListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::TextAlignmentRole && index.column() == 1)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  // A topic wider than its column is cut short; pointing at it shows it whole.
  const bool tip = role == Qt::ToolTipRole && index.column() == 2;
  if (role != Qt::DisplayRole && !tip) return {};
  return decodeBytes(column(channellistrow(static_cast<std::size_t>(index.row())), index.column()));
}

QVariant ChannelListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumns) return {};
  // The busiest channels come first at the first click on Users.
  if (role == Qt::InitialSortOrderRole)
    return section == 1 ? Qt::DescendingOrder : Qt::AscendingOrder;
  if (role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"Channel", "Users", "Topic"};
  return QString::fromLatin1(kTitles[section]);
}

void ChannelListModel::sort(int column, Qt::SortOrder order) {
  static const ListOrder kOrders[] = {ListOrder::Channel, ListOrder::Users, ListOrder::Topic};
  const ListOrder by = column >= 0 && column < kColumns ? kOrders[column] : ListOrder::Criteria;
  flush();
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  const QModelIndexList before = persistentIndexList();
  std::vector<int> follow;
  for (const QModelIndex& index : before) follow.push_back(index.row());
  sortchannellist(by, order == Qt::DescendingOrder, follow);
  QModelIndexList after;
  for (int k = 0; k < before.size(); ++k)
    after.push_back(follow[k] < 0 ? QModelIndex() : createIndex(follow[k], before[k].column()));
  changePersistentIndexList(before, after);
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ChannelListModel::inserted(int index) {
  if (held_) return;
  pending_.push_back(index);
  if (!batch_.isActive()) batch_.start();
}

void ChannelListModel::cleared() {
  batch_.stop();
  pending_.clear();
  beginResetModel();
  rows_ = 0;
  endResetModel();
}

void ChannelListModel::hold(bool held) {
  if (held == held_) return;
  held_ = held;
  if (held) return;
  pending_.clear();
  beginResetModel();
  rows_ = static_cast<int>(channellistsize());
  endResetModel();
}

void ChannelListModel::flush() {
  batch_.stop();
  if (pending_.empty()) return;
  const int live = static_cast<int>(channellistsize());
  bool appended = true;
  for (std::size_t k = 0; k < pending_.size() && appended; ++k)
    appended = pending_[k] < 0 || pending_[k] == rows_ + static_cast<int>(k);
  if (appended && live > rows_) {
    beginInsertRows({}, rows_, live - 1);
    rows_ = live;
    endInsertRows();
  } else {
    // Rows came in between others: the selected ones move down by the rows
    // put in before them.
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    for (const QModelIndex& old : before) {
      int row = old.row();
      for (const int at : pending_)
        if (at >= 0 && at <= row) ++row;
      changePersistentIndex(old, createIndex(row, old.column()));
    }
    rows_ = live;
    emit layoutChanged();
  }
  pending_.clear();
}

}  // namespace quib::ui
