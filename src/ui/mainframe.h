#pragma once
// The frame "Quib32": its menus, the workspace that holds the child windows,
// and what the frame itself hears (close box, activation).

#include <QMainWindow>
#include <map>

class QIcon;
class QMdiArea;

namespace quib::ui {

// The program's icon, drawn rather than shipped: a "Q" in the feedback blue.
QIcon programIcon();

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  MainFrame();

  QMdiArea* mdiArea() const { return mdi_; }
  // The menu item of a command, or null.
  QAction* action(int command) const;
  // Once the shutdown has run the frame only waits to be deleted.
  void detach() { detached_ = true; }

 signals:
  void activationChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();

  QMdiArea* mdi_;
  std::map<int, QAction*> actions_;
  bool detached_ = false;
};

}  // namespace quib::ui
