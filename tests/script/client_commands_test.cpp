// The client commands: echo, windows, switches, DCC options, DDE, timers,
// playback and sounds, as typed in the fixture's windows.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/beeps.h"
#include "app/entrypoints.h"
#include "app/framenumbers.h"
#include "config/options.h"
#include "config/profile.h"
#include "dcc/chat.h"
#include "dcc/transfer.h"
#include "net/socket.h"
#include "script/clientfixture.h"
#include "services/dde.h"
#include "support/pollloop.h"

namespace quib::test {
namespace {

class EchoTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(EchoTable, Prints) {
  runRow(GetParam(), {});
}

INSTANTIATE_TEST_SUITE_P(
    Echo, EchoTable,
    ::testing::Values(Row{"#a", "/echo hi there", 1, {{"#a", "hi there", 1}}},
                      Row{"#a", "/echo 3 -s hi", 1, {{"", "hi", 2}}},
                      Row{"#a", "/echo 9 hi", 1, {{"#a", "hi", 0}}},
                      Row{"#a", "/echo 0 hi", 1, {{"#a", "0 hi", 1}}},
                      Row{"#a", "/echo 5 #b hello", 1, {{"#b", "hello", 4}}},
                      // A window that does not exist is part of the text.
                      Row{"#a", "/echo #zz hello", 1, {{"#a", "#zz hello", 1}}},
                      Row{"#a", "/.echo quiet", 1, {{"#a", "quiet", 1}}}, Row{"#a", "/echo", 1, {}},
                      Row{"#a", "/echo 2 #b", 0, {{"#b", "* /echo: insufficient parameters", 1}}},
                      Row{"#a", "/echo -s", 0, {{"", "* /echo: insufficient parameters", 1}}}));

std::string switchState() {
  return fmt::format("debug={} tse={} fsend={} das={} sad={} pdcc={} psize={}", dodebuglogging,
                     opt.tse, opt.fsend, opt.das, opt.sad, opt.pdcc, opt.psize);
}

class SwitchTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(SwitchTable, SetsAndShows) {
  runRow(GetParam(), switchState);
}

const std::string kPlain = "debug=false tse=0 fsend=0 das=0 sad=0 pdcc=0 psize=512";

INSTANTIATE_TEST_SUITE_P(
    Switches, SwitchTable,
    ::testing::Values(
        Row{"#a",
            "/debug on",
            1,
            {{"", "*** Output to debug.log is ON", 1}},
            {},
            "debug=true tse=0 fsend=0 das=0 sad=0 pdcc=0 psize=512"},
        // debug always says where it stands, and any word but "on" is off.
        Row{"#a",
            "/.debug x",
            1,
            {{"", "*** Output to debug.log is OFF", 1}},
            {},
            kPlain,
            {"/debug on"}},
        Row{"#a",
            "/timestamp on",
            1,
            {{"#a", "*** Time-stamp is ON", 1}},
            {},
            "debug=false tse=1 fsend=0 das=0 sad=0 pdcc=0 psize=512"},
        Row{"#a",
            "/timestamp maybe",
            1,
            {{"#a", "*** Time-stamp is ON", 1}},
            {},
            "debug=false tse=1 fsend=0 das=0 sad=0 pdcc=0 psize=512",
            {"/timestamp on"}},
        Row{"#a",
            "/fsend on",
            1,
            {{"", "*** Fast Send is ON", 1}},
            {},
            "debug=false tse=0 fsend=1 das=0 sad=0 pdcc=0 psize=512"},
        Row{"#a",
            "/creq auto",
            1,
            {{"#a", "*** DCC Chat requests are auto-accepted", 1}},
            {},
            "debug=false tse=0 fsend=0 das=1 sad=0 pdcc=0 psize=512"},
        Row{"#a", "/creq", 1, {{"#a", "*** DCC Chat requests popup a dialog", 1}}, {}, kPlain},
        Row{"#a",
            "/.creq IGNORE",
            1,
            {},
            {},
            "debug=false tse=0 fsend=0 das=2 sad=0 pdcc=0 psize=512"},
        Row{"#a",
            "/sreq ignore",
            1,
            {{"#a", "*** DCC Send requests are ignored", 1}},
            {},
            "debug=false tse=0 fsend=0 das=0 sad=2 pdcc=0 psize=512"},
        Row{"#a",
            "/sreq bogus",
            1,
            {{"#a", "*** DCC Send requests pop up a dialog", 1}},
            {},
            kPlain},
        Row{"#a",
            "/pdcc 2048",
            1,
            {{"#a", "* Pump DCC up to 2048 bytes", 1}},
            {},
            "debug=false tse=0 fsend=0 das=0 sad=0 pdcc=2048 psize=512"},
        Row{"#a", "/pdcc -5", 1, {{"#a", "* Pump DCC is OFF", 1}}, {}, kPlain, {"/pdcc 100"}},
        Row{"#a",
            "/dcc packetsize 100000",
            1,
            {{"", "* DCC Packet Size is 4096", 3}},
            {},
            "debug=false tse=0 fsend=0 das=0 sad=0 pdcc=0 psize=4096"},
        Row{"#a",
            "/dcc PACKETSIZE 10",
            1,
            {{"", "* DCC Packet Size is 512", 3}},
            {},
            kPlain,
            {"/dcc packetsize 2000"}}));

std::string floodState() {
  return fmt::format("on={} {} {} {} {} queue={}", flood.preventflood, flood.maxbytes, flood.maxfq,
                     flood.maxqm, flood.fqit, wsln.numlines());
}

std::vector<Printed> floodOn(const char* limits, const char* waiting = "0") {
  return {{"", "*** Flood protection is ON", 1},
          {"", limits, 1},
          {"", fmt::format("*** {} messages waiting in queue", waiting), 1}};
}

class FloodTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(FloodTable, SetsLimitsAndShows) {
  runRow(GetParam(), floodState);
}

INSTANTIATE_TEST_SUITE_P(
    Flood, FloodTable,
    ::testing::Values(Row{"#a",
                          "/flood",
                          1,
                          {{"", "*** Flood protection is OFF", 1}},
                          {},
                          "on=false 300 20 4 0 queue=0"},
                      Row{"#a",
                          "/flood on",
                          1,
                          floodOn("*** Trigger: 300, Queue: 20, User: 4"),
                          {},
                          "on=true 300 20 4 0 queue=0"},
                      // New limits start from their own defaults; too small a trigger keeps 100.
                      Row{"#a",
                          "/flood 50",
                          1,
                          floodOn("*** Trigger: 100, Queue: 20, User: 4"),
                          {},
                          "on=true 100 20 4 30 queue=0"},
                      Row{"#a",
                          "/flood 500 10 2 0",
                          1,
                          floodOn("*** Trigger: 500, Queue: 10, User: 2"),
                          {},
                          "on=true 500 10 2 0 queue=0"},
                      Row{"#a",
                          "/flood 500 0 x -1",
                          1,
                          floodOn("*** Trigger: 500, Queue: 20, User: 4"),
                          {},
                          "on=true 500 20 4 30 queue=0"},
                      Row{"#a",
                          "/flood off",
                          1,
                          {{"", "*** Flood protection is OFF", 1}},
                          {},
                          "on=false 200 20 4 30 queue=0",
                          {"/flood 200"}},
                      Row{"#a", "/.flood 200", 1, {}, {}, "on=true 200 20 4 30 queue=0"},
                      Row{.where = "#a",
                          .line = "/flood clear",
                          .result = 1,
                          .printed = {{"", "*** Flood queue cleared", 1}},
                          .sent = {},
                          .state = "on=false 300 20 4 0 queue=0",
                          .setup =
                              [] {
                                wsln.addOwn("PRIVMSG a :x\n");
                                wsln.addTagged("PRIVMSG b :y\n", 1, "h");
                              }},
                      Row{.where = "#a",
                          .line = "/flood",
                          .result = 1,
                          .printed = floodOn("*** Trigger: 300, Queue: 20, User: 4", "1"),
                          .sent = {},
                          .state = "on=true 300 20 4 0 queue=1",
                          .before = {"/flood on"},
                          .setup = [] { wsln.addOwn("PRIVMSG a :x\n"); }}));

std::string windowsState() {
  std::string out;
  for (const auto& rec : szch) out += (out.empty() ? "" : " | ") + rec->name;
  return out;
}

void openSessions() {
  for (const char* name :
       {"eve", "Chat with bob", "Serving dan", "Send bob f.txt", "Get dan g.zip"})
    MakeNewWindow(name);
}

class CloseTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(CloseTable, ClosesByKindAndName) {
  runRow(GetParam(), windowsState);
}

const std::string kFixtureWindows = "Status Window | #a | #b | bob | Message Window";
const std::string kSessions =
    " | eve | Chat with bob | Serving dan | Send bob f.txt | Get dan g.zip";

INSTANTIATE_TEST_SUITE_P(
    Close, CloseTable,
    ::testing::Values(
        Row{.where = "#a",
            .line = "/close -m",
            .result = 1,
            .printed = {},
            .sent = {},
            .state = "Status Window | #a | #b | Message Window | Chat with bob | Serving dan | "
                     "Send bob f.txt | Get dan g.zip",
            .setup = openSessions},
        Row{.where = "#a",
            .line = "/close -CS bob",
            .result = 1,
            .printed = {},
            .sent = {},
            .state = kFixtureWindows + " | eve | Serving dan | Get dan g.zip",
            .setup = openSessions},
        Row{.where = "#a",
            .line = "/close -fg",
            .result = 1,
            .printed = {},
            .sent = {},
            .state = kFixtureWindows + " | eve | Chat with bob | Send bob f.txt",
            .setup = openSessions},
        Row{.where = "#a",
            .line = "/close -m EVE nobody",
            .result = 1,
            .printed = {},
            .sent = {},
            .state = kFixtureWindows + " | Chat with bob | Serving dan | Send bob f.txt | Get dan "
                                       "g.zip",
            .setup = openSessions},
        // Without sessions every DCC window counts as inactive.
        Row{.where = "#a",
            .line = "/close -icfsg",
            .result = 1,
            .printed = {},
            .sent = {},
            .state = kFixtureWindows + " | eve",
            .setup = openSessions},
        Row{"#a",
            "/close",
            0,
            {{"#a", "* /close: insufficient parameters", 1}},
            {},
            kFixtureWindows},
        Row{"#a",
            "/close m",
            0,
            {{"#a", "* /close: insufficient parameters", 1}},
            {},
            kFixtureWindows},
        Row{"#a", "/closemsg bob", 1, {}, {}, "Status Window | #a | #b | Message Window"},
        // A command may close the window it runs in; what follows goes on.
        Row{"bob",
            "//closemsg bob | /echo still here",
            1,
            {{"", "still here", 1}},
            {},
            "Status Window | #a | #b | Message Window"},
        // Only query windows go: not channels, not the Message Window.
        Row{"#a", "/closemsg #b", 1, {}, {}, kFixtureWindows},
        Row{"#a",
            "/closemsg",
            0,
            {{"#a", "* /closemsg: insufficient parameters", 1}},
            {},
            kFixtureWindows},
        Row{.where = "#a",
            .line = "/closemsg bob",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = kFixtureWindows,
            .setup = [] { Connected = false; }}));

// Sessions that still run stay; ended ones close with the rest.
TEST_F(ClientTest, CloseInactiveLeavesTheSessionsThatRun) {
  openSessions();
  for (const char* nick : {"bob", "dan"}) {
    auto& chat = *szcs.emplace_back(std::make_unique<ChatSession>());
    chat.nick = nick;
    chat.window = exists(std::string(nick) == "bob" ? "Chat with bob" : "Serving dan")->handle;
    chat.state = std::string(nick) == "bob" ? ChatState::Open : ChatState::Idle;
  }
  auto& send = *szss.emplace_back(std::make_unique<SendTransfer>());
  send.window = exists("Send bob f.txt")->handle;
  send.state = SendState::Offered;
  auto& get = *szgs.emplace_back(std::make_unique<GetTransfer>());
  get.window = exists("Get dan g.zip")->handle;
  get.state = GetState::Idle;
  EXPECT_EQ(run("/close -icfsg", named("#a")), 1);
  EXPECT_EQ(windowsState(), kFixtureWindows + " | eve | Chat with bob | Send bob f.txt");
  EXPECT_EQ(run("/close -cs", named("#a")), 1);
  EXPECT_EQ(windowsState(), kFixtureWindows + " | eve");
  EXPECT_TRUE(szcs.empty());
  EXPECT_TRUE(szss.empty());
}

TEST_F(ClientTest, ClearEmptiesTheWindowAndClearAllEveryTextWindow) {
  for (const auto& rec : szch) Print(rec.get(), "old text", 0);
  MakeNewWindow("Notify List");
  Print(exists("Notify List"), "kept", 0);
  run("/clear", a->handle);
  EXPECT_TRUE(a->buffer.empty());
  EXPECT_FALSE(b->buffer.empty());
  run("/clearall", a->handle);
  for (const auto& rec : szch)
    EXPECT_EQ(rec->buffer.empty(), rec->kind != WindowKind::NotifyList) << rec->name;
}

TEST_F(ClientTest, LogSwitchesTheWindowsLog) {
  run("/log", a->handle);
  EXPECT_EQ(last(a->handle), "* #a is not being logged");
  run("/log on", a->handle);
  ASSERT_GE(a->logFile, 0);
  EXPECT_EQ(last(a->handle), "* Logging #a to: [#a.log]");
  run("/log on", a->handle);  // no change, no second log
  run("/log", a->handle);
  EXPECT_EQ(last(a->handle), "* #a is being logged");
  run("/log off", a->handle);
  EXPECT_LT(a->logFile, 0);
  EXPECT_EQ(last(a->handle), "* Logging for #a halted");
  // A switch from a script is not remembered for the next start.
  EXPECT_TRUE(profileKeys("Logging", szINI).empty());

  MakeNewWindow("Notify List");
  clearAll();
  EXPECT_EQ(run("/log on", notifywin), 0);
  EXPECT_EQ(printed(),
            (std::vector<Printed>{{"Notify List", "* This window cannot be logged", 1}}));
}

TEST_F(ClientTest, TitlebarAndFont) {
  run("/titlebar on the road", a->handle);
  EXPECT_EQ(win.frameCaption, "Quib32 on the road");
  EXPECT_EQ(quib::textValues.aptitle, "on the road");
  run("/titlebar", a->handle);
  EXPECT_EQ(win.frameCaption, "Quib32");
  EXPECT_EQ(run("/font", a->handle, true), 0);
  EXPECT_EQ(run("/font", a->handle), 1);
}

TEST_F(ClientTest, BeepReplacesTheRunningSequence) {
  struct Case {
    const char* line;
    int beeps;
    std::optional<int> period;
  };
  opt.times = 5;
  opt.delay = 50;
  for (const Case& c : {Case{"/beep 3 200", 3, 200}, Case{"/beep", 5, 50}, Case{"/beep 2", 2, 50},
                        Case{"/beep -2 0", 1, 1}, Case{"/beep 0", 0, std::nullopt}}) {
    run(c.line, a->handle);
    EXPECT_EQ(nbeeps, c.beeps) << c.line;
    EXPECT_EQ(BeepTimer, c.period.has_value()) << c.line;
    const auto t = win.timers.find(timer::Beep);
    EXPECT_EQ(t == win.timers.end() ? std::nullopt : std::optional<int>(t->second), c.period)
        << c.line;
  }
  run("/beep 2 10", a->handle);
  FrameTimer(timer::Beep);
  FrameTimer(timer::Beep);
  EXPECT_EQ(win.beeps, 2);
  EXPECT_FALSE(BeepTimer);
}

void withLocalAddress() {
  sip = 0x7f000001;
}

// Offers that pass the checks open their sockets and windows.
class DccTable : public ClientTest, public ::testing::WithParamInterface<Row> {
 protected:
  void TearDown() override {
    resetChats();
    ClientTest::TearDown();
  }
  PollLoop loop;
};
TEST_P(DccTable, ChecksAndRefuses) {
  runRow(GetParam(), {});
}

TEST_F(DccTable, AFileServerOfferOpensItsWindowMinimizedAndListens) {
  withLocalAddress();
  szsip = "127.0.0.1";
  fswarning = false;
  EXPECT_EQ(run("/fserve bob 2 /", named("#a")), 1);
  const WindowRecord* w = exists("Serving bob");
  ASSERT_TRUE(w);
  EXPECT_EQ(win.showState(w->handle), ShowState::Minimized);
  const ChatSession* rec = cval(w->handle);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->state, ChatState::Listening);
  EXPECT_EQ(rec->served.rootDir, "/");
  EXPECT_EQ(rec->served.maxGets, 2);
  const Lines offer = sent();
  ASSERT_EQ(offer.size(), 2u);
  EXPECT_EQ(offer[1], "PRIVMSG bob :\x01" "DCC CHAT chat 2130706433 " +
                         std::to_string(netBoundPort(rec->socket)) + "\x01");
}

TEST_F(DccTable, AChatOfferListensAndTellsThePeerWhere) {
  withLocalAddress();
  szsip = "127.0.0.1";
  EXPECT_EQ(run("/dcc chat bob", named("#a")), 1);
  const ChatSession* rec = cval(exists("Chat with bob")->handle);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->state, ChatState::Listening);
  const int port = netBoundPort(rec->socket);
  EXPECT_EQ(sent(), (Lines{"NOTICE bob :DCC Chat (127.0.0.1)",
                           fmt::format("PRIVMSG bob :\x01" "DCC CHAT chat 2130706433 {}\x01", port)}));
}

