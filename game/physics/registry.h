// registry.h -- the world controller's collider registry as the static
// marking and the culling use it: the collider class of an instance and
// appending to and removing from the registry's lists.
#pragma once

#include "game/physics/physics_support.h"

namespace game {

enum class ColliderClass { kBeam, kPost, kBall, kNone };

// The list pair of a class: the dynamic list and the static one (posts
// have only misc_collider).
inline GameList DynamicList(ColliderClass c) {
  using namespace game_ids;
  switch (c) {
    case ColliderClass::kBeam: return {kWorld, kSlot_capsule_obj, kSlot_capsule_count};
    case ColliderClass::kPost: return {kWorld, kSlot_misc_collider, kSlot_misc_collider_count};
    default: return {kWorld, kSlot_ball_obj, kSlot_ball_count};
  }
}
inline GameList StaticList(ColliderClass c) {
  using namespace game_ids;
  switch (c) {
    case ColliderClass::kBeam: return {kWorld, kSlot_static_capsule_obj, kSlot_static_capsule_count};
    case ColliderClass::kPost: return {kWorld, kSlot_misc_collider, kSlot_misc_collider_count};
    default: return {kWorld, kSlot_static_ball_obj, kSlot_static_ball_count};
  }
}

// Whether inst's object is k or descends from k.
bool IsOfObject(CInstance* self, CInstance* other, int inst, int k);
// Beam, post or ball, tested in that order; kNone for anything else.
ColliderClass ClassOf(CInstance* self, CInstance* other, int inst);

// Appends id to a registry list unless it is listed there already.
inline void RegistryAppend(const GameList& list, int id) {
  if (!ListHolds(list, id)) ListAppend(list, id);
}

}  // namespace game
