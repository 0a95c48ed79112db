// The user list: finding a person's levels, what a level list grants,
// merging level lists, and the user commands with their messages.
#include "remote/users.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "remote/addressrequests.h"
#include "script/commandfixture.h"

namespace quib::test {
namespace {

using Lines = std::vector<std::string>;

void setUsers(const Lines& entries) {
  szfr.freelines();
  for (const std::string& e : entries) szfr.aline(e, false, 0);
}

Lines users() {
  Lines out;
  for (const LineNode& n : szfr) out.push_back(n.text);
  return out;
}

class UsersTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    freewi();
    szfr.freelines();
    remoteChanged = false;
  }
  void TearDown() override {
    freewi();
    CommandTest::TearDown();
  }
};

struct Merge {
  const char* old;
  const char* given;
  bool add;
  const char* result;
  bool changed;
};

TEST(LevelMerge, AddingAndRemovingLevels) {
  const Merge cases[] = {
      {"10,=20", "5", true, "5,=20", true},
      {"10", "=30", true, "10,=30", true},
      {"10", "=10", true, "=10", true},
      {"", "20", true, "20", true},
      {"", "10,20", true, "10,=20", true},
      {"", "=15", true, "=15", true},
      {"10", "10", true, "10", false},
      {"10,=20", "=20", true, "10,=20", false},
      {"10,=20", "20", true, "20", true},
      {"=10", "5", true, "5,=10", true},
      {"10", "0,-3,x", true, "10", false},
      {"", "0", true, "", false},
      {"10,=20", "5,30,=20", true, "5,=20,=30", true},
      {"10,=20", "20", false, "10", true},
      {"10", "10", false, "", true},
      {"10,=20", "30", false, "10,=20", false},
      {"10,=20,=30", "=10,30", false, "=20", true},
  };
  for (const Merge& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.add ? "adding " : "removing ") << c.given
                                      << (c.add ? " to " : " from ") << c.old);
    std::string out = "stale";
    EXPECT_EQ(level(c.old, c.given, out, c.add), c.changed);
    EXPECT_EQ(out, c.result);
  }
}

TEST(LevelMerge, TakesFortyItemsOfAList) {
  std::string given, expected;
  for (int n = 1; n <= 45; ++n) given += (n > 1 ? "," : "") + std::to_string(n);
  for (int n = 1; n <= 40; ++n) expected += n > 1 ? ",=" + std::to_string(n) : "1";
  std::string out;
  EXPECT_TRUE(level("", given, out, true));
  EXPECT_EQ(out, expected);
}

struct Lookup {
  Lines entries;
  const char* nick;
  const char* address;
  bool banmask;
  int level;
  const char* levels;
  const char* matched;
};

TEST_F(UsersTest, FindingAPersonsLevels) {
  const Lookup cases[] = {
      {{"5:bob"}, "BOB", "", false, 5, "5#", "bob"},
      {{"7:*!*@*.example.org"}, "bob", "u@h.example.org", false, 7, "7#", "*!*@*.example.org"},
      {{"7:*!*@*.example.org"}, "bob", "", false, 1, "1#", ""},
      {{"7:bob!u@H.example.org"}, "bob", "u@h.example.org", false, 7, "7#", "bob!u@H.example.org"},
      {{"3:b*"}, "bob", "", false, 3, "3#", "b*"},
      {{"3:b*", "9:bob"}, "bob", "", false, 3, "3#", "b*"},
      {{";5:bob", "rem 5:bob", "REM5:bob", "5 bob", "5:", "6:bob"},
       "bob",
       "",
       false,
       6,
       "6#",
       "bob"},
      {{"  10,=20 :  bob the builder"}, "bob", "", false, 10, "10,=20 #", "bob"},
      {{"=10:bob"}, "bob", "", false, 10, "=10#", "bob"},
      {{"x:bob", "5:bob"}, "bob", "", false, 1, "1#", "bob"},
      {{"8:nick!*@h1"}, "*!*@h1", "", true, 8, "8#", "nick!*@h1"},
      {{"8:nick!*@h1"}, "*!*@h1", "", false, 1, "1#", ""},
      {{"8:nick!*@h2"}, "*!*@h1", "", true, 1, "1#", ""},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.nick << " in " << ::testing::PrintToString(c.entries));
    setUsers(c.entries);
    std::string levels = "stale", matched = "stale";
    EXPECT_EQ(finduserlevels(c.nick, c.address, levels, matched, c.banmask), c.level);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(matched, c.matched);
  }
  opt.rdl = 4;
  setUsers({});
  std::string levels, matched;
  EXPECT_EQ(finduserlevels("bob", "", levels, matched), 4);
  EXPECT_EQ(levels, "4#");
}

