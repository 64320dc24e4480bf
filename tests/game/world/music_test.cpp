// music_test.cpp -- the music by area: the track of the camera's arena
// eases up and the others down by 0.025 of the gap a step, the menu and
// the open ground silence all three, the switch fades them out, and no
// gain is set before the three tracks exist.
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/core/function_table.h"
#include "tests/game/game_room.h"

// Runs the world's Step event by hand, one call for one easing step, and checks two outputs: the
// three volumes kept on the world and the calls made to audio_sound_gain. The fixture swaps that
// engine function for a recorder, so a step leaves its gains in a list and the real function is
// not called. A test picks an arena, menu state or music switch, runs some steps and compares the
// volumes with a closed formula. The list outlives a single test, so SetUp empties it, and
// TearDown puts the engine function back.
extern LinkFunctionRecord g_FUNC_audio_sound_gain;
void osl_Object_world_Step_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

struct Gain {
  double voice, gain, time;
  bool operator==(const Gain& o) const { return voice == o.voice && gain == o.gain && time == o.time; }
};
// A function-local static, because RecordGain is a plain function with no fixture to write to;
// both reach the same list through here.
std::vector<Gain>& Gains() {
  static std::vector<Gain> gains;
  return gains;
}
// Stands in for audio_sound_gain. A call with other than three arguments is not recorded, and the
// result is set to 0 in either case.
void RecordGain(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc == 3) Gains().push_back({REAL_RValue_Ex(&args[0]), REAL_RValue_Ex(&args[1]), REAL_RValue_Ex(&args[2])});
  RValue_SetReal(&result, 0);
}

// The numbers need only differ from each other and from kNoone: they show which track a recorded
// gain was meant for.
constexpr double kNormal = 11, kForest = 12, kOrchard = 13;  // the tracks' voices

class Music : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    ASSERT_GE(g_FUNC_audio_sound_gain.index, 0);
    const char* name;
    int count, flag;
    // The routine in place must be fetched before the replacement below; afterwards the table
    // would hand back RecordGain, and TearDown could not restore the engine's own.
    Code_Function_GET_the_function(g_FUNC_audio_sound_gain.index, &name, &saved_, &count, &flag);
    Function_Replace("audio_sound_gain", RecordGain);
    Gains().clear();
    game::Set(kWorld, kSlot_camera, camera_);
    game::Set(kWorld, kSlot_music_on, 1);
    // Volumes and targets start from silence, which the formula in Risen takes for granted.
    for (int slot : {kSlot_normal_music_vol, kSlot_forest_music_vol, kSlot_orchard_music_vol,
                     kSlot_target_normal_music_vol, kSlot_target_forest_music_vol, kSlot_target_orchard_music_vol})
      game::Set(kWorld, slot, 0);
    Tracks(kNormal, kForest, kOrchard);
    game::Set(camera_, kSlot_menu, 0);
    game::Set(camera_, kSlot_current_arena, kNoone);
  }
  void TearDown() override {
    // Restored before the room is torn down, so that neither the teardown nor a later test runs
    // into the recorder.
    Function_Replace("audio_sound_gain", saved_);
    GameRoom::TearDown();
  }
  static void Tracks(double normal, double forest, double orchard) {
    game::Set(kWorld, kSlot_normal_music, normal);
    game::Set(kWorld, kSlot_forest_music, forest);
    game::Set(kWorld, kSlot_orchard_music, orchard);
  }
  // Calls the event directly instead of stepping the room, so n is exactly the number of easings
  // applied and no other instance's events come between.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) osl_Object_world_Step_0(Instance_Find(world_), Instance_Find(world_));
  }
  // A negative orchard leaves the variable as creation left it, which may be not there at all.
  int Arena(int object, double orchard = -1) {
    int id = Make(object, 0, 0);
    if (orchard >= 0) game::Set(id, kSlot_orchard, orchard);
    return id;
  }
  // In the order normal, forest, orchard, so that a Case's track number indexes the result.
  static std::vector<double> Volumes() {
    return {game::Get(kWorld, kSlot_normal_music_vol), game::Get(kWorld, kSlot_forest_music_vol),
            game::Get(kWorld, kSlot_orchard_music_vol)};
  }
  static std::vector<Gain> LastGains() {
    std::vector<Gain>& g = Gains();
    // With fewer than three gains the whole list comes back: stepping three back from its end
    // would leave the vector, and a comparison with three expected gains still fails.
    return g.size() < 3 ? g : std::vector<Gain>(g.end() - 3, g.end());
  }

  TRoutine saved_ = nullptr;
};

// After k steps from silence the chosen track stands at 0.05 (1 - 0.975^k).
double Risen(int k) { return 0.05 * (1 - std::pow(0.975, k)); }

