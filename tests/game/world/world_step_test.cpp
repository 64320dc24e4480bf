// world_step_test.cpp -- the world controller's End Step and alarms: the
// wind along the world's direction with its 720-step swing, the two-step
// phase, the culling switch, the goal test and the apple supply every step,
// and the alarms relinking only their own chain of edge points.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "game/world/world_support.h"
#include "tests/game/debug_lines.h"
#include "tests/game/game_room.h"
#include "tests/game/script_spy.h"
#include "tests/game/sound_log.h"
#include "tests/support/script_errors.h"

extern LinkVariableRecord g_VAR_alarm;

void osl_Object_world_Step_2(CInstance* self, CInstance* other);
void osl_Object_world_Alarm_1(CInstance* self, CInstance* other);
void osl_Object_world_Alarm_2(CInstance* self, CInstance* other);

namespace {

using namespace gametest;
using game::kWorld;

class WorldStep : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    game::Set(kWorld, kSlot_camera, camera_);
    game::Set(kWorld, kSlot_culling_enabled, 0);
    game::Set(kWorld, kSlot_no_cull_frames, 30);
    game::Set(kWorld, kSlot_cull_timer, 0);
    game::Set(kWorld, kSlot_wind_dir, 0);
    game::Set(kWorld, kSlot_wind_rot, 0);
    for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed,
                     kSlot_orchard_completed})
      game::Set(kWorld, flag, 0);
  }
  void EndStep() { osl_Object_world_Step_2(World(), World()); }
  CInstance* World() const { return Instance_Find(world_); }
  static double Strength() {
    return std::hypot(game::Get(kWorld, kSlot_wind_x), game::Get(kWorld, kSlot_wind_y));
  }
};

TEST_F(WorldStep, TheWindBlowsAlongTheWorldsDirectionAndSwingsOver720Steps) {
  const double s05 = 0.008 + 0.002 * std::cos(0.5 * M_PI / 180);
  struct Case {
    double dir, rot, x, y;
  } cases[] = {
      {90, 0, 0, -s05},                      // a component below 0.0001 is 0
      {0, 0, s05, 0},
      {45, 0, s05 / std::sqrt(2.0), -s05 / std::sqrt(2.0)},
      {180, 359.5, -0.010, 0},                // the phase is never wrapped
      {270, 179.5, 0, 0.006},
  };
  for (const Case& c : cases) {
    game::Set(kWorld, kSlot_wind_dir, c.dir);
    game::Set(kWorld, kSlot_wind_rot, c.rot);
    EndStep();
    EXPECT_EQ(game::Get(kWorld, kSlot_wind_rot), c.rot + 0.5);
    EXPECT_NEAR(game::Get(kWorld, kSlot_wind_x), c.x, 1e-8) << "direction " << c.dir;
    EXPECT_NEAR(game::Get(kWorld, kSlot_wind_y), c.y, 1e-8) << "direction " << c.dir;
  }
  EXPECT_EQ(game::Get(kWorld, kSlot_wind_x), 0) << "exactly";
  game::Set(kWorld, kSlot_wind_dir, 30);
  game::Set(kWorld, kSlot_wind_rot, 0);
  std::vector<double> cycle;
  for (int i = 0; i < 1440; ++i) {
    EndStep();
    cycle.push_back(Strength());
    ASSERT_GE(cycle.back(), 0.006 - 1e-8);
    ASSERT_LE(cycle.back(), 0.010 + 1e-8);
  }
  for (int i = 0; i < 720; ++i) ASSERT_NEAR(cycle[static_cast<size_t>(i)], cycle[static_cast<size_t>(i) + 720], 1e-8);
}

