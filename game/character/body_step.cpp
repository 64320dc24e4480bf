// body_step.cpp -- the body step both characters share, run from each
// character's own Step: the inherited beam-end step, the other character,
// the body frame, the checks that drop a lost support or a destroyed item,
// the entry onto a support with the step's stance point, and the stages that
// stand and step it along a beam, hold it on a support (wobble, pull,
// damping, hands out or on the go-kart's wheel), hover it over the ground
// with its strides and bob, keep a rider's feet on the carrier's shoulders,
// and let it hang, fall and land; then the hands take their pose or the held
// item, and the feet glide through their strides and sound their footsteps.
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "game/character/character.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kCart = kObject_obj_karretje;
constexpr int kKart = kObject_obj_skelter;
constexpr double kLandingSound = 13;
constexpr int kLadder = kObject_obj_ladder;

// Values that live for one body step.
struct BodyStep {
  Vec3 stance = {0, 0, 0};
};

// The other character, as an object index: the neighbour for the player
// character, the player character for any other; noone when none is active.
void FindOther(CInstance* self, CInstance* other) {
  int buur = kObject_man;
  if (ObjectOf(SelfId(self)) == kObject_man) buur = kObject_buurman;
  if (!Exists(self, other, buur)) buur = kNoone;
  SelfSet(self, kSlot_buur, buur);
}

// Drops the support of a rider, a support gone or culled, one the other
// character holds (itself or the beam it ends), and for the computer
// neighbour any support but the cart unless it is on its way to the cart.
void CheckSupport(CInstance* self, CInstance* other) {
  if (Truthy(SelfGet(self, kSlot_op_schouders))) SelfSet(self, kSlot_staat_op, kNoone);
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  if (!Exists(self, other, support)) SelfSet(self, kSlot_staat_op, kNoone);
  support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  int buur = static_cast<int>(SelfGet(self, kSlot_buur));
  // Through noone there is no other character and no item to read.
  if (!Same(support, kNoone) && !Same(buur, kNoone)) {
    int held = static_cast<int>(Get(buur, kSlot_item));
    if (!Same(held, kNoone) && ExistsReal(self, other, held)) {
      if (Same(held, support) || (Truthy(Get(held, kSlot_is_capsule)) && Same(Get(held, kSlot_ander), support)))
        SelfSet(self, kSlot_staat_op, kNoone);
    }
  }
  support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  if (!Same(support, kNoone) && Truthy(Get(RefIn(self, kSlot_camera), kSlot_tamber_AI)) &&
      ObjectOf(SelfId(self)) == kObject_buurman && !Truthy(SelfGet(self, kSlot_ga_naar_karretje)) &&
      ObjectOf(support) != kCart)
    SelfSet(self, kSlot_staat_op, kNoone);
}

// A destroyed item is let go; a culled one stays held.
void CheckItem(CInstance* self, CInstance* other) {
  if (!ExistsReal(self, other, static_cast<int>(SelfGet(self, kSlot_item)))) SelfSet(self, kSlot_item, kNoone);
}

// On a support the character's own gravity is cancelled for this step and
// the stance point starts at the support.
void EnterSupport(CInstance* self, BodyStep* step) {
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + SelfGet(self, kSlot_grav));
  step->stance = NodePos(static_cast<int>(SelfGet(self, kSlot_staat_op)));
}

Vec3 Axis(CInstance* self, int sx, int sy, int sz) { return {SelfGet(self, sx), SelfGet(self, sy), SelfGet(self, sz)}; }
void Damp(int id, double factor) {
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(id, slot, Get(id, slot) * factor);
}
// The head floats up (negative gravity) and is damped like the body.
void FloatHead(CInstance* self) {
  int head = RefIn(self, kSlot_hoofd);
  Set(head, kSlot_grav, -0.5);
  Damp(head, 0.9);
}

