// obj_brievenbus.cpp -- the mailbox: a box springing on its post towards
// its rest point and facing, jolting while a letter is inside, torn from the
// characters' hands when dragged too far from its foot, throwing its letters
// out 24 steps after it moves off; and the end letter, which differs from a
// letter only in its picture.
#include "game/vehicles/vehicle_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kBoxSprite = 23, kIconSprite = 67, kEndLetterPicture = 60;

// The built-in start position serves as the post's foot: the box itself swings about, while this
// point stays as the anchor for the springs, the drag test and the drawing.
double StartX(CInstance* self) { return ViewElement0(self, g_VAR_xstart); }
double StartY(CInstance* self) { return ViewElement0(self, g_VAR_ystart); }

double Alarm0(CInstance* self) { return ViewElement0(self, g_VAR_alarm); }

// The box's frame: up from the post's foot to the box, side across the box
// and for along it. A box on its foot, or one whose facing lies along up,
// has no frame to take: it keeps the one of the step before.
void Frame(CInstance* self, CInstance* other) {
  Vec3 c = SelfPos(self);
  double sx = StartX(self), sy = StartY(self);
  double d = Script(osl_Script_point_dist_3d, self, other, {c.x, c.y, c.z, sx, sy, 0});
  if (Degenerate(d)) return;
  Vec3 up = {(c.x - sx) / d, (c.y - sy) / d, c.z / d};
  double angle = SelfGet(self, kSlot_angle);
  Vec3 fw = {LengthX(1, angle), LengthY(1, angle), 0};
  // side is up cross facing, and its length shrinks as the facing tilts towards up, hence the
  // scaling to 1 below.
  Vec3 side = {up.y * fw.z - up.z * fw.y, up.z * fw.x - up.x * fw.z, up.x * fw.y - up.y * fw.x};
  double len = Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, side.x, side.y, side.z});
  if (Degenerate(len)) return;
  side = Scale(side, 1 / len);
  // Crossing up with side makes the three axes perpendicular even when the post leans, and turns
  // the result against the angle: upright at angle 0, side is (0, 1, 0) and for becomes (-1, 0,
  // 0).
  fw = {up.y * side.z - up.z * side.y, up.z * side.x - up.x * side.z, up.x * side.y - up.y * side.x};
  const std::pair<int, double> frame[] = {{kSlot_up_x, up.x},     {kSlot_up_y, up.y},     {kSlot_up_z, up.z},
                                          {kSlot_side_x, side.x}, {kSlot_side_y, side.y}, {kSlot_side_z, side.z},
                                          {kSlot_for_x, fw.x},    {kSlot_for_y, fw.y},    {kSlot_for_z, fw.z}};
  for (auto [slot, value] : frame) SelfSet(self, slot, value);
}

void LetGo(CInstance* self, CInstance* other, int object) {
  With(self, other, object, [](CInstance* s, CInstance* o) { ScriptAt(kScript_man_let_go, s, o, {}); });
}

}  // namespace

// The tables are applied after the inherited Create, so their values win over the ones set there.
// start_angle doubles as the mark that Step and Draw test before they touch the box.
void osl_Object_obj_brievenbus_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  static const std::pair<int, double> kBox[] = {
      {kSlot_do_collision, 1}, {kSlot_collide_only_with_statics, 0}, {kSlot_is_item, 1}, {kSlot_radius, 20},
      {kSlot_height, 35},      {kSlot_mass, 15},  {kSlot_grav, 0},   {kSlot_sleep_item, 1},  {kSlot_start_angle, -45}};
  for (auto [slot, value] : kBox) SelfSet(self, slot, value);
  // Starting at the rest angle means there is no turn to spring back from; it has to follow the
  // table that sets start_angle.
  SelfSet(self, kSlot_angle, SelfGet(self, kSlot_start_angle));
  static const std::pair<int, double> kState[] = {
      {kSlot_angle_speed, 0}, {kSlot_up_x, 0},         {kSlot_up_y, 0},         {kSlot_up_z, 0},
      {kSlot_side_x, 0},      {kSlot_side_y, 0},       {kSlot_side_z, 0},       {kSlot_for_x, 0},
      {kSlot_for_y, 0},       {kSlot_for_z, 0},        {kSlot_wobble_timer, 0}, {kSlot_wobble, 0},
      {kSlot_wobble_rot, 0}};
  for (auto [slot, value] : kState) SelfSet(self, slot, value);
  SelfText(self, kSlot_name, "mailbox");
  static const std::pair<int, double> kRest[] = {{kSlot_can_be_brought, 0}, {kSlot_doe_het, 0},    {kSlot_scale, 0},
                                                 {kSlot_giveable, 0},       {kSlot_has_letter, 0}, {kSlot_can_be_picked_up, 1}};
  for (auto [slot, value] : kRest) SelfSet(self, slot, value);
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius) * 0.5);
  SelfSet(self, kSlot_pak_priority, -10);
}

