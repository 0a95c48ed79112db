// DCC against a peer of the tests' own: exact bytes for the rules that real
// clients rarely exercise (cut lines, partial acknowledgements, more data
// than announced, sizes past 4 GiB, refused offers).
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/entrypoints.h"
#include "app/hooks.h"
#include "dcc/rawfixture.h"
#include "dcc/transferwindow.h"

namespace quib::test {
namespace {

using DccRules = RawTest;

TEST_F(DccRules, OffersOutsideTheRulesAreRefusedBeforeAnythingConnects) {
  const std::string longName(1000, 'n');
  struct Case {
    std::string request;
    std::string shown;
  } cases[] = {
      {"DCC CHAT chat 2130706433", "DCC Chat from bob rejected (invalid parameters)"},
      {"DCC CHAT chat 2130706433 80", "DCC Chat from bob rejected (invalid parameters)"},
      {"DCC CHAT chat 0 5000", "DCC Chat from bob rejected (invalid parameters)"},
      {"DCC CHAT chat 3758096385 5000", "DCC Chat from bob rejected (invalid parameters)"},
      {"DCC SEND a.zip 2130706433 70000 10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND a.zip 2130706433 1025 -10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND a.zip 2130706433 1025 9223372036854775808",
       "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND a.zip 2130706433 1025 10 extra", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND \"a b 2130706433 1025 10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND " + longName + " 2130706433 1025 10",
       "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND .. 2130706433 1025 10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND ../.bashrc 2130706433 1025 10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC SEND 255.255.255.255 1025 10", "DCC Send from bob rejected (invalid parameters)"},
      {"DCC RESUME file.ext 1025", "DCC Resume from bob rejected (invalid parameters)"},
      {"DCC RESUME file.ext 1025 100", "DCC RESUME from bob rejected (invalid request)"},
      {"DCC ACCEPT file.ext", "DCC Accept from bob rejected (invalid parameters)"},
  };
  for (const Case& c : cases) {
    request(c.request);
    EXPECT_EQ(last(status), c.shown) << c.request;
  }
  EXPECT_TRUE(szcs.empty());
  EXPECT_TRUE(szgs.empty());
  opt.das = opt.sad = 2;
  request("DCC CHAT chat 2130706433 5000");
  EXPECT_EQ(last(status), "*** Ignored DCC Chat request from bob");
  request("DCC SEND a.zip 2130706433 5000 10");
  EXPECT_EQ(last(status), "*** Ignored DCC Send request from bob");
}

TEST_F(DccRules, AFifthChatWithOneNickIsRefusedAndOurOwnOfferIsTakenOver) {
  for (int i = 0; i < 4; ++i) {
    auto& rec = *szcs.emplace_back(std::make_unique<ChatSession>());
    rec.nick = "Bob";
    rec.state = ChatState::Open;
  }
  request("DCC CHAT chat 2130706433 5000");
  EXPECT_EQ(last(status), "DCC Chat from bob rejected (max. chat sessions open)");
  resetChats();

  // bob offers while our offer to him listens: we connect to his instead.
  ASSERT_EQ(DoDCCChat("bob", 0, false), 1);
  RawPeer raw;
  request("DCC CHAT chat 2130706433 " + std::to_string(raw.listen()));
  ASSERT_EQ(szcs.size(), 1u);
  EXPECT_TRUE(runUntil([&] { return raw.accept(); }));
  EXPECT_TRUE(runUntil([&] { return szcs.front()->state == ChatState::Open; }));
}

TEST_F(DccRules, ChatLinesAreCutCleanedAndShownByKind) {
  opt.das = 1;
  RawPeer raw;
  request("DCC CHAT chat 2130706433 " + std::to_string(raw.listen()));
  ASSERT_TRUE(runUntil([&] { return raw.accept(); }));
  ASSERT_TRUE(runUntil([&] { return !szcs.empty() && szcs.front()->state == ChatState::Open; }));
  const std::size_t before = chatText().size();
  raw.send("a\tb\r\n" + std::string(1000, 'x') + "\n\x01" "ACTION hello\x01\n\x01" "ACTION\x01\n"
           "\x01" "SOUND \nbye");
  ASSERT_TRUE(runUntil([&] { return chatText().size() >= before + 5; }));
  raw.close();  // the last line has no line feed, and is still shown
  ASSERT_TRUE(runUntil([&] { return szcs.front()->state == ChatState::Idle; }));
  const Lines shown = chatText();
  const Lines expected = {"<bob> ab",
                          "<bob> " + std::string(651, 'x'),
                          "<bob> " + std::string(349, 'x'),
                          "* bob hello",
                          "<bob> \x01" "ACTION\x01",
                          "<bob> bye",
                          "DCC session closed"};
  ASSERT_GE(shown.size(), before);
  // Wrapping may split long lines for display: compare the logical text.
  std::string joined, want;
  for (std::size_t i = before; i < shown.size(); ++i) joined += shown[i];
  for (const std::string& e : expected) want += e;
  EXPECT_EQ(joined, want);
}

TEST_F(DccRules, ASoundGoesOverTheChatAndOneFromThePeerPlaysHere) {
  szWAVEL = szPATH;
  writeFile("hi.wav", "RIFF");
  opt.das = 1;
  opt.esounds = 1;
  RawPeer raw;
  request("DCC CHAT chat 2130706433 " + std::to_string(raw.listen()));
  ASSERT_TRUE(runUntil([&] { return raw.accept(); }));
  ASSERT_TRUE(runUntil([&] { return !szcs.empty() && szcs.front()->state == ChatState::Open; }));
  sent();
  // Typed in the status window to =nick, and in the chat window itself.
  processInput(status, "/sound =bob hi.wav hey");
  processInput(exists("Chat with bob")->handle, "/sound hi.wav");
  std::string got;
  const std::string expected = "\x01" "SOUND hi.wav hey\x01\n\x01" "SOUND hi.wav\x01\n";
  ASSERT_TRUE(runUntil([&] {
    raw.receive(got);
    return got.size() >= expected.size();
  }));
  EXPECT_EQ(got, expected);
  EXPECT_TRUE(sent().empty());  // nothing went by the server
  raw.send("\x01" "SOUND hi.wav back at you\x01\n");
  ASSERT_TRUE(runUntil([&] { return chatText().back() == "* bob back at you"; }));
  const Lines shown = chatText();
  EXPECT_NE(std::find(shown.begin(), shown.end(), "-> *bob* hey"), shown.end());
  EXPECT_NE(std::find(shown.begin(), shown.end(), "[SOUND]"), shown.end());
  EXPECT_EQ(win.waves, Lines(3, path("hi.wav")));
}

TEST_F(DccRules, AGetNeverWritesPastTheAnnouncedSize) {
  opt.sad = 1;
  RawPeer raw;
  request("DCC SEND data.bin 2130706433 " + std::to_string(raw.listen()) + " 1000");
  ASSERT_TRUE(runUntil([&] { return raw.accept(); }));
  ASSERT_TRUE(runUntil([&] { return !szgs.empty() && szgs.front()->fileHandle >= 0; }));
  ASSERT_EQ(raw.send(std::string(1500, 'd')), 1500u);
  ASSERT_TRUE(runUntil([&] { return szgs.front()->state == GetState::Idle; }));
  EXPECT_EQ(std::filesystem::file_size(path("download/data.bin")), 1000u);
  EXPECT_EQ(szgs.front()->received, 1000u);
  EXPECT_EQ(szgs.front()->currentMessage, "DCC Get completed");
}

TEST_F(DccRules, AGetWithoutASizeEndsWhenTheSenderCloses) {
  opt.sad = 0;  // ask, so the dialog shows what it was told
  for (const std::string size : {"", " 0"}) {
    SCOPED_TRACE("size '" + size + "'");
    win.getShown.clear();
    win.getAnswers = {path("download/u.bin")};
    RawPeer raw;
    request("DCC SEND u.bin 2130706433 " + std::to_string(raw.listen()) + size);
    ASSERT_TRUE(runUntil([&] { return raw.accept(); }));
    ASSERT_TRUE(runUntil([&] { return !szgs.empty() && szgs.front()->fileHandle >= 0; }));
    EXPECT_EQ(win.getShown.front().size, 0u);
    raw.send(std::string(300, 'u'));
    ASSERT_TRUE(runUntil([&] { return szgs.front()->received == 300; }));
    const GetTransfer& g = *szgs.front();
    EXPECT_EQ(win.window(g.window).caption, "300 Get bob u.bin");  // a count, not a percentage
    const std::vector<PanelRow> rows = getpanel(g);
    EXPECT_EQ(rows[3].value, "n/a");  // the size
    EXPECT_EQ(rows[5].value, "n/a");  // the time left
    raw.close();
    ASSERT_TRUE(runUntil([&] { return g.state == GetState::Idle; }));
    EXPECT_EQ(g.currentMessage, "DCC Get completed");
    EXPECT_EQ(readFile("download/u.bin"), std::string(300, 'u'));
    ChildClose(g.window);
    std::filesystem::remove(path("download/u.bin"));
  }
}

TEST_F(DccRules, AGetNeverLandsOnTheClientsOwnFiles) {
  opt.sad = 1;
  opt.aref = 1;
  writeFile("quib.ini", "[Text]\n");
  std::filesystem::create_directories(path("download"));
  std::filesystem::create_symlink(path("quib.ini"), path("download/quib.ini"));
  RawPeer raw;
  request("DCC SEND quib.ini 2130706433 " + std::to_string(raw.listen()) + " 10");
  runUntil([&] { return raw.accept(); }, 300);
  EXPECT_TRUE(szgs.empty());
  EXPECT_EQ(readFile("quib.ini"), "[Text]\n");
  // A folder the user chose may be the program folder's parent: the
  // settings are still refused there.
  szGetDir = home.string() + "/download/../";
  request("DCC SEND quib.ini 2130706433 " + std::to_string(raw.listen()) + " 10");
  runUntil([&] { return raw.accept(); }, 300);
  EXPECT_TRUE(szgs.empty());
  EXPECT_EQ(readFile("quib.ini"), "[Text]\n");
  // Nor onto a script loaded from a folder of its own, where gets may go.
  std::filesystem::create_directories(path("scripts"));
  writeFile("scripts/mine.txt", "[Aliases]\n");
  afile = path("scripts/mine.txt");
  szGetDir = path("scripts/");
  request("DCC SEND mine.txt 2130706433 " + std::to_string(raw.listen()) + " 10");
  runUntil([&] { return raw.accept(); }, 300);
  EXPECT_TRUE(szgs.empty());
  EXPECT_EQ(readFile("scripts/mine.txt"), "[Aliases]\n");
}

TEST_F(DccRules, ASendCountsAcknowledgementsInWholeUnitsAndPast4GiB) {
  constexpr unsigned long long kSize = 5ull << 30;  // acknowledgements wrap past 4 GiB
  const std::string file = path("sparse.bin");
  { std::ofstream(file, std::ios::binary); }
  ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(kSize)), 0);
  opt.fsend = 1;
  opt.psize = 4096;
  ASSERT_EQ(DoDCCSend("bob", file, false), 1);
  RawPeer raw;
  ASSERT_TRUE(raw.connect(offeredPort()));
  EXPECT_EQ(offer, "PRIVMSG bob :\x01" "DCC SEND sparse.bin 2130706433 " +
                       std::to_string(offeredPort()) + " 5368709120\x01");
  const SendTransfer* s = szss.front().get();
  unsigned long long got = 0;
  int pieces = 0;
  ASSERT_TRUE(runUntil(
      [&] {
        const long long n = raw.drain();
        if (n > 0) {
          got += static_cast<unsigned long long>(n);
          const std::string ack = RawPeer::ack(got);
          if (pieces < 3) {
            // The first acknowledgements come a byte or two at a time.
            raw.send(ack.substr(0, 1));
            loop.runFor(2);
            EXPECT_LE(s->acknowledged, got);
            raw.send(ack.substr(1));
            ++pieces;
          } else {
            raw.send(ack);
          }
        }
        return s->state == SendState::Idle;
      },
      120000));
  EXPECT_EQ(got, kSize);
  EXPECT_EQ(s->acknowledged, kSize);
  EXPECT_EQ(s->currentMessage, "DCC Send completed");
}

