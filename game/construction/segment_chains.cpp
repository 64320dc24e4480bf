// segment_chains.cpp -- chains of points linked to their nearest partner of
// the same kind (walls, iron fences, the world's outer and middle edges):
// the link script, the two-pass rebuild, and the edge points' events.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// set_hek_next(object, max_distance, [exact]): links the calling point to
// the nearest instance of the object (exactly that object when exact is
// set) closer than max_distance, passing over itself and every instance
// whose own next is already the caller. Of equal distances the one visited
// first, the newer, wins.
GAME_SCRIPT(set_hek_next) {
  QXStackTraceNode trace("osl_Script_set_hek_next");
  if (MissingArgs(argc, 2)) return Zero(result);
  int object = ArgInt(args, 0);
  double best = Arg(args, 1);
  bool exact = Truthy(ArgOr(argc, args, 2, 0));
  int me = SelfId(self);
  double px = X(me), py = Y(me);
  int chosen = kNoone;
  trace.Line(1);
  With(self, other, object, [&](CInstance* c, CInstance* cOther) {
    int id = SelfId(c);
    if (id == me || SelfRef(c, kSlot_next) == me) return;
    if (exact && !ObjectIs(id, object)) return;
    double d = Script(osl_Script_point_dist, c, cOther, {X(id), Y(id), px, py});
    QXRValue dv(d), bv(best);
    if (QXCompareVal(&dv, &bv, g_OSLMathEpsilon) < 0) {
      chosen = id;
      best = d;
    }
  });
  trace.Line(2);
  SelfSet(self, kSlot_next, chosen);
  if (chosen != kNoone) {
    Set(chosen, kSlot_prev, me);
    SelfSet(self, kSlot_length, Script(osl_Script_point_dist, self, other, {px, py, X(chosen), Y(chosen)}));
  }
  return result;
}

void game::ClearChain(CInstance* self, CInstance* other, int object) {
  With(self, other, object, [](CInstance* p, CInstance*) {
    SelfSet(p, kSlot_next, kNoone);
    SelfSet(p, kSlot_prev, kNoone);
  });
}

void game::LinkChain(CInstance* self, CInstance* other, int object, double distance, bool exact) {
  With(self, other, object, [&](CInstance* p, CInstance* pOther) {
    if (exact)
      Script(osl_Script_set_hek_next, p, pOther, {double(object), distance, 1});
    else
      Script(osl_Script_set_hek_next, p, pOther, {double(object), distance});
  });
}

namespace {

struct EdgeKind {
  int object;
  double distance;
  bool exact;
  int worldAlarm;
};
constexpr EdgeKind kOuterEdge = {kObject_obj_wereld_rand, 300, false, 1};
constexpr EdgeKind kMiddleEdge = {kObject_obj_midden_rand, 250, true, 2};

void EdgeCreate(CInstance* self, CInstance* other, const EdgeKind& kind) {
  QXStackTraceNode trace("edge point Create");
  SelfSet(self, kSlot_next, kNoone);
  ScriptAt(kScript_find_camera, self, other, {});
  ClearChain(self, other, kind.object);
  LinkChain(self, other, kind.object, kind.distance, kind.exact);
  SelfSet(self, kSlot_should_cull, 1);
}

// The links go at once; the world's alarm links the rest in the next step,
// when the dying point has been removed.
void EdgeDestroy(CInstance* self, CInstance* other, const EdgeKind& kind) {
  ClearChain(self, other, kind.object);
  QXRValue one(1.0);
  With(self, other, kWorld, [&](CInstance* world, CInstance*) {
    Variable_SetValue_Direct(world, g_VAR_alarm.id, kind.worldAlarm, &one);
  });
}

}  // namespace

void osl_Object_obj_wereld_rand_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wereld_rand_Create_0");
  EdgeCreate(self, other, kOuterEdge);
}
void osl_Object_obj_wereld_rand_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wereld_rand_Destroy_0");
  EdgeDestroy(self, other, kOuterEdge);
}
// Edge points draw nothing in play.
void osl_Object_obj_wereld_rand_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wereld_rand_Draw_73");
  (void)self;
  (void)other;
}

void osl_Object_obj_midden_rand_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_midden_rand_Create_0");
  EdgeCreate(self, other, kMiddleEdge);
}
void osl_Object_obj_midden_rand_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_midden_rand_Destroy_0");
  EdgeDestroy(self, other, kMiddleEdge);
}
void osl_Object_obj_midden_rand_Draw_73(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_midden_rand_Draw_73");
  (void)self;
  (void)other;
}
