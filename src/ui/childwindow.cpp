#include "ui/childwindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSet>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeView>
#include <QHeaderView>
#include <algorithm>
#include <utility>

#include "app/entrypoints.h"
#include "app/print.h"
#include "app/window.h"
#include "lists/channellist.h"
#include "ui/channellistmodel.h"
#include "ui/tabbeditemdelegate.h"
#include "script/dragdrop.h"
#include "ui/convert.h"
#include "ui/filedrop.h"
#include "ui/findbar.h"
#include "ui/fonts.h"
#include "ui/mainframe.h"
#include "ui/nicklistedge.h"
#include "ui/framepainter.h"
#include "ui/nicklistmodel.h"
#include "ui/nicklistview.h"
#include "ui/steadyscrollbar.h"
#include "ui/textview.h"

namespace quib::ui {

namespace {

constexpr int kInputLimit = 600;  // characters an input line holds
// The nick list's dragged edge: the strip that takes the pointer, and what
// a drag leaves of the list and of the text area.
constexpr int kNickEdgeWidth = 4;
constexpr int kNickListNarrowest = 24;

}  // namespace

int scrollBarExtent() {
  return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

ChildWindow::ChildWindow(Hwnd handle, const WindowSpec& form, FramePainter& painter)
    : handle_(handle),
      nickListWidth_(form.hasNickList ? std::max(0, form.nickListWidth) : 0),
      multiLineInput_(form.hasInput && form.multiLineInput),
      painter_(painter) {
  setObjectName(QString::fromStdString(form.className));
  QPalette background = palette();
  background.setColor(QPalette::Window, toQColor(cr[kBackground]));
  setPalette(background);
  setAutoFillBackground(true);
  setAcceptDrops(form.acceptsDrops);

  if (!form.hasListBox) text_ = new TextView(this);
  if (form.hasScrollBar) {
    scroll_ = new SteadyScrollBar(Qt::Vertical, this);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setRange(0, 0);
    scroll_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scroll_, &QWidget::customContextMenuRequested, this, [this] { rightClick(false); });
    connect(scroll_, &QScrollBar::valueChanged, this, [this](int value) {
      if (WindowRecord* rec = findhwnd(handle_)) scrollWindow(rec, Scroll::To, value);
    });
  }
  QWidget* focusTarget = nullptr;
  if (form.hasInput) {
    if (multiLineInput_) {
      lines_ = new QPlainTextEdit(this);
      if (!form.inputText.empty()) lines_->setPlainText(decodeBytes(form.inputText));
      lines_->installEventFilter(this);
      connect(lines_, &QPlainTextEdit::textChanged, this, [this] {
        const QString all = lines_->toPlainText();
        if (all.size() <= kInputLimit) return;
        const QSignalBlocker quiet(lines_);
        lines_->setPlainText(all.left(kInputLimit));
        lines_->moveCursor(QTextCursor::End);
      });
      focusTarget = lines_;
    } else {
      line_ = new QLineEdit(this);
      line_->setMaxLength(kInputLimit);
      // An empty line is left alone: setting text tells every listener of
      // the caret, even when nothing changes.
      if (!form.inputText.empty()) line_->setText(decodeBytes(form.inputText));
      connect(line_, &QLineEdit::returnPressed, this, [this] {
        if (handle_) InputEntered(handle_, encodeText(line_->text()));
      });
      focusTarget = line_;
    }
    focusTarget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(focusTarget, &QWidget::customContextMenuRequested, this, [this] { rightClick(false); });
  }
  // The list box comes when its place is first painted (makeNickList).
  if (form.hasNickList) nickModel_ = new NickListModel([this] { return handle_; }, this);
  if (form.hasListBox && form.className == "list") {
    channelModel_ = new ChannelListModel(this);
    channels_ = new QTreeView(this);
    channels_->setModel(channelModel_);
    channels_->setRootIsDecorated(false);
    channels_->setItemsExpandable(false);
    channels_->setUniformRowHeights(true);
    channels_->setAllColumnsShowFocus(true);
    channels_->setSelectionMode(QAbstractItemView::SingleSelection);
    channels_->setSelectionBehavior(QAbstractItemView::SelectRows);
    channels_->header()->setStretchLastSection(true);
    // A header click sorts by its column, a second the other way, a third
    // gives back the criteria's order.
    channels_->header()->setSortIndicatorClearable(true);
    channels_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    channels_->setSortingEnabled(true);
    channels_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(channels_, &QWidget::customContextMenuRequested, this, [this] { rightClick(false); });
    connect(channels_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      channelModel_->flush();
      if (handle_) ListDoubleClick(handle_, channellistrow(static_cast<std::size_t>(index.row())));
    });
    focusTarget = channels_;
  } else if (form.hasListBox) {
    list_ = new QListWidget(this);
    tabs_ = new TabbedItemDelegate(list_);
    list_->setItemDelegate(tabs_);
    list_->setSelectionMode(form.multiSelect ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
    list_->setSortingEnabled(form.sortedList);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, [this] { rightClick(false); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
      if (handle_) ListDoubleClick(handle_, encodeText(item->text()));
    });
    focusTarget = list_;
  }
  if (focusTarget) setFocusProxy(focusTarget);
  setTextFont(defaultTextFont());
}

