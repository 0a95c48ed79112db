#pragma once
// The window bar: a strip at the top of the frame with a button for every
// open window in the order they opened, its label coloured when text came
// in unseen (another colour when it was highlighted), a click bringing the
// window up. Alt+1 to Alt+9 and Alt+Left and Alt+Right go through the same
// order, and the Window menu lists the windows. The buttons are all one
// width and painted by the strip itself, so thousands of windows cost one
// widget and a paint of the few in view.

#include <QWidget>
#include <unordered_map>
#include <vector>

#include "app/windowservices.h"

class QKeyEvent;
class QMenu;
class QAction;

namespace quib::ui {

class QtWindowServices;

class WindowBar : public QWidget {
  Q_OBJECT

 public:
  // What came in since the window was last looked at.
  enum class Activity { None, Text, Highlight };

  WindowBar(QtWindowServices& services, QWidget* parent);

  void added(Hwnd w);
  void removed(Hwnd w);
  void renamed(Hwnd w);
  void activated(Hwnd w);
  void textArrived(Hwnd w, bool highlighted);

  // The keys of the bar; answers whether the key is one (and, with act,
  // acts on it).
  bool key(const QKeyEvent& key, bool act);
  // The Window menu: its own items, then the first windows numbered and,
  // when there are more, an item that asks for any of them.
  void fillMenu(QMenu* menu);

  Activity activity(Hwnd w) const;
  std::size_t count() const { return order_.size(); }
  // The window at a place of the bar, 0 past its end.
  Hwnd at(std::size_t index) const { return index < order_.size() ? order_[index] : 0; }
  // The place on the bar where a window's button is drawn.
  QRect buttonRect(Hwnd w) const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  struct Entry {
    Activity activity = Activity::None;
  };
  int buttonWidth() const;
  long indexOf(Hwnd w) const;
  QString label(Hwnd w) const;
  void bringUp(Hwnd w);
  void scrollTo(long index);
  void updateButton(Hwnd w);

  QtWindowServices& services_;
  std::vector<Hwnd> order_;
  std::unordered_map<Hwnd, Entry> entries_;
  Hwnd active_ = 0;
  long first_ = 0;  // the first button in view
  std::vector<QAction*> listed_;  // the Window menu's items for the windows
};

}  // namespace quib::ui
