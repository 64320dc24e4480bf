// Tests of the controller mapping database: parsing, hats within their
// value, files of lines, finding by GUID and the listing.
#include "engine/input/gamepad_mapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/console.h"

namespace {

class GamepadMapping : public testing::Test {
 protected:
  // The database is shared by the whole process. Freeing it gives the next case an empty one, and
  // ends the life of the mappings whose pointers a case holds.
  void TearDown() override { Gamepad_FreeDatabase(); }
};

TEST_F(GamepadMapping, MappingNeedsTwoCommas) {
  EXPECT_EQ(SGamepadMapping::CreateFromString("abc,Pad"), nullptr);
  EXPECT_EQ(SGamepadMapping::CreateFromString("abc"), nullptr);
  EXPECT_EQ(SGamepadMapping::CreateFromString(nullptr), nullptr);
  // A refused string adds nothing, so the list head is still null.
  EXPECT_EQ(SGamepadMapping::s_pGPDatabaseEntries, nullptr);
  EXPECT_EQ(Gamepad_DatabaseText(), "");
}

TEST_F(GamepadMapping, ListingGivesPlatformFirstThenBindingsInOrder) {
  ASSERT_NE(SGamepadMapping::CreateFromString("abc,Pad,a:b0,platform:Mac OS X"), nullptr);
  // The last item was given without a comma after it and is still read; the listing writes one
  // after every item.
  EXPECT_EQ(Gamepad_DatabaseText(), "abc,Pad,platform:Mac OS X,a:b0,\n");

  // Keys match whatever their case (LeftX), while an unknown key and an empty value are dropped.
  // The listing follows the fixed order of the entries, not that of the string: back is given
  // first and comes out last. The tilde of a5~ is not listed.
  SGamepadMapping* m = SGamepadMapping::CreateFromString(
      "0300aa,Other Pad,back:b8,dpup:h0.1,LeftX:a0,nosuchkey:b4,x:,righttrigger:a5~,platform:Linux,");
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m->guid, "0300aa");
  EXPECT_STREQ(m->name, "Other Pad");
  // The platform is kept as a number and its listed name is derived from that, so Linux comes back
  // as linux.
  EXPECT_EQ(m->platform, 6);
  EXPECT_EQ(Gamepad_DatabaseText(),
            "0300aa,Other Pad,platform:linux,righttrigger:a5,dpup:h0.1,leftx:a0,back:b8,\n"
            "abc,Pad,platform:Mac OS X,a:b0,\n");
}

TEST_F(GamepadMapping, BindingValuesAreReadWithinTheValue) {
  struct Case {
    const char* value;
    bool ok;
    int kind, index, mask;
  };
  // Kind is 1 for a, 2 for b and 3 for h. A hat needs digits on both sides of the dot: h10.2 gives
  // index 10 and mask 2, while h1 and h2. fail. A leading sign is refused, a trailing tilde
  // accepted. A refused value leaves kind 0, index -1 and mask -1.
  const Case cases[] = {
      {"h0.4", true, 3, 0, 4},  {"h10.2", true, 3, 10, 2}, {"h1", false, 0, -1, -1}, {"h", false, 0, -1, -1},
      {"h.4", false, 0, -1, -1}, {"h2.", false, 0, -1, -1}, {"b3", true, 2, 3, -1},  {"a3~", true, 1, 3, -1},
      {"+a1", false, 0, -1, -1}, {"-a2", false, 0, -1, -1}, {"x9", false, 0, -1, -1},
  };
  for (const Case& c : cases) {
    // A new entry for each value, so that nothing parsed earlier can show up in a refused one.
    SGamepadEntry e;
    EXPECT_EQ(e.FromString(c.value), c.ok) << c.value;
    EXPECT_EQ(e.kind, c.kind) << c.value;
    EXPECT_EQ(e.index, c.index) << c.value;
    EXPECT_EQ(e.hatMask, c.mask) << c.value;
  }
}

TEST_F(GamepadMapping, BadValuesAreReportedAndTheMappingKeepsTheRest) {
  testing::internal::CaptureStdout();
  SGamepadMapping* m = SGamepadMapping::CreateFromString("g,n,a:b1,dpup:h1,lefttrigger:+a2,b:b2,");
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(m, nullptr);
  EXPECT_NE(printed.find("Unable to parse gamepad mapping value - h1"), std::string::npos);
  EXPECT_NE(printed.find("Unable to parse gamepad mapping value - +a2"), std::string::npos);
  // Entries sit at fixed places by key, and a refused value costs only its own place; parsing goes
  // on to b after it.
  EXPECT_EQ(m->entries[12].kind, 0);  // dpup
  EXPECT_EQ(m->entries[6].kind, 0);   // lefttrigger
  EXPECT_EQ(m->entries[1].kind, 2);   // b, after the bad values
  // No platform item was given, which leaves -1.
  EXPECT_EQ(m->platform, -1);
}

