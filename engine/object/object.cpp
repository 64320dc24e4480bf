// object.cpp -- CObjectZU and the registry of objects by index: names,
// event tables, the parent links and the event lookup along them, and the
// instance lists of each object.
#include "engine/object/object.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"

// Keeps the object records in a hash by index and answers event, name and ancestry questions about
// them. Object_Data is the way in to a record and gives null for a missing one. Event lookups
// follow m_parentIndex through it, while the instance lists follow the m_pParent pointers, which
// PatchParents derives from those indices. A deleted record leaves the hash but stays allocated in
// g_DeletedObjects until FINALIZE_Object_Main frees both sets. Object_Init comes before the first
// insert; Object_Add calls it when there is no table.
Hash<CObjectZU>* g_ObjectHash = nullptr;
// The next index to hand out, not the number of live objects: Object_Delete leaves it unchanged,
// so with 10 slots and object 4 deleted the next Object_Add still takes index 10.
int g_ObjectNumber = 0;

namespace {

constexpr int kRegistryBuckets = 512;
constexpr int kSubtypeLimit = 256;  // key codes, mouse, other, drawing and gesture subtypes

// Objects deleted by scripts, kept for what still points at them.
std::vector<CObjectZU*> g_DeletedObjects;

// Checks no upper bound for the subtype; the lookups compare it with the table's own count
// instead.
bool ValidEventArgument(int type, int subtype) {
  if (type < 0 || type >= OBJECT_EVENT_TYPES || subtype < 0) {
    Error_Show_Action("Invalid event argument", true);
    return false;
  }
  return true;
}

}  // namespace

int Object_SubtypeLimit(int type) { return type == EVENT_COLLISION ? OBJECT_INDEX_LIMIT : kSubtypeLimit; }

// ---- CObjectZU

CObjectZU::CObjectZU(int index) {
  Clear();
  m_index = index;
}

CObjectZU::~CObjectZU() {
  Clear();
  MEM_FREE(m_pPhysicsPoints);
  m_pPhysicsPoints = nullptr;
}

// Releases the name and the events and restores the defaults, but leaves m_index and the physics
// fields as they are. The physics points are therefore released separately, in the destructor and
// on a reload.
void CObjectZU::Clear() {
  m_flags = OBJECT_FLAGS_CLEARED;
  m_spriteIndex = -1;
  m_depth = 0;
  m_parentIndex = -1;
  m_maskIndex = -1;
  m_pParent = nullptr;
  MEM_FREE(m_pName);
  m_pName = nullptr;
  for (ObjectEventTable& t : m_events) {
    for (int i = 0; i < t.count; ++i) CEvent_Free(t.events[i]);
    MEM_FREE(t.events);
    t.events = nullptr;
    t.count = 0;
  }
  m_Instances.Clear();
  m_Instances_Recursive.Clear();
}

void CObjectZU::SetName(const char* text) {
  MEM_FREE(m_pName);
  // An empty name is stored as null, which Object_Name turns back into "".
  m_pName = (text && *text) ? QXStrDup(text) : nullptr;
}

void CObjectZU::SetNameRef(char* text) {
  MEM_FREE(m_pName);
  // The object owns the string from here on: the next name change or Clear frees it.
  m_pName = text;
}

void CObjectZU::ClearInstanceInfo() {
  m_Instances.Clear();
  m_Instances_Recursive.Clear();
}

CEvent* CObjectZU::QXCreateEvent(int type, int subtype) {
  if (type < 0 || type >= OBJECT_EVENT_TYPES || subtype < 0 || subtype >= Object_SubtypeLimit(type)) return nullptr;
  ObjectEventTable& t = m_events[type];
  if (subtype >= t.count) {
    auto* grown = static_cast<CEvent**>(MEM_REALLOC(t.events, sizeof(CEvent*) * static_cast<size_t>(subtype + 1)));
    // Every new slot up to the wanted one gets an event. With count 3 and subtype 5, slots 3, 4
    // and 5 are created and count becomes 6. The lookups skip those without code through HasCode.
    for (int i = t.count; i <= subtype; ++i) grown[i] = new CEvent;
    t.events = grown;
    t.count = subtype + 1;
  }
  return t.events[subtype];
}

bool CObjectZU::Compile() {
  for (int type = 0; type < OBJECT_EVENT_TYPES; ++type) {
    for (int sub = 0; sub < m_events[type].count; ++sub) {
      CEvent* e = m_events[type].events[sub];
      if (!e) continue;
      // Set before compiling, because the error context reads these two to name the running event.
      // The object part, Current_Object, is set by Object_Prepare.
      Current_Event_Type = type;
      Current_Event_Number = sub;
      if (!e->Compile()) return false;
    }
  }
  return true;
}