// The line arena with orchard set to 1 still plays the forest track, so the line kind outranks the
// variable. The last case has no such variable, and the event must manage without it.
TEST_F(Music, TheCamerasArenaChoosesTheTrackThatRises) {
  struct Case {
    const char* what;
    int object;
    double orchard;  // -1: as the arena's Create leaves it
    int track;       // 0 normal, 1 forest, 2 orchard, -1 none
  } cases[] = {
      {"a line arena", kObject_camera_arena_line, -1, 1},
      {"a line arena with a true orchard", kObject_camera_arena_line, 1, 1},
      {"the orchard arena", kObject_obj_orchard_arena, -1, 2},
      {"an arena of the second line kind", kObject_camera_arena_line_2, -1, 0},
      {"a plain arena", kObject_camera_arena, -1, 0},
      {"an arena without an orchard variable", kObject_object113, -1, 0},
  };
  for (const Case& c : cases) {
    // Without this the previous case's track would still be fading, and its volume would not be
    // the 0 expected here.
    for (int slot : {kSlot_normal_music_vol, kSlot_forest_music_vol, kSlot_orchard_music_vol}) game::Set(kWorld, slot, 0);
    game::Set(camera_, kSlot_current_arena, Arena(c.object, c.orchard));
    Steps(28);
    std::vector<double> want = {0, 0, 0};
    want[static_cast<size_t>(c.track)] = Risen(28);
    std::vector<double> got = Volumes();
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-15) << c.what << ", track " << i;
    EXPECT_GT(got[static_cast<size_t>(c.track)], 0.025) << "half the gap is gone after 28 steps";
    // Compared exactly, not within a tolerance: the gain sent must be the volume as eased in that
    // same step, with no fade time.
    EXPECT_EQ(LastGains(), (std::vector<Gain>{{kNormal, got[0], 0}, {kForest, got[1], 0}, {kOrchard, got[2], 0}}));
  }
}

TEST_F(Music, TheMenuAndTheOpenGroundSilenceEveryTrack) {
  int line = Arena(kObject_camera_arena_line);
  game::Set(camera_, kSlot_current_arena, line);
  Steps(100);
  // Taken as measured, about 0.046 after 100 steps, so the fall below is checked from the real
  // starting point.
  double top = Volumes()[1];
  struct Case {
    // The first case keeps the line arena, so the open menu alone must bring the silence.
    const char* what;
    double menu, arena;
  } cases[] = {{"the menu open", 1, double(line)}, {"outside every arena", 0, kNoone}};
  for (const Case& c : cases) {
    // The case before has faded this to about half; both start again from the same height.
    game::Set(kWorld, kSlot_forest_music_vol, top);
    game::Set(camera_, kSlot_menu, c.menu);
    game::Set(camera_, kSlot_current_arena, c.arena);
    Steps(28);
    // Towards a target of 0 a step keeps 0.975 of the volume, so 28 steps leave about 0.49 of it.
    EXPECT_NEAR(Volumes()[1], top * std::pow(0.975, 28), 1e-15) << c.what;
    EXPECT_EQ(Volumes()[0], 0) << c.what;
    EXPECT_EQ(Volumes()[2], 0) << c.what;
  }
}

TEST_F(Music, MovingFromTheOrchardToALineArenaCrossesTheTwoTracksAtOneRate) {
  game::Set(camera_, kSlot_current_arena, Arena(kObject_obj_orchard_arena));
  Steps(200);
  double top = Volumes()[2];
  game::Set(camera_, kSlot_current_arena, Arena(kObject_camera_arena_line));
  // Checked after each step, so that a track waiting for the other to finish, or easing at its own
  // rate, would show at once.
  for (int k = 1; k <= 60; ++k) {
    Steps(1);
    EXPECT_NEAR(Volumes()[2], top * std::pow(0.975, k), 1e-15);
    EXPECT_NEAR(Volumes()[1], Risen(k), 1e-15);
  }
}

TEST_F(Music, SwitchedOffTheTracksFadeOutWhileTheVolumesStillFollow) {
  game::Set(camera_, kSlot_current_arena, Arena(kObject_camera_arena_line));
  game::Set(kWorld, kSlot_music_on, 0);
  Steps(3);
  // Three steps with three gains each; the loop below takes them a step at a time.
  ASSERT_EQ(Gains().size(), 9u);
  for (size_t i = 0; i < 9; i += 3)
    EXPECT_EQ(std::vector<Gain>(Gains().begin() + i, Gains().begin() + i + 3),
              (std::vector<Gain>{{kNormal, 0, 200}, {kForest, 0, 200}, {kOrchard, 0, 0}}));
  // The eased volume goes on rising while the gains sent are 0, so switching on again resumes at
  // Risen(4), about 0.0048, and not from silence.
  EXPECT_NEAR(Volumes()[1], Risen(3), 1e-15);
  // On again: the eased volume at once.
  game::Set(kWorld, kSlot_music_on, 1);
  Steps(1);
  Gain forest = LastGains()[1];
  EXPECT_EQ(forest.voice, kForest);
  EXPECT_NEAR(forest.gain, Risen(4), 1e-15);
  EXPECT_EQ(forest.time, 0);
}

TEST_F(Music, NoGainIsSetUntilAllThreeTracksExist) {
  game::Set(camera_, kSlot_current_arena, Arena(kObject_camera_arena_line));
  // All three missing, then the last alone, then the first alone: a check of a single track would
  // let one of these through.
  for (auto [n, f, o] : {std::tuple{kNoone, kNoone, kNoone}, {kNormal, kForest, kNoone}, {kNoone, kForest, kOrchard}}) {
    Tracks(n, f, o);
    Steps(5);
  }
  EXPECT_TRUE(Gains().empty());
  // Three rounds of 5 steps make 15 without a break, so a missing track does not hold up the
  // easing.
  EXPECT_NEAR(Volumes()[1], Risen(15), 1e-15) << "the volumes ease all the same";
}

}  // namespace
