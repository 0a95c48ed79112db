#pragma once
// A channel's nick list as the list box sees it. The logic keeps the nicks
// in an order that knows each one's index; this model asks it for the rows
// it draws and turns each insert and removal into one row signal, so a
// change costs the same in a channel of 50 as of 50,000 nicks.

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

  std::function<Hwnd()> handle_;
  int rows_ = 0;  // the rows the views know of
  bool held_ = false;
  // A names reply whose end never comes is let go by itself.
  QTimer release_;
};

}  // namespace quib::ui
