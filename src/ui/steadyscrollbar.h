#pragma once
// A scroll bar that repaints only when what it shows changes, and then only
// where. The bars of a long buffer or nick list take a new range with every
// line, yet their slider mostly stays on the same pixels; repainting them
// anyway costs a good part of a busy window's frame.

#include <QScrollBar>
#include <optional>

namespace quib::ui {

class SteadyScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  explicit SteadyScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // What the range and value decide of the picture: where the slider is,
  // and whether there is anything to scroll (the arrows are greyed if not).
  struct Picture {
    QRect slider;
    bool empty;
    bool operator==(const Picture&) const = default;
  };
  Picture picture() const;
  // Repaints what differs between the picture drawn and the one now.
  void repaintChange(const Picture& drawn, const Picture& now);

  std::optional<Picture> drawn_;
  bool comparing_ = false;
};

}  // namespace quib::ui
