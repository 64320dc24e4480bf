// script_files_program_test.cpp -- files a script names, as the program
// finds them: through the one name mapping into the save area or the bundle
// (bundled names folded), never outside both, whichever built-in family
// asks; and the warning of a saved game that cannot be read, which names the
// file the name came to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/probe_game.h"
#include "tests/support/run_program.h"

namespace {

using probe_game::Call;

// The game runs in game/ (its bundle); its save area is game/data/tuffet;
// secret.txt lies beside game/, outside both.
class ScriptFiles : public probe_game::ProgramTest {
 protected:
  std::filesystem::path Bundle() const { return dir_ / "game"; }
  std::filesystem::path SaveArea() const { return dir_ / "game" / "data" / "tuffet"; }
  void Write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(testsupport::WriteAll(path, std::vector<uint8_t>(text.begin(), text.end())));
  }
  // Second-generation data unless firstGeneration (whose games have the 3D
  // model family).
  std::vector<std::string> RunGame(std::vector<Call> calls, std::string* log, bool firstGeneration = false) {
    probe_game::Game game;
    if (firstGeneration) game.header.majorVersion = 1;
    else game.layers = {probe_game::AssetLayer()};
    game.calls = std::move(calls);
    return probe_game::Run(Bundle(), game, log);
  }
};

TEST_F(ScriptFiles, GameLoadWarningNamesTheFileTheNameCameTo) {
  // A folder of the save area is found there but cannot be read as a file.
  std::filesystem::create_directories(SaveArea() / "folder.sav");
  std::string log;
  const std::vector<std::string> lines = RunGame(
      {{"", "game_load", {"'Missing Game.sav'"}}, {"", "game_load", {"'folder.sav'"}}, {"goes on", "string_length", {"'ab'"}}},
      &log);
  EXPECT_EQ(lines, (std::vector<std::string>{"status 0", "goes on 2"})) << log;
  EXPECT_NE(log.find("WARNING: Game load failed,  not found\n"), std::string::npos) << "in neither place\n" << log;
  EXPECT_EQ(log.find("Missing Game.sav"), std::string::npos) << log;
  const std::string resolved = (SaveArea() / "folder.sav").string();
  EXPECT_NE(log.find("WARNING: Game load failed, " + resolved + " not found\n"), std::string::npos) << log;
}

// Mapping files come from the save area, else the bundle under the folded
// name; names that leave both read nothing and echo nothing.
TEST_F(ScriptFiles, MappingFilesAreReadThroughTheNameMappingOnly) {
  unsetenv("SDL_GAMECONTROLLERCONFIG");
  Write(SaveArea() / "pads.txt", "0300000000000000000000000000aa01,Saved Pad,a:b0,platform:Mac OS X,\n");
  Write(Bundle() / "bundled_pads.txt", "0300000000000000000000000000bb02,Bundled Pad,a:b1,platform:Mac OS X,\n");
  Write(dir_ / "secret.txt",
        "0300000000000000000000000000cc03,SECRET Pad,a:b2,platform:Mac OS X,\nroot:x:0:0:SECRETLINE\n");
  const std::string outside = (dir_ / "secret.txt").string();
  std::string log;
  const std::vector<std::string> lines = RunGame(
      {
          {"saved", "gamepad_add_hardware_mapping_from_file", {"'pads.txt'"}},
          {"bundled", "gamepad_add_hardware_mapping_from_file", {"'Bundled Pads.txt'"}},
          {"up from the save area", "gamepad_add_hardware_mapping_from_file", {"'../../../secret.txt'"}},
          {"up from the bundle", "gamepad_add_hardware_mapping_from_file", {"'../secret.txt'"}},
          {"absolute", "gamepad_add_hardware_mapping_from_file", {"'" + outside + "'"}},
          {"", "gamepad_get_hardware_mappings", {}, "db"},
          {"saved listed", "string_count", {"',Saved Pad,'", "@db"}},
          {"bundled listed", "string_count", {"',Bundled Pad,'", "@db"}},
          {"secret listed", "string_count", {"'SECRET'", "@db"}},
      },
      &log);
  const std::vector<std::string> expected = {"status 0", "saved 1", "bundled 1", "up from the save area 0",
                                             "up from the bundle 0", "absolute 0", "saved listed 1",
                                             "bundled listed 1", "secret listed 0"};
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << "nothing of the outside file is echoed\n" << log;
}

