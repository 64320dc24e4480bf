// decals_test.cpp -- the ground markers' Create values: grass discs of two
// sizes, sand patches with one of two sprites at a random angle and scale
// that repeat under the same seed, and the fixed foundation slab.
#include "game/construction/construction.h"
#include "tests/game/construction/construction_room.h"

namespace {

using namespace gametest;

class Decals : public ConstructionRoom {
 protected:
  // A marker made as the layout makes it, the generator seeded from the
  // placement.
  int Seeded(int object, double x, double y) {
    game::Builtin(Self(), Self(), g_FUNC_random_set_seed, {x + y * 5000});
    return Make(object, x, y);
  }
};

TEST_F(Decals, MarkersCarryTheValuesTheGroundPassDrawsThem) {
  struct Case {
    int object;
    double radius;
  };
  for (Case c : {Case{kObject_obj_gras_drawer, 450}, Case{kObject_obj_gras_klein, 250}, Case{kObject_obj_grasgebied, 400}}) {
    int id = Make(c.object, 10, 20);
    EXPECT_EQ(game::Get(id, kSlot_radius), c.radius) << c.object;
  }
  int foundation = Make(kObject_obj_fundering, 0, 0);
  EXPECT_EQ(game::GetBuiltin(foundation, g_VAR_sprite_index), 63);
  EXPECT_EQ(game::Get(foundation, kSlot_angle), 18);
  EXPECT_EQ(game::Get(foundation, kSlot_scale), 0.7);
  EXPECT_EQ(game::Get(foundation, kSlot_camera), camera_);
}

TEST_F(Decals, SandPatchesVaryWithinTheirRangesAndRepeatUnderTheSameSeed) {
  bool sprites[2] = {false, false};
  for (int i = 0; i < 40; ++i) {
    double x = -300 + 37 * i, y = 11 * i - 100;
    int a = Seeded(kObject_obj_zand_patch, x, y);
    int b = Seeded(kObject_obj_zand_patch, x, y);
    double sprite = game::GetBuiltin(a, g_VAR_sprite_index);
    ASSERT_TRUE(sprite == 48 || sprite == 15) << sprite;
    sprites[sprite == 48 ? 0 : 1] = true;
    EXPECT_GE(game::Get(a, kSlot_angle), 0);
    EXPECT_LT(game::Get(a, kSlot_angle), 360);
    EXPECT_GE(game::Get(a, kSlot_scale), 0.8);
    EXPECT_LE(game::Get(a, kSlot_scale), 1.0);
    for (int slot : {kSlot_angle, kSlot_scale}) EXPECT_EQ(game::Get(a, slot), game::Get(b, slot));
    EXPECT_EQ(game::GetBuiltin(b, g_VAR_sprite_index), sprite);
    EXPECT_EQ(game::Get(a, kSlot_camera), camera_);
  }
  EXPECT_TRUE(sprites[0] && sprites[1]);
}

}  // namespace
