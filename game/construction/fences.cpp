// fences.cpp -- fences of posts: the post (lean, height, its spans and
// rails, breaking out into sticks when a hole opens beside it), the fence
// option between two posts, and the fence piece, a standable segment from
// its place to its next that bodies are pushed out of.
#include <vector>

#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

// A stick lying along a broken span (or standing for the post itself) that
// builds no span again by itself.
int LooseStick(double x, double y, double z, double angle) {
  int stick = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_stok);
  SetAlarmOf(stick, 0, 0);
  Set(stick, kSlot_z, z);
  Set(stick, kSlot_angle, angle);
  return stick;
}

double Direction(CInstance* self, CInstance* other, double x1, double y1, double x2, double y2) {
  return Builtin(self, other, g_FUNC_point_direction, {x1, y1, x2, y2});
}

// The post breaks out of its fence: a stick along every span from it and
// towards it (those spans leave their posts' lists), one for the post, and
// the post is destroyed.
void BreakOut(CInstance* self, CInstance* other, int me) {
  double x = X(me), y = Y(me), height = SelfGet(self, kSlot_height);
  for (int i = 0; Below(i, SelfGet(self, kSlot_next_hekjes_count)); ++i) {
    int n = IdOf(SelfGetAt(self, kSlot_next_hekjes, i));
    LooseStick((x + X(n)) * 0.5, (y + Y(n)) * 0.5, 0.75 * height, Direction(self, other, x, y, X(n), Y(n)));
  }
  With(self, other, kObject_obj_paaltje, [&](CInstance* q, CInstance* qOther) {
    int qid = SelfId(q);
    for (int i = 0; Below(i, SelfGetOr0(q, kSlot_next_hekjes_count)); ++i) {
      if (IdOf(SelfGetAt(q, kSlot_next_hekjes, i)) != me) continue;
      LooseStick((X(qid) + x) * 0.5, (Y(qid) + y) * 0.5, 0.75 * SelfGet(q, kSlot_height),
                 Direction(q, qOther, X(qid), Y(qid), x, y));
      ListRemove(q, qOther, {qid, kSlot_next_hekjes, kSlot_next_hekjes_count}, me);
    }
  });
  int post = QXOSL_instance_create(static_cast<float>(x), static_cast<float>(y), kObject_obj_stok);
  SetAlarmOf(post, 0, 0);
  DestroyId(self, other, me);
}

}  // namespace

void osl_Object_obj_paaltje_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_paaltje_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_radius, 8);
  SelfSet(self, kSlot_sta_radius, SelfGet(self, kSlot_radius));
  SelfSet(self, kSlot_sta_z_offset, 0);
  SelfSet(self, kSlot_x_start, X(me));
  SelfSet(self, kSlot_y_start, Y(me));
  SelfSet(self, kSlot_height, QXOSL_random_range(40, 50));
  SelfSet(self, kSlot_xoff, QXOSL_random_range(-3, 3));
  SelfSet(self, kSlot_yoff, QXOSL_random_range(-3, 3));
  SelfSet(self, kSlot_should_cull, 1);
  SelfSetAt(self, kSlot_next_hekjes, 0, kNoone);
  SelfSet(self, kSlot_next_hekjes_count, 0);
  SelfSet(self, kSlot_can_be_picked_up, 0);
  SelfSet(self, kSlot_player_made, 0);
  SelfSet(self, kSlot_checked, 0);
}

void osl_Object_obj_paaltje_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_paaltje_Step_0");
  int me = SelfId(self);
  trace.Line(1);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), 0));
  trace.Line(2);
  SelfSet(self, kSlot_ground_z, SelfGet(self, kSlot_radius) * 2);
  trace.Line(3);
  SelfSet(self, kSlot_standable, Same(SelfGet(self, kSlot_next_hekjes_count), 0) ? 1 : 0);
  trace.Line(4);
  int hole = Nearest(self, other, X(me), Y(me), kObject_obj_gat);
  if (hole != kNoone && Below(Script(osl_Script_point_dist, self, other, {X(me), Y(me), X(hole), Y(hole)}), 30)) {
    BreakOut(self, other, me);
    // A destroyed post offers no more options towards itself.
    return;
  }
  trace.Line(5);
  ScriptAt(kScript_create_hek_optie, self, other, {});
}

