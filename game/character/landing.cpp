// landing.cpp -- man_spring_op_iets: a falling character looks for the
// nearest support under its feet (beams and other two-ended bodies, fence
// pieces, balls and tyres, posts) and lands on it: the side it faces, a
// startled sheep, the go-kart and cart seats, the landing sounds, the
// momentum handed to a loose support and the tyre's bounce.
#include <cmath>

#include "game/character/character.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

// The nearest support met so far and the reach a later one must beat.
struct Search {
  double reach;
  int found = kNoone;
  double t = 0;
};

void Startle(int sheep) {
  Set(sheep, kSlot_panic_timer, 3);
  SetText(sheep, kSlot_state, "idle");
  Set(sheep, kSlot_loop_timer, 0.5);
}

// A two-ended body or fence piece: the distance from the probe under the
// character to the support's axis, measured with the support as the
// calling instance (where the measure leaves res_proj_dot), and the place
// along it, which must lie in the support's standing range.
void TryAxis(CInstance* support, CInstance* character, const Vec3& me, double radius, Search* search) {
  int id = SelfId(support);
  int ander = RefOf(id, kSlot_ander);
  Vec3 a = NodePos(id), b = NodePos(ander);
  double lift = GetOr0(id, kSlot_radius) + 2 * radius;
  double d = Script(osl_Script_point_line_distance_3d, support, character,
                    {me.x, me.y, me.z - lift, a.x, a.y, a.z, b.x, b.y, b.z, 1});
  if (!Below(d, search->reach)) return;
  double length = GetOr0(id, kSlot_length);
  // A support without a rest length has no places along it but its end.
  double t = Degenerate(std::fabs(length)) ? 0 : Get(id, kSlot_res_proj_dot) / length;
  if (Below(t, GetOr0(id, kSlot_min_sta_t)) || Above(t, GetOr0(id, kSlot_max_sta_t))) return;
  search->reach = d;
  search->found = id;
  search->t = t;
}

// A ball or post: the distance from the point above it to the character.
void TryTop(int id, const Vec3& me, double lift, Search* search, CInstance* self, CInstance* other) {
  Vec3 p = NodePos(id);
  double d = Script(osl_Script_point_dist_3d, self, other, {p.x, p.y, p.z + lift, me.x, me.y, me.z});
  if (!Below(d, search->reach)) return;
  search->reach = d;
  search->found = id;
  search->t = 0;
}

void SearchSupports(CInstance* self, CInstance* other, Search* search) {
  int me = SelfId(self);
  Vec3 pos = NodePos(me);
  double radius = SelfGet(self, kSlot_radius);
  double stood = SelfGet(self, kSlot_stond_op), item = SelfGet(self, kSlot_item);
  With(self, other, kObject_obj_capsule, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    if (!Truthy(GetOr0(id, kSlot_standable)) || Same(id, stood) || !Truthy(GetOr0(id, kSlot_leader))) return;
    int ander = RefOf(id, kSlot_ander);
    if (ander == kNoone || Same(id, item) || Same(ander, item)) return;
    TryAxis(s, o, pos, radius, search);
  });
  With(self, other, kObject_obj_hek, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    if (Same(id, stood) || RefOf(id, kSlot_ander) == kNoone) return;
    TryAxis(s, o, pos, radius, search);
  });
  With(self, other, kObject_obj_ball, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    if (!Truthy(GetOr0(id, kSlot_standable)) || Same(id, stood)) return;
    double share = ObjectOf(id) == kObject_obj_autoband ? 1 : 2;
    TryTop(id, pos, GetOr0(id, kSlot_radius) + share * radius, search, s, o);
  });
  With(self, other, kObject_obj_cylinder, [&](CInstance* s, CInstance* o) {
    int id = SelfId(s);
    if (!Truthy(GetOr0(id, kSlot_standable)) || Same(id, stood)) return;
    TryTop(id, pos, GetOr0(id, kSlot_radius) + 2 * radius, search, s, o);
  });
}