TEST_F(DccRules, AGetResumedBelow4GiBAcknowledgesPastIt) {
  constexpr unsigned long long kHeld = (4ull << 30) - 100, kSize = (4ull << 30) + 100;
  opt.sad = 1;
  opt.aref = 1;
  std::filesystem::create_directories(path("download"));
  { std::ofstream(path("download/big.bin"), std::ios::binary); }
  ASSERT_EQ(::truncate(path("download/big.bin").c_str(), static_cast<off_t>(kHeld)), 0);
  RawPeer raw;
  const std::string port = std::to_string(raw.listen());
  request("DCC SEND big.bin 2130706433 " + port + " " + std::to_string(kSize));
  Lines asked;
  ASSERT_TRUE(runUntil([&] {
    asked = sent();
    return !asked.empty();
  }));
  EXPECT_EQ(asked, (Lines{"PRIVMSG bob :\x01" "DCC RESUME file.ext " + port + " 4294967196\x01"}));
  request("DCC ACCEPT file.ext " + port + " 4294967196");
  ASSERT_TRUE(runUntil([&] { return raw.accept(); }));
  ASSERT_TRUE(runUntil([&] { return !szgs.empty() && szgs.front()->fileHandle >= 0; }));
  ASSERT_EQ(raw.send(std::string(200, 'e')), 200u);
  std::string acks;
  ASSERT_TRUE(runUntil([&] {
    raw.receive(acks);
    return szgs.front()->state == GetState::Idle;
  }));
  raw.receive(acks);
  ASSERT_GE(acks.size(), 4u);
  EXPECT_EQ(acks.substr(acks.size() - 4), RawPeer::ack(kSize));  // 100: the count wrapped
  EXPECT_EQ(szgs.front()->currentMessage, "DCC Get completed");
  EXPECT_EQ(std::filesystem::file_size(path("download/big.bin")), kSize);
}

