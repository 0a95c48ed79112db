#pragma once
// The window services of the logic, made of Qt widgets: the frame, child
// windows behind small integer handles, fonts behind font ids, dialogs,
// clipboard, keyboard state, sound, frame timers and posted messages.

#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <map>

#include "app/windowservices.h"
#include "ui/framepainter.h"
#include "ui/keyfilter.h"
#include "ui/sound.h"
#include "ui/windowbar.h"

class QMdiSubWindow;
class QTimer;
class QWidget;

namespace quib::ui {

class ChildWindow;
class HelpViewer;
class MainFrame;
class Workspace;

class QtWindowServices : public QObject, public WindowServices {
  Q_OBJECT

 public:
  QtWindowServices();
  ~QtWindowServices() override;

  // The frame exists and the shutdown has not run yet.
  bool hasFrame() const { return !frame_.isNull(); }
  Workspace* workspace() const;
  // The frame or one of the child windows that live on the desktop.
  bool ownsWindow(const QWidget* window) const;
  // Where the key translator plugs in.
  KeyFilter& keyFilter() { return keys_; }
  // The frame's window bar; null without a frame.
  WindowBar* windowBar() const { return bar_; }

  bool createFrame(const Rect& rect, ShowState state) override;
  Rect frameRect() override;
  ShowState frameState() override;
  void hideFrame() override;
  void destroyFrame() override;
  void setFrameCaption(const std::string& caption) override;
  Rect frameClientRect() override;
  Rect desktopRect() override;
  bool frameActive() override;
  void raiseFrame() override;
  void setMenuEnabled(int command, bool enabled) override;
  void setMenuText(int command, const std::string& text) override;
  void setMenuChecked(int command, bool checked) override;
  void tileWindows(bool horizontal) override;
  void cascadeWindows() override;
  void arrangeIcons() override;
  void showAbout() override;
  void showHelp(const std::string& page, const std::string& anchor) override;
  // The help viewer when it is open (tests).
  HelpViewer* helpViewer() const;
  void showToolbar(bool on) override;
  void setToolbarButton(int slot, int image, bool enabled) override;
  int captionHeight() override;
  int frameBorderHeight() override;
  int scrollBarWidth() override;

  Hwnd createWindow(const WindowSpec& form) override;
  void destroyWindow(Hwnd w) override;
  void setCaption(Hwnd w, const std::string& caption) override;
  void show(Hwnd w, ShowState state, bool activate) override;
  ShowState showState(Hwnd w) override;
  bool isVisible(Hwnd w) override;
  void activate(Hwnd w) override;
  Hwnd activeChild() override;
  Rect windowRect(Hwnd w) override;
  bool cornerTaken(bool inFrame, int x, int y) override;
  Rect clientRect(Hwnd w) override;
  void moveWindow(Hwnd w, const Rect& r) override;
  void setOnTop(Hwnd w, bool onTop) override;
  void setWindowMenu(Hwnd w, const std::vector<MenuItem>& items) override;
  void checkWindowMenu(Hwnd w, int command, bool checked) override;
  void setScroll(Hwnd w, int max, int pos) override;
  void invalidate(Hwnd w) override;
  void linesAdded(Hwnd w, int count) override;
  void setIconMark(Hwnd w, IconMark mark) override;
  void textArrived(Hwnd w, bool highlighted) override;
  std::string inputText(Hwnd w) override;
  void setInputText(Hwnd w, const std::string& text) override;
  std::size_t inputCursor(Hwnd w) override;
  void setInputCursor(Hwnd w, std::size_t offset) override;
  void enableInput(Hwnd w, bool enabled) override;
  void setWindowFont(Hwnd w, FontId font) override;
  void listInsert(Hwnd w, int index, const std::string& text) override;
  void listRemove(Hwnd w, int index) override;
  void listClear(Hwnd w) override;
  void listHold(Hwnd w, bool held) override;
  void setNickListWidth(Hwnd w, int width) override;
  void setListTabs(Hwnd w, const std::vector<int>& stops) override;
  std::vector<int> listSelection(Hwnd w) override;
  int popupMenu(Hwnd w, const std::vector<MenuItem>& items) override;
  void setBarMenu(const std::string& title, const std::vector<MenuItem>& items) override;
  std::string askBackupName(const std::string& settingsFile, const std::string& proposed) override;
  bool listFocused(Hwnd w) override;

