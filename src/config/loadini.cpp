#include "config/loadini.h"

#include <algorithm>
#include <array>
#include <climits>
#include <filesystem>
#include <utility>

#include "config/filestore.h"
#include "config/listfile.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/secrets.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "config/starterservers.h"
#include "util/text.h"

namespace quib {

namespace {

std::string ini(std::string_view section, std::string_view key, std::string_view fallback,
                std::size_t size) {
  return getProfile(section, key, fallback, size, szINI);
}

bool hasKey(std::string_view section, std::string_view key) {
  const auto keys = profileKeys(section, szINI);
  return std::any_of(keys.begin(), keys.end(),
                     [&](const std::string& k) { return equalsIgnoreCase(k, key); });
}

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec) && !std::filesystem::is_directory(path, ec);
}

bool sameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (std::filesystem::equivalent(a, b, ec)) return true;
  return std::filesystem::path(a).lexically_normal() == std::filesystem::path(b).lexically_normal();
}

int clampToInt(long long n) {
  return static_cast<int>(std::clamp<long long>(n, INT_MIN, INT_MAX));
}

void loadidentity() {
  szUser = ini("Quib", "user", "", 100);
  szEmail = ini("Quib", "email", "", 100);
  if (!nickFromCommandLine) szNickName[0] = ini("Quib", "nick", "", 100);
  // A command line naming only the nick keeps the stored alternative.
  if (!nickFromCommandLine || szNickName[1].empty()) szNickName[1] = ini("Quib", "anick", "", 100);
  extractserv(ini("Quib", "host", "", 700));
  // An older host key may still hold the password; else it is kept with the secrets.
  if (szPassword.empty() && !szDesc.empty())
    szPassword = secrets().lookup(SecretKind::Server, szDesc).value_or("");
  if (!serverFromCommandLine) szCHN = szHostName;
}

void loadlocal() {
  szLocalHost = ini("Local", "local", "", 100);
  szsip = ini("Local", "localip", "", 100);
  const long long longip = toNumber(ini("Local", "longip", "0", 700));
  sip = longip > 0 && longip <= 0xFFFFFFFFLL ? static_cast<std::uint32_t>(longip) : 0;

  identserver = equalsIgnoreCase(ini("Ident", "active", "no", 700), "yes");
  szUID = ini("Ident", "userid", "", 100);
  szUID = szUID.substr(0, szUID.find(' '));
  if (szUID.empty()) identserver = false;
  szSYSTEM = ini("Ident", "system", "UNIX", 50);
  const long long port = getProfileInt("Ident", "port", 113, szINI);
  iport = port > 0 && port <= 65535 ? static_cast<int>(port) : 113;
  for (const auto& [value, key] : {std::pair{&fingerClientPort, "client"},
                                   std::pair{&fingerServerPort, "server"}}) {
    const long long p = getProfileInt("FingerPorts", key, 79, szINI);
    *value = p > 0 && p <= 65535 ? static_cast<int>(p) : 79;
  }
}

void loadfiles() {
  const std::pair<std::string*, const char*> keys[] = {
      {&szServersFile, "servers"}, {&afile, "aliases"},   {&pfile, "popups"},
      {&ufile, "users"},           {&vfile, "variables"}, {&cfile, "commands"},
      {&efile, "events"},          {&rfile, "raw"},       {&szURLFile, "urls"}};
  for (const auto& [file, key] : keys) *file = ini("Files", key, "", 360);
  checkfiles();
}

// Older settings kept a list inside quib.ini under its own prefix. The list
// moves to its own file, and leaves quib.ini only once it is safely written
// there; when the list file already has entries the old copy is dropped.
void migrateList(std::string_view section, std::string_view header, std::string_view newSection,
                 const std::vector<std::string_view>& prefixes, ListType type,
                 const std::string& file, LineList& list,
                 bool (*write)(const LineList&, std::string_view, const std::string&)) {
  list = load(header, "", file, type);
  if (sameFile(file, szINI)) return;
  for (std::string_view prefix : prefixes) {
    if (ini(section, std::string(prefix) + "0", "", 700).empty()) continue;
    if (list.empty()) {
      list = loadsection(section, prefix, type);
      if (!write(list, newSection, file)) return;
    }
    deleteProfileSection(section, szINI);
    return;
  }
}

bool writeServers(const LineList& list, std::string_view, const std::string& file) {
  return saveservers(list, file);
}

bool writeUrls(const LineList& list, std::string_view section, const std::string& file) {
  return rewriteSection(section, "n", list, file);
}