// The foot that steps next goes three times as far ahead as the body's
// place lags behind the point under the body, within the beam's standing
// range and onto the nearest fixed foot place when the beam has any; the
// other foot is planted. The body then sways across the beam with the
// stride's phase.
void StepAlongBeam(CInstance* self, CInstance* other, int support, const Vec3& s, const Vec3& a, double dir) {
  int me = SelfId(self);
  double z = SelfGet(self, kSlot_z) - 1.5 * SelfGet(self, kSlot_draw_radius);
  double p = Script(osl_Script_point_line_projection_3d, self, other, {X(me), Y(me), z, s.x, s.y, s.z, a.x, a.y, a.z, 1});
  double t = SelfGet(self, kSlot_sta_t);
  double move = (p - t) * GetOr0(support, kSlot_length) * 0.2;
  t += (p - t) * 0.05;
  SelfSet(self, kSlot_sta_t, t);
  double teller = SelfGet(self, kSlot_stap_teller) + std::fabs(move);
  SelfSet(self, kSlot_stap_teller, teller);
  double stride = SelfGet(self, kSlot_stap_snelheid_balk);
  if (!Below(teller, stride)) {
    SelfSet(self, kSlot_stap_teller, teller - stride);
    int k = static_cast<int>(SelfGet(self, kSlot_stap_index));
    double place = Clamp(Lerp(t, p, 3), GetOr0(support, kSlot_min_sta_t), GetOr0(support, kSlot_max_sta_t));
    double count = GetOr0(support, kSlot_allowed_sta_t_count);
    if (Above(count, 0)) {
      double best = -1, bestDistance = 10000;
      for (int j = 0; Below(j, count); ++j) {
        double allowed = GetAt(support, kSlot_allowed_sta_t, j);
        double d = std::fabs(allowed - place);
        if (Below(d, bestDistance)) {
          bestDistance = d;
          best = allowed;
        }
      }
      place = best;
    }
    SelfSetAt(self, kSlot_voet_t, k, place);
    SelfSetAt(self, kSlot_voet_xprev, k, SelfGetAt(self, kSlot_voet_x, k));
    SelfSetAt(self, kSlot_voet_yprev, k, SelfGetAt(self, kSlot_voet_y, k));
    SelfSetAt(self, kSlot_voet_zprev, k, SelfGetAt(self, kSlot_voet_z, k));
    SelfSetAt(self, kSlot_voet_lerp_t, k, 0);
    SelfSetAt(self, kSlot_voet_lerp_t, 1 - k, 1);
    SelfSet(self, kSlot_stap_index, 1 - k);
    double middle = (SelfGetAt(self, kSlot_voet_t, 0) + SelfGetAt(self, kSlot_voet_t, 1)) / 2;
    t = SelfGet(self, kSlot_sta_t);
    SelfSet(self, kSlot_sta_t, t + (middle - t) * 0.5);
  }
  double w = LengthY(0.1, 180 * SelfGet(self, kSlot_stap_index) +
                              180 * SelfGet(self, kSlot_stap_teller) / SelfGet(self, kSlot_stap_snelheid_balk));
  double sx = LengthX(w, dir + 90), sy = LengthY(w, dir + 90);
  Add(me, kSlot_hspd, sx);
  Add(me, kSlot_vspd, sy);
  int head = RefIn(self, kSlot_hoofd);
  Add(head, kSlot_hspd, 1.5 * sx);
  Add(head, kSlot_vspd, 1.5 * sy);
}

bool HasPedal(int kart, int slot, int i) {
  QXRValue row;
  GetValueAt(kart, slot, ARRAY_INDEX_NONE, &row);
  if (RValue_Kind(&row) != VALUE_ARRAY) return false;
  QXRValue cell;
  GetValueAt(kart, slot, i, &cell);
  return HasValue(cell);
}

