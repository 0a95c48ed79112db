// The list commands: the ignore, auto-op, protect and notify lists, the URL
// catcher and the flush of absent nicks, as typed in a channel window.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "config/listfile.h"
#include "config/profile.h"
#include "script/clientfixture.h"

namespace quib::test {
namespace {

std::string withValues(const LineList& list) {
  std::string out;
  for (const LineNode& n : list)
    out += fmt::format("{}{}={}", out.empty() ? "" : " | ", n.text, n.value);
  return out;
}

std::string ignoreState() {
  return fmt::format("[{}] ignore={} timed=[{}]", joined(szignore), opt.ignore,
                     withValues(szunignore));
}

class IgnoreTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(IgnoreTable, ChangesTheListAndSays) {
  runRow(GetParam(), ignoreState);
}

const std::string kAll = ",private,channel,notice,ctcp,invite";

INSTANTIATE_TEST_SUITE_P(
    Ignore, IgnoreTable,
    ::testing::Values(
        Row{"#a", "/ignore", 1, {{"#a", "*** Ignore is OFF", 2}}, {}, "[] ignore=0 timed=[]"},
        Row{"#a", "/ignore on", 1, {{"#a", "*** Ignore is ON", 2}}, {}, "[] ignore=1 timed=[]"},
        Row{"#a", "/.ignore on", 1, {}, {}, "[] ignore=1 timed=[]"},
        Row{"#a",
            "/ignore bob",
            1,
            {{"", "*** Added bob!*@* to ignore list", 2}},
            {},
            "[bob!*@*" + kAll + "] ignore=1 timed=[]"},
        // The messages do not depend on the quiet form: other callers share them.
        Row{"#a",
            "/ignore bob",
            1,
            {{"", "*** Updated ignore switches for bob!*@*", 2}},
            {},
            "[bob!*@*" + kAll + "] ignore=1 timed=[]",
            {"/ignore bob"}},
        Row{"#a",
            "/ignore -r bob",
            1,
            {{"", "*** Removed bob!*@* from ignore list", 2}},
            {},
            "[] ignore=1 timed=[]",
            {"/ignore bob"}},
        Row{"#a",
            "/ignore -rp bob",
            1,
            {{"", "*** Updated ignore switches for bob!*@*", 2}},
            {},
            "[bob!*@*,channel,notice,ctcp,invite] ignore=1 timed=[]",
            {"/ignore bob"}},
        Row{"#a",
            "/ignore -r bob",
            1,
            {{"", "*** bob!*@* isn't in ignore list", 2}},
            {},
            "[] ignore=0 timed=[]"},
        // The broader entry matches the given mask, so it goes.
        Row{"#a",
            "/ignore -r nick!*@h1",
            1,
            {{"", "*** Removed nick!*@h1 from ignore list", 2}},
            {},
            "[] ignore=1 timed=[]",
            {"/ignore *!*@h1"}},
        Row{"#a",
            "/ignore -PN bob",
            1,
            {{"", "*** Added bob!*@* to ignore list", 2}},
            {},
            "[bob!*@*,private,notice] ignore=1 timed=[]"},
        Row{"#a",
            "/ignore -t bob",
            1,
            {{"", "*** Updated ignore switches for bob!*@*", 2}},
            {},
            "[bob!*@*,private,ctcp] ignore=1 timed=[]",
            {"/ignore -p bob"}},
        Row{"#a",
            "/ignore -u30 bob",
            1,
            {{"", "*** Added bob!*@* to ignore list for 30 secs", 2}},
            {},
            "[bob!*@*" + kAll + "] ignore=1 timed=[bob!*@*=30]"},
        Row{"#a",
            "/ignore -u bob",
            1,
            {{"", "*** Added bob!*@* to ignore list for 60 secs", 2}},
            {},
            "[bob!*@*" + kAll + "] ignore=1 timed=[bob!*@*=60]"},
        Row{"#a",
            "/ignore -u1 bob",
            1,
            {{"", "*** Added bob!*@* to ignore list for 2 secs", 2}},
            {},
            "[bob!*@*" + kAll + "] ignore=1 timed=[bob!*@*=2]"},
        // A type word needs the nick's address: the server is asked for it.
        Row{"#a", "/ignore bob 2", 1, {}, {"WHOIS bob"}, "[] ignore=0 timed=[]"},
        Row{"#a", "/ignore bob 0", 0, {}, {}, "[] ignore=0 timed=[]"},
        Row{"#a", "/ignore bob x", 0, {}, {}, "[] ignore=0 timed=[]"},
        Row{"#a",
            "/ignore -p bob 0",
            1,
            {{"", "*** Added bob!*@* to ignore list", 2}},
            {},
            "[bob!*@*,private] ignore=1 timed=[]"},
        Row{.where = "#a",
            .line = "/ignore bob 2",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = "[] ignore=0 timed=[]",
            .setup = [] { Connected = false; }}));

TEST_F(ClientTest, TimedIgnoresGoWhenTheirTimeIsUpAndAreNeverSaved) {
  run("/ignore -u2 bob", a->handle);
  run("/ignore dan", a->handle);
  clearAll();
  tickunignore();
  EXPECT_EQ(joined(szignore), "bob!*@*" + kAll + " | dan!*@*" + kAll);
  tickunignore();
  EXPECT_EQ(joined(szignore), "dan!*@*" + kAll);
  EXPECT_EQ(printed(), (std::vector<Printed>{{"", "*** Removed bob!*@* from ignore list", 2}}));
  EXPECT_TRUE(szunignore.empty());

  run("/ignore -u30 eve", a->handle);
  unignoreall();
  EXPECT_EQ(joined(szignore), "dan!*@*" + kAll);
  EXPECT_TRUE(szunignore.empty());
}

std::string autoState() {
  return fmt::format("[{}] doop={} [{}] protect={}", joined(szop), opt.doop, joined(szprotect),
                     opt.protect);
}

class AutoTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(AutoTable, ChangesTheListAndSays) {
  runRow(GetParam(), autoState);
}

INSTANTIATE_TEST_SUITE_P(
    AutoAndProtect, AutoTable,
    ::testing::Values(
        Row{"#a", "/auto", 1, {{"#a", "*** Auto-Op is OFF", 2}}, {}, "[] doop=0 [] protect=0"},
        Row{"#a", "/auto ON", 1, {{"#a", "*** Auto-Op is ON", 2}}, {}, "[] doop=1 [] protect=0"},
        Row{"#a",
            "/auto bob",
            1,
            {{"", "*** Added bob!*@* to auto-op list", 2}},
            {},
            "[bob!*@*] doop=1 [] protect=0"},
        Row{"#a",
            "/auto -r bob #a",
            1,
            {{"", "*** Updated auto-op channels for bob!*@*", 2}},
            {},
            "[bob!*@*,#b] doop=1 [] protect=0",
            {"/auto bob #a #b"}},
        Row{"#a",
            "/auto -a bob #b",
            1,
            {{"", "*** Updated auto-op channels for bob!*@*", 2}},
            {},
            "[bob!*@*,#a,#b] doop=1 [] protect=0",
            {"/auto bob #a"}},
        // "#a" is not "#ab": channels compare whole.
        Row{"#a",
            "/auto bob #a",
            1,
            {{"", "*** Updated auto-op channels for bob!*@*", 2}},
            {},
            "[bob!*@*,#ab,#a] doop=1 [] protect=0",
            {"/auto bob #ab"}},
        Row{"#a",
            "/auto -r bob",
            1,
            {{"", "*** Removed bob!*@* from auto-op list", 2}},
            {},
            "[] doop=1 [] protect=0",
            {"/auto bob #a"}},
        Row{"#a",
            "/auto -r bob #a",
            1,
            {{"", "*** Removed bob!*@* from auto-op list", 2}},
            {},
            "[] doop=1 [] protect=0",
            {"/auto bob #a"}},
        Row{"#a",
            "/auto -r bob",
            1,
            {{"", "*** bob!*@* isn't in auto-op list", 2}},
            {},
            "[] doop=0 [] protect=0"},
        Row{"#a",
            "/auto *!*@h1 #a",
            1,
            {{"", "*** Added *!*@h1 to auto-op list", 2}},
            {},
            "[*!*@h1,#a] doop=1 [] protect=0"},
        Row{"#a", "/.protect on", 1, {}, {}, "[] doop=0 [] protect=1"},
        Row{"#a",
            "/protect carol #a",
            1,
            {{"", "*** Added carol to protect list", 2}},
            {},
            "[] doop=0 [carol,#a] protect=1"},
        Row{"#a",
            "/protect -r Carol",
            1,
            {{"", "*** Removed Carol from protect list", 2}},
            {},
            "[] doop=0 [] protect=1",
            {"/protect carol #a"}},
        // Protect names nicks, not masks: no wildcard matches.
        Row{"#a",
            "/protect -r car*",
            1,
            {{"", "*** car* isn't in protect list", 2}},
            {},
            "[] doop=0 [carol] protect=1",
            {"/protect carol"}}));

std::string notifyState() {
  std::string out;
  for (const NotifyEntry& e : sznotify)
    out += fmt::format("{}{}{}{}", out.empty() ? "" : " ", e.nick,
                       e.note.empty() ? "" : "(" + e.note + ")", e.whois ? "+" : "");
  return fmt::format("[{}] notify={}", out, opt.notify);
}

class NotifyTable : public ClientTest, public ::testing::WithParamInterface<Row> {};
TEST_P(NotifyTable, ChangesTheListAndSays) {
  runRow(GetParam(), notifyState);
}

INSTANTIATE_TEST_SUITE_P(
    Notify, NotifyTable,
    ::testing::Values(
        Row{"#a",
            "/notify -a bob from work",
            1,
            {{"#a", "*** Added bob to notify list", 2}},
            {},
            "[bob(from work)] notify=0"},
        Row{"#a", "/.notify -a bob", 1, {}, {}, "[bob] notify=0"},
        Row{"#a",
            "/notify -a BOB",
            1,
            {{"#a", "*** /notify: BOB is already in list", 2}},
            {},
            "[bob] notify=0",
            {"/notify -a bob"}},
        Row{"#a",
            "/notify -a",
            0,
            {{"#a", "* /notify: insufficient parameters", 1}},
            {},
            "[] notify=0"},
        Row{"#a",
            "/notify -r",
            0,
            {{"#a", "*** /notify: insufficient parameters", 1}},
            {},
            "[] notify=0"},
        Row{"#a",
            "/notify -r bob",
            1,
            {{"#a", "*** /notify: bob isn't in list", 2}},
            {},
            "[] notify=0"},
        Row{"#a",
            "/notify -r bob",
            1,
            {{"#a", "*** Removed bob from notify list", 2}},
            {},
            "[] notify=0",
            {"/notify -a bob"}},
        // A bare nick toggles.
        Row{"#a",
            "/notify bob",
            1,
            {{"#a", "*** Removed bob from notify list", 2}},
            {},
            "[] notify=0",
            {"/notify bob"}},
        Row{"#a",
            "/notify carol says hi",
            1,
            {{"#a", "*** Added carol to notify list", 2}},
            {},
            "[carol(says hi)] notify=0"},
        Row{"#a",
            "/notify +dan",
            1,
            {{"#a", "*** Added +dan to notify list", 2}},
            {},
            "[dan+] notify=0"},
        Row{"#a",
            "/notify bob",
            1,
            {{"#a", "*** Added bob to notify list", 2}},
            {},
            "[Amy bob zed] notify=0",
            {"/notify zed", "/notify Amy"}},
        Row{"#a", "/notify", 1, {{"#a", "*** Your notify list is empty", 2}}, {}, "[] notify=1"},
        Row{"#a", "/notify on", 1, {{"#a", "*** Notify is ON", 2}}, {}, "[] notify=1"},
        Row{"#a",
            "/notify off",
            1,
            {{"#a", "*** Notify is OFF", 2}},
            {},
            "[] notify=0",
            {"/notify on"}},
        Row{.where = "#a",
            .line = "/notify",
            .result = 0,
            .printed = {{"", "*** Not connected to server", 1}},
            .sent = {},
            .state = "[] notify=0",
            .setup = [] { Connected = false; }}));

TEST_F(ClientTest, NotifyListIsKeptInQuibIni) {
  run("/notify +bob from work", a->handle);
  run("/notify amy", a->handle);
  sznotify.front().wave = "/w/in.wav";
  ASSERT_TRUE(savenotify());
  EXPECT_EQ(getProfile("Notify", "n0", "", 700, szINI), "amy WAVE:/w/in.wav");
  EXPECT_EQ(getProfile("Notify", "n1", "", 700, szINI), "+bob NOTE:from work");
  resetNotify();
  writeProfile("Notify", "n3", "carol NOTE:x", szINI);  // after a gap: not read
  loadnotify();
  EXPECT_EQ(notifyState(), "[amy bob(from work)+] notify=0");
  EXPECT_EQ(sznotify.front().wave, "/w/in.wav");
}

TEST_F(ClientTest, NotifyWindowShowsWhoIsOnAndGoesAgain) {
  run("/notify bob", a->handle);
  run("/notify carol back soon", a->handle);
  for (NotifyEntry& e : sznotify) e.online = true;
  run("/notify -s", a->handle);
  ASSERT_NE(notifywin, 0);
  EXPECT_EQ(win.window(notifywin).list, (Lines{"bob ", "carol (back soon)"}));
  run("/notify -h", a->handle);
  EXPECT_EQ(notifywin, 0);
  EXPECT_EQ(exists("Notify List"), nullptr);
}

std::string urlState() {
  return fmt::format("[{}] eurl={} urlfile=[{}]", joined(szurl), opt.eurl,
                     joined(load("[Urls]", "", szURLFile, ListType::Urls)));
}

class UrlTable : public ClientTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    szURLFile = szPATH + "urls.ini";
    szurl.freelines();
    szurl.aline("?:new oneURL:http://a.example", false, 0);
    szurl.aline("+:keptURL:http://b.example", false, 0);
  }
};
TEST_P(UrlTable, SwitchesAndTidies) {
  runRow(GetParam(), urlState);
}

