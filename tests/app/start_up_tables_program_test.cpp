// start_up_tables_program_test.cpp -- the tables the program builds at
// start, as a game sees them: the built-in constants, made once before the
// data file is read (so the file's generation and workshop flag change
// nothing; "-steam" on the command line does), and the built-in controller
// mapping database.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/probe_game.h"

namespace {

using probe_game::Call;

class StartUpTables : public probe_game::ProgramTest {};

// The constants a game finds by name, in a data file of either generation,
// with and without the header's workshop flag and "-steam".
TEST_F(StartUpTables, BuiltInConstantsAreMadeOnceBeforeTheDataFileIsRead) {
  const std::vector<Call> calls = {
      {"ev_gesture", "asset_get_index", {"'ev_gesture'"}},   {"ev_pre_create", "asset_get_index", {"'ev_pre_create'"}},
      {"tf_linear", "asset_get_index", {"'tf_linear'"}},     {"os_psp", "asset_get_index", {"'os_psp'"}},
      {"dll_cdecl", "asset_get_index", {"'dll_cdecl'"}},     {"dll_stdcall", "asset_get_index", {"'dll_stdcall'"}},
      {"ev_clean_up", "asset_get_index", {"'ev_clean_up'"}},
      // The platform-service family's constants come after the table's own.
      {"os_amazon", "asset_get_index", {"'os_amazon'"}},     {"ds_type_grid", "asset_get_index", {"'ds_type_grid'"}},
  };
  // The first-generation table: no second-generation families, os_psp 2.
  const std::vector<std::string> firstGeneration = {"status 0",     "ev_gesture -1", "ev_pre_create -1", "tf_linear -1",
                                                    "os_psp 2",     "dll_cdecl 0",   "dll_stdcall 1",    "ev_clean_up 12",
                                                    "os_amazon 19", "ds_type_grid 5"};
  std::vector<std::string> steam = firstGeneration;
  steam[5] = "dll_cdecl -1";
  steam[6] = "dll_stdcall -1";
  struct Case {
    const char* what;
    int generation;
    bool workshopHeader;
    std::vector<std::string> options;
    const std::vector<std::string>& expected;
  } cases[] = {
      {"second-generation data", 2, false, {}, firstGeneration},
      {"first-generation data", 1, false, {}, firstGeneration},
      {"a workshop header", 2, true, {}, firstGeneration},
      {"-steam on the command line", 2, false, {"-steam"}, steam},
  };
  int run = 0;
  for (const Case& c : cases) {
    probe_game::Game game;
    game.header.majorVersion = static_cast<uint32_t>(c.generation);
    if (c.workshopHeader) game.header.screenFlags |= 0x1000;
    if (c.generation > 1) game.layers = {probe_game::AssetLayer()};
    game.calls = calls;
    std::string log;
    EXPECT_EQ(probe_game::RunWith(dir_ / std::to_string(run++), game, c.options, &log), c.expected) << c.what << "\n"
                                                                                                   << log;
  }
}

// The database holds 77 rows of the desktop platform, listed newest first;
// the PS4 row reads back binding by binding.
TEST_F(StartUpTables, TheBuiltInMappingDatabaseHoldsItsRows) {
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  const std::string ps4 =
      "030000004c050000c405000000000000,PS4 Controller,platform:Mac OS X,a:b1,b:b2,x:b0,y:b3,leftshoulder:b4,"
      "rightshoulder:b5,lefttrigger:a3,righttrigger:a4,guide:b12,start:b9,leftstick:b10,rightstick:b11,dpup:h0.1,"
      "dpdown:h0.4,dpleft:h0.8,dpright:h0.2,leftx:a0,lefty:a1,rightx:a2,righty:a5,back:b8,";
  probe_game::Game game;
  game.layers = {probe_game::AssetLayer()};
  game.calls = {
      {"", "gamepad_get_hardware_mappings", {}, "db"},
      {"", "chr", {"10"}, "nl"},
      {"rows", "string_count", {"@nl", "@db"}},
      {"desktop rows", "string_count", {"',platform:Mac OS X,'", "@db"}},
      {"ps4 row at", "string_pos", {"'" + ps4 + "'", "@db"}},
      {"switch pro", "string_count", {"',Nintendo Switch Pro Controller,'", "@db"}},
      {"nimbus", "string_count", {"',SteelSeries Nimbus,'", "@db"}},
  };
  std::string log;
  const std::vector<std::string> lines = probe_game::Run(dir_, game, &log);
  ASSERT_EQ(lines.size(), 6u) << log;
  EXPECT_EQ(lines[1], "rows 77");
  EXPECT_EQ(lines[2], "desktop rows 77");
  EXPECT_NE(lines[3], "ps4 row at 0") << "the row as given, read back";
  EXPECT_EQ(lines[4], "switch pro 2");
  EXPECT_EQ(lines[5], "nimbus 3");
  EXPECT_EQ(log.find("Unable to parse"), std::string::npos) << log;
}

}  // namespace