TEST_F(GamepadMapping, ItemWithoutColonEndsTheBindings) {
  SGamepadMapping* m = SGamepadMapping::CreateFromString("g,n,a:b1,junk,b:b2");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->entries[0].kind, 2);
  // Unlike a bad value, an item with no colon stops the parsing: a before it is kept, b:b2 after
  // it is never read.
  EXPECT_EQ(m->entries[1].kind, 0);
}

TEST_F(GamepadMapping, TextOfLinesSkipsCommentsAndCountsWhatWasAdded) {
  // Mixes all three line endings, blank lines and a last line with no ending.
  const char text[] =
      "# comment line\r\n"
      "g1,One,a:b0,platform:Mac OS X,\r\n"
      "\n\n"
      "only one comma,here\r"
      "g2,Two,b:b1,platform:Windows,";
  testing::internal::CaptureStdout();
  // Length without the terminator: the last line ends at the end of the text.
  const int added = SGamepadMapping::CreateFromFileAsString(text, strlen(text));
  const std::string printed = testing::internal::GetCapturedStdout();
  // Only the two stored mappings count. The line with one comma is reported and the lines after it
  // are still read.
  EXPECT_EQ(added, 2);
  EXPECT_NE(printed.find("Unable to parse mapping string - only one comma,here\n"), std::string::npos);
  EXPECT_EQ(Gamepad_DatabaseText(), "g2,Two,platform:Windows,b:b1,\ng1,One,platform:Mac OS X,a:b0,\n");
}

TEST_F(GamepadMapping, FindFromGuidTakesTheNewestOfTheRunningPlatform) {
  SGamepadMapping::CreateFromString("030000004C050000C405000000000000,Old,a:b1,platform:Mac OS X,");
  SGamepadMapping* newest =
      SGamepadMapping::CreateFromString("030000004c050000c405000000000000,New,a:b2,platform:mac os x,");
  // Same GUID and added last, but for another platform, so the search must pass over it to the one
  // before. The case expects to run on Mac OS X.
  SGamepadMapping::CreateFromString("030000004c050000c405000000000000,Linux,a:b3,platform:Linux,");
  // The bytes are the GUID text read in pairs, left to right. Letter case does not matter, in the
  // GUID or in the platform name.
  const uint8_t guid[16] = {0x03, 0, 0, 0, 0x4c, 0x05, 0, 0, 0xc4, 0x05, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(SGamepadMapping::FindFromGUID(guid), newest);
  const uint8_t other[16] = {1};
  EXPECT_EQ(SGamepadMapping::FindFromGUID(other), nullptr);
}

TEST_F(GamepadMapping, DatabaseTakesTheBuiltInTextThenTheEnvironment) {
  // Must be set before the load, which reads it, and is unset afterwards so that later cases do
  // not see it.
  setenv("SDL_GAMECONTROLLERCONFIG", "ee,Env Pad,a:b7,platform:Linux", 1);
  Gamepad_LoadDatabase();
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  const std::string text = Gamepad_DatabaseText();
  // Tests that the text starts with this row: the environment is read after the built-in rows, and
  // the newest mapping is listed first.
  EXPECT_EQ(text.rfind("ee,Env Pad,platform:linux,a:b7,\n", 0), 0u) << text;
  EXPECT_NE(text.find("030000004c050000c405000000000000,PS4 Controller,platform:Mac OS X,a:b1,b:b2,"),
            std::string::npos);
  EXPECT_NE(text.find("dpup:h0.1,dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,"), std::string::npos);
}

// The built-in text: 77 rows, all of the desktop platform, the best-known
// controllers first (so listed last, the newest coming first).
TEST_F(GamepadMapping, BuiltInRowsPutTheBestKnownControllersFirst) {
  // A variable set in the shell that runs the tests would add a row and break the count of 77.
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  Gamepad_LoadDatabase();
  std::vector<std::string> names;
  std::istringstream in(Gamepad_DatabaseText());
  for (std::string line; std::getline(in, line);) {
    const size_t comma = line.find(',');
    const size_t next = line.find(',', comma + 1);
    // The name lies between the first two commas: in "abc,Pad,a:b0" they are at 3 and 7, giving 3
    // characters from 4. Inserting at the front turns the newest-first listing back into the order
    // of the text.
    names.insert(names.begin(), line.substr(comma + 1, next - comma - 1));
    EXPECT_NE(line.find(",platform:Mac OS X,"), std::string::npos) << line;
  }
  // Stops the case on a wrong count, as the next line takes six names without checking.
  ASSERT_EQ(names.size(), 77u);
  const std::vector<std::string> first(names.begin(), names.begin() + 6);
  EXPECT_EQ(first, (std::vector<std::string>{"8Bitdo NES30 Pro", "Logitech F310 Gamepad (DInput)", "PS4 Controller",
                                             "Nintendo Switch Pro Controller", "SteelSeries Nimbus",
                                             "Xbox One Wired Controller"}));
}

}  // namespace