TEST_F(WorldStep, ThePhaseAlternatesEveryStepAndCullingFollowsItsSwitch) {
  for (double want : {1, 0, 1, 0}) {
    EndStep();
    EXPECT_EQ(game::Get(kWorld, kSlot_cull_timer), want);
  }
  EXPECT_EQ(game::Get(kWorld, kSlot_no_cull_frames), 30) << "culling off: its wait does not run";
  game::Set(kWorld, kSlot_culling_enabled, 1);
  EndStep();
  EXPECT_EQ(game::Get(kWorld, kSlot_no_cull_frames), 29);
  EXPECT_EQ(game::Get(kWorld, kSlot_cull_timer), 1);
}

TEST_F(WorldStep, EveryEndStepTestsTheGoalsAndAsksForApples) {
  SoundLog sounds;
  ScriptSpy apples(kScript_zorg_voor_genoeg_appels, "osl_Script_zorg_voor_genoeg_appels");
  for (int i = 0; i < 3; ++i) {
    int sheep = Make(kObject_obj_schaap, 1160, 29 + i);
    game::SetBuiltin(sheep, g_VAR_x, 1160);
    game::SetBuiltin(sheep, g_VAR_y, 29 + i);
  }
  EndStep();
  EXPECT_EQ(game::Get(kWorld, kSlot_sheep_pen_completed), 1);
  EXPECT_EQ(game::Builtin(Self(), Self(), g_FUNC_instance_number, {kObject_obj_treasure_map}), 1);
  EndStep();
  ASSERT_EQ(apples.calls().size(), 2u);
  for (const SpiedCall& c : apples.calls()) {
    EXPECT_EQ(c.self, world_);
    EXPECT_TRUE(c.args.empty());
  }
}

TEST_F(WorldStep, EachAlarmRelinksItsOwnChainFromEveryPoint) {
  ScriptSpy link(kScript_set_hek_next, "osl_Script_set_hek_next");
  std::vector<int> outer, middle;
  for (int i = 0; i < 3; ++i) outer.push_back(Make(kObject_obj_wereld_rand, 100 * i, 0));
  for (int i = 0; i < 2; ++i) middle.push_back(Make(kObject_obj_midden_rand, 100 * i, 50));
  struct Case {
    void (*alarm)(CInstance*, CInstance*);
    const char* line;
    const std::vector<int>* points;
    std::vector<double> args;
  } cases[] = {
      {osl_Object_world_Alarm_1, "world alarm[1]\n", &outer, {kObject_obj_wereld_rand, 300}},
      {osl_Object_world_Alarm_2, "world alarm[2]\n", &middle, {kObject_obj_midden_rand, 250, 1}},
  };
  size_t seen = 0;
  for (const Case& c : cases) {
    DebugLines lines;
    c.alarm(World(), World());
    EXPECT_EQ(lines.Text(), c.line);
    ASSERT_EQ(link.calls().size(), seen + c.points->size());
    std::vector<int> selves;
    for (size_t i = seen; i < link.calls().size(); ++i) {
      selves.push_back(link.calls()[i].self);
      EXPECT_EQ(link.calls()[i].args, c.args);
    }
    std::sort(selves.begin(), selves.end());
    EXPECT_EQ(selves, *c.points);
    seen = link.calls().size();
  }
}

// The game's room as the game starts it, stepped frame by frame.
class WorldStepLevel : public GameRoom {
 protected:
  bool BuildsLevel() const override { return true; }
  void BeforeRoomStarts() override { sounds_.emplace(); }
  void TearDown() override {
    sounds_.reset();
    GameRoom::TearDown();
  }
  std::optional<SoundLog> sounds_;
};

TEST_F(WorldStepLevel, AnAlarmSetToOneRelinksTheOuterChainAtTheNextStep) {
  ScriptSpy link(kScript_set_hek_next, "osl_Script_set_hek_next");
  QXRValue one(1.0);
  Variable_SetValue_Direct(Instance_Find(world_), g_VAR_alarm.id, 1, &one);
  DebugLines lines;
  DoAStep();
  EXPECT_NE(lines.Text().find("world alarm[1]\n"), std::string::npos);
  EXPECT_EQ(lines.Text().find("world alarm[2]"), std::string::npos);
  EXPECT_EQ(link.calls().size(), 76u) << "every outer point of the layout, the middle ones untouched";
  for (const SpiedCall& c : link.calls()) EXPECT_EQ(c.args, (std::vector<double>{kObject_obj_wereld_rand, 300}));
}

}  // namespace

