// signs_puffs_test.cpp -- the signposts (their label shown within 70 of the
// player while nobody talks, their looks fixed by the placement seed) and
// the dust and smoke puffs (their lifetimes, and scale and speed changing
// only what is drawn and how far the particles go).
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"
#include "tests/support/draw_recorder.h"

extern LinkFunctionRecord g_FUNC_random_set_seed;
VEHICLE_EVENT(obj_bord_Step_0);
VEHICLE_EVENT(obj_bord_Draw_73);

namespace {

using namespace gametest;

class SignsAndPuffs : public VehicleRoom {
 protected:
  void Seed(double seed) { game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {seed}); }
  // Steps until the instance is gone; the number of steps it took.
  int Lifetime(int id, int limit) {
    int n = 0;
    while (Alive(id) && n < limit) {
      Step();
      ++n;
    }
    return n;
  }
};

// The label's size is 1 in the step the player stands nearer than 70 and
// 0 at 70 or beyond; while the first talkie talks the Draw End draws no
// label at all.
TEST_F(SignsAndPuffs, ASignShowsItsLabelNearThePlayerUnlessSomeoneTalks) {
  int sign = Make(kObject_obj_bord, 1000, 1000);
  MakePlayer(0, 0);
  int talkie = static_cast<int>(game::Get(man_, kSlot_my_talkie));
  struct Case {
    double distance;
    bool talking;
    double scale;
    int drawn;  // -1: a label of size 0, not looked at
  } cases[] = {{69.9, false, 1, 1}, {70, false, 0, -1}, {10, true, 1, 0}, {10, false, 1, 1}};
  drawtest::Recorder_Install();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    game::SetBuiltin(man_, g_VAR_x, game::X(sign) + c.distance);
    game::SetBuiltin(man_, g_VAR_y, game::Y(sign));
    CInstance* s = Instance_Find(sign);
    osl_Object_obj_bord_Step_0(s, s);
    EXPECT_EQ(game::Get(sign, kSlot_text_scale), c.scale);
    game::Set(talkie, kSlot_talking, c.talking ? 1 : 0);
    drawtest::Recorder_Take();
    osl_Object_obj_bord_Draw_73(s, s);
    bool drew = !drawtest::Recorder_Take().empty();
    if (c.drawn >= 0) {
      EXPECT_EQ(drew, c.drawn == 1);
    }
  }
  drawtest::Recorder_Uninstall();
}

// A sign made under the same seed stands, leans and jitters the same, and
// a sign made outside the layout is named by the count of signs.
TEST_F(SignsAndPuffs, ASignsLooksFollowItsPlacementSeed) {
  std::vector<double> looks[2];
  for (auto& l : looks) {
    Seed(-357 + 1900 * 5000.0);
    int sign = Make(kObject_obj_bord, -357, 1900);
    for (int slot : {kSlot_height, kSlot_xoff, kSlot_yoff, kSlot_angle}) l.push_back(game::Get(sign, slot));
    for (int i = 0; i < 4; ++i) {
      l.push_back(game::GetAt(sign, kSlot_xyoff, i));
      l.push_back(game::GetAt(sign, kSlot_zoff, i));
    }
  }
  EXPECT_EQ(looks[0], looks[1]);
  EXPECT_GE(looks[0][0], 50);
  EXPECT_LE(looks[0][0], 60);
  int third = Make(kObject_obj_bord, 0, 0);
  QXRValue label;
  game::GetValueAt(third, kSlot_bord_tekst, ARRAY_INDEX_NONE, &label);
  EXPECT_STREQ(QXGetString(&label, 0), "sign3");
}

// Over a table of seeds a dust puff vanishes within 86 to 158 steps and a
// smoke puff within 67 to 122; a smoke puff drawn at a tenth of the size
// and one whose particles travel a fifth as far vanish in the same step as
// one of the same seed at full scale.
TEST_F(SignsAndPuffs, PuffsVanishWithinTheirLifetimesWhateverTheirScale) {
  for (double seed : {1.0, 42.0, 99999.0}) {
    SCOPED_TRACE(seed);
    Seed(seed);
    int dust = Make(kObject_obj_voetstap_smoke, 100, 100);
    int life = Lifetime(dust, 400);
    EXPECT_FALSE(Alive(dust));
    EXPECT_GE(life, 86);
    EXPECT_LE(life, 158);
    int lives[3];
    const double scale[3] = {1, 0.1, 1}, speed[3] = {1, 1, 0.2};
    for (int k = 0; k < 3; ++k) {
      Seed(seed);
      int smoke = Make(kObject_obj_smoke, 100, 100);
      game::Set(smoke, kSlot_part_scale, scale[k]);
      game::Set(smoke, kSlot_part_speed, speed[k]);
      lives[k] = Lifetime(smoke, 400);
      EXPECT_FALSE(Alive(smoke));
    }
    EXPECT_GE(lives[0], 67);
    EXPECT_LE(lives[0], 122);
    EXPECT_EQ(lives[1], lives[0]);
    EXPECT_EQ(lives[2], lives[0]);
  }
}

// A smoke puff's particles fly out from its centre and up; in front it
// takes the depth of a point 150 above it, otherwise that of the ground.
TEST_F(SignsAndPuffs, SmokeParticlesSpreadAndRiseAndTheDepthFollowsInFront) {
  Seed(5);
  int smoke = Make(kObject_obj_smoke, 100, 100);
  double x0[6], z0[6];
  for (int i = 0; i < 6; ++i) x0[i] = game::GetAt(smoke, kSlot_part_x, i), z0[i] = game::GetAt(smoke, kSlot_part_z, i);
  Step();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    double x = game::GetAt(smoke, kSlot_part_x, i);
    EXPECT_GT(std::fabs(x), std::fabs(x0[i]));
    EXPECT_GT(game::GetAt(smoke, kSlot_part_z, i), z0[i]);
  }
  double above = game::Script(osl_Script_position_to_depth, Self(), Self(), {100, 100, 150});
  EXPECT_FLOAT_EQ(game::GetBuiltin(smoke, g_VAR_depth), above);  // depth is kept in single precision
  game::Set(smoke, kSlot_in_front, 0);
  game::Set(smoke, kSlot_z, 40);
  Step();
  double ground = game::Script(osl_Script_position_to_depth, Self(), Self(), {100, 100, 0});
  EXPECT_FLOAT_EQ(game::GetBuiltin(smoke, g_VAR_depth), ground);
}

}  // namespace