// Stage 7: on a beam the body rests on the axis at its place along it and
// hands its weight to both ends by nearness, faces along the beam, stands
// its feet on top of the beam (or on the go-kart's pedals), steps along the
// beam foot by foot as the body moves (not on the go-kart or the cart),
// sways with the steps, and rests above the beam along its upward normal.
void StandOnBeam(CInstance* self, CInstance* other, BodyStep* step) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  int ander = Ander(support);
  Vec3 s = NodePos(support), a = NodePos(ander);
  double t = SelfGet(self, kSlot_sta_t);
  step->stance = {Lerp(s.x, a.x, t), Lerp(s.y, a.y, t), Lerp(s.z, a.z, t)};
  double grav = SelfGet(self, kSlot_grav);
  Add(support, kSlot_zspd, -Lerp(grav, 0, t));
  Add(ander, kSlot_zspd, -Lerp(grav, 0, 1 - t));
  double dir = Direction(s.x, s.y, a.x, a.y) + 90 - 90 * SelfGet(self, kSlot_sta_kant);
  SelfSet(self, kSlot_sta_dir, dir);
  int object = ObjectOf(support);
  if (object == kKart) {
    SelfSet(self, kSlot_sta_t, 0.15);
    // A kart whose Create gave it no pedals leaves the feet where they are.
    for (int i = 0; i < 2; ++i)
      for (auto [foot, pedal] : {std::pair{kSlot_voet_x, kSlot_trapper_x}, {kSlot_voet_y, kSlot_trapper_y},
                                 {kSlot_voet_z, kSlot_trapper_z}}) {
        double f = SelfGetAt(self, foot, i);
        if (HasPedal(support, pedal, i)) SelfSetAt(self, foot, i, f + (GetAt(support, pedal, i) - f) * 1);
      }
  } else {
    double spread = 0.66 * GetOr0(support, kSlot_sta_radius);
    double top = GetOr0(support, kSlot_radius) + GetOr0(support, kSlot_sta_z_offset);
    for (int i = 0; i < 2; ++i) {
      double s2 = 2 * i - 1, ft = SelfGetAt(self, kSlot_voet_t, i);
      SelfSetAt(self, kSlot_voet_x, i, Lerp(s.x, a.x, ft) + LengthX(spread, dir + 90 * s2));
      SelfSetAt(self, kSlot_voet_y, i, Lerp(s.y, a.y, ft) + LengthY(spread, dir + 90 * s2));
      SelfSetAt(self, kSlot_voet_z, i, Lerp(s.z, a.z, ft) + top);
    }
  }
  if (object != kKart && object != kCart) StepAlongBeam(self, other, support, s, a, dir);
  double r = GetOr0(support, kSlot_radius) + SelfGet(self, kSlot_draw_radius);
  double d = Direction(s.x, s.y, a.x, a.y);
  double len = Script(osl_Script_point_dist, self, other, {s.x, s.y, a.x, a.y});
  double pitch = Direction(0, a.z, len, s.z);
  double out = LengthY(r, pitch);
  step->stance.x += LengthX(out, d);
  step->stance.y += LengthY(out, d);
  step->stance.z += LengthX(r, pitch);
  step->stance.z += 1.25 * SelfGet(self, kSlot_draw_radius) + GetOr0(support, kSlot_sta_z_offset);
}

// Stage 8: on a support that is no beam the character faces its way, hands
// its weight to the support, stands its feet on the support's top and rests
// its centre 2.5 body radii above it.
void StandOnSupport(CInstance* self, BodyStep* step) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  double angle = SelfGet(self, kSlot_angle);
  SelfSet(self, kSlot_sta_dir, angle);
  Add(support, kSlot_zspd, -SelfGet(self, kSlot_grav));
  double r = Get(support, kSlot_sta_radius), top = r + Get(support, kSlot_sta_z_offset);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    SelfSetAt(self, kSlot_voet_x, i, step->stance.x + LengthX(0.66 * r, angle + 90 * s));
    SelfSetAt(self, kSlot_voet_y, i, step->stance.y + LengthY(0.66 * r, angle + 90 * s));
    SelfSetAt(self, kSlot_voet_z, i, step->stance.z + top);
  }
  step->stance.z += top + 2.5 * SelfGet(self, kSlot_draw_radius);
}

