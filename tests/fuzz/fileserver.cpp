// The file server's command line: the input's lines as a peer of a file
// server session types them, over a tree with a sub folder, text and binary
// files, and a pipe and links that lead out of it. Nothing outside the
// served folder may be shown or offered, and the session never stalls.
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "dcc/chat.h"
#include "dcc/fileserver.h"
#include "dcc/transfer.h"
#include "dcc/wiring.h"
#include "fuzz/world.h"
#include "util/text.h"

namespace {

namespace fs = std::filesystem;

// Stands in every name and text outside the served folder.
constexpr std::string_view kSecret = "OUTSIDEMARK";

void write(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

// The served folder, made once in the program folder.
std::string makeTree() {
  const fs::path base = fs::path(quib::szPATH) / "fserve";
  const fs::path root = base / "served", outside = base / "OUTSIDEMARK";
  fs::create_directories(root / "Sub");
  fs::create_directories(outside);
  write(outside / "OUTSIDEMARK.txt", "OUTSIDEMARK\n");
  std::string lines;
  for (int i = 0; i < 45; ++i) lines += "line " + std::to_string(i) + "\n";
  write(root / "A.txt", lines);
  write(root / "big.bin", std::string(3000, '\xff'));
  write(root / "Sub" / "dirinfo.srv", "sub folder");
  write(root / "Sub" / "n.txt", "n\n");
  fs::create_directory_symlink(outside, root / "out");
  fs::create_symlink(outside / "OUTSIDEMARK.txt", root / "esc.txt");
  ::mkfifo((root / "pipe").c_str(), 0600);
  return fs::canonical(root).string();
}

void fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

bool holdsSecret(std::string_view text) {
  return quib::toLower(text).find(quib::toLower(kSecret)) != std::string::npos;
}

// The peer typed the secret's name itself: the session may say it back
// (a listing's header names the pattern asked for).
bool typedSecret = false;

// Reads what the session wrote so far, checking it as it comes.
void drainPeer(int peer) {
  char buffer[65536];
  for (long n; (n = ::read(peer, buffer, sizeof buffer)) > 0;) {
    const std::string_view got(buffer, static_cast<std::size_t>(n));
    if (!typedSecret && holdsSecret(got)) fail("shown from outside", got);
  }
}

// Runs the session's output until it waits for the peer again.
void runOutput(quib::ChatSession* rec, int peer) {
  using quib::ServeStep;
  for (int round = 0; quib::chatalive(rec); ++round) {
    drainPeer(peer);
    const ServeStep step = rec->served.step;
    if (step == ServeStep::Waiting || step == ServeStep::PageAnswer) return;
    if (round == 10000) fail("output never ends", "");
    quib::DoServeSend(rec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  static bool wired = false;
  if (!wired) quib::wireDcc();
  wired = true;
  quib::fuzz::freshWorld();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  typedSecret = holdsSecret(input);
  static const std::string root = makeTree();
  quib::sip = 0x7F000001;
  quib::szsip = "127.0.0.1";
  quib::fswarning = false;
  if (quib::startFileServer("bob", 2, root, "", false) != 1) fail("no session", root);
  quib::ChatSession* rec = quib::szcs.back().get();
  // The peer connects: the offer's listening socket gives way to a pair.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, ends) != 0) std::abort();
  ::close(rec->socket);
  rec->socket = ends[0];
  rec->state = quib::ChatState::Open;
  quib::serveopened(rec);
  runOutput(rec, ends[1]);
  while (!input.empty() && quib::chatalive(rec)) {
    const std::size_t end = input.find('\n');
    quib::dofcommand(rec, input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
    runOutput(rec, ends[1]);
    quib::fuzz::drainServer();
  }
  for (const auto& send : quib::szss)
    if (!send->directory.starts_with(root + "/")) fail("offered from outside", send->directory);
  ::close(ends[1]);
  return 0;
}
