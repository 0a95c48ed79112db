#pragma once
// What the logic needs of the windowing platform. The Qt front end (src/ui)
// implements it; the tests implement it headlessly. The logic never names a
// widget: it holds window handles and calls these operations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quib {

// A platform window handle; 0 is "no window".
using Hwnd = int;
// A platform font handle; 0 is "no font".
using FontId = int;

// What a minimized window's icon shows of the text that arrived meanwhile.
enum class IconMark : std::uint8_t { None, Text, Highlight };

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class ShowState { Normal = 0, Minimized = 1, Maximized = 2 };

// What a child window is made of; the platform builds and lays out the controls.
struct WindowSpec {
  std::string className;  // "status", "channel", "query", "chat", ...
  std::string caption;
  bool inFrame = true;  // child of the frame, or a desktop window of its own
  ShowState show = ShowState::Normal;
  std::optional<Rect> rect;  // frame-client (or desktop) coordinates; none = platform default
  bool hasInput = false;  // input line along the bottom edge
  bool multiLineInput = false;
  std::string inputText;  // initial text of the input line
  bool hasScrollBar = false;
  bool hasNickList = false;  // list box at the right edge
  int nickListWidth = 0;
  bool hasListBox = false;  // list windows: one list box filling the window
  bool multiSelect = false;
  bool sortedList = false;
  bool acceptsDrops = false;
  bool activate = true;  // take focus when shown
};

struct FontMetrics {
  int height = 16;  // ascent + descent
  int externalLeading = 0;
  int averageCharWidth = 8;
  // Whether the widths of single characters, in 64ths of a pixel, add up to
  // the width of a line drawn from them; kerned fonts with fractional
  // advances do not.
  bool additive = true;
};

// A menu item of a window's own menu; a command of 0 is a separator, and an
// item with children is a submenu.
struct MenuItem {
  int command = 0;
  std::string text;
  bool checked = false;
  bool enabled = true;
  std::vector<MenuItem> children;
};

// Style bits of a font: bold, italic and the monospace face of its size.
enum FontStyle : unsigned { kFontPlain = 0, kFontBold = 1, kFontItalic = 2, kFontMonospace = 4 };

// How a run of text is drawn.
struct Ink {
  Rgb colour;
  Rgb background;
  unsigned fontStyle = kFontPlain;
  bool underline = false;
  bool strike = false;
};

// Drawing surface handed to the logic while a text window paints.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void fill(const Rect& area, Rgb colour) = 0;
  // Draws bytes (decoded by the platform) with the top-left corner at x, y,
  // opaque on the ink's background, in the window's font with the ink's style.
  virtual void text(int x, int y, std::string_view bytes, const Ink& ink) = 0;
  // Plain text in the window's font; inverted swaps colour and background.
  void text(int x, int y, std::string_view bytes, Rgb colour, Rgb background, bool inverted) {
    if (inverted) std::swap(colour, background);
    text(x, y, bytes, Ink{colour, background});
  }
};

enum class Answer { Yes, No };

// What the DCC Send dialog shows and answers.
struct DccSendFields {
  std::string nick;
  std::vector<std::string> nicks;  // the history, most recent first
  std::string folder;              // ends in "/"
  std::vector<std::string> files;  // names in folder
  int packetSize = 512;
  bool minimize = false, fastSend = false, fillSpaces = true;
};

// What the DCC Get dialog shows and answers.
struct DccGetFields {
  std::string nick;
  std::string fileName;
  std::string peerAddress;  // the offering address, dotted
  std::uint64_t size = 0;   // 0: the offer named none
  std::string saveAs;       // the target proposed; on Get the one chosen
  std::string folder;       // where browsing starts when Save As is empty
  bool minimize = false;
};

// The answers of the file-exists dialog; None for Rename, closing or the
// time-out.
enum class FileExists { Overwrite, Resume, None };

class WindowServices {
 public:
  virtual ~WindowServices() = default;