// Stage 9: the wobble (not on the go-kart), the pull towards the stance
// point and the damping, the floating head, and the hands held out or on the
// go-kart's wheel.
void HoldOnSupport(CInstance* self, const BodyStep& step) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  bool kart = ObjectOf(support) == kKart;
  int me = SelfId(self), head = RefIn(self, kSlot_hoofd);
  if (!kart) {
    double rot = SelfGet(self, kSlot_sta_wobble_rot) + 3;
    SelfSet(self, kSlot_sta_wobble_rot, rot);
    double a = LengthX(0.05, rot);
    double d = SelfGet(self, kSlot_sta_dir) + 90 + LengthX(30, 0.324 * rot);
    double wx = LengthX(a, d), wy = LengthY(a, d);
    Add(me, kSlot_hspd, wx);
    Add(me, kSlot_vspd, wy);
    Add(head, kSlot_hspd, 1.5 * wx);
    Add(head, kSlot_vspd, 1.5 * wy);
  }
  double k = kart ? 0.05 : 0.02;
  Vec3 p = NodePos(me);
  Add(me, kSlot_hspd, (step.stance.x - p.x) * k);
  Add(me, kSlot_vspd, (step.stance.y - p.y) * k);
  Add(me, kSlot_zspd, (step.stance.z - p.z) * k);
  Damp(me, 0.9);
  FloatHead(self);
  double r = SelfGet(self, kSlot_draw_radius);
  Vec3 side = Axis(self, kSlot_side_x, kSlot_side_y, kSlot_side_z);
  Vec3 up = Axis(self, kSlot_up_x, kSlot_up_y, kSlot_up_z);
  for (int i = 0; i < 2; ++i) {
    double s = 2 * i - 1;
    Vec3 t;
    double f;
    if (kart) {
      double steer = Get(support, kSlot_rij_angle) + 90;
      t = {Get(support, kSlot_stuur_x) + s * LengthX(20, steer), Get(support, kSlot_stuur_y) + s * LengthY(20, steer),
           Get(support, kSlot_stuur_z)};
      f = 1;
    } else {
      t = {SelfGetAt(self, kSlot_schouder_x, i) + side.x * r * s * 1.5 - up.x * r * 0.5,
           SelfGetAt(self, kSlot_schouder_y, i) + side.y * r * s * 1.5 - up.y * r * 0.5,
           SelfGetAt(self, kSlot_schouder_z, i) + side.z * r * s * 1.5 - up.z * r * 0.5};
      f = 0.1;
    }
    double hx = SelfGetAt(self, kSlot_hand_x, i), hy = SelfGetAt(self, kSlot_hand_y, i);
    double hz = SelfGetAt(self, kSlot_hand_z, i);
    SelfSetAt(self, kSlot_hand_x, i, hx + (t.x - hx) * f);
    SelfSetAt(self, kSlot_hand_y, i, hy + (t.y - hy) * f);
    SelfSetAt(self, kSlot_hand_z, i, hz + (t.z - hz) * f);
  }
}

