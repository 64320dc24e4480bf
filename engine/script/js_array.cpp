// js_array.cpp -- Array objects: element store, hooks, builders and the
// Array prototype's methods.
#include "engine/script/js_array.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/result_setters.h"
#include "engine/script/js_builtin_values.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"
#include "engine/script/js_standard.h"

namespace {

// Largest dense part a store grows to; elements beyond go to the sparse table.
constexpr uint32_t kMaxDense = 1u << 26;
// Capacity a construction request reserves at most up front.
constexpr uint32_t kMaxReserve = 1u << 12;
// Most elements one write fills with undefined: a write or length far past
// the end leaves holes rather than claiming memory for every index.
constexpr uint32_t kMaxFill = 1u << 22;
// The largest array index.
constexpr uint32_t kMaxIndex = 0xFFFFFFFEu;
// The slot holding an array's element store: below every slot a name can
// have, so no member shares it and name listings pass it by.
constexpr int kStoreSlot = -2;

bool IsUnset(const RValue* v) { return RValue_Kind(v) == VALUE_UNSET; }

// Engine arrays know the cell that owns them: after cells move, the owner
// is the cell at the new place (the old block is compared, never read).
void RebaseOwners(RValue* cells, uint32_t count, uintptr_t oldBase) {
  for (uint32_t i = 0; i < count; ++i) {
    RValue* c = &cells[i];
    if (RValue_Kind(c) == VALUE_ARRAY && c->pRefArray &&
        reinterpret_cast<uintptr_t>(c->pRefArray->pOwner) == oldBase + i * sizeof(RValue))
      c->pRefArray->pOwner = c;
  }
}

// The element store: cells [0, m_capacity) in m_yyvars (all of them in use
// for the collector, unset where no element is), elements at or above the
// capacity in the slot map keyed by the index, and the length.
struct ElementStore : QXObjectBase {
  explicit ElementStore(uint32_t capacity) : QXObjectBase(0, static_cast<int>(VALUE_UNSET)) {
    m_className = "[[ElementStore]]";
    // At least one cell: a store never looks like an object wanting "dispose".
    Reserve(capacity > 0 ? capacity : 1);
    SlotTable_Register(this);
    m_room = capacity;
  }
  uint32_t m_length = 0;
  // The room the array is said to have: it grows by half (at least to the
  // written index) on writes past it and becomes the length on length
  // writes. Length writes fill what they add beyond it with undefined.
  uint32_t m_room = 0;

  uint32_t Dense() const { return static_cast<uint32_t>(m_capacity); }
  bool Reserve(uint32_t want) {
    if (want <= Dense()) return true;
    const uintptr_t oldBase = reinterpret_cast<uintptr_t>(m_yyvars);
    auto* cells = static_cast<RValue*>(MEM_REALLOC(m_yyvars, sizeof(RValue) * size_t(want)));
    if (!cells) return false;
    for (uint32_t i = Dense(); i < want; ++i) RValue_SetUnset(&cells[i]);
    uint32_t old = Dense();
    if (m_yyvars && cells != m_yyvars) RebaseOwners(cells, old, oldBase);
    m_yyvars = cells;
    m_capacity = m_numVars = static_cast<int32_t>(want);
    // Far elements now inside the dense part move into it.
    if (m_yyvarsMap && m_yyvarsMap->m_numUsed > 0) {
      std::vector<int> moved;
      m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
        uint32_t k = static_cast<uint32_t>(e.k);
        if (k >= old && k < want) moved.push_back(e.k);
      });
      for (int k : moved) {
        SlotMap::Element* e = m_yyvarsMap->Find(k);
        RValue* cell = &m_yyvars[static_cast<uint32_t>(k)];
        *cell = *e->v;
        if (RValue_Kind(cell) == VALUE_ARRAY && cell->pRefArray && cell->pRefArray->pOwner == e->v)
          cell->pRefArray->pOwner = cell;
        RValuePool_Free(e->v);
        m_yyvarsMap->Delete(k);
      }
    }
    return true;
  }
  // The cell of element i, or null when it has none.
  RValue* Cell(uint32_t i) const {
    if (i < Dense()) return IsUnset(&m_yyvars[i]) ? nullptr : &m_yyvars[i];
    if (!m_yyvarsMap) return nullptr;
    SlotMap::Element* e = m_yyvarsMap->Find(static_cast<int>(i));
    return e && !IsUnset(e->v) ? e->v : nullptr;
  }
  // The cell to write element i into; null after a RangeError.
  RValue* WriteCell(uint32_t i) {
    if (i >= Dense()) {
      uint32_t cap = Dense();
      // Near the dense part it grows by half; far indices stay sparse.
      if (i < kMaxDense && i <= cap + cap / 2 + 16) {
        uint64_t grown = uint64_t(cap) * 3 / 2;
        if (grown < uint64_t(i) + 1) grown = uint64_t(i) + 1;
        if (grown < 8) grown = 8;
        if (grown > kMaxDense) grown = kMaxDense;
        if (!Reserve(static_cast<uint32_t>(grown))) {
          JSThrowRangeError("Array : out of memory");
          return nullptr;
        }
      } else {
        RValue* cell = InternalGetQXVar(static_cast<int>(i));
        return cell;
      }
    }
    return &m_yyvars[i];
  }
  void Remove(uint32_t i) {
    if (i < Dense()) {
      FREE_RValue(&m_yyvars[i]);
      RValue_SetUnset(&m_yyvars[i]);
      return;
    }
    if (!m_yyvarsMap) return;
    if (SlotMap::Element* e = m_yyvarsMap->Find(static_cast<int>(i))) {
      RValue* cell = e->v;
      m_yyvarsMap->Delete(static_cast<int>(i));
      FREE_RValue(cell);
      RValue_SetUnset(cell);
      RValuePool_Free(cell);
    }
  }
  // Unset cells of [from, to) become undefined elements; false when there
  // are too many (they stay holes) or no memory for them.
  bool FillUndefined(uint64_t from, uint64_t to) {
    if (to <= from || to - from > kMaxFill || to > kMaxDense) return false;
    if (!Reserve(static_cast<uint32_t>(to))) return false;
    for (uint64_t i = from; i < to; ++i) {
      RValue* cell = &m_yyvars[i];
      if (!IsUnset(cell)) continue;
      RValue_SetUndefined(cell);
      cell->flags = JS_ELEMENT_ATTRIBUTES;
    }
    return true;
  }
  // Releases every element at or above n and makes n the length.
  bool Truncate(uint32_t n) {
    uint32_t top = m_length < Dense() ? m_length : Dense();
    for (uint32_t i = n; i < top; ++i) Remove(i);
    if (m_yyvarsMap && m_yyvarsMap->m_numUsed > 0) {
      std::vector<int> gone;
      m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
        if (static_cast<uint32_t>(e.k) >= n) gone.push_back(e.k);
      });
      for (int k : gone) Remove(static_cast<uint32_t>(k));
    }
    // A dense part much larger than what is left is given back.
    if (Dense() > 64 && n < Dense() / 4) {
      uint32_t keep = n < 8 ? 8 : n;
      auto* cells = static_cast<RValue*>(MEM_ALLOC(sizeof(RValue) * size_t(keep)));
      if (cells) {
        memcpy(cells, m_yyvars, sizeof(RValue) * size_t(keep));
        RebaseOwners(cells, keep, reinterpret_cast<uintptr_t>(m_yyvars));
        MEM_FREE(m_yyvars);
        m_yyvars = cells;
        m_capacity = m_numVars = static_cast<int32_t>(keep);
      }
    }
    m_length = n;
    return true;
  }
};

ElementStore* StoreOf(const QXObjectBase* array) {
  if (!array || !array->m_className || strcmp(array->m_className, "Array") != 0) return nullptr;
  const RValue* cell = array->PeekSlotRef(kStoreSlot);
  if (!cell || !JS_HoldsObject(cell)) return nullptr;
  return dynamic_cast<ElementStore*>(cell->pObj);
}

