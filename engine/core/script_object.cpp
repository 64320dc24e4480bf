// script_object.cpp -- script objects: the value-cell pool, allocation from
// the free list, the slot table, slot storage, named members, freeing (with
// the "dispose" call) and the script reference.
#include "engine/core/script_object.h"

#include <pcre.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "engine/core/collector.h"
#include "engine/core/launch_options.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/variable_names.h"

QXObjectBase* QXObjectBase::ms_pFreeList = nullptr;
uint32_t QXObjectBase::ms_currentCounter = 0;
QXSlot<QXObjectBase> g_slotObjects;
int g_nInstanceVariables = 0;
int g_nGlobalVariables = 0;

// The two slot lookups may be null, which HasValue, FindValue and FindOrAllocValue treat as no
// slot. Dispose and ScriptObject_ToString call through the property read and the call hook without
// a test, so those two must point at a function whenever they are replaced.
int (*g_pfnFindSlotFromName)(QXObjectBase* object, const char* name) = Code_Variable_Find_Slot_From_Name;
int (*g_pfnFindAllocSlotFromName)(QXObjectBase* object, const char* name) = Code_Variable_FindAlloc_Slot_From_Name;
void (*g_pfnJSGetProperty)(QXObjectBase* object, RValue* result, const char* name) = JS_GetPropertyDefault;
int (*g_pfnCallRValue)(QXObjectBase* self, RValue* result, RValue* callable, int argc,
                       RValue* args) = Call_RValueDefault;

// ---- value-cell pool ----

namespace {

// One page: a 32-byte header, then 1 MiB of 16-byte cells.
constexpr size_t kPoolPageBytes = 1048576;
// 1048576 / 16 gives 65536 cells to a page.
constexpr size_t kPoolCellsPerPage = kPoolPageBytes / sizeof(RValue);
struct PoolPage {
  PoolPage* next;
  uint8_t pad[24];
  RValue cells[kPoolCellsPerPage];
};
static_assert(offsetof(PoolPage, cells) == 32, "a page header is 32 bytes");

PoolPage* s_poolPages = nullptr;
RValue* s_poolFree = nullptr;  // free chain through each cell's payload

// Pages are never returned: they stay reachable from s_poolPages.
void PoolAddPage() {
  auto* page = static_cast<PoolPage*>(malloc(sizeof(PoolPage)));
  if (!page) {
    fputs("Out of memory: value cell pool\n", stderr);
    abort();
  }
  // The fill leaves a cell's kind and flags meaningless, so whoever takes a cell from the pool
  // must set them before it is read or released as a value.
  memset(page, 0x78, sizeof(PoolPage));
  page->next = s_poolPages;
  s_poolPages = page;
  // Chained from the last cell down, so cells[0] ends up at the head and a new page is handed out
  // in rising address order.
  for (size_t i = kPoolCellsPerPage; i-- > 0;) {
    page->cells[i].ptr = s_poolFree;
    s_poolFree = &page->cells[i];
  }
}

bool PoolOwns(const RValue* cell) {
  for (const PoolPage* p = s_poolPages; p; p = p->next)
    if (cell >= p->cells && cell < p->cells + kPoolCellsPerPage) return true;
  return false;
}

// The script-side creation trace: one empty process-wide record.
void RecordCreation(QXObjectBase* o) {
  // Frees the trace of the previous holder, so m_pCreationTraceMem must be null or valid here; the
  // constructor nulls it before it calls Reset.
  if (o->m_pCreationTraceMem) MEM_FREE(o->m_pCreationTraceMem);
  o->m_pCreationTraceMem = nullptr;
  o->m_pCreationTraceVM = nullptr;
  if (g_fVMDebug) {
    o->m_pCreationTraceMem = MemoryManager::GetStackTrace();
    o->m_pCreationTraceVM = vmGetCallStack();
  }
}

void SetFlatKinds(QXObjectBase* o, int count, int kind) {
  if (kind == VALUE_UNDEFINED || !o->m_yyvars) return;
  for (int i = 0; i < count; ++i) o->m_yyvars[i].kind = static_cast<uint32_t>(kind);
}

// Releases every cell of a detached slot map, gives them back and frees it.
void FreeSlotMap(SlotMap* map) {
  if (!map) return;
  // FREE_RValue must come before RValuePool_Free, which overwrites the payload with the free-chain
  // link and would lose the reference.
  map->ForEach([](const SlotMap::Element& e) {
    FREE_RValue(e.v);
    RValue_SetUndefined(e.v);
    RValuePool_Free(e.v);
  });
  delete map;
}

void FreeFlat(QXObjectBase* o) {
  // The fields are cleared before the cells are released, so code reached through a release finds
  // an object with no flat storage rather than half-freed cells.
  RValue* flat = o->m_yyvars;
  int count = o->m_numVars;
  o->m_yyvars = nullptr;
  o->m_numVars = 0;
  o->m_capacity = 0;
  if (!flat) return;
  for (int i = 0; i < count; ++i) {
    FREE_RValue(&flat[i]);
    RValue_SetUndefined(&flat[i]);
  }
  MEM_FREE(flat);
}

void FreeRegex(QXObjectBase* o) {
  if (o->m_pRegex) pcre_free(o->m_pRegex);
  if (o->m_pRegexStudy) pcre_free_study(static_cast<pcre_extra*>(o->m_pRegexStudy));
  o->m_pRegex = nullptr;
  o->m_pRegexStudy = nullptr;
}

}  // namespace