// Landing on a two-ended body or fence piece: the side faced along it, a
// sheep startled, the go-kart's and cart's seats with their sound, and the
// player character's landing sound elsewhere.
void LandOnAxis(CInstance* self, CInstance* other, int support) {
  bool landingSound = true;
  int ander = RefOf(support, kSlot_ander);
  Vec3 s = NodePos(support), a = NodePos(ander);
  SelfSet(self, kSlot_sta_kant, 1);
  double along = Direction(s.x, s.y, a.x, a.y);
  double turn = Builtin(self, other, g_FUNC_angle_difference, {SelfGet(self, kSlot_angle), along});
  if (Above(std::fabs(turn), 90)) SelfSet(self, kSlot_sta_kant, -1);
  if (ObjectOf(support) == kObject_obj_schaap) {
    Startle(support);
    landingSound = false;
  }
  if (ander != kNoone && ObjectOf(ander) == kObject_obj_schaap) {
    Startle(ander);
    landingSound = false;
  }
  int object = ObjectOf(support);
  if (object == kObject_obj_skelter || object == kObject_obj_karretje) {
    SelfSet(self, kSlot_sta_kant, 1);
    double sound = Choose({82, 83, 84, 85});
    double pitch = QXOSL_random_range(0.8, 1.1);
    ScriptAt(kScript_sound_world, self, other, {s.x, s.y, s.z, sound, pitch, 0.1});
    SelfSet(self, kSlot_sta_t, object == kObject_obj_skelter ? 0.2 : 0);
    landingSound = false;
  }
  if (landingSound && ObjectOf(SelfId(self)) == kObject_man) {
    int me = SelfId(self);
    double sound = Choose({8, 6, 7});
    ScriptAt(kScript_sound_world, self, other, {X(me), Y(me), SelfGet(self, kSlot_z), sound, 1, 1});
  }
}

// Landing on a ball or post: it takes the character's momentum, and a tyre
// bounces the character off again.
void LandOnTop(CInstance* self, CInstance* other, int support) {
  int me = SelfId(self), head = RefIn(self, kSlot_hoofd);
  AddVelocity(support, {SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd), SelfGet(self, kSlot_zspd)});
  if (ObjectOf(support) != kObject_obj_autoband) return;
  Vec3 p = NodePos(support);
  double sound = Choose({97, 98});
  double pitch = QXOSL_random_range(0.8, 1.2);
  ScriptAt(kScript_sound_world, self, other, {p.x, p.y, p.z, sound, pitch, 0.1});
  double angle = SelfGet(self, kSlot_angle);
  double dx = LengthX(1, angle), dy = LengthY(1, angle);
  for (int id : {me, head}) {
    Set(id, kSlot_zspd, 13);
    Set(id, kSlot_hspd, (Get(id, kSlot_hspd) + dx) * 1.5);
    Set(id, kSlot_vspd, (Get(id, kSlot_vspd) + dy) * 1.5);
  }
  Set(support, kSlot_wobble, 5);
  Set(support, kSlot_zspd, 3);
  SelfSet(self, kSlot_stond_op, kNoone);
  SelfSet(self, kSlot_staat_op, kNoone);
}

}  // namespace

GAME_SCRIPT(man_spring_op_iets) {
  QXStackTraceNode trace("osl_Script_man_spring_op_iets");
  (void)argc;
  (void)args;
  Zero(result);
  Search search{1.5 * SelfGet(self, kSlot_radius)};
  SearchSupports(self, other, &search);
  if (search.found != kNoone) {
    SelfSet(self, kSlot_staat_op, search.found);
    SelfSet(self, kSlot_sta_t, search.t);
  }
  trace.Line(2);
  int support = RefIn(self, kSlot_staat_op);
  if (support == kNoone) return result;
  SelfSet(self, kSlot_stond_op, support);
  if (Truthy(GetOr0(support, kSlot_is_capsule)))
    LandOnAxis(self, other, support);
  else
    LandOnTop(self, other, support);
  double t = SelfGet(self, kSlot_sta_t);
  SelfSetAt(self, kSlot_voet_t, 0, t);
  SelfSetAt(self, kSlot_voet_t, 1, t);
  SelfSet(self, kSlot_stap_teller, 0);
  return result;
}