void osl_Object_obj_paaltje_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_paaltje_Draw_0");
  int me = SelfId(self);
  trace.Line(1);
  DrawColour(self, other, Colour(self, other, 0x705142));
  trace.Line(2);
  double xs = SelfGet(self, kSlot_x_start), ys = SelfGet(self, kSlot_y_start);
  SetBuiltin(me, g_VAR_x, xs + SelfGet(self, kSlot_xoff));
  SetBuiltin(me, g_VAR_y, ys + SelfGet(self, kSlot_yoff));
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z), radius = SelfGet(self, kSlot_radius);
  trace.Line(3);
  Script(osl_Script_line, self, other, {xs, ys, 0, x, y, z + radius, radius, 0});
  trace.Line(4);
  for (int i = 0; Below(i, SelfGet(self, kSlot_next_hekjes_count)); ++i) {
    int n = IdOf(SelfGetAt(self, kSlot_next_hekjes, i));
    if (!QXOSL_instance_exists(self, other, n)) continue;
    Script(osl_Script_line, self, other,
           {Lerp(xs, x, 0.75), Lerp(ys, y, 0.75), Lerp(0, z, 0.75), Lerp(Get(n, kSlot_x_start), X(n), 0.75),
            Lerp(Get(n, kSlot_y_start), Y(n), 0.75), Lerp(0, Get(n, kSlot_z), 0.75), radius, 1});
  }
}

void osl_Object_obj_hek_optie_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_optie_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_used, 0);
  SelfSet(self, kSlot_hek, kNoone);
  SelfSet(self, kSlot_is_item, 0);
  SelfSet(self, kSlot_standable, 0);
  SelfSet(self, kSlot_should_cull, 0);
  SelfSet(self, kSlot_z, 20);
  SelfSet(self, kSlot_grav, 0);
  SelfSet(self, kSlot_craftable, 1);
}

// An option goes, with its piece, once either of its posts is destroyed
// (a culled post still counts).
void osl_Object_obj_hek_optie_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_optie_Step_0");
  SelfSet(self, kSlot_destroy_hek, 0);
  for (int slot : {kSlot_paaltje1, kSlot_paaltje2})
    if (!Truthy(Script(osl_Script_instance_exists_real, self, other, {SelfGetOr0(self, slot)})))
      SelfSet(self, kSlot_destroy_hek, 1);
  if (!Same(SelfGet(self, kSlot_destroy_hek), 1)) return;
  int hek = SelfRef(self, kSlot_hek);
  if (Same(SelfGet(self, kSlot_used), 1) && QXOSL_instance_exists(self, other, hek)) DestroyId(self, other, hek);
  DestroyId(self, other, SelfId(self));
}

// The option is invisible.
void osl_Object_obj_hek_optie_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_optie_Draw_0");
  (void)self;
  (void)other;
}

void osl_Object_obj_hek_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_Create_0");
  SelfSet(self, kSlot_next, kNoone);
  SelfSet(self, kSlot_height, 0);
  SelfSet(self, kSlot_radius, 5);
  SelfSet(self, kSlot_is_capsule, 1);
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  SelfSet(self, kSlot_ander, SelfGet(self, kSlot_next));
  SelfSet(self, kSlot_min_sta_t, 0);
  SelfSet(self, kSlot_max_sta_t, 1);
  SelfSet(self, kSlot_sta_z_offset, -9);
  SelfSet(self, kSlot_sta_radius, 5);
  SelfSet(self, kSlot_standable, 1);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, 0);
  SelfSet(self, kSlot_allowed_sta_t_count, 0);
  ScriptAt(kScript_find_camera, self, other, {});
}

void osl_Object_obj_hek_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_Step_0");
  // A descendant whose own Create did not run this one's is no fence piece.
  if (!SelfHas(self, kSlot_next) || !SelfHas(self, kSlot_height)) return;
  int next = SelfRef(self, kSlot_next);
  if (next != kNoone && !Truthy(Script(osl_Script_instance_exists_real, self, other, {double(next)}))) {
    next = kNoone;
    SelfSet(self, kSlot_next, kNoone);
  }
  SelfSet(self, kSlot_z, SelfGet(self, kSlot_height));
  SelfSet(self, kSlot_ander, next);
  if (next != kNoone) Set(next, kSlot_z, SelfGet(self, kSlot_z));
}
