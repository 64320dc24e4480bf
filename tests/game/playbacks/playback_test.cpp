// playback_test.cpp -- scripted play: the input scripts of this folder, each
// turned into recorded input by the input_script tool and played back. The
// program itself plays the first from the start of the game, through the
// logo and the title screen into play; the others play in the game loop on
// the whole level with the player and a few things brought close to the
// action. Each checks where things ended up.
#include <cmath>
#include <string>

#include "engine/app/command_line.h"
#include "tests/game/playbacks/playback_support.h"
#include "tests/game/world/level_play.h"

namespace {

using namespace gametest;

TEST(ProgramPlayback, TheStartThroughTheTitleScreenIntoPlayAndAWalk) {
  playback::TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  std::string error;
  const int frames = playback::Record("title_into_play", dir.path / "title_into_play.rec", &error);
  ASSERT_GT(frames, 0) << error;
  playback::ProgramRun run = playback::PlayInProgram(dir.path, dir.path / "title_into_play.rec", frames);
  ASSERT_EQ(run.status, 0) << run.err;
  const playback::Instance* man = run.First("man");
  const playback::Instance* camera = run.First("o_camera");
  const playback::Instance* arena = run.First("obj_intro_arena");
  ASSERT_NE(man, nullptr) << "no state dump, or no player in it";
  ASSERT_NE(camera, nullptr);
  ASSERT_NE(arena, nullptr);
  // The title is closed and the player under control: the intro walk took
  // it out past twice the arena's radius (to about (524, -948)), where the
  // left arrow, under the camera's turn there, walked it 60 steps on.
  EXPECT_EQ(camera->Number("menu"), 0);
  EXPECT_GT(camera->Number("title_t"), 4.4);
  EXPECT_EQ(man->Number("controlled"), 1);
  const double x = man->Number("i_x"), y = man->Number("i_y");
  EXPECT_GT(std::hypot(x - arena->Number("i_x"), y - arena->Number("i_y")), 2 * arena->Number("radius"));
  EXPECT_NEAR(x, 507, 25);
  EXPECT_NEAR(y, -826, 25);
}

// The level in play with the recording of a script played back in the game
// loop; the test's own keys stay up meanwhile.
class Playback : public LevelPlay {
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
  // Plays tests/game/playbacks/<name>.txt to its end, a whole frame a step,
  // none stopped by a script error.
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

}  // namespace
