// The start-up load and the save routines: where each list file is found,
// how older settings move out of quib.ini, and what a first start writes.

#include "config/loadini.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "config/listfile.h"
#include "config/lists.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/serverentry.h"
#include "configtest.h"
#include "net/connection.h"

namespace quib::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class LoadIni : public ConfigTest {};

TEST_F(LoadIni, WhereTheAliasesLive) {
  const struct {
    const char* what;
    bool sectionInQuibIni, ownFile;
    const char* expectedFile;  // "quib.ini" or "aliases.ini" in the program folder
    std::vector<std::string> aliases;
  } cases[] = {
      {"a first start: their own file, empty", false, false, "aliases.ini", {}},
      {"an older set-up keeps them in quib.ini", true, false, "quib.ini", {"/old"}},
      {"while no file is named, quib.ini's section wins", true, true, "quib.ini", {"/old"}},
      {"their own file alone", false, true, "aliases.ini", {"/own"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetSettings();
    resetProfiles();
    szPATH = dir.folder();
    szINI = path("quib.ini");
    std::filesystem::remove(path("quib.ini"));
    std::filesystem::remove(path("aliases.ini"));
    write("quib.ini", c.sectionInQuibIni ? "[Quib]\nnick=me\n\n[Aliases]\nn0=/old\n" : "[Quib]\n");
    if (c.ownFile) write("aliases.ini", "[Aliases]\nn0=/own\n");
    loadini();
    EXPECT_EQ(afile, path(c.expectedFile));
    EXPECT_EQ(texts(szals), c.aliases);
  }
}

TEST_F(LoadIni, AliasesInsideQuibIniAreSavedThere) {
  write("quib.ini", "[Quib]\nnick=me\n\n[Aliases]\nn0=/old\n\n[Text]\nquit=bye\n");
  loadini();
  szals = listOf({"/j /join $1", "/new"});
  ASSERT_TRUE(savealiases());
  ASSERT_TRUE(savefiles());
  EXPECT_FALSE(exists("aliases.ini"));
  resetSettings();
  resetProfiles();
  szPATH = dir.folder();
  szINI = path("quib.ini");
  loadini();
  EXPECT_EQ(afile, szINI);
  EXPECT_THAT(texts(szals), ElementsAre("/j /join $1", "/new"));
  EXPECT_EQ(szNickName[0], "me");
  EXPECT_EQ(textValues.quit, "bye");
}

TEST_F(LoadIni, ListFilesNamedElsewhereAreFound) {
  std::filesystem::create_directory(path("sub"));
  write("sub/my.ini", "[Users]\nn0=1:*!*@*\n");
  write("popups.ini", "[mPopup]\nn0=Main\n");
  write("quib.ini", "[Files]\nusers=" + path("sub/my.ini") +
                        "\npopups=/gone/popups.ini\n"
                        "raw=" +
                        path("sub/missing.ini") + "\n");
  loadini();
  EXPECT_EQ(ufile, path("sub/my.ini"));
  EXPECT_THAT(texts(szfr), ElementsAre("1:*!*@*"));
  EXPECT_EQ(pfile, path("popups.ini"));  // a missing folder: the program folder's file
  EXPECT_THAT(texts(szmp), ElementsAre("Main"));
  EXPECT_EQ(rfile, path("missing.ini"));
}

TEST_F(LoadIni, OldServersMoveToTheServersFile) {
  write("quib.ini",
        "[Quib]\nnick=me\n\n[Servers]\nsv0=alpha:6667\nsv1=beta:\n"
        "sv2=gammaSERVER:gamma:7000:secretGROUP:eu\n\n[Text]\nquit=q\n");
  loadini();
  EXPECT_THAT(texts(szhost),
              ElementsAre("alphaSERVER:alpha:6667", "gammaSERVER:gamma:7000:secretGROUP:eu"));
  EXPECT_EQ(szServersFile, path("servers.ini"));
  EXPECT_FALSE(hasSection("Servers", szINI));
  EXPECT_EQ(getProfile("Text", "quit", "", 700, szINI), "q");
  // The password stays in memory only.
  EXPECT_EQ(read("servers.ini"),
            "[Servers]\nn0=alphaSERVER:alpha:6667\nn1=gammaSERVER:gamma:7000GROUP:eu\n");
}

TEST_F(LoadIni, ServerMigrationCases) {
  const struct {
    const char* what;
    std::string quibServers;
    std::string serversFile;  // empty: none
    std::vector<std::string> expected;
    bool oldSectionStays;
  } cases[] = {
      {"prefix n", "[Servers]\nn0=a:1\n", "", {"aSERVER:a:1"}, false},
      {"sv wins over n", "[Servers]\nn0=a:1\nsv0=b:2\n", "", {"bSERVER:b:2"}, false},
      {"the servers file has entries: the old ones are dropped",
       "[Servers]\nsv0=a:1\n",
       "[Servers]\nn0=cSERVER:c:3\n",
       {"cSERVER:c:3"},
       false},
      {"no n0 or sv0: nothing to move", "[Servers]\nx=a:1\n", "[Servers]\n", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    resetSettings();
    resetProfiles();
    szPATH = dir.folder();
    szINI = path("quib.ini");
    std::filesystem::remove(path("servers.ini"));
    write("quib.ini", c.quibServers);
    if (!c.serversFile.empty()) write("servers.ini", c.serversFile);
    loadini();
    EXPECT_EQ(texts(szhost), c.expected);
    EXPECT_EQ(hasSection("Servers", szINI), c.oldSectionStays);
  }
}

TEST_F(LoadIni, AFirstStartOffersTheLargeNetworksAtTheirTlsPorts) {
  for (const bool serversFile : {false, true}) {
    SCOPED_TRACE(serversFile ? "servers.ini exists" : "first start");
    resetSettings();
    resetProfiles();
    szPATH = dir.folder();
    szINI = path("quib.ini");
    std::filesystem::remove(path("servers.ini"));
    if (serversFile) write("servers.ini", "");
    loadini();
    if (serversFile) {
      EXPECT_TRUE(szhost.empty());
      continue;
    }
    ASSERT_GE(szhost.size(), 5u);
    EXPECT_EQ(szhost.front().text, "Libera.ChatSERVER:irc.libera.chat:+6697GROUP:Libera");
    for (const LineNode& entry : szhost) {
      SCOPED_TRACE(entry.text);
      extractserv(entry.text);
      EXPECT_TRUE(ServerTls);
      EXPECT_EQ(Port, 6697);
      EXPECT_FALSE(szGroup.empty());
    }
    // Nothing is written until the first save.
    EXPECT_FALSE(std::filesystem::exists(path("servers.ini")));
  }
}

TEST_F(LoadIni, OldServersStayWhenTheServersFileCannotBeWritten) {
  std::filesystem::create_directory(path("servers.ini"));  // unwritable as a file
  write("quib.ini", "[Files]\nservers=" + path("servers.ini") + "\n\n[Servers]\nsv0=a:1\n");
  loadini();
  EXPECT_THAT(texts(szhost), ElementsAre("aSERVER:a:1"));
  EXPECT_TRUE(hasSection("Servers", szINI));
}

TEST_F(LoadIni, OldUrlsMoveToTheUrlFile) {
  write("quib.ini", "[WWW]\nw0=?URL:http://a DESC:x\nw1=not one\nw2= URL:http://b\n");
  loadini();
  EXPECT_THAT(texts(szurl), ElementsAre("?URL:http://a DESC:x", " URL:http://b"));
  EXPECT_FALSE(hasSection("WWW", szINI));
  EXPECT_EQ(read("urls.ini"), "[Urls]\nn0=?URL:http://a DESC:x\nn1= URL:http://b\n");

  write("quib.ini", "[WWW]\nw0= URL:http://old\n");
  write("urls.ini", "[Urls]\nn0= URL:http://kept\n");
  resetProfiles();
  loadini();
  EXPECT_THAT(texts(szurl), ElementsAre(" URL:http://kept"));
  EXPECT_FALSE(hasSection("WWW", szINI));
}

TEST_F(LoadIni, IdentityAndCurrentServer) {
  write("quib.ini",
        "[Quib]\nuser=Full Name\nemail=me@x\nnick=stored\nanick=alt\n"
        "host=HomeSERVER:irc.home:7000:pwGROUP:eu\n"
        "[Local]\nlocal=box\nlocalip=10.0.0.2\nlongip=167772162\n"
        "[Ident]\nactive=YES\nuserid=bob smith\nsystem=OTHER\nport=0\n");
  szCHN.clear();
  loadini();
  EXPECT_EQ(szUser, "Full Name");
  EXPECT_EQ(szEmail, "me@x");
  EXPECT_EQ(szNickName[0], "stored");
  EXPECT_EQ(szNickName[1], "alt");
  EXPECT_EQ(szDesc, "Home");
  EXPECT_EQ(szHostName, "irc.home");
  EXPECT_EQ(Port, 7000);
  EXPECT_EQ(szPassword, "pw");
  EXPECT_EQ(szGroup, "eu");
  EXPECT_EQ(szCHN, "irc.home");
  EXPECT_EQ(szLocalHost, "box");
  EXPECT_EQ(szsip, "10.0.0.2");
  EXPECT_EQ(sip, 167772162u);
  EXPECT_TRUE(identserver);
  EXPECT_EQ(szUID, "bob");
  EXPECT_EQ(szSYSTEM, "OTHER");
  EXPECT_EQ(iport, 113);
}

TEST_F(LoadIni, TheCommandLineKeepsItsNickAndServer) {
  write("quib.ini", "[Quib]\nnick=stored\nanick=alt\nhost=irc.home:7000\n");
  nickFromCommandLine = serverFromCommandLine = true;
  szNickName = {"typed", ""};
  szCHN = "irc.typed";
  loadini();
  EXPECT_EQ(szNickName[0], "typed");
  EXPECT_EQ(szNickName[1], "alt");  // not named on the command line: the stored one
  EXPECT_EQ(szCHN, "irc.typed");
  EXPECT_EQ(szHostName, "irc.home");
}

TEST_F(LoadIni, IdentDefaults) {
  write("quib.ini", "[Ident]\nactive=yes\nuserid=\nport=99999\n");
  loadini();
  EXPECT_FALSE(identserver);  // no user id
  EXPECT_EQ(szSYSTEM, "UNIX");
  EXPECT_EQ(iport, 113);
}

TEST_F(LoadIni, FirewallSettings) {
  struct Case {
    const char* section;
    bool enabled;
    const char* host;
    int port;
    const char* userid;
  };
  const Case cases[] = {
      {"", false, "", 1080, ""},
      {"Enabled=yes\nHostName=proxy.example\nPort=1081\nUserID=bob\n", true, "proxy.example",
       1081, "bob"},
      {"Enabled=Y\nPort=0\n", true, "", 1080, ""},
      {"Enabled=yep\nPort=\n", true, "", 1080, ""},
      {"Enabled=no\nPort=abc\n", false, "", 1080, ""},
      {"Enabled=true\nPort=70000\n", false, "", 1080, ""},
      {"Enabled=\nPort=-5\n", false, "", 1080, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    write("quib.ini", std::string("[Socks]\n") + c.section);
    loadini();
    EXPECT_EQ(ufw, c.enabled);
    EXPECT_EQ(szSOCKShn, c.host);
    EXPECT_EQ(SOCKS_PORT, c.port);
    EXPECT_EQ(szSOCKSuid, c.userid);
  }
  write("quib.ini", "[Socks]\nHostName=" + std::string(300, 'h') + "\nUserID=" +
                        std::string(300, 'u') + "\n");
  loadini();
  EXPECT_EQ(szSOCKShn.size(), 99u);
  EXPECT_EQ(szSOCKSuid.size(), 99u);
}

TEST_F(LoadIni, ValuesAreCutAtTheirSizes) {
  write("quib.ini", "[Quib]\nnick=" + std::string(300, 'n') +
                        "\n[Text]\nlinesep=" + std::string(50, '=') +
                        "\ncommandchar=!!\n[Dirs]\nsenddir=" + std::string(400, 'd') + "\n");
  loadini();
  EXPECT_EQ(szNickName[0].size(), 99u);
  EXPECT_EQ(textValues.linesep.size(), 29u);
  EXPECT_EQ(textValues.commandchar, "!");
  EXPECT_EQ(sendpath, szPATH);  // no such folder
}

TEST_F(LoadIni, FoldersFallBackToTheProgramFolder) {
  std::filesystem::create_directory(path("logs"));
  write("quib.ini", "[Dirs]\ngetdir=" + path("logs") + "/\nsenddir=" + path("logs") +
                        "\nlogdir=/no/such/folder\nwaves=\n");
  loadini();
  EXPECT_EQ(szGetDir, path("logs") + "/");
  EXPECT_EQ(sendpath, path("logs") + "/");
  EXPECT_EQ(szLBF, szPATH);
  EXPECT_EQ(szWAVEL, szPATH);
  std::string root = "/";
  checkdir(root);
  EXPECT_EQ(root, "/");
}

TEST_F(LoadIni, OldDoubleClickKeyMovesToClicks) {
  write("quib.ini", "[Text]\ndclick=/a::::/c\nquit=bye\n[Clicks]\nstatus=/replaced\n");
  loadini();
  EXPECT_EQ(clicks.status, "/a");
  EXPECT_EQ(clicks.query, "/whois $1");  // empty: the default
  EXPECT_EQ(clicks.channel, "/c");
  EXPECT_EQ(clicks.nicklist, "/query $1");
  EXPECT_EQ(getProfile("Text", "dclick", "<none>", 700, szINI), "<none>");
  EXPECT_EQ(getProfile("Clicks", "status", "", 700, szINI), "/a");
  EXPECT_EQ(getProfile("Clicks", "nicklist", "", 700, szINI), "/query $1");
  EXPECT_EQ(getProfile("Text", "quit", "", 700, szINI), "bye");
}

TEST_F(LoadIni, EmptyClicksTakeTheirDefaults) {
  write("quib.ini", "[Clicks]\nstatus=\nquery=/q\n");
  loadini();
  EXPECT_EQ(clicks.status, "/lusers");
  EXPECT_EQ(clicks.query, "/q");
  EXPECT_EQ(clicks.channel, "/channel");
}

TEST_F(LoadIni, OldBrowserAndFingerKeysMoveToFiles) {
  write("finger.dat", "hello");
  write("quib.ini",
        "[Text]\nwwwbrowser=/usr/bin/browser\nfingerfile=" + path("finger.dat") + "\nquit=q\n");
  loadini();
  EXPECT_EQ(szBrowser, "/usr/bin/browser");
  EXPECT_EQ(szFFile, path("finger.dat"));
  EXPECT_EQ(getProfile("Files", "browser", "", 700, szINI), "/usr/bin/browser");
  EXPECT_EQ(getProfile("Text", "wwwbrowser", "<none>", 700, szINI), "<none>");
  EXPECT_EQ(getProfile("Text", "fingerfile", "<none>", 700, szINI), "<none>");
  EXPECT_EQ(read("finger.dat"), "hello");
}

TEST_F(LoadIni, AMissingFingerFileIsCreated) {
  write("quib.ini", "[Files]\nfinger=/no/such/finger.txt\n");
  loadini();
  EXPECT_EQ(szFFile, path("finger.txt"));
  EXPECT_TRUE(exists("finger.txt"));
  write("finger.txt", "kept");
  loadini();
  EXPECT_EQ(read("finger.txt"), "kept");
}

TEST_F(LoadIni, ProfileListsAndTheirOlderPrefixes) {
  write("quib.ini",
        "[Ignore]\nn0=*!*@spam\n[AutoOp]\nn0=#c,*!*@friend\n[Protect]\nn0=#c,*!*@me\n"
        "[Channels]\nch0=#old\nch1=#older\n[Finger]\nf0=u@h\n"
        "[UserCentral]\nu0=nick : Name : u@h\nu1=junk\n[Perform]\np0=/join #x\n"
        "[DCCNicks]\nn0=pal\n[Dragdrop]\nn0=*.wav:/sound $1 $2\ns0=*:/dcc send $1 $2\n"
        "[Options]\noptions=0,1,0,0,0,0,200,0,0,0,1,1,0,0,0,0,1,0,1\n");
  loadini();
  EXPECT_THAT(texts(szignore), ElementsAre("*!*@spam"));
  EXPECT_THAT(texts(szop), ElementsAre("#c,*!*@friend"));
  EXPECT_THAT(texts(szprotect), ElementsAre("#c,*!*@me"));
  EXPECT_THAT(texts(szjoin), ElementsAre("#old", "#older"));
  EXPECT_THAT(texts(szfinger), ElementsAre("u@h"));
  EXPECT_THAT(texts(szuwho), ElementsAre("nick : Name : u@h"));
  EXPECT_THAT(texts(szperform), ElementsAre("/join #x"));
  EXPECT_EQ(opt.perform, 1);
  EXPECT_THAT(texts(sznicks), ElementsAre("pal"));
  EXPECT_THAT(texts(szddn), ElementsAre("*.wav:/sound $1 $2"));
  EXPECT_THAT(texts(szdds), ElementsAre("*:/dcc send $1 $2"));

  ASSERT_TRUE(saveprofilelists());
  resetProfiles();
  EXPECT_EQ(getProfile("Channels", "n1", "", 700, szINI), "#older");
  EXPECT_EQ(getProfile("UserCentral", "n0", "", 700, szINI), "nick : Name : u@h");
}

TEST_F(LoadIni, PerformIsOffWithoutCommands) {
  write("quib.ini", "[Options]\noptions=0,1,0,0,0,0,200,0,0,0,1,1,0,0,0,0,1,0,1\n");
  loadini();
  EXPECT_EQ(opt.perform, 0);
}

// Channels kept across connects: on for settings made now, off for a file
// that stored options without saying, and as stored after a save.
TEST_F(LoadIni, KeptChannelsAreOnForNewSettingsOnly) {
  struct Case {
    const char* ini;
    int rjoc;
  };
  const Case cases[] = {
      {"", 1},
      {"[Quib]\nnick=me\n", 1},
      {"[Options]\noptions6=1,1,1,1,1,1,1,1,1,1,0,0,0,0\n", 0},
      {"[Options]\noptions6=1,1,1,1,1,1,1,1,1,1,0,0,0,0\nrejoin=1\n", 1},
      {"[Options]\nrejoin=0\n", 0},
  };
  for (const Case& c : cases) {
    write("quib.ini", c.ini);
    opt = Options{};
    loadini();
    EXPECT_EQ(opt.rjoc, c.rjoc) << c.ini;
    ASSERT_TRUE(saveoptions());
    opt = Options{};
    loadini();
    EXPECT_EQ(opt.rjoc, c.rjoc) << "saved from " << c.ini;
    EXPECT_EQ(getProfile("Options", "rejoin", "", 10, szINI), c.rjoc ? "1" : "") << c.ini;
  }
}

TEST_F(LoadIni, PopupsAndRemoteListsRoundTrip) {
  szPATH = dir.folder();
  loadini();
  szmp = listOf({"Main"});
  szqp = listOf({"Query"});
  szlp = listOf({"List"});
  szbp = listOf({"Bar"});
  szfr = listOf({"1:*!*@*"});
  szvars = listOf({"%a 1"});
  szcoms = listOf({"1:VERSION:/notice $nick x"});
  szevs = listOf({"1:TEXT:*hi*:#:/say hello"});
  szraw = listOf({"1:001:/echo hi"});
  ASSERT_TRUE(savepopups());
  ASSERT_TRUE(saveremote(RemoteList::All));
  for (LineList* l : {&szmp, &szqp, &szlp, &szbp, &szfr, &szvars, &szcoms, &szevs, &szraw})
    l->freelines();
  readpopups();
  readremote(RemoteList::All);
  EXPECT_THAT(texts(szmp), ElementsAre("Main"));
  EXPECT_THAT(texts(szbp), ElementsAre("Bar"));
  EXPECT_THAT(texts(szvars), ElementsAre("%a 1"));
  EXPECT_THAT(texts(szraw), ElementsAre("1:001:/echo hi"));
  szraw.freelines();
  readremote(RemoteList::Commands);
  EXPECT_THAT(texts(szraw), IsEmpty());  // only the one named
  EXPECT_THAT(texts(szcoms), ElementsAre("1:VERSION:/notice $nick x"));
}

TEST_F(LoadIni, TextSeparatorIsStoredInWords) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "none"}, {" ", "space"}, {" -", "space"}, {"=-", "=-"}, {"none", "none"}};
  for (const auto& [linesep, stored] : cases) {
    SCOPED_TRACE(linesep);
    textValues.linesep = linesep;
    ASSERT_TRUE(savetext());
    EXPECT_EQ(getProfile("Text", "linesep", "", 700, szINI), stored);
  }
}

// What a first start with no files writes once the save routines have run.
TEST_F(LoadIni, AFirstStartWritesACompleteSettingsFile) {
  loadini();
  EXPECT_EQ(szNickName[0], "");
  EXPECT_EQ(clicks.status, "/lusers");
  EXPECT_EQ(textValues.linesep, "-");
  EXPECT_EQ(szGetDir, szPATH);
  szUser = "Full Name";
  szNickName = {"me", "me2"};
  extractserv("HomeSERVER:irc.home:6667");
  sip = 0x7f000001;
  {
    ProfileBatch batch;
    EXPECT_TRUE(saveini("10,600,20,400,0"));
    EXPECT_TRUE(saveoptions());
    EXPECT_TRUE(savetext());
    EXPECT_TRUE(savesetup());
    EXPECT_TRUE(savedirs());
    EXPECT_TRUE(savewaves());
    EXPECT_TRUE(saveclicks());
    EXPECT_TRUE(saveident());
    EXPECT_TRUE(savefileserver());
  }
  resetProfiles();
  const std::pair<const char*, std::vector<std::string>> expected[] = {
      {"Quib", {"user", "email", "nick", "anick", "host"}},
      {"Local", {"local", "localip", "longip"}},
      {"Ident", {"active", "userid", "system", "port"}},
      // A first start keeps channels across connects, which older files do not say.
      {"Options",
       {"options", "options2", "options3", "options4", "options5", "options6", "rejoin"}},
      {"Files",
       {"servers", "aliases", "popups", "users", "variables", "commands", "events", "raw", "urls",
        "browser", "finger"}},
      {"Text", {"highlight", "lastreset", "aptitle", "commandchar", "linesep", "finger", "quit"}},
      {"FileServer", {"Warning"}},
      {"Dirs", {"getdir", "senddir", "logdir", "waves"}},
      {"Waves", {"query", "notice", "invite", "disconnect", "send"}},
      {"Clicks", {"status", "query", "channel", "nicklist"}},
      {"Windows", {"main"}},
  };
  for (const auto& [section, keys] : expected)
    EXPECT_EQ(profileKeys(section, szINI), keys) << section;
  EXPECT_EQ(getProfile("Windows", "main", "", 700, szINI), "10,600,20,400,0");
  EXPECT_EQ(getProfile("Local", "longip", "", 700, szINI), "2130706433");
  EXPECT_EQ(getProfile("Quib", "host", "", 700, szINI), "HomeSERVER:irc.home:6667");
  EXPECT_EQ(getProfile("Files", "aliases", "", 700, szINI), path("aliases.ini"));
  EXPECT_EQ(getProfile("FileServer", "Warning", "", 700, szINI), "On");
  // With the starter list of a first start.
  EXPECT_EQ(read("servers.ini").rfind("[Servers]\nn0=Libera.ChatSERVER:irc.libera.chat:+6697", 0), 0u);

  // And it all reads back as it was.
  resetSettings();
  szPATH = dir.folder();
  szINI = path("quib.ini");
  loadini();
  EXPECT_EQ(szUser, "Full Name");
  EXPECT_EQ(szNickName[1], "me2");
  EXPECT_EQ(szHostName, "irc.home");
  EXPECT_EQ(sip, 0x7f000001u);
  EXPECT_EQ(textValues.linesep, "-");
  EXPECT_EQ(clicks.nicklist, "/query $1");
  EXPECT_EQ(opt.sbbs, 500);
}

TEST_F(LoadIni, LocalIsWrittenOnlyWhenTheAddressIsKnown) {
  write("quib.ini", "[Local]\nlocal=keep\n");
  loadini();
  sip = 0;
  ASSERT_TRUE(saveini("0,0,0,0,0"));
  EXPECT_EQ(getProfile("Local", "local", "", 700, szINI), "keep");
}

TEST_F(LoadIni, AGarbageSettingsFileGivesDefaultsAndIsKept) {
  std::string garbage;
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 31) % 256);
  write("quib.ini", garbage);
  loadini();
  EXPECT_EQ(opt.sbbs, 500);
  EXPECT_EQ(clicks.query, "/whois $1");
  ASSERT_TRUE(saveoptions());
  resetProfiles();
  EXPECT_EQ(getProfile("Options", "options4", "", 700, szINI).substr(0, 4), "500,");
  EXPECT_EQ(read("quib.ini").substr(0, 10), garbage.substr(0, 10));
}

