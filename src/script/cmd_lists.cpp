// Commands that switch and edit the watch lists: auto-op, protect, ignore,
// notify, the URL catcher, and the flush of absent nicks from the user list.
#include <fmt/printf.h>

#include <algorithm>

#include "app/entrypoints.h"
#include "app/hooks.h"
#include "app/print.h"
#include "config/listfile.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/hooks.h"
#include "irc/nicklist.h"
#include "lists/autoop.h"
#include "lists/ignore.h"
#include "lists/urls.h"
#include "lists/urlwindow.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "remote/addressrequests.h"
#include "remote/masks.h"
#include "remote/users.h"
#include "script/clientcommands.h"
#include "script/commandhandlers.h"
#include "lists/notify.h"
#include "lists/notifywindow.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr int kIgnoreSecondsDefault = 60;
constexpr int kIgnoreSecondsLeast = 2;

// "on" or "off": sets the flag and answers true.
bool setswitch(const std::string& word, int& flag) {
  if (equalsIgnoreCase(word, "on"))
    flag = 1;
  else if (equalsIgnoreCase(word, "off"))
    flag = 0;
  else
    return false;
  return true;
}

// The switch form of a list command: no word, "on" or "off". Answers
// false when the words are something else.
bool listswitch(const CommandCall& call, int& flag, const char* on, const char* off) {
  const std::string& word = call.word(1);
  if (!word.empty() && !setswitch(word, flag)) return false;
  if (call.show) Pp(here(call), flag ? on : off, kInfo);
  return true;
}

// auto and protect: [-a|-r] name [channels...], the channels joined by ",".
int editchannels(const CommandCall& call,
                 void (*edit)(ListEdit, std::string_view, std::string_view)) {
  std::size_t at = 1;
  ListEdit mode = ListEdit::Add;
  if (equalsIgnoreCase(call.word(1), "-a") || equalsIgnoreCase(call.word(1), "-r")) {
    mode = equalsIgnoreCase(call.word(1), "-r") ? ListEdit::Remove : ListEdit::Add;
    ++at;
  }
  std::string channels;
  for (std::size_t i = at + 1; i < call.words.size(); ++i) {
    if (!channels.empty()) channels += ',';
    channels += call.words[i];
  }
  edit(mode, call.word(at), channels);
  return 1;
}

// The switches of /ignore: what to do, which kinds, and for how long.
struct IgnoreSwitches {
  ListEdit mode = ListEdit::Add;
  std::string kinds;
  int seconds = 0;
};

IgnoreSwitches ignoreswitches(std::string_view word) {
  static constexpr std::pair<char, const char*> kKinds[] = {
      {'p', "private"}, {'c', "channel"}, {'n', "notice"}, {'t', "ctcp"}, {'i', "invite"},
      {'e', "except"}};
  IgnoreSwitches out;
  const std::string letters = toLower(word.substr(1));
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (letters[i] == 'a') out.mode = ListEdit::Add;
    if (letters[i] == 'r') out.mode = ListEdit::Remove;
    if (letters[i] != 'u') continue;
    if (i + 1 < letters.size() && isDigit(letters[i + 1])) {
      const long long n = toNumber(std::string_view(letters).substr(i + 1));
      out.seconds = static_cast<int>(std::clamp<long long>(n, kIgnoreSecondsLeast, INT32_MAX));
    } else {
      out.seconds = kIgnoreSecondsDefault;
    }
  }
  for (const auto& [letter, kind] : kKinds)
    if (letters.find(letter) != std::string::npos) out.kinds += fmt::sprintf(",%s", kind);
  if (out.kinds.empty()) out.kinds = kAllIgnoreKinds;
  return out;
}

void notifycheck() {
  setnotify();
  if (opt.notify && connected()) sendnotify(1);
}

int notifyadd(const CommandCall& call, const std::string& nick, std::size_t noteAt) {
  addnotifynick(nick, call.from(noteAt), {});
  if (call.show) Pp(here(call), fmt::sprintf("*** Added %s to notify list", nick), kInfo);
  notifycheck();
  return 1;
}

int notifyremove(const CommandCall& call, const std::string& nick) {
  if (!remnotifynick(nick)) {
    if (call.show) Pp(here(call), fmt::sprintf("*** /notify: %s isn't in list", nick), kInfo);
    return 1;
  }
  if (call.show) Pp(here(call), fmt::sprintf("*** Removed %s from notify list", nick), kInfo);
  notifycheck();
  return 1;
}

// /notify alone: notify on and a check with a report now.
int notifynow(const CommandCall& call) {
  if (!connected()) return notconnected();
  opt.notify = 1;
  if (Notifying) {
    setnotify();
    return 1;
  }
  if (InListing) return 1;
  if (sznotify.empty()) {
    if (call.show) Pp(here(call), "*** Your notify list is empty", kInfo);
    return 1;
  }
  setnotify();
  sendnotify(1);
  return 1;
}

