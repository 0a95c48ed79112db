#include "ui/qtwindowservices.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "app/print.h"
#include "config/options.h"
#include "util/text.h"
#include "ui/childwindow.h"
#include "ui/convertdialog.h"
#include "ui/convert.h"
#include "ui/dccgetdialog.h"
#include "ui/dccsenddialog.h"
#include "ui/desktopwindow.h"
#include "ui/fileexistsdialog.h"
#include "ui/fontchooser.h"
#include "ui/fonts.h"
#include "ui/helpviewer.h"
#include "ui/historydialog.h"
#include "ui/mainframe.h"
#include "ui/sharedicons.h"
#include "ui/windowbar.h"
#include "ui/toolbar.h"
#include "ui/workspace.h"

namespace quib::ui {

namespace {

// A place kept from another screen or scale may not fit this one: the frame
// shrinks to the screen's free area and moves back onto it.
QRect onScreen(QRect wanted) {
  const QScreen* screen = QGuiApplication::screenAt(wanted.center());
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return wanted;
  const QRect free = screen->availableGeometry();
  wanted.setSize(wanted.size().boundedTo(free.size()));
  wanted.moveTo(std::clamp(wanted.left(), free.left(), free.right() + 1 - wanted.width()),
                std::clamp(wanted.top(), free.top(), free.bottom() + 1 - wanted.height()));
  return wanted;
}

// Message texts break their lines with carriage returns.
QString boxText(const std::string& text) {
  QString shown = decodeBytes(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

QString localPath(const std::string& path) {
  return QFile::decodeName(path.c_str());
}

ShowState stateOf(const QWidget* w) {
  if (w->isMinimized()) return ShowState::Minimized;
  if (w->isMaximized()) return ShowState::Maximized;
  return ShowState::Normal;
}

void showIn(QWidget* w, ShowState state) {
  switch (state) {
    case ShowState::Minimized:
      w->showMinimized();
      break;
    case ShowState::Maximized:
      w->showMaximized();
      break;
    case ShowState::Normal:
      w->showNormal();
      break;
  }
}

}  // namespace

QtWindowServices::QtWindowServices() : defaultFont_(defaultTextFont()), keys_(*this) {
  SharedIconsStyle::install();
  QApplication::setWindowIcon(programIcon());
  qApp->installEventFilter(&keys_);
}

QtWindowServices::~QtWindowServices() {
  qApp->removeEventFilter(&keys_);
  // Whatever the shutdown left goes now, without telling the logic.
  for (auto& [handle, window] : windows_) {
    if (!window) continue;
    window->detach();
    if (!qobject_cast<QMdiSubWindow*>(window->container())) delete window->container();
  }
  windows_.clear();
  handles_.clear();
  if (frame_) {
    frame_->disconnect(this);
    frame_->workspace()->disconnect(this);
    delete frame_.data();
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Workspace* QtWindowServices::workspace() const {
  return frame_ ? frame_->workspace() : nullptr;
}

bool QtWindowServices::ownsWindow(const QWidget* window) const {
  if (!window) return false;
  if (window == frame_) return true;
  return handleOf(window) != 0;
}

ChildWindow* QtWindowServices::child(Hwnd w) const {
  const auto it = windows_.find(w);
  return it == windows_.end() ? nullptr : it->second.data();
}

QWidget* QtWindowServices::container(Hwnd w) const {
  ChildWindow* c = child(w);
  return c ? c->container() : nullptr;
}

QMdiSubWindow* QtWindowServices::subWindow(Hwnd w) const {
  return qobject_cast<QMdiSubWindow*>(container(w));
}

Hwnd QtWindowServices::handleOf(const QWidget* container) const {
  return container ? handles_.value(container, 0) : 0;
}

void QtWindowServices::noteActivated(Hwnd w) {
  QMetaObject::invokeMethod(
      this,
      [this, w] {
        // Activation may have moved on since; only the latest counts.
        if (!child(w) || activeChild() != w) return;
        if (bar_) bar_->activated(w);
        clearcp();
        ChildActivated(w);
      },
      Qt::QueuedConnection);
}

void QtWindowServices::noteFrameActivation() {
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (frame_) FrameActivated(frame_->isActiveWindow());
      },
      Qt::QueuedConnection);
}

// --- Frame -----------------------------------------------------------------

bool QtWindowServices::createFrame(const Rect& rect, ShowState state) {
  if (frame_) return true;
  frame_ = new MainFrame;
  connect(frame_->workspace(), &Workspace::windowActivated, this, [this](QMdiSubWindow* sub) {
    if (const Hwnd h = handleOf(sub)) noteActivated(h);
  });
  connect(frame_, &MainFrame::activationChanged, this, &QtWindowServices::noteFrameActivation);
  bar_ = frame_->addWindowBar(*this);
  if (rect.width() > 0 && rect.height() > 0) frame_->setGeometry(onScreen(toQRect(rect)));
  if (!barTitle_.empty()) frame_->setBarMenu(barTitle_, barItems_);
  showIn(frame_, state);
  return true;
}

Rect QtWindowServices::frameRect() {
  if (!frame_) return {};
  return fromQRect(frame_->isMaximized() || frame_->isMinimized() ? frame_->normalGeometry()
                                                                  : frame_->geometry());
}

ShowState QtWindowServices::frameState() {
  return frame_ ? stateOf(frame_) : ShowState::Normal;
}

void QtWindowServices::hideFrame() {
  if (frame_) frame_->hide();
}

void QtWindowServices::destroyFrame() {
  if (!frame_) return;
  for (auto& [handle, window] : windows_) {
    if (!window) continue;
    window->detach();
    window->container()->deleteLater();
  }
  windows_.clear();
  handles_.clear();
  frame_->detach();
  frame_->hide();
  frame_->deleteLater();
  frame_ = nullptr;
}

void QtWindowServices::setFrameCaption(const std::string& caption) {
  if (frame_) frame_->setWindowTitle(decodeBytes(caption));
}

Rect QtWindowServices::frameClientRect() {
  Workspace* area = workspace();
  return area ? fromQRect(area->viewport()->rect()) : Rect{};
}

Rect QtWindowServices::desktopRect() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? fromQRect(screen->availableGeometry()) : Rect{0, 0, 1024, 768};
}

bool QtWindowServices::frameActive() {
  return frame_ && frame_->isActiveWindow();
}

void QtWindowServices::raiseFrame() {
  if (!frame_) return;
  if (frame_->isMinimized()) frame_->showNormal();
  frame_->show();
  frame_->raise();
  frame_->activateWindow();
  if (const Hwnd active = activeChild()) activate(active);
}

void QtWindowServices::setMenuEnabled(int command, bool enabled) {
  if (QAction* a = frame_ ? frame_->action(command) : nullptr) a->setEnabled(enabled);
}

void QtWindowServices::setMenuText(int command, const std::string& text) {
  if (QAction* a = frame_ ? frame_->action(command) : nullptr) a->setText(decodeBytes(text));
}

void QtWindowServices::setMenuChecked(int command, bool checked) {
  if (QAction* a = frame_ ? frame_->action(command) : nullptr) {
    a->setCheckable(true);
    a->setChecked(checked);
  }
}

void QtWindowServices::tileWindows(bool horizontal) {
  Workspace* area = workspace();
  if (!area) return;
  if (!horizontal) {
    area->tile();
    return;
  }
  // Horizontally: full-width windows one above the other; icons stay put.
  QList<QMdiSubWindow*> rows;
  for (QMdiSubWindow* sub : area->windows())
    if (sub->isVisible() && !sub->isMinimized()) rows.append(sub);
  if (rows.isEmpty()) return;
  const QRect space = area->viewport()->rect();
  const int height = space.height() / static_cast<int>(rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    const bool last = i + 1 == rows.size();
    rows[i]->showNormal();
    rows[i]->setGeometry(0, i * height, space.width(), last ? space.height() - i * height : height);
  }
}

void QtWindowServices::cascadeWindows() {
  Workspace* area = workspace();
  if (!area) return;
  // Each window keeps the workspace less the offsets of the stack, the
  // active one last.
  QList<QMdiSubWindow*> stack;
  for (QMdiSubWindow* sub : area->stackingOrder())
    if (sub->isVisible() && !sub->isMinimized()) stack.append(sub);
  if (stack.isEmpty()) return;
  QMdiSubWindow* active = area->current();
  const QRect space = area->viewport()->rect();
  const int step = std::max(
      8, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, stack.front()));
  // The offsets start again from the corner before a window would keep less
  // than half the workspace.
  const int room = std::min(space.width(), space.height()) / 2;
  const int levels = std::clamp(room / step + 1, 1, static_cast<int>(stack.size()));
  const QSize size(space.width() - (levels - 1) * step, space.height() - (levels - 1) * step);
  for (int i = 0; i < stack.size(); ++i) {
    QMdiSubWindow* sub = stack[i];
    if (sub->isMaximized()) sub->showNormal();
    const int offset = (i % levels) * step;
    sub->setGeometry(QRect(QPoint(offset, offset), size));
    sub->raise();
  }
  if (active) area->activate(active);
}

void QtWindowServices::arrangeIcons() {
  Workspace* area = workspace();
  if (!area) return;
  // Minimized windows go below the others and line up along the bottom.
  for (QMdiSubWindow* sub : area->windows())
    if (sub->isMinimized()) sub->lower();
  area->arrangeIcons();
}

void QtWindowServices::showAbout() {
  QMessageBox box(dialogParent());
  box.setObjectName(QStringLiteral("about"));
  box.setWindowTitle(QStringLiteral("About Quib"));
  box.setIconPixmap(programIcon().pixmap(48, 48));
  box.setText(QStringLiteral("<b>%1</b>").arg(QString::fromLatin1(kVersion)));
  box.setInformativeText(QStringLiteral("An Internet Relay Chat client for the desktop.\n"
                                        "Built with Qt %1, running on Qt %2.")
                             .arg(QString::fromLatin1(QT_VERSION_STR), QString::fromLatin1(qVersion())));
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void QtWindowServices::showToolbar(bool on) {
  if (!frame_) return;
  auto* bar = frame_->findChild<ToolBar*>();
  if (!bar) {
    bar = new ToolBar(frame_);
    // A row of its own below the window bar: side by side, a frame of a
    // usual width (or any at a larger scale) hid the last buttons.
    frame_->addToolBarBreak(Qt::TopToolBarArea);
    frame_->addToolBar(Qt::TopToolBarArea, bar);
    // The Window menu shows and hides it too; the choice is kept as the
    // options dialog keeps it.
    QAction* toggle = bar->toggleViewAction();
    toggle->setText(QStringLiteral("Tool &Bar"));
    connect(toggle, &QAction::triggered, this, [](bool shown) { opt.tbar = shown ? 1 : 0; });
    if (QAction* tile = frame_->action(cmd::Tile)) {
      if (QMenu* menu = qobject_cast<QMenu*>(tile->parent())) {
        menu->addSeparator();
        menu->addAction(toggle);
      }
    }
  }
  bar->setVisible(on);
}

void QtWindowServices::setToolbarButton(int slot, int image, bool enabled) {
  if (auto* bar = frame_ ? frame_->findChild<ToolBar*>() : nullptr)
    bar->setButton(slot, image, enabled);
}

void QtWindowServices::showHelp(const std::string& page, const std::string& anchor) {
  // A window of its own is blocked while a dialog runs; one of the dialog's
  // can be read beside it.
  QWidget* owner = QApplication::activeModalWidget();
  if (!owner) owner = frame_.data();
  if (help_ && help_->parentWidget() != owner) delete help_;
  if (!help_) help_ = new HelpViewer(owner);
  help_->browser()->open(QFile::decodeName(QByteArray::fromStdString(page)),
                         QString::fromStdString(anchor));
  help_->show();
  help_->raise();
  help_->activateWindow();
}

HelpViewer* QtWindowServices::helpViewer() const {
  return help_;
}

int QtWindowServices::captionHeight() {
  QStyleOptionTitleBar title;
  title.fontMetrics = QFontMetrics(QApplication::font());
  title.titleBarFlags = Qt::SubWindow;
  return QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight, &title);
}

int QtWindowServices::frameBorderHeight() {
  return QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
}

int QtWindowServices::scrollBarWidth() {
  return scrollBarExtent();
}

// --- Child windows -----------------------------------------------------------

Hwnd QtWindowServices::createWindow(const WindowSpec& form) {
  Workspace* area = workspace();
  if (form.inFrame && !area) return 0;
  const Hwnd h = nextHandle_++;
  auto* window = new ChildWindow(h, form, painter_);
  connect(window, &ChildWindow::closeAccepted, this, &QtWindowServices::destroyWindow);
  const auto resized = [window] {
    if (window->handle()) ChildResized(window->handle());
  };
  QWidget* outer = nullptr;
  if (form.inFrame) {
    QMdiSubWindow* sub = area->newWindow();
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    for (QAction* a : sub->systemMenu()->actions()) {
      // The subwindow's own shortcuts (Control+W closes) would bypass the
      // accelerators; Control+F4 is one of those.
      a->setShortcuts({});
      // Its only checkable item is staying on top, which is the
      // workspace's to say inside the frame.
      if (a->isCheckable()) sub->systemMenu()->removeAction(a);
    }
    // Activation changes the state too; only minimizing, maximizing and
    // restoring change the size the logic sees.
    connect(sub, &QMdiSubWindow::windowStateChanged, window,
            [resized](Qt::WindowStates before, Qt::WindowStates after) {
              if ((before ^ after) & (Qt::WindowMinimized | Qt::WindowMaximized)) resized();
            });
    window->setContainer(sub, sub->systemMenu());
    outer = sub;
  } else {
    auto* desk = new DesktopWindow(window);
    connect(desk, &DesktopWindow::activated, this, [this, window] {
      if (window->handle()) noteActivated(window->handle());
    });
    connect(desk, &DesktopWindow::stateChanged, window, resized);
    window->setContainer(desk, desk->windowMenu());
    outer = desk;
  }
  windows_[h] = window;
  handles_.insert(outer, h);
  if (bar_) bar_->added(h);
  outer->setObjectName(QString::fromStdString(form.className));
  outer->setWindowIcon(programIcon());
  outer->setMinimumSize(form.className == "channel" ? QSize(250, 100) : QSize(62, 100));
  if (form.inFrame) {
    // A window without a place of its own gets three quarters of the
    // workspace, cascaded from the one before.
    if (!form.rect) {
      const QSize space = area->viewport()->size();
      const QSize size(space.width() * 3 / 4, space.height() * 3 / 4);
      outer->setGeometry(QRect(area->nextPlace(size), size));
    }
  } else if (!form.rect) {
    outer->resize(600, 400);
  }
  if (form.rect) outer->setGeometry(toQRect(*form.rect));
  // Titled at the frame, as captions are: a window frame shortens its title
  // to fit at each event of its showing and laying out, shaping the text
  // every time.
  window->setCaption(decodeBytes(form.caption));
  showChild(h, form.show, form.activate && form.show != ShowState::Minimized);
  // The logic measures the inside as soon as the window exists.
  if (QLayout* layout = outer->layout()) layout->activate();
  return h;
}

void QtWindowServices::destroyWindow(Hwnd w) {
  const auto it = windows_.find(w);
  if (it == windows_.end()) return;
  const QPointer<ChildWindow> window = it->second;
  windows_.erase(it);
  if (bar_) bar_->removed(w);
  if (!window) {
    handles_.removeIf([w](const auto& entry) { return entry.value() == w; });
    return;
  }
  handles_.remove(window->container());
  window->detach();
  // While the program ends, the windows in the workspace stay until the
  // frame goes and takes them all at once: hidden or deleted one by one,
  // each would have the workspace look over all those still open.
  if (ShuttingDown && qobject_cast<QMdiSubWindow*>(window->container())) return;
  // Deleted once the current event is done: this may run inside the
  // window's own close or input handling.
  window->container()->hide();
  window->container()->deleteLater();
}

void QtWindowServices::setCaption(Hwnd w, const std::string& caption) {
  if (ChildWindow* window = child(w)) window->setCaption(decodeBytes(caption));
  if (bar_) bar_->renamed(w);
}

void QtWindowServices::textArrived(Hwnd w, bool highlighted) {
  if (bar_) bar_->textArrived(w, highlighted);
}

void QtWindowServices::showChild(Hwnd w, ShowState state, bool activateIt) {
  QWidget* c = container(w);
  if (!c) return;
  c->setAttribute(Qt::WA_ShowWithoutActivating, !activateIt);
  // A window frame activates itself when shown, unless it is disabled while
  // it is shown: then the child that was active stays so, and one that is
  // to be active waits for its turn. The first child is activated as shown;
  // the active one is never disabled, which would send its focus elsewhere.
  // Only the frame's own state is held: disabling it the usual way would
  // tell each of its widgets twice, and each tells the accessibility layer.
  QMdiSubWindow* sub = subWindow(w);
  const QMdiSubWindow* current = sub ? workspace()->current() : nullptr;
  const bool held = current && current != sub && c->isEnabled();
  if (held) c->setAttribute(Qt::WA_Disabled, true);
  showIn(c, state);
  if (held) c->setAttribute(Qt::WA_Disabled, false);
  if (activateIt) activate(w);
}

void QtWindowServices::show(Hwnd w, ShowState state, bool activateIt) {
  showChild(w, state, activateIt);
}

ShowState QtWindowServices::showState(Hwnd w) {
  QWidget* c = container(w);
  return c ? stateOf(c) : ShowState::Normal;
}

bool QtWindowServices::isVisible(Hwnd w) {
  QWidget* c = container(w);
  return c && c->isVisible();
}

void QtWindowServices::activate(Hwnd w) {
  if (!child(w)) return;
  const bool waiting = requestedActive_ != 0;
  requestedActive_ = w;
  if (!waiting)
    QMetaObject::invokeMethod(this, &QtWindowServices::activateRequested, Qt::QueuedConnection);
}

void QtWindowServices::activateRequested() {
  const Hwnd w = std::exchange(requestedActive_, 0);
  ChildWindow* window = child(w);
  if (!window) return;
  if (QMdiSubWindow* sub = subWindow(w)) {
    workspace()->activate(sub);
  } else {
    window->container()->raise();
    window->container()->activateWindow();
  }
  window->setFocus();
}

Hwnd QtWindowServices::activeChild() {
  if (child(requestedActive_)) return requestedActive_;
  if (const Hwnd h = handleOf(QApplication::activeWindow())) return h;
  Workspace* area = workspace();
  return area ? handleOf(area->current()) : 0;
}

Rect QtWindowServices::windowRect(Hwnd w) {
  QWidget* c = container(w);
  return c ? fromQRect(c->geometry()) : Rect{};
}

bool QtWindowServices::cornerTaken(bool inFrame, int x, int y) {
  if (inFrame) return workspace() && workspace()->cornerTaken(QPoint(x, y));
  // Desktop windows are few; each is looked at.
  for (const auto& [handle, window] : windows_) {
    const QWidget* desk = window ? window->container() : nullptr;
    if (desk && desk->isWindow() && desk->isVisible() && !desk->isMinimized() &&
        desk->geometry().topLeft() == QPoint(x, y))
      return true;
  }
  return false;
}

Rect QtWindowServices::clientRect(Hwnd w) {
  ChildWindow* window = child(w);
  return window ? Rect{0, 0, window->width(), window->height()} : Rect{};
}

void QtWindowServices::moveWindow(Hwnd w, const Rect& r) {
  if (QWidget* c = container(w)) c->setGeometry(toQRect(r));
}

void QtWindowServices::setOnTop(Hwnd w, bool onTop) {
  // Only desktop windows keep above the others; inside the frame the
  // workspace decides.
  auto* desk = qobject_cast<DesktopWindow*>(container(w));
  if (!desk || desk->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop) return;
  // New window flags hide the window; it comes back as it was.
  const bool wasVisible = desk->isVisible();
  const ShowState state = stateOf(desk);
  desk->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (wasVisible) showIn(desk, state);
}

void QtWindowServices::setWindowMenu(Hwnd w, const std::vector<MenuItem>& items) {
  if (ChildWindow* window = child(w)) window->setWindowMenu(items);
}

void QtWindowServices::checkWindowMenu(Hwnd w, int command, bool checked) {
  if (ChildWindow* window = child(w)) window->checkWindowMenu(command, checked);
}

void QtWindowServices::setScroll(Hwnd w, int max, int pos) {
  if (ChildWindow* window = child(w)) window->setScroll(max, pos);
}

void QtWindowServices::invalidate(Hwnd w) {
  if (ChildWindow* window = child(w)) window->repaintText();
}

void QtWindowServices::linesAdded(Hwnd w, int count) {
  if (ChildWindow* window = child(w)) window->linesAdded(count);
}

void QtWindowServices::listInsert(Hwnd w, int index, const std::string& text) {
  if (ChildWindow* window = child(w)) window->listInsert(index, text);
}

void QtWindowServices::listRemove(Hwnd w, int index) {
  if (ChildWindow* window = child(w)) window->listRemove(index);
}

void QtWindowServices::listClear(Hwnd w) {
  if (ChildWindow* window = child(w)) window->listClear();
}

void QtWindowServices::setListTabs(Hwnd w, const std::vector<int>& stops) {
  if (ChildWindow* window = child(w)) window->setListTabs(stops);
}

void QtWindowServices::setNickListWidth(Hwnd w, int width) {
  if (ChildWindow* window = child(w)) window->setNickListWidth(width);
}

void QtWindowServices::listHold(Hwnd w, bool held) {
  if (ChildWindow* window = child(w)) window->listHold(held);
}

int QtWindowServices::popupMenu(Hwnd w, const std::vector<MenuItem>& items) {
  ChildWindow* window = child(w);
  QMenu menu(window ? static_cast<QWidget*>(window) : dialogParent());
  fillMenu(&menu, items);
  const QAction* chosen = menu.exec(QCursor::pos());
  return chosen ? chosen->data().toInt() : 0;
}

void QtWindowServices::setBarMenu(const std::string& title, const std::vector<MenuItem>& items) {
  barTitle_ = title;
  barItems_ = items;
  if (frame_) frame_->setBarMenu(barTitle_, barItems_);
}

std::string QtWindowServices::askBackupName(const std::string& settingsFile,
                                            const std::string& proposed) {
  ConvertDialog dialog(dialogParent(), settingsFile, proposed);
  dialog.exec();
  return dialog.backupName();
}

bool QtWindowServices::listFocused(Hwnd w) {
  const ChildWindow* window = child(w);
  return window && window->nickListFocused();
}

std::vector<int> QtWindowServices::listSelection(Hwnd w) {
  ChildWindow* window = child(w);
  return window ? window->listSelection() : std::vector<int>{};
}

void QtWindowServices::setIconMark(Hwnd w, IconMark mark) {
  if (ChildWindow* window = child(w)) window->setIconMark(mark);
}

std::string QtWindowServices::inputText(Hwnd w) {
  ChildWindow* window = child(w);
  return window ? window->inputText() : std::string();
}

void QtWindowServices::setInputText(Hwnd w, const std::string& text) {
  if (ChildWindow* window = child(w)) window->setInputText(text);
}

std::size_t QtWindowServices::inputCursor(Hwnd w) {
  ChildWindow* window = child(w);
  return window ? window->inputCursor() : 0;
}

void QtWindowServices::setInputCursor(Hwnd w, std::size_t offset) {
  if (ChildWindow* window = child(w)) window->setInputCursor(offset);
}

void QtWindowServices::enableInput(Hwnd w, bool enabled) {
  if (ChildWindow* window = child(w)) window->enableInput(enabled);
}

void QtWindowServices::setWindowFont(Hwnd w, FontId id) {
  if (ChildWindow* window = child(w)) window->setTextFont(font(id));
}

// --- Fonts -------------------------------------------------------------------

const QFont& QtWindowServices::font(FontId id) const {
  const auto it = fonts_.find(id);
  return it == fonts_.end() ? defaultFont_ : it->second;
}

FontId QtWindowServices::createFont(const std::string& face, int size, int weight) {
  const FontId id = nextFont_++;
  fonts_.emplace(id, makeFont(face, size, weight));
  return id;
}

void QtWindowServices::releaseFont(FontId id) {
  fonts_.erase(id);
}

FontMetrics QtWindowServices::fontMetrics(FontId id) {
  return measureFont(font(id));
}

int QtWindowServices::textWidth(FontId id, std::string_view bytes) {
  return styledTextWidth(id, bytes, kFontPlain);
}

int QtWindowServices::styledTextWidth(FontId id, std::string_view bytes, unsigned style) {
  // A lone byte of a UTF-8 sequence (the wrapper measures byte by byte)
  // counts as the Latin-1 character of that code.
  const bool loneHighByte = bytes.size() == 1 && (bytes[0] & 0x80);
  const QString text =
      loneHighByte ? QString(QChar(static_cast<unsigned char>(bytes[0]))) : decodeBytes(bytes);
  return QFontMetrics(styledFont(font(id), style)).horizontalAdvance(text);
}

std::optional<std::pair<std::string, int>> QtWindowServices::chooseFont(
    const std::string& face, int size, const std::string& defaultLabel, bool& asDefault) {
  return ui::chooseFont(dialogParent(), face, size, defaultLabel, asDefault);
}

// --- Colours -------------------------------------------------------------------

Rgb QtWindowServices::systemTextColour() {
  return fromQColor(QApplication::palette().color(QPalette::Active, QPalette::Text));
}

Rgb QtWindowServices::systemWindowColour() {
  return fromQColor(QApplication::palette().color(QPalette::Active, QPalette::Base));
}

Rgb QtWindowServices::workspaceColour() {
  Workspace* area = workspace();
  return fromQColor(area ? area->background().color()
                         : QApplication::palette().color(QPalette::Dark));
}

int QtWindowServices::colourDepth() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->depth() : 24;
}

