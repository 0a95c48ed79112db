// The DDE service's answers and pokes, the name and its clash, the queue's
// pacing, calls to our own name and the browser link, over a bus that
// records what the logic asks of it.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/frame.h"
#include "app/framenumbers.h"
#include "config/options.h"
#include "config/profile.h"
#include "config/serverentry.h"
#include "config/settings.h"
#include "irc/linefixture.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "script/evaluate.h"
#include "services/dde.h"
#include "services/ddebus.h"
#include "support/frameclock.h"

namespace quib::test {
namespace {

struct Call {
  std::string bus, method, topic, item, data;
  int timeout;
  bool operator==(const Call&) const = default;
};

void PrintTo(const Call& c, std::ostream* os) {
  *os << c.bus << ' ' << c.method << '(' << c.topic << ", " << c.item << ", " << c.data << ") "
      << c.timeout;
}

class FakeBus : public DdeBus {
 public:
  bool claim(const std::string& name) override {
    if (refuse || others.contains(name)) return false;
    ours.insert(name);
    return true;
  }
  void release(const std::string& name) override { ours.erase(name); }
  bool hasOwner(const std::string& name) override {
    return others.contains(name) || ours.contains(name);
  }
  std::optional<std::string> request(const std::string& name, const std::string& topic,
                                     const std::string& item, int timeout) override {
    calls.push_back({name, "Request", topic, item, "", timeout});
    const auto it = answers.find(name + " " + topic);
    if (!others.contains(name) || it == answers.end()) return std::nullopt;
    return it->second;
  }
  bool poke(const std::string& name, const std::string& topic, const std::string& item,
            const std::string& data, int timeout) override {
    calls.push_back({name, "Poke", topic, item, data, timeout});
    return others.contains(name);
  }

  std::set<std::string> others, ours;
  std::map<std::string, std::string> answers;  // "bus topic" -> answer
  std::vector<Call> calls;
  bool refuse = false;
};

class Dde : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    resetDde();
    ddebus = &bus;
    Connected = true;
    a = channel("#a", {"bob", "dan"});
    user("me", a, kNickSet, kStatusOp);
    user("eve", a, kNickSet, kStatusVoice);
    b = channel("#b", {"me"});
    activate(a);
  }
  void TearDown() override {
    resetDde();
    ddebus = nullptr;
    LineTest::TearDown();
  }
  int run(std::string_view line, Hwnd window) {
    return parseinput(window, line, std::nullopt, Mode::Script);
  }
  // Delivers the frame messages posted so far.
  void deliver() {
    while (!win.posted.empty()) {
      const PostedMessage m = win.posted.front();
      win.posted.pop_front();
      FrameMessage(m.message, m.a, m.b);
    }
  }

  FakeBus bus;
  WindowRecord* a = nullptr;
  WindowRecord* b = nullptr;
};

struct Answer {
  const char* topic;
  const char* item;
  std::optional<std::string> answer;
};

class DdeTopics : public Dde, public ::testing::WithParamInterface<Answer> {};

TEST_P(DdeTopics, AnswerTheClientsState) {
  szCHN = "irc.example.org";
  Port = 6668;
  EXPECT_EQ(ddeRequest(GetParam().topic, GetParam().item), GetParam().answer)
      << GetParam().topic << " " << GetParam().item;
}

INSTANTIATE_TEST_SUITE_P(
    Dde, DdeTopics,
    ::testing::Values(Answer{"VERSION", "", "Quib32 4.52"}, Answer{"version", "x", "Quib32 4.52"},
                      Answer{"TROUT", "", "WHOP! THWACK! SLAP!"}, Answer{"NICKNAME", "", "me"},
                      Answer{"SERVER", "", "irc.example.org"}, Answer{"PORT", "", "6668"},
                      Answer{"SERVERPORT", "", "irc.example.org:6668"},
                      Answer{"CONNECTED", "", "connected"}, Answer{"CHANNELS", "", "*#a #b"},
                      Answer{"USERS", "#a", "#a @me +eve bob dan"},
                      Answer{"users", "#B", "#b me"}, Answer{"USERS", "a", std::nullopt},
                      Answer{"USERS", "#nowhere", std::nullopt},
                      Answer{"USERS", "", std::nullopt}, Answer{"", "", std::nullopt},
                      Answer{"NOSUCH", "x", std::nullopt}));

TEST_F(Dde, TheStateTopicsFollowTheConnectionAndTheWindows) {
  Connected = false;
  EXPECT_EQ(ddeRequest("CONNECTED", ""), "not connected");
  Connecting = true;
  EXPECT_EQ(ddeRequest("CONNECTED", ""), "connecting");
  closewindow(a->handle);
  closewindow(b->handle);
  EXPECT_EQ(ddeRequest("CHANNELS", ""), "");
  EXPECT_EQ(ddeRequest("INIFILE", ""), szINI);
}

