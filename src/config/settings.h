#pragma once
// Paths, identity, texts and the lists kept in quib.ini and the list files.
// Owned by the configuration layer; loaded once at start-up by loadini and
// written by the save routines. Main thread only.

#include <array>
#include <string>

#include "app/linelist.h"

namespace quib {

// Folders and files; folders end in "/".
extern std::string szPATH;  // the program folder
extern std::string szINI;  // the main settings file
extern std::string afile, pfile, ufile, vfile, cfile, efile, rfile, szServersFile, szURLFile,
    szFFile, szBrowser;
extern std::string szGetDir, sendpath, szLBF, szWAVEL;

// Identity.
extern std::string szUser, szEmail;
extern std::array<std::string, 2> szNickName;  // nick, alternative nick

// [Text]
struct TextSettings {
  std::string highlight;
  std::string lastreset;
  std::string aptitle;
  std::string commandchar = "/";
  std::string finger;  // CTCP FINGER reply
  std::string quit;  // quit message
};
extern TextSettings text;

// [Clicks]: double-click commands.
struct ClickSettings {
  std::string status = "/lusers";
  std::string query = "/whois $1";
  std::string channel = "/channel";
  std::string nicklist = "/query $1";
};
extern ClickSettings clicks;

// Back to the defaults of a first start (tests).
void resetSettings();

}  // namespace quib
