// What the user is asked about offers from others, and how the answers act:
// the get dialog, the file-exists dialog with auto-resume, and the chat
// request, against a peer of the tests' own.
#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/entrypoints.h"
#include "config/options.h"
#include "config/settings.h"
#include "dcc/nickhistory.h"
#include "dcc/rawfixture.h"

namespace quib::test {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kOffered = 1000;

class Asking : public RawTest {
 protected:
  void SetUp() override {
    RawTest::SetUp();
    opt.sad = opt.das = 0;  // ask
  }
  // bob offers name of kOffered bytes from the peer's port.
  void offer(RawPeer& raw, const std::string& name) {
    port = raw.listen();
    request("DCC SEND " + name + " 2130706433 " + std::to_string(port) + " " +
            std::to_string(kOffered));
  }
  // The peer sends what is still missing once the program connects; false
  // when it never connects.
  bool serve(RawPeer& raw, std::size_t from = 0) {
    if (!runUntil([&] { return raw.accept(); }, 1000)) return false;
    if (!runUntil([&] { return !szgs.empty() && szgs.front()->fileHandle >= 0; })) return false;
    raw.send(std::string(kOffered - from, 'd'));
    return runUntil([&] { return szgs.front()->state == GetState::Idle; });
  }
  // Whether the program connected to the peer within a short while.
  bool connects(RawPeer& raw) { return runUntil([&] { return raw.accept(); }, 300); }

  int port = 0;
};

TEST_F(Asking, TheGetDialogShowsTheOfferAndItsAnswerSettlesTheTarget) {
  fs::create_directories(path("elsewhere"));
  struct Case {
    std::optional<std::string> saveAs;  // none: Cancel, closing or the time-out
    bool minimize;
    std::string lands;  // where the file arrives; empty: nowhere
    bool refused = false;  // the target is refused with the offer's message
  } cases[] = {
      {std::nullopt, false, ""},
      {path("download/a.bin"), false, "download/a.bin"},
      {path("elsewhere/b.bin"), true, "elsewhere/b.bin"},
      {"c.bin", false, "download/c.bin"},  // a bare name goes to the get folder
      {path("download/.hidden"), false, "", true},
      {path("mine.ini"), false, "", true},  // beside the settings
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.saveAs.value_or("cancelled"));
    win.getShown.clear();
    win.getAnswers = {c.saveAs};
    win.getMinimize = c.minimize;
    const auto refusals = [&] {
      const Lines said = text(status);
      return std::count(said.begin(), said.end(), "DCC Send from bob rejected (invalid parameters)");
    };
    const auto before = refusals();
    RawPeer raw;
    offer(raw, "a.bin");
    ASSERT_TRUE(runUntil([&] { return !win.getShown.empty(); }));
    const DccGetFields& shown = win.getShown.front();
    EXPECT_EQ(shown.nick, "bob");
    EXPECT_EQ(shown.fileName, "a.bin");
    EXPECT_EQ(shown.size, kOffered);
    EXPECT_EQ(shown.peerAddress, "127.0.0.1");
    EXPECT_EQ(shown.saveAs, path("download/a.bin"));
    if (c.lands.empty()) {
      EXPECT_FALSE(connects(raw));
      EXPECT_TRUE(szgs.empty());
      EXPECT_EQ(refusals() - before, c.refused ? 1 : 0);
      continue;
    }
    ASSERT_TRUE(serve(raw));
    EXPECT_EQ(szgs.front()->currentMessage, "DCC Get completed");
    EXPECT_EQ(readFile(c.lands), std::string(kOffered, 'd'));
    const fs::path name = fs::path(c.lands).filename();
    const WindowRecord* w = exists("Get bob " + name.string());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(ws().showState(w->handle) == ShowState::Minimized, c.minimize);
    EXPECT_EQ(opt.minget, c.minimize ? 1 : 0);
    ChildClose(w->handle);
  }
  EXPECT_FALSE(fs::exists(path("download/.hidden")));
  EXPECT_FALSE(fs::exists(path("mine.ini")));
}