void SetObject(RValue& out, QXObjectBase* o) {
  FREE_RValue(&out);
  out = JS_ObjectValue(o);
}

// Moves a counted value into out, releasing what out held.
void MoveInto(RValue& out, RValue* value) {
  FREE_RValue(&out);
  out = *value;
  if (IsUnset(&out)) RValue_SetUndefined(&out);
  out.flags = 0;
}

struct IndexName {
  char text[16];
  explicit IndexName(uint64_t i) { snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(i)); }
};

// ---- generic element access (Array objects go to the store) ----

// The length of o as ToUint32 of its "length"; result code.
int LengthOf(QXObjectBase* o, uint32_t* length) {
  if (ElementStore* s = StoreOf(o)) {
    *length = s->m_length;
    return 0;
  }
  JSHeld v;
  if (F_JS_Object_Get(o, &v.v, "length") == 2) return 2;
  if (IsUnset(&v.v)) RValue_SetUndefined(&v.v);
  JSHeld n;
  int rc = F_JS_ToUint32(&n.v, &v.v);
  if (rc) return rc;
  *length = static_cast<uint32_t>(JS_NumberOf(&n.v));
  return 0;
}

bool HasIndex(QXObjectBase* o, uint64_t i) {
  if (ElementStore* s = StoreOf(o))
    if (i <= kMaxIndex && s->Cell(static_cast<uint32_t>(i))) return true;
  return JS_HasProperty(o, IndexName(i).text);
}

// [[Get]] of index i into out (overwritten; unset when missing); result code.
int GetIndex(QXObjectBase* o, uint64_t i, RValue* out) {
  if (ElementStore* s = StoreOf(o)) {
    if (i <= kMaxIndex) {
      const RValue* cell = s->Cell(static_cast<uint32_t>(i));
      if (cell && !JS_IsAccessorHolder(cell)) {
        RValue_SetUnset(out);
        COPY_RValue(out, cell);
        out->flags = 0;
        return 0;
      }
    }
  }
  RValue_SetUnset(out);
  int rc = F_JS_Object_Get(o, out, IndexName(i).text);
  if (rc == 2) {
    FREE_RValue(out);
    RValue_SetUnset(out);
  }
  return rc == 2 ? 2 : 0;
}

// [[Put]] of index i with the throw flag; result code.
int PutIndex(QXObjectBase* o, uint64_t i, RValue* value) {
  if (ElementStore* s = StoreOf(o)) {
    if (i <= kMaxIndex && o->IsExtensible()) {
      RValue* cell = s->Cell(static_cast<uint32_t>(i));
      if (!cell || (!JS_IsAccessorHolder(cell) && (cell->flags & JS_ATTR_WRITABLE))) {
        uint32_t attributes = cell ? (cell->flags & JS_ATTR_ALL) : JS_ELEMENT_ATTRIBUTES;
        return JS_ArraySetElement(o, static_cast<uint32_t>(i), value, attributes) ? 0 : 2;
      }
    }
  }
  return JS_Object_Put(o, value, IndexName(i).text, true) == 2 ? 2 : 0;
}

// [[Delete]] of index i with the throw flag; result code.
int DeleteIndex(QXObjectBase* o, uint64_t i) {
  if (StoreOf(o) && i <= kMaxIndex) {
    if (JS_ArrayDeleteElement(o, static_cast<uint32_t>(i))) return 0;
    JSThrowTypeError("NoMessage");
    return 2;
  }
  IndexName name(i);
  if (!JS_Object_Delete(o, name.text, true)) return 2;
  JSHeld out;
  JS_DeleteProperty(o, &out.v, name.text, true);
  return g_fThrownExceptionUnwinding ? 2 : 0;
}

int PutLength(QXObjectBase* o, double length) {
  if (StoreOf(o)) return JS_ArraySetLength(o, static_cast<uint32_t>(length)) ? 0 : 2;
  RValue n;
  RValue_SetReal(&n, length);
  return JS_Object_Put(o, &n, "length", true) == 2 ? 2 : 0;
}

// The indices a walk over [lo, hi) visits: every index, or for an Array
// object much sparser than the range only those holding an element (a
// snapshot, ascending), so a length near 2^32 costs what the array holds.
struct Indices {
  Indices(QXObjectBase* o, uint64_t lo, uint64_t hi) : lo(lo), hi(hi > lo ? hi : lo) {
    ElementStore* s = StoreOf(o);
    if (!s || this->hi - lo <= 64) return;
    uint64_t present = s->m_yyvarsMap ? uint64_t(s->m_yyvarsMap->m_numUsed) : 0;
    for (uint32_t i = 0; i < s->Dense(); ++i) present += !IsUnset(&s->m_yyvars[i]);
    if (this->hi - lo <= 4 * present) return;
    sparse = true;
    for (uint64_t i = lo; i < this->hi && i < s->Dense(); ++i)
      if (!IsUnset(&s->m_yyvars[i])) list.push_back(static_cast<uint32_t>(i));
    size_t dense = list.size();
    if (s->m_yyvarsMap)
      s->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
        uint64_t k = static_cast<uint32_t>(e.k);
        if (k >= lo && k < this->hi && k >= s->Dense() && !IsUnset(e.v)) list.push_back(static_cast<uint32_t>(k));
      });
    std::sort(list.begin() + static_cast<std::ptrdiff_t>(dense), list.end());
  }
  uint64_t Count() const { return sparse ? list.size() : hi - lo; }
  uint64_t At(uint64_t i) const { return sparse ? list[static_cast<size_t>(i)] : lo + i; }
  uint64_t lo, hi;
  bool sparse = false;
  std::vector<uint32_t> list;
};

// Moves the elements of [from, end) by delta as the standard's loops do:
// the target range ends up with the source's elements and holes.
int MoveBlock(QXObjectBase* o, uint64_t from, uint64_t end, int64_t delta) {
  if (delta == 0 || end <= from) return 0;
  // Moving up past the end: the array reaches the new end first, so the
  // moves leave holes where the source had them rather than undefined.
  if (delta > 0)
    if (ElementStore* s = StoreOf(o)) {
      const uint64_t top = end + uint64_t(delta);
      if (top > s->m_length && top <= uint64_t(kMaxIndex) + 1) s->m_length = static_cast<uint32_t>(top);
    }
  Indices source(o, from, end);
  if (!source.sparse) {
    auto step = [&](uint64_t k) {
      uint64_t to = uint64_t(int64_t(k) + delta);
      if (!HasIndex(o, k)) return DeleteIndex(o, to);
      JSHeld v;
      if (GetIndex(o, k, &v.v)) return 2;
      return PutIndex(o, to, &v.v);
    };
    if (delta < 0) {
      for (uint64_t k = from; k < end; ++k)
        if (step(k)) return 2;
    } else {
      for (uint64_t k = end; k > from; --k)
        if (step(k - 1)) return 2;
    }
    return 0;
  }
  // Sparse: copy the elements out, clear the target range, put them back.
  std::vector<std::pair<uint64_t, RValue>> moved;
  struct Release {
    std::vector<std::pair<uint64_t, RValue>>* m;
    ~Release() {
      for (auto& e : *m) FREE_RValue(&e.second);
    }
  } release{&moved};
  for (uint64_t i = 0; i < source.Count(); ++i) {
    uint64_t k = source.At(i);
    RValue v;
    if (GetIndex(o, k, &v)) return 2;
    moved.emplace_back(k, v);
  }
  Indices target(o, uint64_t(int64_t(from) + delta), uint64_t(int64_t(end) + delta));
  for (uint64_t i = target.Count(); i-- > 0;)
    if (HasIndex(o, target.At(i)) && DeleteIndex(o, target.At(i))) return 2;
  for (auto& e : moved)
    if (PutIndex(o, uint64_t(int64_t(e.first) + delta), &e.second)) return 2;
  return 0;
}

