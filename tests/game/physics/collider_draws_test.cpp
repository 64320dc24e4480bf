// collider_draws_test.cpp -- what the bare post, ball and beam draw: the
// post twenty white discs up to height 190 whatever its height, the ball
// one disc in its own colour, neither a shadow; the beam a cap, a bar twice
// its radius wide and a cap in its colour, each cap queueing a beam-end
// shadow ball.
#include "game/kit/camera_view.h"
#include "tests/game/kit/kit_draws.h"

void osl_Object_obj_cylinder_Draw_0(CInstance* self, CInstance* other);
void osl_Object_obj_ball_Draw_0(CInstance* self, CInstance* other);
void osl_Object_obj_capsule_Draw_0(CInstance* self, CInstance* other);

namespace {

using namespace gametest;

class ColliderDraws : public KitDraws {
 protected:
  int Body(int object, double x, double y) {
    int id = Make(object, x, y);
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_camera, camera_);
    return id;
  }
  std::vector<RecordedDraw> Discs(double x, double y, std::initializer_list<double> heights, double r, int colour) {
    return Drawn([&] {
      QXOSL_draw_set_colour(colour);
      for (double h : heights) Call(osl_Script_circle, {x, y, h, r});
    });
  }
};

TEST_F(ColliderDraws, APostIsTwentyWhiteDiscsAndAddsNoShadow) {
  int post = Body(kObject_obj_cylinder, 40, 30);
  game::Set(post, kSlot_height, 80);  // the drawing does not follow the height
  std::vector<RecordedDraw> want =
      Discs(40, 30, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 170, 180, 190}, 24,
            0xFFFFFF);
  QXOSL_draw_set_colour(kColour);
  std::vector<RecordedDraw> got = Drawn([&] { osl_Object_obj_cylinder_Draw_0(Instance_Find(post), Self()); });
  ExpectSameDraws(got, want);
  EXPECT_EQ(ShadowBalls(), 0);
}

TEST_F(ColliderDraws, ABallIsOneDiscInItsColourAndAddsNoShadow) {
  int ball = Body(kObject_obj_ball, -20, 10);
  game::Set(ball, kSlot_z, 15);
  game::Set(ball, kSlot_radius, 12);
  game::Set(ball, kSlot_color, 0x2040C0);
  std::vector<RecordedDraw> want = Discs(-20, 10, {15}, 12, 0x2040C0);
  QXOSL_draw_set_colour(kColour);
  std::vector<RecordedDraw> got = Drawn([&] { osl_Object_obj_ball_Draw_0(Instance_Find(ball), Self()); });
  ExpectSameDraws(got, want);
  EXPECT_EQ(ShadowBalls(), 0);
}

TEST_F(ColliderDraws, ABeamIsCapBarCapInItsColourWithAShadowBallUnderEachEnd) {
  int beam = Beam({10, 20, 30}, {90, 40, 50}, 4);
  int ander = static_cast<int>(game::Get(beam, kSlot_ander));
  game::Set(beam, kSlot_camera, camera_);
  for (int colour : {0x20A040, 0x4010C0}) {  // a change shows at the next draw
    game::Set(beam, kSlot_color, colour);
    QXOSL_draw_set_colour(colour);
    std::vector<RecordedDraw> want = Drawn([&] {
      Call(osl_Script_circle, {10, 20, 30, 4});
      Call(osl_Script_line, {10, 20, 30, 90, 40, 50, 8});
      Call(osl_Script_circle, {90, 40, 50, 4});
    });
    QXOSL_draw_set_colour(kColour);
    game::Set(game::kWorld, kSlot_shadow_balls, 0);
    std::vector<RecordedDraw> got = Drawn([&] { osl_Object_obj_capsule_Draw_0(Instance_Find(beam), Self()); });
    ExpectSameDraws(got, want);
    EXPECT_EQ(game::DrawColour(Self(), Self()), colour) << "the colour stays set";
    ASSERT_EQ(ShadowBalls(), 2);
    EXPECT_EQ(ShadowLines(), 0);
    const double ends[2][3] = {{10, 20, 30}, {90, 40, 50}};
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_x, i), ends[i][0]);
      EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_y, i), ends[i][1]);
      EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_z, i), ends[i][2]);
      EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_r, i), 4);
      EXPECT_EQ(game::GetAt(game::kWorld, kSlot_shadow_bal_bezier, i), 1);
    }
  }
  // Without its other end a leader draws its own cap only.
  game::Builtin(Self(), Self(), g_FUNC_instance_destroy, {double(ander)});
  game::Set(game::kWorld, kSlot_shadow_balls, 0);
  std::vector<RecordedDraw> want = Drawn([&] { Call(osl_Script_circle, {10, 20, 30, 4}); });
  std::vector<RecordedDraw> got = Drawn([&] { osl_Object_obj_capsule_Draw_0(Instance_Find(beam), Self()); });
  ExpectSameDraws(got, want);
  EXPECT_EQ(ShadowBalls(), 1);
}

}  // namespace
