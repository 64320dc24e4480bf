// registry.h -- the world controller's collider registry as the static
// marking and the culling use it: the collider class of an instance and
// appending to and removing from the registry's lists.
#pragma once

#include "game/common/scripts.h"

namespace game {

enum class ColliderClass { kBeam, kPost, kBall, kNone };

// The list pair of a class: the dynamic list and the static one (posts
// have only misc_collider).
struct RegistryList {
  int slot, countSlot;
};

inline RegistryList DynamicList(ColliderClass c) {
  using namespace game_ids;
  switch (c) {
    case ColliderClass::kBeam: return {kSlot_capsule_obj, kSlot_capsule_count};
    case ColliderClass::kPost: return {kSlot_misc_collider, kSlot_misc_collider_count};
    default: return {kSlot_ball_obj, kSlot_ball_count};
  }
}
inline RegistryList StaticList(ColliderClass c) {
  using namespace game_ids;
  switch (c) {
    case ColliderClass::kBeam: return {kSlot_static_capsule_obj, kSlot_static_capsule_count};
    case ColliderClass::kPost: return {kSlot_misc_collider, kSlot_misc_collider_count};
    default: return {kSlot_static_ball_obj, kSlot_static_ball_count};
  }
}

// Whether inst's object is k or descends from k.
bool IsOfObject(CInstance* self, CInstance* other, int inst, int k);
// Beam, post or ball, tested in that order; kNone for anything else.
ColliderClass ClassOf(CInstance* self, CInstance* other, int inst);

bool ListHolds(const RegistryList& list, int id);
// Appends id to the world's list unless it is listed there already.
void RegistryAppend(const RegistryList& list, int id);
// Removes the first entry equal to id through remove_from_array.
void RegistryRemove(CInstance* self, CInstance* other, const RegistryList& list, int id);

}  // namespace game