RValue* RValuePool_Alloc() {
  if (!s_poolFree) PoolAddPage();
  RValue* cell = s_poolFree;
  s_poolFree = static_cast<RValue*>(cell->ptr);
  return cell;
}

// Takes back the cell but does not release its value. Null, or a cell from elsewhere, is ignored,
// so a cell of flat storage cannot slip into the chain.
void RValuePool_Free(RValue* cell) {
  if (!cell || !PoolOwns(cell)) return;
  cell->ptr = s_poolFree;
  s_poolFree = cell;
}

// ---- slot table ----

void SlotTable_Register(QXObjectBase* object) {
  QXSlot<QXObjectBase>& t = g_slotObjects;
  if (!t.m_pObjects) {
    t.m_pObjects = static_cast<QXObjectBase**>(
        MEM_ALLOC_CLEAR(sizeof(QXObjectBase*) * SLOT_TABLE_INITIAL_SIZE));
    t.m_size = SLOT_TABLE_INITIAL_SIZE;
    t.m_hint = 0;
  }
  if (t.m_used >= t.m_size) {
    int32_t grown = t.m_size * 3 / 2;
    // The memory manager's ReAlloc clears what it adds.
    auto* table = static_cast<QXObjectBase**>(MEM_REALLOC(t.m_pObjects, sizeof(QXObjectBase*) * size_t(grown)));
    if (table) {
      t.m_pObjects = table;
      t.m_size = grown;
    }
  }
  object->m_slot = -1;
  // The search starts at m_hint, below which no entry is free, because SlotTable_Unregister lowers
  // the hint whenever it clears an earlier entry. With entries 0 to 4 taken and the hint at 4,
  // freeing 2 moves the hint to 2, and the next object lands there.
  int32_t i = t.m_hint;
  for (int32_t n = 0; n < t.m_size; ++n, ++i) {
    if (i >= t.m_size) i = 0;
    if (!t.m_pObjects[i]) {
      t.m_pObjects[i] = object;
      object->m_slot = i;
      t.m_hint = i;
      break;
    }
  }
  ++t.m_used;
}

void SlotTable_Unregister(QXObjectBase* object) {
  QXSlot<QXObjectBase>& t = g_slotObjects;
  int32_t i = object->m_slot;
  if (i >= 0 && i < t.m_size && t.m_pObjects[i] == object) {
    t.m_pObjects[i] = nullptr;
    if (i < t.m_hint) t.m_hint = i;
  }
  object->m_slot = -1;
  if (t.m_used > 0) --t.m_used;
}

