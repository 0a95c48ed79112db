#pragma once
// A channel's nick list as the list box sees it. The logic keeps the nicks
// in an order that knows each one's index; this model asks it for the rows
// it draws. While a row is selected or current, each insert and removal is
// one row signal, so the box keeps track of that row; otherwise the changes
// of a batch of lines reach the box together, once its events are handled,
// as the rows from the first one changed on going and coming back. Either
// way a change costs the same in a channel of 50 as of 50,000 nicks.

#include <QAbstractListModel>
#include <QTimer>
#include <functional>

#include "app/windowservices.h"

namespace quib::ui {

class NickListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  // handle answers the window's handle, 0 once the logic let go of it.
  explicit NickListModel(std::function<Hwnd()> handle, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The logic changed its list: one nick in or out at index (-1: the end),
  // or all gone.
  void inserted(int index);
  void removed(int index);
  void cleared();
  // While held the rows stay as they were; letting go (held or not) takes
  // in the whole list at once.
  void hold(bool held);

 private:
  int liveRows() const;
  // Whether the views keep track of any row (a selection, a current row).
  bool tracked() const { return !persistentIndexList().isEmpty(); }
  void changed(int first);
  void bringUpToDate();

  std::function<Hwnd()> handle_;
  int rows_ = 0;  // the rows the views know of
  int count_ = 0;  // the rows the logic told of
  int firstDue_ = -1;  // the first row changed since the views last heard, -1 none
  QTimer due_;
  bool held_ = false;
  // A names reply whose end never comes is let go by itself.
  QTimer release_;
};

}  // namespace quib::ui
