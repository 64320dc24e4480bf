// collector.cpp -- mark and sweep over the slot table of script objects:
// marking from the roots through objects and arrays, the two-pass sweep, the
// teardown, the generation records, the context stack.
#include "engine/core/collector.h"

#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"

bool g_fJSGarbageCollection = false;
bool g_ShouldDispose = true;
int32_t g_objectstouched = 0;
int32_t g_GCRangeStart = 0;
int32_t g_GCRangeNum = 0;
int32_t g_GCWatermark = 0;

QXObjectBase* g_pGlobal = nullptr;
QXObjectBase* g_pScopeHead = nullptr;
QXObjectBase* g_QXJSStandardBuiltInObjectPrototype = nullptr;
QXObjectBase* JS_Standard_Builtin_Function_Prototype = nullptr;
int length_slot = -1;

CGCGeneration g_GCGens[GC_GENERATIONS];
int32_t g_GenToCollect = 0;
int32_t g_GCframe = 0;

QXObjectBase** g_ContextStack = nullptr;
int32_t g_ContextStackTop = 0;
int32_t g_ContextStackMax = 0;

namespace {

// ---- marking work ----

// Marking walks an explicit stack, not the C++ one, so that long chains of
// objects or deeply nested arrays cannot overflow it.
struct Work {
  void* item;
  bool isArray;
};
Work* s_work = nullptr;
int32_t s_workTop = 0;
int32_t s_workMax = 0;
bool s_draining = false;

void PushWork(void* item, bool isArray) {
  if (s_workTop == s_workMax) {
    int32_t grown = s_workMax ? s_workMax * 2 : 256;
    auto* w = static_cast<Work*>(MEM_REALLOC(s_work, sizeof(Work) * size_t(grown)));
    if (!w) {
      fputs("Out of memory: collector mark stack\n", stderr);
      abort();
    }
    s_work = w;
    s_workMax = grown;
  }
  s_work[s_workTop++] = Work{item, isArray};
}

// Arrays reached in this collection: an open-addressing set of record
// addresses, emptied at the start of each collection. Arrays may share rows
// of objects or hold themselves; each is entered once.
const RefDynamicArrayOfRValue** s_arrays = nullptr;
uint32_t s_arraysCap = 0;
uint32_t s_arraysUsed = 0;

uint32_t HashAddress(const void* p) {
  uint64_t x = reinterpret_cast<uintptr_t>(p);
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  return static_cast<uint32_t>(x);
}

bool ArraySetPlace(const RefDynamicArrayOfRValue** table, uint32_t cap, const RefDynamicArrayOfRValue* r) {
  for (uint32_t i = HashAddress(r) & (cap - 1);; i = (i + 1) & (cap - 1)) {
    if (table[i] == r) return false;
    if (!table[i]) {
      table[i] = r;
      return true;
    }
  }
}

// True when r was not yet in the set.
bool ArraySetAdd(const RefDynamicArrayOfRValue* r) {
  if ((s_arraysUsed + 1) * 2 > s_arraysCap) {
    uint32_t cap = s_arraysCap ? s_arraysCap * 2 : 64;
    auto** table = static_cast<const RefDynamicArrayOfRValue**>(MEM_ALLOC_CLEAR(sizeof(void*) * cap));
    if (!table) {
      fputs("Out of memory: collector array set\n", stderr);
      abort();
    }
    for (uint32_t i = 0; i < s_arraysCap; ++i)
      if (s_arrays[i]) ArraySetPlace(table, cap, s_arrays[i]);
    MEM_FREE(s_arrays);
    s_arrays = table;
    s_arraysCap = cap;
  }
  if (!ArraySetPlace(s_arrays, s_arraysCap, r)) return false;
  ++s_arraysUsed;
  return true;
}

void ArraySetClear() {
  if (s_arraysUsed) memset(s_arrays, 0, sizeof(void*) * s_arraysCap);
  s_arraysUsed = 0;
}

// Stamps, counts and sets the bit of an object first reached now, and queues
// it for its references.
void Reach(QXObjectBase* o, unsigned* bits, int size) {
  // Stamps never run ahead of the counter, so "not below" is "equal"; the
  // equality test stays right after the counter wraps.
  if (!o || o->m_markStamp == QXObjectBase::ms_currentCounter) return;
  o->m_markStamp = QXObjectBase::ms_currentCounter;
  ++g_objectstouched;
  o->m_flags &= ~OBJECT_FLAG_UNMARKED;
  if (bits && o->m_slot >= 0 && o->m_slot < size) bits[o->m_slot >> 5] |= 1u << (o->m_slot & 31);
  PushWork(o, false);
}

void ReachValue(const RValue* v, unsigned* bits, int size) {
  switch (RValue_Kind(v)) {
    case VALUE_OBJECT:
    case VALUE_ACCESSOR:
      Reach(v->pObj, bits, size);
      break;
    case VALUE_ARRAY:
      if (v->pRefArray && ArraySetAdd(v->pRefArray)) PushWork(v->pRefArray, true);
      break;
    default:
      break;
  }
}

void ScanObject(QXObjectBase* o, unsigned* bits, int size) {
  if (o->m_kind == OBJECT_KIND_SCRIPTREF) {
    auto* ref = static_cast<CScriptRef*>(o);
    for (const RValue* bound : {&ref->m_scope, &ref->m_boundThis}) {
      uint32_t k = RValue_Kind(bound);
      if (k == VALUE_OBJECT || k == VALUE_ACCESSOR) Reach(bound->pObj, bits, size);
    }
  }
  Reach(o->m_pPrototype, bits, size);
  if (o->m_yyvarsMap) o->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) { ReachValue(e.v, bits, size); });
  if (o->m_yyvars)
    for (int i = 0; i < o->m_numVars; ++i) ReachValue(&o->m_yyvars[i], bits, size);
}

