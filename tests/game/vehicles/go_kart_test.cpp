// go_kart_test.cpp -- the go-kart through its real events: the body sagging
// and dragging where tyres are missing and gripping where they are fitted,
// driven by the player's arrow keys through the riding logic with its drive
// sound, the points its drawing publishes, and repaired tyre by tyre up to
// the go-kart goal.
#include <cmath>

#include "tests/game/vehicles/vehicle_room.h"

namespace {

using namespace gametest;
using game::Vec3;

class GoKart : public VehicleRoom {};

float F(double v) { return static_cast<float>(v); }
double AlongX(double length, double dir) { return QXOSL_lengthdir_x(F(length), F(dir)); }
double AlongY(double length, double dir) { return QXOSL_lengthdir_y(F(length), F(dir)); }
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
  for (int i = 0; i < 30; ++i) {  // laid out, at rest on its wheels
    Step();
    DrawVehicle(kart, 4);
  }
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
    DrawVehicle(kart, 4);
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
    std::vector<AudioCall> pitches = audio_.Of("pitch"), gains = audio_.Of("gain");
    ASSERT_EQ(pitches.size(), size_t(n + 1));
    ASSERT_EQ(gains.size(), size_t(n + 1));
    EXPECT_EQ(pitches.back().args[0], voice);
    EXPECT_NEAR(pitches.back().args[1], pitch, 1e-12);
    EXPECT_EQ(gains.back().args[0], voice);
    EXPECT_NEAR(gains.back().args[1], gain, 1e-12);
    EXPECT_EQ(gains.back().args[2], 1);
    fastest = std::max(fastest, speed);
    ASSERT_TRUE(Finite(kart) && Finite(front));
  }
  EXPECT_TRUE(audio_.Of("play").empty());  // the one voice kept playing
  EXPECT_GT(fastest, 1);
  EXPECT_GT(game::X(kart), 50);
}
}  // namespace
