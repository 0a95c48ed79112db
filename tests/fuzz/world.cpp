#include "fuzz/world.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>

#include "app/entrypoints.h"
#include "app/frame.h"
#include "app/print.h"
#include "app/window.h"
#include "config/options.h"
#include "config/settings.h"
#include "irc/addresslist.h"
#include "irc/nicklist.h"
#include "net/connection.h"
#include "net/netservices.h"
#include "support/headless.h"
#include "support/resetprogram.h"

namespace quib::fuzz {

namespace {

// The network platform without an event loop: no socket ever becomes
// ready, and work posted to the main thread runs when the input settles.
class Net : public NetServices {
 public:
  void selectEvents(int, Hwnd, int, unsigned) override {}
  void rearm(int, unsigned) override {}
  void post(std::function<void()> task) override { posted.push_back(std::move(task)); }
  void deliver(Hwnd target, int message, std::intptr_t a, std::intptr_t b) override {
    if (target)
      ChildMessage(target, message, a, b);
    else
      FrameMessage(message, a, b);
  }
  std::deque<std::function<void()>> posted;
};

test::HeadlessWindows* windows = nullptr;
Net* net = nullptr;
std::string home;
int server = -1;

void startOnce() {
  if (windows) return;
  windows = new test::HeadlessWindows;
  net = new Net;
  installNetServices(net);
  // Every settings write syncs its file: in memory that costs nothing.
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "quibfuzz-XXXXXX").string();
  home = ::mkdtemp(tmpl.data());
  home += "/";
  // The folder goes with the process, however it ends.
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
  });
}

}  // namespace

void settle() {
  // Posted work may post more; a chain that never ends is cut.
  for (int round = 0; round < 100 && !net->posted.empty(); ++round) {
    const std::function<void()> task = std::move(net->posted.front());
    net->posted.pop_front();
    task();
  }
}

void drainServer() {
  settle();
  char buffer[65536];
  while (::read(server, buffer, sizeof buffer) > 0) {
  }
}

int serverSocket() {
  return server;
}

void freshWorld() {
  startOnce();
  net->posted.clear();
  if (Sock >= 0) ::close(Sock);
  if (server >= 0) ::close(server);
  Sock = server = -1;
  test::resetProgram();
  platform = windows;
  *windows = test::HeadlessWindows{};
  szPATH = szLBF = szGetDir = sendpath = szWAVEL = home;
  szINI = home + "quib.ini";
  szNickName = {"me", ""};
  szCHN = "irc.test";
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) std::abort();
  Sock = ends[0];
  server = ends[1];
  Connected = true;
  MakeNewWindow(kStatusName);
}

void setOptions(std::uint8_t bits) {
  opt.mil = bits & 1;
  opt.lfe = opt.lfc = opt.lfr = (bits >> 1) & 1;
  if (opt.lfe) {
    // Definitions that show the event identifiers, so that text from the
    // line reaches the evaluator as values.
    szevs.aline("1:ON TEXT:*:*:/echo $nick $chan $parms $1-", false, 0);
    szevs.aline("1:ON JOIN:#*:/echo $nick $address $chan", false, 0);
    szevs.aline("1:ON NOTICE:*:*:/echo $nick $parms", false, 0);
    szcoms.aline("1:PING:/echo $nick $parms", false, 0);
    szraw.aline("*:*:/echo $numeric $parms", false, 0);
  }
  opt.ignore = (bits >> 2) & 1;
  opt.udmw = (bits >> 3) & 1;
  opt.sua = (bits >> 4) & 1;
  opt.ajpf = (bits >> 5) & 1;
  opt.highlight = (bits >> 6) & 1;
  opt.notify = (bits >> 7) & 1;
}

}  // namespace quib::fuzz
