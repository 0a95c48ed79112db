// Files between the program and real clients, both ways, whole and resumed:
// what arrives must be byte for byte what was sent.
#include <fstream>
#include <random>

#include "dcc/peerfixture.h"
#include "dcc/transfer.h"

namespace quib::test {
namespace {

constexpr std::size_t kFileSize = 100u << 20;

// The same bytes, compared in pieces.
bool sameFile(const std::string& a, const std::string& b) {
  std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
  if (!x || !y) return false;
  std::vector<char> p(1 << 20), q(1 << 20);
  for (;;) {
    x.read(p.data(), static_cast<std::streamsize>(p.size()));
    y.read(q.data(), static_cast<std::streamsize>(q.size()));
    if (x.gcount() != y.gcount()) return false;
    if (!std::equal(p.begin(), p.begin() + x.gcount(), q.begin())) return false;
    if (x.gcount() == 0) return true;
  }
}

void writeRandom(const std::string& path, std::size_t size, std::size_t upTo = SIZE_MAX) {
  std::mt19937_64 random(size);
  std::ofstream out(path, std::ios::binary);
  std::vector<std::uint64_t> block(1 << 17);
  for (std::size_t written = 0; written < std::min(size, upTo);) {
    for (auto& word : block) word = random();
    const std::size_t n = std::min({block.size() * 8, size - written, upTo - written});
    out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
    written += n;
  }
}

class Transfer : public PeerTest {
 protected:
  void SetUp() override {
    PeerTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    source = path("big.bin");
    writeRandom(source, kFileSize);
    opt.sad = 1;  // gets start by themselves
    opt.fsend = 1;
  }
  const SendTransfer* send() const { return szss.empty() ? nullptr : szss.front().get(); }
  const GetTransfer* get() const { return szgs.empty() ? nullptr : szgs.front().get(); }
  bool sendEnded() {
    return runUntil([&] { return send() && send()->state == SendState::Idle; }, 60000);
  }
  bool getEnded() {
    return runUntil([&] { return get() && get()->state == GetState::Idle; }, 60000);
  }
  // The peer keeps a partial download under this name.
  std::string peerPartial(const std::string& name) const {
    return peer.downloads() + name + (GetParam() == DccPeer::Kind::WeeChat ? ".part" : "");
  }

  std::string source;
};

TEST_P(Transfer, OurFileArrivesWhole) {
  ASSERT_EQ(DoDCCSend(peer.nick(), source, false), 1);
  ASSERT_TRUE(sendEnded());
  EXPECT_EQ(send()->currentMessage, "DCC Send completed");
  EXPECT_EQ(send()->peerAddress, "127.0.0.1");
  EXPECT_TRUE(runUntil([&] { return sameFile(source, peer.downloads() + "big.bin"); }, 20000));
}

TEST_P(Transfer, TheirFileArrivesWholeInTheDownloadFolder) {
  peer.command("/dcc send alice " + source);
  ASSERT_TRUE(getEnded());
  EXPECT_EQ(get()->currentMessage, "DCC Get completed");
  EXPECT_TRUE(sameFile(source, path("download/big.bin")));
}

TEST_P(Transfer, AGetResumesWhatWeHold) {
  std::filesystem::create_directories(path("download"));
  writeRandom(path("download/big.bin"), kFileSize, kFileSize / 3);
  opt.aref = 1;
  peer.command("/dcc send alice " + source);
  ASSERT_TRUE(getEnded());
  EXPECT_EQ(get()->resumePosition, kFileSize / 3);
  EXPECT_EQ(get()->currentMessage, "DCC Get completed");
  EXPECT_TRUE(sameFile(source, path("download/big.bin")));
}

TEST_P(Transfer, ASendResumesWhatThePeerHolds) {
  writeRandom(peerPartial("big.bin"), kFileSize, kFileSize / 2);
  ASSERT_EQ(DoDCCSend(peer.nick(), source, false), 1);
  ASSERT_TRUE(sendEnded());
  EXPECT_EQ(send()->currentMessage, "DCC Send completed");
  EXPECT_EQ(send()->previousMessage, "Resuming at 52428800 bytes");
  EXPECT_TRUE(runUntil([&] { return sameFile(source, peer.downloads() + "big.bin"); }, 20000));
}

INSTANTIATE_TEST_SUITE_P(Peers, Transfer,
                         ::testing::Values(DccPeer::Kind::WeeChat, DccPeer::Kind::Irssi),
                         peerName);

}  // namespace
}  // namespace quib::test
