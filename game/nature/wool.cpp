// wool.cpp -- a tuft of wool: four flat tufts about its point; while held
// it looks for a spot near an end of a beam, and let go with one found it
// flies there and becomes a rope around the beam.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

// A tuft held by a character searches for a beam spot each end step and keeps the result in
// target_balk and target_balk_t. Those slots outlast the hold, so when the pick-up count drops,
// the step still knows the spot and starts the flight. Fly then eases the tuft towards the beam
// until it is close, destroys it and adds the rope; Land puts the tuft back to its resting state
// if the beam is gone.
constexpr double kWool = 0xFFEECE;

// The tuft's own end step beam search: the nearest beam segment within 60,
// at a tenth from either end, not within 0.2 of a rope it already has.
void FindBeam(CInstance* self, CInstance* other, int me) {
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  int best = kNoone;
  double bestDistance = 10000;
  SelfSet(self, kSlot_target_balk_t, 0.5);
  With(self, other, kObject_obj_balk, [&](CInstance* beam, CInstance* tuft) {
    int b = SelfId(beam);
    int end = RefIn(beam, kSlot_ander);
    if (end == kNoone || !ExistsReal(beam, tuft, end)) return;
    // The script runs with the beam as self and leaves res_line_length and res_proj_dot on it, so
    // they must be read below before another call overwrites them. The result is a squared
    // distance, which is why the limit further down is 3600 for a reach of 60.
    double d = Script(osl_Script_point_line_distance_3d_squared, beam, tuft,
                      {x, y, z, X(b), Y(b), SelfGet(beam, kSlot_z), X(end), Y(end), Get(end, kSlot_z), 1});
    if (!Below(d, bestDistance)) return;
    bestDistance = d;
    best = b;
    // A beam of no length has every point at its node end.
    double length = SelfGet(beam, kSlot_res_line_length);
    SelfSet(tuft, kSlot_target_balk_t, Degenerate(length) ? 0 : SelfGet(beam, kSlot_res_proj_dot) / length);
  });
  if (best == kNoone || !Below(bestDistance, 3600)) {
    SelfSet(self, kSlot_target_balk, kNoone);
    return;
  }
  SelfSet(self, kSlot_target_balk, best);
  double t = SelfGet(self, kSlot_target_balk_t);
  // The place on the beam snaps to one of two spots: 0.25 becomes 0.1 and 0.7 becomes 0.9.
  // Anything from 0.4 to 0.6 is too near the middle and drops the target.
  if (Below(t, 0.4)) {
    t = 0.1;
  } else if (Above(t, 0.6)) {
    t = 0.9;
  } else {
    SelfSet(self, kSlot_target_balk, kNoone);
    return;
  }
  SelfSet(self, kSlot_target_balk_t, t);
  // A rope at 0.25 is 0.15 from the spot at 0.1 and blocks it, but leaves the spot at 0.9 free.
  for (int j = 0; Below(j, GetOr0(best, kSlot_touwen)); ++j) {
    if (Below(std::fabs(GetAt(best, kSlot_touw_t, j) - t), 0.2)) {
      SelfSet(self, kSlot_target_balk, kNoone);
      return;
    }
  }
}

bool HeldBy(int character, int me) {
  return character != kNoone && QXOSL_instance_exists(nullptr, nullptr, character) &&
         RefOf(character, kSlot_item) == me;
}

// The tuft lies again: a beam that went while it flew has no spot for it.
void Land(CInstance* self) {
  // Land reverses the four flags that Step sets at take-off; one left out would leave the tuft
  // fixed, without collision or impossible to pick up.
  SelfSet(self, kSlot_moving_to_balk, 0);
  SelfSet(self, kSlot_is_static, 0);
  SelfSet(self, kSlot_can_be_picked_up, 1);
  SelfSet(self, kSlot_do_collision, 1);
  SelfSet(self, kSlot_target_balk, kNoone);
}

void Fly(CInstance* self, CInstance* other, int me) {
  int beam = RefIn(self, kSlot_target_balk);
  int end = beam == kNoone ? kNoone : RefOf(beam, kSlot_ander);
  if (beam == kNoone || !ExistsReal(self, other, beam) || end == kNoone || !ExistsReal(self, other, end)) {
    Land(self);
    return;
  }
  double t = SelfGet(self, kSlot_target_balk_t);
  // The target is worked out anew each step, so the tuft follows a beam that moves. It covers a
  // fifth of what is left: a gap of 100 becomes 80, then 64. The gap shrinks without closing
  // fully, hence the arrival distance of 4.
  Vec3 target = BeamPoint(beam, t);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  x += (target.x - x) * 0.2;
  y += (target.y - y) * 0.2;
  z += (target.z - z) * 0.2;
  SetBuiltin(me, g_VAR_x, x);
  SetBuiltin(me, g_VAR_y, y);
  SelfSet(self, kSlot_z, z);
  if (!Below(Script(osl_Script_point_dist_3d, self, other, {x, y, z, target.x, target.y, target.z}), 4)) return;
  QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
  int puff = Puff(x, y);
  Set(puff, kSlot_z, z);
  ScriptAt(kScript_balk_add_touw, self, other, {double(beam), t});
}

}  // namespace

