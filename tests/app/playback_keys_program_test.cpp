// playback_keys_program_test.cpp -- every key name an input script takes
// gives the engine's own key code: the program, playing the script back
// with -playback, raises the Keyboard event of that code for each name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/constants.h"
#include "engine/object/event.h"
#include "tests/app/probe_game.h"
#include "tests/support/run_program.h"
#include "tools/inputscript/input_script.h"

namespace {

class PlaybackKeys : public probe_game::ProgramTest {};

struct NamedKey {
  const char* name;
  int code;  // the engine's key code, read from its constant where one names it
};

std::vector<NamedKey> NamedKeys() {
  std::vector<NamedKey> keys;
  for (const char* name : {"left", "up", "right", "down", "space", "enter", "escape", "shift", "control", "tab",
                           "backspace", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"}) {
    double code = -1;
    EXPECT_TRUE(Code_Constant_BuiltInValue(("vk_" + std::string(name)).c_str(), &code)) << name;
    keys.push_back({name, static_cast<int>(code)});
  }
  keys.push_back({"comma", 188});
  keys.push_back({"period", 190});
  keys.push_back({"q", 'Q'});
  keys.push_back({"7", '7'});
  return keys;
}

TEST_F(PlaybackKeys, EveryKeyNameRaisesTheKeyboardEventOfTheEnginesCode) {
  const std::vector<NamedKey> keys = NamedKeys();
  EXPECT_EQ(keys[21].code, 128);  // F11 and F12 are not F1's code plus 10 and 11
  EXPECT_EQ(keys[22].code, 129);
  for (const NamedKey& k : keys) EXPECT_EQ(InputScript_KeyCode(k.name), k.code) << k.name;

  // One key tapped every other step; the Keyboard event of each key's code
  // prints its name.
  probe_game::Game game;
  game.calls = {{"", "show_debug_message", {"'started'"}}};
  game.createEnds = false;
  std::string script;
  int step = 1;
  for (const NamedKey& k : keys) {
    // The last key's event ends the game.
    game.events.push_back(
        {EVENT_KEYBOARD, k.code, {{std::string("held ") + k.name, "string", {"1"}}}, &k == &keys.back()});
    script += std::to_string(step) + " tap " + k.name + "\n";
    step += 2;
  }
  script += std::to_string(step + 1) + " end\n";
  std::vector<uint8_t> record;
  std::string error;
  ASSERT_TRUE(InputScript_Compile(script, &record, &error)) << error;

  const std::filesystem::path input = dir_ / "input.rec";
  ASSERT_TRUE(testsupport::WriteAll(input, record));
  game.frameLimit = step + 4;
  std::string log;
  const std::vector<std::string> lines = probe_game::RunWith(dir_, game, {"-playback", input.string()}, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  // Each key's event once, in the order the keys were tapped.
  size_t at = 0;
  for (const NamedKey& k : keys) {
    const std::string line = std::string("game: held ") + k.name + " 1\n";
    size_t found = log.find(line, at);
    ASSERT_NE(found, std::string::npos) << k.name << "\n" << log;
    EXPECT_EQ(log.find(line, found + 1), std::string::npos) << k.name << " held for more than its step";
    at = found;
  }
}

}  // namespace
