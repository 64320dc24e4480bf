// prompts_test.cpp -- the button prompts: the start area arming the jump
// prompt and starting the music when the player walks on below it, the
// jump prompt's rise and its end at a jump press, and the grab prompt's
// drift, its frame and size on a gamepad, and its shrinking away.
#include <cmath>

#include "tests/game/camera/camera_room.h"
#include "tests/game/sound_log.h"

extern LinkFunctionRecord g_FUNC_instance_number;
extern LinkVariableRecord g_VAR_alarm;

void osl_Object_obj_press_z_area_Step_0(CInstance* self, CInstance* other);
void osl_Object_obj_press_z_area_Alarm_0(CInstance* self, CInstance* other);
void osl_Object_obj_ztje_Step_0(CInstance* self, CInstance* other);
void osl_Object_obj_ztje_Alarm_0(CInstance* self, CInstance* other);
void osl_Object_obj_ztje_Draw_0(CInstance* self, CInstance* other);
void osl_Object_obj_xje_Step_0(CInstance* self, CInstance* other);
void osl_Object_obj_xje_Alarm_0(CInstance* self, CInstance* other);
void osl_Object_obj_xje_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

class Prompts : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    man_ = Man(0, 0);
  }
  static void Run(void (*event)(CInstance*, CInstance*), int id) { event(Instance_Find(id), Instance_Find(id)); }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  static double Alarm0(int id) {
    QXRValue v;
    Variable_GetValue_Direct(Instance_Find(id), g_VAR_alarm.id, 0, &v);
    return REAL_RValue_Ex(&v);
  }
  int man_ = -1;
};

TEST_F(Prompts, TheStartAreaArmsOnceThenStartsTheMusicWhenThePlayerWalksOnBelowIt) {
  SoundLog log;
  int area = Make(kObject_obj_press_z_area, 650, -336);
  EXPECT_EQ(game::Get(area, kSlot_radius), 180);
  Place(man_, 650 + 100, -336);
  Run(osl_Object_obj_press_z_area_Step_0, area);
  EXPECT_EQ(game::Get(area, kSlot_active), 1);
  EXPECT_EQ(Alarm0(area), 60);
  Run(osl_Object_obj_press_z_area_Alarm_0, area);
  ASSERT_EQ(Count(kObject_obj_ztje), 1);
  int jump = FirstOf(kObject_obj_ztje);
  EXPECT_EQ(game::X(jump), 650);
  EXPECT_EQ(game::Y(jump), -336);
  // Coming near again does not arm it again.
  game::SetBuiltin(area, g_VAR_alarm, -1);
  Run(osl_Object_obj_press_z_area_Step_0, area);
  EXPECT_EQ(Alarm0(area), -1);
  // Out of the area but not more than 100 below it: nothing.
  struct Row {
    double x, y;
    bool walksOn;
  } rows[] = {{650 + 300, -336, false}, {650, -336 - 300, false}, {650 + 300, -336 + 100, false}, {650, -336 + 190, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.y);
    Place(man_, row.x, row.y);
    Run(osl_Object_obj_press_z_area_Step_0, area);
    EXPECT_EQ(log.requests().size(), row.walksOn ? 3u : 0u);
    EXPECT_EQ(Count(kObject_obj_press_z_area), row.walksOn ? 0 : 1);
  }
  const double music[] = {120, 89, 15};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(log.requests()[i].asset, music[i]);
    EXPECT_EQ(log.requests()[i].pitch, 1);
    EXPECT_EQ(log.requests()[i].gain, 0);
  }
  EXPECT_EQ(game::Get(game::kWorld, kSlot_orchard_music), -1);  // the stand-in's voice
}