const std::string kUrls = "?:new oneURL:http://a.example | +:keptURL:http://b.example";

INSTANTIATE_TEST_SUITE_P(
    Url, UrlTable,
    ::testing::Values(
        Row{"#a",
            "/url on",
            1,
            {{"#a", "*** URL Catcher is ON", 1}},
            {},
            "[" + kUrls + "] eurl=1 urlfile=[]"},
        Row{"#a", "/.url off", 1, {}, {}, "[" + kUrls + "] eurl=0 urlfile=[]", {"/url on"}},
        Row{"#a", "/url", 1, {}, {}, "[" + kUrls + "] eurl=0 urlfile=[]"},
        // -d drops the addresses nobody looked at yet, and the file follows.
        Row{"#a",
            "/url -d",
            1,
            {},
            {},
            "[+:keptURL:http://b.example] eurl=0 urlfile=[+:keptURL:http://b.example]"}));

TEST_F(ClientTest, UrlHideClosesTheWindowAndMinusDLeavesAnOpenWindowsList) {
  szurl.aline("?:xURL:http://x.example", false, 0);
  ASSERT_NE(MakeNewWindow("URL List"), 0);
  run("/url -d", a->handle);
  EXPECT_EQ(joined(szurl), "?:xURL:http://x.example");
  EXPECT_EQ(ws().activeChild(), urlwin);
  run("/url hide", a->handle);
  EXPECT_EQ(urlwin, 0);
  EXPECT_EQ(exists("URL List"), nullptr);
}