TEST_F(DccRules, APeerThatLeavesMidFileEndsTheTransferIncomplete) {
  opt.sad = 1;
  RawPeer sender;
  request("DCC SEND part.bin 2130706433 " + std::to_string(sender.listen()) + " 1000");
  ASSERT_TRUE(runUntil([&] { return sender.accept(); }));
  ASSERT_TRUE(runUntil([&] { return !szgs.empty() && szgs.front()->fileHandle >= 0; }));
  sender.send(std::string(400, 'p'));
  ASSERT_TRUE(runUntil([&] { return szgs.front()->received == 400; }));
  sender.close();
  ASSERT_TRUE(runUntil([&] { return szgs.front()->state == GetState::Idle; }));
  EXPECT_EQ(szgs.front()->currentMessage, "DCC Get incomplete!");
  EXPECT_EQ(readFile("download/part.bin"), std::string(400, 'p'));  // what came is kept

  writeFile("ten.bin", std::string(10000, 't'));
  ASSERT_EQ(DoDCCSend("bob", path("ten.bin"), false), 1);
  RawPeer receiver;
  ASSERT_TRUE(receiver.connect(offeredPort()));
  std::string data;
  ASSERT_TRUE(runUntil([&] {
    receiver.receive(data);
    return !data.empty();
  }));
  receiver.close();
  ASSERT_TRUE(runUntil([&] { return szss.front()->state == SendState::Idle; }));
  EXPECT_EQ(szss.front()->currentMessage, "DCC Send incomplete!");
}

