// script_object.h -- QXObjectBase, the holder of script variables (instances,
// the global object, scopes, structs), its slot storage, free list and slot
// table, and CScriptRef, the callable script object.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/hash_map.h"
#include "engine/core/rvalue.h"

struct CInstance;
struct CScript;
struct CCode;

// The one signature of every built-in function.
using TRoutine = void (*)(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args);

// Object kinds (QXObjectBase::m_kind).
enum : int32_t {
  OBJECT_KIND_PLAIN = 0,
  OBJECT_KIND_INSTANCE = 1,
  OBJECT_KIND_ACCESSOR = 2,
  OBJECT_KIND_SCRIPTREF = 3,
};
// Flag bits (QXObjectBase::m_flags).
constexpr int32_t OBJECT_FLAG_EXTENSIBLE = 1;
constexpr int32_t OBJECT_FLAG_UNMARKED = 2;  // cleared whenever the collector reaches the object
// Steps a walk up a prototype chain takes at most: a chain that loops is cut
// off there rather than followed forever.
constexpr int kPrototypeChainLimit = 100000;

struct QXObjectBase;
using SlotMap = CHashMap<int, RValue*, 3>;
// Property hooks of the script object layer.
using GetOwnPropertyHook = void (*)(QXObjectBase* object, RValue* out, const char* name);
using DeletePropertyHook = void (*)(QXObjectBase* object, RValue* out, const char* name, bool throwFlag);
using DefineOwnPropertyHook = int (*)(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag);

// Cells of slot maps: 16-byte values from one process-wide pool.
RValue* RValuePool_Alloc();
// Gives a cell back; a cell that does not lie in the pool's pages is ignored.
void RValuePool_Free(RValue* cell);

struct QXObjectBase {
  QXObjectBase(int count, int newSlotKind);
  virtual ~QXObjectBase();
  // The cell of a slot in the slot map, made when missing (compiled code's entry).
  virtual RValue* InternalGetQXVarRef(int slot);

  RValue* m_yyvars;                  // flat slots, or null
  QXObjectBase* m_pNextFree;         // free-list link while free
  QXObjectBase* m_pScope;            // enclosing scope of a local scope
  void* m_pCreationTraceMem;         // memory manager's stack trace (owned), debug only
  void* m_pCreationTraceVM;          // vmGetCallStack() handle (not owned), debug only
  QXObjectBase* m_pPrototype;
  void* m_pRegex;                    // compiled regular expression (owned)
  void* m_pRegexStudy;               // its study data (owned)
  int32_t m_numVars;                 // flat slots in use
  int32_t m_flags;
  int32_t m_capacity;                // flat cells allocated
  uint32_t m_visited;                // text-form visit stamp
  uint32_t m_markStamp;              // counter of the last collection that reached it
  int32_t m_generation;
  uint32_t m_creationStamp;          // counter when it was handed out
  const char* m_className;
  int32_t m_slot;                    // index in g_slotObjects, -1 when none
  int32_t m_kind;
  GetOwnPropertyHook m_getOwnProperty;
  DeletePropertyHook m_deleteProperty;
  DefineOwnPropertyHook m_defineOwnProperty;
  int32_t m_newSlotKind;             // kind of a newly made slot cell
  SlotMap* m_yyvarsMap;              // slot number -> cell, made on first use

  static QXObjectBase* ms_pFreeList;
  static uint32_t ms_currentCounter;  // collection counter

  // An object from the free list, else a new one, registered in the slot table.
  static QXObjectBase* Alloc(unsigned count, int newSlotKind, bool flat);
  // The collector's release: dispose, variables, free list.
  static void Free(QXObjectBase* object);
  static void FreeVars(QXObjectBase* object);
  // Free's two halves, which the collector's sweep runs over all dead
  // objects in turn: whether the object gets a "dispose" call, the call
  // itself, and the release to the free list (a script reference is deleted).
  static bool WantsDispose(const QXObjectBase* object);
  static void Dispose(QXObjectBase* object);
  static void Release(QXObjectBase* object);
  // Deletes every object on the free list.
  static void FreeAll();

  // The cell of a slot in the slot map, made when missing. Hits neither
  // allocate nor call out of line.
  RValue* InternalGetQXVar(int slot) {
    if (m_yyvarsMap) {
      if (SlotMap::Element* e = m_yyvarsMap->Find(slot)) return e->v;
    }
    return MakeSlot(slot);
  }
  // The cell compiled code reads and writes: a flat cell when the object has
  // one for the slot, otherwise the slot map's.
  RValue* GetSlotRef(int slot) {
    if (m_yyvars && static_cast<unsigned>(slot) < static_cast<unsigned>(m_numVars)) return &m_yyvars[slot];
    return InternalGetQXVar(slot);
  }
  // The cell of a slot when the object has one, else null; makes nothing,
  // so reads of slots never written cost no storage.
  RValue* PeekSlotRef(int slot) const {
    if (m_yyvars && static_cast<unsigned>(slot) < static_cast<unsigned>(m_numVars)) return &m_yyvars[slot];
    if (m_yyvarsMap) {
      if (SlotMap::Element* e = m_yyvarsMap->Find(slot)) return e->v;
    }
    return nullptr;
  }

