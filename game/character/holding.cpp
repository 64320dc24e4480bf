// holding.cpp -- man_hold_item: each step a held item is drawn to the hold
// point in front of the navel by springs and damping (a single node, a beam
// held at its grip, a tool hanging in both hands), shared beams turn their
// holders along them, the hands close on the grip, a strain sound plays for
// holds that do not come loose, the use prompt shows, and an item pulled too
// far from the hands is let go.
#include <algorithm>
#include <cmath>

#include "game/character/character.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

// Reads the flag through GetOr0, so a tyre without it counts as not buried. Both the strain sound
// and the longer hold distance depend on this test.
bool BuriedTyre(int item) {
  return ObjectOf(item) == kObject_obj_autoband && Truthy(GetOr0(item, kSlot_ingegraven));
}

// Runs every step for a sheep at either end of the held item, so both timers are put back to these
// values for as long as the hold lasts.
void Calm(int sheep) {
  Set(sheep, kSlot_panic_timer, 3);
  SetText(sheep, kSlot_state, "idle");
  Set(sheep, kSlot_loop_timer, 0.05);
}

// Only a string can be empty here: a value of another kind returns false, and the neighbour's
// prompt then still shows.
bool EmptyText(int target, int slot) {
  QXRValue v;
  GetValueAt(target, slot, ARRAY_INDEX_NONE, &v);
  if ((v.kind & KIND_MASK) != VALUE_STRING) return false;
  const char* s = QXGetString(&v, 0);
  return !s || !*s;
}

// The held item's use text in the speech bubble for this step.
void Prompt(CInstance* self, int item, bool twoEnded) {
  int talkie = RefIn(self, kSlot_my_talkie);
  QXRValue text;
  GetValueAt(item, kSlot_use_text, ARRAY_INDEX_NONE, &text);
  SetValue(talkie, kSlot_text, text);
  Set(talkie, kSlot_target, item);
  // The caller updates hold_t further down, so a two-ended item's bubble uses the grip place from
  // the step before.
  Set(talkie, kSlot_target_t, twoEnded ? SelfGet(self, kSlot_hold_t) : 0);
  Set(talkie, kSlot_talking, 1);
}

void ScaleVelocity(int id, double f) {
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(id, slot, Get(id, slot) * f);
}

}  // namespace

