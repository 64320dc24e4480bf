// scissors.cpp -- the scissors: a one-point item whose use, on the step it
// starts, cuts everything within reach of its centre (loose ropes, tied
// rope ends, woolly sheep, branches on logs, ropes around beams) with a
// snip, or plays a miss; drawn as two blades, two handles and two rings
// that close while the use is held.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

// One of two sounds at a slightly varied pitch, so repeated cuts do not sound identical.
void Snip(CInstance* self, CInstance* other, double x, double y, double z) {
  ScriptAt(kScript_sound_world, self, other, {x, y, z, ChooseOf({40, 41}), QXOSL_random_range(0.9, 1.1), 0.3});
}

// Returns the puff so that a caller can still set its height, as the tied-end cut does.
int SmallPuff(double x, double y) {
  int puff = Puff(x, y);
  Set(puff, kSlot_part_scale, 0.3);
  return puff;
}

// A rope's turn of the cut; cut stays true once anything was cut.
void CutRope(CInstance* rope, CInstance* scissors, double sx, double sy, bool* cut) {
  // Runs with the rope as self and the scissors as other. A rope tied nowhere is removed whole; a
  // rope with a tied end stays, and only the tied ends within reach are freed.
  int me = SelfId(rope);
  int start = RefIn(rope, kSlot_start_move), end = RefIn(rope, kSlot_end_move);
  bool startTied = RefIn(rope, kSlot_start_attached_to) != kNoone;
  bool endTied = RefIn(rope, kSlot_end_attached_to) != kNoone;
  if (!startTied && !endTied) {
    double length = SelfGet(rope, kSlot_length);
    bool hit = false;
    // Stops at the first node closer to the scissors than the rope's length value. Distances
    // ignore height, and a rope with no nodes is never hit.
    for (int i = 0; Below(i, SelfGet(rope, kSlot_node_count)) && !hit; ++i)
      hit = Below(PlanarDistance(rope, scissors, sx, sy, SelfGetAt(rope, kSlot_node_x, i),
                                 SelfGetAt(rope, kSlot_node_y, i)),
                  length);
    if (hit) {
      *cut = true;
      // The middle between both ends is worked out before the rope is destroyed below, as the
      // tufts and puffs are scattered around it, up to 40 off on each axis.
      double mx = Lerp(X(start), X(end), 0.5), my = Lerp(Y(start), Y(end), 0.5);
      double mz = Lerp(Get(start, kSlot_z), Get(end, kSlot_z), 0.5);
      for (int k = 0; k < 2; ++k) {
        double px = mx + QXOSL_random_range(-40, 40);
        double py = my + QXOSL_random_range(-40, 40);
        // Only a rope made by the player gives wool back: two tufts, matching the two wool items
        // the rope recipe takes. Other ropes leave just the puffs.
        if (Truthy(SelfGet(rope, kSlot_player_made))) {
          int tuft = QXOSL_instance_create(static_cast<float>(px), static_cast<float>(py), kObject_obj_wol);
          Set(tuft, kSlot_z, mz);
        }
        SmallPuff(px, py);
      }
      QXOSL_instance_destroy(rope, scissors, 0, static_cast<QXRValue**>(nullptr));
    }
  } else {
    // which is passed on to detach_rope, where a set value frees the start and 0 frees the end, so
    // these numbers must match that script.
    struct End {
      bool tied;
      int item;
      double which;
    } ends[] = {{startTied, start, 1}, {endTied, end, 0}};
    for (const End& e : ends) {
      // Each tied end is tested on its own within 30, so one use can free both when they are close
      // together.
      if (!e.tied || !Below(PlanarDistance(rope, scissors, sx, sy, X(e.item), Y(e.item)), 30)) continue;
      int puff = SmallPuff(X(e.item), Y(e.item));
      Set(puff, kSlot_z, Get(e.item, kSlot_z));
      *cut = true;
      ScriptAt(kScript_detach_rope, rope, scissors, {double(me), e.which});
    }
  }
  // The rope's own position, read through the block's instance: a rope
  // cut just now is marked for removal and no longer found by its id.
  if (*cut) Snip(rope, scissors, SelfBuiltin(rope, g_VAR_x), SelfBuiltin(rope, g_VAR_y), 0);
}

