// culling.cpp -- far instances taken out of the collider registry, recorded
// as culled and deactivated, and brought back when the camera nears.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"
#include "game/physics/registry.h"
#include "game/world/world_support.h"

extern LinkVariableRecord g_VAR_instance_count;

using namespace game;
using namespace game_ids;

namespace {

bool HasStaticFlag(CInstance* self, CInstance* other, int inst) {
  return HasVariable(self, other, inst, "is_static") && Truthy(Get(inst, kSlot_is_static));
}

double CullMap() { return Get(kWorld, kSlot_cull_dict); }
const GameList kCulled = {kWorld, kSlot_culled_obj, kSlot_culled_obj_count};

}  // namespace

GAME_SCRIPT(obj_is_culled) {
  QXStackTraceNode trace("osl_Script_obj_is_culled");
  (void)argc;
  QXRValue found;
  QXRValue map(CullMap());
  QXRValue* findArgs[] = {&map, args[0]};
  QXOSL_CallLegacyFunction(self, other, found, 2, g_FUNC_ds_map_find_value.index, findArgs);
  result = (found.kind & KIND_MASK) == VALUE_UNDEFINED ? 0.0 : 1.0;
  return result;
}

GAME_SCRIPT(cull_object) {
  QXStackTraceNode trace("osl_Script_cull_object");
  (void)argc;
  Zero(result);
  int inst = ArgInt(args, 0);
  if (!Truthy(Get(inst, kSlot_should_cull))) return result;
  // Culled once only: a second call would record it twice.
  if (Script(osl_Script_obj_is_culled, self, other, {static_cast<double>(inst)}) > 0.5) return result;
  ColliderClass c = ClassOf(self, other, inst);
  if (c != ColliderClass::kNone) {
    // Out of both lists of its class: an item whose flag was set directly
    // may still stand in the other one.
    ListRemove(self, other, DynamicList(c), inst);
    if (c != ColliderClass::kPost) ListRemove(self, other, StaticList(c), inst);
  }
  QXRValue key(GetBuiltin(inst, g_VAR_id)), one(1.0);
  QXOSL_ds_map_add(static_cast<int>(CullMap()), &key, &one);
  ListAppend(kCulled, inst);
  Builtin(self, other, g_FUNC_instance_deactivate_object, {static_cast<double>(inst)});
  return result;
}

GAME_SCRIPT(uncull_object) {
  QXStackTraceNode trace("osl_Script_uncull_object");
  (void)argc;
  Zero(result);
  int inst = ArgInt(args, 0);
  if (!Truthy(Get(inst, kSlot_should_cull))) return result;
  // Activated first: a deactivated instance has no variables to test.
  Builtin(self, other, g_FUNC_instance_activate_object, {static_cast<double>(inst)});
  ColliderClass c = ClassOf(self, other, inst);
  if (c != ColliderClass::kNone)
    RegistryAppend(HasStaticFlag(self, other, inst) ? StaticList(c) : DynamicList(c), inst);
  QXRValue map(CullMap()), key(GetBuiltin(inst, g_VAR_id)), ignored;
  QXRValue* deleteArgs[] = {&map, &key};
  QXOSL_CallLegacyFunction(self, other, ignored, 2, g_FUNC_ds_map_delete.index, deleteArgs);
  ListRemove(self, other, kCulled, inst);
  return result;
}

namespace {

constexpr double kCullDistanceSquared = 1400.0 * 1400.0;
constexpr int kCullWindow = 100;

// The camera an instance is measured from: its own, or the world's when it
// names no live camera (an instance whose Create gave it none), so the cull
// and the uncull measure such an instance from one point.
int CameraOf(CInstance* self, CInstance* other, int inst, int worldCamera) {
  QXRValue v;
  QXOSL_Variable_GetValue(inst, kSlot_camera, ARRAY_INDEX_NONE, &v);
  if (HasValue(v)) {
    int cam = INT32_RValue(&v);
    if (QXOSL_instance_exists(self, other, cam)) return cam;
  }
  return worldCamera;
}

double SquaredFrom(CInstance* self, CInstance* other, int cam, int inst) {
  return Script(osl_Script_point_dist_squared, self, other, {X(cam), Y(cam), X(inst), Y(inst)});
}

}  // namespace

// One cull window over the live instances and one uncull window over the
// culled record, each of 101 positions; both move on by 100 every call.
GAME_SCRIPT(manage_culling) {
  QXStackTraceNode trace("osl_Script_manage_culling");
  (void)argc;
  (void)args;
  Zero(result);
  trace.Line(1);
  double wait = SelfGet(self, kSlot_no_cull_frames);
  if (Above(wait, 0)) {
    SelfSet(self, kSlot_no_cull_frames, wait - 1);
    return result;
  }
  int worldCamera = static_cast<int>(SelfGet(self, kSlot_camera));
  trace.Line(2);
  double start = SelfGet(self, kSlot_cull_start_index);
  int position = 0;
  With(self, other, kWithAll, [&](CInstance* s, CInstance* o) {
    ++position;
    if (Below(position, start) || Above(position, start + kCullWindow)) return;
    int inst = SelfId(s);
    if (!HasVariable(s, o, inst, "should_cull") || !(std::trunc(SelfGet(s, kSlot_should_cull)) > 0)) return;
    int cam = CameraOf(s, o, inst, worldCamera);
    if (Above(SquaredFrom(s, o, cam, inst), kCullDistanceSquared))
      Script(osl_Script_cull_object, s, o, {static_cast<double>(inst)});
  });
  trace.Line(3);
  start += kCullWindow;
  QXRValue count;
  Variable_GetValue_Direct(self, g_VAR_instance_count.id, ARRAY_INDEX_NONE, &count);
  if (!Below(start, Real(count))) start = 0;
  SelfSet(self, kSlot_cull_start_index, start);
  trace.Line(4);
  double uncullStart = SelfGet(self, kSlot_uncull_start_index);
  for (int j = 0; Below(j, SelfGet(self, kSlot_culled_obj_count)); ++j) {
    if (Below(j, uncullStart) || Above(j, uncullStart + kCullWindow)) continue;
    int o = static_cast<int>(SelfGetAt(self, kSlot_culled_obj, j));
    if (Below(SquaredFrom(self, other, worldCamera, o), kCullDistanceSquared))
      Script(osl_Script_uncull_object, self, other, {static_cast<double>(o)});
  }
  uncullStart += kCullWindow;
  if (!Below(uncullStart, SelfGet(self, kSlot_culled_obj_count))) uncullStart = 0;
  SelfSet(self, kSlot_uncull_start_index, uncullStart);
  return result;
}