void ChildWindow::makeNickList() {
  if (nicks_ || !nickModel_) return;
  nicks_ = new NickListView(this);
  nicks_->setFont(textFont_);
  nicks_->setModel(nickModel_);
  nicks_->setFrame([this] { mark(); });
  nicks_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  nicks_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(nicks_, &QWidget::customContextMenuRequested, this,
          [this] { rightClick(nicks_->selectionModel()->hasSelection()); });
  connect(nicks_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
    if (handle_) NickListDoubleClick(handle_, encodeText(index.data().toString()));
  });
  nickEdge_ = new NickListEdge(this);
  connect(nickEdge_, &NickListEdge::pressed, this, [this] {
    dragStartWidth_ = shownNickListWidth(nickListWidth_, width(), scrollBarExtent());
  });
  connect(nickEdge_, &NickListEdge::moved, this, &ChildWindow::dragNickList);
  connect(nickEdge_, &NickListEdge::released, this, [this] {
    // The logic stores the width and wraps the text to what is left.
    if (handle_) NickListDragged(handle_, nickListWidth_);
  });
  layoutControls();
  nicks_->show();
  nickEdge_->show();
}

void ChildWindow::paintEvent(QPaintEvent* event) {
  // Most windows of a flood of joins are never seen: each one's list box
  // would be a fifth of making it. Made once the event is done, it paints
  // at the next pass.
  if (!nicks_ && nickModel_ && event->region().intersects(nickListPlace_))
    QMetaObject::invokeMethod(this, &ChildWindow::makeNickList, Qt::QueuedConnection);
}

void ChildWindow::setContainer(QWidget* container, QMenu* windowMenu) {
  container_ = container;
  windowMenu_ = windowMenu;
  if (windowMenu_) connect(windowMenu_, &QMenu::aboutToShow, this, &ChildWindow::buildWindowMenu);
}

void ChildWindow::setTextFont(const QFont& font) {
  lineHeight_ = lineHeightOf(font);
  textFont_ = font;
  // A channel's nick list is as wide as the font makes it.
  if (const WindowRecord* rec = findhwnd(handle_); rec && nickModel_)
    nickListWidth_ = std::max(0, rec->nickListWidth);
  for (QWidget* part :
       std::initializer_list<QWidget*>{text_, line_, lines_, nicks_, list_, channels_})
    if (part) part->setFont(font);
  if (channels_) {
    // Room for the longest channel name a listing shows (25 characters) and
    // a user count; the topic takes the rest.
    const QFontMetrics metrics(font);
    channels_->header()->resizeSection(0, metrics.averageCharWidth() * 26);
    channels_->header()->resizeSection(1, metrics.horizontalAdvance(QLatin1Char('0')) * 8);
  }
  layoutControls();
  if (text_) text_->update();
}

void ChildWindow::setNickListWidth(int width) {
  if (!nickModel_ || width == nickListWidth_) return;
  nickListWidth_ = std::max(0, width);
  layoutControls();
  if (text_) text_->update();
}

void ChildWindow::setCaption(const QString& caption) {
  caption_ = caption;
  mark();
}