GAME_SCRIPT(man_hold_item) {
  QXStackTraceNode trace("osl_Script_man_hold_item");
  (void)argc;
  (void)args;
  Zero(result);
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  // Must come before any read of the item. If it is gone, the slot is cleared and the step ends
  // with nothing else changed.
  if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(item)}))) {
    SelfSet(self, kSlot_item, kNoone);
    return result;
  }
  int me = SelfId(self);
  int object = ObjectOf(me);
  bool cameraDrives = Truthy(Get(RefIn(self, kSlot_camera), kSlot_tamber_AI));
  int ander = RefOf(item, kSlot_ander);
  // An item marked two-ended whose other end is gone is held as one node,
  // so nothing reads through a missing end.
  bool twoEnded = Truthy(Get(item, kSlot_is_capsule)) && ander != kNoone &&
                  Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(ander)}));
  // A tool is by definition two-ended here, which is why the tool branches below can use ander
  // without testing it again.
  bool tool = twoEnded && Truthy(Get(item, kSlot_is_tool));
  trace.Line(2);
  if (BuriedTyre(item) || IsText(item, kSlot_name, "tree")) {
    double timer = SelfGet(self, kSlot_ng_timer) + 1;
    SelfSet(self, kSlot_ng_timer, timer);
    // Counts steps, so the sound plays on every 60th step of such a hold.
    if (!Below(timer, 60)) {
      SelfSet(self, kSlot_ng_timer, 0);
      double sound = Choose({101, 102});
      double pitch = QXOSL_random_range(0.8, 1.2) * SelfGet(self, kSlot_man_pitch);
      ScriptAt(kScript_sound_world, self, other, {X(me), Y(me), SelfGet(self, kSlot_z), sound, pitch, 0.05});
    }
  }
  trace.Line(3);
  if (twoEnded) {
    if (ObjectOf(item) == kObject_obj_schaap) Calm(item);
    if (ObjectOf(ander) == kObject_obj_schaap) Calm(ander);
  }
  int itemObject = ObjectOf(item);
  bool character = itemObject == kObject_man || itemObject == kObject_buurman;
  if (character) Set(item, kSlot_op_schouders, 1);
  trace.Line(5);
  // The player character prompts for any item; the neighbour does so only while the camera flag is
  // off and the item's use text is not empty.
  if (object == kObject_man || (object == kObject_buurman && !cameraDrives && !EmptyText(item, kSlot_use_text)))
    Prompt(self, item, twoEnded);
  trace.Line(6);
  double r = SelfGet(self, kSlot_draw_radius);
  double holdAngle = SelfGet(self, kSlot_hold_angle);
  double holdRadius = Get(item, kSlot_hold_radius);
  // The steeper the hold angle, the farther out the item sits. With r 20 and a hold radius of 5
  // the target is 35 at a level angle and 51 at 90 degrees.
  double target = r * (1.5 + std::fabs(LengthY(0.8, holdAngle))) + holdRadius;
  if (BuriedTyre(item) && object == kObject_buurman && cameraDrives) target += r;
  double holdDist = SelfGet(self, kSlot_hold_dist);
  // Closes 35 % of the gap each step, so a change of angle or item does not jerk the hold: from 20
  // towards 40 it goes to 27, then 31.55.
  holdDist += (target - holdDist) * 0.35;
  SelfSet(self, kSlot_hold_dist, holdDist);
  trace.Line(8);
  // The grip place is the mean of both hands, so hands at 0.3 and 0.5 give 0.4. A tool brings its
  // own place instead.
  double holdT = Clamp((SelfGetAt(self, kSlot_hand_t, 0) + SelfGetAt(self, kSlot_hand_t, 1)) / 2, 0, 1);
  if (tool) holdT = Get(item, kSlot_hold_t);
  SelfSet(self, kSlot_hold_t, holdT);
  trace.Line(9);
  // Scales every spring below as well as the hand movement, so a new hold pulls weakly and firms
  // up as hold_lerp grows at the end of the step.
  double grip = SelfGet(self, kSlot_hold_lerp);
  double id = me, it = item;
  if (!twoEnded) {
    Script(osl_Script_spring_capsule_ball, self, other, {id, 0.5, it, 1.25 * holdDist, 0.1 * grip, 0});
    Script(osl_Script_spring_capsule_ball, self, other, {id, 0.5, it, 0.75 * holdDist, 0.1 * grip, 1, 0});
  } else {
    Script(osl_Script_spring_capsules, self, other, {it, holdT, id, 0.5, 1.25 * holdDist, 0.1 * grip, 0});
  }
  trace.Line(10);
  if (itemObject == kObject_buurman || (itemObject == kObject_man && !cameraDrives)) {
    Set(item, kSlot_on_ground, 0);
    double a = Get(item, kSlot_angle);
    // The script's result is added to the old angle, so it serves as a turn and not as the new
    // angle.
    Set(item, kSlot_angle, a + Script(osl_Script_lerp_angle, self, other, {a, SelfGet(self, kSlot_angle), 0.05}));
  }
  trace.Line(11);
  double e = holdAngle + Get(item, kSlot_hold_z_angle);
  // Splits the hold distance by pitch: 40 at 30 degrees gives about 34.6 along the ground and 20
  // in height.
  double reach = LengthX(holdDist, e), lift = -LengthY(holdDist, e);
  trace.Line(12);
  Vec3 p = NodePos(item);
  double dir = Direction(X(me), Y(me), p.x, p.y);
  // Decides who follows whom: in a shared hold the holder turns to the item, otherwise the item is
  // placed by the holder's angle.
  bool shared = Truthy(Get(item, kSlot_sleep_item)) ||
                (object == kObject_man && Same(GetOr0(kObject_buurman, kSlot_item), item)) ||
                (cameraDrives && object == kObject_buurman && Same(GetOr0(kObject_man, kSlot_item), item));
  if (shared) {
    if (twoEnded) {
      Vec3 b = NodePos(ander);
      dir = Direction(p.x, p.y, b.x, b.y);
      double toward = Direction(X(me), Y(me), Lerp(p.x, b.x, holdT), Lerp(p.y, b.y, holdT));
      double length = Get(item, kSlot_length);
      // A beam without a rest length counts as lying flat.
      double steep = Degenerate(std::fabs(length)) ? 0 : Clamp(std::fabs(p.z - b.z) / length, 0, 1);
      // A flat beam keeps its own direction, while a steep one, whose ground direction says
      // little, turns the holder towards the grip. With length 100 and ends 50 apart in height the
      // weight is 0.5.
      dir += Script(osl_Script_lerp_angle, self, other, {dir, toward, steep});
    }
    double angle = SelfGet(self, kSlot_angle);
    SelfSet(self, kSlot_angle, angle + Script(osl_Script_lerp_angle, self, other, {angle, dir, 0.5}));
  } else {
    dir = SelfGet(self, kSlot_angle) + Get(item, kSlot_hold_side_angle);
    Set(item, kSlot_pick_up_angle, dir);
  }
  trace.Line(13);
  Vec3 hold = {SelfGet(self, kSlot_navel_x) + LengthX(reach, dir), SelfGet(self, kSlot_navel_y) + LengthY(reach, dir),
               SelfGet(self, kSlot_navel_z) + lift};
  double mass = Get(item, kSlot_mass);
  // Divides the pull for heavy items: mass 60 gives 3, a third of the strength. The floor of 1
  // keeps light or massless items from being pulled harder than normal.
  double w = std::max(1.0, mass / 20);
  trace.Line(15);
  if (tool) {
    double half = Get(item, kSlot_length) / 2, toolAngle = Get(item, kSlot_hold_angle);
    double side[3] = {SelfGet(self, kSlot_side_x), SelfGet(self, kSlot_side_y), SelfGet(self, kSlot_side_z)};
    double up[3] = {SelfGet(self, kSlot_up_x), SelfGet(self, kSlot_up_y), SelfGet(self, kSlot_up_z)};
    double t[3];
    // Half the tool's length as an offset in the plane of the side and up axes. One end is pulled
    // to the hold point minus it, the other to the point plus it; at tool angle 0 it lies purely
    // along the side axis.
    for (int k = 0; k < 3; ++k) t[k] = LengthX(side[k] * half, toolAngle) + LengthY(up[k] * half, toolAngle);
    // Zero once the hold distance has reached its target, nonzero while it is still easing there.
    double rest = holdDist - target, k = 0.05 * grip;
    Script(osl_Script_spring_to_point, self, other, {it, hold.x - t[0], hold.y - t[1], hold.z - t[2], rest, k});
    Script(osl_Script_spring_to_point, self, other,
           {static_cast<double>(ander), hold.x + t[0], hold.y + t[1], hold.z + t[2], rest, k});
    Script(osl_Script_slow_capsule, self, other, {it, 0.5, Truthy(Get(item, kSlot_do_animation)) ? 0.7 : 0.85});
  } else if (twoEnded) {
    // The load felt shrinks as the grip nears the other end: mass 80 gives 4 at place 0, 2.5 at
    // 0.5 and 1 at 1.
    w = std::max(1.0, Lerp(1 - holdT, 1, 0.25) * mass / 20);
    Script(osl_Script_spring_capsule_to_point, self, other, {it, holdT, hold.x, hold.y, hold.z, 0, 0.2 * grip / w});
  } else {
    Script(osl_Script_spring_to_point, self, other, {it, hold.x, hold.y, hold.z, 0, 0.2 * grip / w});
  }
  trace.Line(16);
  if (twoEnded && Truthy(Get(item, kSlot_sleep_item))) {
    // Damps the end nearer the grip more: at place 0 the item keeps 0.65 of its speed and the
    // other end all of it, at place 1 the reverse.
    ScaleVelocity(item, Lerp(0.65, 1, holdT));
    ScaleVelocity(ander, Lerp(0.65, 1, 1 - holdT));
  } else {
    ScaleVelocity(item, 0.65);
  }
  trace.Line(17);
  p = NodePos(item);
  // For a single node both ends are the same point, so the interpolation below needs no separate
  // case.
  Vec3 b = twoEnded ? NodePos(ander) : p;
  double side[3] = {SelfGet(self, kSlot_side_x), SelfGet(self, kSlot_side_y), SelfGet(self, kSlot_side_z)};
  const int hands[3] = {kSlot_hand_x, kSlot_hand_y, kSlot_hand_z};
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    double t = 0;
    if (twoEnded) t = tool ? GetAt(item, kSlot_hand_t, i) : SelfGetAt(self, kSlot_hand_t, i);
    double g[3] = {Lerp(p.x, b.x, t), Lerp(p.y, b.y, t), Lerp(p.z, b.z, t)};
    for (int k = 0; k < 3; ++k) {
      double h = SelfGetAt(self, hands[k], i);
      // The hands go to opposite sides of the grip, one hold radius out along the side axis, and
      // cover only the grip share of the gap, so they close gradually.
      SelfSetAt(self, hands[k], i, h + (g[k] + side[k] * holdRadius * s - h) * grip);
    }
  }
  trace.Line(18);
  for (int i = 0; i < 2; ++i) {
    // Heights are halved, so a purely vertical gap has to reach 240 before it counts as 120 and
    // the item is let go.
    double d = Script(osl_Script_point_dist_3d, self, other,
                      {SelfGetAt(self, kSlot_hand_x, i), SelfGetAt(self, kSlot_hand_y, i),
                       SelfGetAt(self, kSlot_hand_z, i) * 0.5, X(me), Y(me), SelfGet(self, kSlot_z) * 0.5});
    if (!Below(d, 120)) Script(osl_Script_man_let_go, self, other, {});
  }
  trace.Line(19);
  // Read again because man_let_go may have run since the first read; the old copy would overwrite
  // a value set there.
  grip = SelfGet(self, kSlot_hold_lerp);
  // Approaches 1 without passing it: from 0 it goes to 0.1, 0.19, 0.271. GrabActions tests this
  // value before finishing a hold.
  SelfSet(self, kSlot_hold_lerp, grip + (1 - grip) * 0.1);
  return result;
}
