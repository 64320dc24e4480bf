// object.h -- object resources: CObjectZU (defaults of new instances, parent,
// physics settings, event tables, instance lists), the registry by object
// index and the event lookup along the parent chain.
#pragma once

#include <cstdint>

#include "engine/core/hash_table.h"
#include "engine/core/linked_list.h"
#include "engine/core/target_ids.h"

struct CEvent;
struct CInstance;
struct DataChunk;
class ChunkCursor;

constexpr int OBJECT_EVENT_TYPES = 15;

// Flag bits of CObjectZU::m_flags.
constexpr uint32_t OBJECT_SOLID = 1u << 0;
constexpr uint32_t OBJECT_VISIBLE = 1u << 1;
constexpr uint32_t OBJECT_PERSISTENT = 1u << 2;
constexpr uint32_t OBJECT_COLLISION_EVENTS = 1u << 3;  // takes part in collision events
constexpr uint32_t OBJECT_COLLISIONS = 1u << 4;        // its instances enter the collision tree
constexpr uint32_t OBJECT_FLAGS_CLEARED = OBJECT_VISIBLE | OBJECT_COLLISIONS;

struct ObjectPhysicsPoint {
  float x, y;
};

// One event type's table: events by subtype; a slot may be null.
struct ObjectEventTable {
  int32_t count = 0;
  CEvent** events = nullptr;
};

struct CObjectZU {
  explicit CObjectZU(int index);
  ~CObjectZU();
  CObjectZU(const CObjectZU&) = delete;
  CObjectZU& operator=(const CObjectZU&) = delete;

  void Clear();
  void SetName(const char* text);
  // Takes a memory-manager string as the name without copying.
  void SetNameRef(char* text);
  const char* GetName() const { return m_pName; }
  // Empties both instance lists (the instances stay alive).
  void ClearInstanceInfo();

  // The slot of (type, subtype), growing the table with empty events; null
  // for a type outside 0-14, a negative subtype or one past the subtype limit.
  CEvent* QXCreateEvent(int type, int subtype);
  // Fills the object from its record; false (the chunk failed) when the
  // record runs outside the data file or holds an event subtype past the limit.
  bool LoadFromChunk(DataChunk& chunk, uint32_t recordOffset);
  bool Compile();

  // Own event with code, or null. A type above 14 or a negative subtype is
  // the fatal "Invalid event argument".
  CEvent* GetEventDirect(int type, int subtype);
  // The event along the parent chain with the collision rule; found (when
  // given) receives the object whose table held it.
  CEvent* GetEventRecursive(int type, int subtype, int* found = nullptr);
  bool HasEventRecursive(int type, int subtype);
  bool IsDecendentOf(int index) const;

  void AddInstance(CInstance* instance);
  void RemoveInstance(CInstance* instance);

  uint32_t m_flags = OBJECT_FLAGS_CLEARED;
  int32_t m_spriteIndex = -1;
  int32_t m_depth = 0;
  int32_t m_parentIndex = -1;
  int32_t m_maskIndex = -1;
  char* m_pName = nullptr;
  int32_t m_index = 0;
  bool m_physicsEnabled = false;
  bool m_physicsSensor = false;
  int32_t m_physicsShape = 0;
  int32_t m_physicsGroup = 0;
  float m_physicsDensity = 0;
  float m_physicsRestitution = 0;
  float m_physicsLinearDamping = 0;
  float m_physicsAngularDamping = 0;
  float m_physicsFriction = 0;
  bool m_physicsAwake = false;
  bool m_physicsKinematic = false;
  int32_t m_physicsPointCount = 0;
  ObjectPhysicsPoint* m_pPhysicsPoints = nullptr;
  CObjectZU* m_pParent = nullptr;
  ObjectEventTable m_events[OBJECT_EVENT_TYPES];
  SLinkedList<CInstance> m_Instances;            // own instances
  SLinkedList<CInstance> m_Instances_Recursive;  // with-list: own and descendants'

  bool IsSolid() const { return (m_flags & OBJECT_SOLID) != 0; }
  bool IsVisible() const { return (m_flags & OBJECT_VISIBLE) != 0; }
  bool IsPersistent() const { return (m_flags & OBJECT_PERSISTENT) != 0; }
};

// Highest subtype an event table may hold: key codes, mouse, other and
// drawing subtypes stay below 256; collision subtypes name objects.
int Object_SubtypeLimit(int type);

// ---- registry
// Objects by index in a hash of 512 buckets, walked in its own order: bucket
// by bucket, which is ascending index only while there are fewer than 512
// objects. Unlike the other resource kinds they are not kept in a
// ResourceTable: the name is the object's own, and the find by name, the
// preparing, the parent patching and the structure dump all walk the
// registry's order, which a file of more objects sees.
extern Hash<CObjectZU>* g_ObjectHash;
extern int g_ObjectNumber;

void Object_Init();
// Reads the "OBJT" chunk (second pass); false and the chunk failed on bad data,
// with the registry left empty.
bool Object_Load(DataChunk& chunk);
bool Object_Prepare();
bool Object_Exists(int index);
CObjectZU* Object_Data(int index);
const char* Object_Name(int index);
int Object_Find(const char* name);
int Object_Add();
void Object_Delete(int index);
void Object_ClearAllInstanceInfo();
// Sets the parent pointers from the parent indices; a parent that would
// close a cycle is refused (reported, its pointer and index cleared).
void PatchParents();
// Index of an object whose parent chain loops back to it, -1 when none does.
int Object_FindParentLoop();
// Registers the "OBJT" reader, the preparation step and the seams the
// objects and instances serve.
void Object_Register();
void FINALIZE_Object_Main();
void FINALIZE_Object_Class();