struct Grant {
  const char* entry;
  int wanted;
  bool exact;
  bool granted;
};

// What a person matching the entry may run, definition level by level.
TEST_F(UsersTest, WhatALevelListGrants) {
  const Grant cases[] = {
      {"10,=20:*!*@h1", 1, false, true},   {"10,=20:*!*@h1", 10, false, true},
      {"10,=20:*!*@h1", 15, false, false}, {"10,=20:*!*@h1", 20, false, true},
      {"10,=20:*!*@h1", 21, false, false}, {"10,=20:*!*@h1", 5, true, false},
      {"10,=20:*!*@h1", 10, true, true},   {"10,=20:*!*@h1", 20, true, true},
      {"=10:*!*@h1", 9, false, false},     {"=10:*!*@h1", 10, false, true},
      {"=10:*!*@h1", 11, false, false},    {"10,20:*!*@h1", 15, false, false},
      {"10,20:*!*@h1", 20, false, true},   {"+10:*!*@h1", 5, false, false},
      {"+10:*!*@h1", 10, false, true},     {"nobody:*!*@h2", 1, false, true},
      {"nobody:*!*@h2", 2, false, false},
  };
  for (const Grant& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.entry << " level " << c.wanted << (c.exact ? " exact" : ""));
    setUsers({c.entry});
    std::string levels, matched;
    finduserlevels("bob", "u@h1", levels, matched);
    EXPECT_EQ(grantslevel(levels, c.wanted, c.exact), c.granted);
  }
}

struct UserCommand {
  Lines before;
  const char* line;
  Lines after;
  std::vector<Shown> shown;  // in #a, where the command runs
  int result;
};