bool iscommentline(std::string_view line) {
  while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
  return line.starts_with(';') || startsWithIgnoreCase(line, "rem");
}

// Whether /flush removes a user-list line: its address is a plain nick that
// is in no channel window and, with levels given, it holds one of them.
bool flushable(std::string_view line, std::string_view levels) {
  if (iscommentline(line)) return false;
  if (line.starts_with('=')) line.remove_prefix(1);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  std::string_view address = line.substr(colon + 1);
  while (!address.empty() && address.front() == ' ') address.remove_prefix(1);
  address = address.substr(0, address.find(' '));
  if (address.empty() || address.find('!') != std::string_view::npos) return false;
  std::string left;
  if (!levels.empty() && !level(line.substr(0, colon), levels, left, false)) return false;
  return !onchannel(address);
}

}  // namespace

int doautocommand(CommandCall& call) {
  if (listswitch(call, opt.doop, "*** Auto-Op is ON", "*** Auto-Op is OFF")) return 1;
  return editchannels(call, arauto);
}

int doprotectcommand(CommandCall& call) {
  if (listswitch(call, opt.protect, "*** Protect is ON", "*** Protect is OFF")) return 1;
  return editchannels(call, arprotect);
}

int doignorecommand(CommandCall& call) {
  if (listswitch(call, opt.ignore, "*** Ignore is ON", "*** Ignore is OFF")) return 1;
  const bool flagged = call.word(1).starts_with('-');
  const IgnoreSwitches how = ignoreswitches(flagged ? call.word(1) : "-");
  const std::size_t at = flagged ? 2 : 1;
  const std::string& name = call.word(at);
  const std::string& type = call.word(at + 1);
  if (type.empty()) {
    arignore(how.mode, name, how.kinds, how.seconds);
    return 1;
  }
  if (!connected()) return notconnected();
  if (toNumber(type) <= 0) {
    if (!flagged) return 0;
    arignore(how.mode, name, how.kinds, how.seconds);
    return 1;
  }
  AddressRequest request;
  request.nick = name;
  request.action = AddressAction::Ignore;
  request.masktype = masktype(type);
  request.text = how.kinds;
  request.duration = how.seconds;
  request.ignoremode = static_cast<int>(how.mode);
  request.priority = call.remote ? 1 : 0;
  return requestaddress(std::move(request));
}

int donotifycommand(CommandCall& call) {
  const std::string& word = call.word(1);
  const std::string& nick = call.word(2);
  if (word.empty()) return notifynow(call);
  if (word == "-s") {
    if (!connected()) return notconnected();
    ShowNotifywindow();
    return 1;
  }
  if (word == "-h") {
    if (notifywin) ChildClose(notifywin);
    return 1;
  }
  const int was = opt.notify;
  if (setswitch(word, opt.notify)) {
    if (opt.notify != was) opt.notify ? notifycheck() : setnotify();
    if (call.show) Pp(here(call), opt.notify ? "*** Notify is ON" : "*** Notify is OFF", kInfo);
    return 1;
  }
  if (word == "-a") {
    if (nick.empty()) return fail(here(call), "* /notify: insufficient parameters", kFeedback);
    if (notifyentry(nick)) {
      if (call.show)
        Pp(here(call), fmt::sprintf("*** /notify: %s is already in list", nick), kInfo);
      return 1;
    }
    return notifyadd(call, nick, 3);
  }
  if (word == "-r") {
    if (nick.empty()) return fail(here(call), "*** /notify: insufficient parameters", kFeedback);
    return notifyremove(call, nick);
  }
  if (notifyentry(word)) return notifyremove(call, word);
  return notifyadd(call, word, 2);
}

int dourlcommand(CommandCall& call) {
  const std::string& word = call.word(1);
  if (setswitch(word, opt.eurl)) {
    if (call.show)
      Pp(here(call), opt.eurl ? "*** URL Catcher is ON" : "*** URL Catcher is OFF", kFeedback);
    return 1;
  }
  if (equalsIgnoreCase(word, "hide")) {
    if (urlwin) ChildClose(urlwin);
    return 1;
  }
  if (findhwnd(urlwin)) {
    bringtofront(urlwin);
    return 1;
  }
  if (word == "-d" &&
      std::any_of(szurl.begin(), szurl.end(), [](const LineNode& n) { return n.text.starts_with('?'); }))
    saveurls(true);
  ShowURLwindow();
  return 1;
}

int doflushcommand(CommandCall& call) {
  const std::string& levels = call.word(1);
  int flushed = 0;
  for (auto it = szfr.begin(); it != szfr.end();)
    if (flushable(it->text, levels)) {
      it = szfr.rline(it);
      ++flushed;
    } else {
      ++it;
    }
  if (flushed) remoteChanged = true;
  if (call.show)
    Pp(here(call),
       flushed ? fmt::sprintf("*** Flushed %d nicks", flushed)
               : "*** No nicks needed to be flushed",
       kFeedback);
  return 1;
}

}  // namespace quib
