// logic_test.cpp -- the character logic's movement run directly: walking
// through the camera's turn, the walking impulse on the ground, on beams
// and other supports, driving the go-kart, and jumping off supports.
#include <cmath>

#include "tests/game/character/character_room.h"
#include "tests/game/sound_log.h"

namespace {

using namespace gametest;
using game::Vec3;

// Runs the game's man_logic script one step at a time and compares the velocities, heading and
// support it leaves on the character with worked values. Each test writes the character's slots
// directly, calls Run with an input direction, then reads the slots back; no frame loop or physics
// step is run here. The slots persist between calls, so table rows put back what they compare
// before running again. Support must come before Run where a beam or kart is wanted, since it is
// what puts the character on it.
class Logic : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(100, 100);
  }
  void Run(double horizontal, double vertical) {
    game::Script(osl_Script_man_logic, Instance_Find(man_), Instance_Find(man_), {horizontal, vertical, 1});
  }
  // A two-ended support from a to b; its leading end.
  int Support(Vec3 a, Vec3 b, int object = kObject_obj_capsule) {
    // The beam supplies the partner end. For another object a new leading node is made at the same
    // place and linked to that partner through kSlot_ander, so the kart has two ends like the
    // beam.
    int end = Beam(a, b, 4);
    if (object != kObject_obj_capsule) {
      int other = end;
      end = Node(object, a.x, a.y, a.z, 10, 4);
      game::Set(end, kSlot_ander, game::Get(other, kSlot_ander));
      // The go-kart as its own Create leaves it: heading 0, pedals and
      // steering at rest.
      for (int slot : {kSlot_angle, kSlot_trapper_rot, kSlot_real_speed, kSlot_rij_angle_targ})
        game::Set(end, slot, 0);
    }
    // The logic treats a support as a beam by is_capsule and keeps the character on it while
    // standable is set. With on_ground at 0 the support alone carries the character.
    game::Set(end, kSlot_is_capsule, 1);
    game::Set(end, kSlot_standable, 1);
    game::Set(man_, kSlot_staat_op, end);
    game::Set(man_, kSlot_on_ground, 0);
    return end;
  }
  // Narrows the table's doubles, so the expected components are worked out from float arguments.
  static float F(double v) { return static_cast<float>(v); }
};

