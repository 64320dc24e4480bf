// go_kart_test.cpp -- the go-kart through its real events: the body sagging
// and dragging where tyres are missing and gripping where they are fitted,
// driven by the player's arrow keys through the riding logic with its drive
// sound, the points its drawing publishes, and repaired tyre by tyre up to
// the go-kart goal.
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"
#include "tests/support/draw_recorder.h"

namespace {

using namespace gametest;
using game::Vec3;

class GoKart : public VehicleRoom {};

// The speed (hspd, vspd) of an end taken along and across a heading.
void Split(int end, double heading, double* along, double* across) {
  double h = game::Get(end, kSlot_hspd), v = game::Get(end, kSlot_vspd);
  double rad = heading * 3.14159265358979323846 / 180;
  *along = h * std::cos(rad) - v * std::sin(rad);
  *across = h * std::sin(rad) + v * std::cos(rad);
}

// Held arrows over 120 steps, the player on the kart: the steering target
// is -40 per unit of right, the front wheels cover a tenth of the remaining
// turn per step, the crank turns twice the rear end's forward speed, the
// rear end keeps only its speed along the heading beyond what its tyres let
// slide, and the drive voice, started once in a loop, eases its pitch from
// 0 to 1 and its gain towards 0.013 per unit of front speed (at most 0.066).
TEST_F(GoKart, DrivenByTheArrowsItsSpeedSteeringAndDriveSoundFollowTheirLaws) {
  int kart = Kart(0, 0, 0, {0, 1, 2, 3});
  int front = AnderOf(kart);
  MakePlayer(0, 0);
  game::Set(man_, kSlot_staat_op, kart);
  // Where a rider's body rests on the kart is the character's standing code;
  // here the body stays out of the collision passes, so only the riding
  // logic's push and steering reach the kart.
  for (int id : {man_, head_}) game::Set(id, kSlot_do_collision, 0);
  Steps(30);  // laid out, at rest on its wheels
  ASSERT_NEAR(game::X(front), 65, 1e-3);
  ASSERT_NEAR(Z(kart), 18, 1e-9);
  audio_.calls.clear();
  double voice = game::Get(kart, kSlot_drive_sound);
  ASSERT_GE(voice, 400001);

  double rij = game::Get(kart, kSlot_rij_angle), crank = game::Get(kart, kSlot_trapper_rot);
  double pitch = game::Get(kart, kSlot_drive_pitch), gain = game::Get(kart, kSlot_drive_vol);
  double fastest = 0;
  for (int n = 0; n < 120; ++n) {
    SCOPED_TRACE(n);
    double h = n < 40 ? 0 : n < 80 ? 1 : -1;
    if (h == 0)
      Step({kUp});
    else
      Step({kUp, h > 0 ? kRight : kLeft});
    double angle = game::Get(kart, kSlot_angle);
    EXPECT_EQ(game::Get(kart, kSlot_rij_angle_targ), -40 * h);
    rij += game::Script(osl_Script_lerp_angle, Self(), Self(), {rij, angle - 40 * h, 0.1});
    EXPECT_NEAR(game::Get(kart, kSlot_rij_angle), rij, 1e-9);
    double speed = game::Get(kart, kSlot_real_speed);
    crank += 2 * speed;
    EXPECT_NEAR(game::Get(kart, kSlot_trapper_rot), crank, 1e-9);
    double along = 0, across = 0;
    Split(kart, angle, &along, &across);
    // The engine's lengthdir snaps parts below 0.0001 to 0, so the speed
    // rebuilt from the two parts matches its forward part closely, not
    // exactly.
    EXPECT_NEAR(along, speed, 1e-3);
    double frontAlong = 0, frontAcross = 0;
    Split(front, rij, &frontAlong, &frontAcross);
    double target = std::fabs(frontAlong) < 0.1 ? 0 : std::min(0.066, std::fabs(frontAlong) * 0.013);
    EXPECT_NEAR(game::Get(kart, kSlot_target_drive_vol), target, 1e-5);
    pitch += (1 - pitch) * 0.2;
    gain += (game::Get(kart, kSlot_target_drive_vol) - gain) * 0.2;
    // One gain and one pitch on the drive voice per step (other sounds of
    // the player's may start meanwhile).
    std::vector<AudioCall> pitches = audio_.Of("pitch", voice), gains = audio_.Of("gain", voice);
    ASSERT_EQ(pitches.size(), size_t(n + 1));
    ASSERT_EQ(gains.size(), size_t(n + 1));
    EXPECT_NEAR(pitches.back().args[1], pitch, 1e-12);
    EXPECT_NEAR(gains.back().args[1], gain, 1e-12);
    EXPECT_EQ(gains.back().args[2], 1);
    fastest = std::max(fastest, speed);
    ASSERT_TRUE(Finite(kart) && Finite(front));
  }
  for (const AudioCall& play : audio_.Of("play")) EXPECT_NE(play.args[0], 86);  // the one voice kept playing
  EXPECT_GT(fastest, 1);
  EXPECT_GT(game::X(kart), 50);
}

// The tyres fitted decide where each end rests and what a step on the
// ground keeps of its speed: a missing tyre lowers its end by half a radius
// and costs a tenth along and across; each fitted tyre of the rear takes
// 0.4 of the sideways speed; in the air only the sag and the damping of a
// drawbar at its length remain. Every step also keeps 0.995 of a body at
// rest length.
TEST_F(GoKart, MissingTyresSagTheEndsAndFittedOnesGripSideways) {
  struct Case {
    const char* what;
    std::initializer_list<int> fitted;
    double rearZ, frontZ;
    bool level, lifted;
    double along, across;
  } cases[] = {
      {"no tyres", {}, 0, 0, true, false, 0.81 * 0.995, 0.81 * 0.995},
      {"one rear tyre", {0}, 9, 0, false, false, 0, 0},
      {"one tyre at each end", {0, 2}, 9, 9, true, false, 0.9 * 0.995, 0.9 * 0.995 * 0.6},
      {"all four", {0, 1, 2, 3}, 18, 18, true, false, 0.995, 0.995 * 0.2},
      {"no tyres, in the air", {}, 0, 0, true, true, 0.995 * 0.99, 0.995 * 0.99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kart = Kart(1000, 1000, 0, c.fitted);
    int front = AnderOf(kart);
    Steps(60);
    EXPECT_NEAR(Z(kart), c.rearZ, 1e-9);
    EXPECT_NEAR(Z(front), c.frontZ, 1e-9);
    auto push = [&] {
      for (int end : {kart, front}) {
        game::Set(end, kSlot_hspd, 0.5);
        game::Set(end, kSlot_vspd, 0.5);
        game::Set(end, kSlot_zspd, 0);
      }
    };
    if (c.level) {
      // Ends level at their length: the drawbar spring gives nothing.
      EXPECT_NEAR(game::X(front) - game::X(kart), 65, 1e-6);
      if (c.lifted) {
        for (int end : {kart, front}) game::Set(end, kSlot_z, 200);
        push();
        Step();  // off the ground from the next contact test on
      }
      push();
      game::Set(kart, kSlot_trapper_rot, 0);
      Step();
      // The item end step keeps the whole speed on the ground, 0.99 in the air.
      double air = c.lifted ? 0.99 : 1;
      EXPECT_NEAR(game::Get(kart, kSlot_hspd), 0.5 * c.along, 1e-6);
      EXPECT_NEAR(game::Get(kart, kSlot_vspd), 0.5 * c.across, 1e-6);
      EXPECT_NEAR(game::Get(kart, kSlot_real_speed), 0.5 * c.along / air, 1e-6);
      EXPECT_NEAR(game::Get(kart, kSlot_trapper_rot), c.along / air, 1e-6);
    }
    QXRValue* none[1] = {nullptr};
    for (int id : {kart, front}) QXOSL_instance_destroy(Instance_Find(id), Self(), 0, none);
  }
}

// The drawing publishes where the driver's feet and hands go and where the
// wheels sit: pedals ten units ahead of and behind their cranks a third of
// the way from the front end, the bar 40 above that point square to the
// front wheels, wheel centres 28 and 23 units out, never below their radius.
TEST_F(GoKart, ItsDrawingPublishesPedalsSteeringBarAndWheelCentres) {
  int kart = Kart(0, 0, 0);
  int front = AnderOf(kart);
  Steps(30);
  ASSERT_NEAR(Z(kart), 0, 1e-9);  // no tyres: both ends rest at height 0
  game::Set(kart, kSlot_trapper_rot, 0);
  game::Set(kart, kSlot_rij_angle, 30);
  drawtest::Recorder_Install();
  DrawVehicle(kart, 4);
  EXPECT_FALSE(drawtest::Recorder_Take().empty());
  drawtest::Recorder_Uninstall();
  double rx = game::X(kart), fx = game::X(front), y = game::Y(kart);
  double cx = fx + (rx - fx) * 0.33;
  // Left of heading 0 is -y; pedal 0 is on the right.
  const double pedalX[2] = {cx + 10, cx - 10}, pedalY[2] = {y + 9, y - 9};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(game::GetAt(kart, kSlot_trapper_x, i), pedalX[i], 1e-5);
    EXPECT_NEAR(game::GetAt(kart, kSlot_trapper_y, i), pedalY[i], 1e-5);
    EXPECT_NEAR(game::GetAt(kart, kSlot_trapper_z, i), 5, 1e-5);
  }
  EXPECT_NEAR(game::Get(kart, kSlot_stuur_x), cx, 1e-5);
  EXPECT_NEAR(game::Get(kart, kSlot_stuur_y), y, 1e-5);
  EXPECT_NEAR(game::Get(kart, kSlot_stuur_z), 40, 1e-5);
  const double wheelX[4] = {rx, rx, fx, fx}, wheelY[4] = {y - 28, y + 28, y - 23, y + 23};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(game::GetAt(kart, kSlot_wiel_x, i), wheelX[i], 1e-5);
    EXPECT_NEAR(game::GetAt(kart, kSlot_wiel_y, i), wheelY[i], 1e-5);
    EXPECT_EQ(game::GetAt(kart, kSlot_wiel_z, i), 18);
    // The wheels, without their tyres, drew nothing yet moved to their slots.
    int wheel = Wheel(kart, i);
    EXPECT_NEAR(game::X(wheel), wheelX[i], 1e-5);
    EXPECT_NEAR(game::Y(wheel), wheelY[i], 1e-5);
    EXPECT_EQ(Z(wheel), 18);
  }
}

