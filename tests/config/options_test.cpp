// The six option vectors of [Options]: reading field by field, the few
// checks made on reading, and writing every position back.

#include "config/options.h"

#include <gtest/gtest.h>

#include "config/loadini.h"
#include "config/profile.h"
#include "config/saveini.h"
#include "configtest.h"

namespace quib::test {
namespace {

class OptionVectors : public ConfigTest {
 protected:
  void store(const std::string& key, const std::string& value) {
    writeProfile("Options", key, value, szINI);
  }
};

TEST_F(OptionVectors, AnEmptyFieldEndsTheVector) {
  store("options5", "900,1,,0");
  loadoptions();
  EXPECT_EQ(opt.timdelay, 900);
  EXPECT_EQ(opt.boqm, 1);
  EXPECT_EQ(opt.fillspaces, 1);  // the empty field: its default
  EXPECT_EQ(opt.smic, 1);        // the 0 after it is not read
  EXPECT_EQ(opt.listmax, 999);
  EXPECT_EQ(opt.pfoc, 1);
}

TEST_F(OptionVectors, FieldsReadLikeAtol) {
  const struct {
    const char* stored;
    int cosu, sua, bom, idisplay;
  } cases[] = {
      {"1,0,1,300", 1, 0, 1, 300},
      {"1", 1, 1, 0, 0},  // the end of the list: defaults
      {"", 0, 1, 0, 0},
      {"1,0,", 1, 0, 0, 0},         // a trailing comma
      {"x,7y, 5,-4", 0, 7, 5, -4},  // no digits gives 0; leading blanks and signs as atol
      {",1,1,1", 0, 1, 0, 0},       // an empty first field ends it at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    opt = Options{};
    store("options", c.stored);
    loadoptions();
    EXPECT_EQ(opt.cosu, c.cosu);
    EXPECT_EQ(opt.sua, c.sua);
    EXPECT_EQ(opt.bom, c.bom);
    EXPECT_EQ(opt.idisplay, c.idisplay);
  }
}

TEST_F(OptionVectors, PacketSizeIsClamped) {
  const std::pair<int, int> cases[] = {{100, 512},   {9000, 4096}, {512, 512},
                                       {2048, 2048}, {4096, 4096}, {-1, 512}};
  for (const auto& [stored, read] : cases) {
    SCOPED_TRACE(stored);
    std::string v;
    for (int i = 0; i < 20; ++i) v += "0,";
    store("options", v + std::to_string(stored));
    loadoptions();
    EXPECT_EQ(opt.psize, read);
  }
}

TEST_F(OptionVectors, ChecksMadeOnReading) {
  // olt, oltc, olth, oltm, olts ... spap (11), aglh (12)
  store("options2", "5,50,1,1,7,30,20,0,1,1,0,0");
  store("options4", "500,0,0,0,0,0,1,1,1,0,0,0");
  loadoptions();
  EXPECT_EQ(opt.olth, 7);
  EXPECT_EQ(opt.oltm, 30);
  EXPECT_EQ(opt.olts, 20);
  EXPECT_EQ(opt.spap, 1);  // always 1
  EXPECT_EQ(opt.agip, 0);  // aglh is off: agip as stored

  store("options2", "5,50,1,1,7,60,20,0,1,1,0,1");
  loadoptions();
  EXPECT_EQ(opt.olth, 0);  // minutes above 59: the kept time starts again
  EXPECT_EQ(opt.oltm, 0);
  EXPECT_EQ(opt.olts, 0);
  EXPECT_EQ(opt.agip, 1);  // forced while aglh is on

  store("options2", "5,50,1,1,7,1,99");
  loadoptions();
  EXPECT_EQ(opt.olth, 0);
}

TEST_F(OptionVectors, MissingKeysGiveDefaults) {
  opt.cosu = 1;
  opt.sbbs = 9;
  loadoptions();
  const Options fresh;
  EXPECT_EQ(opt.cosu, fresh.cosu);
  EXPECT_EQ(opt.sbbs, fresh.sbbs);
  EXPECT_EQ(opt.mfs, fresh.mfs);
}

TEST_F(OptionVectors, EveryPositionRoundTrips) {
  // A distinct value per position that no reading check changes.
  int n = 0;
  for (const OptionVector& v : optionVectors())
    for (const OptionSlot& slot : v.positions)
      if (slot.member) opt.*slot.member = 1000 + n++;
  opt.psize = 3000;
  opt.oltm = 12;
  opt.olts = 34;
  opt.spap = 1;
  opt.aglh = 0;
  const Options saved = opt;
  ASSERT_TRUE(saveoptions());
  opt = Options{};
  resetProfiles();
  loadoptions();
  for (const OptionVector& v : optionVectors()) {
    for (const OptionSlot& slot : v.positions) {
      if (!slot.member) continue;
      EXPECT_EQ(opt.*slot.member, saved.*slot.member) << v.key;
    }
  }
}

TEST_F(OptionVectors, WritesEveryPositionWithReservedOnesAsZero) {
  opt = Options{};
  ASSERT_TRUE(saveoptions());
  EXPECT_EQ(getProfile("Options", "options6", "", 700, szINI), "1,1,1,1,1,1,1,1,1,1,0,0,0,0,0");
  const std::string v4 = getProfile("Options", "options4", "", 700, szINI);
  EXPECT_EQ(v4, "500,0,0,0,0,0,1,1,1,0,0,1,0,0,0,0,0,1,0,1,0,0,0,0,1,1,0,0,0");
  for (const OptionVector& v : optionVectors()) {
    const std::string stored = getProfile("Options", v.key, "", 700, szINI);
    EXPECT_EQ(static_cast<std::size_t>(std::count(stored.begin(), stored.end(), ',')) + 1,
              v.positions.size())
        << v.key;
  }
}

TEST_F(OptionVectors, SavingReplacesTheSection) {
  writeProfile("Options", "stale", "1", szINI);
  ASSERT_TRUE(saveoptions());
  EXPECT_EQ(profileKeys("Options", szINI),
            (std::vector<std::string>{"options", "options2", "options3", "options4", "options5",
                                      "options6"}));
}

}  // namespace
}  // namespace quib::test
