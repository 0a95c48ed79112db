#pragma once
// The tool bar "QuibTB32" of the frame: a button per slot of the logic's
// table (app/toolbar.h) with its drawn picture, and the hint window
// "QuibInfo32" that shows a button's meaning after the hint delay.

#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <array>

class QToolButton;

namespace quib::ui {

class ToolBar : public QToolBar {
  Q_OBJECT

 public:
  explicit ToolBar(QWidget* frame);

  // A slot's picture and state as the logic set them.
  void setButton(int slot, int image, bool enabled);
  QToolButton* button(int slot) const { return buttons_[static_cast<std::size_t>(slot)]; }
  // The hint shown now, empty while none is.
  QString hintShown() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The pointer came onto a slot's button (joke: a right click on the last).
  void pointAt(int slot, bool joke);
  void leave();
  void showHint();
  void checkPointer();

  std::array<QToolButton*, 35> buttons_{};
  QLabel* hint_;
  QTimer delay_;  // the hint waits this long
  QTimer check_;  // every 100 ms: has the pointer left the bar?
  int cPos_ = -1;
  qint64 infotimer_ = 0;  // when a hint was last shown or taken away (ms)
  QPoint pointer_;
};

// A dialog about to open from a tool bar button goes near the bar, below
// the frame's menu (further to the right for the second kind of button),
// instead of in the middle; the logic's flag says so once.
void placeFromToolbar(QWidget* dialog);

// The picture of an image index, drawn at 24 by 24 pixels.
QIcon toolbarPicture(int image);

}  // namespace quib::ui
