#include "ui/desktopwindow.h"

#include <QCloseEvent>
#include <QMenuBar>

#include "ui/childwindow.h"

namespace quib::ui {

DesktopWindow::DesktopWindow(ChildWindow* content) : content_(content) {
  setCentralWidget(content);
  windowMenu_ = menuBar()->addMenu(tr("&Window"));
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
  // The inside decides, as in a subwindow.
  if (content_->close())
    event->accept();
  else
    event->ignore();
}

void DesktopWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) emit activated();
  if (event->type() == QEvent::WindowStateChange) emit stateChanged();
}

}  // namespace quib::ui
