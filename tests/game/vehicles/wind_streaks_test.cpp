// wind_streaks_test.cpp -- wind streaks in a room that places them: their
// drift and wobble, the 20-point trail, removal beyond 2000 units from the
// camera with their lists freed, what they draw; the world's spawner, and a
// minute of the world's own steps with the streaks it sends.
#include <cmath>
#include <map>
#include <string>

#include "engine/data/ds_list.h"
#include "engine/gfx/draw.h"
#include "engine/room/run_state.h"
#include "game/link/game_link.h"
#include "tests/game/vehicles/props_room.h"
#include "tests/support/script_errors.h"

void osl_Object_obj_windstreak_Step_0(CInstance*, CInstance*);
void osl_Object_obj_windstreak_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_windstreakspawner_Step_0(CInstance*, CInstance*);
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

// The spawner's clock: it sends a streak when spawn_time runs out and
// waits 60 to 180 steps for the next; the streak starts 700 back against
// the drift from the camera and up to 600 to the side of it.
TEST_F(WindStreaks, TheSpawnerSendsAStreakUpwindOfTheCameraWhenItsTimeRunsOut) {
  SetCamera(400, -300, 0, 0, 1, 1, 1);
  int spawner = Make(kObject_obj_windstreakspawner, 0, 0);
  auto count = [] { return QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak); };
  game::Set(spawner, kSlot_spawn_time, 2);
  Run(osl_Object_obj_windstreakspawner_Step_0, spawner);
  EXPECT_EQ(game::Get(spawner, kSlot_spawn_time), 1);
  EXPECT_EQ(count(), 0);
  Run(osl_Object_obj_windstreakspawner_Step_0, spawner);
  ASSERT_EQ(count(), 1);
  double wait = game::Get(spawner, kSlot_spawn_time);
  EXPECT_TRUE(wait >= 60 && wait <= 180) << wait;
  int w = -1;
  game::With(Self(), Self(), kObject_obj_windstreak, [&](CInstance* s, CInstance*) { w = game::SelfId(s); });
  // Along the drift (1, 1) / sqrt 2 it starts 700 back; across it within 600.
  double dx = game::X(w) - 400, dy = game::Y(w) + 300;
  EXPECT_NEAR((dx + dy) / std::sqrt(2.0), -700, 1e-3);
  EXPECT_LE(std::fabs(dx - dy) / std::sqrt(2.0), 600 + 1e-3);
  EXPECT_EQ(game::Get(w, kSlot_camera), camera_);
  // Without a camera the clock still runs and no streak comes.
  QXRValue* none[1] = {};
  QXOSL_instance_destroy(Instance_Find(camera_), Instance_Find(camera_), 0, none);
  game::Set(spawner, kSlot_spawn_time, 0);
  Run(osl_Object_obj_windstreakspawner_Step_0, spawner);
  EXPECT_EQ(count(), 1);
  EXPECT_GE(game::Get(spawner, kSlot_spawn_time), 60);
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

// A minute of frames: the streaks come from the spawner the world made,
// each leaves in the step that takes it beyond 2000 units of the camera,
// and their number stays within what the spawner's pace and a streak's
// life allow (a life of at most (700 + 2000) / 2.8 steps, one streak in
// 60 steps at most).
TEST_F(WorldWithoutLayout, StreaksComeFromTheWorldsSpawnerAndLeaveBeyondTwoThousandUnitsOverAMinute) {
  ASSERT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreakspawner), 1);
  ASSERT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_windstreak), 0);
  game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {11});
  // Only the steps matter here: the frames are stepped without drawing the
  // room, which is what costs a headless frame its time.
  Draw_Automatic = false;
  const int kBound = static_cast<int>(std::ceil((700 + 2000) / 2.8 / 60)) + 1;
  struct Seen {
    double x, y, camX, camY;
  };
  std::map<int, Seen> alive;
  int spawns = 0, deaths = 0, most = 0;
  for (int frame = 0; frame < 3600; ++frame) {
    DoAStep();
    ASSERT_EQ(test_errors::TakeLastErrorMessage(), "") << "frame " << frame;
    int cam = FirstOf(kObject_o_camera);
    double cx = game::X(cam), cy = game::Y(cam);
    std::map<int, Seen> now;
    game::With(nullptr, nullptr, kObject_obj_windstreak, [&](CInstance* s, CInstance*) {
      int id = game::SelfId(s);
      now[id] = {game::X(id), game::Y(id), cx, cy};
    });
    for (auto& [id, seen] : now) {
      double d = std::hypot(seen.x - cx, seen.y - cy);
      EXPECT_LE(d, 2000) << "streak " << id << " frame " << frame;
      if (!alive.count(id)) {
        ++spawns;
        EXPECT_LE(d, 1000) << "a new streak starts near the camera";
      }
    }
    for (auto& [id, seen] : alive) {
      if (now.count(id)) continue;
      ++deaths;
      // Gone in the step that carried it out of reach: one step's drift
      // (at most 2.4 sqrt 2 and the wobble 0.3) from where it was seen last.
      EXPECT_GT(std::hypot(seen.x - seen.camX, seen.y - seen.camY), 2000 - 3.7) << "streak " << id;
    }
    alive = std::move(now);
    most = std::max(most, static_cast<int>(alive.size()));
    ASSERT_LE(static_cast<int>(alive.size()), kBound) << "frame " << frame;
  }
  EXPECT_GE(spawns, 3600 / 180);
  EXPECT_GE(deaths, spawns - kBound);
  EXPECT_GT(deaths, 0);
  EXPECT_GT(most, 2) << spawns << " spawns, " << deaths << " deaths";
  Draw_Automatic = true;
}

}  // namespace
}  // namespace gametest
