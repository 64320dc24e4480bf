// balloon_test.cpp -- a balloon in a room that places it: the tyre it
// makes, the lift towards its bobbing height, the string's pull on the
// tyre, the free flight once the tyre is gone, and what it draws; and the
// balloon with the real tyre its Create makes, stepped frame by frame.
#include <algorithm>
#include <cmath>

#include "game/world/world_support.h"
#include "tests/game/vehicles/props_room.h"

void osl_Object_obj_ballon_Step_0(CInstance*, CInstance*);
void osl_Object_obj_ballon_Draw_0(CInstance*, CInstance*);
void osl_Object_obj_moveable_Create_0(CInstance*, CInstance*);

namespace gametest {
namespace {

class Balloons : public PropsRoom {
 protected:
  // A balloon and its tyre, the tyre given the item values its own Create
  // gives it (mass 10, at rest) and placed at (dx, 0, dz) from the balloon.
  int Tied(double z, double dx = 50, double dz = 0) {
    int b = Prop(kObject_obj_ballon, 0, 0);
    tyre_ = static_cast<int>(game::Get(b, kSlot_attached_to));
    // Until the tyre's own Create is built, give it the item protocol's values.
    CInstance* t = Instance_Find(tyre_);
    if (!game::SelfHas(t, kSlot_radius)) osl_Object_obj_moveable_Create_0(t, t);
    game::Set(b, kSlot_z, z);
    game::SetBuiltin(tyre_, g_VAR_x, dx);
    game::SetBuiltin(tyre_, g_VAR_y, 0);
    game::Set(tyre_, kSlot_z, z + dz);
    game::Set(tyre_, kSlot_mass, 10);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) {
      game::Set(tyre_, slot, 0);
      game::Set(b, slot, 0);
    }
    return b;
  }
  void KillTyre() {
    QXRValue* none[1] = {};
    QXOSL_instance_destroy(Instance_Find(tyre_), Instance_Find(tyre_), 0, none);
  }
  int tyre_ = -1;
};

TEST_F(Balloons, CreateTiesTheBalloonToANewTyreFiftyUnitsAside) {
  int b = Prop(kObject_obj_ballon, 100, 200);
  int tyre = static_cast<int>(game::Get(b, kSlot_attached_to));
  ASSERT_TRUE(QXOSL_instance_exists(Self(), Self(), tyre));
  EXPECT_EQ(game::GetBuiltin(tyre, g_VAR_object_index), kObject_obj_autoband);
  EXPECT_EQ(game::X(tyre), 150);
  EXPECT_EQ(game::Y(tyre), 200);
  struct Row {
    int slot;
    double want;
  } rows[] = {{kSlot_radius, 24}, {kSlot_grav, 0},      {kSlot_z_targ, 300},     {kSlot_mass, 30},
              {kSlot_set_depth, 1}, {kSlot_touw_x, 100}, {kSlot_touw_y, 200}, {kSlot_do_collision, 0}};
  for (const Row& r : rows) EXPECT_EQ(game::Get(b, r.slot), r.want) << r.slot;
  EXPECT_EQ(game::Get(b, kSlot_touw_z), game::Get(b, kSlot_z));
  double rot = game::Get(b, kSlot_z_rot);
  EXPECT_TRUE(rot >= 0 && rot < 360) << rot;
}

// Lift = clamp((target - z) / 100, 0, cap), then damping 0.8; the string
// is slack at its rest length.
TEST_F(Balloons, TheLiftSteersTowardsTheBobbingHeightAndNeverPullsDown) {
  struct Row {
    double z, rot;
    bool free;
    double zspd;
  } rows[] = {{0, 89, false, 0.8},         {250, 89, false, 0.4},         {350, 179, false, 0},
              {290, 359, false, 0.4}, {0, 89, true, 1.2},            {299, 89, true, 0.008}};
  for (const Row& r : rows) {
    int b = Tied(r.z);
    game::Set(b, kSlot_z_rot, r.rot);
    if (r.free) KillTyre();
    Run(osl_Object_obj_ballon_Step_0, b);
    EXPECT_NEAR(game::Get(b, kSlot_zspd), r.zspd, 1e-6) << r.z << " " << r.rot;
    EXPECT_EQ(game::Get(b, kSlot_z_rot), r.rot + 1);
    EXPECT_EQ(game::Get(b, kSlot_attached_to), r.free ? -4 : tyre_);
    EXPECT_EQ(game::Get(b, kSlot_z_targ), r.free ? 1000 : 300);
    if (!r.free) {
      EXPECT_EQ(game::Get(tyre_, kSlot_zspd), 0);  // slack string
      EXPECT_EQ(game::Get(b, kSlot_touw_x), 50);
      EXPECT_EQ(game::Get(b, kSlot_touw_z), r.z);
    }
    QXRValue* none[1] = {};
    QXOSL_instance_destroy(Instance_Find(b), Instance_Find(b), 0, none);
    if (!r.free) KillTyre();
  }
}

TEST_F(Balloons, AStretchedStringPullsTheTyreThreeTimesAsHardAsTheBalloon) {
  int b = Tied(100, 60);
  game::Set(b, kSlot_z_rot, 89);
  game::Set(b, kSlot_z, 300);  // at its target: no lift
  game::Set(tyre_, kSlot_z, 300);
  Run(osl_Object_obj_ballon_Step_0, b);
  // f = 0.05 (60 - 50) / 60 along the 60 units from the tyre to the balloon.
  EXPECT_NEAR(game::Get(tyre_, kSlot_hspd), -0.5 * 0.75, 1e-9);
  EXPECT_NEAR(game::Get(b, kSlot_hspd), 0.5 * 0.25, 1e-9);
  EXPECT_EQ(game::Get(b, kSlot_touw_x), 60);
}

TEST_F(Balloons, AFreeBalloonTrailsItsStringAndIsGoneAboveEightHundred) {
  int b = Tied(500);
  KillTyre();
  game::SetBuiltin(b, g_VAR_x, 10);
  game::Set(b, kSlot_touw_x, 0);
  game::Set(b, kSlot_touw_y, 0);
  game::Set(b, kSlot_touw_z, 0);
  Run(osl_Object_obj_ballon_Step_0, b);
  EXPECT_NEAR(game::Get(b, kSlot_touw_x), 2, 1e-9);
  EXPECT_NEAR(game::Get(b, kSlot_touw_z), 80, 1e-9);
  // Shadow 0.8 of the radius up to 700, half that at 750; destroyed in the
  // Draw above 800.
  struct Row {
    double z, shadow;
    bool stays;
  } rows[] = {{600, 0.8, true}, {750, 0.4, true}, {800, 0, true}, {800.5, 0, false}};
  for (const Row& r : rows) {
    game::Set(b, kSlot_z, r.z);
    auto got = DrawnBy(osl_Object_obj_ballon_Draw_0, b);
    EXPECT_EQ(QXOSL_instance_exists(Self(), Self(), b), r.stays) << r.z;
    if (!r.stays) break;
    ASSERT_FALSE(got.empty());
    // The shadow goes to the world's batch with its shrinking radius.
    int n = static_cast<int>(ShadowBalls());
    ASSERT_GT(n, 0);
    EXPECT_NEAR(game::GetAt(game::kWorld, kSlot_shadow_bal_r, n - 1), r.shadow * game::Get(b, kSlot_radius), 1e-9)
        << r.z;
    EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_z, n - 1), 0);
  }
}