// Deletes every element of [lo, hi), highest first.
int DeleteRange(QXObjectBase* o, uint64_t lo, uint64_t hi) {
  Indices range(o, lo, hi);
  for (uint64_t i = range.Count(); i-- > 0;)
    if (HasIndex(o, range.At(i)) && DeleteIndex(o, range.At(i))) return 2;
  return 0;
}

// The object a method works on; null after a TypeError.
QXObjectBase* ThisObject(CInstance* self) {
  QXObjectBase* o = JS_SelfObject(self);
  if (!o) JSThrowTypeError("NoMessage");
  return o;
}

// A relative position (slice, splice) clamped into [0, len].
double Relative(double v, double len) {
  if (v < 0) return v + len < 0 ? 0 : v + len;
  return v > len ? len : v;
}

// Argument i read by the engine's 32-bit getter (truncated, modulo 2^32,
// its own type error for kinds it does not read), or fallback when it is
// missing; *rc 2 when a conversion threw.
double Int32Argument(int argc, RValue* args, int i, double fallback, int* rc) {
  if (i >= argc) return fallback;
  int32_t v = QXGetInt32(args, i);
  if (g_fThrownExceptionUnwinding) *rc = 2;
  return v;
}

QXObjectBase* CallableArgument(int argc, RValue* args, int i) {
  if (i < argc && JS_IsCallable(&args[i])) return args[i].pObj;
  return nullptr;
}

QXObjectBase* LengthAccessor();

}  // namespace

// ---- builders ----

bool JS_IsArrayObject(const QXObjectBase* object) { return StoreOf(object) != nullptr; }

uint32_t JS_ArrayLength(QXObjectBase* array) {
  ElementStore* s = StoreOf(array);
  return s ? s->m_length : 0;
}

void JS_ArrayPresentIndices(QXObjectBase* array, std::vector<uint32_t>* out) {
  out->clear();
  ElementStore* s = StoreOf(array);
  if (!s) return;
  const uint32_t dense = s->Dense() < s->m_length ? s->Dense() : s->m_length;
  for (uint32_t i = 0; i < dense; ++i)
    if (RValue_Kind(&s->m_yyvars[i]) != VALUE_UNSET) out->push_back(i);
  const size_t near = out->size();
  if (s->m_yyvarsMap)
    s->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
      const uint32_t k = static_cast<uint32_t>(e.k);
      if (k >= dense && k < s->m_length && e.v && RValue_Kind(e.v) != VALUE_UNSET) out->push_back(k);
    });
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(near), out->end());
}

QXObjectBase* JS_NewArray(uint32_t capacity) {
  QXObjectBase* a = JS_NewPlainObject();
  a->m_pPrototype = g_JSArrayPrototype ? g_JSArrayPrototype : a->m_pPrototype;
  a->m_className = "Array";
  a->m_getOwnProperty = JS_Array_GetOwnProperty;
  a->m_defineOwnProperty = JS_Array_DefineOwnProperty;
  PushContextStack(a);
  auto* store = new ElementStore(capacity < kMaxReserve ? capacity : kMaxReserve);
  store->m_room = capacity;
  RValue* cell = a->InternalGetQXVar(kStoreSlot);
  *cell = JS_ObjectValue(store);
  cell->flags = 0;
  // Writable, neither enumerable nor configurable: deleting "length" or
  // redefining it as something else is refused.
  a->Add("length", LengthAccessor(), JS_ATTR_WRITABLE);
  PopContextStack();
  return a;
}

QXObjectBase* JS_NewArrayFrom(int argc, RValue* args) {
  QXObjectBase* a = JS_NewArray(static_cast<uint32_t>(argc > 8 ? argc : 8));
  for (int i = 0; i < argc; ++i) JS_ArraySetElement(a, static_cast<uint32_t>(i), &args[i], JS_ELEMENT_ATTRIBUTES);
  return a;
}

void F_JSNewArray_NoArguments(RValue& result, CInstance*, CInstance*, int capacity, RValue*) {
  SetObject(result, JS_NewArray(capacity > 0 ? static_cast<uint32_t>(capacity) : 0));
}

void F_JSArrayCall(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc == 1) {
    uint32_t k = RValue_Kind(&args[0]);
    if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64) {
      double n = JS_NumberOf(&args[0]);
      if (k == VALUE_INT64) n = static_cast<double>(args[0].v64);
      if (!(n >= 0 && n <= 4294967295.0) || n != std::floor(n)) {
        JSThrowRangeError("NoMessage");
        return;
      }
      // An empty array with room for that many elements: its length is 0.
      SetObject(result, JS_NewArray(static_cast<uint32_t>(n)));
      return;
    }
  }
  SetObject(result, JS_NewArrayFrom(argc, args));
}

bool JS_ArraySetElement(QXObjectBase* array, uint32_t index, const RValue* value, uint32_t attributes) {
  ElementStore* s = StoreOf(array);
  if (!s || index > kMaxIndex) return false;
  PushContextStack(array);
  RValue copy;
  RValue_SetUnset(&copy);
  COPY_RValue(&copy, value);
  if (IsUnset(&copy)) RValue_SetUndefined(&copy);
  // Growing the room by half, at least to the index; the indices between
  // the old end and this one become undefined elements.
  if (index >= s->m_room) {
    uint64_t grown = uint64_t(s->m_room) * 3 / 2;
    s->m_room = static_cast<uint32_t>(grown > index ? grown : uint64_t(index) + 1);
  }
  if (index > s->m_length) s->FillUndefined(s->m_length, index);
  RValue* cell = s->WriteCell(index);
  if (!cell) {
    FREE_RValue(&copy);
    PopContextStack();
    return false;
  }
  FREE_RValue(cell);
  *cell = copy;
  if (RValue_Kind(cell) == VALUE_ARRAY && cell->pRefArray &&
      (!cell->pRefArray->pOwner || cell->pRefArray->pOwner == &copy))
    cell->pRefArray->pOwner = cell;
  cell->flags = attributes & JS_ATTR_ALL;
  if (index >= s->m_length) s->m_length = index + 1;
  PopContextStack();
  return true;
}

bool JS_ArrayPush(QXObjectBase* array, const RValue* value) {
  ElementStore* s = StoreOf(array);
  if (!s) return false;
  if (s->m_length > kMaxIndex) {
    JSThrowRangeError("NoMessage");
    return false;
  }
  return JS_ArraySetElement(array, s->m_length, value, JS_ELEMENT_ATTRIBUTES);
}

void JS_ArrayGetElement(QXObjectBase* array, uint32_t index, RValue* out) {
  RValue_SetUnset(out);
  ElementStore* s = StoreOf(array);
  if (!s || index >= s->m_length) return;
  if (const RValue* cell = s->Cell(index)) COPY_RValue(out, cell);
}

bool JS_ArraySetLength(QXObjectBase* array, uint32_t length) {
  ElementStore* s = StoreOf(array);
  if (!s) return false;
  // The room becomes the length: what a longer length adds beyond the old
  // room holds undefined, what lay between the end and the room stays holes.
  const uint32_t room = s->m_room;
  s->m_room = length;
  if (length < s->m_length) return s->Truncate(length);
  if (length > room) s->FillUndefined(room > s->m_length ? room : s->m_length, length);
  s->m_length = length;
  return true;
}

bool JS_ArrayDeleteElement(QXObjectBase* array, uint32_t index) {
  ElementStore* s = StoreOf(array);
  if (!s || index > kMaxIndex) return true;
  RValue* cell = s->Cell(index);
  if (!cell) return true;
  if (!(cell->flags & JS_ATTR_CONFIGURABLE)) return false;
  s->Remove(index);
  return true;
}