INSTANTIATE_TEST_SUITE_P(
    Dcc, DccTable,
    ::testing::Values(
        Row{"#a", "/dcc", 0, {{"#a", "* /dcc: insufficient parameters", 1}}},
        Row{"#a", "/dcc foo", 0, {{"#a", "* /dcc: invalid command", 1}}},
        Row{"#a", "/dcc chat bob", 0, {{"", "*** Unable to resolve local host for DCC Chat", 2}}},
        Row{.where = "#a",
            .line = "/dcc send bob",
            .result = 0,
            .printed = {{"", "*** Still attempting to resolve local host...", 2}},
            .setup = [] { ResolvingLocal = true; }},
        Row{.where = "#a",
            .line = "/dcc send bob \"my file",
            .result = 0,
            .printed = {{"#a", "* /dcc send: invalid filename specified", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/dcc send bob \"my file.txt\" b.txt",
            .result = 1,
            // A quoted name is one file; neither is there.
            .printed = {{"", "*** Error: No such file [my file.txt]", 3},
                        {"", "*** Error: No such file [b.txt]", 3}},
            .setup = withLocalAddress},
        // A remote definition must name nick and file, and is held to msgs.
        Row{.where = "#a",
            .line = "/dcc send bob",
            .result = 0,
            .setup = withLocalAddress,
            .remote = true},
        Row{.where = "#a",
            .line = "/dcc send bob f.txt",
            .result = 0,
            .printed = {{"", "*** File request by bob rejected due to busy state", 1}},
            .sent = {"NOTICE bob :System is currently busy, try again later."},
            .setup =
                [] {
                  withLocalAddress();
                  opt.msgs = 0;
                },
            .remote = true},
        Row{.where = "#a",
            .line = "/dcc chat",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .setup = [] { Connected = false; }},
        Row{"#a",
            "/fserve bob 2 /",
            0,
            {{"", "*** Unable to resolve local host for Fileserver", 2}}},
        Row{.where = "#a",
            .line = "/fserve",
            .result = 0,
            .printed = {{"", "* /fserve: No nickname specified", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/fserve bob -3 /",
            .result = 0,
            .printed = {{"", "* /fserve: Max. DCC Gets not specified", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/fserve bob 2",
            .result = 0,
            .printed = {{"", "* /fserve: directory not specified", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/fserve bob 2 /no/such/folder/",
            .result = 0,
            .printed = {{"", "* /fserve: invalid directory", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/fserve bob 2 / /no/such/welcome.txt",
            .result = 0,
            .printed = {{"", "* /fserve: invalid welcome file", 1}},
            .setup = withLocalAddress},
        Row{.where = "#a",
            .line = "/fserve bob 2 /",
            .result = 0,
            .printed = {{"", "*** FileServer request by bob rejected due to busy state", 1}},
            .sent = {"NOTICE bob :Fileserver is currently busy, try again later."},
            .setup =
                [] {
                  withLocalAddress();
                  opt.mfs = 0;
                },
            .remote = true}));

std::string ddeState() {
  return fmt::format("{} on={}", szDDEName, ddeServerOn);
}

class ServiceTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(ServiceTable, ChecksAndReports) {
  runRow(GetParam(), ddeState);
}

INSTANTIATE_TEST_SUITE_P(
    DdeSpeakFinger, ServiceTable,
    ::testing::Values(
        Row{"#a", "/dde", 0, {{"#a", "* /dde: insufficient parameters", 2}}, {}, "Quib on=false"},
        Row{"#a",
            "/dde svc",
            0,
            {{"#a", "* /dde: insufficient parameters", 2}},
            {},
            "Quib on=false"},
        Row{"#a",
            "/dde -r svc topic",
            0,
            {{"#a", "* /dde: insufficient parameters", 2}},
            {},
            "Quib on=false"},
        Row{"#a", "/dde svc topic", 1, {}, {}, "Quib on=false"},
        Row{"#a",
            "/ddeserver",
            1,
            {{"#a", "*** DDE Server is OFF (Quib)", 1}},
            {},
            "Quib on=false"},
        // Without a session bus, starting fails and says so.
        Row{"#a",
            "/.ddeserver on AnotherNameThatIsLongerThanFiftyCharactersInAllOfItsLetters",
            0,
            {{"#a", "*** DDE Server initiation failed", 1},
             {"#a", "*** DDE Server is OFF (AnotherNameThatIsLongerThanFiftyCharactersInAllOfI)",
              1}},
            {},
            "AnotherNameThatIsLongerThanFiftyCharactersInAllOfI on=false"},
        Row{"#a",
            "/ddeserver off",
            1,
            {{"#a", "*** DDE Server is OFF (Quib)", 1}},
            {},
            "Quib on=false"},
        Row{"#a", "/speak", 0, {{"#a", "*** /speak: No text specified", 1}}, {}, "Quib on=false"},
        Row{"#a", "/speak hello there", 1, {}, {}, "Quib on=false"},
        Row{"#a", "/finger", 1, {}, {}, "Quib on=false"},
        // A nick whose address is not kept is asked for first.
        Row{"#a", "/finger bob", 1, {}, {"WHOIS bob"}, "Quib on=false"}));

std::string timerState() {
  std::string out;
  for (const TimerEntry& t : timerln)
    out += fmt::format("{}{}:{}x{}s@{}:{} [{}]", out.empty() ? "" : " | ", t.number, t.repetitions,
                       t.delay, t.hour, t.minute, t.command);
  return out;
}

class TimerTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(TimerTable, MakesListsAndStops) {
  runRow(GetParam(), timerState);
}

INSTANTIATE_TEST_SUITE_P(
    Timers, TimerTable,
    ::testing::Values(
        Row{"#a",
            "/timer 0 10 /echo hi",
            1,
            {{"#a", "* Timer1 activated", 1}},
            {},
            "1:0x10s@-1:-1 [/echo hi]"},
        Row{"#a",
            "/timer 0 10 y",
            1,
            {{"#a", "* Timer2 activated", 1}},
            {},
            "1:0x10s@-1:-1 [x] | 2:0x10s@-1:-1 [y]",
            {"/timer 0 10 x"}},
        // The lowest free number is taken again.
        Row{"#a",
            "/.timer 3 5 z",
            1,
            {},
            {},
            "1:3x5s@-1:-1 [z] | 2:0x10s@-1:-1 [y]",
            {"/timer 0 10 x", "/timer 0 10 y", "/timer1 off"}},
        Row{"#a",
            "/timer5 3 2 cmd a b",
            1,
            {{"#a", "* Timer5 activated", 1}},
            {},
            "5:3x2s@-1:-1 [cmd a b]"},
        Row{"#a",
            "/timer1 10:30 0 60 cmd",
            1,
            {{"#a", "* Timer1 activated", 1}},
            {},
            "1:0x60s@10:30 [cmd]"},
        Row{"#a",
            "/timer1 -3 5 cmd",
            1,
            {{"#a", "* Timer1 activated", 1}},
            {},
            "1:0x5s@-1:-1 [cmd]"},
        Row{"#a",
            "/timer1 24:00 0 60 cmd",
            0,
            {{"#a", "* /timer: Invalid time specified", 1}},
            {},
            ""},
        // The old timer of that number is gone even when the new one fails.
        Row{"#a",
            "/timer1 10: 0 60 cmd",
            0,
            {{"#a", "* /timer: Invalid time specified", 1}},
            {},
            "",
            {"/timer1 0 5 old"}},
        Row{"#a",
            "/timer1 10:30 0 60",
            0,
            {{"#a", "* /timer: insufficient parameters", 1}},
            {},
            ""},
        Row{"#a", "/timer1 0 0 cmd", 0, {{"#a", "* /timer: Invalid parameters", 1}}, {}, ""},
        Row{"#a", "/timerx 1 1 cmd", 0, {{"#a", "* /timer: Invalid timer number", 1}}, {}, ""},
        Row{"#a", "/timer0 1 1 cmd", 0, {{"#a", "* /timer: Invalid timer number", 1}}, {}, ""},
        Row{"#a", "/timer1 off", 0, {{"#a", "* /timer: Timer1 is not active", 1}}, {}, ""},
        Row{"#a", "/.timer1 off", 0, {}, {}, ""},
        Row{"#a", "/timer1 off", 1, {{"#a", "* Timer1 halted", 1}}, {}, "", {"/timer1 0 5 x"}},
        Row{"#a",
            "/timer2 anything",
            1,
            {{"#a", "* Timer2 2 time(s) 5s delay x", 1}},
            {},
            "2:2x5s@-1:-1 [x]",
            {"/timer2 2 5 x"}},
        Row{"#a", "/timer2 anything", 0, {{"#a", "* /timer: Timer2 is not active", 1}}, {}, ""},
        // The listing shows even in the quiet form.
        Row{"#a",
            "/.timers",
            1,
            {{"#a", "* Active timers:", 1},
             {"#a", "* Timer1 7:5 60s delay a", 1},
             {"#a", "* Timer3 4 time(s) 5s delay b", 1}},
            {},
            "1:0x60s@7:5 [a] | 3:4x5s@-1:-1 [b]",
            {"/timer3 4 5 b", "/timer1 7:05 0 60 a"}},
        Row{"", "/timer", 1, {{"", "* No active timers", 1}}, {}, ""},
        Row{"#a",
            "/timers off",
            1,
            {{"#a", "* All timers halted", 1}},
            {},
            "",
            {"/timer 0 5 a", "/timer 0 5 b"}},
        Row{.where = "#a",
            .line = "/timer 0 5 x",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = "",
            .setup = [] { Connected = false; }}));

TEST_F(ClientTest, TimerKeepsTheParametersOfItsAliasAndItsWindow) {
  parseinput(a->handle, "/timer7 1 5 /echo $1", std::string_view("p1 p2"), Mode::Script);
  ASSERT_EQ(timerln.size(), 1u);
  EXPECT_EQ(timerln.front().command, "/echo p1:$:p1 p2");
  EXPECT_EQ(timerln.front().window, a->handle);
  clearAll();
  run("/timer7 show", a->handle);
  EXPECT_EQ(last(a->handle), "* Timer7 1 time(s) 5s delay /echo p1");
}

std::string playState() {
  std::string out;
  for (const PlayRequest& r : plf)
    out += fmt::format("{}{} {} m{} l{} {}ms{}{}{}", out.empty() ? "" : " | ", r.target, r.path,
                       static_cast<int>(r.mode), r.lineNumber, r.delay, r.topic,
                       r.asCommands ? " cmds" : "", r.paused ? " paused" : "");
  return out;
}

// The files are there, named relative to the fixture's folder as they are
// shown.
class PlayTable : public ClientTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    ASSERT_EQ(chdir(szPATH.c_str()), 0);
    std::filesystem::create_directory("t");
    for (const char* name : {"a", "b", "c", "a.txt", "b.txt", "n.txt", "notes.txt", "q.txt"})
      std::ofstream(std::string("t/") + name) << "one\ntwo\n";
    std::ofstream("t/h.txt") << "[intro]\nhello\n";
  }
  void TearDown() override {
    std::filesystem::current_path(before_);
    ClientTest::TearDown();
  }
  const std::filesystem::path before_ = std::filesystem::current_path();
};
TEST_P(PlayTable, QueuesAndLists) {
  runRow(GetParam(), playState);
}

INSTANTIATE_TEST_SUITE_P(
    Play, PlayTable,
    ::testing::Values(
        Row{"#a", "/play", 1, {{"#a", "* Play list is empty", 1}}, {}, ""},
        Row{"#a",
            "/play #b t/notes.txt",
            1,
            {{"#a", "* Playing t/notes.txt to #b with 1000ms delay", 2}},
            {},
            "#b t/notes.txt m0 l0 1000ms"},
        Row{"#a",
            "/play t/n.txt 500",
            1,
            {{"#a", "* Playing t/n.txt to #a with 500ms delay", 2}},
            {},
            "#a t/n.txt m0 l0 500ms"},
        Row{"bob",
            "/play t/n.txt -5",
            1,
            {{"bob", "* Playing t/n.txt to bob with 1000ms delay", 2}},
            {},
            "bob t/n.txt m0 l0 1000ms"},
        Row{"", "/play t/n.txt", 0, {{"", "* Cannot play to this window", 1}}, {}, ""},
        Row{"Message Window",
            "/play t/n.txt",
            0,
            {{"Message Window", "* Cannot play to this window", 1}},
            {},
            ""},
        Row{"#a",
            "/play bob t/b.txt 500",
            1,
            {{"#a", "* Queued t/b.txt to bob with 500ms delay", 2}},
            {},
            "#a t/a.txt m0 l0 1000ms | bob t/b.txt m0 l0 500ms",
            {"/play #a t/a.txt"}},
        Row{"#a",
            "/play -p #b t/b.txt",
            1,
            {{"#a", "* Pausing current play request...", 2},
             {"#a", "* Playing t/b.txt to #b with 1000ms delay", 2}},
            {},
            "#b t/b.txt m0 l0 1000ms | #a t/a.txt m0 l0 1000ms paused",
            {"/play #a t/a.txt"}},
        Row{"#a",
            "/play -l3 bob t/q.txt",
            1,
            {{"#a", "* Playing t/q.txt to bob with 1000ms delay", 2}},
            {},
            "bob t/q.txt m2 l3 1000ms"},
        Row{"#a",
            "/play -rc bob t/q.txt",
            1,
            {{"#a", "* Playing t/q.txt to bob with 1000ms delay", 2}},
            {},
            "bob t/q.txt m1 l1 1000ms cmds"},
        Row{"#a",
            "/play -tintro #a t/h.txt",
            1,
            {{"#a", "* Playing topic [intro] from t/h.txt to #a with 1000ms delay", 2}},
            {},
            "#a t/h.txt m3 l1 1000ms[intro]"},
        Row{"#a",
            "/play t/x.WAV",
            0,
            {{"#a", "* /play: use /wavplay to play a wave file :)", 1}},
            {},
            ""},
        Row{"#a",
            "/play stop",
            1,
            {{"#a", "* Play queue has been cleared", 1}},
            {},
            "",
            {"/play #a t/a.txt", "/play bob t/b.txt"}},
        Row{"#a", "/play #b", 0, {{"#a", "* Invalid /play parameters", 1}}, {}, ""},
        Row{"#a",
            "/play",
            1,
            {{"#a", "* Play list:", 1},
             {"#a", "* t/a.txt (0/8) to #a", 2},
             {"#a", "* Line 2 from t/b.txt to bob", 2},
             {"#a", "* End of play list", 1}},
            {},
            "#a t/a.txt m0 l0 1000ms | bob t/b.txt m2 l2 1000ms",
            {"/play #a t/a.txt", "/play -l2 bob t/b.txt"}},
        Row{.where = "#a",
            .line = "/play -q2 bob t/x.txt",
            .result = 0,
            .printed = {{"#a", "* Play queue at max. size of 2", 1}},
            .sent = {},
            .state = "#a t/a m0 l0 1000ms | #a t/b m0 l0 1000ms | #a t/c m0 l0 1000ms",
            .before = {"/play #a t/a", "/play #a t/b", "/play #a t/c"},
            .remote = true},
        Row{.where = "#a",
            .line = "/play -m1 bob t/x.txt",
            .result = 0,
            .printed = {{"#a", "* User exceeded play request limit of 1", 1}},
            .sent = {},
            .state = "bob t/a m0 l0 1000ms | bob t/b m0 l0 1000ms",
            .before = {"/play bob t/a", "/play bob t/b"},
            .remote = true},
        Row{.where = "#a",
            .line = "/play",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = "",
            .setup = [] { Connected = false; }}));

void makeWave() {
  std::ofstream(szWAVEL + "hi.wav") << "RIFF";
}

class SoundTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(SoundTable, PlaysAsksAndEchoes) {
  runRow(GetParam(), [this] {
    std::string out;
    for (const std::string& w : win.waves)
      out += (out.empty() ? "" : " ") + w.substr(szPATH.size());
    return out;
  });
}

const std::string S = "\x01SOUND ";

INSTANTIATE_TEST_SUITE_P(
    Sound, SoundTable,
    ::testing::Values(
        Row{.where = "#a",
            .line = "/sound hi.wav",
            .result = 1,
            .printed = {{"#a", "[SOUND]", 3}},
            .sent = {"PRIVMSG #a :" + S + "hi.wav\x01"},
            .state = "hi.wav",
            .setup = makeWave},
        Row{.where = "#a",
            .line = "/sound hi.wav waves at you",
            .result = 1,
            .printed = {{"#a", "* me waves at you", 5}},
            .sent = {"PRIVMSG #a :" + S + "hi.wav waves at you\x01"},
            .state = "hi.wav",
            .setup = makeWave},
        Row{.where = "#a",
            .line = "/sound bob hi.wav",
            .result = 1,
            .printed = {{"#a", "-> [bob] SOUND", 3}},
            .sent = {"PRIVMSG bob :" + S + "hi.wav\x01"},
            .state = "hi.wav",
            .setup = makeWave},
        Row{.where = "#a",
            .line = "/sound #b hi.wav yo",
            .result = 1,
            .printed = {{"#a", "-> *#b* yo", 5}},
            .sent = {"PRIVMSG #b :" + S + "hi.wav yo\x01"},
            .state = "hi.wav",
            .setup = makeWave},
        Row{.where = "#a",
            .line = "/.sound bob hi.wav",
            .result = 1,
            .printed = {},
            .sent = {"PRIVMSG bob :" + S + "hi.wav\x01"},
            .state = "hi.wav",
            .setup = makeWave},
        Row{"#a", "/sound", 0, {{"#a", "* /sound: Insufficient parameters", 1}}},
        Row{"#a", "/sound bob", 0, {{"#a", "* /sound: Insufficient parameters", 1}}},
        Row{"#a", "/sound bob hi", 0, {{"#a", "* /sound: Invalid filename specified", 1}}},
        Row{"#a", "/sound bob no.wav", 0, {{"#a", "* /sound: Unable to play no.wav", 1}}},
        Row{"", "/sound hi.wav", 0, {{"", "*** /sound: You are not on a channel", 1}}},
        Row{"Message Window",
            "/sound hi.wav",
            0,
            {{"Message Window", "*** /sound: You must use /msg in this window", 2}}},
        Row{"#a", "/sound = hi.wav", 0, {{"#a", "*** /sound: No nick specified", 1}}},
        Row{"#a", "/sound =dan hi.wav", 0, {{"#a", "*** /sound: No such nick in DCC Chat", 1}}},
        Row{.where = "#a",
            .line = "/sound bob hi.wav",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = "hi.wav",
            .setup = [] {
              makeWave();
              Connected = false;
            }}));

TEST_F(ClientTest, WavplayTakesNamesFromTheWaveFolder) {
  makeWave();
  szWAVEL = szPATH;
  EXPECT_EQ(run("/wavplay hi", a->handle), 1);
  EXPECT_EQ(win.waves, Lines{szPATH + "hi.wav"});
  EXPECT_EQ(run("/wavplay " + szPATH + "hi.wav", a->handle), 1);
  EXPECT_EQ(run("/wavplay hi.mp3", a->handle), 0);
  EXPECT_EQ(last(a->handle), fmt::format("* /wavplay: Unable to play {}hi.mp3", szPATH));
  EXPECT_EQ(run("/wavplay", a->handle), 0);
  EXPECT_EQ(last(a->handle), "* /wavplay: No wave file specified");
  EXPECT_EQ(win.waves.size(), 2u);
}

}  // namespace
}  // namespace quib::test
