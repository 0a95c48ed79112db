// A peer's RESUME requests for an offered send, as the server delivers them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/frame.h"
#include "app/window.h"
#include "config/settings.h"
#include "dcc/transfer.h"
#include "dcc/wiring.h"
#include "irc/parser.h"
#include "net/connection.h"
#include "net/flood.h"
#include "net/serverpair.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

class ResumeRequestTest : public QuibTest {
 protected:
  void SetUp() override {
    QuibTest::SetUp();
    resetConnection();
    wireDcc();
    makeStatus();
    szNickName = {"alice", "alice_"};
    ASSERT_TRUE(server.open());
    Connected = true;
    auto offered = std::make_unique<SendTransfer>();
    offered->state = SendState::Offered;
    offered->nick = "bob";
    offered->port = 41909;
    szss.push_back(std::move(offered));
  }
  void TearDown() override {
    resetSends();
    resetConnection();
    server.close();
    QuibTest::TearDown();
  }
  ServerPair server;
};

TEST_F(ResumeRequestTest, IsAcceptedButARepeatingPeerGetsOnlyAFewAnswers) {
  for (const bool protection : {false, true}) {
    SCOPED_TRACE(protection);
    flood.preventflood = protection;
    autoreplies.reset();
    for (int i = 0; i < 1000; ++i)
      parseline(":bob!u@peer.example PRIVMSG alice :\x01" "DCC RESUME file.ext 41909 1000\x01");
    const std::string sent = server.reads();
    const std::string accept = "PRIVMSG bob :\x01" "DCC ACCEPT file.ext 41909 1000\x01\n";
    std::size_t accepts = 0;
    for (std::size_t at = sent.find(accept); at != std::string::npos;
         at = sent.find(accept, at + 1))
      ++accepts;
    EXPECT_GE(accepts, 1u) << sent;
    EXPECT_LE(accepts + wsln.numlines(), static_cast<std::size_t>(kAutoReplies)) << sent;
    EXPECT_EQ(szss.front()->resumeMark, 1000u);
    wsln.freelines();
  }
}

}  // namespace
}  // namespace quib::test
