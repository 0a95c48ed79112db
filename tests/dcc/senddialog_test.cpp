// The DCC Send dialog's answer: every selected file is offered, the choices
// are stored, and a list too long for the history of sends is refused.
#include <filesystem>

#include "config/options.h"
#include "config/settings.h"
#include "dcc/nickhistory.h"
#include "dcc/rawfixture.h"

namespace quib::test {
namespace {

using SendDialog = RawTest;

TEST_F(SendDialog, OffersEverySelectedFileAndStoresTheChoices) {
  remembernick("carol");
  std::filesystem::create_directories(path("out"));
  writeFile("out/a file.txt", "aaaa");
  writeFile("out/b.bin", "bb");
  DccSendFields answer;
  answer.nick = "bob";
  answer.folder = path("out");  // no trailing "/": one is added
  answer.files = {"a file.txt", "b.bin"};
  answer.packetSize = 2048;
  answer.fastSend = true;
  answer.fillSpaces = false;
  answer.minimize = true;
  win.sendAnswer = answer;
  opt.psize = 1024;
  ASSERT_EQ(DoDCCSend("", "", false), 1) << last(status);
  // It opened with the history, the send folder and the settings.
  ASSERT_TRUE(win.sendShown);
  EXPECT_EQ(win.sendShown->nick, "carol");
  EXPECT_EQ(win.sendShown->nicks, (Lines{"carol"}));
  EXPECT_EQ(win.sendShown->packetSize, 1024);
  EXPECT_TRUE(win.sendShown->fillSpaces);

  Lines offers;
  for (const std::string& l : sent())
    if (l.find("DCC SEND") != std::string::npos) offers.push_back(l.substr(0, l.find(" 2130706433")));
  EXPECT_EQ(offers, (Lines{"PRIVMSG bob :\x01" "DCC SEND \"a file.txt\"", "PRIVMSG bob :\x01" "DCC SEND b.bin"}));
  EXPECT_EQ(opt.psize, 2048);
  EXPECT_EQ(opt.fsend, 1);
  EXPECT_EQ(opt.fillspaces, 0);
  EXPECT_EQ(opt.minsend, 1);
  EXPECT_EQ(sendpath, path("out") + "/");
  EXPECT_EQ(sznicks.front().text, "bob");
  EXPECT_NE(exists("Send bob b.bin"), nullptr);
}

TEST_F(SendDialog, ATooLongSelectionOrACancelSendsNothing) {
  DccSendFields answer;
  answer.nick = "bob";
  answer.folder = home.string() + "/";
  answer.files.assign(70, std::string(9, 'f'));  // 70 names of 10 with their tabs: 700
  win.sendAnswer = answer;
  EXPECT_EQ(DoDCCSend("bob", "", false), 0);
  EXPECT_EQ(win.messageBoxes, (Lines{"Quib DCC Send Warning: Too many files selected!"}));
  win.sendAnswer.reset();
  EXPECT_EQ(DoDCCSend("bob", "", false), 0);
  EXPECT_TRUE(sent().empty());
  EXPECT_TRUE(szss.empty());
}

}  // namespace
}  // namespace quib::test
