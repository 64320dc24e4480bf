// cart_test.cpp -- the cart through its real events: the stretch damping of
// its drawbar, rising out of its hole on floors that ease to their rest,
// the grip of its two wheels, and coupled behind the go-kart by the "attach
// kart" recipe, following it through a turn.
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"

namespace {

using namespace gametest;

class Cart : public VehicleRoom {
 protected:
  int MakeCart(double x, double y) {
    int cart = Make(kObject_obj_karretje, x, y);
    return cart;
  }
  void Destroy(int id) {
    QXRValue* none[1] = {nullptr};
    if (CInstance* i = Instance_Find(id)) QXOSL_instance_destroy(i, Self(), 0, none);
  }
};

// A drawbar at or under its length keeps all of both ends' speed, five over
// it three quarters, ten or more over it half: seen on the handle end in the
// air, across the drawbar, where neither spring nor grip reaches.
TEST_F(Cart, AnOverstretchedDrawbarIsDampedByHowFarItIsStretched) {
  struct Case {
    double stretch, kept;
  } cases[] = {{-3, 1}, {0, 1}, {5, 0.75}, {10, 0.5}, {25, 0.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stretch);
    int cart = MakeCart(0, 0);
    int handle = AnderOf(cart);
    Steps(2);
    game::SetBuiltin(cart, g_VAR_x, 0);
    game::SetBuiltin(cart, g_VAR_y, 0);
    game::SetBuiltin(handle, g_VAR_x, 65 + c.stretch);
    game::SetBuiltin(handle, g_VAR_y, 0);
    for (int end : {cart, handle}) {
      game::Set(end, kSlot_z, 500);
      game::Set(end, kSlot_hspd, 0);
      game::Set(end, kSlot_vspd, 2);
      game::Set(end, kSlot_zspd, 0);
    }
    Step();
    EXPECT_NEAR(game::Get(handle, kSlot_vspd), 2 * c.kept, 1e-9);
    // The bed end keeps a tenth of that across its heading.
    EXPECT_NEAR(game::Get(cart, kSlot_vspd), 0.2 * c.kept, 1e-6);
    Destroy(handle);
    Destroy(cart);
  }
}

// Made 50 deep, as the end area leaves it, the bed's floor rises by a fifth
// of the remaining depth per step and the handle's towards minus its
// radius; the wheels stay on the ground meanwhile.
TEST_F(Cart, ItRisesOutOfItsHoleWithItsWheelsOnTheGround) {
  int cart = MakeCart(300, 300);
  int handle = AnderOf(cart);
  for (int end : {cart, handle}) {
    game::Set(end, kSlot_ground_z, -50);
    game::Set(end, kSlot_z, -50);
  }
  double handleFloor = -50;
  for (int n = 1; n <= 20; ++n) {
    SCOPED_TRACE(n);
    Step();
    EXPECT_NEAR(game::Get(cart, kSlot_ground_z), -50 * std::pow(0.8, n), 1e-9);
    double r = game::Get(handle, kSlot_radius);
    handleFloor += (-r - handleFloor) * 0.2;
    EXPECT_NEAR(game::Get(handle, kSlot_ground_z), handleFloor, 1e-9);
    if (Z(cart) < 16) {
      EXPECT_EQ(game::GetAt(cart, kSlot_wiel_z, 0), 16);
      // A wheel drawn before its cart uses the centres of the frame before.
      if (n > 1) {
        EXPECT_EQ(Z(Wheel(cart, 1)), 16);
      }
    }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(game::Get(Wheel(cart, i), kSlot_attached), 1);
  }
}

// What the "attach kart" result must do: the held beam end's other end is
// towed by the partner, and neither is used up.
QXRValue& AttachKart(CInstance*, CInstance*, QXRValue& result, int, QXRValue** args) {
  int held = INT32_RValue(args[0]), partner = INT32_RValue(args[1]);
  game::Set(static_cast<int>(game::Get(held, kSlot_ander)), kSlot_attached_to, partner);
  game::Set(held, kSlot_destroy_on_craft, 0);
  game::Set(partner, kSlot_destroy_on_craft, 0);
  return result;
}

// The handle crafted onto the go-kart couples the cart behind it; driven
// straight and then through a long right turn, the handle stays on the
// kart's rear end, the drawbar near its length, and every value finite.
TEST_F(Cart, CoupledByTheAttachKartRecipeItFollowsTheGoKartThroughATurn) {
  StandInWhileUnbuilt(kScript_attach_kart, "osl_Script_attach_kart", &AttachKart);
  int kart = Kart(0, 0, 0, {0, 1, 2, 3});
  int cart = MakeCart(-120, 0);
  int handle = AnderOf(cart);
  game::Set(cart, kSlot_start_dir, 0);
  MakePlayer(0, 0);
  game::Set(man_, kSlot_staat_op, kart);
  for (int id : {man_, head_}) game::Set(id, kSlot_do_collision, 0);  // as in the drive test
  for (int i = 0; i < 10; ++i) {
    Step();
  }
  EXPECT_EQ(game::Get(cart, kSlot_attached_to), game::kNoone);
  StartCraft(handle, kart, kScript_attach_kart);
  for (int n = 0; n < 60 && game::Get(cart, kSlot_attached_to) == game::kNoone; ++n) Step();
  ASSERT_EQ(game::Get(cart, kSlot_attached_to), kart);
  ASSERT_TRUE(Alive(handle) && Alive(cart));
  EXPECT_EQ(game::Get(handle, kSlot_is_crafting), 0);
  double startX = game::X(cart);
  double turned = 0, lastAngle = game::Get(kart, kSlot_angle);
  for (int n = 0; n < 300; ++n) {
    SCOPED_TRACE(n);
    if (n < 60)
      Step({kUp});
    else
      Step({kUp, kRight});
    for (int id : {kart, AnderOf(kart), cart, handle}) ASSERT_TRUE(Finite(id)) << id;
    double toKart = game::Script(osl_Script_point_dist, Self(), Self(),
                                 {game::X(handle), game::Y(handle), game::X(kart), game::Y(kart)});
    if (n >= 20) {
      EXPECT_LT(toKart, 40);
    }
    double bar = game::Script(osl_Script_point_dist_3d, Self(), Self(),
                              {game::X(cart), game::Y(cart), Z(cart), game::X(handle), game::Y(handle), Z(handle)});
    EXPECT_LT(bar, 65 + 15);
    double angle = game::Get(kart, kSlot_angle);
    turned += game::Builtin(Self(), Self(), g_FUNC_angle_difference, {lastAngle, angle});
    lastAngle = angle;
  }
  EXPECT_GT(turned, 90);  // the kart turned right (clockwise) by more than a quarter
  EXPECT_GT(std::fabs(game::X(cart) - startX) + std::fabs(game::Y(cart)), 100);
}

// A cart whose tower is gone is towed by nothing: its handle is left alone
// and nothing turns non-finite.
TEST_F(Cart, ACartWhoseTowerIsGoneIsNotTowed) {
  int cart = MakeCart(300, 300);
  int handle = AnderOf(cart);
  Steps(30);
  int gone = Make(kObject_obj_moveable, 500, 500);
  game::Set(cart, kSlot_attached_to, gone);
  Destroy(gone);
  Steps(30);
  for (int id : {cart, handle}) EXPECT_TRUE(Finite(id));
  // Not drawn towards the world's origin, where a gone instance's place reads.
  EXPECT_LT(std::hypot(game::X(handle) - 300, game::Y(handle) - 300), 100);
}

// The bed collides as a ball with the posts (the beam pass leaves posts to
// a cart): at the end of the step it stands the two radii from the post.
TEST_F(Cart, ItsBedIsPushedOutOfAPost) {
  int cart = MakeCart(0, 0);
  Steps(30);
  int post = Make(kObject_obj_cylinder, game::X(cart) + 30, game::Y(cart));
  Step();
  EXPECT_NEAR(std::hypot(game::X(cart) - game::X(post), game::Y(cart) - game::Y(post)), 22 + 24, 1e-6);
  EXPECT_TRUE(Finite(cart));
}

}  // namespace

