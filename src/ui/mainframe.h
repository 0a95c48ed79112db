#pragma once
// The frame "Quib32": its menus, the workspace that holds the child windows,
// and what the frame itself hears (close box, activation).

#include <QMainWindow>
#include <map>
#include <string>
#include <vector>

#include "app/windowservices.h"

class QIcon;
class QMenu;

namespace quib::ui {

class QtWindowServices;
class WindowBar;
class Workspace;

// Adds the items to the menu: each action carries its command number as
// its data; an item of number 0 without children is a separator.
void fillMenu(QMenu* menu, const std::vector<MenuItem>& items);

// The program's icon, drawn rather than shipped: a "Q" in the feedback blue.
QIcon programIcon();

class MainFrame : public QMainWindow {
  Q_OBJECT

 public:
  MainFrame();

  Workspace* workspace() const { return workspace_; }
  // The menu item of a command, or null.
  QAction* action(int command) const;
  // The user's menu after the DCC menu; an empty title removes it.
  void setBarMenu(const std::string& title, const std::vector<MenuItem>& items);
  // The window bar, in a strip of its own under the menu bar; the Window
  // menu lists the windows it holds.
  WindowBar* addWindowBar(QtWindowServices& services);
  // Once the shutdown has run the frame only waits to be deleted.
  void detach() { detached_ = true; }

 Q_SIGNALS:
  void activationChanged();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void buildMenus();

  Workspace* workspace_;
  std::map<int, QAction*> actions_;
  QAction* windowMenu_ = nullptr;  // the user's menu goes in front of it
  QMenu* barMenu_ = nullptr;
  bool detached_ = false;
};

}  // namespace quib::ui
