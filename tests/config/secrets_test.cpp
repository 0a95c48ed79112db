// Passwords kept apart from the settings: the fallback file, how passwords
// of old entries move into it, and that a rename or a delete takes the
// password along.

#include "config/secrets.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/loadini.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "config/serverentry.h"
#include "configtest.h"

namespace quib::test {
namespace {

class Secrets : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    szServersFile = path("servers.ini");
  }
  int mode(const std::string& name) const {
    struct stat st {};
    return ::stat(path(name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  }
  // Neither settings file holds the text.
  bool nowhereInTheClear(const std::string& secret) const {
    for (const char* name : {"quib.ini", "servers.ini"})
      if (exists(name) && read(name).find(secret) != std::string::npos) return false;
    return true;
  }
  PasswordFile file;
};

TEST_F(Secrets, TheFileIsTheUsersOnlyAndReadsBackAnyName) {
  write("passwords.ini", "");
  ::chmod(path("passwords.ini").c_str(), 0644);
  const std::string stored[] = {"plain",      "a=b",     "[x]",         "100%",
                                "semi;colon", " blank ", "caf\xc3\xa9", "line\nend"};
  for (const std::string& name : stored)
    ASSERT_TRUE(file.store(SecretKind::Server, name, "pw=" + name + "[%]"));
  EXPECT_EQ(mode("passwords.ini"), 0600);
  for (const std::string& name : stored)
    EXPECT_EQ(file.lookup(SecretKind::Server, name), "pw=" + name + "[%]") << name;
  EXPECT_EQ(file.lookup(SecretKind::Server, "PLAIN"), "pw=plain[%]");
  EXPECT_EQ(file.lookup(SecretKind::Socks, "plain"), std::nullopt);
  EXPECT_EQ(file.names(SecretKind::Server).size(), std::size(stored));
  ASSERT_TRUE(file.remove(SecretKind::Server, "A=B"));
  EXPECT_EQ(file.lookup(SecretKind::Server, "a=b"), std::nullopt);
  EXPECT_EQ(names(), std::vector<std::string>{"passwords.ini"});  // no temporary file left
}

TEST_F(Secrets, APlainPasswordOfAnOldEntryMovesAtTheNextSave) {
  write("servers.ini", "[Servers]\nn0=HomeSERVER:irc.home:6667:homepwGROUP:eu\nn1=Work:7000\n");
  write("quib.ini",
        "[Quib]\nnick=me\nhost=HomeSERVER:irc.home:6667:homepwGROUP:eu\n"
        "[Socks]\nEnabled=yes\nPassword=sockspw\n");
  loadini();
  EXPECT_EQ(szPassword, "homepw");  // still used
  EXPECT_EQ(szSOCKSpw, "sockspw");
  ASSERT_TRUE(savesetup());
  ASSERT_TRUE(savesocks());
  EXPECT_TRUE(nowhereInTheClear("homepw"));
  EXPECT_TRUE(nowhereInTheClear("sockspw"));
  EXPECT_EQ(read("servers.ini"),
            "[Servers]\nn0=HomeSERVER:irc.home:6667GROUP:eu\nn1=WorkSERVER:Work:7000\n");
  EXPECT_EQ(mode("passwords.ini"), 0600);

  // A fresh start reads them back from the secrets.
  resetProfiles();
  resetSettings();
  szPATH = dir.folder();
  szINI = path("quib.ini");
  loadini();
  EXPECT_EQ(szPassword, "homepw");
  EXPECT_EQ(szSOCKSpw, "sockspw");
  EXPECT_TRUE(ufw);
  ASSERT_EQ(szhost.size(), 2u);
  EXPECT_EQ(szhost.front().text, "HomeSERVER:irc.home:6667:homepwGROUP:eu");
  EXPECT_EQ(szhost.back().text, "WorkSERVER:Work:7000");
}

TEST_F(Secrets, RenamingOrDeletingAnEntryTakesItsPasswordAlong) {
  szhost = listOf({"OldSERVER:irc.old:6667:oldpw", "GoneSERVER:irc.gone:6667:gonepw"});
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(file.lookup(SecretKind::Server, "old"), "oldpw");
  szhost = listOf({"NewSERVER:irc.old:6667:oldpw"});
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(file.lookup(SecretKind::Server, "new"), "oldpw");
  EXPECT_EQ(file.lookup(SecretKind::Server, "old"), std::nullopt);
  EXPECT_EQ(file.lookup(SecretKind::Server, "gone"), std::nullopt);

  // The current server's password stays while it is in use, even unlisted.
  szhost.freelines();
  szDesc = szHostName = "irc.typed.org";
  szPassword = "typedpw";
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(file.names(SecretKind::Server), std::vector<std::string>{"irc.typed.org"});
  EXPECT_TRUE(nowhereInTheClear("typedpw"));
}

TEST_F(Secrets, PasswordsFillInWithoutChangingTheRestOfTheEntry) {
  file.store(SecretKind::Server, "a", "pa");
  file.store(SecretKind::Server, "b", "pb");
  file.store(SecretKind::Server, "c", "pc");
  LineList list = listOf({"aSERVER:h:6667GROUP:g", "bSERVER:h:6667,7000:", "cSERVER:h",
                          "aSERVER:h:1:ownpw", "zSERVER:h:6667"});
  fillpasswords(list);
  EXPECT_EQ(texts(list),
            (std::vector<std::string>{"aSERVER:h:6667:paGROUP:g", "bSERVER:h:6667,7000:pb",
                                      "cSERVER:h", "aSERVER:h:1:ownpw", "zSERVER:h:6667"}));
}

}  // namespace
}  // namespace quib::test