bool JS_IsArrayIndexName(const char* name, uint32_t* index) {
  if (!name || !*name) return false;
  if (name[0] == '0' && name[1]) return false;
  uint64_t v = 0;
  for (const char* p = name; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<uint64_t>(*p - '0');
    if (v > kMaxIndex) return false;
  }
  *index = static_cast<uint32_t>(v);
  return true;
}

bool JSArrayGet(const RValue* object, const RValue* key, RValue* out) {
  FREE_RValue(out);
  RValue_SetUndefined(out);
  if (!JS_HoldsObject(object)) return false;
  QXObjectBase* o = object->pObj;
  if (ElementStore* s = StoreOf(o)) {
    uint32_t k = RValue_Kind(key);
    if (k == VALUE_UNDEFINED) return false;
    if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64 || k == VALUE_BOOL) {
      double d = k == VALUE_INT64 ? static_cast<double>(key->v64) : JS_NumberOf(key);
      if (d >= 0 && d <= kMaxIndex && d == std::floor(d)) {
        const RValue* cell = s->Cell(static_cast<uint32_t>(d));
        if (!cell) return false;
        COPY_RValue(out, cell);
        return true;
      }
    }
  }
  RValue text;
  RValue_SetUndefined(&text);
  if (F_JS_ToString(&text, key) != 0) return false;
  RValue found;
  JS_GetProperty(o, &found, JS_StringText(&text));
  FREE_RValue(&text);
  if (IsUnset(&found)) return false;
  if (JS_IsAccessorHolder(&found)) {
    Call_Accessor_Get(o, out, &found);
    FREE_RValue(&found);
    return true;
  }
  *out = found;
  return true;
}

// ---- hooks ----

void JS_Array_GetOwnProperty(QXObjectBase* object, RValue* out, const char* name) {
  uint32_t index;
  ElementStore* s = StoreOf(object);
  if (s && JS_IsArrayIndexName(name, &index)) {
    RValue_SetUnset(out);
    if (const RValue* cell = s->Cell(index)) COPY_RValue(out, cell);
    return;
  }
  JS_DefaultGetOwnProperty(object, out, name);
}

int JS_Array_DefineOwnProperty(QXObjectBase* object, const char* name, RValue* descriptor, bool throwFlag) {
  uint32_t index;
  ElementStore* s = StoreOf(object);
  if (s && strcmp(name, "length") == 0 && !JS_IsAccessorHolder(descriptor) &&
      (!(descriptor->flags & JS_DESC_PARTIAL) || (descriptor->flags & JS_DESC_HAS_VALUE))) {
    // A length given as a value goes to the store, as a write of "length" does.
    RValue value;
    RValue_SetUndefined(&value);
    COPY_RValue(&value, descriptor);
    value.flags = 0;
    RValue r;
    RValue_SetUndefined(&r);
    F_JS_Array_setLength(r, reinterpret_cast<CInstance*>(object), nullptr, 1, &value);
    FREE_RValue(&value);
    return g_fThrownExceptionUnwinding ? 2 : 1;
  }
  if (!s || !JS_IsArrayIndexName(name, &index)) return JS_DefineOwnProperty_Internal(object, name, descriptor, throwFlag);
  auto refuse = [&]() {
    if (!throwFlag) return 0;
    JSThrowTypeError("NoMessage");
    return 2;
  };
  RValue* cell = s->Cell(index);
  const bool partial = (descriptor->flags & JS_DESC_PARTIAL) != 0;
  auto has = [&](uint32_t bit) { return !partial || (descriptor->flags & bit) != 0; };
  const bool accessor = JS_IsAccessorHolder(descriptor);
  if (!cell) {
    if (!object->IsExtensible()) return refuse();
    uint32_t attributes = descriptor->flags & JS_ATTR_ALL;
    if (partial) {
      attributes = 0;
      if (descriptor->flags & JS_DESC_HAS_ENUMERABLE) attributes |= descriptor->flags & JS_ATTR_ENUMERABLE;
      if (descriptor->flags & JS_DESC_HAS_CONFIGURABLE) attributes |= descriptor->flags & JS_ATTR_CONFIGURABLE;
      if (descriptor->flags & JS_DESC_HAS_WRITABLE) attributes |= descriptor->flags & JS_ATTR_WRITABLE;
    }
    if (accessor) attributes &= ~JS_ATTR_WRITABLE;
    RValue undefined;
    RValue_SetUndefined(&undefined);
    const RValue* value = (accessor || has(JS_DESC_HAS_VALUE)) ? descriptor : &undefined;
    return JS_ArraySetElement(object, index, value, attributes) ? 1 : 2;
  }
  const uint32_t current = cell->flags & JS_ATTR_ALL;
  const bool currentAccessor = JS_IsAccessorHolder(cell);
  if (!(current & JS_ATTR_CONFIGURABLE)) {
    if (has(JS_DESC_HAS_CONFIGURABLE) && (descriptor->flags & JS_ATTR_CONFIGURABLE)) return refuse();
    if (has(JS_DESC_HAS_ENUMERABLE) && ((descriptor->flags ^ current) & JS_ATTR_ENUMERABLE)) return refuse();
    if (accessor != currentAccessor && (accessor || has(JS_DESC_HAS_VALUE) || has(JS_DESC_HAS_WRITABLE)))
      return refuse();
    if (!currentAccessor && !(current & JS_ATTR_WRITABLE)) {
      if (has(JS_DESC_HAS_WRITABLE) && (descriptor->flags & JS_ATTR_WRITABLE)) return refuse();
      if (has(JS_DESC_HAS_VALUE) && !JS_SameValue(descriptor, cell)) return refuse();
    }
    if (currentAccessor && accessor && descriptor->pObj != cell->pObj) return refuse();
  }
  uint32_t attributes = current;
  const uint32_t bits[3][2] = {{JS_DESC_HAS_ENUMERABLE, JS_ATTR_ENUMERABLE},
                               {JS_DESC_HAS_CONFIGURABLE, JS_ATTR_CONFIGURABLE},
                               {JS_DESC_HAS_WRITABLE, JS_ATTR_WRITABLE}};
  for (const auto& b : bits)
    if (has(b[0])) attributes = (attributes & ~b[1]) | (descriptor->flags & b[1]);
  if (accessor) return JS_ArraySetElement(object, index, descriptor, attributes & ~JS_ATTR_WRITABLE) ? 1 : 2;
  if (has(JS_DESC_HAS_VALUE)) return JS_ArraySetElement(object, index, descriptor, attributes) ? 1 : 2;
  cell->flags = attributes;
  return 1;
}

void F_JS_Array_getLength(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  ElementStore* s = StoreOf(JS_SelfObject(self));
  JS_SetNumberResult(result, s ? static_cast<double>(s->m_length) : 0.0);
}

void F_JS_Array_setLength(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = JS_SelfObject(self);
  if (!StoreOf(o)) return;
  // The length is read as the engine's unsigned getter reads it: truncated
  // and taken modulo 2^32.
  RValue undefined;
  RValue_SetUndefined(&undefined);
  uint32_t n = QXGetUint32(argc > 0 ? args : &undefined, 0);
  if (g_fThrownExceptionUnwinding) return;
  JS_ArraySetLength(o, n);
  (void)result;
}

void F_JS_Array_isArray(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  bool is = argc > 0 && JS_HoldsObject(&args[0]) && args[0].pObj->m_className &&
            strcmp(args[0].pObj->m_className, "Array") == 0;
  SetBool(result, is);
}

