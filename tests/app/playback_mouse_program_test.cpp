// playback_mouse_program_test.cpp -- the program run with -playback on a
// recording made from an input script: the recorded mouse position is where
// the played-back click lands, for the room position of the mouse as for
// the window's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/object/event.h"
#include "tests/app/probe_game.h"
#include "tests/support/run_program.h"
#include "tools/inputscript/input_script.h"

namespace {

class PlaybackMouse : public probe_game::ProgramTest {};

TEST_F(PlaybackMouse, APlayedBackClickLandsWhereTheRecordingPutTheMouse) {
  probe_game::Game game;
  game.calls = {{"", "show_debug_message", {"'started'"}}};
  game.createEnds = false;
  game.events.push_back({EVENT_MOUSE, 53,  // global left press
                         {{"room", "device_mouse_x", {"0"}},
                          {"room_y", "device_mouse_y", {"0"}},
                          {"window", "window_mouse_get_x", {}}},
                         true});
  std::vector<uint8_t> record;
  std::string error;
  ASSERT_TRUE(InputScript_Compile("1 mouse 30 40\n3 press left\n4 release left\n8 end\n", &record, &error)) << error;

  const std::filesystem::path input = dir_ / "input.rec";
  ASSERT_TRUE(testsupport::WriteAll(input, record));
  std::string log;
  const std::vector<std::string> lines = probe_game::RunWith(dir_, game, {"-playback", input.string()}, &log);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "status 0") << log;
  EXPECT_NE(log.find("game: window 30\n"), std::string::npos) << log;
  EXPECT_NE(log.find("game: room 30\n"), std::string::npos) << log;
  EXPECT_NE(log.find("game: room_y 40\n"), std::string::npos) << log;
}

}  // namespace