TEST_F(Asking, AnExistingFileIsOverwrittenResumedOrRenamedAsAnswered) {
  struct Case {
    const char* what;
    bool autoResume;
    std::deque<FileExists> answers;
    std::deque<std::optional<std::string>> targets;  // the get dialog, after the first
    bool asked;            // the file-exists dialog showed
    bool resumes;          // RESUME at the size held, then the rest
    std::string lands;     // where the offered bytes go; empty: nowhere
  } cases[] = {
      {"overwrite", false, {FileExists::Overwrite}, {}, true, false, "download/a.bin"},
      {"resume", false, {FileExists::Resume}, {}, true, true, "download/a.bin"},
      {"auto-resume", true, {}, {}, false, true, "download/a.bin"},
      {"rename", false, {FileExists::None}, {path("download/b.bin")}, true, false, "download/b.bin"},
      {"rename, then cancel", false, {FileExists::None}, {std::nullopt}, true, false, ""},
  };
  constexpr std::size_t kHeld = 400;
  fs::create_directories(path("download"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path("download/b.bin"));
    writeFile("download/a.bin", std::string(kHeld, 'o'));
    opt.aref = c.autoResume;
    win.existsShown.clear();
    win.existsAnswers = c.answers;
    win.getAnswers = c.targets;
    win.getAnswers.push_front(path("download/a.bin"));
    RawPeer raw;
    sent();
    offer(raw, "a.bin");
    ASSERT_TRUE(runUntil([&] { return win.getAnswers.empty(); }));
    EXPECT_EQ(win.existsShown, c.asked ? Lines{"a.bin 400"} : Lines{});
    if (c.lands.empty()) {
      EXPECT_FALSE(connects(raw));
      EXPECT_TRUE(szgs.empty());
      EXPECT_EQ(readFile("download/a.bin"), std::string(kHeld, 'o'));
      continue;
    }
    if (c.resumes) {
      const std::string resume = "DCC RESUME file.ext " + std::to_string(port) + " 400";
      EXPECT_EQ(sent(), (Lines{"PRIVMSG bob :\x01" + resume + "\x01"}));
      // Nothing connects before the sender accepts that position.
      EXPECT_FALSE(connects(raw));
      request("DCC ACCEPT file.ext " + std::to_string(port) + " 400");
      ASSERT_TRUE(serve(raw, kHeld));
      EXPECT_EQ(readFile(c.lands), std::string(kHeld, 'o') + std::string(kOffered - kHeld, 'd'));
    } else {
      ASSERT_TRUE(serve(raw));
      EXPECT_EQ(readFile(c.lands), std::string(kOffered, 'd'));
    }
    EXPECT_EQ(szgs.front()->currentMessage, "DCC Get completed");
    resetGets();
  }
}

TEST_F(Asking, AFileThatCannotBeReadIsNeverResumed) {
  fs::create_directories(path("download/a.bin"));  // a folder where the file would go
  win.getAnswers = {path("download/a.bin"), std::nullopt};
  win.existsAnswers = {FileExists::Resume};
  RawPeer raw;
  offer(raw, "a.bin");
  ASSERT_TRUE(runUntil([&] { return win.getAnswers.empty(); }));
  EXPECT_EQ(win.existsShown, (Lines{"a.bin Unable to access"}));
  EXPECT_FALSE(connects(raw));
  EXPECT_TRUE(szgs.empty());
  EXPECT_TRUE(fs::is_directory(path("download/a.bin")));
}

TEST_F(Asking, AChatRequestIsAskedAboutAndDroppedUnlessAccepted) {
  for (const int answer : {0, 1, -1}) {  // Yes, No, closed or timed out
    SCOPED_TRACE(answer);
    win.questions.clear();
    win.choices = {answer};
    RawPeer raw;
    request("DCC CHAT chat 2130706433 " + std::to_string(raw.listen()));
    ASSERT_TRUE(runUntil([&] { return win.choices.empty(); }));
    EXPECT_EQ(win.questions, (Lines{"Quib DCC Chat: Accept DCC Chat from:\nbob"}));
    if (answer != 0) {
      EXPECT_FALSE(connects(raw));
      EXPECT_TRUE(szcs.empty());
      continue;
    }
    ASSERT_TRUE(connects(raw));
    ASSERT_TRUE(runUntil([&] { return szcs.front()->state == ChatState::Open; }));
    const Lines shown = chatText();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Client: bob (127.0.0.1)"), shown.end());
    ChildClose(exists("Chat with bob")->handle);
  }
}

TEST_F(Asking, AChatOfferedWithoutANickTakesOneFromTheHistory) {
  remembernick("carol");
  remembernick("dave");
  win.textAnswers = {"bob"};
  ASSERT_EQ(DoDCCChat("", 0, false), 1);
  EXPECT_EQ(win.historyShown, (Lines{"dave", "carol"}));
  EXPECT_EQ(sznicks.front().text, "bob");
  const Lines offers = sent();
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[1].substr(0, 28), "PRIVMSG bob :\x01" "DCC CHAT chat ");
  // Clear empties the history even when the dialog is then cancelled.
  win.clearHistory = true;
  win.textAnswers = {std::nullopt};
  EXPECT_EQ(DoDCCChat("", 0, false), 0);
  EXPECT_TRUE(sznicks.empty());
  // A remote definition is never asked.
  EXPECT_EQ(DoDCCChat("", 0, true), 0);
  EXPECT_EQ(win.textPrompts.size(), 2u);
  EXPECT_TRUE(sent().empty());
}

}  // namespace
}  // namespace quib::test
