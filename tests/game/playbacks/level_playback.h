// level_playback.h -- the level in play with the recording of an input
// script played back in the game loop, as "-playback" plays it; the test's
// own keys stay up meanwhile.
#pragma once

#include <filesystem>
#include <string>

#include "engine/app/command_line.h"
#include "tests/game/playbacks/playback_support.h"
#include "tests/game/world/level_play.h"

namespace gametest {

class LevelPlayback : public LevelPlay {
 protected:
  void TearDown() override {
    Input("");
    LevelPlay::TearDown();
  }
  // The input as a run with these options starts it.
  static void Input(const std::string& options) {
    IO_Quit();
    ProcessCommandLine(options.c_str());
    IO_Init();
  }
  // Plays tests/game/playbacks/<name>.txt to its end, a whole frame a step.
  void PlayScript(const std::string& name) {
    std::string error;
    const std::filesystem::path record = dir_.path / (name + ".rec");
    const int frames = playback::Record(name, record, &error);
    ASSERT_GT(frames, 0) << error;
    Input("-playback \"" + record.string() + "\"");
    Play(frames);
    Input("");
  }

  playback::TempDir dir_;
};

}  // namespace gametest
