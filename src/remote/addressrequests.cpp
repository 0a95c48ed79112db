#include "remote/addressrequests.h"

#include <fmt/printf.h>

#include <algorithm>
#include <utility>

#include "config/options.h"
#include "irc/addresslist.h"
#include "irc/parser.h"
#include "lists/ignore.h"
#include "lists/dnslookup.h"
#include "net/connection.h"
#include "net/sendline.h"
#include "remote/masks.h"
#include "remote/users.h"
#include "script/commandhandlers.h"
#include "script/commands.h"
#include "services/finger.h"
#include "util/text.h"

namespace quib {

namespace {

constexpr std::size_t kRequestText = 359;

std::list<AddressRequest> requests;

std::list<AddressRequest>::iterator oldestfor(std::string_view nick) {
  return std::find_if(requests.begin(), requests.end(),
                      [&](const AddressRequest& r) { return equalsIgnoreCase(r.nick, nick); });
}

bool channelstillopen(const AddressRequest& request) {
  const WindowRecord* rec = findhwnd(request.channel);
  return rec && rec->kind == WindowKind::Channel &&
         equalsIgnoreCase(rec->name, request.channelname);
}

std::string maskof(const std::string& address, int type) {
  std::string mask = address;
  donickaddr(mask, type);
  return mask;
}

// The address "nick!user@host" is known: do what the request asked for.
void finishaddress(const AddressRequest& request, const std::string& address) {
  switch (request.action) {
    case AddressAction::AddUser:
      doauser(request.nick, request.text, request.replace, request.report,
              maskof(address, request.masktype), true);
      break;
    case AddressAction::RemoveUser:
      doruser(maskof(address, request.masktype), request.text, request.report, true);
      break;
    case AddressAction::Ban:
      if (channelstillopen(request))
        banmask(request.channelname, maskof(address, request.masktype), request.duration,
                request.priority);
      break;
    case AddressAction::Ignore:
      arignore(static_cast<ListEdit>(request.ignoremode), maskof(address, request.masktype), request.text,
               request.duration);
      break;
    case AddressAction::Dns:
      raddr = maskof(address, 0);
      break;
    case AddressAction::FingerUser: {
      // "nick!*user@host" gives "user@host".
      const std::string mask = maskof(address, 0);
      const auto user =
          std::find_if(mask.begin() + static_cast<long>(mask.find('!') + 1), mask.end(), isLetter);
      faddr.assign(user, mask.end());
      break;
    }
    case AddressAction::FingerHost: {
      const std::string mask = maskof(address, 0);
      faddr = mask.substr(std::min(mask.find('@'), mask.size()));
      break;
    }
    case AddressAction::Failed:
      break;
  }
}

// The request is over: a lookup or finger it prepared starts now.
void endaddress(const AddressRequest& request) {
  switch (request.action) {
    case AddressAction::Dns:
      DoResolveD();
      break;
    case AddressAction::FingerUser:
    case AddressAction::FingerHost:
      DoFInit();
      break;
    default:
      break;
  }
}

}  // namespace

int requestaddress(AddressRequest request) {
  std::string address;
  if (opt.mil && findnick(request.nick, address)) {
    finishaddress(request, address);
    endaddress(request);
    return 1;
  }
  if (!connected()) return notconnected();
  addnewwi(std::move(request));
  return 1;
}

void addnewwi(AddressRequest request) {
  request.nick = cutTo(request.nick, kRequestText);
  request.text = cutTo(request.text, kRequestText);
  Sendline(fmt::sprintf("WHOIS %s\n", request.nick), request.priority);
  requests.push_back(std::move(request));
}

void banmask(std::string_view channel, std::string_view mask, int seconds, int priority) {
  Sendline(fmt::sprintf("MODE %s +b %s\n", channel, mask), priority);
  if (seconds > 0) unbanln.aline(fmt::sprintf("%s %s", channel, mask), false, seconds);
}

bool checkwhois(const ServerLine& line, int stage) {
  const auto it = oldestfor(line.tk[3]);
  if (it == requests.end()) return false;
  switch (stage) {
    case 1:
      finishaddress(*it, fmt::sprintf("%s!%s@%s", line.tk[3], line.tk[4], line.tk[5]));
      return true;
    case 3: {
      const AddressRequest ended = std::move(*it);
      requests.erase(it);
      endaddress(ended);
      return true;
    }
    case 4:
      if (it->action == AddressAction::Dns) raddr.clear();
      if (it->action == AddressAction::FingerUser || it->action == AddressAction::FingerHost)
        faddr.clear();
      it->action = AddressAction::Failed;
      return false;
    default:
      return true;
  }
}

const std::list<AddressRequest>& wiln() {
  return requests;
}

void freewi() {
  requests.clear();
}

}  // namespace quib