TEST_F(LoadIni, ASettingsFileInAMissingFolder) {
  szINI = path("missing/dir/q.ini");
  loadini();
  EXPECT_EQ(opt.sbbs, 500);
  EXPECT_EQ(clicks.status, "/lusers");
  EXPECT_FALSE(saveoptions());
  EXPECT_FALSE(savetext());
  EXPECT_FALSE(saveini("0,0,0,0,0"));
  EXPECT_FALSE(savedirs());
  EXPECT_FALSE(exists("missing"));
}

TEST_F(LoadIni, TemporaryCopiesOfAnInterruptedSaveGoAtStart) {
  write("quib.ini", "[Quib]\nnick=me\n");
  write("servers.ini", "[Servers]\n");
  // Ours: copies of files we keep, named as a replace names them.
  const char* leftovers[] = {".quib.ini.AbC123", ".servers.ini.x1Y2z3", ".remote.ini.000000",
                             ".finger.txt.Qq9Zz0"};
  // Not ours: other names, other lengths, other files.
  const char* others[] = {".quib.ini.bak", ".quib.ini.backup1", "quib.ini.AbC123",
                          ".other.ini.AbC123", ".quib.ini.AbC-23"};
  for (const char* name : leftovers) write(name, "[Quib]\nnick=me\n");
  for (const char* name : others) write(name, "kept");
  loadini();
  for (const char* name : leftovers) EXPECT_FALSE(exists(name)) << name;
  for (const char* name : others) EXPECT_TRUE(exists(name)) << name;
}

}  // namespace
}  // namespace quib::test
