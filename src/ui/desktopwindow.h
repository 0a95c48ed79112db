#pragma once
// A child window that lives on the desktop instead of inside the frame. Its
// own items sit in a "&Window" menu, as a subwindow keeps them in its
// system menu.

#include <QMainWindow>

class QMenu;

namespace quib::ui {

class ChildWindow;

class DesktopWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit DesktopWindow(ChildWindow* content);
  QMenu* windowMenu() const { return windowMenu_; }

 signals:
  void activated();
  void stateChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  ChildWindow* content_;
  QMenu* windowMenu_;
};

}  // namespace quib::ui
