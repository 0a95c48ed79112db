// The channel dialog: what it shows of a channel's topic, modes and bans,
// what the own status lets change, and the lines Apply and Unban send.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/framenumbers.h"
#include "irc/linefixture.h"
#include "lists/channeldialog.h"
#include "script/commands.h"
#include "script/evaluate.h"

namespace quib::test {
namespace {

// What the dialog was shown, and how it answers.
ChannelFields shownFields;
ChannelAnswer nextAnswer;
int dialogsShown = 0;

class ChannelDialogTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    Connected = true;
    dialogsShown = 0;
    nextAnswer = {};
    setChannelDialog([](const ChannelFields& shown) {
      shownFields = shown;
      ++dialogsShown;
      ChannelAnswer a = nextAnswer;
      if (a.action != ChannelAction::Cancel && a.fields.channel.empty()) a.fields = shown;
      return a;
    });
    chan = channel("#c", {"me", "bob"});
  }
  void TearDown() override {
    setChannelDialog(nullptr);
    LineTest::TearDown();
  }
  ChannelFields fieldsFor(const std::string& modes, bool op) {
    chan->setModes(modes);
    user("me", chan, kNickSet, op ? kStatusOp : kStatusNormal);
    return channelfields(chan, {});
  }
  void deliverPosted() {
    while (!win.posted.empty()) {
      const PostedMessage m = win.posted.front();
      win.posted.pop_front();
      FrameMessage(m.message, m.a, m.b);
    }
  }
  WindowRecord* chan = nullptr;
};

TEST_F(ChannelDialogTest, ModesTextFillsTheFields) {
  struct Case {
    const char* modes;
    const char* key;
    const char* limit;
    const char* boxes;  // the ticked ones of n, t, i, m, p, s
  };
  const Case cases[] = {
      {"[+ntkl 10 sekrit]", "sekrit", "10", "nt"},
      {"[+ntl 25]", "", "25", "nt"},
      {"[+imps]", "", "", "imps"},
      {"[+k]", "", "", ""},  // a key the server did not show
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modes);
    const ChannelFields f = fieldsFor(c.modes, true);
    EXPECT_EQ(f.key, c.key);
    EXPECT_EQ(f.keyed, *c.key != '\0');
    EXPECT_EQ(f.limit, c.limit);
    EXPECT_EQ(f.limited, *c.limit != '\0');
    std::string ticked;
    for (const auto& [letter, on] : {std::pair{'n', f.n}, {'t', f.t}, {'i', f.i}, {'m', f.m},
                                     {'p', f.p}, {'s', f.s}})
      if (on) ticked += letter;
    EXPECT_EQ(ticked, c.boxes);
  }
}

TEST_F(ChannelDialogTest, OwnStatusDecidesWhatMayChange) {
  struct Case {
    const char* modes;
    bool op;
    bool canApply, topic, modesEditable;
    const char* status;
  };
  const Case cases[] = {
      {"[+nt]", true, true, true, true, "You are a Channel Operator and can change these settings"},
      {"[+n]", false, true, true, false,
       "You are not a Channel Operator and can only change the topic"},
      {"[+nt]", false, false, false, false,
       "You are not a Channel Operator and cannot change these settings"},
  };
  for (const Case& c : cases) {
    const ChannelFields f = fieldsFor(c.modes, c.op);
    EXPECT_EQ(f.canApply, c.canApply) << c.modes << c.op;
    EXPECT_EQ(f.topicEditable, c.topic) << c.modes << c.op;
    EXPECT_EQ(f.modesEditable, c.modesEditable) << c.modes << c.op;
    EXPECT_EQ(f.status, c.status);
  }
}

