#pragma once
// The strip along a nick list's left edge that the user drags to make the
// list wider or narrower.

#include <QWidget>
#include <optional>

namespace quib::ui {

class NickListEdge : public QWidget {
  Q_OBJECT

 public:
  explicit NickListEdge(QWidget* parent);

 signals:
  void pressed();
  // The pointer is this many pixels right of where the drag started.
  void moved(int dx);
  void released();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::optional<int> startX_;
};

}  // namespace quib::ui