// Stage 10: on the ground the body hovers near two body radii, is damped,
// counts its walk into strides (at most one per step) and bobs with them.
void OnGround(CInstance* self, CInstance* other) {
  SelfSet(self, kSlot_stond_op, kNoone);
  double groundZ = SelfGet(self, kSlot_ground_z);
  SelfSetAt(self, kSlot_voet_z, 0, groundZ);
  SelfSetAt(self, kSlot_voet_z, 1, groundZ);
  int me = SelfId(self);
  Add(me, kSlot_zspd, (2 * SelfGet(self, kSlot_draw_radius) - SelfGet(self, kSlot_z)) * 0.2);
  Damp(me, 0.8);
  FloatHead(self);
  double teller = SelfGet(self, kSlot_stap_teller) +
                  Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)});
  SelfSet(self, kSlot_stap_teller, teller);
  double stride = SelfGet(self, kSlot_stap_snelheid);
  if (!Below(teller, stride)) {
    SelfSet(self, kSlot_stap_teller, teller - stride);
    double index = SelfGet(self, kSlot_stap_index);
    Script(osl_Script_stap_voet, self, other, {index});
    SelfSet(self, kSlot_stap_index, 1 - index);
  }
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  if (!ExistsReal(self, other, item)) SelfSet(self, kSlot_item, kNoone);
  item = static_cast<int>(SelfGet(self, kSlot_item));
  bool restingItem = !Same(item, kNoone) && Truthy(Get(item, kSlot_sleep_item)) && !Truthy(Get(item, kSlot_is_capsule));
  if (!restingItem)
    Add(me, kSlot_zspd, LengthY(1, 180 * SelfGet(self, kSlot_stap_teller) / SelfGet(self, kSlot_stap_snelheid)));
}

// Stage 11: a rider's feet rest on the carrier's shoulders. Without another
// character there are no shoulders to read, and the feet stay where they are.
void OnShoulders(CInstance* self) {
  FloatHead(self);
  int buur = static_cast<int>(SelfGet(self, kSlot_buur));
  if (Same(buur, kNoone)) return;
  double lift = SelfGet(self, kSlot_draw_radius) * 0.5;
  Vec3 up = {Get(buur, kSlot_up_x), Get(buur, kSlot_up_y), Get(buur, kSlot_up_z)};
  for (int i = 0; i < 2; ++i) {
    SelfSetAt(self, kSlot_voet_x, i, GetAt(buur, kSlot_schouder_x, i) + up.x * lift);
    SelfSetAt(self, kSlot_voet_y, i, GetAt(buur, kSlot_schouder_y, i) + up.y * lift);
    SelfSetAt(self, kSlot_voet_z, i, GetAt(buur, kSlot_schouder_z, i) + up.z * lift);
  }
}

// Stage 12: in the air the legs hang from the hips and the head has no
// gravity; below 1.25 body radii the character lands with a sound, and while
// falling it looks for something to land on.
void InTheAir(CInstance* self, CInstance* other) {
  double r = SelfGet(self, kSlot_draw_radius);
  Vec3 up = Axis(self, kSlot_up_x, kSlot_up_y, kSlot_up_z);
  double z = SelfGet(self, kSlot_z);
  for (int i = 0; i < 2; ++i) {
    SelfSetAt(self, kSlot_voet_x, i, SelfGetAt(self, kSlot_heup_x, i) - 2 * r * up.x);
    SelfSetAt(self, kSlot_voet_y, i, SelfGetAt(self, kSlot_heup_y, i) - 2 * r * up.y);
    SelfSetAt(self, kSlot_voet_z, i, z - 2 * r * up.z);
  }
  int head = RefIn(self, kSlot_hoofd);
  Set(head, kSlot_grav, 0.5 * SelfGet(self, kSlot_vallen));
  if (Below(z, 1.25 * r)) {
    SelfSet(self, kSlot_on_ground, 1);
    SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) * 0.7);
    Set(head, kSlot_zspd, Get(head, kSlot_zspd) * 0.7);
    int me = SelfId(self);
    ScriptAt(kScript_sound_world, self, other,
             {X(me), Y(me), z, kLandingSound, 0.8 * SelfGet(self, kSlot_man_pitch), 0.6});
  }
  if (!Truthy(SelfGet(self, kSlot_on_ground)) && Below(SelfGet(self, kSlot_zspd), 0))
    ScriptAt(kScript_man_spring_op_iets, self, other, {});
}

