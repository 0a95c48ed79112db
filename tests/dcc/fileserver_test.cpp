// The file server against a peer of the tests' own: the shell's replies,
// listings, paging, the get limit and the idle time-out, and a peer that
// tries to leave the served folder by "..", links, absolute paths and
// other separators.
#include <sys/stat.h>

#include <fmt/printf.h>

#include <filesystem>

#include "config/settings.h"
#include "dcc/fileserver.h"
#include "dcc/rawfixture.h"

namespace quib::test {
namespace {

namespace fs = std::filesystem;

class FileServer : public RawTest {
 protected:
  void SetUp() override {
    RawTest::SetUp();
    fswarning = false;
    root = path("served");
    fs::create_directories(root + "/Sub");
    fs::create_directories(path("outside"));
    writeFile("outside/secret.txt", "secret\n");
    std::string lines;
    for (int i = 1; i <= 45; ++i) lines += fmt::sprintf("line %02d\n", i);
    writeFile("served/A.txt", lines);
    writeFile("served/big.bin", std::string(2500, 'b'));
    writeFile("served/small.bin", std::string(900, 's'));
    writeFile("served/empty.txt", "");
    writeFile("served/Sub/dirinfo.srv", "welcome to sub");  // no final line feed
    writeFile("served/Sub/n.txt", "n\n");
    fs::create_directory_symlink(path("outside"), root + "/out");
    fs::create_symlink(path("outside/secret.txt"), root + "/esc.txt");
    ::mkfifo((root + "/pipe").c_str(), 0600);
  }

  // Starts the server for bob and connects to its offer; the banner, usage
  // line and prompt have arrived.
  void connectPeer(int gets = 1, const std::string& welcome = {}) {
    ASSERT_EQ(startFileServer("bob", gets, root, welcome, false), 1);
    const int port = offeredPort();
    ASSERT_TRUE(raw.connect(port)) << offer << " " << port;
    got = receiveUntil("[" + root + "]\n");
  }
  std::string receiveUntil(const std::string& end) {
    std::string in;
    EXPECT_TRUE(runUntil([&] {
      raw.receive(in);
      return in.ends_with(end);
    })) << "waiting for " << end << " after " << in;
    return in;
  }
  // One line to the server and what it wrote until text ending in end.
  std::string say(const std::string& line, const std::string& end) {
    raw.send(line + "\n");
    return receiveUntil(end);
  }
  ChatSession* server() { return szcs.empty() ? nullptr : szcs.front().get(); }

