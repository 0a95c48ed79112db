#include "remote/users.h"

#include <fmt/printf.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "app/print.h"
#include "config/options.h"
#include "config/settings.h"
#include "net/connection.h"
#include "remote/addressrequests.h"
#include "remote/masks.h"
#include "script/commandhandlers.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kMaxLevelItems = 40;
constexpr int kLowestDefault = 1;
constexpr int kHighestDefault = 999;

std::string_view skipBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

// One line of the user list, seen through its parts.
struct UserLine {
  std::string_view levels;  // before the ":", leading blanks skipped
  std::string_view rest;    // after the ":", leading blanks skipped
  std::string_view address() const { return rest.substr(0, rest.find(' ')); }
};

bool iscomment(std::string_view line) {
  line = skipBlanks(line);
  return line.starts_with(';') || startsWithIgnoreCase(line, "rem");
}

std::optional<UserLine> userline(std::string_view line) {
  if (iscomment(line)) return std::nullopt;
  line = skipBlanks(line);
  const std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  return UserLine{line.substr(0, colon), skipBlanks(line.substr(colon + 1))};
}

std::string entrytext(std::string_view levels, std::string_view rest) {
  return cutTo(fmt::sprintf("%s:%s", levels, rest), kLineTextMax);
}

// A level item: "10" or "=10" (blanks allowed around the "=").
bool exactitem(std::string_view item) {
  return skipBlanks(item).starts_with('=');
}
std::string_view withoutexact(std::string_view item) {
  item = skipBlanks(item);
  if (item.starts_with('=')) item.remove_prefix(1);
  return item;
}
long long itemnumber(std::string_view item) {
  return toNumber(withoutexact(item));
}

std::vector<std::string_view> splitlevels(std::string_view list) {
  std::vector<std::string_view> items;
  while (!list.empty() && items.size() < kMaxLevelItems) {
    const std::size_t comma = list.find(',');
    items.push_back(list.substr(0, comma));
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return items;
}

std::string joinlevels(const std::vector<std::string>& items) {
  std::string joined;
  for (const std::string& item : items) {
    if (!joined.empty()) joined += ',';
    joined += item;
  }
  return joined;
}

// The first level of an entry, "=" and blanks skipped.
long long firstlevel(std::string_view levels) {
  while (!levels.empty() && (levels.front() == '=' || levels.front() == ' '))
    levels.remove_prefix(1);
  return toNumber(levels);
}

bool removelevels(std::string_view old, std::string_view given, std::string& out) {
  const std::vector<std::string_view> gone = splitlevels(given);
  std::vector<std::string> kept;
  bool changed = false;
  for (const std::string_view item : splitlevels(old)) {
    const bool named = std::any_of(gone.begin(), gone.end(), [&](std::string_view g) {
      return equalsIgnoreCase(withoutexact(item), withoutexact(g));
    });
    if (named)
      changed = true;
    else
      kept.emplace_back(item);
  }
  out = joinlevels(kept);
  return changed;
}

bool addlevels(std::string_view old, std::string_view given, std::string& out) {
  const std::vector<std::string_view> was = splitlevels(old);
  const std::vector<std::string_view> added = splitlevels(given);
  std::vector<std::string> result;
  bool changed = false;
  std::size_t nextOld = 0, nextAdded = 0;
  long long general = 0;
  const bool both = !was.empty() && !added.empty();
  // A plain first level given takes the place of the old general level.
  if (both && !exactitem(added[0]) && itemnumber(added[0]) > 0) {
    general = itemnumber(added[0]);
    result.push_back(std::to_string(general));
    nextAdded = 1;
    if (!exactitem(was[0])) {
      if (itemnumber(was[0]) != general) changed = true;
      nextOld = 1;
    } else {
      changed = true;
    }
  }
  if (both) {
    for (; nextOld < was.size(); ++nextOld) {
      const long long n = itemnumber(was[nextOld]);
      if (n > 0 && n != general)
        result.push_back(exactitem(was[nextOld]) ? fmt::sprintf("=%d", n) : std::to_string(n));
    }
  }
  for (; nextAdded < added.size(); ++nextAdded) {
    const std::string_view item = added[nextAdded];
    const long long n = itemnumber(item);
    if (n <= 0 || n == general) continue;
    const auto present = std::find_if(result.begin(), result.end(),
                                      [&](const std::string& r) { return itemnumber(r) == n; });
    if (present == result.end()) {
      result.push_back(!result.empty() || exactitem(item) ? fmt::sprintf("=%d", n)
                                                          : std::to_string(n));
      changed = true;
    } else if (present == result.begin() && exactitem(item) && !exactitem(*present)) {
      // "=10" given to "10": the general level becomes an exact one.
      *present = fmt::sprintf("=%d", n);
      changed = true;
    }
  }
  out = joinlevels(result);
  return changed;
}

// Where a user-list message goes: nowhere for a silent request, else the
// report window while it exists, else the status window.
void report(Hwnd window, bool show, const std::string& message) {
  if (!show || !window) return;
  Pp(findhwnd(window) ? window : statwin, message, kFeedback);
}

LineList::iterator entryfor(std::string_view address) {
  return std::find_if(szfr.begin(), szfr.end(), [&](const LineNode& node) {
    const auto entry = userline(node.text);
    return entry && equalsIgnoreCase(entry->rest, address);
  });
}

// The entry's addressing matches the person.
bool names(std::string_view mask, std::string_view nick, std::string_view address, bool banmask) {
  if (equalsIgnoreCase(mask, nick)) return true;
  if (!address.empty()) {
    const std::string full = fmt::sprintf("%s!%s", nick, address);
    return equalsIgnoreCase(mask, full) || findmatch(mask, full);
  }
  if (banmask && nick.find_first_of("*?") != std::string_view::npos)
    return findbanmatch(nick, mask);
  return findmatch(mask, nick);
}

// The levels and address words of /auser and /guser after an optional "-a".
struct AddWords {
  bool replace = true;
  std::size_t at = 1;
};
AddWords addwords(const CommandCall& call) {
  if (equalsIgnoreCase(call.word(1), "-a")) return {false, 2};
  return {};
}

}  // namespace