// Every family that reads a file a script names, given names that leave the
// save area and the bundle for a file that exists there: none reads it.
TEST_F(ScriptFiles, NoFamilyReadsAFileOutsideTheSandbox) {
  Write(dir_ / "secret.txt", "[s]\nk=SECRETLINE\n");
  Write(dir_ / "secret.csv", "0300000000000000000000000000cc03,SECRET Pad,a:b2,platform:Mac OS X,\n");
  struct Family {
    const char* label;
    const char* function;
    std::vector<std::string> leading, trailing;  // arguments around the name
    const char* refused;                         // the answer of a file not found
  };
  const Family families[] = {
      {"file_exists", "file_exists", {}, {}, "0"},
      {"text file", "file_text_open_read", {}, {}, "-1"},
      {"binary file", "file_bin_open", {}, {"0"}, "-1"},
      {"md5", "md5_file", {}, {}, ""},
      {"sprite", "sprite_add", {}, {"1", "0", "0", "0", "0"}, "-1"},
      {"background", "background_add", {}, {"0", "0"}, "-1"},
      {"sound", "sound_add", {}, {"0", "0"}, "-1"},
      {"model", "d3d_model_load", {"@model"}, {}, "0"},
  };
  const std::string names[] = {"../../../secret.txt", "../secret.txt", (dir_ / "secret.txt").string()};
  std::vector<Call> calls = {{"", "d3d_model_create", {}, "model"}};
  std::vector<std::string> expected = {"status 0"};
  for (const std::string& name : names) {
    for (const Family& f : families) {
      std::vector<std::string> arguments = f.leading;
      arguments.push_back("'" + name + "'");
      arguments.insert(arguments.end(), f.trailing.begin(), f.trailing.end());
      const std::string label = std::string(f.label) + " " + name;
      calls.push_back({label, f.function, arguments});
      expected.push_back(label + " " + f.refused);
    }
    calls.push_back({"", "ini_open", {"'" + name + "'"}});
    calls.push_back({"ini " + name, "ini_read_string", {"'s'", "'k'", "'none'"}});
    calls.push_back({"", "ini_close", {}});
    expected.push_back("ini " + name + " none");
    const std::string csv = name.substr(0, name.size() - 3) + "csv";
    calls.push_back({"mapping " + name, "gamepad_add_hardware_mapping_from_file", {"'" + csv + "'"}});
    expected.push_back("mapping " + name + " 0");
  }
  calls.push_back({"", "d3d_model_destroy", {"@model"}});
  std::string log;
  const std::vector<std::string> lines = RunGame(calls, &log, true);
  EXPECT_EQ(lines, expected) << log;
  EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
}

// A buffer file that cannot be loaded ends the game with its fatal report,
// so each name leaving the sandbox gets a run of its own: the report names
// it and nothing of the outside file is read.
TEST_F(ScriptFiles, ABufferNameOutsideTheSandboxIsNotLoadedAndEndsTheGame) {
  Write(dir_ / "secret.txt", "[s]\nk=SECRETLINE\n");
  for (const std::string& name : {std::string("../../../secret.txt"), std::string("../secret.txt"),
                                  (dir_ / "secret.txt").string()}) {
    std::string log;
    const std::vector<std::string> lines =
        RunGame({{"", "buffer_load", {"'" + name + "'"}}, {"went on", "string_length", {"'ab'"}}}, &log, true);
    EXPECT_EQ(lines, (std::vector<std::string>{"status 1"})) << log;
    EXPECT_NE(log.find("Cannot load buffer file " + name + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("SECRET"), std::string::npos) << log;
  }
}

}  // namespace