// ---- objects ----

QXObjectBase::QXObjectBase(int count, int newSlotKind)
    : m_yyvars(nullptr), m_pCreationTraceMem(nullptr), m_pRegex(nullptr), m_pRegexStudy(nullptr),
      m_yyvarsMap(nullptr) {
  // The member pointers are nulled before this call because Reset leaves the storage and regex
  // pointers alone, and RecordCreation frees the trace it finds.
  Reset(count, newSlotKind);
  m_capacity = m_numVars;
}

void QXObjectBase::Reset(int count, int newSlotKind) {
  m_pNextFree = nullptr;
  m_pScope = nullptr;
  RecordCreation(this);
  m_pPrototype = nullptr;
  m_numVars = count > 0 ? count : 0;
  m_flags = OBJECT_FLAG_EXTENSIBLE;
  m_visited = 0;
  m_markStamp = ms_currentCounter;
  m_generation = 0;
  m_creationStamp = ms_currentCounter;
  m_className = nullptr;
  m_slot = -1;
  m_kind = OBJECT_KIND_PLAIN;
  m_getOwnProperty = nullptr;
  m_deleteProperty = nullptr;
  m_defineOwnProperty = nullptr;
  m_newSlotKind = newSlotKind;
}

QXObjectBase::~QXObjectBase() {
  if (m_slot >= 0) SlotTable_Unregister(this);
  SlotMap* map = m_yyvarsMap;
  m_yyvarsMap = nullptr;
  FreeSlotMap(map);
  FreeFlat(this);
  FreeRegex(this);
  m_pPrototype = nullptr;
  if (m_pCreationTraceMem) MEM_FREE(m_pCreationTraceMem);
  m_pCreationTraceMem = nullptr;
}

RValue* QXObjectBase::InternalGetQXVarRef(int slot) { return InternalGetQXVar(slot); }

// Does not look for a cell already held under slot; that is for the caller to check. The cell gets
// the kind chosen when the object was made, so with VALUE_UNSET a new member still counts as
// absent for HasValue.
RValue* QXObjectBase::MakeSlot(int slot) {
  if (!m_yyvarsMap) AllocVars();
  RValue* cell = RValuePool_Alloc();
  cell->v64 = 0;
  cell->flags = 0;
  cell->kind = static_cast<uint32_t>(m_newSlotKind);
  m_yyvarsMap->Insert(slot, cell);
  return cell;
}

void QXObjectBase::AllocVars() {
  if (!m_yyvarsMap) m_yyvarsMap = new SlotMap;
}

// Takes an object from the free list if there is one, else makes a new one, and registers either
// in the slot table. Without flat, count is still noted in m_numVars but no cells are allocated;
// members made by MakeSlot go to the slot map.
QXObjectBase* QXObjectBase::Alloc(unsigned count, int newSlotKind, bool flat) {
  const int n = static_cast<int>(count);
  QXObjectBase* o = ms_pFreeList;
  if (o) {
    ms_pFreeList = o->m_pNextFree;
    if (o->m_capacity < n) {
      o->m_capacity = n;
      if (flat && o->m_yyvars) o->m_yyvars = static_cast<RValue*>(MEM_REALLOC(o->m_yyvars, sizeof(RValue) * count));
    }
    // A reused object starts as a new one would: no flags, hooks or stamps
    // of its previous holder survive.
    o->Reset(n, newSlotKind);
    SetFlatKinds(o, n, newSlotKind);
  } else {
    o = new QXObjectBase(n, newSlotKind);
  }
  if (flat && !o->m_yyvars && n > 0) {
    o->m_yyvars = static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * count));
    o->m_capacity = n;
    SetFlatKinds(o, o->m_numVars, newSlotKind);
  }
  SlotTable_Register(o);
  o->m_generation = 0;
  o->m_creationStamp = ms_currentCounter;
  return o;
}