// Stage 13: a held item takes the hands; on a support they keep the pose
// stage 9 gave them; free hands swing with the stride, reach forward in the
// air, go up for holding up, reach out while held out (the neighbour towards
// what the player character holds, never past it) and go up beside the head
// in the far-away pose, each easing towards its shoulder plus its offset.
// Then the hand sub-instances are put on their points.
void Hands(CInstance* self, CInstance* other) {
  if (!ExistsReal(self, other, static_cast<int>(SelfGet(self, kSlot_item)))) SelfSet(self, kSlot_item, kNoone);
  if (!Same(SelfGet(self, kSlot_item), kNoone)) {
    Script(osl_Script_man_hold_item, self, other, {});
  } else if (Same(SelfGet(self, kSlot_staat_op), kNoone)) {
    double r = SelfGet(self, kSlot_draw_radius);
    double w = Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)}) *
               r * 0.66;
    Vec3 side = Axis(self, kSlot_side_x, kSlot_side_y, kSlot_side_z);
    Vec3 up = Axis(self, kSlot_up_x, kSlot_up_y, kSlot_up_z);
    Vec3 fwd = Axis(self, kSlot_for_x, kSlot_for_y, kSlot_for_z);
    double handsOut = SelfGet(self, kSlot_houd_handen_op);
    int me = SelfId(self);
    for (int i = 0; i < 2; ++i) {
      double s = 2 * i - 1;
      double p = 180 * (i + SelfGet(self, kSlot_stap_index) + 1) +
                 180 * SelfGet(self, kSlot_stap_teller) / SelfGet(self, kSlot_stap_snelheid);
      double f = LengthX(w, p);
      if (!Truthy(SelfGet(self, kSlot_on_ground))) f = w - 2;
      double h = -r - std::fabs(LengthY(0.05 * w, p));
      if (Truthy(SelfGet(self, kSlot_hold_up))) h = r;
      Vec3 o = {side.x * r * 0.6 * s + up.x * h + fwd.x * f, side.y * r * 0.6 * s + up.y * h + fwd.y * f,
                side.z * r * 0.6 * s + up.z * h + fwd.z * f};
      if (Truthy(handsOut)) {
        double a = SelfGet(self, kSlot_angle), reach = 2.2 * r;
        int held = RefOf(kObject_man, kSlot_item);
        if (ObjectOf(me) == kObject_buurman && held != kNoone) {
          double ix = X(held), iy = Y(held);
          a = Direction(X(me), Y(me), ix, iy);
          reach = std::min(reach, Script(osl_Script_point_dist, self, other, {X(me), Y(me), ix, iy}));
        }
        o = {LengthX(reach, a - 5 * s), LengthY(reach, a - 5 * s), -0.5 * r};
      }
      if (Truthy(SelfGet(self, kSlot_man_ver_weg)))
        o = {side.x * r * s + up.x * 1.5 * r + fwd.x * 0.5 * f, side.y * r * s + up.y * 1.5 * r + fwd.y * 0.5 * f,
             side.z * r * s + up.z * 1.5 * r + fwd.z * 0.5 * f};
      double e = 0.5 - 0.1 * handsOut;
      for (auto [hand, shoulder, off] : {std::tuple{kSlot_hand_x, kSlot_schouder_x, o.x},
                                         {kSlot_hand_y, kSlot_schouder_y, o.y}, {kSlot_hand_z, kSlot_schouder_z, o.z}}) {
        double now = SelfGetAt(self, hand, i);
        SelfSetAt(self, hand, i, now + (SelfGetAt(self, shoulder, i) + off - now) * e);
      }
    }
  }
  for (int i = 0; i < 2; ++i) {
    int hand = static_cast<int>(SelfGetAt(self, kSlot_hand, i));
    SetBuiltin(hand, g_VAR_x, SelfGetAt(self, kSlot_hand_x, i));
    SetBuiltin(hand, g_VAR_y, SelfGetAt(self, kSlot_hand_y, i));
    Set(hand, kSlot_z, SelfGetAt(self, kSlot_hand_z, i));
  }
}