void ScanArray(const RefDynamicArrayOfRValue* r, unsigned* bits, int size) {
  for (int i = 0; i < r->length; ++i) {
    const DynamicArrayOfRValue& row = r->pArray[i];
    for (int j = 0; j < row.length; ++j) ReachValue(&row.arr[j], bits, size);
  }
}

void Drain(unsigned* bits, int size) {
  if (s_draining) return;  // the outer drain takes what was queued
  s_draining = true;
  while (s_workTop > 0) {
    Work w = s_work[--s_workTop];
    if (w.isArray)
      ScanArray(static_cast<const RefDynamicArrayOfRValue*>(w.item), bits, size);
    else
      ScanObject(static_cast<QXObjectBase*>(w.item), bits, size);
  }
  s_draining = false;
}

// ---- roots ----

struct RootMarker {
  GCRootMarker marker;
  void* context;
};
RootMarker* s_roots = nullptr;
int32_t s_rootCount = 0;
int32_t s_rootMax = 0;

void MarkRoots(unsigned* bits, int size) {
  if (g_pGlobal) g_pGlobal->Mark4GC(bits, size);
  // A marker may register or remove markers; the count is read each time.
  for (int32_t i = 0; i < s_rootCount; ++i) s_roots[i].marker(bits, size, s_roots[i].context);
}

bool s_collecting = false;

}  // namespace

void QXObjectBase::Mark4GC(unsigned* bits, int size) {
  Reach(this, bits, size);
  Drain(bits, size);
}

void RVALUE_GC(const RValue* v, unsigned* bits, int size) {
  if (!v) return;
  ReachValue(v, bits, size);
  Drain(bits, size);
}

void GC_AddRootMarker(GCRootMarker marker, void* context) {
  if (!marker) return;
  if (s_rootCount == s_rootMax) {
    int32_t grown = s_rootMax ? s_rootMax * 2 : 8;
    auto* r = static_cast<RootMarker*>(MEM_REALLOC(s_roots, sizeof(RootMarker) * size_t(grown)));
    if (!r) return;
    s_roots = r;
    s_rootMax = grown;
  }
  s_roots[s_rootCount++] = RootMarker{marker, context};
}

void GC_RemoveRootMarker(GCRootMarker marker, void* context) {
  for (int32_t i = 0; i < s_rootCount; ++i) {
    if (s_roots[i].marker == marker && s_roots[i].context == context) {
      memmove(&s_roots[i], &s_roots[i + 1], sizeof(RootMarker) * size_t(s_rootCount - i - 1));
      --s_rootCount;
      return;
    }
  }
}