CEvent* CObjectZU::GetEventDirect(int type, int subtype) {
  if (!ValidEventArgument(type, subtype)) return nullptr;
  const ObjectEventTable& t = m_events[type];
  if (subtype >= t.count) return nullptr;
  CEvent* e = t.events[subtype];
  // An event without code counts as absent, so a placeholder slot never hides an inherited event.
  return e && e->HasCode() ? e : nullptr;
}

// Walks this object and its ancestors by parent index for the event.
static CEvent* FindAlongChain(CObjectZU* object, int type, int subtype, int* found) {
  // The nearest object with code wins. The walk goes by index, so it works before PatchParents has
  // run, and a missing parent ends it. It has no step limit and relies on chains without loops,
  // which Object_Load rejects and PatchParents breaks.
  for (CObjectZU* o = object; o;) {
    const ObjectEventTable& t = o->m_events[type];
    if (subtype < t.count) {
      CEvent* e = t.events[subtype];
      if (e && e->HasCode()) {
        if (found) *found = o->m_index;
        return e;
      }
    }
    if (o->m_parentIndex < 0) break;
    o = Object_Data(o->m_parentIndex);
  }
  return nullptr;
}

CEvent* CObjectZU::GetEventRecursive(int type, int subtype, int* found) {
  if (!ValidEventArgument(type, subtype)) return nullptr;
  // The exact subtype is tried along this object's whole chain before any ancestor of the other
  // object. If C has parent B and this object only has an event against B, a lookup for C fails
  // here and succeeds in the loop below with a = B.
  if (CEvent* e = FindAlongChain(this, type, subtype, found)) return e;
  if (type != EVENT_COLLISION) return nullptr;
  CObjectZU* other = Object_Data(subtype);
  if (!other) return nullptr;
  // A collision event against an ancestor of the other object applies too,
  // the nearest ancestor first.
  for (int a = other->m_parentIndex; a >= 0;) {
    CObjectZU* ancestor = Object_Data(a);
    if (!ancestor) break;
    if (CEvent* e = FindAlongChain(this, type, a, found)) return e;
    a = ancestor->m_parentIndex;
  }
  return nullptr;
}

bool CObjectZU::HasEventRecursive(int type, int subtype) {
  if (!ValidEventArgument(type, subtype)) return false;
  // Looks for the exact subtype only; the collision rule for the other object's ancestors is not
  // applied here.
  return FindAlongChain(this, type, subtype, nullptr) != nullptr;
}

bool CObjectZU::IsDecendentOf(int index) const {
  for (int a = m_parentIndex; a >= 0;) {
    CObjectZU* ancestor = Object_Data(a);
    // Existence is tested before the comparison, so the index of a missing object is never
    // reported as an ancestor. The object's own index gives false too, as the walk starts at the
    // parent.
    if (!ancestor) return false;
    if (a == index) return true;
    a = ancestor->m_parentIndex;
  }
  return false;
}

void CObjectZU::AddInstance(CInstance* instance) {
  m_Instances.Add(instance);
  // Enters the instance in the recursive list of this object and of each ancestor. The parent
  // pointers have to be set by then, or the ancestors' lists miss it; RemoveInstance takes the
  // same route.
  for (CObjectZU* o = this; o; o = o->m_pParent) o->m_Instances_Recursive.Add(instance);
}

void CObjectZU::RemoveInstance(CInstance* instance) {
  m_Instances.Remove(instance);
  for (CObjectZU* o = this; o; o = o->m_pParent) o->m_Instances_Recursive.Remove(instance);
}

// ---- registry

void Object_Init() {
  // Frees whatever an earlier registry held, so this also serves to empty it, as Object_Load does
  // after a failed read.
  FINALIZE_Object_Main();
  g_ObjectHash = new Hash<CObjectZU>(kRegistryBuckets);
  g_ObjectNumber = 0;
}

bool Object_Exists(int index) { return Object_Data(index) != nullptr; }

CObjectZU* Object_Data(int index) {
  if (!g_ObjectHash || index < 0) return nullptr;
  return g_ObjectHash->Find(index);
}

const char* Object_Name(int index) {
  CObjectZU* o = Object_Data(index);
  if (!o) return "<undefined>";
  return o->m_pName ? o->m_pName : "";
}