// Takes the wool off a sheep whose body-to-head line passes within twice its radius. A sheep with
// no other end, or with has_wol below 1, is left alone.
void Shear(CInstance* sheep, CInstance* scissors, double sx, double sy, bool* cut) {
  int me = SelfId(sheep);
  int head = RefIn(sheep, kSlot_ander);
  if (head == kNoone || !(std::trunc(SelfGet(sheep, kSlot_has_wol)) > 0)) return;
  double reach = 2 * SelfGet(sheep, kSlot_radius);
  double d2 = Script(osl_Script_point_line_distance_2d_squared, sheep, scissors,
                     {sx, sy, X(me), Y(me), X(head), Y(head), 1});
  // Both sides are squared: a radius of 20 gives a reach of 40 and a limit of 1600.
  if (!Below(d2, reach * reach)) return;
  // Clearing this is what stops the next use from shearing the same sheep again for more wool.
  SelfSet(sheep, kSlot_has_wol, 0);
  ScriptAt(kScript_sound_world, sheep, scissors,
           {X(me), Y(me), SelfGet(sheep, kSlot_z), ChooseOf({77, 76}), 1, 0.3});
  *cut = true;
  for (int k = 0; k < 2; ++k) {
    int tuft = QXOSL_instance_create(static_cast<float>(X(me)), static_cast<float>(Y(me)), kObject_obj_wol);
    // Each tuft gets its own random heading and a speed from 1 to 3, so the two fly apart.
    double d = QXOSL_random(360);
    double v = QXOSL_random_range(1, 3);
    Set(tuft, kSlot_hspd, QXOSL_lengthdir_x(static_cast<float>(v), static_cast<float>(d)));
    Set(tuft, kSlot_vspd, QXOSL_lengthdir_y(static_cast<float>(v), static_cast<float>(d)));
    Set(tuft, kSlot_zspd, 4);
  }
}

// A branch still on its log comes off as when a character pulls it off.
void SnipBranch(CInstance* stick, CInstance* scissors, double sx, double sy) {
  // Only sticks in state "tak" react. The state becomes "free" at the end, so a branch is taken
  // off and counted only once.
  int me = SelfId(stick);
  if (!SelfTextIs(stick, kSlot_state, "tak")) return;
  double radius = SelfGet(stick, kSlot_radius);
  if (!Below(PlanarDistance(stick, scissors, sx, sy, X(me), Y(me)), 1.4 * radius)) return;
  int log = RefIn(stick, kSlot_my_balk);
  // The log may already be gone, so its branch count is lowered only while it exists. The link has
  // to be read before it is cleared on the next line.
  if (log != kNoone && ExistsReal(stick, scissors, log)) Add(log, kSlot_takken_count_real, -1);
  SelfSet(stick, kSlot_my_balk, kNoone);
  // The radius goes halfway from its old value to 22, so 10 becomes 16. The reach test above uses
  // the old value.
  SelfSet(stick, kSlot_radius, radius + (22 - radius) * 0.5);
  SelfSetText(stick, kSlot_state, "free");
  SelfSet(stick, kSlot_is_item, 0);
}

// Position is taken once, before any block runs, and handed to each block, because inside With
// self is the visited item and not the scissors.
void Cut(CInstance* self, CInstance* other, int me) {
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  bool cut = false;
  With(self, other, kObject_obj_rope, [&](CInstance* rope, CInstance* s) { CutRope(rope, s, x, y, &cut); });
  With(self, other, kObject_obj_schaap, [&](CInstance* sheep, CInstance* s) { Shear(sheep, s, x, y, &cut); });
  With(self, other, kObject_obj_stok, [&](CInstance* stick, CInstance* s) { SnipBranch(stick, s, x, y); });
  if (Truthy(ScriptAt(kScript_balk_knip, self, other, {x, y, z}))) {
    Snip(self, other, x, y, z);
    cut = true;
  }
  // The miss sound plays only when nothing above has set cut.
  if (!cut) ScriptAt(kScript_sound_world, self, other, {x, y, z, ChooseOf({50, 49}), 1, 0.3});
}

}  // namespace

void osl_Object_obj_schaar_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaar_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_radius, 15);
  SelfSet(self, kSlot_mass, 2);
  // Starts equal to the radius set above, so a new pair is drawn fully open. Step_0 then moves it
  // as the scissors are used.
  SelfSet(self, kSlot_hold_radius, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_angle, QXOSL_random(360));
  SelfSetText(self, kSlot_name, "scissors");
  SelfSetText(self, kSlot_use_type, "animation");
  SelfSet(self, kSlot_do_animation, 0);
  SelfSet(self, kSlot_lengte, 35);
  SelfSet(self, kSlot_for_x, 0);
  SelfSet(self, kSlot_for_y, 0);
  SelfSet(self, kSlot_pak_priority, 10);
  SelfSetText(self, kSlot_use_text, "foutje");
}