void osl_Object_obj_wol_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wol_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_wol_color, Hex(self, other, kWool));
  SelfSet(self, kSlot_radius, 15);
  SelfSet(self, kSlot_hold_radius, 10);
  SelfSet(self, kSlot_draw_radius, 10);
  SelfSet(self, kSlot_wols, 4);
  trace.Line(3);
  // This radius of 15 shapes the tufts: offsets of about 8.8 to 11.7 and tuft radii of 12.75 to
  // 13.5. The slot becomes 20 only after the loop, so moving that line up would make the tufts
  // larger.
  double radius = SelfGet(self, kSlot_radius);
  for (int i = 0; Below(i, SelfGet(self, kSlot_wols)); ++i) {
    double l = radius * QXOSL_random_range(0.45, 0.6) * 1.3;
    double a = QXOSL_random(360);
    SelfSetAt(self, kSlot_wol_xoff, i, QXOSL_lengthdir_x(static_cast<float>(l), static_cast<float>(a)));
    SelfSetAt(self, kSlot_wol_yoff, i, QXOSL_lengthdir_y(static_cast<float>(l), static_cast<float>(a)));
    SelfSetAt(self, kSlot_wol_zoff, i, 0);
    SelfSetAt(self, kSlot_wol_radius, i, radius * QXOSL_random_range(0.85, 0.9));
  }
  trace.Line(4);
  SelfSet(self, kSlot_bounciness, 0);
  SelfSet(self, kSlot_radius, 20);
  SelfSet(self, kSlot_ground_z, SelfGet(self, kSlot_radius) * -0.5);
  SelfSet(self, kSlot_craftable, 1);
  SelfSetText(self, kSlot_name, "wool");
  SelfSet(self, kSlot_moving_to_balk, 0);
  SelfSet(self, kSlot_target_balk, kNoone);
}

void osl_Object_obj_wol_Step_2(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wol_Step_2");
  int me = SelfId(self);
  trace.Line(1);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), SelfGet(self, kSlot_z)));
  trace.Line(2);
  bool flying = Truthy(SelfGet(self, kSlot_moving_to_balk));
  int camera = RefIn(self, kSlot_camera);
  bool secondPlayer = !Truthy(GetOr0(camera, kSlot_tamber_AI));
  if (HeldBy(FirstInstance(kObject_man), me) ||
      (HeldBy(FirstInstance(kObject_buurman), me) && secondPlayer && !flying))
    FindBeam(self, other, me);
  trace.Line(3);
  // The search above has to come first, and the flight below starts in this same step. The flying
  // check keeps the take-off from being repeated.
  if (Above(SelfGet(self, kSlot_last_pick_up_count), SelfGet(self, kSlot_pick_up_count)) && !flying &&
      RefIn(self, kSlot_target_balk) != kNoone) {
    SelfSet(self, kSlot_moving_to_balk, 1);
    SelfSet(self, kSlot_is_static, 1);
    SelfSet(self, kSlot_can_be_picked_up, 0);
    SelfSet(self, kSlot_do_collision, 0);
  }
  trace.Line(4);
  if (Truthy(SelfGet(self, kSlot_moving_to_balk))) Fly(self, other, me);
  trace.Line(5);
  QXOSL_event_inherited(self, other);
}

void osl_Object_obj_wol_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wol_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  SetDrawColour(SelfGet(self, kSlot_wol_color));
  for (int i = 0; Below(i, SelfGet(self, kSlot_wols)); ++i)
    Script(osl_Script_circle, self, other,
           {x + SelfGetAt(self, kSlot_wol_xoff, i), y + SelfGetAt(self, kSlot_wol_yoff, i),
            z + SelfGetAt(self, kSlot_wol_zoff, i), SelfGetAt(self, kSlot_wol_radius, i), 1, 1, 0, 0});
  Script(osl_Script_draw_shadow, self, other, {x, y, 0, SelfGet(self, kSlot_radius)});
}