TEST_F(Logic, RightWalksTowardsTheScreensRightWhateverTheCameraTurn) {
  struct Case {
    const char* what;
    double m00, m01, m10, m11;
    double h, v;
    // Degrees, counter-clockwise on a y axis that points down, so 270 is +y. Turned 90, right on
    // the screen is the ground direction (m00, m10) = (0, 1), hence 270. The diagonal input (1,
    // -1) still expects a push of 0.55, not 0.55 times the root of 2.
    double dir;
  } cases[] = {
      {"unturned, right", 1, 0, 0, 1, 1, 0, 0},
      {"turned 90, right", 0, -1, 1, 0, 1, 0, 270},
      {"turned 90, up", 0, -1, 1, 0, 0, -1, 0},
      {"diagonal walks as fast", 1, 0, 0, 1, 1, -1, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCameraMatrix(c.m00, c.m01, c.m10, c.m11);
    game::Set(man_, kSlot_on_ground, 1);
    // The push adds to the velocity already there, so both bodies start from zero and what is read
    // afterwards is the push alone.
    for (int id : {man_, head_})
      for (int slot : {kSlot_hspd, kSlot_vspd}) game::Set(id, slot, 0);
    Run(c.h, c.v);
    double px = QXOSL_lengthdir_x(0.55f, F(c.dir)), py = QXOSL_lengthdir_y(0.55f, F(c.dir));
    EXPECT_NEAR(game::Get(man_, kSlot_hspd_plus), px, 1e-6);
    EXPECT_NEAR(game::Get(man_, kSlot_vspd_plus), py, 1e-6);
    EXPECT_NEAR(game::Get(man_, kSlot_hspd), px, 1e-6);
    // The head is pushed 1.05 times as hard as the body: 0.5775 against 0.55 in the row that walks
    // along +y.
    EXPECT_NEAR(game::Get(head_, kSlot_vspd), 1.05 * py, 1e-6);
  }
}

TEST_F(Logic, AFreeCharacterTurnsTowardsItsWalkAndKeepsItsPushInTheAir) {
  game::Set(man_, kSlot_on_ground, 1);
  Run(0, -1);  // north: 90
  // One step turns the heading just part of the way, 4.5 towards a walk direction of 90.
  EXPECT_NEAR(game::Get(man_, kSlot_angle), 4.5, 1e-4);
  game::Set(man_, kSlot_on_ground, 0);
  Run(1, 0);
  EXPECT_NEAR(game::Get(man_, kSlot_vspd_plus), -0.55, 1e-6);  // kept from the step on the ground
  // Without control nothing walks: the move vector is zero.
  game::Set(man_, kSlot_on_ground, 1);
  // Back on the ground a step to the right would set hspd_plus to 0.55; in the air the old push
  // would stay and a 0 here would prove nothing about the menu.
  game::Set(camera_, kSlot_escape_menu, 1);
  Run(1, 0);
  EXPECT_EQ(game::Get(man_, kSlot_hspd_plus), 0);
}

// Checks two reductions together: holding up lowers 0.55 to 0.40, and a support that is not a beam
// halves either, to 0.275 and 0.20.
TEST_F(Logic, TheWalkingImpulseFollowsHoldingUpAndTheSupport) {
  struct Case {
    const char* what;
    double holdUp;
    bool flatSupport;
    double push;
  } cases[] = {
      {"ground", 0, false, 0.55},
      {"ground, holding up", 1, false, 0.40},
      {"other support", 0, true, 0.275},
      {"other support, holding up", 1, true, 0.20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game::Set(man_, kSlot_hold_up, c.holdUp);
    game::Set(man_, kSlot_hspd, 0);
    game::Set(head_, kSlot_hspd, 0);
    if (c.flatSupport) {
      int post = Node(kObject_obj_moveable, 100, 100, 0);
      // Not a capsule, so there is no beam direction to follow and the push stays level.
      game::Set(post, kSlot_is_capsule, 0);
      game::Set(post, kSlot_standable, 1);
      game::Set(man_, kSlot_staat_op, post);
      game::Set(man_, kSlot_on_ground, 0);
    } else {
      // Undoes the support of other rows; both slots change together because either one says what
      // carries the character.
      game::Set(man_, kSlot_staat_op, game::kNoone);
      game::Set(man_, kSlot_on_ground, 1);
    }
    Run(1, 0);
    EXPECT_NEAR(game::Get(man_, kSlot_hspd), c.push, 1e-6);
    // The extra 1.05 for the head applies on the ground, 0.42 when holding up, but not on a
    // support, where body and head get the same push.
    EXPECT_NEAR(game::Get(head_, kSlot_hspd), c.flatSupport ? c.push : 1.05 * c.push, 1e-6);
  }
}

// The sloped beam rises 100 over 173.2, so it is 200 long at 30 degrees. The push of 0.275 splits
// into 0.238 across and 0.1375 up, and both change sign when walking the other way.
TEST_F(Logic, OnABeamThePushRunsAlongItAndClimbsItsSlope) {
  struct Case {
    const char* what;
    Vec3 a, b;
    double h;
    double hspd, zspd;
  } cases[] = {
      {"level: half the ground push", {0, 100, 0}, {200, 100, 0}, 1, 0.275, 0},
      {"30 degrees, walking up", {0, 100, 0}, {173.20508075688772, 100, 100}, 1, 0.275 * std::cos(M_PI / 6),
       0.275 * std::sin(M_PI / 6)},
      {"30 degrees, walking down", {0, 100, 0}, {173.20508075688772, 100, 100}, -1, -0.275 * std::cos(M_PI / 6),
       -0.275 * std::sin(M_PI / 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Support(c.a, c.b);
    // The expected values are the push of a single step, so no velocity may be left from the row
    // before.
    Stop();
    Run(c.h, 0);
    EXPECT_NEAR(game::Get(man_, kSlot_hspd), c.hspd, 1e-5);
    EXPECT_NEAR(game::Get(man_, kSlot_vspd), 0, 1e-5);
    EXPECT_NEAR(game::Get(man_, kSlot_zspd), c.zspd, 1e-5);
    // The head gets 0.8 of the climb: 0.11 for a body climbing at 0.1375.
    EXPECT_NEAR(game::Get(head_, kSlot_zspd), 0.8 * c.zspd, 1e-5);
  }
}

// The kart's leading end lies at the larger x, so a forward push shows as positive hspd. Its
// strength depends on the crank angle, 0.015 at 60 and 0.105 at 150, while steering right sets a
// wheel target of -40 and nudges the rider by -0.05 in y.
TEST_F(Logic, TheGoKartIsDrivenByTheInputAndNotWhilePaused) {
  struct Case {
    const char* what;
    double crank, realSpeed, h, v;
    double kartH, steer, manV;
  } cases[] = {
      {"pedals at 60: weakest push", 60, 10, 0, -1, 0.015, 0, 0},
      {"pedals at 150: strongest push", 150, 10, 0, -1, 0.105, 0, 0},
      {"steering alone at speed", 60, 10, 1, 0, 0, -40, -0.05},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int kart = Support({100, 100, 0}, {60, 100, 0}, kObject_obj_skelter);
    game::Set(kart, kSlot_angle, 0);
    game::Set(kart, kSlot_trapper_rot, c.crank);
    game::Set(kart, kSlot_real_speed, c.realSpeed);
    game::Set(man_, kSlot_vspd, 0);
    Run(c.h, c.v);
    EXPECT_NEAR(game::Get(kart, kSlot_hspd), c.kartH, 1e-6);
    EXPECT_EQ(game::Get(kart, kSlot_rij_angle_targ), c.steer);
    EXPECT_NEAR(game::Get(man_, kSlot_vspd), c.manV, 1e-6);
  }
  int kart = Support({100, 100, 0}, {60, 100, 0}, kObject_obj_skelter);
  // The crank stands where the drive pushed hardest, so input getting past the open menu would
  // show as a speed.
  game::Set(kart, kSlot_trapper_rot, 150);
  game::Set(camera_, kSlot_escape_menu, 1);
  Run(1, -1);
  EXPECT_EQ(game::Get(kart, kSlot_hspd), 0);
  EXPECT_EQ(game::Get(kart, kSlot_rij_angle_targ), 0);
}

// Without input the kart's hop is the beam's times 1.5, both along the heading (1.5 to 2.25) and
// upwards (5 to 7.5). With input both supports give the same leap, 2.5 along the walk and 9 up.
TEST_F(Logic, JumpingOffASupportReplacesTheVelocities) {
  struct Case {
    const char* what;
    bool kart;
    double h;
    double along, dir, z;
  } cases[] = {
      {"beam, no input: a hop along the heading", false, 0, 1.5, 30, 5},
      {"kart, no input: a higher hop", true, 0, 2.25, 30, 7.5},
      {"beam, walking: a leap where it walks", false, -1, 2.5, 180, 9},
      {"kart, walking: the same leap", true, -1, 2.5, 180, 9},
  };
  SoundLog sounds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sounds.clear();
    Support({0, 100, 0}, {200, 100, 0}, c.kart ? kObject_obj_skelter : kObject_obj_capsule);
    game::Set(man_, kSlot_angle, 30);
    game::Set(man_, kSlot_sta_dir, 30);
    game::Set(man_, kSlot_jump_pressed, 1);
    // A leftover speed that must vanish: were the jump added to it, hspd would come out 7 too
    // high.
    game::Set(man_, kSlot_hspd, 7);
    // Support left this at 0, so it is raised here to show that the jump itself clears it.
    game::Set(man_, kSlot_on_ground, 1);
    Run(c.h, 0);
    // The heading turns towards sta_dir before the jump reads it; both are 30.
    double jx = QXOSL_lengthdir_x(F(c.along), F(c.dir)), jy = QXOSL_lengthdir_y(F(c.along), F(c.dir));
    // The kart's hop is built as the beam's scaled by 1.5: about 1.299 becomes 1.949 in x and
    // -0.75 becomes -1.125 in y.
    if (c.kart && c.h == 0) {
      jx = QXOSL_lengthdir_x(1.5f, 30) * 1.5;
      jy = QXOSL_lengthdir_y(1.5f, 30) * 1.5;
    }
    EXPECT_EQ(game::Get(man_, kSlot_staat_op), game::kNoone);
    EXPECT_EQ(game::Get(man_, kSlot_on_ground), 0);
    EXPECT_NEAR(game::Get(man_, kSlot_hspd), jx, 1e-6);
    EXPECT_NEAR(game::Get(man_, kSlot_vspd), jy, 1e-6);
    EXPECT_NEAR(game::Get(man_, kSlot_zspd), c.z, 1e-9);
    // The head leaves 1.1 times as fast sideways, -2.75 for a leap of -2.5, but rises at the
    // body's speed.
    EXPECT_NEAR(game::Get(head_, kSlot_hspd), 1.1 * jx, 1e-6);
    EXPECT_NEAR(game::Get(head_, kSlot_zspd), c.z, 1e-9);
    // Asserted, not just expected, because the next line indexes the first request.
    ASSERT_EQ(sounds.requests().size(), 1u);
    const SoundRequest& jump = sounds.requests()[0];
    EXPECT_EQ(jump.asset, 12);
    EXPECT_NEAR(jump.pitch, 0.8, 1e-12);
    EXPECT_NEAR(jump.gain, 0.15, 1e-12);
    EXPECT_EQ(jump.x, 100);
  }
}

TEST_F(Logic, ASupportThatIsNoLongerStandableIsLeft) {
  int beam = Support({0, 100, 0}, {200, 100, 0});
  Run(0, 0);
  EXPECT_EQ(game::Get(man_, kSlot_staat_op), beam);
  game::Set(beam, kSlot_standable, 0);
  // Raised so the last check can tell that leaving the support puts the character in the air,
  // whatever on_ground said before.
  game::Set(man_, kSlot_on_ground, 1);
  Run(0, 0);
  EXPECT_EQ(game::Get(man_, kSlot_staat_op), game::kNoone);
  EXPECT_EQ(game::Get(man_, kSlot_on_ground), 0);
}

}  // namespace
