#include "support/headless.h"

#include "app/window.h"
#include "irc/nicklist.h"

namespace quib::test {

Hwnd HeadlessWindows::createWindow(const WindowSpec& form) {
  if (refuseWindows) return 0;
  const Hwnd h = nextHandle_++;
  HeadlessWindow& w = windows[h];
  w.form = form;
  w.caption = form.caption;
  w.state = form.show;
  w.input = form.inputText;
  w.rect = form.rect.value_or(Rect{0, 0, 600, 400});
  if (form.activate && form.show != ShowState::Minimized) active_child = h;
  return h;
}

bool HeadlessWindows::cornerTaken(bool inFrame, int x, int y) {
  for (const auto& [handle, w] : windows)
    if (w.form.inFrame == inFrame && w.visible && w.state != ShowState::Minimized &&
        w.rect.left == x && w.rect.top == y)
      return true;
  return false;
}

void HeadlessWindows::destroyWindow(Hwnd w) {
  windows.erase(w);
  if (active_child == w) active_child = 0;
}

void HeadlessWindows::show(Hwnd w, ShowState state, bool activate) {
  window(w).state = state;
  window(w).visible = true;
  if (activate) active_child = w;
}

void HeadlessWindows::listInsert(Hwnd w, int index, const std::string& text) {
  auto& list = window(w).list;
  if (index < -1 || index > static_cast<int>(list.size())) ++badListCalls;
  const auto at = index < 0 || static_cast<std::size_t>(index) > list.size()
                      ? list.end()
                      : list.begin() + index;
  list.insert(at, text);
}

// As the program's nick list box does, letting go takes in the logic's whole
// list, which is how a names reply's nicks reach it.
void HeadlessWindows::listHold(Hwnd w, bool held) {
  const WindowRecord* rec = findhwnd(w);
  if (held || !rec || rec->kind != WindowKind::Channel) return;
  auto& list = window(w).list;
  list.clear();
  for (std::size_t i = 0; i < nickListRows(rec); ++i)
    list.push_back(nickListEntry(rec, static_cast<int>(i)));
}

void HeadlessWindows::listRemove(Hwnd w, int index) {
  auto& list = window(w).list;
  if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
    ++badListCalls;
    return;
  }
  list.erase(list.begin() + index);
}

Rect HeadlessWindows::clientRect(Hwnd w) {
  const Rect& r = window(w).rect;
  return {0, 0, r.width(), r.height()};
}

FontId HeadlessWindows::createFont(const std::string& face, int size, int weight) {
  const FontId id = nextFont_++;
  fonts[id] = {face, size, weight};
  return id;
}

int HeadlessWindows::askChoice(const std::string& title, const std::string& text,
                               const std::vector<std::string>&, int) {
  questions.push_back(title + ": " + text);
  if (choices.empty()) return -1;
  const int choice = choices.front();
  choices.pop_front();
  return choice;
}

Answer HeadlessWindows::askYesNo(const std::string& title, const std::string& text) {
  questions.push_back(title + ": " + text);
  if (answers.empty()) return Answer::No;
  const Answer a = answers.front();
  answers.pop_front();
  return a;
}

}  // namespace quib::test