  // Frame. createFrame makes and shows the frame with its menus, tool bar and
  // client area; the rectangle is in desktop coordinates.
  virtual bool createFrame(const Rect& rect, ShowState state) = 0;
  virtual Rect frameRect() = 0;  // the frame's normal (restored) rectangle
  virtual ShowState frameState() = 0;
  virtual void hideFrame() = 0;
  virtual void destroyFrame() = 0;
  virtual void setFrameCaption(const std::string& caption) = 0;
  virtual Rect frameClientRect() = 0;  // the area that holds child windows
  virtual Rect desktopRect() = 0;
  virtual bool frameActive() = 0;
  // Restores, shows and raises the frame and gives the active child the focus.
  virtual void raiseFrame() = 0;
  virtual void setMenuEnabled(int command, bool enabled) = 0;
  virtual void setMenuText(int command, const std::string& text) = 0;
  virtual void setMenuChecked(int command, bool checked) = 0;
  virtual void tileWindows(bool horizontal) = 0;
  virtual void cascadeWindows() = 0;
  virtual void arrangeIcons() = 0;
  virtual void showAbout() = 0;
  // The manual's page (a file of its folder) in the help viewer, scrolled to
  // the anchor when one is given.
  virtual void showHelp(const std::string& page, const std::string& anchor) = 0;
  // The tool bar along the top of the frame (app/toolbar.h), shown or
  // hidden, and one button's picture and state.
  virtual void showToolbar(bool) {}
  virtual void setToolbarButton(int /*slot*/, int /*image*/, bool /*enabled*/) {}
  virtual int captionHeight() = 0;
  virtual int frameBorderHeight() = 0;
  virtual int scrollBarWidth() = 0;

  // Child windows.
  virtual Hwnd createWindow(const WindowSpec& form) = 0;
  virtual void destroyWindow(Hwnd w) = 0;
  virtual void setCaption(Hwnd w, const std::string& caption) = 0;
  virtual void show(Hwnd w, ShowState state, bool activate) = 0;
  virtual ShowState showState(Hwnd w) = 0;
  virtual bool isVisible(Hwnd w) = 0;
  virtual void activate(Hwnd w) = 0;
  virtual Hwnd activeChild() = 0;  // 0 when none
  virtual Rect windowRect(Hwnd w) = 0;  // frame-client coordinates for children
  // Whether a shown window that is not minimized has its top left corner at
  // x, y: among the frame's children (in frame-client coordinates) or among
  // the desktop windows.
  virtual bool cornerTaken(bool inFrame, int x, int y) = 0;
  virtual Rect clientRect(Hwnd w) = 0;  // 0,0-based size of the window's inside
  virtual void moveWindow(Hwnd w, const Rect& r) = 0;
  virtual void setOnTop(Hwnd w, bool onTop) = 0;
  virtual void setWindowMenu(Hwnd w, const std::vector<MenuItem>& items) = 0;
  // A menu over the window at the mouse pointer; answers the chosen command,
  // 0 when the menu was closed without a choice.
  virtual int popupMenu(Hwnd w, const std::vector<MenuItem>& items) = 0;
  // The user's menu in the frame's menu bar, after the DCC menu; its items
  // arrive as menu commands. An empty title takes it away.
  virtual void setBarMenu(const std::string& title, const std::vector<MenuItem>& items) = 0;
  virtual void checkWindowMenu(Hwnd w, int command, bool checked) = 0;
  virtual void setScroll(Hwnd w, int max, int pos) = 0;
  virtual void invalidate(Hwnd w) = 0;  // the whole text area is painted again
  // count display lines came in at the bottom of a window that shows the
  // newest text: what it showed moved up by as many lines.
  virtual void linesAdded(Hwnd w, int count) = 0;
  virtual void setIconMark(Hwnd w, IconMark mark) = 0;
  // Text was printed in the window (highlighted or not), for a platform
  // that shows which windows have news.
  virtual void textArrived(Hwnd, bool /*highlighted*/) {}
  virtual std::string inputText(Hwnd w) = 0;
  virtual void setInputText(Hwnd w, const std::string& text) = 0;
  // The caret of the input line as a byte offset into its text.
  virtual std::size_t inputCursor(Hwnd w) = 0;
  virtual void setInputCursor(Hwnd w, std::size_t offset) = 0;
  virtual void enableInput(Hwnd w, bool enabled) = 0;
  virtual void setWindowFont(Hwnd w, FontId font) = 0;
  // The window's list box: a channel's nick list or a list window's list.
  // An index of -1 (or past the end) inserts at the end.
  virtual void listInsert(Hwnd w, int index, const std::string& text) = 0;
  virtual void listRemove(Hwnd w, int index) = 0;
  virtual void listClear(Hwnd w) = 0;
  // While held, a list box may show what it had and take the changes in at
  // once when let go: a names reply of thousands of nicks fills it in one go.
  virtual void listHold(Hwnd, bool) {}
  // A channel's nick list takes this many pixels off the right edge.
  virtual void setNickListWidth(Hwnd, int) {}
  virtual std::vector<int> listSelection(Hwnd w) = 0;  // selected indices, ascending
  // A channel window's nick list has the keyboard focus.
  virtual bool listFocused(Hwnd w) = 0;
  // Tab stops of a list window's list box, in pixels from its left edge.
  virtual void setListTabs(Hwnd, const std::vector<int>&) {}