namespace {

// The "length" accessor every array shares: kept on the Array prototype
// when it exists, else made for each array.
QXObjectBase* LengthAccessor() {
  static const char kName[] = "[[ArrayLengthAccessor]]";
  if (g_JSArrayPrototype) {
    RValue held;
    JS_DefaultGetOwnProperty(g_JSArrayPrototype, &held, kName);
    if (JS_IsAccessorHolder(&held)) return held.pObj;
    FREE_RValue(&held);
  }
  CScriptRef* get = JS_SetupFunction(F_JS_Array_getLength, 0, false);
  CScriptRef* set = JS_SetupFunction(F_JS_Array_setLength, 0, false);
  QXObjectBase* holder = JS_NewAccessorHolder(true, get, true, set);
  if (g_JSArrayPrototype) g_JSArrayPrototype->Add(kName, holder, 0);
  return holder;
}

// ---- join and its relatives ----

constexpr const char* kJoinTooLong = "Array.prototype.join : the result would be too long";

// Appends the text of element values to one buffer; result code.
int JoinInto(QXObjectBase* o, const std::string& separator, std::string* out, const char* failure,
             bool locale) {
  uint32_t len = 0;
  int rc = LengthOf(o, &len);
  if (rc) {
    if (rc == 1) JSThrowTypeError(failure);
    return 2;
  }
  // A separator follows every element that is there (undefined and null
  // included) but the last; a missing element writes nothing and no
  // separator, so holes cost nothing.
  auto separate = [&](uint64_t i) {
    if (i + 1 >= len) return true;
    if (!Text_Fits(out->size() + separator.size())) {
      JSThrowRangeError(kJoinTooLong);
      return false;
    }
    out->append(separator);
    return true;
  };
  Indices indices(o, 0, len);
  for (uint64_t at = 0; at < indices.Count(); ++at) {
    const uint64_t i = indices.At(at);
    JSHeld e;
    if (GetIndex(o, i, &e.v) == 2) return 2;
    uint32_t k = RValue_Kind(&e.v);
    if (k == VALUE_UNSET) continue;
    if (k == VALUE_UNDEFINED || k == VALUE_NULL) {
      if (!separate(i)) return 2;
      continue;
    }
    JSHeld text;
    if (locale) {
      JSHeld object;
      if (F_JS_ToObject(&object.v, &e.v) != 0 || !JS_HoldsObject(&object.v)) {
        JSThrowTypeError(failure);
        return 2;
      }
      JSHeld method;
      if (F_JS_Object_Get(object.v.pObj, &method.v, "toLocaleString") == 2) return 2;
      // A member that cannot be called adds no text.
      if (!JS_IsCallable(&method.v)) {
        if (!separate(i)) return 2;
        continue;
      }
      JSHeld r;
      rc = JS_CallFunction(object.v.pObj, &r.v, method.v.pObj, 0, nullptr);
      if (rc == 2) return 2;
      rc = F_JS_ToString(&text.v, &r.v);
    } else {
      rc = F_JS_ToString(&text.v, &e.v);
    }
    if (rc) {
      if (rc == 1) JSThrowTypeError(failure);
      return 2;
    }
    if (!Text_Fits(out->size() + strlen(JS_StringText(&text.v)))) {
      JSThrowRangeError(kJoinTooLong);
      return 2;
    }
    out->append(JS_StringText(&text.v));
    if (!separate(i)) return 2;
  }
  return 0;
}

void JoinResult(RValue& result, CInstance* self, const std::string& separator, const char* failure, bool locale) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  // A cyclic array reaches its own join again: the nesting is bounded.
  if (!JS_EnterNative()) return;
  std::string text;
  int rc = JoinInto(o, separator, &text, failure, locale);
  JS_LeaveNative();
  if (rc) return;
  FREE_RValue(&result);
  QXCreateString(&result, text.c_str());
}

}  // namespace

void JS_Array_prototype_join(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  std::string separator = ",";
  // An undefined separator is the text "undefined".
  if (argc > 0) {
    JSHeld s;
    int rc = F_JS_ToString(&s.v, &args[0]);
    if (rc) {
      if (rc == 1) JSThrowTypeError("Array.join : toString on seperator caused exception");
      return;
    }
    separator = JS_StringText(&s.v);
  }
  JoinResult(result, self, separator, "Array.join : toString on element caused exception", false);
}

void JS_Array_prototype_toLocaleString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  JoinResult(result, self, ",", "Array.toLocaleString : toString on element caused exception", true);
}

void JS_Array_prototype_toString(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  JSHeld join;
  if (F_JS_Object_Get(o, &join.v, "join") == 2) return;
  if (JS_IsCallable(&join.v)) {
    JSHeld r;
    if (JS_CallFunction(o, &r.v, join.v.pObj, 0, nullptr) == 2) return;
    MoveInto(result, &r.v);
    RValue_SetUndefined(&r.v);
    return;
  }
  std::string text = std::string("[object ") + (o->m_className ? o->m_className : "Object") + "]";
  FREE_RValue(&result);
  QXCreateString(&result, text.c_str());
}

void JS_Array_prototype_concat(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  QXObjectBase* a = JS_NewArray(8);
  PushContextStack(a);
  uint64_t n = 0;
  bool ok = true;
  for (int item = -1; item < argc && ok; ++item) {
    RValue thisValue = JS_ObjectValue(o);
    const RValue* e = item < 0 ? &thisValue : &args[item];
    if (JS_HoldsObject(e) && StoreOf(e->pObj)) {
      QXObjectBase* from = e->pObj;
      uint32_t len = JS_ArrayLength(from);
      // The elements that are there go to the next indices: holes leave
      // no gaps.
      ElementStore* store = StoreOf(from);
      Indices indices(from, 0, len);
      for (uint64_t at = 0; at < indices.Count() && ok; ++at) {
        const uint64_t k = indices.At(at);
        if (!store->Cell(static_cast<uint32_t>(k))) continue;
        if (n > kMaxIndex) {
          JSThrowRangeError("NoMessage");
          ok = false;
          break;
        }
        JSHeld v;
        if (GetIndex(from, k, &v.v) == 2) {
          ok = false;
          break;
        }
        ok = JS_ArraySetElement(a, static_cast<uint32_t>(n++), &v.v);
      }
    } else {
      // Any other item is added as its text.
      if (n > kMaxIndex) {
        JSThrowRangeError("NoMessage");
        ok = false;
        break;
      }
      JSHeld text;
      int rc = F_JS_ToString(&text.v, e);
      if (rc) {
        if (rc == 1) JSThrowTypeError("Array.concat : toString on element caused exception");
        ok = false;
        break;
      }
      ok = JS_ArraySetElement(a, static_cast<uint32_t>(n++), &text.v);
    }
  }
  PopContextStack();
  if (ok) SetObject(result, a);
}

namespace {
// this and its length for pop and shift: an empty one gets length 0 and
// the result undefined. False when the method is done.
bool NonEmpty(RValue& result, CInstance* self, QXObjectBase** o, uint32_t* len) {
  *o = ThisObject(self);
  if (!*o || LengthOf(*o, len)) return false;
  if (*len > 0) return true;
  if (PutLength(*o, 0)) return false;
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  return false;
}
}  // namespace

void JS_Array_prototype_pop(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = ThisObject(self);
  uint32_t len;
  if (!o || LengthOf(o, &len)) return;
  // Nothing to take: undefined, and the length is not written.
  if (len == 0) {
    FREE_RValue(&result);
    RValue_SetUndefined(&result);
    return;
  }
  JSHeld e;
  if (GetIndex(o, len - 1, &e.v) || DeleteIndex(o, len - 1) || PutLength(o, len - 1)) return;
  MoveInto(result, &e.v);
  RValue_SetUndefined(&e.v);
}

void JS_Array_prototype_push(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  uint64_t n = len;
  for (int i = 0; i < argc; ++i, ++n) {
    if (n > kMaxIndex) {
      JSThrowRangeError("NoMessage");
      return;
    }
    if (PutIndex(o, n, &args[i])) return;
  }
  if (n > 0xFFFFFFFFull) {
    JSThrowRangeError("NoMessage");
    return;
  }
  if (PutLength(o, static_cast<double>(n))) return;
  JS_SetNumberResult(result, static_cast<double>(n));
}

