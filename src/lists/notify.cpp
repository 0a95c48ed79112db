#include "lists/notify.h"

#include <fmt/printf.h>

#include <algorithm>
#include <filesystem>
#include <unordered_map>
#include <vector>

#include "app/beeps.h"
#include "app/frame.h"
#include "app/print.h"
#include "app/toolbar.h"
#include "app/window.h"
#include "config/listfile.h"
#include "config/options.h"
#include "irc/hooks.h"
#include "lists/notifywindow.h"
#include "net/sendline.h"
#include "remote/dispatch.h"
#include "util/text.h"

namespace quib {

std::list<NotifyEntry> sznotify;
int npause = 20, nsecs = 0;
bool Notifying = false;
int notifiessent = 0;
bool NotifyReport = false;
bool FirstNotify = false;
bool notifieson = false, notifiesoff = false;

namespace {

// ISON lines end before this many characters.
constexpr std::size_t kIsonLineMax = 500;
constexpr std::size_t kWhoisLineMax = 650;
// Nicks this long are never looked up.
constexpr std::size_t kCheckedNickMax = 36;

// The entries by lower-cased nick, so that a line from anyone costs the same
// however many nicks are watched.
std::unordered_map<std::string, std::list<NotifyEntry>::iterator>& bynick() {
  static std::unordered_map<std::string, std::list<NotifyEntry>::iterator> index;
  return index;
}

std::string_view withoutplus(std::string_view nick) {
  if (!nick.empty() && nick.front() == '+') nick.remove_prefix(1);
  return nick;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Cuts the text from marker on off line and answers what followed it.
std::string takefield(std::string& line, std::string_view marker) {
  const std::size_t at = line.find(marker);
  if (at == std::string::npos) return {};
  std::string field(trimmed(std::string_view(line).substr(at + marker.size())));
  line.resize(at);
  return field;
}

// The nicks of an ISON reply's text, each cut at any "!".
std::vector<std::string_view> replynicks(std::string_view text) {
  std::vector<std::string_view> nicks;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    std::string_view word = text.substr(0, blank);
    word = word.substr(0, word.find('!'));
    if (!word.empty()) nicks.push_back(word);
    if (blank == std::string_view::npos) break;
    text.remove_prefix(blank + 1);
  }
  return nicks;
}

// The text of an ISON reply: its trailing parameter (token 3).
std::string_view replytext(const ServerLine& line) {
  return line.tk.has(3) ? std::string_view(line.tk[3]) : std::string_view();
}

// Announcements go to the status window and, with snaw, to the active
// conversation too.
Hwnd echowindow() {
  if (!opt.snaw) return 0;
  const WindowRecord* active = findhwnd(CActive);
  if (!active) return 0;
  if (active->kind == WindowKind::Channel ||
      (active->kind == WindowKind::Query && !active->name.starts_with("Serving ")))
    return active->handle;
  return 0;
}

void announce(Hwnd echo, std::string text) {
  if (opt.osnnw) return;
  if (opt.tse) timestamp(text);
  if (echo && echo != statwin) Print(echo, text, kFeedback);
  if (!FirstNotify) {
    FirstNotify = true;
    if (!LWBlank) PrintSP(statwin, kFeedback);
  }
  Print(statwin, text, kFeedback);
}

// The tool bar tells of arrivals unless the notify window is in front.
void tellnews() {
  if (!findhwnd(notifywin) || ws().activeChild() != notifywin) SetNotify(true);
}

void raiseevent(std::string_view event, const std::string& nick) {
  performsessionevent(event, {.nick = nick});
}

void arrived(NotifyEntry& e, Hwnd echo, std::string& whois) {
  announce(echo, e.note.empty() ? fmt::sprintf("*** %s is on IRC", e.nick)
                                : fmt::sprintf("*** %s is on IRC (%s)", e.nick, e.note));
  if (e.whois && whois.size() + 1 + e.nick.size() <= kWhoisLineMax)
    whois += (whois.empty() ? "" : ",") + e.nick;
  std::error_code ec;
  if (!e.wave.empty() && std::filesystem::is_regular_file(e.wave, ec)) dowave(e.wave);
  e.pollState = 2;
  e.online = true;
  notifieson = true;
  updatenotifylistbox(e);
}

// The last answer of a poll: who is in no reply has left, then the report
// and the events.
void endpoll(Hwnd echo) {
  std::vector<std::string> left, came;
  for (NotifyEntry& e : sznotify) {
    if (e.pollState == 2) came.push_back(e.nick);
    if (e.pollState != 0) continue;
    e.pollState = 1;
    if (!e.online) continue;
    announce(echo, fmt::sprintf("*** %s has left IRC", e.nick));
    e.online = false;
    notifiesoff = true;
    left.push_back(e.nick);
    updatenotifylistbox(e);
  }
  // The report says nobody is on only when nobody is: a poll that found
  // the same people on as the last one changed nothing but is no empty list.
  if (NotifyReport) {
    NotifyReport = false;
    const bool anyone = std::any_of(sznotify.begin(), sznotify.end(),
                                    [](const NotifyEntry& e) { return e.online; });
    if (!notifieson && !anyone) Pp(statwin, "*** No one in your notify list is on IRC", kInfo);
    if (notifieson) tellnews();
  }
  Notifying = false;
  if (FirstNotify) PrintSP(statwin, kFeedback);
  if (!opt.lfe) return;
  for (const std::string& nick : came) raiseevent("ON NOTIFY", nick);
  for (const std::string& nick : left) raiseevent("ON UNOTIFY", nick);
}

}  // namespace

void addnotifynick(std::string_view nick, std::string_view note, std::string_view wave) {
  const bool whois = !nick.empty() && nick.front() == '+';
  nick = withoutplus(nick);
  if (nick.empty()) return;
  remnotifynick(nick);
  NotifyEntry entry;
  entry.nick = cutTo(nick, kNotifyNickMax);
  entry.note = cutTo(note, kNotifyNoteMax);
  entry.wave = cutTo(wave, kNotifyWaveMax);
  entry.whois = whois;
  // The list is sorted: a new nick goes before the first greater one, found
  // from the end since lists are mostly read in order.
  auto place = sznotify.end();
  while (place != sznotify.begin() && compareIgnoreCase(std::prev(place)->nick, entry.nick) > 0)
    --place;
  const std::string key = toLower(entry.nick);
  bynick()[key] = sznotify.insert(place, std::move(entry));
}

bool remnotifynick(std::string_view nick) {
  auto& index = bynick();
  const auto found = index.find(toLower(withoutplus(nick)));
  if (found == index.end()) return false;
  NotifyEntry& e = *found->second;
  if (e.online) {
    e.online = false;
    updatenotifylistbox(e);
  }
  sznotify.erase(found->second);
  index.erase(found);
  return true;
}

NotifyEntry* notifyentry(std::string_view nick) {
  auto& index = bynick();
  const auto found = index.find(toLower(withoutplus(nick)));
  return found == index.end() ? nullptr : &*found->second;
}

void setnotify() {
  for (NotifyEntry& e : sznotify) {
    e.online = false;
    e.pollState = 0;
  }
  clearnotifywindow();
  NotifyReport = true;
}

void setnpause() {
  const int n = static_cast<int>(std::min<std::size_t>(sznotify.size(), 1000));
  npause = std::clamp(n - n / 3, 20, 50);
}

void sendnotify(int report) {
  setnpause();
  if (Notifying) {
    nsecs = npause;
    return;
  }
  NotifyReport = FirstNotify = notifieson = notifiesoff = false;
  notifiessent = 0;
  std::string line = "ISON";
  int nicks = 0;
  for (NotifyEntry& e : sznotify) {
    e.pollState = 0;
    if (nicks > 0 && line.size() + e.nick.size() >= kIsonLineMax) {
      Sendline(line + "\n", 0);
      ++notifiessent;
      line = "ISON " + e.nick;
      nicks = 1;
      continue;
    }
    line += " " + e.nick;
    ++nicks;
  }
  if (nicks > 0) {
    Sendline(line + "\n", 0);
    ++notifiessent;
  }
  if (notifiessent == 0) return;
  nsecs = 0;
  Notifying = true;
  NotifyReport = report != 0;
}

void ticknotify() {
  if (!opt.notify || FirstMOTD) return;
  if (nsecs < npause)
    ++nsecs;
  else if (!Notifying)
    sendnotify(0);
}

bool checknotify(bool online, std::string_view nick) {
  if (nick.size() >= kCheckedNickMax) return false;
  NotifyEntry* e = notifyentry(nick);
  if (!e) return false;
  if (e->online != online) {
    e->online = online;
    updatenotifylistbox(*e);
  }
  return true;
}

bool notifyPollReply(const ServerLine& line) {
  if (!Notifying || notifiessent <= 0) return false;
  --notifiessent;
  const Hwnd echo = echowindow();
  // Arrivals are announced in list order, whatever order the server names
  // them in.
  std::vector<NotifyEntry*> answered;
  for (std::string_view nick : replynicks(replytext(line)))
    if (NotifyEntry* e = notifyentry(nick); e && e->pollState == 0) {
      e->pollState = 1;
      answered.push_back(e);
    }
  std::sort(answered.begin(), answered.end(), [](const NotifyEntry* a, const NotifyEntry* b) {
    return compareIgnoreCase(a->nick, b->nick) < 0;
  });
  std::string whois;
  for (NotifyEntry* e : answered)
    if (!e->online) arrived(*e, echo, whois);
  if (!whois.empty()) Sendline(fmt::sprintf("WHOIS %s\n", whois), 0);
  if (notifiessent == 0) endpoll(echo);
  return true;
}

void checkison(const ServerLine& line) {
  bool listed = false;
  for (std::string_view nick : replynicks(replytext(line))) listed = checknotify(true, nick) || listed;
  if (listed) tellnews();
}

std::string notifyOnline(long long n) {
  long long seen = 0;
  for (const NotifyEntry& e : sznotify)
    if (e.online && ++seen == n) return e.nick;
  return n <= 0 ? fmt::sprintf("%d", seen) : std::string();
}

void loadnotify() {
  resetNotify();
  for (const LineNode& node : loadsection("Notify", "n", ListType::Plain)) {
    std::string line = node.text;
    const std::string wave = takefield(line, "WAVE:");
    const std::string note = takefield(line, "NOTE:");
    addnotifynick(trimmed(line), note, wave);
  }
}

bool savenotify() {
  LineList lines;
  for (const NotifyEntry& e : sznotify) {
    std::string line = e.whois ? "+" + e.nick : e.nick;
    if (!e.note.empty()) line += " NOTE:" + e.note;
    if (!e.wave.empty()) line += " WAVE:" + e.wave;
    lines.aline(line, false, 0);
  }
  return savesection(lines, "Notify", "n", 0);
}

void resetNotify() {
  sznotify.clear();
  bynick().clear();
  Notifying = NotifyReport = FirstNotify = notifieson = notifiesoff = false;
  notifiessent = nsecs = 0;
  npause = 20;
}

}  // namespace quib
