#include "config/saveini.h"

#include <fmt/printf.h>

#include "config/loadini.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/secrets.h"
#include "config/settings.h"

namespace quib {

namespace {

bool replace(std::string_view section, const std::vector<ProfileKey>& keys) {
  return replaceProfileSection(section, keys, szINI);
}

std::string storedSeparator(const std::string& linesep) {
  if (linesep.empty()) return "none";
  if (linesep.front() == ' ') return "space";
  return linesep;
}

}  // namespace

bool saveini(const std::string& mainGeometry) {
  ProfileBatch batch;
  bool ok = writeProfile("Windows", "main", mainGeometry, szINI);
  if (sip != 0)
    ok = replace("Local", {{"local", szLocalHost},
                           {"localip", szsip},
                           {"longip", fmt::sprintf("%lu", static_cast<unsigned long>(sip))}}) &&
         ok;
  return ok;
}

bool saveoptions() {
  std::vector<ProfileKey> keys;
  for (const OptionVector& v : optionVectors()) {
    std::string values;
    for (const OptionSlot& slot : v.positions) {
      if (!values.empty()) values.push_back(',');
      values += fmt::sprintf("%d", slot.member ? opt.*slot.member : 0);
    }
    keys.push_back({v.key, values});
  }
  // Written only when on, so that files of users who keep it off stay as
  // they were.
  if (opt.rjoc) keys.push_back({"rejoin", "1"});
  return replace("Options", keys);
}

bool savetext() {
  ProfileBatch batch;
  const bool ok = replace("Text", {{"highlight", textValues.highlight},
                                   {"lastreset", textValues.lastreset},
                                   {"aptitle", textValues.aptitle},
                                   {"commandchar", textValues.commandchar},
                                   {"linesep", storedSeparator(textValues.linesep)},
                                   {"finger", textValues.finger},
                                   {"quit", textValues.quit}});
  return savefiles() && ok;
}

bool savefiles() {
  checkfiles();
  return replace("Files", {{"servers", szServersFile},
                           {"aliases", afile},
                           {"popups", pfile},
                           {"users", ufile},
                           {"variables", vfile},
                           {"commands", cfile},
                           {"events", efile},
                           {"raw", rfile},
                           {"urls", szURLFile},
                           {"browser", szBrowser},
                           {"finger", szFFile}});
}

bool savedirs() {
  checkdirs();
  return replace(
      "Dirs", {{"getdir", szGetDir}, {"senddir", sendpath}, {"logdir", szLBF}, {"waves", szWAVEL}});
}

bool savewaves() {
  return replace("Waves", {{"query", waves.query},
                           {"notice", waves.notice},
                           {"invite", waves.invite},
                           {"disconnect", waves.disconnect},
                           {"send", waves.send}});
}

bool saveclicks() {
  return replace("Clicks", {{kClickKeys[0], clicks.status},
                            {kClickKeys[1], clicks.query},
                            {kClickKeys[2], clicks.channel},
                            {kClickKeys[3], clicks.nicklist}});
}

bool saveident() {
  return replace("Ident", {{"active", identserver ? "yes" : "no"},
                           {"userid", szUID},
                           {"system", szSYSTEM},
                           {"port", fmt::sprintf("%d", iport)}});
}

bool savesocks() {
  SecretStore& store = secrets();
  bool kept = true;
  if (szSOCKSpw.empty())
    kept = store.remove(SecretKind::Socks, kSocksSecret);
  else if (store.lookup(SecretKind::Socks, kSocksSecret) != szSOCKSpw)
    kept = store.store(SecretKind::Socks, kSocksSecret, szSOCKSpw);
  return replace("Socks", {{"Enabled", ufw ? "yes" : "no"},
                           {"HostName", szSOCKShn},
                           {"Port", fmt::sprintf("%d", SOCKS_PORT)},
                           {"UserID", szSOCKSuid}}) &&
         kept;
}

bool savefileserver() {
  return replace("FileServer", {{"Warning", fswarning ? "On" : "Off"}});
}

}  // namespace quib