// The jump prompt rises from 35 ever more slowly, wobbles afresh at its
// alarm and is gone at the first jump press.
TEST_F(Prompts, TheJumpPromptRisesAndGoesAtAJumpPress) {
  game::Set(man_, kSlot_jump_pressed, 0);
  int jump = Make(kObject_obj_ztje, 10, 20);
  EXPECT_EQ(game::Get(jump, kSlot_z), 35);
  EXPECT_EQ(game::Get(jump, kSlot_scale_targ), 0.25);
  EXPECT_EQ(Alarm0(jump), 120);
  Run(osl_Object_obj_ztje_Step_0, jump);
  Run(osl_Object_obj_ztje_Step_0, jump);
  EXPECT_DOUBLE_EQ(game::Get(jump, kSlot_z), 35 + 2 * 0.97 + 2 * 0.97 * 0.97);
  Run(osl_Object_obj_ztje_Draw_0, jump);
  EXPECT_DOUBLE_EQ(game::Get(jump, kSlot_scale), 0.025);
  EXPECT_DOUBLE_EQ(game::Get(jump, kSlot_wobble), 3 * 0.98);
  double rot = 4 + 4 * 3 * 0.98;
  EXPECT_DOUBLE_EQ(game::Get(jump, kSlot_wobblerot), rot);
  EXPECT_NEAR(game::Get(jump, kSlot_xscale), 0.025 * (1 + 0.294 * std::cos(rot * M_PI / 180)), 1e-6);
  EXPECT_NEAR(game::Get(jump, kSlot_yscale), 0.025 * (1 - 0.294 * std::sin((rot - 30) * M_PI / 180)), 1e-6);
  Run(osl_Object_obj_ztje_Alarm_0, jump);
  EXPECT_EQ(game::Get(jump, kSlot_wobble), 1.5);
  EXPECT_EQ(game::Get(jump, kSlot_wobblerot), 0);
  EXPECT_EQ(Alarm0(jump), 120);
  game::Set(man_, kSlot_jump_pressed, 1);
  Run(osl_Object_obj_ztje_Step_0, jump);
  EXPECT_EQ(Count(kObject_obj_ztje), 0);
}

// The grab prompt drifts away from the view's turn, is larger on a
// gamepad, and shrinks away after its alarm until it is gone.
TEST_F(Prompts, TheGrabPromptDriftsAndShrinksAway) {
  SetC(kSlot_rotation, 30);
  int grab = Make(kObject_obj_xje, 0, 0);
  double h = game::Get(grab, kSlot_hspd), v = game::Get(grab, kSlot_vspd);
  double d = std::atan2(-v, h) * 180 / M_PI;  // lengthdir's y points down
  EXPECT_NEAR(std::hypot(h, v), 0.2, 1e-6);
  EXPECT_TRUE(std::abs(std::remainder(d - 210, 360)) < 1e-3 || std::abs(std::remainder(d - 150, 360)) < 1e-3) << d;
  EXPECT_EQ(game::Get(grab, kSlot_zspd), 1);
  EXPECT_EQ(Alarm0(grab), 180);
  EXPECT_EQ(Text(grab, kSlot_target_name, ARRAY_INDEX_NONE), "");

  game::Set(grab, kSlot_wobble, 0);
  struct Row {
    double pad, factor;
  } rows[] = {{0, 1}, {1, 1.2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.pad);
    game::Set(grab, kSlot_scale, 0.2);
    game::SetAt(camera_, kSlot_gamepad_controls, 0, row.pad);
    Run(osl_Object_obj_xje_Draw_0, grab);
    EXPECT_DOUBLE_EQ(game::Get(grab, kSlot_xscale), 0.2 * row.factor);
    EXPECT_DOUBLE_EQ(game::Get(grab, kSlot_yscale), 0.2 * row.factor);
  }
  Run(osl_Object_obj_xje_Alarm_0, grab);
  EXPECT_EQ(game::Get(grab, kSlot_scale_targ), 0);
  int frames = 0;
  while (Count(kObject_obj_xje) > 0 && frames < 100) {
    Run(osl_Object_obj_xje_Draw_0, grab);
    Run(osl_Object_obj_xje_Step_0, grab);
    ++frames;
  }
  // 0.2 × 0.8^n falls to 0.01 or less at n = 14.
  EXPECT_EQ(frames, 14);
}

}  // namespace
