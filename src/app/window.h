#pragma once
// Window records: one per child window, kept in creation order with the
// status window first. Other subsystems never keep a copy of a window; they
// find its record by handle (findhwnd) or by name (exists). Main thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>

#include "app/windowservices.h"
#include "util/linelist.h"

namespace quib {

enum class WindowKind : std::uint8_t {
  Status = 0,
  Channel = 1,
  Query = 2,  // also the Message Window, DCC chats and file-server sessions
  Transfer = 3,
  ChannelsList = 4,
  Finger = 5,
  UrlList = 6,
  NotifyList = 7,
  LinksList = 8,
  Unset = 255,
};

// Sizes of the record's texts, in bytes including the end; longer texts are cut.
inline constexpr std::size_t kNameSize = 256;
inline constexpr std::size_t kTopicSize = 360;
inline constexpr std::size_t kModesSize = 100;
inline constexpr std::size_t kFontNameSize = 100;

inline constexpr const char* kStatusName = "Status Window";
inline constexpr const char* kMessageWindowName = "Message Window";

// How MakeNewWindow opens a window.
enum class NewWindow : std::uint8_t {
  Normal,
  Quiet,        // minimized, without arrival beeps: a file server, a send the peer asked for
  OfferedChat,  // a chat we offer: in view, and its arrival beeps not held back
  Shown,        // a query the user asked for: in view, whatever iconifying says
};

struct WindowRecord {
  Hwnd handle = 0;  // set through setHandle: findhwnd and exists look records up by it
  std::string name;
  std::string topic;
  std::string modes;
  LineList history;
  int scrollMax = 0;
  int scrollPos = 0;  // equal to scrollMax: the window follows new text
  int textWidth = 0;  // client width, kept while minimized so text can still be wrapped
  int logFile = -1;  // open log file descriptor, -1 when not logging
  WindowKind kind = WindowKind::Unset;
  IconMark iconMark = IconMark::None;
  bool beeping = false;
  NewWindow createOption = NewWindow::Normal;  // other than Normal: no arrival beep
  bool parted = false;
  bool rejoinPending = false;
  bool rejoinAtLogon = false;  // a channel kept across a lost connection
  int nickListWidth = 0;
  bool nickListChosen = false;  // the user dragged it: neither fonts nor nicks change it
  bool onTop = false;
  LineList buffer;
  FontId font = 0;
  std::string fontName = "FixedSys";
  int fontSize = -12;
  int charWidth = 8;
  int lineHeight = 16;
  int modeQuery = 0;
  std::string className;  // the window class: "status", "channel", "query", "chat", ...
  bool inFrame = true;

  WindowRecord() = default;
  WindowRecord(const WindowRecord&) = delete;
  WindowRecord& operator=(const WindowRecord&) = delete;
  ~WindowRecord();

  int lineCount() const { return static_cast<int>(buffer.size()); }
  void setHandle(Hwnd h);
  // Sets name, topic and modes, cut to the record's sizes.
  void setName(std::string_view text);
  void setTopic(std::string_view text);
  void setModes(std::string_view text);
};

// The records, status window first. Owned here; a raw WindowRecord* never owns.
extern std::list<std::unique_ptr<WindowRecord>> szch;

// Handles of the frame's single-instance windows; 0 while closed.
extern Hwnd statwin, listwin, urlwin, notifywin, linkswin, fingerwin;
extern Hwnd CActive;  // the child that last had focus
extern Hwnd LActive;  // the child active when the latest window was created
extern int Active;  // nonzero while the frame is the active application window
extern bool Is95;  // long file names allowed
extern int ebX;  // input-line border
extern std::string chinv;  // channel just auto-joined after an invitation
extern int mindcc;  // one-shot: minimize the next transfer window

WindowRecord* chnew();
void chfree(WindowRecord* rec);
bool isch(const WindowRecord* rec);
WindowRecord* findhwnd(Hwnd handle);
WindowRecord* exists(std::string_view name);
WindowRecord* statusRecord();

// Kind and class that a window name gets.
WindowKind kindForName(std::string_view name);
std::string classForName(std::string_view name);
bool isMessageWindow(const WindowRecord* rec);

// Creates the record and its window. Answers the handle, or 0 after printing
// the failure in the status window.
Hwnd MakeNewWindow(std::string_view name, NewWindow option = NewWindow::Normal);
// The window is asked to close: answers whether it may (the record is then
// already freed).
bool closewindow(Hwnd handle);
// The record and the text area of a window (left and top 0).
bool GetRect(Hwnd handle, WindowRecord** rec, Rect* area, bool* minimized = nullptr);
// A channel's text area keeps at least this much of a narrow window: the
// nick list gives way to it.
inline constexpr int kNarrowestTextArea = 100;
// What a nick list shows of its wanted width in a window width wide whose
// scroll bar is scrollBar wide.
int shownNickListWidth(int wanted, int width, int scrollBar);
void settitle(WindowRecord* rec);

void legalize(std::string& text);
std::string makefname(const WindowRecord* rec, std::string_view extension);

// Whether a name from the network may become a settings key: a name holding
// "=", CR, LF or NUL, or starting with "[" or ";", would corrupt the file.
bool safeKey(std::string_view key);

// Geometry in [Windows]: left, width, top, height, state (0 normal,
// 1 minimized, 2 maximized).
struct Placement {
  int left = 0, width = 0, top = 0, height = 0, state = 0;
};
// Answers whether any of the first four numbers is set. "Message Window"
// reads "wmessage".
bool getpos(std::string_view key, Placement* out);
// Key: "status", "wmessage", else key, else the window name. The platform
// answers child rectangles in frame-client coordinates already.
void savepos(Hwnd handle, std::string_view key);
void forgetpos(Hwnd handle);

bool getbeep(std::string_view name);
void setbeep(Hwnd handle);
bool getontop(const WindowRecord* rec);
void setontop(Hwnd handle);

// Builds the per-window menu and performs its commands (136 to 144).
void ModifySysMenu(WindowRecord* rec);
bool IsSystemMenu(Hwnd handle, int command);

// Reads the window's [Fonts] entry into fontName and fontSize.
void getfont(WindowRecord* rec);
// Makes the record's font and measures it (charWidth, lineHeight and, for
// channels, nickListWidth); false keeps the old font.
bool getfsize(WindowRecord* rec, const std::string& face, int size);
// Lets go of a window's font; the handle goes when no window uses it.
void releaseWindowFont(FontId font);
void resetWindowFonts();
// The nick list's width for a font: "WIWIWIWIWW", the scroll bar and a border.
int nickListBase(FontId font);
// Widens a channel's nick list so that an entry shown as this fits, up to a
// limit; it never narrows while the window is open.
void fitNickList(WindowRecord* rec, std::string_view shown);
// A width the user dragged a channel's nick list to: kept for that channel
// and, as the default of channels without their own, in quib.ini. A new
// channel window takes its stored width.
void chooseNickListWidth(WindowRecord* rec, int width);
void getnicklistwidth(WindowRecord* rec);
// The font chooser for a window; the choice is applied and stored.
void showfonts(Hwnd handle);

// Resets every window global; used at shutdown and by tests.
void resetWindows();

}  // namespace quib