int finduserlevels(std::string_view nick, std::string_view address, std::string& levels,
                   std::string& matched, bool banmask) {
  matched.clear();
  for (const LineNode& node : szfr) {
    const auto entry = userline(node.text);
    if (!entry || entry->address().empty()) continue;
    if (!names(entry->address(), nick, address, banmask)) continue;
    matched.assign(entry->address());
    const long long first = firstlevel(entry->levels);
    if (first <= 0) break;
    // Put together by hand: every event a server line raises comes here.
    levels.assign(entry->levels);
    levels += '#';
    return static_cast<int>(first);
  }
  const fmt::format_int level(opt.rdl);
  levels.assign(level.data(), level.size());
  levels += '#';
  return opt.rdl;
}

bool grantslevel(std::string_view levels, int wanted, bool exact) {
  levels = levels.substr(0, levels.find('#'));
  bool exactmode = exact;
  bool first = true;
  for (std::string_view item : splitlevels(levels)) {
    bool exactlevel = !first;
    first = false;
    item = skipBlanks(item);
    while (!item.empty() && (item.front() == '+' || item.front() == '=')) {
      (item.front() == '+' ? exactmode : exactlevel) = true;
      item = skipBlanks(item.substr(1));
    }
    const long long have = toNumber(item);
    if (have <= 0) continue;
    if (exactmode && have != wanted) continue;
    if (exactlevel ? have == wanted : have >= wanted) return true;
  }
  return false;
}

bool level(std::string_view old, std::string_view given, std::string& out, bool add) {
  return add ? addlevels(old, given, out) : removelevels(old, given, out);
}

void doauser(std::string_view display, std::string_view levels, bool replace, Hwnd window,
             std::string_view address, bool show) {
  const auto existing = entryfor(address);
  std::string merged;
  const bool differ = !equalsIgnoreCase(display, address);
  if (existing == szfr.end() || replace) {
    level({}, levels, merged, true);
    if (merged.empty()) return;
    szfr.aline(entrytext(merged, address), false, 0);
    if (existing != szfr.end()) szfr.rline(existing);
    remoteChanged = true;
    report(window, show,
           differ ? fmt::sprintf("* Added %s (%s) to user list", display, address)
                  : fmt::sprintf("* Added %s to user list", display));
    return;
  }
  const UserLine entry = *userline(existing->text);
  if (!level(entry.levels, levels, merged, true) || merged.empty()) return;
  existing->text = entrytext(merged, entry.rest);
  remoteChanged = true;
  report(window, show,
         differ ? fmt::sprintf("* Added level(s) to user %s (%s)", display, address)
                : fmt::sprintf("* Added level(s) to user %s", display));
}

void doruser(std::string_view address, std::string_view levels, Hwnd window, bool show) {
  const bool byprefix = address.ends_with('!');
  const std::string_view stem = byprefix ? address.substr(0, address.size() - 1) : address;
  int selected = 0, removed = 0, reduced = 0;
  for (auto it = szfr.begin(); it != szfr.end();) {
    const auto entry = userline(it->text);
    const bool chosen = entry && (byprefix ? startsWithIgnoreCase(entry->rest, stem)
                                           : equalsIgnoreCase(entry->rest, address));
    if (!chosen) {
      ++it;
      continue;
    }
    ++selected;
    std::string left;
    if (!levels.empty() && !level(entry->levels, levels, left, false)) {
      ++it;
      continue;
    }
    if (left.empty()) {
      it = szfr.rline(it);
      ++removed;
      continue;
    }
    it->text = entrytext(left, entry->rest);
    ++reduced;
    ++it;
  }
  if (removed || reduced) remoteChanged = true;
  if (removed)
    report(window, show, fmt::sprintf("* Removed %s from user list", address));
  else if (reduced)
    report(window, show, fmt::sprintf("* Removed level(s) from user %s", address));
  else if (!selected)
    report(window, show, "* No such user in user list");
}

