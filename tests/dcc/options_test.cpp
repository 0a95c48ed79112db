// The DCC options as the dialog stores them: the limits on what was typed,
// and the settings file afterwards.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/options.h"
#include "config/settings.h"
#include "dcc/dccoptions.h"
#include "support/fixture.h"

namespace quib::test {
namespace {

using DccOptions = QuibTest;

TEST_F(DccOptions, TypedValuesAreKeptWithinTheirLimits) {
  struct Case {
    int typed;
    int DccOptionFields::*field;
    int Options::*setting;
    int stored;
  } cases[] = {
      {2, &DccOptionFields::dialogTimeout, &Options::tod, 5},
      {2, &DccOptionFields::transferTimeout, &Options::tod2, 5},
      {-40, &DccOptionFields::fileServerTimeout, &Options::tod3, 5},
      {45, &DccOptionFields::fileServerTimeout, &Options::tod3, 45},
      {0, &DccOptionFields::sends, &Options::msgs, 1},
      {-3, &DccOptionFields::fileServers, &Options::mfs, 1},
      {7, &DccOptionFields::sends, &Options::msgs, 7},
      {9, &DccOptionFields::sendRequest, &Options::sad, 2},
      {-1, &DccOptionFields::chatRequest, &Options::das, 0},
  };
  for (const Case& c : cases) {
    DccOptionFields f = dccoptionfields();
    f.*c.field = c.typed;
    ASSERT_TRUE(storedccoptions(f));
    EXPECT_EQ(opt.*c.setting, c.stored) << c.typed;
  }
}

TEST_F(DccOptions, WhatTheDialogShowsIsWhatOkStoresAndItIsSaved) {
  EXPECT_EQ(dccoptionfields().getFolder, szPATH + "download/");
  opt.sad = 1;
  opt.accw = 1;
  opt.tod3 = 300;
  szGetDir = "/srv/incoming/";
  fswarning = true;
  DccOptionFields f = dccoptionfields();
  EXPECT_EQ(f.sendRequest, 1);
  EXPECT_TRUE(f.closeChat);
  EXPECT_EQ(f.fileServerTimeout, 300);
  EXPECT_EQ(f.getFolder, "/srv/incoming/");
  f.fileServerWarning = false;
  f.autoResume = true;
  std::filesystem::create_directories(path("in"));
  f.getFolder = path("in") + "/";
  ASSERT_TRUE(storedccoptions(f));
  EXPECT_EQ(opt.aref, 1);
  EXPECT_EQ(szGetDir, path("in") + "/");
  EXPECT_FALSE(fswarning);
  const std::string ini = readFile("quib.ini");
  EXPECT_NE(ini.find("Warning=Off"), std::string::npos) << ini;
  EXPECT_NE(ini.find("getdir=" + path("in") + "/"), std::string::npos) << ini;
}

}  // namespace
}  // namespace quib::test
