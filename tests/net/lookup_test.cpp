// Host lookups: run off the main thread, completed on it, cancellable.
// Only names and addresses the hosts file answers are looked up, so no test
// asks a name server anything.

#include "net/lookup.h"

#include <thread>

#include "app/framenumbers.h"
#include "nettest.h"

namespace quib::test {
namespace {

class LookupTest : public NetTest {
 protected:
  // What a receiver sees while the completion is delivered.
  struct Seen {
    LookupHandle handle;
    std::thread::id thread;
    std::optional<LookupResult> result;
  };

  LookupTest() {
    onEvent = [this](const Delivered& d) {
      const LookupResult* r = lookupResult(d.a);
      seen.push_back(
          {d.a, std::this_thread::get_id(), r ? std::optional<LookupResult>(*r) : std::nullopt});
    };
  }

  bool waitForLookup(LookupHandle h) {
    return loop.runUntil(
        [&] {
          for (const Seen& s : seen)
            if (s.handle == h) return true;
          return false;
        },
        5000);
  }

  std::vector<Seen> seen;
};

TEST_F(LookupTest, NameCompletesOnTheMainThreadWithItsAddresses) {
  LookupHandle h = lookupName("localhost", 0, wm::ServerResolved);
  ASSERT_NE(h, 0);
  ASSERT_TRUE(waitForLookup(h));
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].target, 0);
  EXPECT_EQ(delivered[0].message, wm::ServerResolved);
  EXPECT_EQ(delivered[0].error(), 0);
  EXPECT_EQ(seen[0].thread, std::this_thread::get_id());
  ASSERT_TRUE(seen[0].result.has_value());
  EXPECT_EQ(seen[0].result->name, "localhost");
  ASSERT_FALSE(seen[0].result->addresses.empty());
  EXPECT_EQ(seen[0].result->addresses[0], kLoopback);
  EXPECT_EQ(lookupResult(h), nullptr) << "the result lives as long as its delivery";
}

TEST_F(LookupTest, DottedNameAnswersItself) {
  LookupHandle h = lookupName("127.0.0.1", 0, wm::ServerResolved);
  ASSERT_TRUE(waitForLookup(h));
  EXPECT_EQ(delivered[0].error(), 0);
  ASSERT_TRUE(seen[0].result.has_value());
  EXPECT_EQ(seen[0].result->addresses, std::vector<std::uint32_t>{kLoopback});
}

TEST_F(LookupTest, AddressCompletesWithItsNameAtTheNamedWindow) {
  LookupHandle h = lookupAddress(kLoopback, 4, wm::DnsDone);
  ASSERT_TRUE(waitForLookup(h));
  EXPECT_EQ(delivered[0].target, 4);
  EXPECT_EQ(delivered[0].message, wm::DnsDone);
  EXPECT_EQ(delivered[0].word, netWord(0, 0));
  ASSERT_TRUE(seen[0].result.has_value());
  EXPECT_EQ(seen[0].result->name, "localhost");
  EXPECT_EQ(seen[0].result->addresses, std::vector<std::uint32_t>{kLoopback});
}

TEST_F(LookupTest, NameThatCannotExistFailsWithTheErrorInTheHighHalf) {
  // An empty label: the resolver refuses it without asking a name server.
  for (const char* name : {"no..such..host", ""}) {
    SCOPED_TRACE(name);
    delivered.clear();
    seen.clear();
    LookupHandle h = lookupName(name, 0, wm::ServerResolved);
    ASSERT_TRUE(waitForLookup(h));
    EXPECT_EQ(delivered[0].word, netWord(0, NetHostNotFound));
    ASSERT_TRUE(seen[0].result.has_value());
    EXPECT_TRUE(seen[0].result->addresses.empty());
  }
}

TEST_F(LookupTest, CancelledLookupIsNeverDelivered) {
  LookupHandle cancelled = lookupName("localhost", 0, wm::LocalHostResolved);
  LookupHandle kept = lookupName("localhost", 0, wm::ServerResolved);
  cancelLookup(cancelled);
  ASSERT_TRUE(waitForLookup(kept));
  loop.runFor(200);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].a, kept);
  cancelLookup(kept);  // already delivered: nothing happens
  cancelLookup(0);
}

TEST_F(LookupTest, LookupStartedUnderOnePlatformIsNotDeliveredToTheNext) {
  LookupHandle old = lookupName("localhost", 0, wm::ServerResolved);
  std::vector<LookupHandle> got;
  {
    PollLoop next;
    next.onDeliver = [&](Hwnd, int, std::intptr_t a, std::intptr_t) { got.push_back(a); };
    LookupHandle fresh = lookupName("localhost", 0, wm::ServerResolved);
    ASSERT_TRUE(next.runUntil([&] { return !got.empty(); }, 5000));
    next.runFor(200);
    EXPECT_EQ(got, std::vector<LookupHandle>{fresh});
  }
  installNetServices(&loop);
  loop.runFor(100);
  EXPECT_TRUE(delivered.empty()) << "handle " << old;
}

TEST_F(LookupTest, HandlesAreNeverReused) {
  LookupHandle a = lookupName("localhost", 0, wm::ServerResolved);
  ASSERT_TRUE(waitForLookup(a));
  LookupHandle b = lookupName("localhost", 0, wm::ServerResolved);
  EXPECT_NE(a, b);
  ASSERT_TRUE(waitForLookup(b));
}

}  // namespace
}  // namespace quib::test
