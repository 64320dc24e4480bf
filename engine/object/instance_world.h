// instance_world.h -- the running world the instances live in: the running
// room's active list kept by depth and its deactivated list, whether that
// room persists, the pending room change, and the deferred change lists
// that scripts fill during an event pass. The room sets which room is
// running (Run_Room) and applies the lists between the passes
// (engine/room/deferred_changes.h); instances, events and with blocks read
// and fill the world here.
// What lies above this layer (an instance's layer element, its physics
// body) is told through InstanceWorldHooks.
#pragma once

struct CInstance;

using InstanceVisit = void (*)(CInstance* instance, void* context);

// A doubly linked list of instances through their m_pNext / m_pPrev links.
struct RoomInstanceList {
  CInstance* first = nullptr;
  CInstance* last = nullptr;
  int count = 0;
};

// What of a live room its instances live in: the active list, kept in depth
// order, the deactivated list, and whether the room persists. A room
// (engine/room/room.h) is one; the running room's is g_RunInstances.
class RoomInstances {
 public:
  // Places an instance in the active list by its depth (its sorted depth
  // becomes its depth).
  void InsertByDepth(CInstance* instance);
  // The same, walking back from `from` (an instance of the active list, or
  // null for the head) instead of from the tail; answers the instance it was
  // placed after (null: at the head). A caller placing instances from the
  // deepest down in a list in depth order walks it once.
  CInstance* InsertByDepthFrom(CInstance* instance, CInstance* from);
  // Moves an instance of the active list to the place its current depth
  // gives (a changed depth or object); nothing for one not in that list.
  void ResortInstance(CInstance* instance);
  // Takes a dying instance out of whichever of the two lists holds it.
  void RemoveDeadInstance(CInstance* instance);

  RoomInstanceList m_Active;
  RoomInstanceList m_Deactive;
  bool m_persistent = false;

  // Takes the instance out of the list, its links cleared.
  static void Unlink(RoomInstanceList& list, CInstance* instance);

 protected:
  // The list that holds the instance, or null.
  RoomInstanceList* ListOf(CInstance* instance);
  static void Append(RoomInstanceList& list, CInstance* instance);
};

// The running room's lists, or null: set with the running room.
extern RoomInstances* g_RunInstances;

// The first instance of the running room's active list (links m_pNext), or null.
inline CInstance* World_ActiveHead() { return g_RunInstances ? g_RunInstances->m_Active.first : nullptr; }
// The running room is persistent.
inline bool World_RoomPersistent() { return g_RunInstances != nullptr && g_RunInstances->m_persistent; }
// Re-sorts an instance into the running room's active list by its depth.
inline void World_ResortActive(CInstance* instance) {
  if (g_RunInstances) g_RunInstances->ResortInstance(instance);
}

// The pending room change: ROOM_NONE, a room index, or one of the frame
// loop's codes (engine/room/run_state.h).
constexpr int ROOM_NONE = -1;  // nothing pending
extern int New_Room;
inline bool World_RoomChangePending() { return New_Room != ROOM_NONE; }

// A flat growable list of instances: room for 32 when first used, doubled
// when full. The lists stay short, so they are searched linearly.
struct DeferredInstanceList {
  CInstance** items = nullptr;
  int count = 0;
  int capacity = 0;

  bool Contains(const CInstance* instance) const;
  // Appends the instance unless it stands in the list already; true when added.
  bool AddUnique(CInstance* instance);
  // Takes the instance out, keeping the order of the rest; true when it was there.
  bool Remove(const CInstance* instance);
  void Clear() { count = 0; }
  void Free();
  // Visits the listed instances in order. A visit may append (an object
  // change made while iterating): the count is read again each time.
  void ForEach(InstanceVisit visit, void* context) const {
    for (int i = 0; i < count; ++i) visit(items[i], context);
  }
};

extern DeferredInstanceList g_InstanceChangeArray;       // object changes (applied by RelinkObjectTypes)
extern DeferredInstanceList g_InstanceChangeDepth;       // depth changes (applied by ChangeInstanceDepths)
extern DeferredInstanceList g_InstanceActivateDeactive;  // activations and deactivations (CRoom::UpdateActive)

// Forgets an instance that is being destroyed: out of all three lists, and
// out of the running room's lists while activations are pending.
void RemoveFromActiveLists(CInstance* instance);
// Empties the three lists and frees their memory.
void DeferredLists_Free();

// What the world tells the layers above of an instance. Start-up fills every
// entry: the layers (engine/room/layer_runtime.cpp), the physics body
// (engine/physics/physics_world.cpp); it leaves none null.
struct InstanceWorldHooks {
  // ---- layers (second-generation data)
  void (*layerActivation)(CInstance* instance, bool activate) = nullptr;
  // ---- physics: destroys the instance's body in the room's world; and
  // gives it the body its object's physics settings describe instead (an
  // object change)
  void (*destroyPhysicsBody)(CInstance* instance) = nullptr;
  void (*rebuildPhysicsBody)(CInstance* instance) = nullptr;
};
extern InstanceWorldHooks g_InstanceWorldHooks;