void osl_Object_obj_schaar_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaar_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), SelfGet(self, kSlot_z)));
  // The prompt shows only while no active wool tuft is anywhere.
  trace.Line(3);
  int camera = RefIn(self, kSlot_camera);
  std::string prompt = TextAt(camera, kSlot_use_button, 0) + " to cut";
  SelfSetText(self, kSlot_use_text, prompt.c_str());
  if (ExistsReal(self, other, kObject_obj_wol)) SelfSetText(self, kSlot_use_text, "");
  trace.Line(4);
  double use = SelfGet(self, kSlot_do_animation);
  double ring = SelfGet(self, kSlot_hold_radius);
  // The ring offset closes by 0.4 of the remaining gap each step. With radius 15 and use at 1 the
  // target is 2, so it goes from 15 to 9.8, then to 6.68; when use returns to 0 it eases back to
  // 15.
  SelfSet(self, kSlot_hold_radius, ring + ((SelfGet(self, kSlot_radius) - 13 * use) - ring) * 0.4);
  // One cut per press: only the step the use starts.
  trace.Line(5);
  // last_do_animation is not set at creation, so it is read with a default of 0 and the first use
  // still counts as a new press.
  if (std::trunc(use) > 0 && !Truthy(SelfGetOr0(self, kSlot_last_do_animation))) Cut(self, other, me);
  trace.Line(6);
  // Has to follow the test above: stored earlier, it would already equal the current use and no
  // cut would ever start.
  SelfSet(self, kSlot_last_do_animation, SelfGet(self, kSlot_do_animation));
}

void osl_Object_obj_schaar_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaar_Step_2");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  // The boundary script takes no arguments and works on the instance, so the doubled radius is
  // stored for the length of the call: 15 becomes 30, then 15 again. The halving relies on the
  // radius coming back unchanged.
  SelfSet(self, kSlot_radius, SelfGet(self, kSlot_radius) * 2);
  ScriptAt(kScript_collide_boundary, self, other, {});
  SelfSet(self, kSlot_radius, SelfGet(self, kSlot_radius) / 2);
}

void osl_Object_obj_schaar_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_schaar_Draw_0");
  int me = SelfId(self);
  trace.Line(1);
  SetDrawColour(Hex(self, other, 0xFFDECC));
  trace.Line(2);
  // While held, the angle follows the holder. After a drop the last value stays, so the scissors
  // lie as they were let go.
  if (Above(SelfGet(self, kSlot_pick_up_count), 0)) SelfSet(self, kSlot_angle, SelfGet(self, kSlot_pick_up_angle));
  trace.Line(3);
  float angle = static_cast<float>(SelfGet(self, kSlot_angle));
  // sx, sy is the unit vector to the side and fx, fy the one forwards; everything drawn below is
  // built from these two.
  double sx = QXOSL_lengthdir_x(1, angle + 90), sy = QXOSL_lengthdir_y(1, angle + 90);
  double fx = QXOSL_lengthdir_x(1, angle), fy = QXOSL_lengthdir_y(1, angle);
  SelfSet(self, kSlot_for_x, fx);
  SelfSet(self, kSlot_for_y, fy);
  trace.Line(4);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z), ring = SelfGet(self, kSlot_hold_radius);
  // The pivot, 20 ahead of the centre, where both halves cross.
  double tx = x + fx * 20, ty = y + fy * 20;
  double rings[2][2] = {{x + sx * ring, y + sy * ring}, {x - sx * ring, y - sy * ring}};
  trace.Line(5);
  float blade = static_cast<float>(SelfGet(self, kSlot_lengte));
  for (auto& r : rings) {
    // Each blade carries on from its ring through the pivot, so it lies on the opposite side and
    // closes as the rings do. At an offset of 15 each half stands about 37 degrees off the axis,
    // at 2 about 6.
    float d = QXOSL_point_direction(static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(tx),
                                    static_cast<float>(ty));
    Script(osl_Script_line, self, other,
           {tx, ty, z, tx + QXOSL_lengthdir_x(blade, d), ty + QXOSL_lengthdir_y(blade, d), z, 5});
  }
  trace.Line(6);
  SetDrawColour(Hex(self, other, 0x996846));
  trace.Line(7);
  // Drawn after the blades, so the handles cover the blades' ends at the pivot.
  for (auto& r : rings) Script(osl_Script_line, self, other, {r[0], r[1], z, tx, ty, z, 5});
  trace.Line(8);
  for (auto& r : rings) Script(osl_Script_circle, self, other, {r[0], r[1], z, 2.5});
}