void JS_Array_prototype_reverse(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  // The pairs to swap: all of them, or those holding an element.
  Indices indices(o, 0, len);
  std::vector<uint64_t> lowers;
  if (indices.sparse) {
    for (uint64_t at = 0; at < indices.Count(); ++at) {
      uint64_t k = indices.At(at), partner = len - 1 - k;
      if (k != partner) lowers.push_back(k < partner ? k : partner);
    }
    std::sort(lowers.begin(), lowers.end());
    lowers.erase(std::unique(lowers.begin(), lowers.end()), lowers.end());
  }
  const uint64_t pairs = indices.sparse ? lowers.size() : len / 2;
  for (uint64_t p = 0; p < pairs; ++p) {
    uint64_t lower = indices.sparse ? lowers[static_cast<size_t>(p)] : p;
    uint64_t upper = len - 1 - lower;
    JSHeld lv, uv;
    bool hasLower = HasIndex(o, lower), hasUpper = HasIndex(o, upper);
    if (hasLower && GetIndex(o, lower, &lv.v)) return;
    if (hasUpper && GetIndex(o, upper, &uv.v)) return;
    if (hasLower && hasUpper) {
      if (PutIndex(o, lower, &uv.v) || PutIndex(o, upper, &lv.v)) return;
    } else if (hasUpper) {
      if (PutIndex(o, lower, &uv.v) || DeleteIndex(o, upper)) return;
    } else if (hasLower) {
      if (DeleteIndex(o, lower) || PutIndex(o, upper, &lv.v)) return;
    }
  }
  SetObject(result, o);
}

void JS_Array_prototype_shift(RValue& result, CInstance* self, CInstance*, int, RValue*) {
  QXObjectBase* o;
  uint32_t len;
  if (!NonEmpty(result, self, &o, &len)) return;
  JSHeld first;
  if (GetIndex(o, 0, &first.v)) return;
  if (MoveBlock(o, 1, len, -1) || DeleteIndex(o, len - 1) || PutLength(o, len - 1)) return;
  MoveInto(result, &first.v);
  RValue_SetUndefined(&first.v);
}

void JS_Array_prototype_unshift(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  if (uint64_t(len) + uint64_t(argc) > 0xFFFFFFFFull) {
    JSThrowRangeError("NoMessage");
    return;
  }
  if (MoveBlock(o, 0, len, argc)) return;
  for (int j = 0; j < argc; ++j)
    if (PutIndex(o, static_cast<uint64_t>(j), &args[j])) return;
  double n = double(len) + argc;
  if (PutLength(o, n)) return;
  JS_SetNumberResult(result, n);
}

namespace {
// Copies [start, end) of o into a new array from index 0; null after an exception.
QXObjectBase* CopyRange(QXObjectBase* o, uint64_t start, uint64_t end) {
  QXObjectBase* a = JS_NewArray(static_cast<uint32_t>(end - start < 8 ? 8 : (end - start < kMaxReserve ? end - start : kMaxReserve)));
  PushContextStack(a);
  Indices indices(o, start, end);
  for (uint64_t at = 0; at < indices.Count(); ++at) {
    const uint64_t k = indices.At(at);
    if (!HasIndex(o, k)) continue;
    JSHeld v;
    if (GetIndex(o, k, &v.v) || !JS_ArraySetElement(a, static_cast<uint32_t>(k - start), &v.v)) {
      PopContextStack();
      return nullptr;
    }
  }
  // A missing element is not written: the copy ends at its last element,
  // and gaps before later elements hold undefined.
  PopContextStack();
  return a;
}
}  // namespace

void JS_Array_prototype_slice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len = 0;
  if (LengthOf(o, &len)) return;
  int rc = 0;
  double start = Relative(Int32Argument(argc, args, 0, 0, &rc), len);
  if (rc) return;
  double end = Relative(Int32Argument(argc, args, 1, len, &rc), len);
  if (rc) return;
  if (end < start) end = start;
  if (QXObjectBase* a = CopyRange(o, static_cast<uint64_t>(start), static_cast<uint64_t>(end))) SetObject(result, a);
}

void JS_Array_prototype_splice(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  int rc = 0;
  double start = Relative(Int32Argument(argc, args, 0, 0, &rc), len);
  if (rc) return;
  double count = 0;
  if (argc > 1) {
    count = Int32Argument(argc, args, 1, 0, &rc);
    if (rc) return;
    count = std::fmin(std::fmax(count, 0), len - start);
  }
  const uint64_t s = static_cast<uint64_t>(start), del = static_cast<uint64_t>(count);
  const uint64_t items = argc > 2 ? static_cast<uint64_t>(argc - 2) : 0;
  if (uint64_t(len) - del + items > 0xFFFFFFFFull) {
    JSThrowRangeError("NoMessage");
    return;
  }
  QXObjectBase* removed = CopyRange(o, s, s + del);
  if (!removed) return;
  PushContextStack(removed);
  struct Pop {
    ~Pop() { PopContextStack(); }
  } pop;
  if (MoveBlock(o, s + del, len, int64_t(items) - int64_t(del))) return;
  if (items < del && DeleteRange(o, len - del + items, len)) return;
  for (uint64_t j = 0; j < items; ++j)
    if (PutIndex(o, s + j, &args[2 + j])) return;
  if (PutLength(o, double(len) - double(del) + double(items))) return;
  SetObject(result, removed);
}

// ---- sort ----

