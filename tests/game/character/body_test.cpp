// body_test.cpp -- the character body as its Create and Alarm 0 leave it
// (values, head, feet and hands), its body frame for both radii and
// headings, and the strides of two- and four-legged walkers.
#include <cmath>

#include "tests/game/character/character_room.h"

namespace {

using namespace gametest;
using game::Vec3;

// Checks the shared body in two ways. Some tests create a real man_parent body, change a few
// slots, run its alarm or its positioning script directly and compare the frame that comes out.
// The stride tests instead fill the hip and foot arrays of the fixture's self_ instance by hand
// and call the stride script on it, which lets them cover four legs as well as two. Making a body
// also points head_ at its head, so head_ belongs to the body made last.
class Body : public CharacterRoom {
 protected:
  // A body of both characters' shared object, its head as made for it.
  int Character(double x, double y) {
    // The qualified name is required, since this method hides the base class's Character.
    int body = CharacterRoom::Character(kObject_man_parent, x, y);
    head_ = HeadOf(body);
    return body;
  }
};

// Reads the state straight after Create, before the alarm. The head's mass is then 0.16, a
// hundredth of the body's 16, and its gravity of -0.5 pulls against the body's 0.5.
TEST_F(Body, CreateSetsUpTheBodyItsHeadFeetAndHands) {
  int body = Character(100, 200);
  // Two feet and two hands share one object, and is_voet marks the feet.
  EXPECT_EQ(Count(kObject_man_hand_voet), 4);
  // The head doubles as the body's ander, the slot that links the two ends of a beam.
  EXPECT_EQ(game::Get(body, kSlot_hoofd), game::Get(body, kSlot_ander));
  EXPECT_EQ(game::GetBuiltin(head_, g_VAR_object_index), kObject_obj_moveable);
  struct Value {
    int target, slot;
    double want;
  } values[] = {
      {body, kSlot_grav, 0.5},        {body, kSlot_air_friction, 0.98},     {body, kSlot_radius, 16},
      {body, kSlot_draw_radius, 20},  {body, kSlot_hoofd_radius, 13.2},     {body, kSlot_mass, 16},
      {body, kSlot_length, 40},       {body, kSlot_rigidity, 0.8},          {body, kSlot_buur, game::kNoone},
      {body, kSlot_item, game::kNoone}, {body, kSlot_staat_op, game::kNoone}, {body, kSlot_stond_op, game::kNoone},
      {body, kSlot_sta_kant, 1},      {body, kSlot_hand_stap_snelheid, 100}, {body, kSlot_stap_snelheid, 25},
      {body, kSlot_stap_snelheid_balk, 33}, {body, kSlot_should_cull, 0},  {body, kSlot_drop_sound, game::kNoone},
      {body, kSlot_man_pitch, 1},     {body, kSlot_mouw_part, 0.65},         {body, kSlot_standable, 0},
      {body, kSlot_shirt_color, 0x3C88EA}, {body, kSlot_hoofd_color, 0x2D495B},
      {head_, kSlot_grav, -0.5},      {head_, kSlot_radius, 16},             {head_, kSlot_mass, 0.16},
      {head_, kSlot_air_friction, 0.97}, {head_, kSlot_is_item, 0},          {head_, kSlot_can_be_picked_up, 0},
      {head_, kSlot_can_attach_rope, 0}, {head_, kSlot_can_be_brought, 0},   {head_, kSlot_drop_sound, game::kNoone},
  };
  for (const Value& v : values) {
    SCOPED_TRACE(testing::Message() << "slot " << v.slot << " of " << (v.target == head_ ? "head" : "body"));
    EXPECT_NEAR(game::Get(v.target, v.slot), v.want, 1e-12);
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    int foot = static_cast<int>(game::GetAt(body, kSlot_voet, i));
    int hand = static_cast<int>(game::GetAt(body, kSlot_hand, i));
    EXPECT_EQ(game::Get(foot, kSlot_is_voet), 1);
    for (int part : {foot, hand}) {
      EXPECT_EQ(game::Get(part, kSlot_index), i);
      EXPECT_EQ(game::Get(part, kSlot_parent), body);
      EXPECT_EQ(game::X(part), 100);
      EXPECT_EQ(game::Y(part), 200);
    }
    EXPECT_EQ(game::GetAt(body, kSlot_voet_x, i), 100);
    EXPECT_EQ(game::GetAt(body, kSlot_voet_yprev, i), 200);
    EXPECT_EQ(game::GetAt(body, kSlot_voet_z, i), 0);
    // A foot's previous height is the body's z while its target is 0, so the two ends of its first
    // glide differ in height.
    EXPECT_EQ(game::GetAt(body, kSlot_voet_zprev, i), game::Get(body, kSlot_z));
    EXPECT_EQ(game::GetAt(body, kSlot_hand_z, i), game::Get(body, kSlot_z));
  }
}

// With the head at the body's own position the axis between them has no length, and dividing by
// that length would put NaN or infinity into the frame and everything placed from it.
TEST_F(Body, TheFirstFrameWithTheHeadOnTheBodyStaysFiniteAndAlarmSetsTheHeadMass) {
  int body = Character(0, 0);
  for (int slot : {kSlot_up_x, kSlot_up_y, kSlot_up_z, kSlot_side_x, kSlot_for_x, kSlot_navel_z})
    EXPECT_TRUE(std::isfinite(game::Get(body, slot))) << slot;
  for (int slot : {kSlot_heup_x, kSlot_heup_y, kSlot_heup_z, kSlot_schouder_x, kSlot_schouder_z})
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(std::isfinite(game::GetAt(body, slot, i))) << slot;
  // The handler is called directly, so no frames have to pass for the timer. It sets the head to a
  // tenth of the body's mass: 16 gives 1.6, and 30 gives 3.
  osl_Object_man_parent_Alarm_0(Instance_Find(body), Instance_Find(body));
  EXPECT_NEAR(game::Get(head_, kSlot_mass), 1.6, 1e-12);
  // A larger body keeps its mass unless it sets it; the head follows it.
  game::Set(body, kSlot_radius, 21);
  game::Set(body, kSlot_mass, 30);
  osl_Object_man_parent_Alarm_0(Instance_Find(body), Instance_Find(body));
  EXPECT_NEAR(game::Get(head_, kSlot_mass), 3, 1e-12);
}

// Offsets scale with the radius: hips sit 0.65 radii to the side and 0.5 below the body's z,
// shoulders 0.95 to the side and 0.8 above it. For radius 16 at z 50 that is 10.4 and 42 for the
// hip, 15.2 and 62.8 for the shoulder; for 21 it is 13.65 and 39.5, then 19.95 and 66.8. The navel
// is halfway between body and head, (50 + 90) / 2 = 70, whatever the radius.
TEST_F(Body, HipsAndShouldersSitOnTheFrameForEachRadiusAndHeading) {
  struct Case {
    double radius, angle;
    Vec3 hip0, shoulder1;
  } cases[] = {
      // Heading 0: side points to -y, so entry 0 (the -side half) lies at +y.
      {16, 0, {100, 210.4, 42}, {100, 184.8, 62.8}},
      {21, 0, {100, 213.65, 39.5}, {100, 180.05, 66.8}},
      // Heading 90: side points to -x.
      {16, 90, {110.4, 200, 42}, {84.8, 200, 62.8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "radius " << c.radius << " angle " << c.angle);
    int body = Character(100, 200);
    game::Set(body, kSlot_z, 50);
    game::Set(head_, kSlot_z, 90);
    game::Set(body, kSlot_radius, c.radius);
    game::Set(body, kSlot_angle, c.angle);
    // The frame is stored, not worked out on reading, so the script has to run after the slots
    // above have changed.
    game::Script(osl_Script_man_set_positioning_vars, Instance_Find(body), Instance_Find(body), {});
    EXPECT_NEAR(game::Get(body, kSlot_navel_z), 70, 1e-9);
    EXPECT_NEAR(game::Get(body, kSlot_navel_x), 100, 1e-9);
    Vec3 hip0 = {game::GetAt(body, kSlot_heup_x, 0), game::GetAt(body, kSlot_heup_y, 0),
                 game::GetAt(body, kSlot_heup_z, 0)};
    Vec3 shoulder1 = {game::GetAt(body, kSlot_schouder_x, 1), game::GetAt(body, kSlot_schouder_y, 1),
                      game::GetAt(body, kSlot_schouder_z, 1)};
    EXPECT_NEAR(hip0.x, c.hip0.x, 1e-6);
    EXPECT_NEAR(hip0.y, c.hip0.y, 1e-6);
    EXPECT_NEAR(hip0.z, c.hip0.z, 1e-6);
    EXPECT_NEAR(shoulder1.x, c.shoulder1.x, 1e-6);
    EXPECT_NEAR(shoulder1.y, c.shoulder1.y, 1e-6);
    EXPECT_NEAR(shoulder1.z, c.shoulder1.z, 1e-6);
    // Entry 1 mirrors entry 0 across the body point.
    EXPECT_NEAR(game::GetAt(body, kSlot_heup_y, 1) + hip0.y, 2 * game::Y(body), 1e-6);
  }
}

// The new target is the hip plus the speed times the distance, which is 20 when left out. Foot 1
// with distance 10 goes to x = 10 + 2 * 10 = 30 and y = 5 - 10 = -5. The old target becomes the
// start of the glide, and the partner's progress jumps to 1. With the third argument set the
// partner is two places on, wrapping at four, and no dust is made.
TEST_F(Body, AStrideAimsAheadOfTheHipAndLandsThePartnerFoot) {
  struct Case {
    const char* what;
    std::vector<double> args;
    int foot, partner;
    double puffs;
  } cases[] = {
      {"foot 0", {0}, 0, 1, 1},
      {"foot 1, distance 10", {1, 10}, 1, 0, 1},
      {"four legs: 0 pairs with 2", {0, 20, 1}, 0, 2, 0},
      {"four legs: 3 pairs with 1", {3, 20, 1}, 3, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double before = Count(kObject_obj_voetstap_smoke);
    // Each entry gets its own hip and foot values, so a script that read or wrote the wrong leg
    // would give a different number.
    for (int i = 0; i < 4; ++i) {
      game::SetAt(self_, kSlot_heup_x, i, 10 * i);
      game::SetAt(self_, kSlot_heup_y, i, 5);
      game::SetAt(self_, kSlot_voet_x, i, 100 + i);
      game::SetAt(self_, kSlot_voet_y, i, 200 + i);
      game::SetAt(self_, kSlot_voet_z, i, 7);
      game::SetAt(self_, kSlot_voet_lerp_t, i, 0.5);
    }
    game::Set(self_, kSlot_hspd, 2);
    game::Set(self_, kSlot_vspd, -1);
    CallList(osl_Script_stap_voet, c.args);
    double dist = c.args.size() > 1 ? c.args[1] : 20;
    int f = c.foot;
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_xprev, f), 100 + f);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_yprev, f), 200 + f);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_zprev, f), 7);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_x, f), 10 * f + 2 * dist);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_y, f), 5 - dist);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_z, f), 0);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_lerp_t, f), 0);
    EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_lerp_t, c.partner), 1);
    EXPECT_EQ(Count(kObject_obj_voetstap_smoke) - before, c.puffs);
  }
}