void ChildWindow::setScroll(int max, int pos) {
  if (!scroll_) return;
  scrollMax_ = std::max(0, max);
  scrollPos_ = pos;
  scrollChanged_ = true;
  mark();
}

void ChildWindow::applyScroll() {
  if (!scrollChanged_) return;
  scrollChanged_ = false;
  const QSignalBlocker quiet(scroll_);
  scroll_->setRange(0, scrollMax_);
  scroll_->setValue(scrollPos_);
  scroll_->setPageStep(std::max(1, (text_ ? text_->height() : height()) / lineHeight_));
}

void ChildWindow::setIconMark(IconMark mark) {
  if (!container_) return;
  // A window without a mark shows the program's icon: an empty icon would
  // show the toolkit's own.
  if (mark == IconMark::None) {
    container_->setWindowIcon(programIcon());
    return;
  }
  // The workspace colour framed in red for new text, green for highlighted text.
  QPixmap icon(16, 16);
  icon.fill(toQColor(cr[11]));
  QPainter painter(&icon);
  painter.setPen(QPen(toQColor(cr[mark == IconMark::Highlight ? 13 : 12]), 4));
  painter.drawRect(2, 2, 12, 12);
  painter.end();
  container_->setWindowIcon(QIcon(icon));
}

void ChildWindow::setWindowMenu(const std::vector<MenuItem>& items) {
  if (!windowMenu_) return;
  // The items are made when the menu first opens: most windows' menus never
  // do, and their items would be a tenth of each window.
  menuItems_ = items;
  menuChecks_.clear();
  menuBuilt_ = false;
}

void ChildWindow::buildWindowMenu() {
  if (std::exchange(menuBuilt_, true)) return;
  for (QAction* action : menuActions_) {
    // A submenu goes with its menu; a plain item by itself.
    if (QMenu* sub = action->menu())
      delete sub;
    else
      delete action;
  }
  menuActions_.clear();
  menuCommands_.clear();
  QAction* first = windowMenu_->actions().value(0);
  const auto before = windowMenu_->actions().size();
  addMenuItems(windowMenu_, first, menuItems_);
  const QList<QAction*> now = windowMenu_->actions();
  const qsizetype added = now.size() - before;
  for (qsizetype i = 0; i < added; ++i) menuActions_.push_back(now[i]);
  for (const auto& [command, checked] : std::exchange(menuChecks_, {})) checkWindowMenu(command, checked);
}

void ChildWindow::addMenuItems(QMenu* menu, QAction* before, const std::vector<MenuItem>& items) {
  for (const MenuItem& item : items) {
    if (!item.children.empty()) {
      auto* sub = new QMenu(decodeBytes(item.text), menu);
      menu->insertMenu(before, sub);
      addMenuItems(sub, nullptr, item.children);
      continue;
    }
    auto* action = new QAction(menu);
    if (item.command == 0) {
      action->setSeparator(true);
    } else {
      action->setText(decodeBytes(item.text));
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
      const int command = item.command;
      connect(action, &QAction::triggered, this, [this, command] {
        if (handle_) IsSystemMenu(handle_, command);
      });
      menuCommands_[command] = action;
    }
    menu->insertAction(before, action);
  }
}

void ChildWindow::checkWindowMenu(int command, bool checked) {
  if (!menuBuilt_) {
    menuChecks_[command] = checked;  // for when the menu is made
    return;
  }
  const auto it = menuCommands_.find(command);
  if (it == menuCommands_.end()) return;
  it->second->setCheckable(true);
  it->second->setChecked(checked);
}

std::string ChildWindow::inputText() const {
  if (line_) return encodeText(line_->text());
  if (lines_) return encodeText(lines_->toPlainText());
  return {};
}

std::size_t ChildWindow::inputCursor() const {
  if (line_) return encodeText(line_->text().left(line_->cursorPosition())).size();
  if (lines_)
    return encodeText(lines_->toPlainText().left(lines_->textCursor().position())).size();
  return 0;
}

void ChildWindow::setInputCursor(std::size_t offset) {
  const std::string text = inputText();
  const int at = static_cast<int>(decodeBytes(std::string_view(text).substr(0, offset)).size());
  if (line_) {
    line_->setCursorPosition(at);
  } else if (lines_) {
    QTextCursor caret = lines_->textCursor();
    caret.setPosition(at);
    lines_->setTextCursor(caret);
  }
}

