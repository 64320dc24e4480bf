// collector.h -- the mark-and-sweep collector of script objects: its switch,
// the roots (the global object and registered root markers), the teardown at
// shutdown, the context stack and the call-stack handle.
#pragma once

#include <cstdint>

#include "engine/core/hash_map.h"
#include "engine/core/rvalue.h"

struct QXObjectBase;

// Collection is on (bit 0x8000 of the header's screen flags); everything
// here except the teardown's pointer clearing does nothing while it is off.
extern bool g_fJSGarbageCollection;
// Freed plain objects get their "dispose" call; off only during the teardown.
extern bool g_ShouldDispose;
extern int32_t g_objectstouched;  // objects marked, statistics only
// Sweep range: start, count and the slot-table size when marking began.
extern int32_t g_GCRangeStart;
extern int32_t g_GCRangeNum;
extern int32_t g_GCWatermark;

// Object pointers the collector roots from or clears at the teardown; their
// modules set them.
extern QXObjectBase* g_pGlobal;     // the global object: always a root
extern QXObjectBase* g_pScopeHead;  // innermost scope of the running code
extern QXObjectBase* g_QXJSStandardBuiltInObjectPrototype;
extern QXObjectBase* JS_Standard_Builtin_Function_Prototype;
extern int length_slot;  // cached slot of the name "length", -1 when unknown

// With null, one full collection (answers false). With an object, marks from
// the roots and answers whether the marking missed it, without sweeping.
bool MarkAndSweep(QXObjectBase* query);
// Marks the object a value refers to (object or accessor), and the objects
// in the cells of an array value.
void RVALUE_GC(const RValue* v, unsigned* bits, int size);

// Roots besides the global object: each module that holds values for scripts
// (rooms and their instances, layer and camera script instances, the data
// structures) registers a marker that calls Mark4GC / RVALUE_GC for what it
// holds. Markers run at every collection, in registration order, whether or
// not a room is running; a marker that only holds values while a room runs
// checks that itself. A marker takes its own locks.
using GCRootMarker = void (*)(unsigned* bits, int size, void* context);
void GC_AddRootMarker(GCRootMarker marker, void* context);
void GC_RemoveRootMarker(GCRootMarker marker, void* context);

// The teardown at shutdown: frees every registered object without dispose.
void FreeAllObjects();

// Generation records: kept and reset, not used by any collection.
struct CGCGeneration {
  int32_t m_gen = 0;
  CHashMap<QXObjectBase*, QXObjectBase*, 4>* m_pRoots = nullptr;  // made by GC_InitGenerations
  int32_t m_rangeStart = 0;
  int32_t m_rangeNum = 0;
  int32_t m_objectsCollected = 0;  // statistics
  int32_t m_objectsKept = 0;
};
constexpr int GC_GENERATIONS = 4;
extern CGCGeneration g_GCGens[GC_GENERATIONS];
extern int32_t g_GenToCollect;
extern int32_t g_GCframe;
// Gives the records the numbers 0 to 3 (when the data file is loaded).
void GC_InitGenerations();
// Empties every record (Quit); nothing while collection is off.
void ResetGC();

// Objects script-object code is working on (only while collection is on).
extern QXObjectBase** g_ContextStack;
extern int32_t g_ContextStackTop;
extern int32_t g_ContextStackMax;
void PushContextStack(QXObjectBase* object);
void PopContextStack();
QXObjectBase* GetContextStackTop();

// The script-side creation trace: one fixed, empty, process-wide record.
void* vmGetCallStack();
