// instance_world.h -- what instances, objects and event dispatch need of the
// room, the frame loop's deferred lists, the collision tree and the layers;
// each owner installs its entries. Null entries: no room, nothing pending,
// no collision tree.
#pragma once

#include "engine/sprite/sprite_rect.h"

struct CInstance;

using InstanceVisit = void (*)(CInstance* instance, void* context);

// Start-up fills every entry: the deferred lists and the collision world
// (engine/room), the room switch (engine/app/room_switch.cpp), the physics
// body (engine/physics/physics_world.cpp); it leaves none null.
struct InstanceWorldHooks {
  // ---- the running room
  CInstance* (*activeHead)() = nullptr;       // first of the active list (links m_pNext)
  bool (*roomChangePending)() = nullptr;      // a room change is pending (New_Room != -1)
  bool (*roomPersistent)() = nullptr;         // the current room is persistent
  // Re-sorts an instance into the active list by its depth (object change).
  void (*resortActive)(CInstance* instance) = nullptr;
  // ---- the frame loop's deferred lists
  void (*queueObjectChange)(CInstance* instance) = nullptr;  // unless listed already
  void (*queueDepthChange)(CInstance* instance) = nullptr;   // unless listed already
  void (*removeFromDeferred)(CInstance* instance) = nullptr; // a dying instance
  void (*forEachPendingChange)(InstanceVisit visit, void* context) = nullptr;
  void (*forEachPendingActivation)(InstanceVisit visit, void* context) = nullptr;
  // ---- collision tree
  void (*collisionMarkDirty)(CInstance* instance) = nullptr;
  void (*collisionRemove)(CInstance* instance) = nullptr;
  void (*collisionUpdate)(CInstance* instance, const tagQXRECT& oldBox) = nullptr;
  // ---- layers (second-generation data)
  void (*layerActivation)(CInstance* instance, bool activate) = nullptr;
  // ---- physics: destroys the instance's body in the room's world; and
  // gives it the body its object's physics settings describe instead (an
  // object change)
  void (*destroyPhysicsBody)(CInstance* instance) = nullptr;
  void (*rebuildPhysicsBody)(CInstance* instance) = nullptr;
};
extern InstanceWorldHooks g_InstanceWorldHooks;

// Puts the instance on the collision tree's dirty list (when there is a tree).
inline void Instance_CollisionMarkDirty(CInstance* instance) {
  if (g_InstanceWorldHooks.collisionMarkDirty) g_InstanceWorldHooks.collisionMarkDirty(instance);
}
