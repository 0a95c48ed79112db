// The input line: sending, history, the Tab fill and paste.
#include "script/inputline.h"

#include <fmt/printf.h>

#include <ctime>
#include <optional>
#include <vector>

#include "app/frame.h"
#include "app/recentnicks.h"
#include "config/options.h"
#include "irc/nicklist.h"
#include "script/commands.h"
#include "script/evaluate.h"
#include "util/text.h"

namespace quib {

std::string lastline;

namespace {

// Set while the client itself changes an input line or sends from it: the
// platform reports those changes too, and they must not be sent again.
bool handling = false;

class Handling {
 public:
  Handling() : was_(handling) { handling = true; }
  ~Handling() { handling = was_; }
  Handling(const Handling&) = delete;
  Handling& operator=(const Handling&) = delete;

 private:
  bool was_;
};

void setInput(Hwnd window, std::string_view text) {
  const Handling quiet;
  ws().setInputText(window, cutTo(text, kInputMax));
}

bool hasInputLine(const WindowRecord* rec) {
  return rec && (rec->kind == WindowKind::Status || rec->kind == WindowKind::Channel ||
                 rec->kind == WindowKind::Query);
}

// Whether the window's input line takes several lines.
bool multiLine(const WindowRecord* rec) {
  return opt.mleb && rec->kind != WindowKind::Status;
}

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of("\r\n", start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

bool holdsSeveralLines(std::string_view text) {
  return text.find_first_of("\r\n") != std::string_view::npos;
}

LineList::iterator marked(LineList& list) {
  for (auto node = list.begin(); node != list.end(); ++node)
    if (node->value) return node;
  return list.end();
}

void clearMarks(LineList& list) {
  for (LineNode& node : list) node.value = 0;
}

void showEntry(WindowRecord* rec, LineList::iterator entry) {
  clearMarks(rec->history);
  entry->value = 1;
  setInput(rec->handle, entry->text);
}

// Sends the lines of text from the window's input line.
int sendText(Hwnd window, std::string_view text) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) {
    ws().beep();
    return 0;
  }
  const bool messageWindow = isMessageWindow(rec);
  clearMarks(nickln);
  lastkp = std::time(nullptr);
  bool first = true;
  for (std::string_view piece : splitLines(text)) {
    if (piece.empty()) continue;
    // A line may close its own window; the rest has nowhere to go.
    WindowRecord* here = findhwnd(window);
    if (!here) break;
    const std::string line = cutTo(piece, kSentLineMax);
    if (first) {
      lastline = line;
      addtolbuf(here, line);
    }
    first = false;
    parseinput(window, line, std::nullopt, ws().controlHeld() ? Mode::Literal : Mode::Typed);
    // The Message Window takes one line at a time and readies the next reply.
    if (messageWindow) break;
  }
  if (messageWindow && findhwnd(window)) setInput(window, "/msg ");
  return 1;
}

}  // namespace

int ProcessEditbox(Hwnd window, const std::string& text, bool keyed) {
  const Handling busy;
  if (text.empty()) {
    setInput(window, "");
    if (keyed) ws().beep();
    return 0;
  }
  setInput(window, "");
  WindowRecord* rec = findhwnd(window);
  if (!rec) {
    ws().beep();
    return 0;
  }
  if (text == "/") {
    showprevbuf(rec);
    return 1;
  }
  if (text == "/!") {
    if (lastline.empty())
      ws().beep();
    else
      setInput(window, lastline.substr(0, lastline.find_first_of("\r\n")));
    return 1;
  }
  return sendText(window, text);
}

void EditboxChanged(Hwnd window, bool caretLineEmpty) {
  if (handling) return;
  const WindowRecord* rec = findhwnd(window);
  if (!hasInputLine(rec)) return;
  const std::string text = ws().inputText(window);
  if (holdsSeveralLines(text)) {
    if (!multiLine(rec) || caretLineEmpty) ProcessEditbox(window, text, false);
  } else if (text.size() > kInputWarn) {
    ws().beep();
  }
}

void addtolbuf(WindowRecord* rec, std::string_view line) {
  if (!rec) return;
  LineList& history = rec->history;
  clearMarks(history);
  for (auto node = history.begin(); node != history.end(); ++node) {
    if (node->text != line) continue;
    if (std::next(node) == history.end()) return;
    history.rline(node);
    history.aline(line, false, 0);
    return;
  }
  while (history.size() >= kHistoryMax) history.rtopline();
  history.aline(line, false, 0);
}

void showprevbuf(WindowRecord* rec) {
  if (!rec || rec->history.empty()) {
    ws().beep();
    return;
  }
  LineList& history = rec->history;
  const auto current = marked(history);
  if (current == history.end()) {
    showEntry(rec, std::prev(history.end()));
  } else if (current == history.begin()) {
    ws().beep();
  } else {
    showEntry(rec, std::prev(current));
  }
}

