// culling.cpp -- far instances taken out of the collider registry, recorded
// as culled and deactivated, and brought back when the camera nears.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"
#include "game/physics/registry.h"

using namespace game;
using namespace game_ids;

namespace {

bool HasStaticFlag(CInstance* self, CInstance* other, int inst) {
  QXRValue target(static_cast<double>(inst)), name, found;
  QXCreateString(&name, "is_static");
  QXRValue* args[] = {&target, &name};
  QXOSL_CallLegacyFunction(self, other, found, 2, g_FUNC_variable_instance_exists.index, args);
  return Real(found) > 0.5 && Truthy(Get(inst, kSlot_is_static));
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
