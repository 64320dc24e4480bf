// man_parent.cpp -- the body both characters share: its Create (colours,
// physics values, head, feet, hands, holding and standing state and the first
// body frame) and its Alarm 0 (the head's final mass).
#include <utility>

#include "game/character/character.h"

using namespace game;
using namespace game_ids;

namespace {

// Create fills the character in order of dependence: its own physics values first, because its
// mass and length and the head's radius and mass are derived from them, then the head, two feet,
// two hands and the standing state. Feet and hands are separate instances linked both ways, by an
// array on the character and by parent and index on the limb. References start at kNoone, which
// the logic and the pick-up scripts test before using them. Alarm 0 later raises the head's mass
// from its starting value, so it relies on the hoofd reference made in Create.
double Colour(CInstance* self, CInstance* other, double rgb) {
  return Script(osl_Script_color_hex, self, other, {rgb});
}

}  // namespace

void osl_Object_man_parent_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Create_0");
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_shirt_color, Colour(self, other, 0xEA883C));
  SelfSet(self, kSlot_neus_color, Colour(self, other, 0xEA9859));
  SelfSet(self, kSlot_kraag_color, Colour(self, other, 0xC15F49));
  SelfSet(self, kSlot_shirt_binnen_color, Colour(self, other, 0x9B3B3F));
  SelfSet(self, kSlot_huid_color, Colour(self, other, 0x423227));
  SelfSet(self, kSlot_hoofd_color, Colour(self, other, 0x5B492D));
  SelfSet(self, kSlot_mouw_part, 0.65);
  trace.Line(3);
  for (auto [slot, value] : {std::pair{kSlot_angle, 0.0}, {kSlot_grav, 0.5}, {kSlot_sleep_item, 0.0},
                             {kSlot_standable, 0.0}, {kSlot_ng_timer, 0.0}, {kSlot_ooo_timer, 0.0},
                             {kSlot_man_ver_weg, 0.0}, {kSlot_on_ground, 0.0}, {kSlot_op_schouders, 0.0},
                             {kSlot_air_friction, 0.98}, {kSlot_radius, 16.0}, {kSlot_draw_radius, 20.0},
                             {kSlot_hoofd_radius, 13.2}})
    SelfSet(self, slot, value);
  // Needs the radius from the loop above: the mass becomes 16.
  SelfSet(self, kSlot_mass, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_rigidity, 0.8);
  SelfSet(self, kSlot_vallen, 0);
  // Walking takes 0.15 times hold_up off its impulse of 0.55, so 0 means the full impulse.
  SelfSet(self, kSlot_hold_up, 0);
  SelfSet(self, kSlot_buur, kNoone);
  // Twice the draw radius of 20, so 40.
  SelfSet(self, kSlot_length, SelfGet(self, kSlot_draw_radius) * 2);
  trace.Line(4);
  // The head is the instance ander already refers to, not one created here, so the inherited
  // Create has to run first. hoofd is a second reference to it, used by the movement code.
  int head = RefIn(self, kSlot_ander);
  SelfSet(self, kSlot_hoofd, head);
  // Equal in size and opposite in sign to the character's own 0.5.
  Set(head, kSlot_grav, -0.5);
  Set(head, kSlot_radius, SelfGet(self, kSlot_radius));
  // One hundredth of the mass, 16 * 0.01 = 0.16, until Alarm 0 replaces it.
  Set(head, kSlot_mass, SelfGet(self, kSlot_mass) * 0.01);
  Set(head, kSlot_air_friction, 0.97);
  for (int slot : {kSlot_can_attach_rope, kSlot_is_item, kSlot_can_be_picked_up}) Set(head, slot, 0);
  trace.Line(5);
  // man_pick_up takes a target only while item is kNoone, so the hands must start out empty this
  // way.
  SelfSet(self, kSlot_item, kNoone);
  for (int slot : {kSlot_hold_t, kSlot_hold_angle, kSlot_hold_dist, kSlot_hold_lerp, kSlot_hand_stap_teller})
    SelfSet(self, slot, 0);
  SelfSet(self, kSlot_hand_stap_snelheid, 100);
  SelfSet(self, kSlot_hand_stap_index, 0);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  trace.Line(6);
  for (int i = 0; i < 2; ++i) {
    int foot = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_man_hand_voet);
    SelfSetAt(self, kSlot_voet, i, foot);
    // Feet and hands are the same object, and this flag is set for the feet alone, so it is what
    // tells them apart.
    Set(foot, kSlot_is_voet, 1);
    Set(foot, kSlot_index, i);
    Set(foot, kSlot_parent, me);
    SelfSetAt(self, kSlot_voet_x, i, x);
    SelfSetAt(self, kSlot_voet_y, i, y);
    SelfSetAt(self, kSlot_voet_z, i, 0);
    SelfSetAt(self, kSlot_voet_xprev, i, x);
    SelfSetAt(self, kSlot_voet_yprev, i, y);
    SelfSetAt(self, kSlot_voet_zprev, i, SelfGet(self, kSlot_z));
    SelfSetAt(self, kSlot_voet_t, i, 0);
    SelfSetAt(self, kSlot_voet_lerp_t, i, 0);
  }
  trace.Line(7);
  SelfSet(self, kSlot_stap_teller, 0);
  SelfSet(self, kSlot_stap_index, 0);
  SelfSet(self, kSlot_stap_snelheid, 25);
  SelfSet(self, kSlot_stap_snelheid_balk, 33);
  trace.Line(8);
  for (int i = 0; i < 2; ++i) {
    int hand = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_man_hand_voet);
    SelfSetAt(self, kSlot_hand, i, hand);
    Set(hand, kSlot_index, i);
    Set(hand, kSlot_parent, me);
    SelfSetAt(self, kSlot_hand_x, i, x);
    SelfSetAt(self, kSlot_hand_y, i, y);
    SelfSetAt(self, kSlot_hand_z, i, SelfGet(self, kSlot_z));
    // man_pick_up overwrites both entries with the hold position along a beam when the target is a
    // capsule.
    SelfSetAt(self, kSlot_hand_t, i, 0);
  }
  trace.Line(9);
  SelfSet(self, kSlot_houd_handen_op, 0);
  // While this is kNoone, man_logic skips the support and jump-off stages; with on_ground also 0,
  // no walking impulse is applied until one of them changes.
  SelfSet(self, kSlot_staat_op, kNoone);
  SelfSet(self, kSlot_stond_op, kNoone);
  for (int slot : {kSlot_sta_wobble_rot, kSlot_sta_t, kSlot_sta_dir, kSlot_up_x, kSlot_up_y, kSlot_up_z, kSlot_for_x,
                   kSlot_for_y, kSlot_for_z, kSlot_side_x, kSlot_side_y, kSlot_side_z})
    SelfSet(self, slot, 0);
  SelfSet(self, kSlot_sta_kant, 1);
  trace.Line(10);
  Script(osl_Script_man_set_positioning_vars, self, other, {});
  trace.Line(11);
  SelfSet(self, kSlot_can_be_brought, 0);
  Set(head, kSlot_can_be_brought, 0);
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_collide_only_with_statics, 0);
  SelfSet(self, kSlot_drop_sound, kNoone);
  Set(head, kSlot_drop_sound, kNoone);
  // A neutral factor: Voice multiplies it by 0.9 to 1.1, and the jump sound by 0.8, so a jump
  // plays at 0.8.
  SelfSet(self, kSlot_man_pitch, 1);
}

// Works from the mass at the time the alarm fires: with 16 from Create the head gets 1.6, ten
// times its starting 0.16.
void osl_Object_man_parent_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Alarm_0");
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  Set(RefIn(self, kSlot_hoofd), kSlot_mass, 0.1 * SelfGet(self, kSlot_mass));
}