// Stage 14: each striding foot advances a tenth; a planted one sounds a
// footstep by the surface (open ground, a ladder, any other support, the
// last two at the foot that strides next); the foot sub-instances glide
// between their stride's start and target.
void Feet(CInstance* self, CInstance* other) {
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  double pitch = SelfGet(self, kSlot_man_pitch);
  for (int i = 0; i < 2; ++i) {
    double t = SelfGetAt(self, kSlot_voet_lerp_t, i);
    if (Below(t, 1)) {
      t += 0.1;
      SelfSetAt(self, kSlot_voet_lerp_t, i, t);
      if (!Below(t, 1)) {
        SelfSetAt(self, kSlot_voet_lerp_t, i, 1);
        int k = i;
        double sound, gain;
        if (Same(support, kNoone)) {
          sound = Choose({0, 1, 2, 3, 4, 5});
          gain = 0.25;
        } else {
          k = static_cast<int>(SelfGet(self, kSlot_stap_index));
          if (ObjectOf(support) == kLadder || ObjectOf(RefOf(support, kSlot_ander)) == kLadder) {
            sound = Choose({55, 54});
            gain = 0.1;
          } else {
            sound = Choose({8, 6, 7});
            gain = 0.3;
          }
        }
        double p = QXOSL_random_range(0.9, 1) * pitch;
        ScriptAt(kScript_sound_world, self, other,
                 {SelfGetAt(self, kSlot_voet_x, k), SelfGetAt(self, kSlot_voet_y, k), SelfGetAt(self, kSlot_voet_z, k),
                  sound, p, gain});
      }
    }
    int foot = static_cast<int>(SelfGetAt(self, kSlot_voet, i));
    t = SelfGetAt(self, kSlot_voet_lerp_t, i);
    SetBuiltin(foot, g_VAR_x,
               Script(osl_Script_ease, self, other, {SelfGetAt(self, kSlot_voet_xprev, i), SelfGetAt(self, kSlot_voet_x, i), t}));
    SetBuiltin(foot, g_VAR_y,
               Script(osl_Script_ease, self, other, {SelfGetAt(self, kSlot_voet_yprev, i), SelfGetAt(self, kSlot_voet_y, i), t}));
    Set(foot, kSlot_z,
        Script(osl_Script_ease, self, other, {SelfGetAt(self, kSlot_voet_zprev, i), SelfGetAt(self, kSlot_voet_z, i), t}));
  }
}

}  // namespace

void osl_Object_man_parent_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Step_0");
  BodyStep step;
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  FindOther(self, other);
  trace.Line(3);
  Script(osl_Script_man_set_positioning_vars, self, other, {});
  trace.Line(4);
  CheckSupport(self, other);
  trace.Line(5);
  CheckItem(self, other);
  trace.Line(6);
  if (!Same(SelfGet(self, kSlot_staat_op), kNoone)) {
    EnterSupport(self, &step);
    if (Truthy(Get(static_cast<int>(SelfGet(self, kSlot_staat_op)), kSlot_is_capsule))) {
      trace.Line(7);
      StandOnBeam(self, other, &step);
    } else {
      trace.Line(8);
      StandOnSupport(self, &step);
    }
    trace.Line(9);
    HoldOnSupport(self, step);
  } else if (Truthy(SelfGet(self, kSlot_on_ground))) {
    trace.Line(10);
    OnGround(self, other);
  } else if (Truthy(SelfGet(self, kSlot_op_schouders))) {
    trace.Line(11);
    OnShoulders(self);
  } else {
    trace.Line(12);
    InTheAir(self, other);
  }
  trace.Line(13);
  Hands(self, other);
  trace.Line(14);
  Feet(self, other);
}
