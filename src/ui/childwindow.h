#pragma once
// The inside of a child window: the text area, its scroll bar, the input
// line, a channel's nick list or a list window's list box, laid out the way
// the logic measures them (GetRect). It sits in an MDI subwindow or in a
// desktop window of its own; either is its container.

#include <QFont>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/windowservices.h"

class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QTreeView;
class QDragEnterEvent;
class QDropEvent;
class QWheelEvent;

namespace quib::ui {

class ChannelListModel;
class FramePainter;
class FindBar;
class NickListEdge;
class TabbedItemDelegate;
class NickListModel;
class NickListView;
class TextView;

// Width of a vertical scroll bar, the same for the logic's measures and ours.
int scrollBarExtent();

class ChildWindow : public QWidget {
  Q_OBJECT

 public:
  ChildWindow(Hwnd handle, const WindowSpec& form, FramePainter& painter);

  // 0 once the logic has let go of the window; events then stay here.
  Hwnd handle() const { return handle_; }
  void detach() { handle_ = 0; }

  // The subwindow or desktop window around this one, and the menu that
  // holds the window's own items (its system menu).
  void setContainer(QWidget* container, QMenu* windowMenu);
  QWidget* container() const { return container_; }

  void setTextFont(const QFont& font);
  // The caption and the scroll bar change at the next frame.
  void setCaption(const QString& caption);
  void setScroll(int max, int pos);
  void setIconMark(IconMark mark);
  void setWindowMenu(const std::vector<MenuItem>& items);
  void checkWindowMenu(int command, bool checked);
  std::string inputText() const;
  void setInputText(const std::string& text);
  // The caret as a byte offset into inputText().
  std::size_t inputCursor() const;
  void setInputCursor(std::size_t offset);
  void enableInput(bool enabled);
  // The list box: a channel's nick list or a list window's list.
  void listInsert(int index, const std::string& text);
  void listRemove(int index);
  void listClear();
  void listHold(bool held);
  void setNickListWidth(int width);
  void setListTabs(const std::vector<int>& stops);
  std::vector<int> listSelection() const;
  bool nickListFocused() const;
  // The text area is painted again at the next frame, whole or (lines came
  // in at the bottom) by scrolling the picture and painting the new rows.
  void repaintText();
  void linesAdded(int count);
  // The text view painted from the buffer as it is now, whole or in part.
  void textPainted(bool whole);
  // At a frame: shows what was marked, unless nothing of the window shows.
  void bringUpToDate();
  void scrollByWheel(QWheelEvent* event);
  // Control+F in a text window.
  void openFindBar();

 signals:
  // The logic agreed to close the window; it has freed the record.
  void closeAccepted(quib::Hwnd handle);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Files dropped on the window (or on a nick of its list) run their rules.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void layoutControls();
  void makeNickList();
  void buildWindowMenu();
  void addMenuItems(QMenu* menu, QAction* before, const std::vector<MenuItem>& items);
  void rightClick(bool onNickList);
  void mark();
  void applyScroll();
  void dragNickList(int dx);

  Hwnd handle_;
  int nickListWidth_ = 0;
  bool multiLineInput_ = false;
  int lineHeight_ = 16;
  QFont textFont_;
  QWidget* container_ = nullptr;
  QMenu* windowMenu_ = nullptr;
  TextView* text_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QLineEdit* line_ = nullptr;
  QPlainTextEdit* lines_ = nullptr;  // the input line when it may hold several lines
  NickListView* nicks_ = nullptr;  // made when its place is first painted
  QRect nickListPlace_;
  NickListModel* nickModel_ = nullptr;
  NickListEdge* nickEdge_ = nullptr;
  FindBar* findBar_ = nullptr;
  int dragStartWidth_ = 0;
  QListWidget* list_ = nullptr;
  TabbedItemDelegate* tabs_ = nullptr;
  // The channels list: its rows read from the logic.
  QTreeView* channels_ = nullptr;
  ChannelListModel* channelModel_ = nullptr;
  FramePainter& painter_;
  bool marked_ = false;
  bool textShown_ = false;  // the text area has painted since it was made
  // What the next frame brings up to date.
  bool repaintAll_ = false;
  int newLines_ = 0;
  bool scrollChanged_ = false;
  int scrollMax_ = 0;
  int scrollPos_ = 0;
  std::optional<QString> caption_;
  // The window's own items of its menu, made when the menu first opens.
  std::vector<MenuItem> menuItems_;
  std::map<int, bool> menuChecks_;  // check marks set before that
  bool menuBuilt_ = true;
  std::vector<QAction*> menuActions_;  // top-level items this window added
  std::map<int, QAction*> menuCommands_;
};

}  // namespace quib::ui