// The puff takes the foot's target from before the stride, 12, 34, and not the new one at 30 + 1 *
// 20 = 50, 40 + 3 * 20 = 100. It drifts at -0.7 times the walking speed, so 1 and 3 give -0.7 and
// -2.1.
TEST_F(Body, TheDustPuffStartsAtTheOldTargetAgainstTheWalk) {
  game::SetAt(self_, kSlot_heup_x, 0, 30);
  game::SetAt(self_, kSlot_heup_y, 0, 40);
  game::SetAt(self_, kSlot_voet_x, 0, 12);
  game::SetAt(self_, kSlot_voet_y, 0, 34);
  game::SetAt(self_, kSlot_voet_z, 0, 0);
  game::Set(self_, kSlot_hspd, 1);
  game::Set(self_, kSlot_vspd, 3);
  Call(osl_Script_stap_voet, {0});
  // Looked up before the second stride, while the first one's puff is the one to find.
  int puff = FirstOf(kObject_obj_voetstap_smoke);
  ASSERT_GT(puff, 0);
  EXPECT_DOUBLE_EQ(game::X(puff), 12);
  EXPECT_DOUBLE_EQ(game::Y(puff), 34);
  EXPECT_NEAR(game::Get(puff, kSlot_hspd), -0.7, 1e-12);
  EXPECT_NEAR(game::Get(puff, kSlot_vspd), -2.1, 1e-12);
  EXPECT_DOUBLE_EQ(game::Get(puff, kSlot_z), 0);
  // A walker at rest steps exactly onto its hip's ground point.
  game::Set(self_, kSlot_hspd, 0);
  game::Set(self_, kSlot_vspd, 0);
  Call(osl_Script_stap_voet, {0});
  EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_x, 0), 30);
  EXPECT_DOUBLE_EQ(game::GetAt(self_, kSlot_voet_y, 0), 40);
}

}  // namespace