namespace {

// The layer's quicksort of the items [0, n) of v: the middle item of a
// range is its pivot, moved to the front; the items after it that compare
// below it move to its left in the order met; the pivot goes between them
// and the rest, then the left range is sorted and then the right one. Items
// equal to the pivot stay on its right, so the sort is not stable. Ranges
// wait on a list of their own (no recursion) and are sorted in the order
// the recursion would take them.

// A script's comparison: -1, 0 or 1, or 2 when the sort must end (an
// exception is pending).
using Compare = int (*)(void* context, uint32_t a, uint32_t b);

bool QuickSortCalling(std::vector<uint32_t>& v, Compare compare, void* context) {
  std::vector<std::pair<int64_t, int64_t>> ranges;
  if (v.size() > 1) ranges.push_back({0, int64_t(v.size()) - 1});
  while (!ranges.empty()) {
    const auto [lo, hi] = ranges.back();
    ranges.pop_back();
    if (lo >= hi) continue;
    std::swap(v[size_t(lo)], v[size_t((lo + hi) / 2)]);
    int64_t last = lo;
    for (int64_t i = lo + 1; i <= hi; ++i) {
      int r = compare(context, v[size_t(i)], v[size_t(lo)]);
      if (r == 2) return false;
      if (r < 0) std::swap(v[size_t(++last)], v[size_t(i)]);
    }
    std::swap(v[size_t(lo)], v[size_t(last)]);
    ranges.push_back({last + 1, hi});
    ranges.push_back({lo, last - 1});
  }
  return true;
}

// The same sort by the default comparison, over ranks: rank[i] orders the
// items' texts (equal texts, equal ranks), kUndefinedRank marks undefined,
// which compares above everything, itself included. The comparison has no
// effects, so the sort skips the comparisons whose outcome it knows: a range
// whose pivot has the least rank in it moves nothing but the pivot, and a
// long run of equal items costs time in its length, not its square.
constexpr uint32_t kUndefinedRank = UINT32_MAX;

void QuickSortRanks(std::vector<uint32_t>& v, const std::vector<uint32_t>& rank) {
  struct Range {
    int64_t lo, hi;
    uint32_t least;   // least rank of a defined item in the range, when known
    int64_t holders;  // items of that rank in it; 0 when not known
  };
  auto below = [&](uint32_t x, uint32_t pivot) {
    return rank[x] != kUndefinedRank && (rank[pivot] == kUndefinedRank || rank[x] < rank[pivot]);
  };
  std::vector<Range> ranges;
  if (v.size() > 1) ranges.push_back({0, int64_t(v.size()) - 1, 0, 0});
  while (!ranges.empty()) {
    Range r = ranges.back();
    ranges.pop_back();
    if (r.lo >= r.hi) continue;
    if (r.holders == 0) {  // count the least rank of the range afresh
      r.least = kUndefinedRank;
      for (int64_t i = r.lo; i <= r.hi; ++i) {
        const uint32_t k = rank[v[size_t(i)]];
        if (k < r.least) {
          r.least = k;
          r.holders = 1;
        } else if (k == r.least && k != kUndefinedRank) {
          ++r.holders;
        }
      }
    }
    std::swap(v[size_t(r.lo)], v[size_t((r.lo + r.hi) / 2)]);
    const uint32_t pivot = v[size_t(r.lo)];
    if (rank[pivot] != kUndefinedRank && rank[pivot] == r.least) {
      // Nothing in the range is below the pivot: it stays first.
      ranges.push_back({r.lo + 1, r.hi, r.least, r.holders - 1});
      continue;
    }
    if (r.least == kUndefinedRank && rank[pivot] == kUndefinedRank) {
      // Only undefined items: none is below another.
      ranges.push_back({r.lo + 1, r.hi, kUndefinedRank, 0});
      continue;
    }
    int64_t last = r.lo;
    for (int64_t i = r.lo + 1; i <= r.hi; ++i)
      if (below(v[size_t(i)], pivot)) std::swap(v[size_t(++last)], v[size_t(i)]);
    std::swap(v[size_t(r.lo)], v[size_t(last)]);
    ranges.push_back({last + 1, r.hi, 0, 0});
    ranges.push_back({r.lo, last - 1, 0, 0});
  }
}

struct SortContext {
  std::vector<RValue>* values;
  QXObjectBase* comparator;
};

// A script's comparison, called with no this and the two values; its number
// truncated to a 32-bit integer gives the order, so 0.5 makes them equal.
int CompareCalling(void* context, uint32_t a, uint32_t b) {
  auto* c = static_cast<SortContext*>(context);
  RValue pair[2];
  pair[0] = (*c->values)[a];
  pair[1] = (*c->values)[b];
  JSHeld r;
  int rc = JS_CallFunction(nullptr, &r.v, c->comparator, 2, pair);
  if (rc == 1) {
    JSThrowTypeError("Could not call comparison function from Array.prototype.sort");
    return 2;
  }
  if (rc == 2) return 2;
  JSHeld n;
  RValue_SetReal(&n.v, 0);
  rc = F_JS_ToInt32(&n.v, &r.v);
  if (rc) {
    if (rc == 1) JSThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
    return 2;
  }
  double d = JS_NumberOf(&n.v);
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

}  // namespace

void JS_Array_prototype_sort(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  // A comparison given must be callable: undefined is refused too.
  QXObjectBase* comparator = nullptr;
  if (argc > 0) {
    comparator = CallableArgument(argc, args, 0);
    if (!comparator) {
      JSThrowTypeError("Could not call comparison function from Array.prototype.sort");
      return;
    }
  }
  uint32_t len;
  if (LengthOf(o, &len)) return;
  // The elements are sorted as a copy: the comparator may change or free
  // the array's own slots while the sort runs. Undefined elements take part
  // (above everything by the default comparison); holes go to the end.
  std::vector<RValue> values;
  uint64_t present = 0;
  struct Release {
    std::vector<RValue>* v;
    ~Release() {
      for (RValue& r : *v) FREE_RValue(&r);
    }
  } release{&values};
  Indices indices(o, 0, len);
  for (uint64_t at = 0; at < indices.Count(); ++at) {
    const uint64_t i = indices.At(at);
    if (!HasIndex(o, i)) continue;
    RValue v;
    if (GetIndex(o, i, &v)) return;
    if (IsUnset(&v)) {
      FREE_RValue(&v);
      continue;
    }
    ++present;
    values.push_back(v);
  }
  std::vector<uint32_t> order(values.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
  bool sorted = true;
  if (comparator) {
    SortContext context{&values, comparator};
    sorted = QuickSortCalling(order, CompareCalling, &context);
  } else {
    // The texts themselves, not copies, ranked once: an element met many
    // times over costs its text once.
    std::vector<RValue> keys(values.size());
    for (RValue& k : keys) RValue_SetUndefined(&k);
    Release releaseKeys{&keys};
    std::vector<uint32_t> defined;
    for (size_t i = 0; i < values.size(); ++i) {
      if (RValue_Kind(&values[i]) == VALUE_UNDEFINED) continue;
      int rc = F_JS_ToString(&keys[i], &values[i]);
      if (rc) {
        if (rc == 1) JSThrowTypeError("Could not convert array entry to string in call to Array.prototype.sort.");
        return;
      }
      defined.push_back(static_cast<uint32_t>(i));
    }
    auto text = [&](uint32_t i) { return JS_StringText(&keys[i]); };
    std::sort(defined.begin(), defined.end(), [&](uint32_t a, uint32_t b) { return strcmp(text(a), text(b)) < 0; });
    std::vector<uint32_t> rank(values.size(), kUndefinedRank);
    for (size_t i = 0; i < defined.size(); ++i)
      rank[defined[i]] = i > 0 && strcmp(text(defined[i - 1]), text(defined[i])) == 0 ? rank[defined[i - 1]]
                                                                                         : static_cast<uint32_t>(i);
    QuickSortRanks(order, rank);
  }
  // A comparison that ended the sort leaves an Array's elements as far as
  // they got (its element store takes them back without running script).
  if (!sorted && !StoreOf(o)) return;
  uint64_t k = 0;
  for (uint32_t i : order)
    if (PutIndex(o, k++, &values[i])) return;
  if (!sorted) return;
  // The holes go to the end.
  if (DeleteRange(o, present, len)) return;
  SetObject(result, o);
}

// ---- searching ----

namespace {
// The first index (the last one when down) of the walk whose element is
// strictly equal to search, or -1, into result.
void Find(RValue& result, QXObjectBase* o, const Indices& indices, const RValue* search, bool down) {
  const uint64_t count = indices.Count();
  for (uint64_t p = 0; p < count; ++p) {
    const uint64_t i = indices.At(down ? count - 1 - p : p);
    if (!HasIndex(o, i)) continue;
    JSHeld e;
    if (GetIndex(o, i, &e.v)) return;
    if (JS_Global_abstractStrictEqualityComparison(search, &e.v)) return JS_SetNumberResult(result, double(i));
  }
  JS_SetNumberResult(result, -1);
}
}  // namespace

void JS_Array_prototype_indexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  RValue undefined;
  RValue_SetUndefined(&undefined);
  const RValue* search = argc > 0 ? &args[0] : &undefined;
  int rc = 0;
  double from = Int32Argument(argc, args, 1, 0, &rc);
  if (rc) return;
  if (from < 0) from = from + len < 0 ? 0 : from + len;
  Indices indices(o, from < len ? static_cast<uint64_t>(from) : len, len);
  Find(result, o, indices, search, false);
}

void JS_Array_prototype_lastIndexOf(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  RValue undefined;
  RValue_SetUndefined(&undefined);
  const RValue* search = argc > 0 ? &args[0] : &undefined;
  double from = double(len) - 1;
  if (argc > 1) {
    int rc = 0;
    double n = Int32Argument(argc, args, 1, 0, &rc);
    if (rc) return;
    // A negative start finds nothing; one past the last index is the last.
    from = n >= 0 ? std::fmin(n, double(len) - 1) : -1;
  }
  Indices indices(o, 0, from >= 0 ? static_cast<uint64_t>(from) + 1 : 0);
  Find(result, o, indices, search, true);
}

// ---- iteration ----

namespace {

enum class Walk { Every, Some, ForEach, Map, Filter };

void Iterate(Walk walk, const char* name, RValue& result, CInstance* self, int argc, RValue* args) {
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  QXObjectBase* callback = CallableArgument(argc, args, 0);
  if (!callback) {
    JSThrowTypeError((std::string("Could not call comparison function from Array.prototype.") + name).c_str());
    return;
  }
  QXObjectBase* thisArg = argc > 1 && JS_HoldsObject(&args[1]) ? args[1].pObj : nullptr;
  QXObjectBase* a = nullptr;
  if (walk == Walk::Map) {
    // The result is as long as this from the start: the holes of this stay
    // holes in it.
    a = JS_NewArray(len);
    if (ElementStore* s = StoreOf(a)) s->m_length = len;
  } else if (walk == Walk::Filter) {
    a = JS_NewArray(8);
  }
  if (a) PushContextStack(a);
  struct Pop {
    bool on;
    ~Pop() {
      if (on) PopContextStack();
    }
  } pop{a != nullptr};
  Indices indices(o, 0, len);
  for (uint64_t at = 0; at < indices.Count(); ++at) {
    const uint64_t i = indices.At(at);
    // The callback may shrink or grow the array: every index is read anew.
    if (!HasIndex(o, i)) continue;
    RValue call[3];
    JSHeld value;
    if (GetIndex(o, i, &value.v)) return;
    if (IsUnset(&value.v)) RValue_SetUndefined(&value.v);
    call[0] = value.v;
    RValue_SetReal(&call[1], static_cast<double>(i));
    call[2] = JS_ObjectValue(o);
    JSHeld r;
    int rc = JS_CallFunction(thisArg, &r.v, callback, 3, call);
    if (rc == 1) JSThrowTypeError((std::string("Type error occurred in function called by Array.prototype.") + name).c_str());
    if (rc) return;
    bool truth = JS_ToBoolean(&r.v);
    switch (walk) {
      case Walk::Every:
        if (!truth) return SetBool(result, false);
        break;
      case Walk::Some:
        if (truth) return SetBool(result, true);
        break;
      case Walk::ForEach:
        break;
      case Walk::Map:
        if (!JS_ArraySetElement(a, static_cast<uint32_t>(i), &r.v)) return;
        break;
      case Walk::Filter:
        if (truth && !JS_ArrayPush(a, &value.v)) return;
        break;
    }
  }
  switch (walk) {
    case Walk::Every:
      return SetBool(result, true);
    case Walk::Some:
      return SetBool(result, false);
    case Walk::ForEach:
      FREE_RValue(&result);
      RValue_SetUndefined(&result);
      return;
    default:
      return SetObject(result, a);
  }
}

void Reduce(bool right, RValue& result, CInstance* self, int argc, RValue* args) {
  const char* name = right ? "reduceRight" : "reduce";
  QXObjectBase* o = ThisObject(self);
  if (!o) return;
  uint32_t len;
  if (LengthOf(o, &len)) return;
  QXObjectBase* callback = CallableArgument(argc, args, 0);
  if (!callback) {
    JSThrowTypeError((std::string("Could not call comparison function from Array.prototype.") + name).c_str());
    return;
  }
  Indices indices(o, 0, len);
  const uint64_t count = indices.Count();
  // Position p of the walk, in the walk's direction.
  auto indexAt = [&](uint64_t p) { return indices.At(right ? count - 1 - p : p); };
  uint64_t p = 0;
  JSHeld accumulator;
  // Without an initial value the first element of the walk (index 0, or the
  // last index) starts the accumulator, whatever it holds, and the walk
  // goes on from the next index.
  uint64_t first = uint64_t(-1);
  if (argc > 1) {
    COPY_RValue(&accumulator.v, &args[1]);
  } else {
    if (len == 0) {
      JSThrowTypeError("Reduce of empty array with no initial value");
      return;
    }
    first = right ? len - 1 : 0;
    if (GetIndex(o, first, &accumulator.v)) return;
  }
  for (; p < count; ++p) {
    const uint64_t k = indexAt(p);
    if (k == first || !HasIndex(o, k)) continue;
    JSHeld value;
    if (GetIndex(o, k, &value.v)) return;
    RValue call[4];
    call[0] = accumulator.v;
    if (IsUnset(&call[0])) RValue_SetUndefined(&call[0]);
    call[1] = value.v;
    if (IsUnset(&call[1])) RValue_SetUndefined(&call[1]);
    RValue_SetReal(&call[2], static_cast<double>(k));
    call[3] = JS_ObjectValue(o);
    JSHeld r;
    int rc = JS_CallFunction(nullptr, &r.v, callback, 4, call);
    if (rc == 1) JSThrowTypeError((std::string("Type error occurred in function called by Array.prototype.") + name).c_str());
    if (rc) return;
    accumulator.Reset();
    accumulator.v = r.v;
    RValue_SetUndefined(&r.v);
  }
  MoveInto(result, &accumulator.v);
  RValue_SetUndefined(&accumulator.v);
}

}  // namespace

void JS_Array_prototype_every(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Iterate(Walk::Every, "every", result, self, argc, args);
}
void JS_Array_prototype_some(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Iterate(Walk::Some, "some", result, self, argc, args);
}
void JS_Array_prototype_forEach(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Iterate(Walk::ForEach, "forEach", result, self, argc, args);
}
void JS_Array_prototype_map(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Iterate(Walk::Map, "map", result, self, argc, args);
}
void JS_Array_prototype_filter(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Iterate(Walk::Filter, "filter", result, self, argc, args);
}
void JS_Array_prototype_reduce(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Reduce(false, result, self, argc, args);
}
void JS_Array_prototype_reduceRight(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  Reduce(true, result, self, argc, args);
}

// ---- set-up ----

void JS_ArrayObjectSetup() {
  QXObjectBase* proto = JS_NewPlainObject();
  proto->m_className = "[[Array]]";
  g_JSArrayPrototype = proto;
  static const JSBuiltinRow kMethods[] = {
      {"toString", JS_Array_prototype_toString, 0},   {"toLocaleString", JS_Array_prototype_toLocaleString, 0},
      {"concat", JS_Array_prototype_concat, 1},       {"join", JS_Array_prototype_join, 0},
      {"pop", JS_Array_prototype_pop, 0},             {"push", JS_Array_prototype_push, 1},
      {"reverse", JS_Array_prototype_reverse, 0},     {"shift", JS_Array_prototype_shift, 0},
      {"slice", JS_Array_prototype_slice, 2},         {"sort", JS_Array_prototype_sort, 1},
      {"splice", JS_Array_prototype_splice, 2},       {"unshift", JS_Array_prototype_unshift, 1},
      {"indexOf", JS_Array_prototype_indexOf, 1},     {"lastIndexOf", JS_Array_prototype_lastIndexOf, 1},
      {"every", JS_Array_prototype_every, 1},         {"some", JS_Array_prototype_some, 1},
      {"forEach", JS_Array_prototype_forEach, 1},     {"map", JS_Array_prototype_map, 1},
      {"filter", JS_Array_prototype_filter, 1},       {"reduce", JS_Array_prototype_reduce, 1},
      {"reduceRight", JS_Array_prototype_reduceRight, 1},
  };
  JS_AddBuiltinFunctions(proto, kMethods, static_cast<int>(sizeof kMethods / sizeof kMethods[0]));
  LengthAccessor();
  CScriptRef* ctor = JS_NewConstructor(F_JSArrayCall, F_JSArrayCall, 0, proto, 0);
  JS_AddBuiltinFunction(ctor, "isArray", F_JS_Array_isArray, 0, 0);
  JS_AddToGlobal("Array", ctor);
}
