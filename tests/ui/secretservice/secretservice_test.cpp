// The desktop's secret service as the password store: a real keyring
// (gnome-keyring on a private session bus) behind the libsecret seam, and the
// passwords of the server list kept there and nowhere in the files.
#include "ui/secretservice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "config/secrets.h"
#include "config/serverentry.h"
#include "config/serverlist.h"
#include "config/settings.h"
#include "support/tempdir.h"

extern char** environ;

// The sanitizer build: glib has no frame pointers, so only a full unwind shows
// which library an allocation came from (the leak suppressions go by it).
extern "C" const char* __asan_default_options() {
  return "fast_unwind_on_malloc=0";
}

namespace quib::test {
namespace {

using namespace std::chrono_literals;

pid_t spawn(const std::vector<std::string>& args, const std::string& log) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = -1;
}

// A session bus of its own (no activation, so nothing starts behind our
// back) and a keyring daemon on it, whose default keyring has no password
// and so never prompts.
class Keyring {
 public:
  ~Keyring() {
    stop(keyring_);
    stop(bus_);
  }

  // withDefault: the keyring has its default keyring, as a desktop has after
  // the first log-in.
  bool start(std::string* why, bool withDefault = true) {
    for (const char* program :
         {"/usr/bin/dbus-daemon", "/usr/bin/gnome-keyring-daemon", "/usr/bin/gdbus"})
      if (::access(program, X_OK) != 0) {
        *why = std::string(program) + " is not installed";
        return false;
      }
    const std::string bus = dir_.path("bus");
    dir_.write("bus.conf",
               "<busconfig><type>session</type><listen>unix:path=" + bus +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n");
    std::filesystem::create_directories(dir_.path("data/keyrings"));
    std::filesystem::create_directories(dir_.path("run"));
    ::chmod(dir_.path("run").c_str(), 0700);
    if (withDefault) {
      dir_.write("data/keyrings/default", "Default_keyring");
      dir_.write("data/keyrings/Default_keyring.keyring",
                 "[keyring]\ndisplay-name=Default keyring\nctime=0\nmtime=0\n"
                 "lock-on-idle=false\nlock-after=false\n");
    }
    bus_ = spawn({"/usr/bin/dbus-daemon", "--nofork", "--config-file=" + dir_.path("bus.conf")},
                 dir_.path("bus.log"));
    for (int i = 0; i < 200 && !std::filesystem::exists(bus); ++i)
      std::this_thread::sleep_for(10ms);
    if (bus_ < 0 || !std::filesystem::exists(bus)) {
      *why = "the session bus did not start";
      return false;
    }
    ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + bus).c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir_.path("data").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", dir_.path("run").c_str(), 1);
    keyring_ = spawn({"/usr/bin/gnome-keyring-daemon", "--foreground", "--components=secrets"},
                     dir_.path("keyring.log"));
    for (int i = 0; i < 100; ++i) {
      if (owned()) return true;
      std::this_thread::sleep_for(50ms);
    }
    *why = "the keyring did not come up: " + dir_.read("keyring.log");
    return false;
  }

  // The keyring's own file, where the secrets live.
  std::string file() const { return dir_.read("data/keyrings/Default_keyring.keyring"); }

 private:
  static bool owned() {
    FILE* p = ::popen(
        "/usr/bin/gdbus call --session --dest org.freedesktop.DBus --object-path "
        "/org/freedesktop/DBus --method org.freedesktop.DBus.NameHasOwner "
        "org.freedesktop.secrets 2>/dev/null",
        "r");
    if (!p) return false;
    char buffer[64] = {};
    const bool yes = std::fgets(buffer, sizeof buffer, p) &&
                     std::string(buffer).find("true") != std::string::npos;
    ::pclose(p);
    return yes;
  }

  TempDir dir_;
  pid_t bus_ = -1, keyring_ = -1;
};

TEST(SecretService, KeepsTheServerListsPasswordsAndNoFileHoldsThem) {
  Keyring keyring;
  std::string why;
  if (!keyring.start(&why)) GTEST_SKIP() << why;
  TempDir home;
  szPATH = home.folder();
  szINI = home.path("quib.ini");
  szServersFile = home.path("servers.ini");

  setSecretStore(nullptr);
  ui::installSecretService();
  SecretStore& store = secrets();
  ASSERT_EQ(dynamic_cast<PasswordFile*>(&store), nullptr) << "the keyring did not answer";

  // Names compare ignoring case; each kind has its own.
  ASSERT_TRUE(store.store(SecretKind::Server, "Home Net", "pw one"));
  ASSERT_TRUE(store.store(SecretKind::Socks, kSocksSecret, "sockspw"));
  EXPECT_EQ(store.lookup(SecretKind::Server, "HOME NET"), "pw one");
  EXPECT_EQ(store.lookup(SecretKind::Socks, "Home Net"), std::nullopt);
  ASSERT_TRUE(store.store(SecretKind::Server, "home net", "pw two"));
  EXPECT_EQ(store.lookup(SecretKind::Server, "Home Net"), "pw two");
  EXPECT_EQ(store.names(SecretKind::Server), std::vector<std::string>{"home net"});

  // An old entry's plain password moves into the keyring at the save; a
  // rename takes it along.
  szhost.freelines();
  szhost.aline("Old NetSERVER:irc.old:6667:oldpwGROUP:eu", false, 0);
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(store.lookup(SecretKind::Server, "old net"), "oldpw");
  EXPECT_EQ(store.lookup(SecretKind::Server, "home net"), std::nullopt);
  szhost.front().text = "New NetSERVER:irc.old:6667:oldpwGROUP:eu";
  ASSERT_TRUE(savesetup());
  EXPECT_EQ(store.names(SecretKind::Server), std::vector<std::string>{"new net"});
  EXPECT_EQ(home.read("servers.ini"), "[Servers]\nn0=New NetSERVER:irc.old:6667GROUP:eu\n");
  EXPECT_FALSE(std::filesystem::exists(PasswordFile::path()));
  EXPECT_NE(keyring.file().find("value=new net"), std::string::npos);

  // Read back as a fresh start would.
  LineList list;
  list.aline("New NetSERVER:irc.old:6667GROUP:eu", false, 0);
  fillpasswords(list);
  EXPECT_EQ(list.front().text, "New NetSERVER:irc.old:6667:oldpwGROUP:eu");
  EXPECT_TRUE(store.remove(SecretKind::Socks, kSocksSecret));
  EXPECT_EQ(store.lookup(SecretKind::Socks, kSocksSecret), std::nullopt);
  szhost.freelines();
}

// Storing into a service without a default keyring would make it ask the
// user to create one, and the program would wait on that prompt: the password
// file serves instead.
TEST(SecretService, WithoutADefaultKeyringThePasswordFileServes) {
  Keyring keyring;
  std::string why;
  if (!keyring.start(&why, false)) GTEST_SKIP() << why;
  TempDir home;
  szINI = home.path("quib.ini");
  setSecretStore(nullptr);
  ui::installSecretService();
  EXPECT_NE(dynamic_cast<PasswordFile*>(&secrets()), nullptr);
}

}  // namespace
}  // namespace quib::test