TEST_F(UsersTest, UserCommandsChangeTheListAndSaySo) {
  const UserCommand cases[] = {
      {{}, "/auser 10 bob", {"10:bob"}, {{"* Added bob to user list", 1}}, 1},
      {{}, "/auser 10,20 bob", {"10,=20:bob"}, {{"* Added bob to user list", 1}}, 1},
      {{}, "/auser 10 *!*@h1", {"10:*!*@h1"}, {{"* Added *!*@h1 to user list", 1}}, 1},
      {{}, "/auser -a 5 bob", {"5:bob"}, {{"* Added bob to user list", 1}}, 1},
      {{"10,=20:bob"}, "/auser -a 5 bob", {"5,=20:bob"}, {{"* Added level(s) to user bob", 1}}, 1},
      {{"10:BOB"}, "/auser -A =30 bob", {"10,=30:BOB"}, {{"* Added level(s) to user bob", 1}}, 1},
      {{"10:bob"}, "/auser -a 10 bob", {"10:bob"}, {}, 1},
      {{"1:x", "10,=20:bob", "2:y"},
       "/auser 5 bob",
       {"1:x", "2:y", "5:bob"},
       {{"* Added bob to user list", 1}},
       1},
      {{}, "/.auser 10 bob", {"10:bob"}, {}, 1},
      {{}, "/auser 0 bob", {}, {}, 1},
      {{}, "/auser 10", {}, {{"* /auser: insufficient parameters", 1}}, 0},
      {{"10:bob", "5:carol"}, "/ruser bob", {"5:carol"}, {{"* Removed bob from user list", 1}}, 1},
      {{"10,=20:bob"}, "/ruser 20 bob", {"10:bob"}, {{"* Removed level(s) from user bob", 1}}, 1},
      {{"10,=20:bob"}, "/ruser =20 bob", {"10:bob"}, {{"* Removed level(s) from user bob", 1}}, 1},
      {{"10:bob"}, "/ruser 10 bob", {}, {{"* Removed bob from user list", 1}}, 1},
      {{"10:bob"}, "/ruser 30 bob", {"10:bob"}, {}, 1},
      {{"10:bob"}, "/ruser dan", {"10:bob"}, {{"* No such user in user list", 1}}, 1},
      {{"1:nick!*@*", "2:nick*!*@h1", "3:nickname", "4:other", ";5:nick"},
       "/ruser nick!",
       {"4:other", ";5:nick"},
       {{"* Removed nick! from user list", 1}},
       1},
      {{"10:bob"}, "/.ruser bob", {}, {}, 1},
      {{}, "/ruser", {}, {{"* /ruser: insufficient parameters", 1}}, 0},
      {{}, "/ruser 10", {}, {{"* /ruser: insufficient parameters", 1}}, 0},
      {{"10:a", "10,=20:b", "=10:c", "20:d", ";10:e", "10"},
       "/rlevel 10",
       {"=10:c", "20:d", ";10:e", "10"},
       {{"*** Removed level(s) from 2 users", 1}},
       1},
      {{"10,=20:b", "20:d", "5:e"},
       "/rlevel -r 20",
       {"10:b", "5:e"},
       {{"*** Removed level(s) from 2 users", 1}},
       1},
      {{"10:a"}, "/rlevel 99", {"10:a"}, {{"*** No users in user list matched/removed", 1}}, 1},
      {{"10:a"}, "/.rlevel 10", {}, {}, 1},
      {{}, "/rlevel", {}, {{"* /rlevel: insufficient parameters", 1}}, 0},
      {{}, "/rlevel -r", {}, {{"* /rlevel: insufficient parameters", 1}}, 0},
  };
  for (const UserCommand& c : cases) {
    SCOPED_TRACE(c.line);
    setUsers(c.before);
    remoteChanged = false;
    clearAll();
    EXPECT_EQ(run(c.line, a->handle), c.result);
    EXPECT_EQ(users(), c.after);
    EXPECT_EQ(shown(a->handle), c.shown);
    EXPECT_EQ(remoteChanged, c.before != c.after);
    EXPECT_EQ(sent(), Lines{});
  }
}

TEST_F(UsersTest, UserListByLevel) {
  const Lines entries = {"5:a", "10:b", "=10:c", "20:d", ";10:e", "x:f", "10"};
  struct Listing {
    const char* line;
    Lines listed;
  };
  const Listing cases[] = {
      {"/ulist >10", {"10:b", "=10:c", "20:d"}},
      {"/ulist <10", {"5:a", "10:b", "=10:c"}},
      {"/ulist 10", {"10:b", "=10:c"}},
      {"/ulist =10", {"10:b", "=10:c"}},
      {"/ulist >0", {}},
      {"/ulist 0", {}},
  };
  setUsers(entries);
  for (const Listing& c : cases) {
    SCOPED_TRACE(c.line);
    clearAll();
    clearStatus();
    EXPECT_EQ(run(c.line, a->handle), 1);
    std::vector<Shown> expected = {{"* Remote users list:", 1}};
    for (const std::string& l : c.listed) expected.push_back({l, 2});
    expected.push_back({"* End of users list", 1});
    EXPECT_EQ(shown(status), expected);
    const Lines all = lines(status);
    EXPECT_EQ(all.front(), SP);
    EXPECT_EQ(all.back(), SP);
    EXPECT_TRUE(shown(a->handle).empty());
  }
  clearStatus();
  EXPECT_EQ(run("/ulist", a->handle), 0);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"* /ulist: No user level specified", 1}}));
  EXPECT_EQ(users(), entries);
}

