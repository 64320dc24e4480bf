// planks_hammers_test.cpp -- a plank rests its ends 5 above the ground at
// its length and draws a dark face then a light one; a hammer lies at
// ground level and a held one turns its handle square to its holder.
#include <cmath>

#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"
#include "tests/game/kit/kit_draws.h"

extern void osl_Object_obj_plank_Draw_0(CInstance* self, CInstance* other);
extern void osl_Object_obj_hammer_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

class Planks : public ConstructionRoom {};

TEST_F(Planks, APlankIsABoardOfOneHundredFiftyWhoseLeadingEndRestsFiveAboveTheGround) {
  int plank = Place(kObject_obj_plank, 200, 200);
  int ander = game::Ander(plank);
  EXPECT_EQ(game::Get(plank, kSlot_mass), 30);
  EXPECT_EQ(game::Get(plank, kSlot_ground_z), -10);
  EXPECT_EQ(game::Get(ander, kSlot_pick_up_sound), 36);
  Steps(120);
  EXPECT_NEAR(Distance2D(plank, ander), 150, 1);
  EXPECT_NEAR(game::Get(plank, kSlot_z), 5, 0.5);
}

TEST_F(Planks, AHammerRestsOnTheGround) {
  int hammer = Place(kObject_obj_hammer, 200, 200);
  EXPECT_EQ(game::Get(hammer, kSlot_ground_z), -15);
  EXPECT_EQ(game::Get(hammer, kSlot_hold_offset_side), 15);
  double angle = game::Get(hammer, kSlot_angle);
  EXPECT_GE(angle, 0);
  EXPECT_LT(angle, 360);
  Steps(60);
  EXPECT_NEAR(game::Get(hammer, kSlot_z), 0, 0.5);
}

class PlankDraws : public KitDraws {
 protected:
  static std::vector<uint32_t> ColourRuns(const std::vector<RecordedDraw>& draws) {
    std::vector<uint32_t> runs;
    for (const RecordedDraw& d : draws)
      for (const auto& v : d.vertices)
        if (runs.empty() || runs.back() != v.colour) runs.push_back(v.colour);
    return runs;
  }
};

TEST_F(PlankDraws, APlankDrawsItsDarkFaceThenItsLightOne) {
  int plank = Make(kObject_obj_plank, 0, 0);
  DoAStep();
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  int ander = game::Ander(plank);
  for (auto [id, x] : {std::pair{plank, 0.0}, {ander, 150.0}}) {
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, 0);
    game::Set(id, kSlot_z, 5);
  }
  std::vector<uint32_t> runs =
      ColourRuns(Drawn([&] { osl_Object_obj_plank_Draw_0(Instance_Find(plank), Instance_Find(plank)); }));
  ASSERT_EQ(runs.size(), 2u);
  // The light face is the brighter one and comes second.
  EXPECT_GT((runs[1] & 0xFF) + (runs[1] >> 8 & 0xFF), (runs[0] & 0xFF) + (runs[0] >> 8 & 0xFF));
  EXPECT_EQ(game::Get(plank, kSlot_angle), 0);
  // A level board: the side vector stands square to the ground.
  EXPECT_NEAR(std::fabs(game::Get(plank, kSlot_side_z)), 1, 1e-9);
}

TEST_F(PlankDraws, AHeldHammerTurnsItsHandleSquareToItsHolder) {
  int hammer = Make(kObject_obj_hammer, 0, 0);
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  game::Set(hammer, kSlot_angle, 10);
  game::Set(hammer, kSlot_pick_up_angle, 30);
  auto draw = [&] { Drawn([&] { osl_Object_obj_hammer_Draw_0(Instance_Find(hammer), Instance_Find(hammer)); }); };
  draw();
  EXPECT_EQ(game::Get(hammer, kSlot_angle), 10);
  game::Set(hammer, kSlot_pick_up_count, 1);
  draw();
  EXPECT_EQ(game::Get(hammer, kSlot_angle), 120);
}

}  // namespace
