// wind_streaks_test.cpp -- wind streaks in a room that places them: their
// drift and wobble, the 20-point trail, removal beyond 2000 units from the
// camera with their lists freed, what they draw; a data file whose room
// places streaks, run frame by frame; and the world's spawner, which makes
// none in a minute of the world's own steps.
#include <cmath>
#include <map>
#include <string>

#include "engine/data/ds_list.h"
#include "engine/gfx/draw.h"
#include "engine/room/run_state.h"
#include "game/link/game_link.h"
#include "tools/gamegen/game_assets.h"
#include "tools/gamegen/game_data_file.h"
#include "tests/game/vehicles/props_room.h"
#include "tests/support/script_errors.h"

void osl_Object_obj_windstreak_Step_0(CInstance*, CInstance*);
void osl_Object_obj_windstreak_Draw_0(CInstance*, CInstance*);
extern LinkFunctionRecord g_FUNC_random_set_seed, g_FUNC_ds_list_size, g_FUNC_ds_list_find_value,
    g_FUNC_draw_set_alpha;

namespace gametest {
namespace {

using WindStreaks = PropsRoom;

double ListSize(CInstance* s, int id, int slot) {
  return game::Builtin(s, s, g_FUNC_ds_list_size, {game::Get(id, slot)});
}

TEST_F(WindStreaks, CreateDrawsSpeedsAndHeightInRangeAndTheSameUnderOneSeed) {
  std::vector<double> first;
  for (int run = 0; run < 2; ++run) {
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {31});
    std::vector<double> got;
    for (int i = 0; i < 6; ++i) {
      int w = Prop(kObject_obj_windstreak, 0, 0);
      double h = game::Get(w, kSlot_hspd), v = game::Get(w, kSlot_vspd), z = game::Get(w, kSlot_z);
      EXPECT_TRUE(h >= 2 && h <= 2.4 && v >= 2 && v <= 2.4) << h << " " << v;
      EXPECT_TRUE(z >= 5 && z <= 17) << z;
      EXPECT_EQ(game::Get(w, kSlot_max_trail_frames), 20);
      EXPECT_EQ(game::Get(w, kSlot_timer), 0);
      EXPECT_EQ(game::Get(w, kSlot_camera), camera_);
      for (int slot : {kSlot_xprev, kSlot_yprev, kSlot_zprev}) EXPECT_EQ(ListSize(Self(), w, slot), 0);
      got.insert(got.end(), {h, v, z});
    }
    if (run == 0) first = got;
    else EXPECT_EQ(got, first);
  }
}

TEST_F(WindStreaks, AStepDriftsDiagonallyWithTheWobbleAcrossItsHeading) {
  int w = Prop(kObject_obj_windstreak, 100, 50);
  game::Set(w, kSlot_hspd, 2);
  game::Set(w, kSlot_vspd, 2);
  double z = game::Get(w, kSlot_z);
  Run(osl_Object_obj_windstreak_Step_0, w);
  // Heading 315 degrees; the wobble 0.3 sin(0.1) acts at 45 degrees.
  double wobble = 0.3 * std::sin(0.1) * std::sqrt(0.5);
  EXPECT_NEAR(game::X(w), 102 + wobble, 1e-4);
  EXPECT_NEAR(game::Y(w), 52 - wobble, 1e-4);
  EXPECT_EQ(game::Get(w, kSlot_timer), 1);
  EXPECT_EQ(game::Get(w, kSlot_z), z);
  EXPECT_FLOAT_EQ(Depth(w), game::Script(osl_Script_position_to_depth, Self(), Self(), {100, 50, z}));
}

TEST_F(WindStreaks, TheTrailKeepsTheNewestTwentyPointsAndDrawsOneSegmentFewer) {
  int w = Prop(kObject_obj_windstreak, 0, 0);
  CInstance* s = Instance_Find(w);
  double z = game::Get(w, kSlot_z);
  std::vector<double> xs;
  struct Row {
    int steps;
    double size;
  } rows[] = {{1, 1}, {20, 20}, {25, 20}};
  int done = 0;
  for (const Row& r : rows) {
    for (; done < r.steps; ++done) {
      Run(osl_Object_obj_windstreak_Step_0, w);
      xs.push_back(game::X(w));
    }
    for (int slot : {kSlot_xprev, kSlot_yprev, kSlot_zprev}) EXPECT_EQ(ListSize(s, w, slot), r.size) << r.steps;
    // Oldest first: entry 0 is the point of step steps - size + 1.
    EXPECT_EQ(game::Builtin(s, s, g_FUNC_ds_list_find_value, {game::Get(w, kSlot_xprev), 0}),
              xs[r.steps - static_cast<int>(r.size)]);
    EXPECT_EQ(game::Builtin(s, s, g_FUNC_ds_list_find_value, {game::Get(w, kSlot_zprev), r.size - 1}), z);
    double shadows = ShadowLines();
    auto drawn = DrawnBy(osl_Object_obj_windstreak_Draw_0, w);
    EXPECT_EQ(ShadowLines() - shadows, r.size - 1) << r.steps;
    EXPECT_EQ(drawn.empty(), r.size == 1);
  }
  // The segments in the streak's pale colour at full alpha.
  QXOSL_draw_set_alpha(0.4);
  double xl = game::Get(w, kSlot_xprev), yl = game::Get(w, kSlot_yprev), zl = game::Get(w, kSlot_zprev);
  auto got = DrawnBy(osl_Object_obj_windstreak_Draw_0, w);
  auto want = DrawnAs(w, [&](CInstance* c) {
    game::Builtin(c, c, g_FUNC_draw_set_colour, {0xE8EFED});
    game::Builtin(c, c, g_FUNC_draw_set_alpha, {1});
    auto at = [&](double list, double i) { return game::Builtin(c, c, g_FUNC_ds_list_find_value, {list, i}); };
    for (int i = 1; i < 20; ++i)
      game::Script(osl_Script_line, c, c,
                   {at(xl, i - 1), at(yl, i - 1), at(zl, i - 1), at(xl, i), at(yl, i), at(zl, i), 2, 1});
  });
  ExpectSameDraws(got, want);
}

TEST_F(WindStreaks, AStreakGoesBeyondTwoThousandUnitsAndFreesItsLists) {
  int freeBefore = FindFreeDsListIndex();
  // Without drift, and at the wobble's zero (timer 0 after the step), the
  // streak stays where it is placed.
  struct Row {
    double x;
    bool stays;
  } rows[] = {{2000, true}, {-2000, true}, {2000.5, false}};
  for (const Row& r : rows) {
    int w = Prop(kObject_obj_windstreak, r.x, 0);
    game::Set(w, kSlot_hspd, 0);
    game::Set(w, kSlot_vspd, 0);
    game::Set(w, kSlot_timer, -1);
    Run(osl_Object_obj_windstreak_Step_0, w);
    EXPECT_EQ(QXOSL_instance_exists(Self(), Self(), w), r.stays) << r.x;
    if (r.stays) {
      QXRValue* none[1] = {};
      QXOSL_instance_destroy(Instance_Find(w), Instance_Find(w), 0, none);
    }
  }
  EXPECT_EQ(FindFreeDsListIndex(), freeBefore);
}

// The world's spawner only resets its timer; streaks stepped frame after
// frame drift off (at least 2.8 units a step) and are gone with their
// lists within 900 steps.
TEST_F(WindStreaks, OverManyFramesEveryStreakLeavesAndNoListStays) {
  int spawner = Make(kObject_obj_windstreakspawner, 0, 0);
  EXPECT_EQ(game::Get(spawner, kSlot_spawn_time), 0);
  int freeBefore = FindFreeDsListIndex();
  for (int i = 0; i < 5; ++i) Prop(kObject_obj_windstreak, 300.0 * i, 100.0 * i);
  auto count = [] { return QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak); };
  ASSERT_EQ(count(), 5);
  for (int frame = 0; frame < 900; ++frame) {
    std::vector<int> alive;
    game::With(Self(), Self(), kObject_obj_windstreak, [&](CInstance* s, CInstance*) { alive.push_back(game::SelfId(s)); });
    for (int id : alive) Run(osl_Object_obj_windstreak_Step_0, id);
    ASSERT_LE(count(), 5) << frame;
  }
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(FindFreeDsListIndex(), freeBefore);
  EXPECT_TRUE(QXOSL_instance_exists(Self(), Self(), spawner));
}