// --- Dialogs -------------------------------------------------------------------

QWidget* QtWindowServices::dialogParent() const {
  return frame_ && frame_->isVisible() ? frame_.data() : nullptr;
}

Answer QtWindowServices::askYesNo(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, decodeBytes(title), boxText(text),
                  QMessageBox::Yes | QMessageBox::No, dialogParent());
  box.setDefaultButton(QMessageBox::Yes);
  return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

int QtWindowServices::askChoice(const std::string& title, const std::string& text,
                                const std::vector<std::string>& buttons, int seconds) {
  QMessageBox box(QMessageBox::Question, decodeBytes(title), boxText(text), QMessageBox::NoButton,
                  dialogParent());
  std::vector<QAbstractButton*> made;
  for (const std::string& label : buttons)
    made.push_back(box.addButton(decodeBytes(label), QMessageBox::AcceptRole));
  if (!made.empty()) box.setDefaultButton(static_cast<QPushButton*>(made.front()));
  box.setEscapeButton(QMessageBox::NoButton);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &box, [&box] { box.done(-1); });
  if (seconds > 0) timeout.start(seconds * 1000);
  box.exec();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int>(i);
  return -1;
}

bool QtWindowServices::askDccSend(DccSendFields& fields) {
  DccSendDialog dialog(dialogParent(), fields);
  placeFromToolbar(&dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  fields = dialog.fields();
  return true;
}

bool QtWindowServices::askDccGet(DccGetFields& fields, int seconds) {
  DccGetDialog dialog(dialogParent(), fields, seconds);
  if (dialog.exec() != QDialog::Accepted) return false;
  fields = dialog.fields();
  return true;
}

FileExists QtWindowServices::askFileExists(const std::string& name,
                                           std::optional<std::uint64_t> size, int seconds) {
  FileExistsDialog dialog(dialogParent(), name, size, seconds);
  dialog.exec();
  return dialog.choice();
}

int QtWindowServices::askChoiceChecked(const std::string& title, const std::string& text,
                                       const std::vector<std::string>& buttons, int defaultButton,
                                       const std::string& checkLabel, bool& checked) {
  QMessageBox box(QMessageBox::Warning, decodeBytes(title), boxText(text), QMessageBox::NoButton,
                  dialogParent());
  std::vector<QAbstractButton*> made;
  for (const std::string& label : buttons)
    made.push_back(box.addButton(decodeBytes(label), QMessageBox::AcceptRole));
  if (defaultButton >= 0 && static_cast<std::size_t>(defaultButton) < made.size())
    box.setDefaultButton(static_cast<QPushButton*>(made[static_cast<std::size_t>(defaultButton)]));
  box.setEscapeButton(QMessageBox::NoButton);
  auto* check = new QCheckBox(decodeBytes(checkLabel));
  check->setChecked(checked);
  box.setCheckBox(check);
  box.exec();
  checked = check->isChecked();
  for (std::size_t i = 0; i < made.size(); ++i)
    if (box.clickedButton() == made[i]) return static_cast<int>(i);
  return -1;
}

void QtWindowServices::messageBox(const std::string& title, const std::string& text) {
  QMessageBox box(QMessageBox::Warning, decodeBytes(title), boxText(text), QMessageBox::Ok,
                  dialogParent());
  box.exec();
}

std::optional<std::string> QtWindowServices::saveFileDialog(const std::string& title,
                                                            const std::string& folder,
                                                            const std::string& proposed) {
  QString start = localPath(folder);
  if (!proposed.empty()) start = QDir(start).filePath(localPath(proposed));
  const QString path =
      QFileDialog::getSaveFileName(dialogParent(), decodeBytes(title), start, QStringLiteral("*"));
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

std::optional<std::string> QtWindowServices::openFileDialog(
    const std::string& title, const std::string& folder,
    const std::vector<std::pair<std::string, std::string>>& types) {
  QStringList filters;
  for (const auto& [label, pattern] : types)
    filters << QStringLiteral("%1 (%2)").arg(decodeBytes(label), decodeBytes(pattern));
  filters << QStringLiteral("* (*)");
  const QString path = QFileDialog::getOpenFileName(dialogParent(), decodeBytes(title),
                                                    localPath(folder), filters.join(";;"));
  if (path.isEmpty()) return std::nullopt;
  return QFile::encodeName(path).toStdString();
}

std::optional<std::string> QtWindowServices::askText(const std::string& title,
                                                     const std::string& prompt,
                                                     const std::string& proposed) {
  QString text = decodeBytes(proposed);
  for (;;) {
    bool ok = false;
    text = QInputDialog::getText(dialogParent(), decodeBytes(title), decodeBytes(prompt),
                                 QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    // An empty answer is no answer: beep and ask again.
    if (!text.isEmpty()) return encodeText(text.left(256));
    QApplication::beep();
  }
}

std::optional<std::string> QtWindowServices::askFromHistory(const std::string& title,
                                                             const std::string& prompt,
                                                             const std::vector<std::string>& history,
                                                             std::size_t maxLength, bool& cleared) {
  QStringList entries;
  for (const std::string& entry : history) entries << decodeBytes(entry);
  const auto answer = runHistoryDialog(dialogParent(), decodeBytes(title), decodeBytes(prompt),
                                       entries, static_cast<int>(maxLength), cleared);
  if (!answer) return std::nullopt;
  return encodeText(*answer);
}

// --- Clipboard, keyboard, sound ------------------------------------------------

void QtWindowServices::setClipboard(const std::string& text) {
  QGuiApplication::clipboard()->setText(decodeBytes(text));
}

std::string QtWindowServices::clipboard() {
  return encodeText(QGuiApplication::clipboard()->text());
}

bool QtWindowServices::shiftHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool QtWindowServices::controlHeld() {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

void QtWindowServices::beep() {
  QApplication::beep();
}

void QtWindowServices::playWave(const std::string& path) {
  wave_.play(localPath(path));
}

// --- Timers and posted messages ------------------------------------------------

void QtWindowServices::startTimer(int id, int milliseconds) {
  QTimer*& timer = timers_[id];
  if (!timer) {
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [id] { FrameTimer(id); });
  }
  timer->start(std::max(0, milliseconds));
}

void QtWindowServices::stopTimer(int id) {
  const auto it = timers_.find(id);
  if (it != timers_.end()) it->second->stop();
}

void QtWindowServices::postMessage(int message, std::intptr_t a, std::intptr_t b) {
  QMetaObject::invokeMethod(
      this, [message, a, b] { FrameMessage(message, a, b); }, Qt::QueuedConnection);
}

void QtWindowServices::postCommand(int command) {
  QMetaObject::invokeMethod(
      this, [command] { CommandHandler(command); }, Qt::QueuedConnection);
}

void QtWindowServices::quit() {
  QMetaObject::invokeMethod(
      this, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

}  // namespace quib::ui