int Object_Find(const char* name) {
  if (!g_ObjectHash || !name) return -1;
  // With duplicate names the first in the hash's walking order is returned. Objects without a name
  // are skipped.
  for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n))
    if (n->m_pObj->m_pName && strcmp(n->m_pObj->m_pName, name) == 0) return n->m_ID;
  return -1;
}

int Object_Add() {
  if (!g_ObjectHash) Object_Init();
  int index = g_ObjectNumber;
  auto* o = new CObjectZU(index);
  char name[40];
  // The index makes the default name: object 7 becomes "__newobject7".
  snprintf(name, sizeof name, "__newobject%d", index);
  o->SetName(name);
  g_ObjectHash->Insert(index, o);
  ++g_ObjectNumber;
  return index;
}

void Object_Delete(int index) {
  CObjectZU* o = Object_Data(index);
  if (!o) return;
  g_ObjectHash->Delete(index);
  // Children keep their parent index (lookups stop at the missing object)
  // and no longer inherit from it.
  for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n))
    if (n->m_pObj->m_pParent == o) n->m_pObj->m_pParent = nullptr;
  // Instances of the object (active, deactivated or changed from it) and the
  // collision pairs still point at the record: it is kept, out of the table,
  // until the objects are freed.
  g_DeletedObjects.push_back(o);
}

void Object_ClearAllInstanceInfo() {
  if (!g_ObjectHash) return;
  for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n)) n->m_pObj->ClearInstanceInfo();
}

// Whether following parent indices from start comes back to object.
static bool ParentChainReaches(int start, const CObjectZU* object) {
  // A chain without a loop visits at most Count() objects. With 3 objects the counter allows 4
  // visits and then drops to -1, which proves that some object was visited twice.
  int steps = g_ObjectHash ? g_ObjectHash->Count() : 0;
  for (int a = start; a >= 0 && steps >= 0; --steps) {
    CObjectZU* o = Object_Data(a);
    if (!o) return false;
    if (o == object) return true;
    a = o->m_parentIndex;
  }
  return steps < 0;  // longer than the registry: a loop not through object
}

void PatchParents() {
  if (!g_ObjectHash) return;
  for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n)) {
    CObjectZU* o = n->m_pObj;
    int p = o->m_parentIndex;
    if (p < 0 || p >= OBJECT_INDEX_LIMIT) continue;
    CObjectZU* parent = Object_Data(p);
    // A parent index that names no object is kept, and the pointer stays as it was.
    if (!parent) continue;
    // Dropping one link is enough to break a loop. If A and B are each other's parent and A is
    // walked first, A loses its parent; B's chain then ends at A, so B keeps its own. An object
    // whose chain only runs into a loop still unbroken is dropped as well.
    if (ParentChainReaches(p, o)) {
      rel_csol->Output("Object %s (%d): parent %d makes a parent loop; the parent is dropped\n", Object_Name(o->m_index),
                       o->m_index, p);
      o->m_parentIndex = -1;
      o->m_pParent = nullptr;
      continue;
    }
    o->m_pParent = parent;
  }
}

int Object_FindParentLoop() {
  if (!g_ObjectHash) return -1;
  // Changes nothing, unlike PatchParents, and also reports an object whose chain merely leads into
  // a loop.
  for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n))
    if (n->m_pObj->m_parentIndex >= 0 && ParentChainReaches(n->m_pObj->m_parentIndex, n->m_pObj)) return n->m_ID;
  return -1;
}

bool Object_Prepare() {
  int count = g_ObjectHash ? g_ObjectHash->Count() : 0;
  init_csol->Output("Preparing %d objects:\n", count);
  if (g_ObjectHash) {
    for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n)) {
      init_csol->Output("\tObjects %d: %s\n", n->m_ID, Object_Name(n->m_ID));
      // Must precede Compile, so that an error report names this object. The first failure ends
      // the preparation before the parents are patched.
      Current_Object = n->m_ID;
      if (!n->m_pObj->Compile()) return false;
    }
  }
  PatchParents();
  return true;
}

void FINALIZE_Object_Main() {
  if (g_ObjectHash) {
    // Live records are deleted through the table and deleted ones through their own list. A second
    // call finds neither and changes nothing.
    for (auto* n = g_ObjectHash->First(); n; n = g_ObjectHash->Next(n)) delete n->m_pObj;
    delete g_ObjectHash;
    g_ObjectHash = nullptr;
  }
  for (CObjectZU* o : g_DeletedObjects) delete o;
  g_DeletedObjects.clear();
  g_ObjectNumber = 0;
}

void FINALIZE_Object_Class() {}