TEST_F(UsersTest, DefaultLevelIsKeptWithinRange) {
  const std::pair<const char*, int> cases[] = {
      {"/dlevel 7", 7},     {"/dlevel 0", 1}, {"/dlevel -3", 1}, {"/dlevel 5000", 999},
      {"/dlevel 999", 999}, {"/dlevel", 999}, {"/dlevel x", 1},
  };
  for (const auto& [line, rdl] : cases) {
    SCOPED_TRACE(line);
    clearAll();
    EXPECT_EQ(run(line, a->handle), 1);
    EXPECT_EQ(opt.rdl, rdl);
    EXPECT_EQ(
        shown(a->handle),
        (std::vector<Shown>{{"* Remote default user level is set to " + std::to_string(rdl), 1}}));
  }
  clearAll();
  run("/.dlevel 3", a->handle);
  EXPECT_EQ(opt.rdl, 3);
  EXPECT_TRUE(shown(a->handle).empty());
}

// /guser and /ruser with a type make the mask from the address list when it
// is kept, without asking the server.
TEST_F(UsersTest, KnownAddressesMakeTheMaskAtOnce) {
  opt.mil = 1;
  addnick("bob", "~bobby@h1.example.org", false);
  run("/guser 10 bob 3", a->handle);
  EXPECT_EQ(users(), Lines{"10:*!*bobby@*.example.org"});
  EXPECT_EQ(shown(a->handle),
            (std::vector<Shown>{{"* Added bob (*!*bobby@*.example.org) to user list", 1}}));
  clearAll();
  run("/guser -a =20 bob 3", a->handle);
  EXPECT_EQ(users(), Lines{"10,=20:*!*bobby@*.example.org"});
  EXPECT_EQ(shown(a->handle),
            (std::vector<Shown>{{"* Added level(s) to user bob (*!*bobby@*.example.org)", 1}}));
  clearAll();
  run("/guser 5 bob", a->handle);
  EXPECT_EQ(users(), (Lines{"10,=20:*!*bobby@*.example.org", "5:bob!*bobby@h1.example.org"}));
  clearAll();
  run("/ruser 10 bob 3", a->handle);
  EXPECT_EQ(users(), (Lines{"=20:*!*bobby@*.example.org", "5:bob!*bobby@h1.example.org"}));
  EXPECT_EQ(shown(a->handle),
            (std::vector<Shown>{{"* Removed level(s) from user *!*bobby@*.example.org", 1}}));
  EXPECT_EQ(sent(), Lines{});
  EXPECT_TRUE(wiln().empty());

  // Removing by type needs the server even for a known nick.
  Connected = false;
  clearAll();
  EXPECT_EQ(run("/ruser bob 0", a->handle), 0);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Not connected to server", 1}}));
  // Adding does not.
  clearAll();
  EXPECT_EQ(run("/guser 1 bob 2", a->handle), 1);
  EXPECT_EQ(users().back(), "1:*!*@h1.example.org");
  // An unknown nick does.
  clearAll();
  EXPECT_EQ(run("/guser 1 dan", a->handle), 0);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"*** Not connected to server", 1}}));
  EXPECT_EQ(run("/guser 1", a->handle), 0);
  EXPECT_EQ(last(a->handle), "* /guser: insufficient parameters");
}

// A report window closed before the reply arrives: the status window reports.
TEST_F(UsersTest, ReportsOfAClosedWindowGoToTheStatusWindow) {
  const Hwnd gone = bob->handle;
  chfree(bob);
  doauser("bob", "10", true, gone, "bob", true);
  EXPECT_EQ(shown(status), (std::vector<Shown>{{"* Added bob to user list", 1}}));
  clearAll();
  clearStatus();
  doruser("bob", "", 0, true);
  EXPECT_TRUE(shown(status).empty());
  EXPECT_TRUE(szfr.empty());
}

}  // namespace
}  // namespace quib::test
