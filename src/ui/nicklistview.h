#pragma once
// The list box of a channel's nicks. Every row is one line of one font, so
// the view knows where any row is without measuring or laying out the
// others: a change in a channel of 50,000 nicks costs what is on screen.
// Selection, keys, clicks and double clicks are those of any item view.

#include <QAbstractItemView>
#include <functional>

namespace quib::ui {

class NickListView : public QAbstractItemView {
  Q_OBJECT

 public:
  explicit NickListView(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;
  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

  // The window's frame: the scroll bar and the rows take in a change when it
  // comes, all of a flood's lines at once. Without one they do at once.
  void setFrame(std::function<void()> mark) { frame_ = std::move(mark); }
  // At the frame: shows the changes since the last one.
  void paintChanges();

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override { return 0; }
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags flags) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* event) override;

 private:
  int rows() const;
  int firstShown() const;
  int rowsShown() const;  // rows that fit whole
  int rowAt(int y) const;
  // Rows first to last came or went (a reset: all of them).
  void rowsChanged(const QModelIndex& parent, int first, int last);

  int rowHeight_ = 16;
  std::function<void()> frame_;
  bool rowsDue_ = false;   // rows came or went since the last frame
  bool paintDue_ = false;  // and some of them show
};

}  // namespace quib::ui