TEST_F(Dde, ACommandPokeRunsInTheActiveConversationElseTheStatusWindow) {
  // Plain text is said as it stands, as if typed.
  EXPECT_TRUE(ddePoke("COMMAND", "", "hello from $me"));
  EXPECT_TRUE(ddePoke("command", "x", "/msg bob hi $me"));
  EXPECT_EQ(sent(), (Lines{"PRIVMSG #a :hello from $me", "PRIVMSG bob :hi me"}));
  activate(findhwnd(status));
  EXPECT_TRUE(ddePoke("COMMAND", "", "/echo here"));
  EXPECT_EQ(last(status), "here");
  EXPECT_FALSE(ddePoke("NOSUCH", "", "/echo no"));
  EXPECT_NE(last(status), "no");
}

struct ConnectCase {
  const char* name;
  bool connected, connecting;
  const char* server;  // the last connection's
  std::string data;
  Lines sent;
  const char* join;             // channel to join after logging on
  const char* host;             // the server a new connect goes to; "" none
  int port;
  bool raised;
};

class DdeConnect : public Dde, public ::testing::WithParamInterface<ConnectCase> {};

TEST_P(DdeConnect, ConnectsOrJoins) {
  const ConnectCase& c = GetParam();
  Connected = c.connected;
  Connecting = c.connecting;
  szCHN = c.server;
  szHostName = c.server;
  joinstr = "old";
  sent();
  EXPECT_TRUE(ddePoke("CONNECT", "", c.data));
  Lines got = sent();
  std::erase_if(got, [](const std::string& l) { return l.starts_with("QUIT"); });
  EXPECT_EQ(got, c.sent);
  EXPECT_EQ(joinstr, c.join);
  const bool connecting = win.timers.contains(timer::FreshConnect);
  EXPECT_EQ(connecting, *c.host != '\0');
  if (connecting) {
    EXPECT_EQ(szHostName, c.host);
    EXPECT_EQ(Port, c.port);
  }
  EXPECT_EQ(win.framesRaised, c.raised ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dde, DdeConnect,
    ::testing::Values(
        ConnectCase{"OfflineTheLastServer", false, false, "irc.test", "6668,#chan,1", {}, "#chan",
                    "irc.test", 6668, true},
        ConnectCase{"OfflineAnotherServer", false, false, "irc.test", " other.net , #x ,0", {},
                    "#x", "other.net", 6667, false},
        ConnectCase{"ConnectedHereJoinsAtOnce", true, false, "irc.test", "#chan", {"JOIN #chan"},
                    "old", "", 0, false},
        ConnectCase{"ConnectedHereNoChannel", true, false, "irc.test", ",,1", {}, "old", "", 0,
                    true},
        ConnectCase{"ConnectedElsewhere", true, false, "irc.test", "other.net,#x", {}, "#x",
                    "other.net", 6667, false},
        // A server group (no dot) is not replaced by a named server.
        ConnectCase{"AfterAGroup", true, false, "Undernet", "other.net,#x", {"JOIN #x"}, "old", "",
                    0, false},
        ConnectCase{"ConnectingHere", false, true, "irc.test", "#later  ", {}, "#later", "", 0,
                    false},
        ConnectCase{"ALongChannelIsCut", true, false, "irc.test", "#" + std::string(200, 'c'),
                    {"JOIN #" + std::string(89, 'c')}, "old", "", 0, false}),
    [](const auto& each) { return std::string(each.param.name); });

TEST_F(Dde, TheNameIsTakenGivenUpAndNeverTakenFromAnother) {
  EXPECT_EQ(ddeBusName("Quib"), "quib32.dde.Quib");
  EXPECT_EQ(ddeBusName("my app-1.x"), "quib32.dde.my_app_1_x");
  clearStatus();
  EXPECT_EQ(run("/ddeserver on Mine", status), 1);
  EXPECT_EQ(bus.ours, std::set<std::string>{"quib32.dde.Mine"});
  EXPECT_EQ(last(status), "*** DDE Server is ON (Mine)");
  EXPECT_EQ(run("/ddeserver off", status), 1);
  EXPECT_TRUE(bus.ours.empty());

  bus.others.insert("quib32.dde.Taken");
  clearStatus();
  EXPECT_EQ(run("/ddeserver on Taken", status), 0);
  EXPECT_EQ(text(status),
            (Lines{"*** Warning: DDE name \"Taken\" is being used by another application",
                   "*** DDE Server initiation failed", "*** DDE Server is OFF (Taken)"}));
  EXPECT_TRUE(bus.ours.empty());
}

TEST_F(Dde, StartsFromTheSettingsUnlessTheNameIsInUse) {
  struct Start {
    const char* ini;
    bool taken, refused;
    std::set<std::string> ours;
    Lines shown;
  };
  for (const Start& s : {
           Start{"", false, false, {"quib32.dde.Quib"}, {}},
           Start{"[DDE]\nServiceName=Other\nServerStatus=ON\n", false, false,
                 {"quib32.dde.Other"}, {}},
           Start{"[DDE]\nServerStatus=off\n", false, false, {}, {}},
           Start{"", true, false, {}, {}},
           Start{"", false, true, {}, {"*** DDE Server initiation failed"}},
       }) {
    resetDde();
    resetProfiles();
    writeFile("quib.ini", s.ini);
    bus.others = s.taken ? std::set<std::string>{"quib32.dde.Quib"} : std::set<std::string>{};
    bus.refuse = s.refused;
    clearStatus();
    loaddde();
    EXPECT_EQ(bus.ours, s.ours) << s.ini;
    EXPECT_EQ(text(status), s.shown) << s.ini;
  }
  savedde();
  resetProfiles();
  EXPECT_EQ(getProfile("DDE", "ServerStatus", "", 10, szINI), "on");
  EXPECT_EQ(getProfile("DDE", "ServiceName", "", 70, szINI), "Quib");
}

TEST_F(Dde, QueuedPokesLeaveTheDelayApartAndIncompleteOnesAreDropped) {
  opt.ddedelay = 200;
  bus.others.insert("quib32.dde.App");
  FrameClock clock(win);
  run("/dde App TOPIC one 1", status);
  run("/dde App TOPIC one", status);  // no data
  run("/dde -r App TOPIC item", status);
  run("/dde App TOPIC two 2 and more", status);
  std::vector<std::pair<long long, Call>> at;
  auto take = [&] {
    for (const Call& c : bus.calls) at.emplace_back(clock.now(), c);
    bus.calls.clear();
  };
  take();
  for (int i = 0; i < 10; ++i) {
    clock.advance(100);
    take();
  }
  using Timed = std::vector<std::pair<long long, Call>>;
  EXPECT_EQ(at, (Timed{{0, {"quib32.dde.App", "Poke", "TOPIC", "one", "1", -1}},
                       {600, {"quib32.dde.App", "Poke", "TOPIC", "two", "2 and more", -1}}}));
  EXPECT_FALSE(win.timers.contains(timer::Dde));
}

TEST_F(Dde, CallsToOurOwnNameWaitForTheLoopAndRequestsAnswerAtOnce) {
  ASSERT_TRUE(SetDDEServer("Quib", true));
  run("/dde Quib COMMAND x /msg bob hi $me", status);
  EXPECT_EQ(sent(), Lines{});
  deliver();
  EXPECT_EQ(sent(), Lines{"PRIVMSG bob :hi me"});
  run("/msg bob $dde Quib NICKNAME x", status);
  EXPECT_EQ(sent(), Lines{"PRIVMSG bob :me"});
  EXPECT_TRUE(bus.calls.empty());
}

TEST_F(Dde, DdeAsksAnotherProgramAndWaitsABoundedTime) {
  bus.others.insert("quib32.dde.Other");
  bus.answers["quib32.dde.Other NICKNAME"] = "carol";
  run("/msg bob a $dde Other NICKNAME x b $dde Other NOSUCH x c $dde Gone VERSION x d", status);
  EXPECT_EQ(sent(), Lines{"PRIVMSG bob :a carol b c d"});
  ASSERT_EQ(bus.calls.size(), 3u);
  for (const Call& c : bus.calls) EXPECT_EQ(c.timeout, 1000) << c.bus;
  EXPECT_FALSE(IndoDDE);
}

TEST_F(Dde, TheBrowserLinkTriesEachBrowserAndFallsBackToTheDesktop) {
  EXPECT_EQ(browserUrl(), "");
  bus.others.insert("quib32.dde.MOSAIC");
  bus.answers["quib32.dde.MOSAIC WWW_GetWindowInfo"] = "\"http://example.org/\",\"Example\"";
  EXPECT_EQ(browserUrl(), "http://example.org/");
  // The browser that answered is asked first from now on.
  bus.calls.clear();
  EXPECT_EQ(browserUrl(), "http://example.org/");
  ASSERT_EQ(bus.calls.size(), 1u);
  EXPECT_EQ(bus.calls[0].bus, "quib32.dde.MOSAIC");

  szBrowser = "/bin/sh";
  CheckBrowserName();
  EXPECT_EQ(szBrowser, "/bin/sh");
  for (const char* gone : {"/no/such/browser", "no-such-browser-here", ""}) {
    szBrowser = gone;
    CheckBrowserName();
    EXPECT_TRUE(szBrowser.empty() || szBrowser.ends_with("/xdg-open")) << gone << ": " << szBrowser;
  }
}

}  // namespace
}  // namespace quib::test
