// static_marking.cpp -- colliders moved between the world controller's
// dynamic and static lists, with their is_static flag (and a beam's second
// end's); the collider class the culling shares.
#include "game/common/scripts.h"
#include "game/physics/physics_support.h"
#include "game/physics/registry.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace game {

bool IsOfObject(CInstance* self, CInstance* other, int inst, int k) {
  int object = static_cast<int>(GetBuiltin(inst, g_VAR_object_index));
  if (object == k) return true;
  return Builtin(self, other, g_FUNC_object_is_ancestor, {static_cast<double>(object), static_cast<double>(k)}) > 0.5;
}

ColliderClass ClassOf(CInstance* self, CInstance* other, int inst) {
  if (IsOfObject(self, other, inst, kObject_obj_capsule)) return ColliderClass::kBeam;
  if (IsOfObject(self, other, inst, kObject_obj_cylinder)) return ColliderClass::kPost;
  if (IsOfObject(self, other, inst, kObject_obj_ball)) return ColliderClass::kBall;
  return ColliderClass::kNone;
}

}  // namespace game

// Everything that is not a beam is handled as a ball.
GAME_SCRIPT(mark_as_static) {
  QXStackTraceNode trace("osl_Script_mark_as_static");
  (void)argc;
  Zero(result);
  int inst = ArgInt(args, 0);
  if (Truthy(Get(inst, kSlot_is_static))) return result;
  Set(inst, kSlot_is_static, 1);
  ColliderClass c = IsOfObject(self, other, inst, kObject_obj_capsule) ? ColliderClass::kBeam : ColliderClass::kBall;
  if (c == ColliderClass::kBeam) Set(Ander(inst), kSlot_is_static, 1);
  ListRemove(self, other, DynamicList(c), inst);
  RegistryAppend(StaticList(c), inst);
  return result;
}

GAME_SCRIPT(unmark_as_static) {
  QXStackTraceNode trace("osl_Script_unmark_as_static");
  (void)argc;
  Zero(result);
  int inst = ArgInt(args, 0);
  // A body whose Create gave it no flag was never marked (its Destroy may
  // still come here).
  if (!Truthy(GetOr0(inst, kSlot_is_static))) return result;
  Set(inst, kSlot_is_static, 0);
  ColliderClass c = IsOfObject(self, other, inst, kObject_obj_capsule) ? ColliderClass::kBeam : ColliderClass::kBall;
  if (c == ColliderClass::kBeam) {
    int ander = Ander(inst);
    if (Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(ander)}) > 0.5)
      Set(ander, kSlot_is_static, 0);
  }
  ListRemove(self, other, StaticList(c), inst);
  RegistryAppend(DynamicList(c), inst);
  return result;
}