void ChildWindow::setInputText(const std::string& text) {
  if (line_) {
    line_->setText(decodeBytes(text));
  } else if (lines_) {
    lines_->setPlainText(decodeBytes(text));
    lines_->moveCursor(QTextCursor::End);
  }
}

void ChildWindow::enableInput(bool enabled) {
  if (line_) line_->setEnabled(enabled);
  if (lines_) lines_->setEnabled(enabled);
}

void ChildWindow::listInsert(int index, const std::string& text) {
  if (nickModel_) {
    nickModel_->inserted(index);
  } else if (channelModel_) {
    channelModel_->inserted(index);
  } else if (list_) {
    if (index < 0 || index > list_->count()) index = list_->count();
    list_->insertItem(index, decodeBytes(text));
  }
}

void ChildWindow::listRemove(int index) {
  if (nickModel_)
    nickModel_->removed(index);
  else if (list_ && index >= 0 && index < list_->count())
    delete list_->takeItem(index);
}

void ChildWindow::listClear() {
  if (nickModel_)
    nickModel_->cleared();
  else if (channelModel_)
    channelModel_->cleared();
  else if (list_)
    list_->clear();
}

void ChildWindow::listHold(bool held) {
  if (nickModel_) nickModel_->hold(held);
  if (channelModel_) channelModel_->hold(held);
}

void ChildWindow::setListTabs(const std::vector<int>& stops) {
  if (!tabs_) return;
  tabs_->setStops(stops);
  list_->viewport()->update();
}

bool ChildWindow::nickListFocused() const {
  return nicks_ && nicks_->hasFocus();
}

void ChildWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void ChildWindow::dropEvent(QDropEvent* event) {
  const std::vector<std::string> files = droppedFiles(event->mimeData());
  // On a list the drop is aimed at the row under it, chosen alone, as a
  // click there would choose it.
  QAbstractItemView* box = nicks_ ? static_cast<QAbstractItemView*>(nicks_) : list_;
  const QPoint at = event->position().toPoint();
  const bool onList = box && box->isVisible() && box->geometry().contains(at);
  if (onList) {
    box->clearSelection();
    const QModelIndex row = box->indexAt(box->viewport()->mapFrom(this, at));
    if (row.isValid()) box->selectionModel()->select(row, QItemSelectionModel::Select);
  }
  event->acceptProposedAction();
  const Hwnd window = handle_;
  const bool shift = event->modifiers().testFlag(Qt::ShiftModifier);
  // The commands run once the drop is over, so a dialog they open does not
  // hold the dragging program.
  QTimer::singleShot(0, [window, onList, files, shift] {
    dodragdrop(window, onList, files, shift);
  });
}

std::vector<int> ChildWindow::listSelection() const {
  std::vector<int> out;
  if (channels_) {
    // The rows the logic counts are the ones shown once a batch is in.
    channelModel_->flush();
    for (const QModelIndex& index : channels_->selectionModel()->selectedRows())
      out.push_back(index.row());
    return out;
  }
  QAbstractItemView* box = nicks_ ? static_cast<QAbstractItemView*>(nicks_) : list_;
  if (box)
    for (const QModelIndex& index : box->selectionModel()->selectedIndexes())
      out.push_back(index.row());
  std::sort(out.begin(), out.end());
  return out;
}

void ChildWindow::repaintText() {
  if (!text_) return;
  repaintAll_ = true;
  mark();
}

void ChildWindow::linesAdded(int count) {
  if (!text_ || count <= 0) return;
  newLines_ += count;
  mark();
}

void ChildWindow::textPainted(bool whole) {
  textShown_ = true;
  // Lines that came in before this paint are on the screen already: moving
  // the picture up for them would show them twice. A part painted now
  // would be moved with the rest, so the next frame paints whole.
  if (newLines_ == 0) return;
  newLines_ = 0;
  if (!whole) repaintAll_ = true;
}

void ChildWindow::mark() {
  if (marked_) return;
  marked_ = true;
  painter_.mark(this);
}

