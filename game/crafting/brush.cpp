// brush.cpp -- the paint brush: a short shovel-built tool that digs
// nothing; in the second half of a stroke its head paints a white spot into
// every football field and the player holding it is slowed.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Keyframes 0 to 4 of the stroke's hold angles and of the holder's turn.
constexpr double kAngle[] = {0, 40, 80, 80, -40};
constexpr double kSideAngle[] = {0, -40, -20, -20, 20};
constexpr double kZAngle[] = {0, 20, -25, -30, 30};
constexpr double kManAngle[] = {0, -40, -25, -25, 30};

}  // namespace

// The inherited Create must run first: it gives the brush its other end and the shovel's values,
// and the assignments below override those. A value set above that call could be overwritten by
// the parent.
void osl_Object_obj_brush_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brush_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int ander = RefIn(self, kSlot_ander);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 4);
  SelfSet(self, kSlot_length, 30);
  SelfSet(self, kSlot_mass, 2);
  // The head end: every brush made through the tool's parent has one.
  bool head = ander != kNoone;
  if (head) Set(ander, kSlot_mass, 2);
  SelfSet(self, kSlot_stop_movement, 0);
  SelfSet(self, kSlot_is_tool, 1);
  SelfSetText(self, kSlot_use_type, "animation");
  SelfSet(self, kSlot_hold_t, 0.4);
  SelfSetAt(self, kSlot_hand_t, 0, 0.2);
  SelfSetAt(self, kSlot_hand_t, 1, 0.7);
  SelfSet(self, kSlot_hold_z_angle, 0);
  SelfSet(self, kSlot_hold_side_angle, 0);
  SelfSet(self, kSlot_hold_angle, 20);
  if (head) Set(ander, kSlot_is_item, 0);
  SelfSet(self, kSlot_sleep_item, 0);
  SelfSet(self, kSlot_do_animation, 0);
  SelfSet(self, kSlot_do_animation_prev, 0);
  SelfSet(self, kSlot_animation_t, 0);
  SelfSet(self, kSlot_animation_steps, 2);
  SelfSet(self, kSlot_loop_anim, 0);
  // Written index by index over the shovel's keys, which differ: at index 3 anim_angle was -40 and
  // becomes 80, and the -40 moves on to index 4.
  for (int k = 0; k < 5; ++k) {
    SelfSetAt(self, kSlot_anim_angle, k, kAngle[k]);
    SelfSetAt(self, kSlot_anim_side_angle, k, kSideAngle[k]);
    SelfSetAt(self, kSlot_anim_z_angle, k, kZAngle[k]);
    SelfSetAt(self, kSlot_anim_man_angle, k, kManAngle[k]);
  }
  SelfSet(self, kSlot_anim_man_start_angle, 0);
  SelfSet(self, kSlot_maak_gat, 0);
  SelfSetText(self, kSlot_name, "brush");
  // The shovel keeps its landing sound on the far end and none on the handle; here it is the other
  // way round, so the head is silenced below.
  SelfSet(self, kSlot_drop_sound, 16);
  if (head) Set(ander, kSlot_drop_sound, kNoone);
}

void osl_Object_obj_brush_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brush_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  // An animation_t that has not been set reads as 0 and ends the event here. While it is above
  // 1.4, everything below repeats on each step.
  if (!Above(SelfGetOr0(self, kSlot_animation_t), 1.4)) return;
  int me = SelfId(self);
  int ander = RefIn(self, kSlot_ander);
  trace.Line(2);
  int man = FirstInstance(kObject_man);
  if (man != kNoone) {
    int item = RefOf(man, kSlot_item);
    // Either end may be the held item. The noone test is needed: without a head, ander is noone
    // too, and a player with empty hands would match it.
    if (item != kNoone && (item == me || item == ander)) {
      // Applied on each step, so it compounds: ten steps with no other change leave about 35% of
      // the speed.
      Set(man, kSlot_hspd, Get(man, kSlot_hspd) * 0.9);
      Set(man, kSlot_vspd, Get(man, kSlot_vspd) * 0.9);
    }
  }
  trace.Line(3);
  if (ander == kNoone) return;
  double hx = X(ander), hy = Y(ander);
  // Inside the block the field is self and the brush is other; the script call swaps them back. No
  // distance is tested here, so every field gets the head's position, near or far.
  With(self, other, kObject_obj_voetbalveld, [&](CInstance* field, CInstance* brush) {
    Script(osl_Script_circle_on_paintable, brush, field, {double(SelfId(field)), hx, hy, 5});
  });
}

void osl_Object_obj_brush_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brush_Draw_0");
  int me = SelfId(self);
  int ander = RefIn(self, kSlot_ander);
  if (ander == kNoone) return;
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double ax = X(ander), ay = Y(ander), az = Get(ander, kSlot_z);
  trace.Line(1);
  SetDrawColour(Hex(self, other, 0xD88C56));
  trace.Line(2);
  Script(osl_Script_line_rounded, self, other, {x, y, z, ax, ay, az, 5});
  trace.Line(3);
  SetDrawColour(0xFFFFFF);
  trace.Line(4);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, z});
  // The script leaves its answer in this instance's res_screen_x and res_screen_y, so the handle's
  // point must be copied before the second call overwrites it.
  double sx = SelfGet(self, kSlot_res_screen_x), sy = SelfGet(self, kSlot_res_screen_y);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {ax, ay, az});
  double dir = QXOSL_point_direction(static_cast<float>(sx), static_cast<float>(sy),
                                     static_cast<float>(SelfGet(self, kSlot_res_screen_x)),
                                     static_cast<float>(SelfGet(self, kSlot_res_screen_y)));
  trace.Line(5);
  Script(osl_Script_sprite, self, other, {28, 0, ax, ay, az, 0.9, 0.9, dir});
}
