#pragma once
// Draws a list box's rows with their tabs at the list's tab stops (the links
// list indents each level by one stop); without stops, every eight
// characters' width.

#include <QStyledItemDelegate>
#include <vector>

namespace quib::ui {

class TabbedItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setStops(const std::vector<int>& stops) { stops_ = stops; }
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  std::vector<int> stops_;
};

}  // namespace quib::ui
