// einde_arena_test.cpp -- the treasure's spot: its Create state, which hole
// digs the treasure out, what the dig frees (one loose end letter jumping
// out, one cart sunk in the hole) and that it happens once.
#include <cmath>

#include "tests/game/camera/camera_room.h"
#include "tests/support/script_errors.h"

extern LinkFunctionRecord g_FUNC_instance_number;

void osl_Object_obj_einde_arena_Step_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

class EindeArena : public CameraRoom {
 protected:
  void SetUp() override {
    CameraRoom::SetUp();
    spot_ = Make(kObject_obj_einde_arena, 1459, 1126);
  }
  void Step() { osl_Object_obj_einde_arena_Step_0(Instance_Find(spot_), Instance_Find(spot_)); }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  int spot_ = -1;
};

TEST_F(EindeArena, ItsCreateState) {
  EXPECT_EQ(game::Get(spot_, kSlot_radius), 300);
  EXPECT_EQ(game::Get(spot_, kSlot_dig_radius), 90);
  EXPECT_EQ(game::Get(spot_, kSlot_dug_out), 0);
  EXPECT_EQ(game::Get(spot_, kSlot_camera), camera_);
}

// Only a hole strictly closer than the dig radius digs; with none, nothing.
TEST_F(EindeArena, AHoleMustLieWithinTheDigRadius) {
  Step();
  EXPECT_EQ(game::Get(spot_, kSlot_dug_out), 0);
  struct Row {
    double distance;
    bool digs;
  } rows[] = {{200, false}, {90, false}, {89.9, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.distance);
    int hole = Make(kObject_obj_gat, 1459 + row.distance, 1126);
    Step();
    EXPECT_EQ(game::Get(spot_, kSlot_dug_out), row.digs ? 1 : 0);
    EXPECT_EQ(Count(kObject_obj_end_letter), row.digs ? 1 : 0);
    Destroy(hole);
  }
}

TEST_F(EindeArena, DiggingFreesOneLooseEndLetterAndSinksOneCartOnce) {
  Make(kObject_obj_gat, 1459, 1126 - 50);
  Step();
  ASSERT_EQ(Count(kObject_obj_end_letter), 1);
  ASSERT_EQ(Count(kObject_obj_karretje), 1);
  int letter = FirstOf(kObject_obj_end_letter);
  EXPECT_EQ(game::X(letter), 1459);
  EXPECT_EQ(game::Y(letter), 1076);
  EXPECT_EQ(game::Get(letter, kSlot_in_brievenbus), 0);
  EXPECT_EQ(game::Get(letter, kSlot_z), 0);
  EXPECT_EQ(game::Get(letter, kSlot_zspd), 4);
  double speed = std::hypot(game::Get(letter, kSlot_hspd), game::Get(letter, kSlot_vspd));
  EXPECT_GE(speed, 1 - 1e-6);
  EXPECT_LE(speed, 3 + 1e-6);
  int cart = FirstOf(kObject_obj_karretje);
  EXPECT_EQ(game::Get(cart, kSlot_ground_z), -50);
  EXPECT_EQ(game::Get(cart, kSlot_z), -50);
  // A second hole in range later changes nothing.
  Make(kObject_obj_gat, 1459, 1126);
  Step();
  EXPECT_EQ(Count(kObject_obj_end_letter), 1);
  EXPECT_EQ(Count(kObject_obj_karretje), 1);
  // The freed letter and the cart run through whole frames.
  Frame(3);
  EXPECT_EQ(test_errors::TakeLastErrorMessage(), "");
}

}  // namespace