  std::string root;
  RawPeer raw;
  std::string got;
};

TEST_F(FileServer, GreetsWithTheBannerUsageAndPrompt) {
  connectPeer();
  EXPECT_EQ(got, "Quib32 v4.52 File Server Vorlund\nUse: cd dir ls get read help quit\n[" + root +
                     "]\n");
  EXPECT_NE(exists("Serving bob"), nullptr);
  EXPECT_EQ(say("help", "exit\n"), "Use: cd dir ls get read help exit\n");
  EXPECT_EQ(say("frobnicate", "\n"), "Invalid command.\n");
}

TEST_F(FileServer, ThePeerNeverLeavesTheServedFolder) {
  const std::string prompt = "[" + root + "]\n";
  connectPeer();
  struct Case {
    const char* line;
    std::string reply;
  } cases[] = {
      {"cd ..", prompt},
      {"cd..\\..\\..", prompt},
      {"cd /etc", "Invalid format.\n"},
      {"cd ..\\..\\etc", prompt},
      {"cd a/b", "Invalid format.\n"},
      {"cd sub\\x", "Invalid format.\n"},
      {"cd a.b", "Invalid format.\n"},
      {"cd nothere", "Invalid directory.\n"},
      {"cd out", "Invalid directory.\n"},   // a link to a folder elsewhere
      {"cd pipe", "Invalid directory.\n"},
      {"get", "No filename specified.\n"},
      {"get /etc/passwd", "Invalid filename.\n"},
      {"get ../outside/secret.txt", "Invalid filename.\n"},
      {"get ..\\outside\\secret.txt", "Invalid filename.\n"},
      {"get esc.txt", "Invalid filename.\n"},  // a link to a file elsewhere
      {"get pipe", "Invalid filename.\n"},
      {"get ..", "Invalid filename.\n"},
      {"get sub", "Invalid filename.\n"},
      {"read /etc/passwd", "Invalid format.\n"},
      {"read ..\\outside\\secret.txt", "Invalid format.\n"},
      {"read esc.txt", "Unable to access specified file.\n"},
      {"read pipe", "Unable to access specified file.\n"},
      {"read empty.txt", "Unable to access specified file.\n"},
      {"read", "No filename specified.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(say(c.line, c.reply.substr(c.reply.size() - 2)), c.reply) << c.line;
  EXPECT_TRUE(sent().empty());  // nothing was offered
  // Neither the link nor the folder above show in a listing.
  const std::string list = say("dir", "End of list.\n");
  EXPECT_EQ(list.find("out"), std::string::npos) << list;
  EXPECT_EQ(list.find("esc"), std::string::npos) << list;
  EXPECT_EQ(list.find(".."), std::string::npos) << list;

  // Lines of 10,000 bytes and binary garbage are only more unknown commands.
  raw.send(std::string(10000, 'x') + "\n" + std::string("\x00\xff\x01\x80 \x1b[2J\n", 10));
  EXPECT_EQ(say("help", "exit\n").substr(0, 17), "Invalid command.\n");
  EXPECT_EQ(server()->state, ChatState::Open);
}

TEST_F(FileServer, ChangesIntoSubfoldersIgnoringCaseAndShowsTheirInfo) {
  connectPeer();
  EXPECT_EQ(say("cd SUB", root + "/Sub]\n"), "welcome to sub\n[" + root + "/Sub]\n");
  EXPECT_EQ(say("dir", "End of list.\n"), "[" + root + "/Sub/*]\n..\nn.txt" +
                                               std::string(23 - 5 - 2, ' ') + "2b\nEnd of list.\n");
  EXPECT_EQ(say("cd ..", root + "]\n"), "[" + root + "]\n");
}

TEST_F(FileServer, ListsFoldersFirstWithSizesOrWide) {
  connectPeer();
  const std::string head = "[" + root + "/*]\n";
  EXPECT_EQ(say("dir -k", "End of list.\n"), head +
                                                "SUB\n"
                                                "a.txt              360b\n"
                                                "big.bin              2k\n"
                                                "empty.txt            0b\n"
                                                "small.bin          900b\n"
                                                "End of list.\n");
  EXPECT_EQ(say("dir -b *.BIN", "End of list.\n"), "[" + root + "/*.BIN]\n"
                                                   "big.bin           2500b\n"
                                                   "small.bin          900b\n"
                                                   "End of list.\n");
  const std::string cell = "%-15s";
  EXPECT_EQ(say("ls -3", "End of list.\n"),
            head + fmt::sprintf(cell + "  " + cell + "  " + cell + "\n", "SUB", "a.txt", "big.bin") +
                fmt::sprintf(cell + "  " + cell + "\n", "empty.txt", "small.bin") +
                "End of list.\n");
}

TEST_F(FileServer, ReadsAFileInPagesWithItsShare) {
  connectPeer();
  auto page = [](int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) text += fmt::sprintf("line %02d\n", i);
    return text;
  };
  // 45 lines of 8 bytes: 160 of 360 bytes after the first page.
  const std::string prompt = "[" + root + "]\n";
  EXPECT_EQ(say("read a.txt", "stop]\n"), page(1, 20) + "[44% read, 'C' for more, 'S' to stop]\n");
  EXPECT_EQ(say("c", "stop]\n"), page(21, 40) + "[88% read, 'C' for more, 'S' to stop]\n");
  EXPECT_EQ(say("C", prompt), page(41, 45) + prompt);
  // Any other answer stops; the page length is bounded and stays.
  EXPECT_EQ(say("read -2 a.txt", "stop]\n"), page(1, 5) + "[11% read, 'C' for more, 'S' to stop]\n");
  EXPECT_EQ(say("s", prompt), prompt);
  EXPECT_EQ(say("read a.txt", "stop]\n"), page(1, 5) + "[11% read, 'C' for more, 'S' to stop]\n");
  EXPECT_EQ(say("dir", prompt), prompt);
  EXPECT_EQ(say("read -100 a.txt", prompt), page(1, 45) + prompt);
}

TEST_F(FileServer, OffersFilesUpToTheGetLimit) {
  connectPeer(1);
  raw.send("get A.TXT\n");
  ASSERT_TRUE(runUntil([&] { return !szss.empty(); }));
  EXPECT_EQ(offeredPort() > 0, true);
  EXPECT_TRUE(offer.starts_with("PRIVMSG bob :\x01" "DCC SEND A.txt 2130706433 ")) << offer;
  EXPECT_TRUE(offer.ends_with(" 360\x01")) << offer;
  EXPECT_EQ(say("get big.bin", "\n"), "Max. number of gets in progress.\n");
}

TEST_F(FileServer, WarnsAnIdlePeerThenClosesAndExitEndsTheSession) {
  opt.tod3 = 120;
  connectPeer();
  server()->lastActivity -= 90;
  tickfileservers();
  EXPECT_EQ(receiveUntil("\n"), "Closing Idle connection in 30 seconds...\n");
  tickfileservers();  // once only
  server()->lastActivity -= 31;
  tickfileservers();
  EXPECT_EQ(exists("Serving bob"), nullptr);
  EXPECT_EQ(last(status), "Fileserver to bob timed out...");
  EXPECT_TRUE(szcs.empty());

  connectPeer();
  raw.send("exit\n");
  EXPECT_TRUE(runUntil([&] { return szcs.empty(); }));
  EXPECT_EQ(exists("Serving bob"), nullptr);
}

TEST_F(FileServer, TheWarningCanCancelAndRemembersItsCheckBox) {
  fswarning = true;
  win.checkAnswer = false;
  win.choices = {1};
  EXPECT_EQ(startFileServer("bob", 1, root, {}, false), 0);
  EXPECT_EQ(last(status), "*** Fileserver session cancelled");
  EXPECT_FALSE(fswarning);
  EXPECT_NE(readFile("quib.ini").find("Warning=Off"), std::string::npos);
  EXPECT_TRUE(szcs.empty());
}

}  // namespace
}  // namespace quib::test