std::string usersState() {
  return fmt::format("[{}] changed={}", joined(szfr), remoteChanged);
}

class FlushTable : public ClientTest, public ::testing::WithParamInterface<Row> {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    remoteChanged = false;
    szfr.freelines();
    for (const char* line : {"10:bob", "10:zed", "5:*!*@h1", ";10:zed", "=20:zed", "20:dan!*@*",
                             "30,=40:eve", "nocolon"})
      szfr.aline(line, false, 0);
  }
};
TEST_P(FlushTable, DropsNicksNoChannelHolds) {
  runRow(GetParam(), usersState);
}

INSTANTIATE_TEST_SUITE_P(
    Flush, FlushTable,
    ::testing::Values(
        Row{"#a",
            "/flush",
            1,
            {{"#a", "*** Flushed 3 nicks", 1}},
            {},
            "[10:bob | 5:*!*@h1 | ;10:zed | 20:dan!*@* | nocolon] changed=true"},
        Row{"#a",
            "/flush 20",
            1,
            {{"#a", "*** Flushed 1 nicks", 1}},
            {},
            "[10:bob | 10:zed | 5:*!*@h1 | ;10:zed | 20:dan!*@* | 30,=40:eve | nocolon] "
            "changed=true"},
        Row{"#a",
            "/flush 40",
            1,
            {{"#a", "*** Flushed 1 nicks", 1}},
            {},
            "[10:bob | 10:zed | 5:*!*@h1 | ;10:zed | =20:zed | 20:dan!*@* | nocolon] "
            "changed=true"},
        Row{"#a",
            "/flush 50",
            1,
            {{"#a", "*** No nicks needed to be flushed", 1}},
            {},
            "[10:bob | 10:zed | 5:*!*@h1 | ;10:zed | =20:zed | 20:dan!*@* | 30,=40:eve | "
            "nocolon] changed=false"},
        Row{"#a",
            "/.flush",
            1,
            {},
            {},
            "[10:bob | 5:*!*@h1 | ;10:zed | 20:dan!*@* | nocolon] changed=true"}));

}  // namespace
}  // namespace quib::test