void shownextbuf(WindowRecord* rec) {
  if (!rec) {
    ws().beep();
    return;
  }
  LineList& history = rec->history;
  const auto current = marked(history);
  if (current == history.end()) {
    ws().beep();
  } else if (std::next(current) == history.end()) {
    clearMarks(history);
    setInput(rec->handle, "");
  } else {
    showEntry(rec, std::next(current));
  }
}

namespace {

// The word completion a run of Tab presses goes through.
struct Completion {
  Hwnd window = 0;
  std::string shown;  // the input line as the last Tab left it
  std::string head, tail;  // the line before and after the word
  std::vector<std::string> choices;  // with their suffixes
  std::size_t next = 0;
};

Completion completion;

// Whether Tab on this line cycles through the recent senders.
bool offersSenders(std::string_view text) {
  if (text.empty()) return true;
  if (!startsWithIgnoreCase(text, "/msg ")) return false;
  const std::string_view nick = text.substr(5);
  if (nick.empty()) return true;
  const std::size_t blank = nick.find(' ');
  return blank == nick.size() - 1 && blank > 0;
}

void addChoice(std::vector<std::string>& choices, std::string choice) {
  for (const std::string& had : choices)
    if (equalsIgnoreCase(had, choice)) return;
  choices.push_back(std::move(choice));
}

std::vector<std::string> choicesFor(const WindowRecord* rec, std::string_view word,
                                    bool lineStart) {
  std::vector<std::string> choices;
  const std::string nickSuffix = lineStart ? ": " : "";
  if (rec->kind == WindowKind::Channel) {
    for (const ChannelNick n : channelNicks(rec))
      if (startsWithIgnoreCase(n.nick, word)) addChoice(choices, n.nick + nickSuffix);
  } else if (rec->kind == WindowKind::Query && !isMessageWindow(rec)) {
    if (startsWithIgnoreCase(rec->name, word)) addChoice(choices, rec->name + nickSuffix);
  }
  for (const auto& other : szch)
    if (other->kind == WindowKind::Channel && startsWithIgnoreCase(other->name, word))
      addChoice(choices, other->name);
  if (lineStart && word.size() > 1 && word[0] == '/') {
    for (std::string_view name : commandNames())
      if (startsWithIgnoreCase(name, word.substr(1)))
        addChoice(choices, "/" + std::string(name) + " ");
  }
  return choices;
}

// Completes the word before the caret, or shows the next match of the
// completion the previous Tab made.
void completeWord(const WindowRecord* rec, const std::string& text) {
  const Hwnd window = rec->handle;
  if (completion.window != window || completion.shown != text || completion.choices.empty()) {
    const std::size_t caret = std::min(ws().inputCursor(window), text.size());
    std::size_t start = caret;
    while (start > 0 && text[start - 1] != ' ') --start;
    const std::string_view word = std::string_view(text).substr(start, caret - start);
    completion = Completion{};
    if (!word.empty()) completion.choices = choicesFor(rec, word, start == 0);
    if (completion.choices.empty()) {
      ws().beep();
      return;
    }
    completion.window = window;
    completion.head = text.substr(0, start);
    completion.tail = text.substr(caret);
  } else {
    completion.next = (completion.next + 1) % completion.choices.size();
  }
  const std::string& choice = completion.choices[completion.next];
  completion.shown = cutTo(completion.head + choice + completion.tail, kInputMax);
  setInput(window, completion.shown);
  ws().setInputCursor(window, std::min(completion.head.size() + choice.size(),
                                       completion.shown.size()));
}

}  // namespace

void showtabnick(Hwnd window) {
  const WindowRecord* rec = findhwnd(window);
  if (hasInputLine(rec)) {
    const std::string text = ws().inputText(window);
    if (!offersSenders(text)) return completeWord(rec, text);
  }
  if (!hasInputLine(rec) || nickln.empty()) {
    ws().beep();
    return;
  }
  const auto current = marked(nickln);
  clearMarks(nickln);
  if (current == nickln.begin()) {
    // After the oldest sender the line empties, and the next Tab starts anew.
    setInput(window, isMessageWindow(rec) ? "/msg " : "");
    return;
  }
  const auto next = current == nickln.end() ? std::prev(nickln.end()) : std::prev(current);
  next->value = 1;
  setInput(window, fmt::sprintf("/msg %s ", next->text));
}

void PasteEditbox() {
  const Hwnd window = ws().activeChild();
  const WindowRecord* rec = findhwnd(window);
  if (!hasInputLine(rec)) return;
  const std::string text = cutTo(ws().inputText(window) + ws().clipboard(), kInputMax);
  setInput(window, text);
  if (holdsSeveralLines(text) && !multiLine(rec)) ProcessEditbox(window, text, false);
}

void resetInput() {
  lastline.clear();
  handling = false;
}

}  // namespace quib