  FontId createFont(const std::string& face, int size, int weight) override;
  void releaseFont(FontId font) override;
  FontMetrics fontMetrics(FontId font) override;
  int textWidth(FontId font, std::string_view bytes) override;
  int styledTextWidth(FontId font, std::string_view bytes, unsigned style) override;
  std::optional<std::pair<std::string, int>> chooseFont(const std::string& face, int size,
                                                        const std::string& defaultLabel,
                                                        bool& asDefault) override;

  Rgb systemTextColour() override;
  Rgb systemWindowColour() override;
  Rgb workspaceColour() override;
  int colourDepth() override;

  Answer askYesNo(const std::string& title, const std::string& text) override;
  bool askDccSend(DccSendFields& fields) override;
  bool askDccGet(DccGetFields& fields, int seconds) override;
  FileExists askFileExists(const std::string& name, std::optional<std::uint64_t> size,
                           int seconds) override;
  int askChoiceChecked(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons, int defaultButton,
                       const std::string& checkLabel, bool& checked) override;
  int askChoice(const std::string& title, const std::string& text,
                const std::vector<std::string>& buttons, int seconds) override;
  void messageBox(const std::string& title, const std::string& text) override;
  std::optional<std::string> saveFileDialog(const std::string& title, const std::string& folder,
                                            const std::string& proposed) override;
  std::optional<std::string> openFileDialog(
      const std::string& title, const std::string& folder,
      const std::vector<std::pair<std::string, std::string>>& types) override;
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string& proposed) override;
  std::optional<std::string> askFromHistory(const std::string& title, const std::string& prompt,
                                            const std::vector<std::string>& history,
                                            std::size_t maxLength, bool& cleared) override;

  void setClipboard(const std::string& text) override;
  std::string clipboard() override;
  bool shiftHeld() override;
  bool controlHeld() override;
  void beep() override;
  void playWave(const std::string& path) override;

  void startTimer(int id, int milliseconds) override;
  void stopTimer(int id) override;
  void postMessage(int message, std::intptr_t a, std::intptr_t b) override;
  void postCommand(int command) override;
  void quit() override;

 private:
  ChildWindow* child(Hwnd w) const;
  QWidget* container(Hwnd w) const;
  QMdiSubWindow* subWindow(Hwnd w) const;
  Hwnd handleOf(const QWidget* container) const;
  void showChild(Hwnd w, ShowState state, bool activate);
  // Tells the logic which child is active, once the current event is done:
  // activation moves while windows are being made and destroyed, and the
  // logic should not hear of it in the middle of that, nor of a child that
  // is no longer the active one by then.
  void noteActivated(Hwnd w);
  void activateRequested();
  void noteFrameActivation();
  const QFont& font(FontId id) const;
  QWidget* dialogParent() const;

  QPointer<MainFrame> frame_;
  QPointer<HelpViewer> help_;
  QPointer<WindowBar> bar_;
  // The menu-bar menu, kept for a frame made after it was built.
  std::string barTitle_;
  std::vector<MenuItem> barItems_;
  FramePainter painter_;
  std::map<Hwnd, QPointer<ChildWindow>> windows_;
  // The window asked to become active: a burst of new windows waits for
  // the current event to finish and activates only the last of them.
  Hwnd requestedActive_ = 0;
  // The handle of each window's outer widget: activation asks it for every
  // change, among thousands of windows.
  QHash<const QWidget*, Hwnd> handles_;
  Hwnd nextHandle_ = 1;
  std::map<FontId, QFont> fonts_;
  FontId nextFont_ = 1;
  QFont defaultFont_;
  std::map<int, QTimer*> timers_;
  WavePlayer wave_;
  KeyFilter keys_;
};

}  // namespace quib::ui
