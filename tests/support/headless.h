#pragma once
// An in-memory window system for behaviour tests: windows are records, fonts
// are fixed-width, dialogs answer from queues, and everything the logic asks
// of the platform is recorded so a test can look at it.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/windowservices.h"

namespace quib::test {

struct HeadlessWindow {
  WindowSpec form;
  std::string caption;
  ShowState state = ShowState::Normal;
  bool visible = true;
  Rect rect;  // frame-client coordinates
  bool onTop = false;
  std::vector<MenuItem> menu;
  std::map<int, bool> checks;
  int scrollMax = 0;
  int scrollPos = 0;
  IconMark iconMark = IconMark::None;
  std::string input;
  std::size_t cursor = std::string::npos;  // the input line's caret; npos: at the end
  bool inputEnabled = true;
  FontId font = 0;
  std::vector<std::string> list;  // the list box
  int nickListWidth = 0;          // as last set, 0 until then
  std::vector<int> selection;
  bool listFocus = false;
  std::vector<int> tabs;  // the list box's tab stops
  int invalidations = 0;
  int linesAdded = 0;  // display lines handed over for the next paint
};

struct PostedMessage {
  int message;
  std::intptr_t a, b;
};

class HeadlessWindows : public WindowServices {
 public:
  // Fixed font metrics: every character is charWidth pixels wide.
  int charWidth = 8;
  int boldWidth = 0;  // added to each byte of bold text
  int fontHeight = 14;
  Rect frameClient{0, 0, 1000, 700};
  bool active = true;
  bool shift = false;
  bool control = false;
  int beeps = 0;
  int framesRaised = 0;
  std::vector<std::string> waves;
  std::deque<Answer> answers;  // answers to askYesNo; No when empty
  std::vector<std::string> questions;
  std::deque<int> menuChoices;  // answers to popupMenu; 0 (closed) when empty
  std::vector<std::vector<MenuItem>> popups;  // every popup menu shown
  std::string barTitle;                       // the user's menu in the menu bar
  std::vector<MenuItem> barItems;
  std::deque<int> choices;  // answers to askChoice; -1 (closed) when empty
  bool checkAnswer = true;  // how the user leaves a question's check box
  std::optional<DccSendFields> sendShown, sendAnswer;  // the DCC Send dialog; cancelled without
  std::vector<DccGetFields> getShown;  // every get dialog, as it opened
  std::deque<std::optional<std::string>> getAnswers;  // its Save As on Get; cancelled when empty
  bool getMinimize = false;                           // the Minimize box on Get
  std::vector<std::string> existsShown;               // every file-exists dialog: name and size
  std::deque<FileExists> existsAnswers;               // None when empty
  std::vector<std::string> messageBoxes;
  std::vector<std::string> helpShown;  // every manual page asked for, as page#anchor
  std::deque<std::string> backupAnswers;  // names typed in the conversion warning
  std::vector<std::string> backupShown;   // the names it was shown with
  std::optional<std::string> saveAnswer;  // what the save dialog answers
  std::optional<std::string> openAnswer;  // what the open-file dialog answers
  std::deque<std::optional<std::string>> textAnswers;  // text entries; cancelled when empty
  std::vector<std::string> textPrompts;
  std::vector<std::string> historyShown;  // the history the last history entry offered
  bool clearHistory = false;               // the user empties that history
  std::string clip;
  std::map<int, int> timers;  // running timers: id -> period
  std::map<int, int> timerStarts;  // how often each timer was (re)started
  std::deque<PostedMessage> posted;
  std::vector<int> commands;
  std::map<int, bool> menuEnabled;
  std::map<int, std::string> menuText;
  std::string frameCaption;
  bool frameCreated = false;
  bool frameVisible = true;
  bool refuseFrame = false;
  Rect frame;
  ShowState frameShow = ShowState::Normal;
  std::vector<std::string> arranged;
  bool toolbarShown = false;
  std::map<int, int> toolbarImages;  // by slot, as last set
  std::map<Hwnd, HeadlessWindow> windows;
  Hwnd active_child = 0;
  bool refuseWindows = false;
  bool quitRequested = false;
  int badListCalls = 0;  // list box calls with an index outside the box

  HeadlessWindow& window(Hwnd w) { return windows.at(w); }