// An object with flat storage, or of another kind, is freed without the call.
bool QXObjectBase::WantsDispose(const QXObjectBase* object) {
  return g_ShouldDispose && object->m_kind == OBJECT_KIND_PLAIN && !object->m_yyvars;
}

// method starts unset so that a property that is not found leaves it not callable. The object must
// still hold its members here, hence Free calls this before Release.
void QXObjectBase::Dispose(QXObjectBase* object) {
  RValue method;
  RValue_SetUnset(&method);
  // The property read gives a counted copy.
  g_pfnJSGetProperty(object, &method, "dispose");
  if (ScriptObject_IsCallableValue(&method)) g_pfnCallRValue(object, nullptr, &method, 0, nullptr);
  FREE_RValue(&method);
}

void QXObjectBase::Release(QXObjectBase* object) {
  if (object->m_slot >= 0) SlotTable_Unregister(object);
  // Script references, and any other object made as a derived type (an
  // instance), are deleted: only plain objects are recycled as plain ones.
  if (object->m_kind == OBJECT_KIND_SCRIPTREF || typeid(*object) != typeid(QXObjectBase)) {
    delete object;
    return;
  }
  // A plain object keeps its memory and waits, emptied, on the free list for Alloc; a pointer
  // still held to it may later see a different object.
  object->m_slot = -1;
  object->m_generation = 0;
  object->m_className = nullptr;
  object->m_pPrototype = nullptr;
  FreeVars(object);
  object->m_pScope = nullptr;
  object->m_pNextFree = ms_pFreeList;
  ms_pFreeList = object;
}

// Leaving the slot table first sets m_slot to -1, which keeps Release from unregistering the
// object again and lowering m_used a second time.
void QXObjectBase::Free(QXObjectBase* object) {
  if (!object) return;
  if (object->m_slot >= 0) SlotTable_Unregister(object);
  if (object->m_kind != OBJECT_KIND_SCRIPTREF && WantsDispose(object)) Dispose(object);
  Release(object);
}

void QXObjectBase::FreeVars(QXObjectBase* object) {
  FreeFlat(object);
  SlotMap* map = object->m_yyvarsMap;
  object->m_yyvarsMap = nullptr;
  FreeSlotMap(map);
  FreeRegex(object);
  object->m_pPrototype = nullptr;
}

void QXObjectBase::FreeAll() {
  while (QXObjectBase* o = ms_pFreeList) {
    ms_pFreeList = o->m_pNextFree;
    delete o;
  }
}

void QXObjectBase::AssignVars(QXObjectBase* source) {
  if (!source || !source->m_yyvarsMap) return;
  // What this object's map held is released first, not dropped.
  SlotMap* old = m_yyvarsMap;
  m_yyvarsMap = new SlotMap;
  FreeSlotMap(old);
  SlotMap* map = m_yyvarsMap;
  source->m_yyvarsMap->ForEach([map](const SlotMap::Element& e) {
    RValue* cell = RValuePool_Alloc();
    RValue_SetUnset(cell);
    COPY_RValue(cell, e.v);
    map->Insert(e.k, cell);
  });
}

// Asks the map directly, so the question itself makes no member. A cell that exists but is unset
// counts as no value.
bool QXObjectBase::HasValue(const char* name) {
  int slot = g_pfnFindSlotFromName ? g_pfnFindSlotFromName(this, name) : -1;
  if (slot < 0 || !m_yyvarsMap) return false;
  SlotMap::Element* e = m_yyvarsMap->Find(slot);
  return e && RValue_Kind(e->v) != VALUE_UNSET;
}

RValue* QXObjectBase::FindValue(const char* name) {
  int slot = g_pfnFindSlotFromName ? g_pfnFindSlotFromName(this, name) : -1;
  return slot < 0 ? nullptr : InternalGetQXVar(slot);
}

RValue* QXObjectBase::FindOrAllocValue(const char* name) {
  int slot = g_pfnFindAllocSlotFromName ? g_pfnFindAllocSlotFromName(this, name) : -1;
  return slot < 0 ? nullptr : InternalGetQXVar(slot);
}