// Beyond hearing range the world sound starts nothing and answers no voice:
// the kart then neither sets gain nor pitch (no sound asset 0 is touched)
// and tries again each step, until near the camera a looping voice starts
// at pitch 1.6 and gain 0. Rolling without its driver it stays silent.
TEST_F(GoKart, WithoutAVoiceTheDriveSoundIsRetriedAndNothingElseIsTouched) {
  SetCamera(20000, 20000, 0, 0, 1, 1, 1);
  int kart = Kart(0, 0, 0, {0, 1, 2, 3});
  Steps(5);
  EXPECT_LT(game::Get(kart, kSlot_drive_sound), 400001);
  EXPECT_TRUE(audio_.Of("play").empty());
  EXPECT_TRUE(audio_.Of("gain").empty());
  EXPECT_TRUE(audio_.Of("pitch").empty());
  SetCamera(0, 0, 0, 0, 1, 1, 1);
  Step();
  std::vector<AudioCall> plays = audio_.Of("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].args, (std::vector<double>{86, 1, 1}));
  double voice = game::Get(kart, kSlot_drive_sound);
  EXPECT_EQ(voice, 400001);
  // The world sound's own start (pitch 1.6, gain 0), then the kart's.
  std::vector<AudioCall> pitches = audio_.Of("pitch"), gains = audio_.Of("gain");
  ASSERT_EQ(pitches.size(), 2u);
  EXPECT_EQ(pitches[0].args[1], 1.6);
  EXPECT_EQ(gains[0].args[1], 0);
  for (const AudioCall& c : pitches) EXPECT_EQ(c.args[0], voice);
  for (const AudioCall& c : gains) EXPECT_EQ(c.args[0], voice);
  game::Set(kart, kSlot_hspd, 3);
  game::Set(AnderOf(kart), kSlot_hspd, 3);
  Step();
  EXPECT_EQ(game::Get(kart, kSlot_target_drive_vol), 0);
  EXPECT_EQ(audio_.Of("play").size(), 1u);
}

// A wheel draws its tyre only once fitted, and one whose vehicle is gone
// neither draws nor moves.
TEST_F(GoKart, AWheelDrawsOnlyWithItsTyreAndOnlyWithItsVehicle) {
  int kart = Kart(0, 0, 0);
  Steps(2);
  DrawVehicle(kart, 0);
  int wheel = Wheel(kart, 2);
  CInstance* w = Instance_Find(wheel);
  drawtest::Recorder_Install();
  drawtest::Recorder_Take();
  osl_Object_obj_skelter_wiel_Draw_0(w, w);
  EXPECT_TRUE(drawtest::Recorder_Take().empty());
  game::Set(wheel, kSlot_attached, 1);
  osl_Object_obj_skelter_wiel_Draw_0(w, w);
  EXPECT_FALSE(drawtest::Recorder_Take().empty());
  QXRValue* none[1] = {nullptr};
  QXOSL_instance_destroy(Instance_Find(kart), Self(), 0, none);
  game::SetBuiltin(wheel, g_VAR_x, 5000);
  osl_Object_obj_skelter_wiel_Draw_0(w, w);
  EXPECT_TRUE(drawtest::Recorder_Take().empty());
  EXPECT_EQ(game::X(wheel), 5000);
  drawtest::Recorder_Uninstall();
}

// What the "fix wheel" result must do: the wheel stays and has its tyre.
QXRValue& AttachWheel(CInstance*, CInstance*, QXRValue& result, int, QXRValue** args) {
  int wheel = INT32_RValue(args[1]);
  game::Set(wheel, kSlot_destroy_on_craft, 0);
  game::Set(wheel, kSlot_attached, 1);
  return result;
}

// Four tyres crafted into the four wheels, one after the other: each flies
// into its wheel at the kart, is used up with a puff of smoke, and the wheel
// stays with its tyre; the end it belongs to rises onto it, and with the
// fourth the go-kart goal is met.
TEST_F(GoKart, FourTyresFittedByTheFixWheelRecipeCompleteTheGoKartGoal) {
  StandInWhileUnbuilt(kScript_craft_attach_wheel, "osl_Script_craft_attach_wheel", &AttachWheel);
  for (int flag : {kSlot_sheep_pen_completed, kSlot_skelter_completed, kSlot_house_completed, kSlot_orchard_completed})
    game::Set(game::kWorld, flag, 0);  // as the world's Create leaves them
  int kart = Kart(-397, 2313, 90);
  Steps(2);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    int wheel = Wheel(kart, i);
    int tyre = Make(kObject_obj_autoband, -300, 2300);
    Steps(1);
    double smokes = Count(kObject_obj_smoke);
    StartCraft(tyre, wheel, kScript_craft_attach_wheel);
    for (int n = 0; n < 60 && Alive(tyre); ++n) {
      Step();
      }
    EXPECT_FALSE(Alive(tyre));
    ASSERT_TRUE(Alive(wheel));
    EXPECT_EQ(game::Get(wheel, kSlot_attached), 1);
    EXPECT_EQ(Count(kObject_obj_smoke), smokes + 1);
    game::Script(osl_Script_check_goals, Instance_Find(world_), Self(), {});
    EXPECT_EQ(game::Get(game::kWorld, kSlot_skelter_completed), i == 3 ? 1 : 0);
  }
  Steps(60);
  EXPECT_NEAR(Z(kart), 18, 1e-6);
  EXPECT_NEAR(Z(AnderOf(kart)), 18, 1e-6);
}

// A wheel instance that is gone counts as one without its tyre: its end
// sags and the kart steps on.
TEST_F(GoKart, AWheelThatIsGoneCountsAsOneWithoutItsTyre) {
  int kart = Kart(0, 0, 0, {0, 1, 2, 3});
  Steps(30);
  ASSERT_NEAR(Z(kart), 18, 1e-9);
  QXRValue* none[1] = {nullptr};
  QXOSL_instance_destroy(Instance_Find(Wheel(kart, 1)), Self(), 0, none);
  Steps(30);
  EXPECT_NEAR(Z(kart), 9, 1e-6);
  EXPECT_NEAR(Z(AnderOf(kart)), 18, 1e-6);
  EXPECT_TRUE(Finite(kart));
}

}  // namespace