TEST_F(DccRules, AResumeIsAcceptedForItsPortAndATransferThatStallsTimesOut) {
  { std::ofstream(path("ten.bin"), std::ios::binary) << std::string(10000, 't'); }
  ASSERT_EQ(DoDCCSend("bob", path("ten.bin"), false), 1);
  const int port = offeredPort();
  request("DCC RESUME file.ext " + std::to_string(port) + " 6000");
  EXPECT_EQ(sent(), (Lines{"PRIVMSG bob :\x01" "DCC ACCEPT file.ext " + std::to_string(port) +
                           " 6000\x01"}));
  RawPeer raw;
  ASSERT_TRUE(raw.connect(port));
  std::string data;
  ASSERT_TRUE(runUntil([&] {
    raw.receive(data);
    if (data.size() == 512) raw.send(RawPeer::ack(6512));  // the first packet, after 6000
    return data.size() >= 1024;
  }));
  EXPECT_EQ(szss.front()->previousMessage, "Connection established");
  EXPECT_EQ(szss.front()->currentMessage, "Resuming at 6000 bytes");
  // Nothing more is acknowledged: after tod2 seconds the send ends.
  szss.front()->lastActivity -= opt.tod2 + 1;
  ticksends();
  EXPECT_EQ(szss.front()->currentMessage, "DCC Send timed out...");
  EXPECT_EQ(szss.front()->state, SendState::Idle);
}

}  // namespace
}  // namespace quib::test