// The world controller and the camera as the game starts them, without the
// level's placements: the world's Create makes the spawner and the world
// steps every frame.
class WorldWithoutLayout : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  RecordInit LinkRecord() const override {
    return [](SLLVMVars* record) {
      Game_InitLLVM(record);
      for (uint32_t i = 0; i < record->nCompiledFunctions; ++i)
        if (std::string(record->pOSLFuncs[i].pName) == "osl_Script_world_create")
          BindScript(record->pOSLFuncs[i], record->pOSLFuncs[i].pName, nullptr);
    };
  }
};

// A minute of frames: the world's Create made the spawner, which keeps its
// spawn_time at 0, and no streak ever comes.
TEST_F(WorldWithoutLayout, TheWorldsSpawnerMakesNoStreakInAMinuteOfFrames) {
  ASSERT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreakspawner), 1);
  int spawner = FirstOf(kObject_obj_windstreakspawner);
  EXPECT_EQ(game::Get(spawner, kSlot_spawn_time), 0);
  // Only the steps matter here: the frames are stepped without drawing the
  // room, which is what costs a headless frame its time.
  Draw_Automatic = false;
  for (int frame = 0; frame < 3600; ++frame) {
    DoAStep();
    ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << frame;
    ASSERT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak), 0) << "frame " << frame;
  }
  EXPECT_EQ(game::Get(spawner, kSlot_spawn_time), 0);
  Draw_Automatic = true;
}