void ChildWindow::bringUpToDate() {
  marked_ = false;
  if (caption_ && container_) container_->setWindowTitle(*std::exchange(caption_, std::nullopt));
  applyScroll();
  if (nicks_) nicks_->paintChanges();
  const bool all = std::exchange(repaintAll_, false);
  const int lines = std::exchange(newLines_, 0);
  // A window that shows nothing paints nothing; showing it paints it whole.
  if (!text_ || !text_->isVisible() || (container_ && container_->isMinimized())) return;
  // Nor does a text area never painted, which most windows of a flood of
  // joins are, covered by the next: its first paint shows all there is, and
  // moving its picture would have the toolkit look at the windows over it.
  if (!textShown_) return;
  const int moved = lines * lineHeight_;
  if (all || moved >= text_->height())
    text_->update();
  else if (moved > 0)
    text_->scroll(0, -moved);
}

void ChildWindow::scrollByWheel(QWheelEvent* event) {
  if (!scroll_) return;
  applyScroll();  // the wheel moves from where the text is now
  QCoreApplication::sendEvent(scroll_, event);
}

void ChildWindow::resizeEvent(QResizeEvent*) {
  layoutControls();
  if (handle_) ChildResized(handle_);
}

void ChildWindow::closeEvent(QCloseEvent* event) {
  if (handle_) {
    const Hwnd h = handle_;
    if (!ChildClose(h)) {
      event->ignore();
      return;
    }
    emit closeAccepted(h);
  }
  event->accept();
}

bool ChildWindow::eventFilter(QObject* watched, QEvent* event) {
  // In a multi-line input line Enter at the end of a line hands the text
  // over; elsewhere it breaks the line.
  if (watched == lines_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (enter && lines_->textCursor().atBlockEnd()) {
      if (handle_) InputEntered(handle_, encodeText(lines_->toPlainText()));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void ChildWindow::layoutControls() {
  // The same measures as GetRect: the input line takes one text line (two
  // when it holds several) plus its border, the nick list and the scroll bar
  // come off the right edge of the text area.
  const int w = width();
  const int h = height();
  const int inputHeight = (line_ || lines_) ? lineHeight_ * (multiLineInput_ ? 2 : 1) + ebX : 0;
  const int scrollWidth = scroll_ ? scrollBarExtent() : 0;
  const int nickWidth = nickModel_ ? shownNickListWidth(nickListWidth_, w, scrollWidth) : 0;
  const int textWidth = std::max(0, w - nickWidth - scrollWidth);
  const int textHeight = std::max(0, h - inputHeight);
  if (text_) text_->setGeometry(0, 0, textWidth, textHeight);
  if (scroll_) scroll_->setGeometry(textWidth, 0, scrollWidth, textHeight);
  nickListPlace_ = QRect(textWidth + scrollWidth, 0, nickWidth, textHeight);
  if (nicks_) nicks_->setGeometry(nickListPlace_);
  if (nickEdge_) {
    nickEdge_->setGeometry(textWidth + scrollWidth, 0, kNickEdgeWidth, textHeight);
    nickEdge_->raise();
  }
  // Over the top of the text area, which it leaves where it is.
  if (findBar_) findBar_->setGeometry(0, 0, textWidth, findBar_->sizeHint().height());
  if (line_) line_->setGeometry(0, textHeight, w, inputHeight);
  if (lines_) lines_->setGeometry(0, textHeight, w, inputHeight);
  if (list_) list_->setGeometry(0, 0, w, h);
  if (channels_) channels_->setGeometry(0, 0, w, h);
}

void ChildWindow::openFindBar() {
  if (!text_ || !handle_) return;
  if (!findBar_) findBar_ = new FindBar(this, handle_);
  layoutControls();
  findBar_->open();
}

void ChildWindow::dragNickList(int dx) {
  // Some text area and some list stay whatever the pointer does.
  const int widest = std::max(kNickListNarrowest, width() - kNarrowestTextArea);
  nickListWidth_ = std::clamp(dragStartWidth_ - dx, kNickListNarrowest, widest);
  layoutControls();
}

void ChildWindow::rightClick(bool onNickList) {
  if (handle_) ChildRightClick(handle_, onNickList);
}

}  // namespace quib::ui