// ---- member adders ----

RValue* QXObjectBase::AddCell(const char* name) {
  // A closed object refuses even a change to a name it already has, since this test comes before
  // the lookup; the Add methods then do nothing and report nothing.
  if (!IsExtensible()) return nullptr;
  return FindOrAllocValue(name);
}

void QXObjectBase::Add(const char* name, QXObjectBase* value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->pObj = value;
    c->kind = VALUE_OBJECT;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

// A boolean is kept as the double 1.0 or 0.0, in the field that STRING_RValue reads for
// VALUE_BOOL.
void QXObjectBase::Add(const char* name, bool value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->val = value ? 1.0 : 0.0;
    c->kind = VALUE_BOOL;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

// An int becomes a real: 7 is stored as 7.0 with VALUE_REAL. The long long form is the one that
// keeps an integer.
void QXObjectBase::Add(const char* name, int value, int attributes) {
  Add(name, static_cast<double>(value), attributes);
}

void QXObjectBase::Add(const char* name, double value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->val = value;
    c->kind = VALUE_REAL;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

void QXObjectBase::Add(const char* name, long long value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->v64 = value;
    c->kind = VALUE_INT64;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

void QXObjectBase::Add(const char* name, const char* value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    QXSetString(c, value);
    c->flags = static_cast<uint32_t>(attributes);
  }
}

void QXObjectBase::Add(const char* name, void* value, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->ptr = value;
    c->kind = VALUE_PTR;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

void QXObjectBase::Add(const char* name, RValue& value, int attributes) {
  RValue* c = AddCell(name);
  // Adding a member's own cell to itself changes just the attributes; there is no value to move.
  if (!c || c == &value) {
    if (c) c->flags = static_cast<uint32_t>(attributes);
    return;
  }
  // Count the source up before the cell is released: the cell may hold the
  // same string or array.
  RValue copy;
  RValue_SetUnset(&copy);
  COPY_RValue(&copy, &value);
  uint32_t k = RValue_Kind(c);
  // The plain assignment after this hands the count held by copy to the cell, so copy is not
  // released at the end.
  if (k == VALUE_STRING || k == VALUE_ARRAY) FREE_RValue__Pre(c);
  *c = copy;
  // The copy rule's owner is the cell, not the temporary.
  if (RValue_Kind(c) == VALUE_ARRAY && c->pRefArray && (!c->pRefArray->pOwner || c->pRefArray->pOwner == &copy))
    c->pRefArray->pOwner = c;
  c->flags = static_cast<uint32_t>(attributes);
}

void QXObjectBase::AddNull(const char* name, int attributes) {
  if (RValue* c = AddCell(name)) {
    FREE_RValue(c);
    c->v64 = 0;
    c->kind = VALUE_NULL;
    c->flags = static_cast<uint32_t>(attributes);
  }
}

// ---- script references ----

CScriptRef::CScriptRef(int count, int newSlotKind)
    : QXObjectBase(count, newSlotKind),
      m_callScript(nullptr),
      m_callCpp(nullptr),
      m_code(nullptr),
      m_hasInstance(nullptr),
      m_construct(nullptr) {
  // Both start unset so that the destructor can release them whether or not they were bound later.
  RValue_SetUnset(&m_scope);
  RValue_SetUnset(&m_boundThis);
  // Has to follow the base constructor, whose Reset sets the plain kind. Release goes by this kind
  // to delete the object instead of recycling it, and Free to skip the dispose call.
  m_kind = OBJECT_KIND_SCRIPTREF;
  SlotTable_Register(this);
}

CScriptRef::~CScriptRef() {
  // Bound values hold objects only; anything owning is released.
  FREE_RValue(&m_scope);
  FREE_RValue(&m_boundThis);
}

// Whatever v held is overwritten without a release, here and in QXSetScriptRef, so v must own
// nothing on entry.
void QXSetInstance(RValue* v) {
  v->pObj = QXObjectBase::Alloc(static_cast<unsigned>(g_nInstanceVariables > 0 ? g_nInstanceVariables : 0),
                                static_cast<int>(VALUE_UNSET), false);
  v->flags = 0;
  v->kind = VALUE_OBJECT;
}

void QXSetScriptRef(RValue* v) {
  v->pObj = new CScriptRef(g_nInstanceVariables, static_cast<int>(VALUE_UNSET));
  v->flags = 0;
  v->kind = VALUE_OBJECT;
}

// ---- services of the script object layer, until it installs its own ----

namespace {
bool HoldsObject(const RValue* v) { return RValue_Kind(v) == VALUE_OBJECT && v->pObj; }
}  // namespace

bool ScriptObject_IsCallable(QXObjectBase* object) { return object && object->m_kind == OBJECT_KIND_SCRIPTREF; }

// While g_pfnJSIsCallableObject is null nothing counts as callable, so neither "dispose" nor
// "toString" is run.
bool ScriptObject_IsCallableValue(const RValue* value) {
  return HoldsObject(value) && g_pfnJSIsCallableObject && g_pfnJSIsCallableObject(value->pObj);
}

// Walks from the object up its prototypes and stops at the first value that is not unset, so an
// own member hides an inherited one. If nothing is found, result keeps what the caller put there.
void JS_GetPropertyDefault(QXObjectBase* object, RValue* result, const char* name) {
  // A prototype chain that loops is cut off rather than followed forever.
  int hops = 0;
  for (QXObjectBase* o = object; o && hops < kPrototypeChainLimit; o = o->m_pPrototype, ++hops) {
    RValue own;
    RValue_SetUnset(&own);
    // An object with this hook answers through it alone; its slot map is not searched.
    if (o->m_getOwnProperty) {
      o->m_getOwnProperty(o, &own, name);
    } else if (o->m_yyvarsMap) {
      int slot = g_pfnFindSlotFromName ? g_pfnFindSlotFromName(o, name) : -1;
      if (slot >= 0)
        if (SlotMap::Element* e = o->m_yyvarsMap->Find(slot)) COPY_RValue(&own, e->v);
    }
    // The count held by own moves to result with the assignment, so own is not released.
    if (RValue_Kind(&own) != VALUE_UNSET) {
      *result = own;
      return;
    }
  }
}

// Returns 1 only when callable is not a script reference. A 0 does not prove that something ran:
// it also comes back for script code and for a reference with no built-in.
int Call_RValueDefault(QXObjectBase* self, RValue* result, RValue* callable, int argc, RValue* args) {
  if (!HoldsObject(callable) || callable->pObj->m_kind != OBJECT_KIND_SCRIPTREF) return 1;
  auto* ref = static_cast<CScriptRef*>(callable->pObj);
  if (HoldsObject(&ref->m_boundThis)) self = ref->m_boundThis.pObj;
  // Running script code is the interpreter's; here only built-ins run.
  if (ref->m_callScript || !ref->m_callCpp) return 0;
  RValue scratch;
  RValue_SetUndefined(&scratch);
  RValue* out = result ? result : &scratch;
  // A CInstance starts with its QXObjectBase, so the pointer is the same.
  auto* selfInstance = reinterpret_cast<CInstance*>(self);
  PushContextStack(self);
  ref->m_callCpp(*out, selfInstance, selfInstance, argc, args);
  PopContextStack();
  FREE_RValue(&scratch);
  return 0;
}

void ScriptObject_ToString(QXObjectBase* object, RValue* result) {
  // An object already visited in this conversion leaves result untouched, and AppendObject, which
  // passes it in unset, then writes nothing. This also ends a "toString" that leads back to its
  // own object.
  if (!object || !STRING_RValue_Visit(&object->m_visited)) return;
  RValue method;
  RValue_SetUnset(&method);
  g_pfnJSGetProperty(object, &method, "toString");
  if (ScriptObject_IsCallableValue(&method)) g_pfnCallRValue(object, result, &method, 0, nullptr);
  FREE_RValue(&method);
}