// The game's data file with streaks placed in its room, started and run as
// the frame loop runs it: each streak is there from the room's start,
// drifts down and to the right by its speeds, trails its last 20 points in
// its Draw, and leaves in the step that takes it 2000 units from the
// camera, its lists freed.
class PlacedStreaks : public GameRoom {
 protected:
  std::vector<uint8_t> GameImage() const override {
    gamegen::GameMusic music;
    for (size_t i = 0; i < gamegen::MusicSounds().size(); ++i) {
      std::ifstream in(std::string(TUFFET_GENERATED_DIR) + "/music_" + std::to_string(i) + ".ogg", std::ios::binary);
      music.tracks.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return gamegen::BuildGameDataFile(music, {{"obj_windstreak", 0, 0}, {"obj_windstreak", -300, 200},
                                              {"obj_windstreak", 1500, 1000}});
  }
};

TEST_F(PlacedStreaks, APlacedStreakDriftsTrailsAndLeavesTwoThousandUnitsFromTheCamera) {
  std::vector<int> placed;
  game::With(nullptr, nullptr, kObject_obj_windstreak, [&](CInstance* s, CInstance*) { placed.push_back(game::SelfId(s)); });
  ASSERT_EQ(placed.size(), 3u);
  int firstList = static_cast<int>(game::Get(placed[0], kSlot_xprev));
  for (int id : placed) firstList = std::min(firstList, static_cast<int>(game::Get(id, kSlot_xprev)));
  struct Seen {
    double x, y, camX, camY;
  };
  std::map<int, Seen> last;
  for (int id : placed) last[id] = {game::X(id), game::Y(id), game::X(camera_), game::Y(camera_)};
  bool trailed = false;
  for (int frame = 0; frame < 1200 && !last.empty(); ++frame) {
    DoAStep();
    ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << frame;
    double cx = game::X(camera_), cy = game::Y(camera_);
    for (auto it = last.begin(); it != last.end();) {
      int id = it->first;
      const Seen seen = it->second;
      if (!QXOSL_instance_exists(nullptr, nullptr, id)) {
        // Gone in the step that carried it out of reach: one step's drift
        // (at most 2.4 sqrt 2 and the wobble 0.3) from where it was seen.
        EXPECT_GT(std::hypot(seen.x - seen.camX, seen.y - seen.camY), 2000 - 3.7) << "streak " << id;
        it = last.erase(it);
        continue;
      }
      double x = game::X(id), y = game::Y(id);
      // Down and to the right by 2 to 2.4 a step, give or take the wobble.
      EXPECT_GE(x - seen.x, 2 - 0.3) << "streak " << id << " frame " << frame;
      EXPECT_GE(y - seen.y, 2 - 0.3) << "streak " << id << " frame " << frame;
      EXPECT_LE(std::hypot(x - cx, y - cy), 2000) << "streak " << id << " frame " << frame;
      double trail = ListSize(Self(), id, kSlot_xprev);
      EXPECT_LE(trail, 20);
      if (trail == 20) {
        trailed = true;
        // The newest point of the trail is where the streak stands.
        EXPECT_DOUBLE_EQ(game::Builtin(Self(), Self(), g_FUNC_ds_list_find_value, {game::Get(id, kSlot_xprev), 19}),
                         x);
      }
      it->second = {x, y, cx, cy};
      ++it;
    }
  }
  EXPECT_TRUE(trailed);
  EXPECT_TRUE(last.empty()) << last.size() << " streaks never left";
  EXPECT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak), 0);
  // Their trail lists went with them.
  EXPECT_LE(FindFreeDsListIndex(), firstList);
}

}  // namespace
}  // namespace gametest