  // Marks this object and everything reachable from it (the collector).
  void Mark4GC(unsigned* bits, int size);

  void AllocVars();
  void AssignVars(QXObjectBase* source);
  bool IsExtensible() const { return (m_flags & OBJECT_FLAG_EXTENSIBLE) != 0; }
  bool HasValue(const char* name);
  RValue* FindValue(const char* name);
  RValue* FindOrAllocValue(const char* name);

  // Member adders: nothing happens on an object that is not extensible; the
  // cell's flags become the attributes.
  void Add(const char* name, QXObjectBase* value, int attributes);
  void Add(const char* name, bool value, int attributes);
  void Add(const char* name, int value, int attributes);
  void Add(const char* name, double value, int attributes);
  void Add(const char* name, long long value, int attributes);
  void Add(const char* name, const char* value, int attributes);
  void Add(const char* name, void* value, int attributes);
  void Add(const char* name, RValue& value, int attributes);
  void AddNull(const char* name, int attributes);

 private:
  friend struct ScriptObjectAccess;
  RValue* MakeSlot(int slot);
  // Every field as a new object has it.
  void Reset(int count, int newSlotKind);
  RValue* AddCell(const char* name);
};

// The callable object: runs a script or a built-in, optionally with a bound
// self and a bound enclosing scope.
struct CScriptRef : QXObjectBase {
  CScriptRef(int count, int newSlotKind);
  ~CScriptRef() override;

  CScript* m_callScript;   // script to run, or null
  TRoutine m_callCpp;      // built-in run when there is no script
  RValue m_scope;          // bound enclosing scope (an object value), or unset
  RValue m_boundThis;      // bound self (an object value), or unset
  CCode* m_code;           // the script's code entry, kept for the object layer
  int (*m_hasInstance)(QXObjectBase* function, const RValue* value);
  TRoutine m_construct;
};

// The slot table of every registered object.
template <typename T>
struct QXSlot {
  T** m_pObjects = nullptr;
  int32_t m_size = 0;
  int32_t m_used = 0;
  int32_t m_hint = 0;  // index where the last search ended
};
extern QXSlot<QXObjectBase> g_slotObjects;
constexpr int32_t SLOT_TABLE_INITIAL_SIZE = 128;
// Enters object in the slot table (growing it by half when full).
void SlotTable_Register(QXObjectBase* object);
// Empties object's entry.
void SlotTable_Unregister(QXObjectBase* object);

// Number of instance and of global variable slots; set when the data file
// (or the link record of compiled code) is read.
extern int g_nInstanceVariables;
extern int g_nGlobalVariables;
// v becomes an object value holding a new plain object / a new script
// reference; its old content is not released.
void QXSetInstance(RValue* v);
void QXSetScriptRef(RValue* v);

// Services of the variable-name table and the script object layer that
// objects call. Each is installed by its module; the defaults serve until
// then and for headless tests.
// Slot of a name on an object, -1 when it has none (default: the variable
// names' Code_Variable_Find_Slot_From_Name, so a name has one slot for
// objects, code and the name-based built-ins alike).
extern int (*g_pfnFindSlotFromName)(QXObjectBase* object, const char* name);
// Slot of a name, given one when it has none (default:
// Code_Variable_FindAlloc_Slot_From_Name).
extern int (*g_pfnFindAllocSlotFromName)(QXObjectBase* object, const char* name);
// Named property with prototypes into result, a counted copy the caller
// releases; result is untouched when no object of the chain has it (default: own slot-map members, else the
// get-own-property hook, along the prototype chain).
extern void (*g_pfnJSGetProperty)(QXObjectBase* object, RValue* result, const char* name);
// Calls a callable value; 1 when it is not callable (default: runs script
// references to built-ins; script code needs the interpreter).
extern int (*g_pfnCallRValue)(QXObjectBase* self, RValue* result, RValue* callable, int argc, RValue* args);

void JS_GetPropertyDefault(QXObjectBase* object, RValue* result, const char* name);
int Call_RValueDefault(QXObjectBase* self, RValue* result, RValue* callable, int argc, RValue* args);
// Whether an object is callable: a script reference.
bool ScriptObject_IsCallable(QXObjectBase* object);
bool ScriptObject_IsCallableValue(const RValue* value);
// The text form of an object through its "toString" (the value model's hook).
void ScriptObject_ToString(QXObjectBase* object, RValue* result);
