// Events of child windows: size, focus, closing, the mouse and the input line.
#include <cctype>
#include <string>
#include <string_view>

#include "app/entrypoints.h"
#include "app/find.h"
#include "app/hooks.h"
#include "app/print.h"
#include "app/recentnicks.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/settings.h"
#include "util/text.h"

namespace quib {

void ChildResized(Hwnd window) {
  WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  if (ws().showState(window) != ShowState::Minimized) {
    rec->textWidth = ws().clientRect(window).width();
    rec->iconMark = IconMark::None;
    ws().setIconMark(window, IconMark::None);
  }
  SetupScroll(rec, rec->scrollPos >= rec->scrollMax ? 1 : 0);
}

// The notify and URL windows, active and restored, take the news off their
// tool bar buttons.
void ChildActivated(Hwnd window) {
  if (!findhwnd(window)) return;
  CActive = window;
  if (ws().showState(window) != ShowState::Minimized) {
    if (window == notifywin) SetNotify(false);
    if (window == urlwin) SetURL(false);
  }
  ws().activate(window);
}

bool ChildClose(Hwnd window) {
  if (!closewindow(window)) return false;
  ws().destroyWindow(window);
  // Nothing may keep pointing at the window that went.
  for (Hwnd* h :
       {&statwin, &listwin, &urlwin, &notifywin, &linkswin, &fingerwin, &CActive, &LActive})
    if (*h == window) *h = 0;
  return true;
}

void ChildDoubleClick(Hwnd window) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  switch (rec->kind) {
    case WindowKind::Status: runCommandLine(window, clicks.status, ""); break;
    case WindowKind::Channel: runCommandLine(window, clicks.channel, ""); break;
    case WindowKind::Query:
      // The Message Window is about whoever wrote last.
      if (!isMessageWindow(rec))
        runCommandLine(window, clicks.query, std::string(lastWord(rec->name)));
      else if (!nickln.empty())
        runCommandLine(window, clicks.query, nickln.back().text);
      break;
    default: break;
  }
}

namespace {

// The list shows a nick behind its highest prefix: punctuation that no nick
// begins with, unlike the brackets and the like that one may.
std::string_view withoutPrefix(std::string_view shown) {
  constexpr std::string_view kNickPunctuation = "[\\]^_`{|}";
  while (!shown.empty() && std::ispunct(static_cast<unsigned char>(shown.front())) &&
         kNickPunctuation.find(shown.front()) == std::string_view::npos)
    shown.remove_prefix(1);
  return shown;
}

}  // namespace

void NickListDoubleClick(Hwnd window, const std::string& nick) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec || rec->kind != WindowKind::Channel || nick.empty()) return;
  const std::string_view plain = withoutPrefix(nick);
  if (!plain.empty()) runCommandLine(window, clicks.nicklist, std::string(plain));
}

void ListDoubleClick(Hwnd window, const std::string& entry) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  switch (rec->kind) {
    case WindowKind::NotifyList: {
      const std::string nick(entry.substr(0, entry.find(' ')));
      if (!nick.empty()) runCommandLine(window, clicks.query, nick);
      break;
    }
    case WindowKind::ChannelsList: {
      // Entries read " name\tusers\ttopic".
      std::string channel = entry.substr(0, entry.find('\t'));
      channel.erase(0, channel.find_first_not_of(' '));
      if (!channel.empty()) runCommandLine(window, "/join $1", channel);
      break;
    }
    case WindowKind::UrlList: urlDoubleClick(window, entry); break;
    default: break;  // the links list acts with its own window
  }
}

void ChildRightClick(Hwnd window, bool onNickList) {
  const WindowRecord* rec = findhwnd(window);
  if (!rec) return;
  switch (rec->kind) {
    case WindowKind::UrlList: urlMenu(window); break;
    case WindowKind::NotifyList: notifyMenu(window); break;
    case WindowKind::ChannelsList: channelListMenu(window); break;
    case WindowKind::LinksList: linksMenu(window); break;
    default: showPopupMenu(window, onNickList); break;
  }
}

bool FindInWindow(Hwnd window, const std::string& text, bool older) {
  return findText(findhwnd(window), text, older);
}

void FindClosed() { clearFound(); }

void NickListDragged(Hwnd window, int width) { chooseNickListWidth(findhwnd(window), width); }

void InputEntered(Hwnd window, const std::string& line) {
  if (findhwnd(window)) processInput(window, line);
}

}  // namespace quib