// Takes the frame, pulls box and facing back to rest, looks for letters, jolts, and then handles
// being dragged away. A box torn loose sets doe_het, which leads to alarm 0, and the alarm throws
// the letters and makes the box available again.
void osl_Object_obj_brievenbus_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_Step_0");
  if (!SelfHas(self, kSlot_start_angle)) return;
  int me = SelfId(self);
  trace.Line(1);
  Frame(self, other);
  trace.Line(5);
  QXOSL_event_inherited(self, other);
  trace.Line(6);
  double sx = StartX(self), sy = StartY(self), height = SelfGet(self, kSlot_height);
  Vec3 c = SelfPos(self);
  // Each step adds 4% of the offset to the speed: a box 50 units from its foot gains 2. The
  // resting height is the box's own height value, 35.
  Add(me, kSlot_hspd, (sx - c.x) * 0.04);
  Add(me, kSlot_vspd, (sy - c.y) * 0.04);
  Add(me, kSlot_zspd, (height - c.z) * 0.04);
  trace.Line(7);
  double angle = SelfGet(self, kSlot_angle);
  // The script's result is added to the turning speed, not taken as the new angle, so the facing
  // can swing past its rest.
  double turn = SelfGet(self, kSlot_angle_speed) +
                Script(osl_Script_lerp_angle, self, other, {angle, SelfGet(self, kSlot_start_angle), 0.02});
  trace.Line(8);
  Script(osl_Script_spring_to_point, self, other, {double(me), sx, sy, 0, height * 0.85, 0.95, 1, 0});
  trace.Line(9);
  // Damping follows both pulls and so covers them too: a speed of 1 plus a pull of 2 leaves 2.82.
  // The jolt further down comes after it and keeps its full strength in this step.
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.94);
  turn *= 0.96;
  SelfSet(self, kSlot_angle_speed, turn);
  SelfSet(self, kSlot_angle, angle + turn);
  trace.Line(11);
  // The flag is worked out afresh every step from the letters themselves, so it drops by itself
  // once the last one has left.
  SelfSet(self, kSlot_has_letter, 0);
  With(self, other, kObject_obj_letter, [&](CInstance* s, CInstance*) {
    if (Truthy(SelfGetOr0(s, kSlot_in_brievenbus))) SelfSet(self, kSlot_has_letter, 1);
  });
  trace.Line(12);
  double held = SelfGet(self, kSlot_pick_up_count);
  if (Truthy(SelfGet(self, kSlot_has_letter))) {
    double wobble = SelfGet(self, kSlot_wobble);
    SelfSet(self, kSlot_wobble_rot, SelfGet(self, kSlot_wobble_rot) + wobble * 2 + 4);
    SelfSet(self, kSlot_wobble, wobble * 0.97);
    double timer = SelfGet(self, kSlot_wobble_timer) - 1;
    SelfSet(self, kSlot_wobble_timer, timer);
    // The timer starts at 0, so the first step with a letter jolts at once. Reloaded with 90 it
    // passes below 0 after 91 steps; by then a wobble of 5 has faded to about 0.3, and the new
    // jolt lifts it to about 5.3. Without a letter the timer stands still.
    if (Below(timer, 0)) {
      SelfSet(self, kSlot_wobble_timer, 90);
      SelfSet(self, kSlot_wobble_rot, 180);
      SelfSet(self, kSlot_wobble, SelfGet(self, kSlot_wobble) + 5);
      // A held box wobbles its icon but gets no push. The sideways kick adds to the speed, while
      // the vertical one replaces it, so an upward motion is cut off.
      if (Same(held, 0)) {
        double s = Builtin(self, other, g_FUNC_choose, {1, -1});
        Add(me, kSlot_hspd, SelfGet(self, kSlot_side_x) * s);
        Add(me, kSlot_vspd, SelfGet(self, kSlot_side_y) * s);
        SelfSet(self, kSlot_zspd, -5);
      }
    }
  }
  trace.Line(13);
  // This must stay ahead of the tearing loose below: held still has its old value there, and
  // clearing afterwards would wipe the flag that has just been set.
  if (Above(held, 0)) SelfSet(self, kSlot_doe_het, 0);
  trace.Line(14);
  bool heldHere = Same(GetOr0(kObject_man, kSlot_item), me) || Same(GetOr0(kObject_buurman, kSlot_item), me);
  c = SelfPos(self);
  // The limit is three radii, 60 units, measured flat from the foot. Picking up is switched off
  // until the alarm has run, and both characters are told to let go, whichever of them holds the
  // box.
  if (!Same(held, 0) && heldHere &&
      Above(Script(osl_Script_point_dist, self, other, {c.x, c.y, sx, sy}), SelfGet(self, kSlot_radius) * 3)) {
    SelfSet(self, kSlot_can_be_picked_up, 0);
    LetGo(self, other, kObject_man);
    LetGo(self, other, kObject_buurman);
    SelfSet(self, kSlot_doe_het, 1);
  }
  trace.Line(15);
  // Once loose, the box must move faster than 0.6 before the countdown starts. The test for a
  // running alarm keeps a fast box from setting it back to 24 in each step, which would put off
  // the throw.
  if (Truthy(SelfGet(self, kSlot_doe_het)) &&
      Above(Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)}),
            0.6) &&
      !Above(Alarm0(self), 0))
    SetAlarm(self, 0, 24);
  trace.Line(16);
  SelfDepthAt(self, other, c.x, c.y, c.z);
}

