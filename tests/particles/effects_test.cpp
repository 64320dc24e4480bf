// effects_test.cpp -- the built-in effects: the speed factor, a recipe row
// per kind and size, the kinds and sizes outside the table, rain and snow
// placed over the room, and the effect systems made again when destroyed.
#include <cmath>
#include <set>

#include "engine/core/timing.h"
#include "engine/particles/effects.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "particles/particle_fixture.h"

namespace {

// Runs the built-in effects against a 400 by 300 room and inspects the particles they leave in two
// global systems, ps_below and ps_above. SetUp points Run_Room at the fixture's own room and sets
// room speed and Fps to 30, which gives a speed factor of 1, so recipe numbers appear unscaled
// unless a test raises both. TearDown puts these globals back before the base fixture tears down.
// Particles pile up in a system until Effect_Clear, so tests clear it between counts.
class Effects : public parttest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    room_.m_width = 400;
    room_.m_height = 300;
    room_.m_speed = 30;
    savedRoom_ = Run_Room;
    Run_Room = &room_;
    savedFps_ = Fps;
    Fps = 30;
  }
  void TearDown() override {
    Run_Room = savedRoom_;
    Fps = savedFps_;
    g_GameTimer.SetFrameRate(0);
    ParticleTest::TearDown();
  }
  int Below() { return ParticleSystem_Particles_Count(ps_below); }

  CRoom room_;
  CRoom* savedRoom_ = nullptr;
  int savedFps_ = 0;
};

TEST_F(Effects, SpeedFactorTable) {
  // Each row fits 30 divided by the lower of speed and fps, capped at 1: 60 and 40 give 30/40 =
  // 0.75, 72 and 60 give 30/60 = 0.5, and 20 and 20 stay at 1 instead of 1.5.
  struct Row {
    double speed, fps;
    float factor;
  } rows[] = {{60, 60, 0.5f}, {60, 40, 0.75f}, {30, 60, 1}, {60, 30, 1}, {20, 20, 1}, {45, 60, 30.0f / 45}, {72, 60, 0.5f}};
  for (const Row& r : rows) EXPECT_FLOAT_EQ(Effect_SpeedFactor(r.speed, r.fps), r.factor) << r.speed << "/" << r.fps;
  room_.m_speed = 60;
  Fps = 60;
  EXPECT_FLOAT_EQ(Speed_Factor(), 0.5f);
  g_isVireo = true;  // the game timer's rate, not the room's
  g_GameTimer.SetFrameRate(30);
  EXPECT_FLOAT_EQ(Speed_Factor(), 1);
}

TEST_F(Effects, ARecipeRowPerKindAndSize) {
  struct Row {
    int kind, shape;
    int count[3];
  } rows[] = {{0, 10, {21, 21, 21}}, {1, 6, {1, 1, 1}},   {2, 6, {1, 1, 1}},   {3, 8, {75, 150, 250}},
              {4, 10, {6, 11, 16}},  {5, 10, {6, 11, 16}}, {6, 4, {1, 1, 1}},   {7, 9, {1, 1, 1}},
              {8, 8, {1, 1, 1}},     {9, 10, {1, 1, 1}},   {10, 3, {2, 5, 9}},  {11, 13, {1, 3, 7}}};
  for (const Row& r : rows) {
    for (int size = 0; size < 3; ++size) {
      Effect_Clear();
      Effect_Create(true, r.kind, 50, 60, size, 0x00FF00);
      ASSERT_EQ(Below(), r.count[size]) << "kind " << r.kind << " size " << size;
      const RParticle& p = P(ps_below, 0);
      EXPECT_EQ(ParticleType_Get(p.type)->shape, r.shape) << r.kind;
      EXPECT_EQ(p.colour, 0x00FF00u) << r.kind;
    }
  }
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 0);
  // Thirty-six creations leave 35 types, and the restart test below expects 35 after a single
  // effect: the whole set is made at once, not per effect.
  EXPECT_EQ(ptcount, 35);
  EXPECT_EQ(ParticleSystem_Get(ps_below)->depth, 100000);
  Effect_Create(false, 1, 0, 0, 0, 0);
  EXPECT_EQ(ParticleSystem_Particles_Count(ps_above), 1);
  EXPECT_EQ(ParticleSystem_Get(ps_above)->depth, -100000);
}

