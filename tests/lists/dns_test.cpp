// /dns: names, dotted addresses and nicks looked up one at a time, the
// completion coming back through the frame's message.
#include <gtest/gtest.h>

#include <string>

#include "irc/addresslist.h"
#include "irc/linefixture.h"
#include "lists/dnslookup.h"
#include "script/evaluate.h"
#include "support/framedriver.h"
#include "support/pollloop.h"

namespace quib::test {
namespace {

class DnsTest : public LineTest {
 protected:
  void SetUp() override {
    LineTest::SetUp();
    loop.onDeliver = [](Hwnd, int message, std::intptr_t a, std::intptr_t b) {
      FrameMessage(message, a, b);
    };
  }
  void TearDown() override {
    resetDns();
    LineTest::TearDown();
  }
  int dns(const std::string& args) {
    return parseinput(status, "/dns " + args, std::nullopt, Mode::Typed);
  }
  bool resolved() {
    return runUntil(win, loop, [&] { return raddr.empty(); }, 10000);
  }
  PollLoop loop;
};

TEST_F(DnsTest, NamesAndAddressesAreResolved) {
  struct Case {
    const char* asked;
    const char* looking;
    const char* answer;
  };
  const Case cases[] = {
      // Looked up by name: the resolver reads the short form of the address.
      {"127.1", "*** Looking up 127.1", "*** Resolved 127.1 to 127.0.0.1"},
      {"127.0.0.1", "*** Looking up 127.0.0.1", "*** Resolved 127.0.0.1 to localhost"},
      {"no-such-host.invalid", "*** Looking up no-such-host.invalid",
       "*** Unable to resolve no-such-host.invalid"},
  };
  for (const Case& c : cases) {
    clearStatus();
    dns(c.asked);
    EXPECT_EQ(last(status), c.looking);
    ASSERT_TRUE(resolved());
    EXPECT_EQ(last(status), c.answer);
    EXPECT_EQ(shown(status).back().colour, 5);
  }
}

TEST_F(DnsTest, OneLookupAtATime) {
  dns("127.1");
  dns("127.0.0.1");
  EXPECT_EQ(last(status), "*** Still trying to resolve 127.1");
  ASSERT_TRUE(resolved());
  EXPECT_EQ(last(status), "*** Resolved 127.1 to 127.0.0.1");
  clearStatus();
  EXPECT_EQ(parseinput(status, "/dns", std::nullopt, Mode::Typed), 0);
  EXPECT_EQ(last(status), "* /dns: insufficient parameters");
}

TEST_F(DnsTest, NickIsResolvedByItsHost) {
  opt.mil = 1;
  addnick("bob", "bobby@localhost", false);
  dns("bob");
  EXPECT_EQ(last(status), "*** Looking up localhost");
  ASSERT_TRUE(resolved());
  EXPECT_EQ(last(status), "*** Resolved localhost to 127.0.0.1");
  // A nick the address list does not know is asked for first.
  Connected = true;
  dns("carol");
  EXPECT_EQ(sent(), Lines{"WHOIS carol"});
  line(":irc.test 311 me carol c 127.0.0.1 * :Carol");
  line(":irc.test 318 me carol :End of WHOIS list");
  EXPECT_EQ(last(status), "*** Looking up 127.0.0.1");
  ASSERT_TRUE(resolved());
  // Without a connection there is nobody to ask.
  Connected = false;
  dns("dave");
  EXPECT_EQ(raddr, "");
}

}  // namespace
}  // namespace quib::test
