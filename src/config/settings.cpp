#include "config/settings.h"

#include "config/options.h"
#include "config/serverentry.h"

namespace quib {

std::string szPATH, szINI;
std::string afile, pfile, ufile, vfile, cfile, efile, rfile, szServersFile, szURLFile, szFFile,
    szBrowser;
std::string szGetDir, sendpath, szLBF, szWAVEL;

std::string szUser, szEmail;
std::array<std::string, 2> szNickName;
bool nickFromCommandLine = false;
bool serverFromCommandLine = false;

std::string szLocalHost, szsip;
std::uint32_t sip = 0;

bool identserver = false;
std::string szUID;
std::string szSYSTEM = "UNIX";
int iport = 113;
int fingerClientPort = 79;
int fingerServerPort = 79;

bool ufw = false;
std::string szSOCKShn, szSOCKSuid, szSOCKSpw;
int SOCKS_PORT = kSocksPort;

TextSettings textValues;
bool fswarning = true;
ClickSettings clicks;
WaveSettings waves;

LineList szals, szmp, szqp, szlp, szbp, szfr, szvars, szcoms, szevs, szraw, szhost, szurl, szignore,
    szop, szprotect, szjoin, szfinger, szuwho, szperform, sznicks, szcparms, szddn, szdds;
bool aliasesChanged = false, remoteChanged = false;

void resetSettings() {
  szPATH.clear();
  szINI.clear();
  for (std::string* s :
       {&afile,         &pfile,     &ufile,   &vfile,       &cfile,    &efile,    &rfile,
        &szServersFile, &szURLFile, &szFFile, &szBrowser,   &szGetDir, &sendpath, &szLBF,
        &szWAVEL,       &szUser,    &szEmail, &szLocalHost, &szsip,    &szUID})
    s->clear();
  szNickName = {};
  nickFromCommandLine = serverFromCommandLine = false;
  sip = 0;
  identserver = false;
  szSYSTEM = "UNIX";
  iport = 113;
  fingerClientPort = fingerServerPort = 79;
  ufw = false;
  szSOCKShn.clear();
  szSOCKSuid.clear();
  szSOCKSpw.clear();
  SOCKS_PORT = kSocksPort;
  textValues = TextSettings{};
  fswarning = true;
  clicks = ClickSettings{};
  waves = WaveSettings{};
  for (LineList* l :
       {&szals,    &szmp,   &szqp,      &szlp,    &szbp,     &szfr,  &szvars,    &szcoms,
        &szevs,    &szraw,  &szhost,    &szurl,   &szignore, &szop,  &szprotect, &szjoin,
        &szfinger, &szuwho, &szperform, &sznicks, &szcparms, &szddn, &szdds})
    l->freelines();
  aliasesChanged = remoteChanged = false;
  opt = Options{};
  szDesc.clear();
  szHostName.clear();
  szPassword.clear();
  szGroup.clear();
  Port = kDefaultPort;
  ServerTls = false;
}

}  // namespace quib