bool MarkAndSweep(QXObjectBase* query) {
  if (!g_fJSGarbageCollection) return false;
  // A collection asked for by a dispose call during a sweep waits for the
  // next step.
  if (s_collecting) return false;
  s_collecting = true;

  const uint32_t counter = ++QXObjectBase::ms_currentCounter;
  const int32_t size = g_slotObjects.m_size;
  g_GCWatermark = size;
  if (g_GCRangeStart == 0) g_GCRangeNum = size;
  const int32_t words = (size + 31) / 32;
  auto* bits = static_cast<unsigned*>(MEM_ALLOC_CLEAR(sizeof(unsigned) * size_t(words > 0 ? words : 1)));
  if (!bits) {
    // Without mark bits nothing can be known dead: keep everything.
    s_collecting = false;
    return false;
  }
  ArraySetClear();
  MarkRoots(bits, size);
  ArraySetClear();
  if (size % 32) bits[words - 1] |= ~0u << (size % 32);

  if (query) {
    bool missed = query->m_markStamp != counter;
    MEM_FREE(bits);
    s_collecting = false;
    return missed;
  }

  const int32_t start = g_GCRangeStart;
  const int32_t end = start + g_GCRangeNum < g_GCWatermark ? start + g_GCRangeNum : g_GCWatermark;
  // Every dead object gets its dispose call before any is freed, so a call
  // still finds its method and members intact. The table is read afresh at
  // each entry: a dispose call may grow it. Objects made during the sweep
  // carry this collection's creation stamp and are left alone.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t w = start / 32; w * 32 < end; ++w) {
      if (bits[w] == ~0u) continue;
      for (int32_t b = 0; b < 32; ++b) {
        int32_t i = w * 32 + b;
        if (i < start || i >= end || (bits[w] & (1u << b))) continue;
        if (i >= g_slotObjects.m_size) break;
        QXObjectBase* o = g_slotObjects.m_pObjects[i];
        if (!o || o->m_creationStamp == counter) continue;
        if (pass == 0) {
          if (QXObjectBase::WantsDispose(o)) QXObjectBase::Dispose(o);
        } else {
          QXObjectBase::Release(o);
        }
      }
    }
  }
  g_GCRangeStart = 0;
  MEM_FREE(bits);
  s_collecting = false;
  return false;
}

void FreeAllObjects() {
  if (!g_fJSGarbageCollection) return;
  g_ShouldDispose = false;
  while (g_slotObjects.m_used > 0) {
    bool freed = false;
    for (int32_t i = 0; i < g_slotObjects.m_size; ++i) {
      if (QXObjectBase* o = g_slotObjects.m_pObjects[i]) {
        QXObjectBase::Free(o);
        freed = true;
      }
    }
    // Objects counted without an entry cannot be found: stop.
    if (!freed) break;
  }
  g_pGlobal = nullptr;
  g_QXJSStandardBuiltInObjectPrototype = nullptr;
  JS_Standard_Builtin_Function_Prototype = nullptr;
  g_pScopeHead = nullptr;
  length_slot = -1;
  g_ShouldDispose = true;
}

void GC_InitGenerations() {
  for (int g = 0; g < GC_GENERATIONS; ++g) {
    CGCGeneration& gen = g_GCGens[g];
    gen.m_gen = g;
    if (!gen.m_pRoots) gen.m_pRoots = new CHashMap<QXObjectBase*, QXObjectBase*, 4>;
  }
}

void ResetGC() {
  if (!g_fJSGarbageCollection) return;
  g_GenToCollect = 0;
  g_GCframe = 0;
  for (CGCGeneration& gen : g_GCGens) {
    if (auto* roots = gen.m_pRoots) {
      memset(roots->m_elements, 0, sizeof(*roots->m_elements) * size_t(roots->m_curSize));
      roots->m_numUsed = 0;
    }
    gen.m_rangeStart = 0;
    gen.m_rangeNum = 0;
    gen.m_objectsCollected = 0;
    gen.m_objectsKept = 0;
  }
}

// ---- context stack ----

void PushContextStack(QXObjectBase* object) {
  if (!g_fJSGarbageCollection) return;
  if (g_ContextStackTop == g_ContextStackMax) {
    int32_t grown = g_ContextStackMax ? g_ContextStackMax * 2 : 1;
    auto* s = static_cast<QXObjectBase**>(MEM_REALLOC(g_ContextStack, sizeof(QXObjectBase*) * size_t(grown)));
    if (!s) return;
    g_ContextStack = s;
    g_ContextStackMax = grown;
  }
  g_ContextStack[g_ContextStackTop++] = object;
}

void PopContextStack() {
  if (g_ContextStackTop > 0) --g_ContextStackTop;
}

QXObjectBase* GetContextStackTop() { return g_ContextStackTop > 0 ? g_ContextStack[g_ContextStackTop - 1] : nullptr; }

// ---- call-stack handle ----

namespace {
struct CallStackRecord {
  int32_t depth;
};
CallStackRecord s_callStack{0};
}  // namespace

void* vmGetCallStack() { return &s_callStack; }
