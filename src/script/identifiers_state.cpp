// Identifiers that read the client's state: the nick and the connection,
// the window a command runs in, the other windows, nick lists, folders, and
// what the user lists know of an address.
#include <fmt/printf.h>

#include <algorithm>

#include "app/window.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "irc/numerics.h"
#include "net/connection.h"
#include "script/commandhooks.h"
#include "script/identifiers.h"
#include "script/playqueue.h"
#include "services/dde.h"
#include "script/scripthooks.h"
#include "util/text.h"

namespace quib {

namespace {

// $clipboard keeps this much of its first line.
constexpr std::size_t kClipboardMax = 256;
// $snicks stops adding nicks that would bring it to this length.
constexpr std::size_t kSelectedNicksMax = 600;

const WindowRecord* ownrecord(const IdentifierCall& call) {
  return findhwnd(call.inv.window);
}

bool isquerykind(const WindowRecord& rec) {
  return rec.kind == WindowKind::Query;
}

// Windows of a kind in window-list order, picked by number: N of 0 or less
// gives their count. what gives the value of the one picked.
template <class Match, class What>
void nthwindow(IdentifierCall& call, Match match, What what) {
  const long long n = toNumber(call.args[0]);
  long long count = 0;
  for (const auto& rec : szch) {
    if (!rec->handle || !match(*rec)) continue;
    if (++count == n) {
      call.value = what(*rec);
      return;
    }
  }
  if (n <= 0) call.value = fmt::sprintf("%d", count);
}

// The N-th nick of a channel's nick list that counts (N of 0 or less: how
// many count). The list is in the order of its list box.
template <class Counts>
void nthnick(IdentifierCall& call, Counts counts) {
  const WindowRecord* rec = channelWindow(call.args[1]);
  if (!rec) return;
  const long long n = toNumber(call.args[0]);
  long long count = 0;
  for (const ChannelNick node : channelNicks(rec)) {
    if (!counts(node.status)) continue;
    if (++count == n) {
      call.value = node.nick;
      return;
    }
  }
  if (n <= 0) call.value = fmt::sprintf("%d", count);
}


// nick!address as given to $level and $maddress: no address when nothing
// follows the "!".
void nickandaddress(std::string_view text, std::string_view& nick, std::string_view& address) {
  const std::size_t bang = text.find('!');
  nick = text.substr(0, bang);
  address = bang == std::string_view::npos ? std::string_view() : text.substr(bang + 1);
}

std::string orunknown(const std::string& text) {
  return text.empty() ? "[unknown]" : text;
}

}  // namespace

int doactiveid(IdentifierCall& call) {
  if (const WindowRecord* rec = findhwnd(CActive)) call.value = rec->name;
  return Continue;
}

int doaddressid(IdentifierCall& call) {
  std::string address;
  if (!findnick(call.args[0], address)) return Continue;
  const long long type = toNumber(call.args[1]);
  if (type > 0) donickaddr(address, type <= 5 ? static_cast<int>(type - 1) : 0);
  call.value = std::move(address);
  return Continue;
}

// $! alone is the last answer of $?; followed by a name it writes that
// name as an identifier without evaluating it.
int doanswerid(IdentifierCall& call) {
  if (call.rest.empty())
    call.value = call.inv.answer;
  else
    call.value = (call.required ? "$$" : "$") + std::string(call.rest);
  return Continue;
}

int doawayid(IdentifierCall& call) {
  call.value = away ? "$true" : "$false";
  return Continue;
}

// The clipboard's first line; a line ends at a carriage return or, on this
// platform, at a line feed.
int docbid(IdentifierCall& call) {
  const std::string clip = ws().clipboard();
  call.value = cutTo(clip.substr(0, clip.find_first_of("\r\n")), kClipboardMax);
  return Continue;
}

int dochanid(IdentifierCall& call) {
  const WindowRecord* rec = ownrecord(call);
  if (rec && rec->kind == WindowKind::Channel) call.value = rec->name;
  return Continue;
}

int dochannelid(IdentifierCall& call) {
  nthwindow(
      call, [](const WindowRecord& rec) { return rec.kind == WindowKind::Channel; },
      [](const WindowRecord& rec) { return rec.name; });
  return Continue;
}

int dochatid(IdentifierCall& call) {
  nthwindow(
      call,
      [](const WindowRecord& rec) {
        return isquerykind(rec) && startsWithIgnoreCase(rec.name, "Chat ");
      },
      [](const WindowRecord& rec) { return std::string(lastWord(rec.name)); });
  return Continue;
}

int dogetid(IdentifierCall& call) {
  nthwindow(
      call,
      [](const WindowRecord& rec) {
        return rec.kind == WindowKind::Transfer && startsWithIgnoreCase(rec.name, "Get ");
      },
      [](const WindowRecord& rec) { return rec.name.substr(rec.name.find(' ') + 1); });
  return Continue;
}

int dosendid(IdentifierCall& call) {
  nthwindow(
      call,
      [](const WindowRecord& rec) {
        return rec.kind == WindowKind::Transfer && startsWithIgnoreCase(rec.name, "Send ");
      },
      [](const WindowRecord& rec) { return rec.name.substr(rec.name.find(' ') + 1); });
  return Continue;
}

// Private conversations only: the Message Window and DCC chats have a blank
// in their names.
int doqueryid(IdentifierCall& call) {
  nthwindow(
      call,
      [](const WindowRecord& rec) {
        return isquerykind(rec) && rec.name.find(' ') == std::string::npos;
      },
      [](const WindowRecord& rec) { return rec.name; });
  return Continue;
}

int dogetdirid(IdentifierCall& call) {
  call.value = szGetDir;
  return Continue;
}

int dologdirid(IdentifierCall& call) {
  call.value = szLBF;
  return Continue;
}

int dowavedirid(IdentifierCall& call) {
  call.value = szWAVEL;
  return Continue;
}

int doquibdirid(IdentifierCall& call) {
  call.value = szPATH;
  return Continue;
}

int dohostid(IdentifierCall& call) {
  call.value = orunknown(szLocalHost);
  return Continue;
}

int doipid(IdentifierCall& call) {
  call.value = sip ? orunknown(szsip) : "[unknown]";
  return Continue;
}

int doserverid(IdentifierCall& call) {
  call.value = orunknown(szCHN);
  return Continue;
}

int doportid(IdentifierCall& call) {
  call.value = fmt::sprintf("%d", Port);
  return Continue;
}

int domeid(IdentifierCall& call) {
  call.value = currentNick();
  return Continue;
}

int dolevelid(IdentifierCall& call) {
  std::string_view nick, address;
  nickandaddress(call.args[0], nick, address);
  std::string levels, matched;
  finduserlevels(nick, address, levels, matched);
  if (!levels.empty() && levels.back() == '#') levels.pop_back();
  call.value = std::move(levels);
  return Continue;
}

int domaddressid(IdentifierCall& call) {
  std::string_view nick, address;
  nickandaddress(call.args[0], nick, address);
  std::string levels;
  finduserlevels(nick, address, levels, call.value);
  return Continue;
}

int domaskid(IdentifierCall& call) {
  call.value.assign(call.args[0]);
  const long long type = toNumber(call.args[1]);
  donickaddr(call.value, type >= 1 && type <= 4 ? static_cast<int>(type) : 0);
  return Continue;
}

// The channel's modes as its window shows them, without the brackets.
int domodeid(IdentifierCall& call) {
  const WindowRecord* rec = channelWindow(call.args[0]);
  if (!rec || rec->modes.empty()) return Continue;
  const std::string_view modes = rec->modes;
  const std::size_t open = modes.find('[');
  const std::size_t from = open == std::string_view::npos ? 0 : open + 1;
  call.value = modes.substr(from, modes.find(']', from) - from);
  return Continue;
}

int donickid(IdentifierCall& call) {
  chatPartner(call.inv.window, call.value);
  return Continue;
}

int donicklistid(IdentifierCall& call) {
  nthnick(call, [](int) { return true; });
  return Continue;
}

int doopnickid(IdentifierCall& call) {
  nthnick(call, [](int status) { return status == kStatusOp; });
  return Continue;
}

int donopnickid(IdentifierCall& call) {
  nthnick(call, [](int status) { return status != kStatusOp; });
  return Continue;
}

int dosnickid(IdentifierCall& call) {
  const WindowRecord* rec = channelWindow(call.args[1]);
  if (!rec) return Continue;
  const std::vector<std::string> picked = selectednicks(*rec);
  const long long n = toNumber(call.args[0]);
  if (n <= 0)
    call.value = fmt::sprintf("%d", picked.size());
  else if (n <= static_cast<long long>(picked.size()))
    call.value = picked[static_cast<std::size_t>(n - 1)];
  return Continue;
}

// A nick that would bring the list to its limit is left out; a later,
// shorter one may still fit.
int dosnicksid(IdentifierCall& call) {
  const WindowRecord* rec = ownrecord(call);
  if (!rec || rec->kind != WindowKind::Channel) return Continue;
  for (const std::string& nick : selectednicks(*rec)) {
    const std::size_t comma = call.value.empty() ? 0 : 1;
    if (call.value.size() + comma + nick.size() >= kSelectedNicksMax) continue;
    if (comma) call.value += ',';
    call.value += nick;
  }
  return Continue;
}

int donotifyid(IdentifierCall& call) {
  call.value = notifyOnline(toNumber(call.args[0]));
  return Continue;
}

int dosnotifyid(IdentifierCall& call) {
  call.value = selectedNotify();
  return Continue;
}

int dopnickid(IdentifierCall& call) {
  call.value = playTarget();
  return Continue;
}

int doresultid(IdentifierCall& call) {
  call.value = fmt::sprintf("%d", call.inv.result);
  return Continue;
}

int dotopicid(IdentifierCall& call) {
  if (const WindowRecord* rec = channelWindow(call.args[0])) call.value = rec->topic;
  return Continue;
}

int dourlid(IdentifierCall& call) {
  call.value = browserUrl();
  return Continue;
}

}  // namespace quib
