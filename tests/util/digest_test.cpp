// SHA-256, its HMAC and PBKDF2 against published values, across the block
// and padding boundaries where a digest usually goes wrong.
#include "util/digest.h"

#include <gtest/gtest.h>

#include <string>

namespace quib {
namespace {

std::string hex(const Sha256Digest& d) {
  return toHex({reinterpret_cast<const char*>(d.data()), d.size()});
}

TEST(Digest, Sha256MatchesKnownValues) {
  struct Case {
    std::string data;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (const Case& c : cases) EXPECT_EQ(hex(sha256(c.data)), c.digest) << c.data.size();
}

TEST(Digest, HmacAndPbkdf2MatchKnownValues) {
  // A key longer than a block is hashed first.
  EXPECT_EQ(hex(hmacSha256(std::string(100, 'k'), "what do ya want for nothing?")),
            "06b9b5e08093497ed4602d9cabe2a43555c2b5c75d437c35369e27d7ff8e5bca");
  EXPECT_EQ(hex(pbkdf2Sha256("password", "salt", 1)),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
  EXPECT_EQ(hex(pbkdf2Sha256("password", "salt", 4096)),
            "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
}

TEST(Digest, HexReadsBackAndRefusesOtherText) {
  std::string bytes;
  ASSERT_TRUE(fromHex(toHex(std::string("\0\xff a", 4)), bytes));
  EXPECT_EQ(bytes, std::string("\0\xff a", 4));
  for (const char* bad : {"abc", "zz", "0g"}) EXPECT_FALSE(fromHex(bad, bytes)) << bad;
}

}  // namespace
}  // namespace quib