TEST_F(Balloons, AFreeBalloonRisesSteadilyThroughTheFrameLoop) {
  int b = Tied(24);
  KillTyre();
  double z = game::Get(b, kSlot_z);
  for (int step = 0; step < 60; ++step) {
    DoAStep();
    double now = game::Get(b, kSlot_z);
    ASSERT_TRUE(std::isfinite(now));
    ASSERT_GE(now, z - 1e-9) << step;
    ASSERT_LE(now - z, 5.8) << step;
    z = now;
  }
  EXPECT_GT(z, 200);
}

// The balloon and the tyre its own Create made, through whole frames (the
// tyre's and the balloon's real events, the item end step and the Draw):
// the string lifts the tyre off the ground, the pair settles bobbing about
// the target height with the tyre hanging a little more than the string's
// length below, and once the tyre is gone the balloon rises free and is
// removed in the first frame above height 800.
TEST_F(Balloons, ARealTyreIsLiftedAndHangsBelowTheBobbingBalloonThenTheBalloonFliesOff) {
  int b = Prop(kObject_obj_ballon, 0, 0);
  int tyre = static_cast<int>(game::Get(b, kSlot_attached_to));
  ASSERT_EQ(game::GetBuiltin(tyre, g_VAR_object_index), kObject_obj_autoband);
  // The tyre's own Create: a free item of mass 10 with gravity, resting at 0.
  EXPECT_EQ(game::Get(tyre, kSlot_mass), 10);
  EXPECT_EQ(game::Get(tyre, kSlot_radius), 16);
  EXPECT_EQ(game::Get(tyre, kSlot_ground_z), -16);
  EXPECT_EQ(game::Get(tyre, kSlot_grav), 0.25);
  auto finite = [](int id) {
    return std::isfinite(game::X(id)) && std::isfinite(game::Y(id)) && std::isfinite(game::Get(id, kSlot_z));
  };
  int leftGround = -1;
  double tyreBefore = game::Get(tyre, kSlot_z);
  double low = 1e9, high = -1e9, gapLow = 1e9, gapHigh = -1e9;
  for (int step = 0; step < 760; ++step) {
    DoAStep();
    ASSERT_TRUE(finite(b) && finite(tyre)) << step;
    double bz = game::Get(b, kSlot_z), tz = game::Get(tyre, kSlot_z);
    if (leftGround < 0 && tz > 50) leftGround = step;
    // The string ends where the tyre was at the balloon's Step, before the
    // end step moved it on.
    EXPECT_EQ(game::Get(b, kSlot_touw_z), tyreBefore) << step;
    tyreBefore = tz;
    EXPECT_EQ(game::Get(b, kSlot_radius), 24) << "the balloon keeps its size";
    if (step >= 400) {  // settled: one full bob of 360 steps
      low = std::min(low, bz);
      high = std::max(high, bz);
      double gap = std::hypot(game::X(b) - game::X(tyre), game::Y(b) - game::Y(tyre), bz - tz);
      gapLow = std::min(gapLow, gap);
      gapHigh = std::max(gapHigh, gap);
      EXPECT_GT(bz - tz, 50) << "the tyre hangs below, step " << step;
    }
  }
  EXPECT_GE(leftGround, 0);
  EXPECT_LT(leftGround, 120) << "the string lifts the tyre soon";
  // It follows the bob of 300 +- 40 with a lag, and swings by most of it.
  EXPECT_GT(low, 300 - 40 - 20);
  EXPECT_LT(high, 300 + 40 + 20);
  EXPECT_GT(high - low, 40);
  // A little more than the string's rest length of 50.
  EXPECT_GT(gapLow, 50);
  EXPECT_LT(gapHigh, 60);
  EXPECT_EQ(game::Get(b, kSlot_attached_to), tyre);

  // The tyre is used up: the balloon is free and flies off.
  QXRValue* none[1] = {};
  QXOSL_instance_destroy(Instance_Find(tyre), Instance_Find(tyre), 0, none);
  double z = game::Get(b, kSlot_z), last = z;
  int frames = 0;
  while (QXOSL_instance_exists(Self(), Self(), b)) {
    ASSERT_LT(++frames, 400);
    DoAStep();
    if (!QXOSL_instance_exists(Self(), Self(), b)) break;
    EXPECT_EQ(game::Get(b, kSlot_attached_to), game::kNoone);
    EXPECT_EQ(game::Get(b, kSlot_z_targ), 1000);
    double now = game::Get(b, kSlot_z);
    EXPECT_LE(now - last, 5.8) << "frame " << frames;
    EXPECT_LE(now, 800) << "drawn above 800 and still there";
    // The loose string trails below it.
    EXPECT_LT(game::Get(b, kSlot_touw_z), now);
    last = now;
  }
  EXPECT_GT(last, 800 - 5.8) << "removed in the frame it passed 800";
  EXPECT_GT(frames, (800 - z) / 5.8);
  EXPECT_EQ(QXOSL_instance_number(nullptr, nullptr, kObject_obj_ballon), 0);
}

// A tyre culled by distance still exists: the balloon stays tied and the
// pair stays finite while the tyre sleeps.
TEST_F(Balloons, ABalloonWhoseTyreIsCulledStaysTied) {
  int b = Prop(kObject_obj_ballon, 0, 0);
  int tyre = static_cast<int>(game::Get(b, kSlot_attached_to));
  for (int step = 0; step < 60; ++step) DoAStep();
  game::Set(tyre, kSlot_should_cull, 1);
  Call(osl_Script_cull_object, {double(tyre)});
  ASSERT_FALSE(QXOSL_instance_exists(Self(), Self(), tyre)) << "deactivated";
  for (int step = 0; step < 60; ++step) {
    DoAStep();
    ASSERT_EQ(game::Get(b, kSlot_attached_to), tyre) << step;
    ASSERT_TRUE(std::isfinite(game::Get(b, kSlot_z)));
  }
  EXPECT_EQ(game::Get(b, kSlot_z_targ), 300);
}

}  // namespace
}  // namespace gametest