  bool createFrame(const Rect& rect, ShowState state) override {
    frameCreated = true;
    frame = rect;
    frameShow = state;
    return !refuseFrame;
  }
  Rect frameRect() override { return frame; }
  ShowState frameState() override { return frameShow; }
  void hideFrame() override { frameVisible = false; }
  void destroyFrame() override { frameCreated = false; }
  void setFrameCaption(const std::string& caption) override { frameCaption = caption; }
  Rect frameClientRect() override { return frameClient; }
  Rect desktopRect() override { return {0, 0, 1280, 800}; }
  bool frameActive() override { return active; }
  void setMenuEnabled(int command, bool enabled) override { menuEnabled[command] = enabled; }
  void setMenuText(int command, const std::string& text) override { menuText[command] = text; }
  void setMenuChecked(int, bool) override {}
  void tileWindows(bool horizontal) override { arranged.push_back(horizontal ? "tileh" : "tile"); }
  void cascadeWindows() override { arranged.push_back("cascade"); }
  void arrangeIcons() override { arranged.push_back("icons"); }
  void showToolbar(bool on) override { toolbarShown = on; }
  void setToolbarButton(int slot, int image, bool) override { toolbarImages[slot] = image; }
  void showAbout() override { arranged.push_back("about"); }
  void showHelp(const std::string& page, const std::string& anchor) override {
    helpShown.push_back(page + "#" + anchor);
  }
  int captionHeight() override { return 18; }
  int frameBorderHeight() override { return 4; }
  int scrollBarWidth() override { return 16; }

  Hwnd createWindow(const WindowSpec& form) override;
  void destroyWindow(Hwnd w) override;
  void setCaption(Hwnd w, const std::string& caption) override { window(w).caption = caption; }
  void show(Hwnd w, ShowState state, bool activate) override;
  ShowState showState(Hwnd w) override { return window(w).state; }
  bool isVisible(Hwnd w) override { return windows.count(w) && window(w).visible; }
  void activate(Hwnd w) override { active_child = w; }
  Hwnd activeChild() override { return active_child; }
  Rect windowRect(Hwnd w) override { return window(w).rect; }
  bool cornerTaken(bool inFrame, int x, int y) override;
  Rect clientRect(Hwnd w) override;
  void moveWindow(Hwnd w, const Rect& r) override { window(w).rect = r; }
  void setOnTop(Hwnd w, bool onTop) override { window(w).onTop = onTop; }
  int popupMenu(Hwnd, const std::vector<MenuItem>& items) override {
    popups.push_back(items);
    if (menuChoices.empty()) return 0;
    const int c = menuChoices.front();
    menuChoices.pop_front();
    return c;
  }
  void setBarMenu(const std::string& title, const std::vector<MenuItem>& items) override {
    barTitle = title;
    barItems = items;
  }
  void setWindowMenu(Hwnd w, const std::vector<MenuItem>& items) override {
    window(w).menu = items;
  }
  void checkWindowMenu(Hwnd w, int command, bool checked) override {
    window(w).checks[command] = checked;
  }
  void setScroll(Hwnd w, int max, int pos) override {
    window(w).scrollMax = max;
    window(w).scrollPos = pos;
  }
  void invalidate(Hwnd w) override { ++window(w).invalidations; }
  void linesAdded(Hwnd w, int count) override { window(w).linesAdded += count; }
  void setIconMark(Hwnd w, IconMark mark) override { window(w).iconMark = mark; }
  std::string inputText(Hwnd w) override { return window(w).input; }
  void setInputText(Hwnd w, const std::string& text) override {
    window(w).input = text;
    window(w).cursor = std::string::npos;
  }
  std::size_t inputCursor(Hwnd w) override {
    return std::min(window(w).cursor, window(w).input.size());
  }
  void setInputCursor(Hwnd w, std::size_t offset) override { window(w).cursor = offset; }
  void enableInput(Hwnd w, bool enabled) override { window(w).inputEnabled = enabled; }
  void setWindowFont(Hwnd w, FontId font) override { window(w).font = font; }
  void setNickListWidth(Hwnd w, int width) override { window(w).nickListWidth = width; }
  void listInsert(Hwnd w, int index, const std::string& text) override;
  void listRemove(Hwnd w, int index) override;
  void listClear(Hwnd w) override { window(w).list.clear(); }
  void listHold(Hwnd w, bool held) override;
  std::vector<int> listSelection(Hwnd w) override { return window(w).selection; }
  bool listFocused(Hwnd w) override { return window(w).listFocus; }
  void setListTabs(Hwnd w, const std::vector<int>& stops) override { window(w).tabs = stops; }