// An old [Text] key moves to [Files]; else the [Files] key is read.
std::string movedKey(std::string_view oldKey, std::string_view newKey) {
  if (!hasKey("Text", oldKey)) return ini("Files", newKey, "", 256);
  const std::string value = ini("Text", oldKey, "", 256);
  writeProfile("Files", newKey, value, szINI);
  writeProfile("Text", oldKey, std::nullopt, szINI);
  return value;
}

void loadbrowserandfinger() {
  szBrowser = movedKey("wwwbrowser", "browser");
  szFFile = movedKey("fingerfile", "finger");
  const std::string fallback = szPATH + "finger.txt";
  if (szFFile.empty() || !fileExists(szFFile)) szFFile = fallback;
  if (!fileExists(szFFile)) replaceFile(szFFile, "");
}

void loadtext() {
  textValues.highlight = ini("Text", "highlight", "", 700);
  textValues.lastreset = ini("Text", "lastreset", "", 60);
  textValues.aptitle = ini("Text", "aptitle", "", 256);
  // Without a command character no typed line could be a command.
  textValues.commandchar = ini("Text", "commandchar", "/", 2);
  if (textValues.commandchar.empty()) textValues.commandchar = "/";
  textValues.linesep = ini("Text", "linesep", "-", 30);
  textValues.finger = ini("Text", "finger", "", 256);
  textValues.quit = ini("Text", "quit", "", 256);
}

void loaddirs() {
  fswarning = !equalsIgnoreCase(ini("FileServer", "Warning", "on", 700), "off");
  szGetDir = ini("Dirs", "getdir", szPATH, 256);
  sendpath = ini("Dirs", "senddir", szPATH, 360);
  szLBF = ini("Dirs", "logdir", szPATH, 256);
  szWAVEL = ini("Dirs", "waves", szPATH, 256);
  checkdirs();
}

// A plain list section, or under its older prefix when that gives nothing.
LineList loadlist(std::string_view section, std::string_view oldPrefix,
                  ListType type = ListType::Plain) {
  LineList list = loadsection(section, "n", type);
  if (list.empty() && !oldPrefix.empty()) list = loadsection(section, oldPrefix, type);
  return list;
}

void loadsubsystemlists() {
  sznicks = loadlist("DCCNicks", "");
  szperform = loadlist("Perform", "p");
  if (szperform.empty()) opt.perform = 0;
  szddn = loadsection("Dragdrop", "n", ListType::Plain);
  szdds = loadsection("Dragdrop", "s", ListType::Plain);
}

void loadwatchlists() {
  szignore = loadlist("Ignore", "");
  szop = loadlist("AutoOp", "");
  szprotect = loadlist("Protect", "");
  szjoin = loadlist("Channels", "ch");
  szfinger = loadlist("Finger", "f");
  szuwho = loadlist("UserCentral", "u", ListType::UserCentral);
}

}  // namespace

void loadoptions() {
  for (const OptionVector& v : optionVectors()) {
    const std::string stored = ini("Options", v.key, "", 700);
    std::string_view rest = stored;
    bool reading = hasKey("Options", v.key), atEnd = false;
    for (const OptionSlot& slot : v.positions) {
      long long value = slot.fallback;
      if (reading && atEnd) reading = false;
      if (reading) {
        const std::size_t comma = rest.find(',');
        const std::string_view field = rest.substr(0, comma);
        if (comma == std::string_view::npos)
          atEnd = true;
        else
          rest.remove_prefix(comma + 1);
        // An empty field ends the vector: it and every later position take their defaults.
        if (field.empty())
          reading = false;
        else
          value = toNumber(field);
      }
      if (slot.member) opt.*slot.member = clampToInt(value);
    }
  }
  // Settings made now keep channels across connects; files that stored
  // options without the key keep the windows closing at a connect.
  opt.rjoc = hasSection("Options", szINI) ? toNumber(ini("Options", "rejoin", "0", 10)) != 0 : 1;
  opt.psize = std::clamp(opt.psize, 512, 4096);
  if (opt.oltm > 59 || opt.olts > 59) opt.olth = opt.oltm = opt.olts = 0;
  opt.spap = 1;
  if (opt.aglh == 1) opt.agip = 1;
}

void checkifile(std::string& file, std::string_view fallback, std::string_view section,
                bool ownfile) {
  if (file.empty()) {
    if (!ownfile && hasSection(section, szINI)) {
      file = szINI;
      return;
    }
    file = fallback;
  }
  if (file.find('/') != std::string::npos && fileExists(file)) return;
  const std::string inProgramFolder = szPATH + file.substr(file.rfind('/') + 1);
  if (fileExists(inProgramFolder) || ownfile || !hasSection(section, szINI))
    file = inProgramFolder;
  else
    file = szINI;
}