TEST_F(Effects, SmallExplosionAtHalfSpeedFactor) {
  room_.m_speed = 60;
  Fps = 60;
  Effect_Create(true, 0, 50, 60, 0, 0x0000FF);
  ASSERT_EQ(Below(), 21);
  std::set<int> lives;
  // The first 20 particles are the burst; the smoke follows at index 20 and has colour 0 whatever
  // colour was asked for.
  for (int i = 0; i < 20; ++i) {
    EXPECT_FLOAT_EQ(P(ps_below, i).speed, 1);
    EXPECT_GE(P(ps_below, i).life, 20);
    EXPECT_LT(P(ps_below, i).life, 30);
    EXPECT_FLOAT_EQ(P(ps_below, i).size, 0.1f);
  }
  const RParticle& smoke = P(ps_below, 20);
  EXPECT_EQ(smoke.colour, 0u);
  EXPECT_EQ(smoke.life, 30);
  EXPECT_FLOAT_EQ(ParticleType_Get(smoke.type)->sizeIncrement, 0.05f);
}

TEST_F(Effects, KindsAndSizesOutsideTheTable) {
  Effect_Create(true, 12, 0, 0, 1, 0);
  Effect_Create(true, -1, 0, 0, 1, 0);
  EXPECT_EQ(Below(), 0);
  EXPECT_EQ(Count("ERROR"), 0);
  // 150 is the middle count in the row of kind 3 above.
  Effect_Create(true, 3, 0, 0, 5, 0);
  EXPECT_EQ(Below(), 150) << "size 5 is medium";
}

TEST_F(Effects, RainAndSnowFallOverTheRoomWhereverAsked) {
  // Twenty calls at 9 drops each give 180 particles for the range checks. The position asked for
  // lies far outside the room and must not show in them.
  for (int i = 0; i < 20; ++i) Effect_Create(true, 10, -5000, 9000, 2, 0);
  for (int i = 0; i < Below(); ++i) {
    EXPECT_GE(P(ps_below, i).x, 0);
    EXPECT_LT(P(ps_below, i).x, 480);
    EXPECT_GE(P(ps_below, i).y, -30);
    EXPECT_LT(P(ps_below, i).y, -10);
  }
  EXPECT_EQ(P(ps_below, 0).life, 60);
  Effect_Clear();
  for (int i = 0; i < 20; ++i) Effect_Create(true, 11, -5000, 9000, 2, 0);
  for (int i = 0; i < Below(); ++i) {
    EXPECT_GE(P(ps_below, i).x, -60);
    EXPECT_LT(P(ps_below, i).x, 420);
    EXPECT_LT(P(ps_below, i).y, -10);
  }
  EXPECT_EQ(P(ps_below, 0).life, 150);
}

TEST_F(Effects, DestroyedEffectSystemIsMadeAgain) {
  Effect_Create(true, 1, 0, 0, 0, 0);
  int old = ps_below;
  ParticleSystem_Destroy(old);
  // ps_below still holds the destroyed id at this point, so the effect has to notice that the
  // system is gone, not just look for -1.
  Effect_Create(true, 1, 0, 0, 0, 0);
  EXPECT_TRUE(ParticleSystem_Exists(ps_below));
  EXPECT_EQ(Below(), 1);
  EXPECT_EQ(ParticleSystem_Get(ps_below)->depth, 100000);
  // A restart frees every system and type; the effects make theirs anew.
  INITIALIZE_Particle_Main();
  EXPECT_EQ(ps_below, -1);
  Effect_Create(true, 1, 0, 0, 0, 0);
  EXPECT_EQ(Below(), 1);
  EXPECT_EQ(ptcount, 35);
}

}  // namespace