  FontId createFont(const std::string& face, int size, int weight) override;
  void releaseFont(FontId font) override { fonts.erase(font); }
  FontMetrics fontMetrics(FontId) override { return {fontHeight, 0, charWidth}; }
  int textWidth(FontId, std::string_view bytes) override {
    return static_cast<int>(bytes.size()) * charWidth;
  }
  int styledTextWidth(FontId font, std::string_view bytes, unsigned style) override {
    const int bold = (style & kFontBold) ? boldWidth : 0;
    return textWidth(font, bytes) + bold * static_cast<int>(bytes.size());
  }
  std::optional<std::pair<std::string, int>> chooseFont(const std::string&, int,
                                                        const std::string&, bool&) override {
    return std::nullopt;
  }

  Rgb systemTextColour() override { return {0, 0, 0}; }
  Rgb systemWindowColour() override { return {255, 255, 255}; }
  Rgb workspaceColour() override { return {128, 128, 128}; }
  int colourDepth() override { return 24; }

  Answer askYesNo(const std::string& title, const std::string& text) override;
  int askChoiceChecked(const std::string& title, const std::string& text,
                       const std::vector<std::string>& buttons, int,
                       const std::string&, bool& checked) override {
    const int choice = askChoice(title, text, buttons, 0);
    checked = checkAnswer;
    return choice;
  }
  int askChoice(const std::string& title, const std::string& text,
                const std::vector<std::string>& buttons, int seconds) override;
  bool askDccGet(DccGetFields& fields, int) override {
    getShown.push_back(fields);
    if (getAnswers.empty()) return false;
    const auto answer = getAnswers.front();
    getAnswers.pop_front();
    if (!answer) return false;
    fields.saveAs = *answer;
    fields.minimize = getMinimize;
    return true;
  }
  FileExists askFileExists(const std::string& name, std::optional<std::uint64_t> size,
                           int) override {
    existsShown.push_back(name + " " + (size ? std::to_string(*size) : "Unable to access"));
    if (existsAnswers.empty()) return FileExists::None;
    const FileExists answer = existsAnswers.front();
    existsAnswers.pop_front();
    return answer;
  }
  bool askDccSend(DccSendFields& fields) override {
    sendShown = fields;
    if (!sendAnswer) return false;
    fields = *sendAnswer;
    return true;
  }
  std::string askBackupName(const std::string&, const std::string& proposed) override {
    backupShown.push_back(proposed);
    if (backupAnswers.empty()) return proposed;
    const std::string answer = backupAnswers.front();
    backupAnswers.pop_front();
    return answer;
  }
  void messageBox(const std::string& title, const std::string& text) override {
    messageBoxes.push_back(title + ": " + text);
  }
  std::optional<std::string> saveFileDialog(const std::string&, const std::string&,
                                            const std::string&) override {
    return saveAnswer;
  }
  std::optional<std::string> openFileDialog(
      const std::string&, const std::string&,
      const std::vector<std::pair<std::string, std::string>>&) override {
    return openAnswer;
  }
  std::optional<std::string> askText(const std::string& title, const std::string& prompt,
                                     const std::string&) override {
    textPrompts.push_back(title + ": " + prompt);
    if (textAnswers.empty()) return std::nullopt;
    auto a = textAnswers.front();
    textAnswers.pop_front();
    return a;
  }

  std::optional<std::string> askFromHistory(const std::string& title, const std::string& prompt,
                                            const std::vector<std::string>& history,
                                            std::size_t, bool& cleared) override {
    historyShown = history;
    cleared = clearHistory;
    return askText(title, prompt, history.empty() ? std::string() : history.front());
  }

  void setClipboard(const std::string& text) override { clip = text; }
  std::string clipboard() override { return clip; }
  bool shiftHeld() override { return shift; }
  bool controlHeld() override { return control; }
  void beep() override { ++beeps; }
  void raiseFrame() override { ++framesRaised; }
  void playWave(const std::string& path) override { waves.push_back(path); }

  void startTimer(int id, int milliseconds) override {
    timers[id] = milliseconds;
    ++timerStarts[id];
  }
  void stopTimer(int id) override { timers.erase(id); }
  void postMessage(int message, std::intptr_t a, std::intptr_t b) override {
    posted.push_back({message, a, b});
  }
  void postCommand(int command) override { commands.push_back(command); }
  void quit() override { quitRequested = true; }

  // Created fonts: id -> face, size, weight.
  struct Font {
    std::string face;
    int size, weight;
  };
  std::map<FontId, Font> fonts;

 private:
  Hwnd nextHandle_ = 1;
  FontId nextFont_ = 1;
};

}  // namespace quib::test
