#pragma once
// The channels list window's rows as its view sees them: channel, users and
// topic in three columns, read from the logic's rows by index. The logic's
// inserts are taken in batches (a LIST reply brings thousands a second):
// each batch becomes one signal to the view, the selection moving with the
// rows it was on. A view sorting by its header sorts the logic's rows.

#include <QAbstractTableModel>
#include <QTimer>
#include <vector>

namespace quib::ui {

class ChannelListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ChannelListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // A click on a column's header: the logic puts its rows in that order (-1:
  // the criteria's), and the selection stays on its rows.
  void sort(int column, Qt::SortOrder order) override;

  // The logic put a row at index (-1: the end), or emptied its rows.
  void inserted(int index);
  void cleared();
  // While held the rows stay as they were; letting go takes in all at once.
  void hold(bool held);
  // Takes in the rows inserted since the last batch.
  void flush();

 private:
  int rows_ = 0;  // the rows the view knows of
  bool held_ = false;
  std::vector<int> pending_;  // insert positions since the last batch, in order
  QTimer batch_;
};

}  // namespace quib::ui
