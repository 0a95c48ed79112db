#pragma once
// Paths, identity, texts and the lists kept in quib.ini and the list files.
// Owned by the configuration layer; loaded once at start-up by loadini and
// written by the save routines. Main thread only.

#include <array>
#include <cstdint>
#include <string>

#include "util/linelist.h"

namespace quib {

// Folders and files; folders end in "/".
extern std::string szPATH;  // the program folder
extern std::string szINI;   // the main settings file
extern std::string afile, pfile, ufile, vfile, cfile, efile, rfile, szServersFile, szURLFile,
    szFFile, szBrowser;
extern std::string szGetDir, sendpath, szLBF, szWAVEL;

// Identity.
extern std::string szUser, szEmail;
extern std::array<std::string, 2> szNickName;  // nick, alternative nick

// What the command line already set, so loadini keeps it.
extern bool nickFromCommandLine;  // both nick slots
extern bool serverFromCommandLine;

// [Local]: the local host and address as last learnt.
extern std::string szLocalHost;
extern std::string szsip;  // dotted
extern std::uint32_t sip;  // host order, 0 while unknown

// [Ident]
extern bool identserver;
extern std::string szUID;  // user id, no blanks
extern std::string szSYSTEM;
extern int iport;

// [FingerPorts]: where the finger client asks (client) and where the finger
// server listens (server); both 79 unless set.
extern int fingerClientPort;
extern int fingerServerPort;

// [Socks]: the firewall the server connection may go through. The password
// is kept with the other secrets, never in the settings file.
extern bool ufw;
extern std::string szSOCKShn;  // proxy host; empty: the SOCKS_HOST environment variable
extern std::string szSOCKSuid;
extern std::string szSOCKSpw;
extern int SOCKS_PORT;
inline constexpr int kSocksPort = 1080;

// [Text]
struct TextSettings {
  std::string highlight;
  std::string lastreset;
  std::string aptitle;
  std::string commandchar = "/";
  std::string linesep = "-";  // as stored: "none" for no separator, "space" for a blank
  std::string finger;         // CTCP FINGER reply
  std::string quit;           // quit message
};
extern TextSettings textValues;

// [FileServer] Warning: warn file-server users before they may act.
extern bool fswarning;

// [Clicks]: double-click commands.
struct ClickSettings {
  std::string status = "/lusers";
  std::string query = "/whois $1";
  std::string channel = "/channel";
  std::string nicklist = "/query $1";
};
extern ClickSettings clicks;
// Their keys in [Clicks], in the order of the members.
inline constexpr const char* kClickKeys[] = {"status", "query", "channel", "nicklist"};

// [Waves]: wave files of the event sounds whose option is 2.
struct WaveSettings {
  std::string query, notice, invite, disconnect, send;
};
extern WaveSettings waves;

// The stored lists, one entry per line.
extern LineList szals;                      // aliases
extern LineList szmp, szqp, szlp, szbp;     // popups: main, query, nick list, menu bar
extern LineList szfr;                       // users
extern LineList szvars;                     // variables
extern LineList szcoms, szevs, szraw;       // CTCP commands, events, raw handlers
extern LineList szhost;                     // servers
extern LineList szurl;                      // caught URLs
extern LineList szignore, szop, szprotect;  // ignore, auto-op, protect
extern LineList szjoin;                     // channels folder
extern LineList szfinger;                   // finger history
extern LineList szuwho;                     // user central
extern LineList szperform;                  // commands performed on connect
extern LineList sznicks;                    // DCC nicks
extern LineList szcparms;                   // channels-list match history
extern LineList szddn, szdds;               // drag-and-drop rules without and with Shift

// Set by the editors; the lists are written at shutdown only when set.
extern bool aliasesChanged, remoteChanged;

// Back to the defaults of a first start (tests).
void resetSettings();

}  // namespace quib