  // Fonts and measurement.
  virtual FontId createFont(const std::string& face, int size, int weight) = 0;
  virtual void releaseFont(FontId font) = 0;
  virtual FontMetrics fontMetrics(FontId font) = 0;
  virtual int textWidth(FontId font, std::string_view bytes) = 0;
  // The width of bytes drawn in font with the FontStyle bits style.
  virtual int styledTextWidth(FontId font, std::string_view bytes, unsigned style) = 0;
  // The font chooser "Quib Font Select": face and size value in and out.
  // With a label ("channel font") it also offers "Set as default" for that
  // label, leaving the choice in asDefault.
  virtual std::optional<std::pair<std::string, int>> chooseFont(const std::string& face, int size,
                                                                const std::string& defaultLabel,
                                                                bool& asDefault) = 0;

  // Colours of the desktop: window text, window background, workspace.
  virtual Rgb systemTextColour() = 0;
  virtual Rgb systemWindowColour() = 0;
  virtual Rgb workspaceColour() = 0;
  virtual int colourDepth() = 0;

  // Dialogs.
  virtual Answer askYesNo(const std::string& title, const std::string& text) = 0;
  virtual void messageBox(const std::string& title, const std::string& text) = 0;
  virtual std::optional<std::string> saveFileDialog(const std::string& title,
                                                    const std::string& folder,
                                                    const std::string& proposed) = 0;
  // Picks one existing file; types are (label, pattern) pairs such as
  // ("INI files(*.INI)", "*.ini"). Nothing when cancelled.
  virtual std::optional<std::string> openFileDialog(
      const std::string& title, const std::string& folder,
      const std::vector<std::pair<std::string, std::string>>& types) = 0;
  // A question with buttons (the first is the default) that closes by itself
  // after seconds (0: never): the index of the button pressed, or -1 when it
  // was closed or timed out.
  virtual int askChoice(const std::string& title, const std::string& text,
                        const std::vector<std::string>& buttons, int seconds) = 0;
  // The same with a chosen default button and a check box below the text,
  // which starts as checked and is left as the user set it.
  virtual int askChoiceChecked(const std::string& title, const std::string& text,
                               const std::vector<std::string>& buttons, int defaultButton,
                               const std::string& checkLabel, bool& checked) = 0;
  // The DCC Send dialog: whom, which files of one folder, and how. Opens
  // showing the fields; on Send leaves the choice in them (a nick and at
  // least one file, a packet size within 512..4096) and answers true.
  virtual bool askDccSend(DccSendFields& fields) = 0;
  // The DCC Get dialog for an offer: on Get leaves a non-empty Save As and
  // the Minimize box in the fields and answers true; Cancel, closing and
  // seconds passing (0: never) answer false.
  virtual bool askDccGet(DccGetFields& fields, int seconds) = 0;
  // The file-exists dialog for a file about to be received and its size
  // (none when it cannot be read, and then it cannot be resumed).
  virtual FileExists askFileExists(const std::string& name, std::optional<std::uint64_t> size,
                                   int seconds) = 0;
  // The warning about definitions in an old format in the settings file,
  // with the backup's name to edit; it ends only through its Convert!
  // button, answering the name as typed.
  virtual std::string askBackupName(const std::string& settingsFile,
                                    const std::string& proposed) = 0;
  // One-line text entry; nothing when cancelled.
  virtual std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                             const std::string& proposed) = 0;
  // One-line entry with a drop-down of earlier entries (the first one
  // proposed) and a button that empties them: cleared tells whether it was
  // pressed. An empty entry is refused with a beep. Nothing when cancelled.
  virtual std::optional<std::string> askFromHistory(const std::string& title,
                                                    const std::string& prompt,
                                                    const std::vector<std::string>& history,
                                                    std::size_t maxLength, bool& cleared) = 0;

  // Clipboard, keyboard, sound.
  virtual void setClipboard(const std::string& text) = 0;
  virtual std::string clipboard() = 0;
  virtual bool shiftHeld() = 0;
  virtual bool controlHeld() = 0;
  virtual void beep() = 0;
  virtual void playWave(const std::string& path) = 0;

  // Frame timers by number and private messages, delivered on the main thread
  // to the frame's handlers (app/frame.h).
  virtual void startTimer(int id, int milliseconds) = 0;
  virtual void stopTimer(int id) = 0;
  virtual void postMessage(int message, std::intptr_t a, std::intptr_t b) = 0;
  virtual void postCommand(int command) = 0;
  // Ends the message loop once the current message has been handled.
  virtual void quit() = 0;
};

// The platform in use; set once by main() or by a test fixture.
extern WindowServices* platform;
inline WindowServices& ws() { return *platform; }

}  // namespace quib
