#include "ui/mainframe.h"

#include <QCloseEvent>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "ui/convert.h"
#include "ui/windowbar.h"
#include "ui/workspace.h"

namespace quib::ui {

namespace {

struct MenuEntry {
  int command;  // 0: a separator
  const char* text;
};

struct MenuDef {
  const char* title;
  std::initializer_list<MenuEntry> entries;
};

const MenuDef kMenus[] = {
    {"&File",
     {{cmd::Connect, "&Connect"},
      {cmd::Setup, "S&etup..."},
      {cmd::Options, "&Options..."},
      {0, nullptr},
      {cmd::Exit, "E&xit"}}},
    {"&Tools",
     {{cmd::Join, "Channels &Folder..."},
      {cmd::ListParams, "&List Channels..."},
      {0, nullptr},
      {cmd::Aliases, "&Aliases..."},
      {cmd::Popups, "&Popups..."},
      {cmd::Remote, "&Remote..."},
      {cmd::Finger, "Fin&ger..."},
      {cmd::Timer, "T&imer..."},
      {cmd::Font, "&Font..."}}},
    {"&DCC",
     {{cmd::DccSend, "&Send..."}, {cmd::DccChat, "&Chat..."}, {cmd::DccOptions, "&Options..."}}},
    {"&Window",
     {{cmd::Tile, "&Tile"},
      {cmd::Cascade, "&Cascade"},
      {cmd::ArrangeIcons, "&Arrange Icons"},
      {cmd::MdiOptions, "&MDI Options..."},
      {0, nullptr},
      {cmd::StripCodes, "Strip &Formatting Codes"}}},
    {"&Help", {{cmd::HelpContents, "&Contents"}, {cmd::About, "&About..."}}},
};

}  // namespace

void fillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (!item.children.empty()) {
      QMenu* sub = menu->addMenu(decodeBytes(item.text));
      sub->setEnabled(item.enabled);
      fillMenu(sub, item.children);
    } else if (item.command == 0) {
      menu->addSeparator();
    } else {
      QAction* action = menu->addAction(decodeBytes(item.text));
      action->setData(item.command);
      action->setEnabled(item.enabled);
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
    }
  }
}

namespace {

QIcon drawProgramIcon() {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(45, 67, 165));
  painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
  QFont letter = painter.font();
  letter.setBold(true);
  letter.setPixelSize(22);
  painter.setFont(letter);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Q"));
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

QIcon programIcon() {
  // Drawn once and shared by every window. Never freed: a picture may not
  // outlive the toolkit's application, and statics go after it.
  static const QIcon* icon = new QIcon(drawProgramIcon());
  return *icon;
}

MainFrame::MainFrame() : workspace_(new Workspace(this)) {
  setObjectName(kAppName);
  setWindowTitle(kAppName);
  setCentralWidget(workspace_);
  buildMenus();
}

void MainFrame::buildMenus() {
  for (const MenuDef& def : kMenus) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(def.title));
    if (std::string_view(def.title) == "&Window") windowMenu_ = menu->menuAction();
    for (const MenuEntry& entry : def.entries) {
      if (entry.command == 0) {
        menu->addSeparator();
        continue;
      }
      QAction* action = menu->addAction(QString::fromLatin1(entry.text));
      const int command = entry.command;
      connect(action, &QAction::triggered, this, [command] { CommandHandler(command); });
      actions_[command] = action;
    }
  }
}

WindowBar* MainFrame::addWindowBar(QtWindowServices& services) {
  auto* strip = new QToolBar(QStringLiteral("Windows"), this);
  strip->setObjectName(QStringLiteral("windowstrip"));
  strip->setMovable(false);
  strip->setFloatable(false);
  auto* bar = new WindowBar(services, strip);
  strip->addWidget(bar);
  addToolBar(Qt::TopToolBarArea, strip);
  if (windowMenu_) {
    QMenu* menu = windowMenu_->menu();
    connect(menu, &QMenu::aboutToShow, bar, [bar, menu] { bar->fillMenu(menu); });
  }
  return bar;
}

QAction* MainFrame::action(int command) const {
  const auto it = actions_.find(command);
  return it == actions_.end() ? nullptr : it->second;
}

void MainFrame::setBarMenu(const std::string& title, const std::vector<MenuItem>& items) {
  delete barMenu_;
  barMenu_ = nullptr;
  if (title.empty()) return;
  barMenu_ = new QMenu(decodeBytes(title), this);
  fillMenu(barMenu_, items);
  connect(barMenu_, &QMenu::triggered, this, [](QAction* action) {
    if (const int command = action->data().toInt()) CommandHandler(command);
  });
  menuBar()->insertMenu(windowMenu_, barMenu_);
}

void MainFrame::closeEvent(QCloseEvent* event) {
  if (detached_ || FrameClose(true))
    event->accept();
  else
    event->ignore();
}

void MainFrame::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange) emit activationChanged();
}

}  // namespace quib::ui