// Throws out each letter marked as inside, along the box's present flat motion. The pick-up ban
// and doe_het are lifted even if there was no letter.
void osl_Object_obj_brievenbus_Alarm_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_Alarm_0");
  int me = SelfId(self);
  double hspd = SelfGet(self, kSlot_hspd), vspd = SelfGet(self, kSlot_vspd);
  double s = Script(osl_Script_point_dist, self, other, {0, 0, hspd, vspd});
  double height = SelfGet(self, kSlot_height);
  With(self, other, kObject_obj_letter, [&](CInstance* l, CInstance*) {
    if (!Truthy(SelfGetOr0(l, kSlot_in_brievenbus))) return;
    int letter = SelfId(l);
    // Clearing the mark is what makes the next Step see the box as empty.
    SelfSet(l, kSlot_in_brievenbus, 0);
    SetPos(letter, X(me), Y(me));
    SelfSet(l, kSlot_z, height);
    double dir = Direction(0, 0, hspd, vspd) + RandomRange(-30, 30);
    // Letters fly faster than the box, but at most at 5: a box speed of 2 gives 2.8 to 4.4, a
    // speed of 3 gives 4.2 to 5. A box at rest gives 0, and the letter simply appears at its
    // place.
    double spd = std::min(5.0, s * RandomRange(1.4, 2.2));
    SelfSet(l, kSlot_hspd, LengthX(spd, dir));
    SelfSet(l, kSlot_vspd, LengthY(spd, dir));
  });
  SelfSet(self, kSlot_doe_het, 0);
  SelfSet(self, kSlot_can_be_picked_up, 1);
}

void osl_Object_obj_brievenbus_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_brievenbus_Draw_0");
  if (!SelfHas(self, kSlot_start_angle)) return;
  double radius = SelfGet(self, kSlot_radius), height = SelfGet(self, kSlot_height);
  Vec3 fw = {SelfGet(self, kSlot_for_x), SelfGet(self, kSlot_for_y), SelfGet(self, kSlot_for_z)};
  Vec3 f = Scale(fw, radius), c = SelfPos(self);
  Vec3 front = {c.x + f.x, c.y + f.y, c.z + f.z}, back = {c.x - f.x, c.y - f.y, c.z - f.z};
  double sx = StartX(self), sy = StartY(self);
  trace.Line(1);
  HexColour(self, other, 0x705142);
  // The middle point lies straight above the foot at half height, so the post leaves the ground
  // upright and bends towards the box.
  Script(osl_Script_bezier, self, other, {sx, sy, 0, sx, sy, height / 2, c.x, c.y, c.z, 5, 4});
  trace.Line(2);
  HexColour(self, other, 0xE56947);
  SpriteNormal(self, other, kBoxSprite, 0, back, fw, radius / 16, radius / 16);
  Line(self, other, front, back, radius);
  SpriteNormal(self, other, kBoxSprite, 0, front, fw, radius / 16, radius / 16);
  trace.Line(5);
  HexColour(self, other, 0xA54B35);
  // Drawn at the same point as the front cap, so it has to come after it. With radius 20 the cap's
  // scale is 1.25 and this one's is 1.
  SpriteNormal(self, other, kBoxSprite, 1, front, fw, 0.8 * radius / 16, 0.8 * radius / 16);
  trace.Line(6);
  QXOSL_draw_set_valign(1);
  QXOSL_draw_set_halign(1);
  trace.Line(7);
  double scale = SelfGet(self, kSlot_scale);
  bool waiting = std::trunc(SelfGet(self, kSlot_has_letter)) > 0 && Same(SelfGet(self, kSlot_pick_up_count), 0) &&
                 !Truthy(SelfGet(self, kSlot_doe_het));
  // The icon's size closes 40% of the gap per Draw: 0, 0.4, 0.64, 0.784. It shrinks the same way,
  // so it lingers for about ten draws after the letter is gone or the box is grabbed.
  scale += ((waiting ? 1 : 0) - scale) * 0.4;
  SelfSet(self, kSlot_scale, scale);
  trace.Line(8);
  if (!Above(scale, 0.01)) return;
  double wobble = SelfGet(self, kSlot_wobble), rot = SelfGet(self, kSlot_wobble_rot);
  // The icon hangs over the foot, not over the swinging box. It rises as it grows, from 55 to 75
  // for a height of 35, and a wobble of 5 swings it by up to 25 units more.
  double z = height + 20 + (LengthY(wobble * 5, rot) + 20) * scale;
  Script(osl_Script_sprite, self, other, {kIconSprite, 1, sx, sy, z, 0.25 * scale, 0.25 * scale, LengthX(wobble * 5, rot)});
}

void osl_Object_obj_end_letter_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_end_letter_Create_0");
  QXOSL_event_inherited(self, other);
  // Set after the inherited Create, so that a picture chosen there does not replace this one.
  SelfSet(self, kSlot_letter_sprite, kEndLetterPicture);
}