int doausercommand(CommandCall& call) {
  const AddWords w = addwords(call);
  const std::string& levels = call.word(w.at);
  const std::string& address = call.word(w.at + 1);
  if (address.empty()) return fail(here(call), "* /auser: insufficient parameters", kFeedback);
  doauser(address, levels, w.replace, here(call), address, call.show);
  return 1;
}

int dogusercommand(CommandCall& call) {
  const AddWords w = addwords(call);
  const std::string& nick = call.word(w.at + 1);
  if (nick.empty()) return fail(here(call), "* /guser: insufficient parameters", kFeedback);
  AddressRequest request;
  request.nick = nick;
  request.action = AddressAction::AddUser;
  request.masktype = masktype(call.word(w.at + 2));
  request.text = call.word(w.at);
  request.report = call.show ? here(call) : 0;
  request.replace = w.replace;
  request.priority = call.remote ? 1 : 0;
  return requestaddress(std::move(request));
}

int dorusercommand(CommandCall& call) {
  std::size_t at = 1;
  std::string levels;
  const std::string& first = call.word(1);
  if (!first.empty() && (first[0] == '=' || isDigit(first[0]))) {
    levels = first;
    ++at;
  }
  const std::string& name = call.word(at);
  if (name.empty()) return fail(here(call), "* /ruser: insufficient parameters", kFeedback);
  const std::string& type = call.word(at + 1);
  if (type.empty()) {
    doruser(name, levels, here(call), call.show);
    return 1;
  }
  // A type asks for the person's current address, which only the server
  // vouches for.
  if (!connected()) return notconnected();
  AddressRequest request;
  request.nick = name;
  request.action = AddressAction::RemoveUser;
  request.masktype = masktype(type);
  request.text = levels;
  request.report = call.show ? here(call) : 0;
  request.priority = call.remote ? 1 : 0;
  return requestaddress(std::move(request));
}

int dorlevelcommand(CommandCall& call) {
  const bool bylevels = equalsIgnoreCase(call.word(1), "-r");
  const std::string& given = call.word(bylevels ? 2 : 1);
  if (given.empty()) return fail(here(call), "* /rlevel: insufficient parameters", kFeedback);
  int affected = 0;
  for (auto it = szfr.begin(); it != szfr.end();) {
    const auto entry = userline(it->text);
    if (!entry) {
      ++it;
      continue;
    }
    std::string left;
    if (bylevels) {
      if (!level(entry->levels, given, left, false)) {
        ++it;
        continue;
      }
    } else if (!equalsIgnoreCase(entry->levels.substr(0, entry->levels.find(',')), given)) {
      ++it;
      continue;
    }
    ++affected;
    if (left.empty()) {
      it = szfr.rline(it);
    } else {
      it->text = entrytext(left, entry->rest);
      ++it;
    }
  }
  if (affected) remoteChanged = true;
  if (call.show)
    Pp(here(call),
       affected ? fmt::sprintf("*** Removed level(s) from %d users", affected)
                : std::string("*** No users in user list matched/removed"),
       kFeedback);
  return 1;
}

int doulistcommand(CommandCall& call) {
  std::string_view word = call.word(1);
  if (word.empty()) return fail(statwin, "* /ulist: No user level specified", kFeedback);
  char relation = '=';
  if (word[0] == '<' || word[0] == '>' || word[0] == '=') {
    relation = word[0];
    word.remove_prefix(1);
  }
  const long long limit = toNumber(word);
  PrintSP(statwin, kFeedback);
  Print(statwin, "* Remote users list:", kFeedback);
  for (const LineNode& node : szfr) {
    const auto entry = userline(node.text);
    if (!entry || limit <= 0) continue;
    const long long first = firstlevel(entry->levels);
    if (first <= 0) continue;
    const bool listed = relation == '<'   ? first <= limit
                        : relation == '>' ? first >= limit
                                          : first == limit;
    if (listed) Print(statwin, node.text, kInfo);
  }
  Print(statwin, "* End of users list", kFeedback);
  PrintSP(statwin, kFeedback);
  return 1;
}

int dodlevelcommand(CommandCall& call) {
  if (!call.word(1).empty())
    opt.rdl = static_cast<int>(
        std::clamp<long long>(toNumber(call.word(1)), kLowestDefault, kHighestDefault));
  if (call.show)
    Pp(here(call), fmt::sprintf("* Remote default user level is set to %d", opt.rdl), kFeedback);
  return 1;
}

}  // namespace quib