void checkfiles() {
  checkifile(afile, "aliases.ini", "Aliases", false);
  checkifile(pfile, "popups.ini", "mPopup", false);
  checkifile(ufile, "remote.ini", "Users", false);
  checkifile(vfile, "remote.ini", "Variables", false);
  checkifile(cfile, "remote.ini", "Commands", false);
  checkifile(efile, "remote.ini", "Events", false);
  checkifile(rfile, "remote.ini", "Raw", false);
  checkifile(szURLFile, "urls.ini", "Urls", true);
  checkifile(szServersFile, "servers.ini", "Servers", true);
}

void checkdir(std::string& dir) {
  if (dir.empty()) dir = szPATH;
  if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) dir = szPATH;
  if (dir.size() > 1 && dir.back() != '/') dir.push_back('/');
}

void checkdirs() {
  for (std::string* dir : {&szGetDir, &sendpath, &szLBF, &szWAVEL}) checkdir(*dir);
}

void loadclicks() {
  const std::array<std::string*, 4> slots = {&clicks.status, &clicks.query, &clicks.channel,
                                             &clicks.nicklist};
  const ClickSettings fallback;
  const std::array<const std::string*, 4> defaults = {&fallback.status, &fallback.query,
                                                      &fallback.channel, &fallback.nicklist};
  const bool oldForm = hasKey("Text", "dclick");
  if (oldForm) {
    // Up to four commands in one key, separated by "::".
    const std::string old = ini("Text", "dclick", "", 700);
    std::size_t from = 0;
    for (std::string* slot : slots) {
      if (from == std::string::npos) {
        slot->clear();
        continue;
      }
      const std::size_t cut = old.find("::", from);
      *slot = cutTo(std::string_view(old).substr(from, cut - from), 255);
      from = cut == std::string::npos ? cut : cut + 2;
    }
    writeProfile("Text", "dclick", std::nullopt, szINI);
  } else {
    for (std::size_t i = 0; i < slots.size(); ++i)
      *slots[i] = ini("Clicks", kClickKeys[i], *defaults[i], 256);
  }
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (slots[i]->empty()) *slots[i] = *defaults[i];
  if (oldForm) saveclicks();
}

void loadwaves() {
  waves.query = ini("Waves", "query", "", 360);
  waves.notice = ini("Waves", "notice", "", 360);
  waves.invite = ini("Waves", "invite", "", 360);
  waves.disconnect = ini("Waves", "disconnect", "", 360);
  waves.send = ini("Waves", "send", "", 360);
}

void loadsocks() {
  ufw = lowerAscii(ini("Socks", "Enabled", "no", 700).c_str()[0]) == 'y';
  szSOCKShn = ini("Socks", "HostName", "", 100);
  const long long port = toNumber(ini("Socks", "Port", "", 700));
  SOCKS_PORT = port > 0 && port <= 65535 ? static_cast<int>(port) : kSocksPort;
  szSOCKSuid = ini("Socks", "UserID", "", 100);
  // An older file may hold the password in the clear; the next save moves it.
  szSOCKSpw =
      secrets().lookup(SecretKind::Socks, kSocksSecret).value_or(ini("Socks", "Password", "", 100));
}


namespace {

// A save cut short leaves a temporary copy beside its file; after a restart
// it is of no use.
void removeleftovers() {
  for (const std::string* file : {&szINI, &afile, &pfile, &ufile, &vfile, &cfile, &efile, &rfile,
                                  &szURLFile, &szServersFile, &szFFile})
    removeStaleCopies(*file);
  removeStaleCopies(PasswordFile::path());
}

}  // namespace

void loadini() {
  // Moving old keys and lists writes quib.ini; it is written once at the end.
  ProfileBatch batch;
  const bool fresh = !hasSection("Options", szINI);
  loadidentity();
  loadlocal();
  loadoptions();
  loadfiles();
  migrateList("Servers", "[Servers]", "Servers", {"sv", "n"}, ListType::Servers, szServersFile,
              szhost, writeServers);
  // A first start offers the large networks; the first save writes them.
  if (szhost.empty() && !fileExists(szServersFile)) szhost = starterservers();
  fillpasswords(szhost);
  migrateList("WWW", "[Urls]", "Urls", {"w"}, ListType::Urls, szURLFile, szurl, writeUrls);
  loadbrowserandfinger();
  removeleftovers();
  loadtext();
  // New settings watch for the user's own nick, whatever it becomes; a
  // stored file keeps what it says.
  if (fresh) {
    opt.highlight = 1;
    if (textValues.highlight.empty()) textValues.highlight = "$me";
  }
  loaddirs();
  loadclicks();
  loadsubsystemlists();
  loadwaves();
  loadsocks();
  loadwatchlists();
  szals = load("[Aliases]", "", afile, ListType::Plain);
  readpopups();
  readremote(RemoteList::All);
}

}  // namespace quib