TEST_F(ChannelDialogTest, ApplySendsTheTopicAndEveryBox) {
  chan->setTopic("old topic");
  struct Case {
    const char* modes;
    bool op;
    void (*edit)(ChannelFields&);
    bool topicEdited;
    Lines lines;
  };
  const Case cases[] = {
      // Nothing changed: every box still goes, the unticked limit in "-".
      {"[+nt]", true, [](ChannelFields&) {}, false, {"MODE #c +nt-impsl "}},
      {"[+nt]", true, [](ChannelFields& f) { f.topic = "new topic"; }, true,
       {"TOPIC #c :new topic", "MODE #c +nt-impsl "}},
      // An edited topic equal to the old one is not sent.
      {"[+n]", false, [](ChannelFields&) {}, true, {}},
      {"[+n]", false, [](ChannelFields& f) { f.topic = "mine"; }, true, {"TOPIC #c :mine"}},
      {"[+n]", true,
       [](ChannelFields& f) {
         f.limited = true;
         f.limit = "30";
         f.keyed = true;
         f.key = "pass";
         f.i = true;
       },
       false, {"MODE #c +nilk-tmps 30 pass"}},
      {"[+nk pass]", true, [](ChannelFields& f) { f.keyed = false; }, false,
       {"MODE #c +n-timpslk pass"}},
      // A limit of 0 is no limit.
      {"[+n]", true,
       [](ChannelFields& f) {
         f.limited = true;
         f.limit = "0";
       },
       false, {"MODE #c +n-timps "}},
  };
  for (const Case& c : cases) {
    const ChannelFields shown = fieldsFor(c.modes, c.op);
    ChannelFields edited = shown;
    c.edit(edited);
    EXPECT_EQ(applylines(chan, shown, edited, c.topicEdited), c.lines) << c.modes;
  }
}

TEST_F(ChannelDialogTest, UnbanGoesInGroupsOfThree) {
  EXPECT_EQ(unbanlines("#c", {"m1", "m2", "m3", "m4", "m5", "m6", "m7"}),
            (Lines{"MODE #c -bbb m1 m2 m3", "MODE #c -bbb m4 m5 m6", "MODE #c -b m7"}));
  EXPECT_TRUE(unbanlines("#c", {}).empty());
}

TEST_F(ChannelDialogTest, RequestedBanListOpensTheDialog) {
  chan->setModes("[+nt]");
  user("me", chan, kNickSet, kStatusOp);
  ASSERT_EQ(parseinput(chan->handle, "/channel", std::nullopt, Mode::Typed), 0);
  EXPECT_EQ(sent(), Lines{"MODE #c +b"});
  line(":irc.test 367 me #c *!*@a.example bob 1700000000");
  line(":irc.test 367 me #other *!*@elsewhere bob 1700000000");  // not asked for
  line(":irc.test 367 me #c");                                   // no mask
  line(":irc.test 367 me #c *!*@b.example bob 1700000000");
  nextAnswer.action = ChannelAction::Unban;
  nextAnswer.unban = {"*!*@b.example"};
  line(":irc.test 368 me #c :End of Channel Ban List");
  EXPECT_EQ(dialogsShown, 0);  // it opens from the posted message
  deliverPosted();
  ASSERT_EQ(dialogsShown, 1);
  EXPECT_EQ(shownFields.bans, (Lines{"*!*@a.example", "*!*@b.example"}));
  EXPECT_EQ(sent(), (Lines{"MODE #c -b *!*@b.example", "MODE #c +nt-impsl "}));
  EXPECT_FALSE(InChanDialog());
  EXPECT_EQ(chantimer, 0);
  EXPECT_TRUE(szbl.empty());
  // Ban lists nobody asked for are shown as they come.
  line(":irc.test 367 me #c *!*@c.example bob 1700000000");
  line(":irc.test 368 me #c :End of Channel Ban List");
  deliverPosted();
  EXPECT_EQ(dialogsShown, 1);
}

TEST_F(ChannelDialogTest, ChannelGoneBeforeTheDialog) {
  parseinput(chan->handle, "/channel", std::nullopt, Mode::Typed);
  sent();
  line(":irc.test 368 me #c :End of Channel Ban List");
  ChildClose(chan->handle);
  sent();
  deliverPosted();
  EXPECT_EQ(dialogsShown, 0);
  EXPECT_EQ(last(status), "*** Error retrieving channel information");
  EXPECT_EQ(chbl, 0);
}

}  // namespace
}  // namespace quib::test