namespace {

// In the whole level, stepped and drawn frame after frame: far instances
// leave the collider registry and are deactivated, near ones stay, and a
// culled one comes back with its state when the camera comes to it.
TEST_F(WorldStepLevel, FarInstancesOfTheLevelAreCulledAndComeBackWhenTheCameraNears) {
  g_ErrorSettings.launchedFromPlayer = true;
  g_ErrorSettings.noErrorWindow = true;
  // Every placement allows culling and draws for the camera, as the placed
  // objects' own Creates give it; where a Create has not, the test does.
  int editor = FirstOf(kObject_editor);
  for (int i = 0; i < 614; ++i) {
    int id = static_cast<int>(game::GetAt(editor, kSlot_created_obj, i));
    QXRValue v;
    game::GetValueAt(id, kSlot_should_cull, ARRAY_INDEX_NONE, &v);
    if (!game::HasValue(v)) game::Set(id, kSlot_should_cull, 1);
    game::GetValueAt(id, kSlot_camera, ARRAY_INDEX_NONE, &v);
    if (!game::HasValue(v)) game::Set(id, kSlot_camera, camera_);
  }
  for (int i = 0; i < 300; ++i) DoAStep();
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
  int count = static_cast<int>(game::Get(kWorld, kSlot_culled_obj_count));
  ASSERT_GT(count, 100);
  auto listed = [](int id) {
    for (auto [list, n] : {std::pair{kSlot_ball_obj, kSlot_ball_count}, {kSlot_capsule_obj, kSlot_capsule_count},
                           {kSlot_static_ball_obj, kSlot_static_ball_count},
                           {kSlot_static_capsule_obj, kSlot_static_capsule_count},
                           {kSlot_misc_collider, kSlot_misc_collider_count}})
      for (int i = 0; i < static_cast<int>(game::Get(kWorld, n)); ++i)
        if (game::GetAt(kWorld, list, i) == id) return true;
    return false;
  };
  CInstance* world = Instance_Find(world_);
  double cx = game::X(camera_), cy = game::Y(camera_);
  for (int i = 0; i < count; ++i) {
    int id = static_cast<int>(game::GetAt(kWorld, kSlot_culled_obj, i));
    EXPECT_FALSE(QXOSL_instance_exists(world, world, id));
    EXPECT_FALSE(listed(id));
  }
  // Every live instance that may be culled and is far from the camera has
  // had its window: 300 steps cover the level many times over.
  game::With(world, world, game::kWithAll, [&](CInstance* s, CInstance*) {
    int id = game::SelfId(s);
    if (std::trunc(game::GetOr0(id, kSlot_should_cull)) > 0 && game::SelfHas(s, kSlot_camera)) {
      EXPECT_LE(std::hypot(game::X(id) - cx, game::Y(id) - cy), 1400 + 1e-6) << id;
    }
  });
  // The camera at a culled instance: it comes back, with what it held.
  int back = static_cast<int>(game::GetAt(kWorld, kSlot_culled_obj, count / 2));
  double held = game::GetOr0(back, kSlot_radius);
  game::SetBuiltin(camera_, g_VAR_x, game::X(back));
  game::SetBuiltin(camera_, g_VAR_y, game::Y(back));
  for (int i = 0; i < 10 && !QXOSL_instance_exists(world, world, back); ++i)
    game::Script(osl_Script_manage_culling, world, world, {});
  EXPECT_TRUE(QXOSL_instance_exists(world, world, back));
  EXPECT_EQ(game::GetOr0(back, kSlot_radius), held);
}

}  // namespace
