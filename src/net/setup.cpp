#include "net/setup.h"

#include <cstdlib>
#include <map>
#include <utility>

#include "app/framenumbers.h"
#include "app/lifecycle.h"
#include "app/print.h"
#include "app/window.h"
#include "app/windowplace.h"
#include "app/windowservices.h"
#include "config/identuser.h"
#include "config/options.h"
#include "config/saveini.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "net/address.h"
#include "net/connection.h"
#include "net/identd.h"
#include "util/text.h"

namespace quib {

int setuptab = ServersPage;

namespace {

LineList oszhost;
void (*setupDialog)() = nullptr;
// Logins the server dialog changed while the setup dialog is open, by
// description (compared ignoring case, as descriptions are).
struct StagedLogin {
  std::string description;
  EntryLogin login;
};
std::map<std::string, StagedLogin> stagedLogins;

constexpr int kIdentPort = 113;
constexpr std::size_t kSystemMax = 30;

std::string firstWord(const std::string& text) {
  const std::size_t start = text.find_first_not_of(' ');
  if (start == std::string::npos) return {};
  return text.substr(start, text.find(' ', start) - start);
}

int portField(const std::string& text, int fallback) {
  const long long port = toNumber(text);
  return port > 0 && port <= 65535 ? static_cast<int>(port) : fallback;
}

int atLeast(const std::string& text, int least) {
  const long long n = toNumber(text);
  return n < least ? least : n > 1000000 ? 1000000 : static_cast<int>(n);
}

SetupField firstEmptyIdentity(const SetupForm& form) {
  if (form.user.empty()) return SetupField::User;
  if (firstWord(form.email).empty()) return SetupField::Email;
  if (firstWord(form.nick).empty()) return SetupField::Nick;
  return SetupField::None;
}

LineList::iterator nodeAt(int index) {
  if (index < 0 || index >= static_cast<int>(szhost.size())) return szhost.end();
  return std::next(szhost.begin(), index);
}

void storeLocal(const SetupForm& form, std::uint32_t address) {
  opt.agip = form.agip || form.aglh;
  opt.ipmethod = form.ipmethod;
  if (!opt.agip && form.addressChanged) {
    sip = address;
    szsip = address ? addressToDotted(address) : std::string();
  }
  opt.aglh = form.aglh;
  szLocalHost = firstWord(form.localhost);
}

void storeIdentity(const SetupForm& form) {
  szUser = form.user;
  szEmail = firstWord(form.email);
  szNickName[0] = firstWord(form.nick);
  szNickName[1] = firstWord(form.anick);
}

void storeOptions(const SetupForm& form) {
  opt.pusd = form.pusd;
  opt.totop = form.totop;
  opt.rtc = form.rtc;
  opt.rtct = atLeast(form.rtct, 1);
  opt.rtod = atLeast(form.rtod, 10);
}

void storeIdent(const SetupForm& form) {
  const bool wasOn = identserver;
  const int oldPort = iport;
  iport = portField(form.identport, kIdentPort);
  szSYSTEM = form.system.empty() ? std::string("UNIX") : cutTo(form.system, kSystemMax);
  szUID = form.userid;
  identserver = form.identserver;
  checkuid();
  saveident();
  // A listener on the old port, or one that should not be, is of no use now.
  if (identserver != wasOn || iport != oldPort) {
    iwerr(0);
    if (identserver) ws().postMessage(wm::IdentStart, 0, 0);
  }
  opt.idisplay = form.idisplay;
}

void storeFirewall(const SetupForm& form) {
  ufw = form.ufw;
  szSOCKShn = firstWord(form.sockshost);
  szSOCKSuid = form.socksuser;
  szSOCKSpw = form.sockspassword;
  SOCKS_PORT = portField(form.socksport, kSocksPort);
  savesocks();
}

}  // namespace

SetupForm setupform() {
  SetupForm f;
  f.user = szUser;
  f.email = szEmail;
  f.nick = szNickName[0];
  f.anick = szNickName[1];
  f.localhost = szLocalHost;
  f.address = szsip;
  f.aglh = opt.aglh != 0;
  f.agip = opt.agip != 0 || f.aglh;
  f.ipmethod = opt.ipmethod ? 1 : 0;
  f.pusd = opt.pusd != 0;
  f.totop = opt.totop != 0;
  f.rtc = opt.rtc != 0;
  f.rtct = std::to_string(opt.rtct);
  f.rtod = std::to_string(opt.rtod);
  f.identserver = identserver;
  f.idisplay = opt.idisplay != 0;
  f.userid = szUID;
  f.system = szSYSTEM;
  f.identport = std::to_string(iport);
  f.ufw = ufw;
  f.sockshost = szSOCKShn;
  if (f.sockshost.empty())
    if (const char* env = std::getenv("SOCKS_HOST")) f.sockshost = env;
  f.socksuser = szSOCKSuid;
  f.sockspassword = szSOCKSpw;
  f.socksport = std::to_string(SOCKS_PORT);
  return f;
}

void opensetup() {
  oszhost = szhost;
}

void cancelsetup() {
  szhost = std::move(oszhost);
  oszhost.freelines();
  stagedLogins.clear();
}

EntryLogin entrylogin(std::string_view description) {
  const auto staged = stagedLogins.find(toLower(description));
  if (staged != stagedLogins.end()) return staged->second.login;
  return {loadSaslLogin(description), loadClientCert(description)};
}

void stagelogin(std::string_view description, const EntryLogin& login) {
  stagedLogins[toLower(description)] = {std::string(description), login};
}

bool applysetup(const SetupForm& form, const std::vector<int>& selected, bool connect,
                SetupField* focus) {
  *focus = SetupField::None;
  // Nothing is stored while the dialog must stay open.
  if (connect && selected.empty()) {
    ws().beep();
    return false;
  }
  std::uint32_t address = 0;
  if (!(form.agip || form.aglh) && form.addressChanged) {
    const std::string word = firstWord(form.address);
    const auto dotted = dottedToAddress(word);
    if (!word.empty() && !dotted) {
      ws().beep();
      *focus = SetupField::Address;
      return false;
    }
    address = dotted.value_or(0);
  }
  if (connect) {
    const LineList::iterator first = nodeAt(selected.front());
    *focus = firstEmptyIdentity(form);
    if (*focus != SetupField::None || first == szhost.end() ||
        entryfields(first->text).host.empty()) {
      ws().beep();
      return false;
    }
  }
  for (const auto& [key, staged] : std::exchange(stagedLogins, {})) {
    if (!saveSaslLogin(staged.description, staged.login.sasl))
      Print(statwin, "*** Unable to keep the SASL account of " + staged.description, kError);
    if (!saveClientCert(staged.description, staged.login.certificate))
      Print(statwin, "*** Unable to keep the client certificate of " + staged.description,
            kError);
  }
  storeLocal(form, address);
  storeIdentity(form);
  storeOptions(form);
  storeIdent(form);
  storeFirewall(form);
  if (!connect) {
    if (!selected.empty())
      if (const LineList::iterator entry = nodeAt(selected.front()); entry != szhost.end())
        extractserv(entry->text);
  } else {
    szconnect.freelines();
    for (const int index : selected)
      if (const LineList::iterator entry = nodeAt(index); entry != szhost.end())
        szconnect.aline(entry->text, false, entry->value);
    if (selected.size() == 1 && opt.totop) szhost.movetotop(nodeAt(selected.front()));
    getnextserver();
    connectafresh();
  }
  oszhost.freelines();
  saveini(mainGeometry());
  savesetup();
  saveoptions();
  // Subsystems that keep settings of their own follow them from here.
  lifecycle::announce(lifecycle::Moment::SettingsSaved);
  return true;
}

ServerCheck checkserver(ServerFields* fields, const LineNode* editnl) {
  const auto marked = [](const std::string& text) {
    return text.find("SERVER:") != std::string::npos || text.find("GROUP:") != std::string::npos;
  };
  if (fields->description.empty()) return ServerCheck::NoDescription;
  if (marked(fields->description)) return ServerCheck::BadDescription;
  if (findserv(fields->description, editnl)) return ServerCheck::Duplicate;
  fields->host = firstWord(fields->host);
  if (fields->host.empty()) return ServerCheck::NoServer;
  // An IPv6 address is kept in brackets, so the ports still follow the host.
  if (fields->host.find(':') != std::string::npos) {
    const std::string_view bare = barehost(fields->host);
    if (!ipv6ToAddress(bare)) return ServerCheck::BadServer;
    fields->host = bracketedhost(bare);
  }
  if (marked(fields->host)) return ServerCheck::BadServer;
  if (fields->ports.empty()) return ServerCheck::NoPorts;
  if (fields->ports.find_first_not_of("0123456789,+") != std::string::npos)
    return ServerCheck::BadPorts;
  if (fields->password.find("GROUP:") != std::string::npos) return ServerCheck::BadPassword;
  return ServerCheck::Ok;
}

LineNode* serverat(int index) {
  const LineList::iterator node = nodeAt(index);
  return node == szhost.end() ? nullptr : &*node;
}

int addserver(const ServerFields& fields) {
  szhost.aline(buildentry(fields), false, 0);
  return static_cast<int>(szhost.size()) - 1;
}

void editserver(int index, const ServerFields& fields) {
  const LineList::iterator node = nodeAt(index);
  if (node == szhost.end()) return;
  // The login goes with the entry to its new name (the server dialog staged
  // it there); none is left behind under the old one.
  const std::string was = entryfields(node->text).description;
  if (!equalsIgnoreCase(was, fields.description)) stagelogin(was, {});
  node->text = cutTo(buildentry(fields), kLineTextMax);
  extractserv(node->text);
}

int deleteserver(int index) {
  const LineList::iterator node = nodeAt(index);
  if (node == szhost.end()) return -1;
  stagelogin(entryfields(node->text).description, {});
  szhost.rline(node);
  return index < static_cast<int>(szhost.size()) ? index : static_cast<int>(szhost.size()) - 1;
}

std::vector<std::string> missingsetup() {
  std::vector<std::string> missing;
  if (szUser.empty()) missing.emplace_back("Real Name");
  if (szEmail.empty()) missing.emplace_back("E-Mail");
  if (szNickName[0].empty()) missing.emplace_back("Nick Name");
  if (szHostName.empty() || Port == 0) missing.emplace_back("IRC Server");
  return missing;
}

void setSetupDialog(void (*dialog)()) {
  setupDialog = dialog;
}

void showSetupDialog() {
  if (setupDialog)
    setupDialog();
  else
    ws().beep();
}

}  // namespace quib
