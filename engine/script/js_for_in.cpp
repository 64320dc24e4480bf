// js_for_in.cpp -- property name iteration and the for-in construct built-ins.
#include "engine/script/js_for_in.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/collector.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/qx_rvalue.h"
#include "engine/core/variable_names.h"
#include "engine/script/js_array.h"
#include "engine/script/js_convert.h"
#include "engine/script/js_exception.h"
#include "engine/script/js_function.h"
#include "engine/script/js_object.h"

const char* (*g_pfnJSSlotName)(QXObjectBase* object, int slot) = JS_DefaultSlotName;

namespace {

// Prototype chains longer than this are cut off (a chain may loop).
constexpr int kMaxPrototypeDepth = 10000;

QXObject_PropertyNameIterator* s_live = nullptr;

void MarkLiveIterators(unsigned* bits, int size, void*) {
  for (QXObject_PropertyNameIterator* i = s_live; i; i = i->m_nextLive) {
    if (i->m_object) i->m_object->Mark4GC(bits, size);
    if (i->m_receiver) i->m_receiver->Mark4GC(bits, size);
  }
}

bool s_markerAdded = false;

// Two values of the same kind with the same payload (the bits a copy of
// that kind carries; kinds without a payload are always the same).
bool SamePayload(const RValue* a, const RValue* b) {
  const uint32_t k = RValue_Kind(a);
  if (k != RValue_Kind(b)) return false;
  switch (k) {
    case VALUE_REAL:
    case VALUE_PTR:
    case VALUE_INT64:
    case VALUE_BOOL:
    case VALUE_ITERATOR:
      return a->v64 == b->v64;
    case VALUE_STRING:
      return a->pRefString == b->pRefString;
    case VALUE_ARRAY:
      return a->pRefArray == b->pRefArray;
    case VALUE_OBJECT:
      return a->pObj == b->pObj;
    case VALUE_INT32:
      return a->v32 == b->v32;
    default:
      return true;
  }
}

void MakeName(RValue* out, const char* text) {
  RValue_SetUndefined(out);
  QXCreateString(out, text);
}

// The element store of an arguments object, else null.
QXObjectBase* ElementStoreOf(QXObjectBase* object) {
  if (!object->m_className || strcmp(object->m_className, "Arguments") != 0) return nullptr;
  return JS_Argument_ElementStore(object);
}

// The number of UTF-16 positions of a String object ("length"), else -1.
int StringPositions(QXObjectBase* object) {
  if (!object->m_className || strcmp(object->m_className, "String") != 0) return -1;
  RValue length;
  JS_DefaultGetOwnProperty(object, &length, "length");
  int n = -1;
  uint32_t k = RValue_Kind(&length);
  if (k == VALUE_REAL || k == VALUE_INT32 || k == VALUE_INT64) n = static_cast<int>(JS_NumberOf(&length));
  FREE_RValue(&length);
  return n;
}

// Present indices of a store without flat cells, ascending.
std::vector<int>* SortedIndices(QXObjectBase* store) {
  auto* v = new std::vector<int>;
  if (store->m_yyvarsMap)
    store->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
      if (e.k >= 0 && e.k < store->m_numVars && RValue_Kind(e.v) != VALUE_UNSET) v->push_back(e.k);
    });
  std::sort(v->begin(), v->end());
  return v;
}

// Index lists of iterators in state 1 over map-based stores.
std::vector<std::pair<const QXObject_PropertyNameIterator*, std::vector<int>*>> s_indexLists;

std::vector<int>* IndexListOf(const QXObject_PropertyNameIterator* it) {
  for (auto& e : s_indexLists)
    if (e.first == it) return e.second;
  return nullptr;
}

void DropIndexList(const QXObject_PropertyNameIterator* it) {
  for (size_t i = 0; i < s_indexLists.size(); ++i)
    if (s_indexLists[i].first == it) {
      delete s_indexLists[i].second;
      s_indexLists.erase(s_indexLists.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}

// The name listed for a slot: internal slots lie below every name's and are
// passed by, but for a function object's prototype, listed as "prototype".
const char* SlotName(QXObjectBase* o, int slot) {
  if (slot == JS_PROTOTYPE_SLOT && o->m_kind == OBJECT_KIND_SCRIPTREF) return "prototype";
  if (slot < 0 || !g_pfnJSSlotName) return nullptr;
  return g_pfnJSSlotName(o, slot);
}

}  // namespace

const char* JS_DefaultSlotName(QXObjectBase* object, int slot) {
  const cARRAY_OF_POINTERS& names =
      object == g_pGlobal && !g_fJSGarbageCollection ? g_VariableGlobalNames : g_VariableInstanceNames;
  if (slot < 0 || slot >= names.count || !names.items) return nullptr;
  return names.items[slot];
}

QXObject_PropertyNameIterator::QXObject_PropertyNameIterator(QXObjectBase* object, int attributeMask)
    : m_object(object), m_attributeMask(attributeMask) {
  if (!object) m_state = 2;
  if (!s_markerAdded) {
    GC_AddRootMarker(MarkLiveIterators, nullptr);
    s_markerAdded = true;
  }
  m_nextLive = s_live;
  if (s_live) s_live->m_prevLive = this;
  s_live = this;
}

QXObject_PropertyNameIterator::~QXObject_PropertyNameIterator() {
  delete m_prototypeIterator;
  DropIndexList(this);
  if (m_prevLive) m_prevLive->m_nextLive = m_nextLive;
  else if (s_live == this) s_live = m_nextLive;
  if (m_nextLive) m_nextLive->m_prevLive = m_prevLive;
}

// The next of a String object's positions ("0", "1" ...) into name and
// value (undefined, enumerable; the character comes through the object's
// own hook); false once they are all listed. A position that is also a
// member is listed with the members.
bool QXObject_PropertyNameIterator::NextPosition(RValue* name, RValue* value) {
  char text[16];
  while (m_position < m_positionCount) {
    snprintf(text, sizeof text, "%d", m_position++);
    RValue member;
    JS_DefaultGetOwnProperty(m_object, &member, text);
    bool listed = RValue_Kind(&member) != VALUE_UNSET;
    FREE_RValue(&member);
    if (listed) continue;
    MakeName(name, text);
    RValue_SetUndefined(value);
    value->flags = JS_ATTR_ENUMERABLE;
    return true;
  }
  m_positionCount = -2;
  return false;
}

// Whether the member named text of a String object is its "length" while
// its positions are still to come: they are listed first, from now on.
bool QXObject_PropertyNameIterator::PositionsBefore(const char* text) {
  if (m_positionCount != -1 || strcmp(text, "length") != 0) return false;
  const int positions = StringPositions(m_object);
  if (positions < 0) return false;
  m_positionCount = positions;
  m_position = 0;
  return true;
}

bool QXObject_PropertyNameIterator::NextInternal(RValue* name, RValue* value) {
  RValue_SetUnset(value);
  while (m_state == 0) {
    if (m_positionCount >= 0 && NextPosition(name, value)) return true;
    // Flat cells first, then the buckets of the slot map, by position.
    QXObjectBase* o = m_object;
    const int flat = o->m_yyvars ? o->m_numVars : 0;
    if (m_counter < flat) {
      int slot = m_counter;
      const char* text = SlotName(o, slot);
      if (text && RValue_Kind(&o->m_yyvars[slot]) != VALUE_UNSET && PositionsBefore(text)) continue;
      ++m_counter;
      if (!text || RValue_Kind(&o->m_yyvars[slot]) == VALUE_UNSET) continue;
      MakeName(name, text);
      COPY_RValue(value, &o->m_yyvars[slot]);
      value->flags = o->m_yyvars[slot].flags;
      return true;
    }
    // The slot map's members in the order of their buckets when the
    // listing reached them: a member added during the loop may move the
    // others between buckets, and must not make one be listed twice or not
    // at all.
    if (!m_slotsTaken) {
      m_slotsTaken = true;
      if (o->m_yyvarsMap) o->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) { m_slots.push_back(e.k); });
    }
    const size_t at = static_cast<size_t>(m_counter - flat);
    if (at < m_slots.size()) {
      const int slot = m_slots[at];
      const SlotMap::Element* e = o->m_yyvarsMap ? o->m_yyvarsMap->Find(slot) : nullptr;
      const char* text = e && e->v && RValue_Kind(e->v) != VALUE_UNSET ? SlotName(o, slot) : nullptr;
      if (text && PositionsBefore(text)) continue;
      ++m_counter;
      if (!text) continue;
      MakeName(name, text);
      COPY_RValue(value, e->v);
      value->flags = e->v->flags;
      return true;
    }
    m_slots.clear();
    m_slots.shrink_to_fit();
    m_state = 1;
    m_counter = 0;
  }
  while (m_state == 1) {
    char text[16];
    if (StringPositions(m_object) >= 0) {
      // The positions came before "length", with the members.
      if (m_positionCount == -1) PositionsBefore("length");
      if (m_positionCount >= 0 && NextPosition(name, value)) return true;
      break;
    }
    if (JS_IsArrayObject(m_object)) {
      // The elements an Array object holds, ascending; one deleted during
      // the loop is passed over.
      std::vector<int>* list = IndexListOf(this);
      if (!list) {
        std::vector<uint32_t> present;
        JS_ArrayPresentIndices(m_object, &present);
        list = new std::vector<int>(present.begin(), present.end());
        s_indexLists.emplace_back(this, list);
      }
      if (m_counter >= static_cast<int>(list->size())) break;
      const uint32_t index = static_cast<uint32_t>((*list)[static_cast<size_t>(m_counter++)]);
      JS_ArrayGetElement(m_object, index, value);
      if (RValue_Kind(value) == VALUE_UNSET) continue;
      snprintf(text, sizeof text, "%u", index);
      MakeName(name, text);
      return true;
    }
    QXObjectBase* store = ElementStoreOf(m_object);
    if (!store) break;
    int index = -1;
    if (store->m_yyvars) {
      if (m_counter >= store->m_numVars) break;
      index = m_counter++;
    } else {
      std::vector<int>* list = IndexListOf(this);
      if (!list) {
        list = SortedIndices(store);
        s_indexLists.emplace_back(this, list);
      }
      if (m_counter >= static_cast<int>(list->size())) break;
      index = (*list)[static_cast<size_t>(m_counter++)];
    }
    const RValue* cell = store->PeekSlotRef(index);
    if (!cell || RValue_Kind(cell) == VALUE_UNSET) continue;
    snprintf(text, sizeof text, "%d", index);
    MakeName(name, text);
    COPY_RValue(value, cell);
    value->flags = cell->flags;
    return true;
  }
  m_state = 2;
  DropIndexList(this);
  return false;
}

bool QXObject_PropertyNameIterator::Next(RValue* out) {
  while (m_state != 2) {
    RValue name, value;
    RValue_SetUndefined(&name);
    if (!NextInternal(&name, &value)) break;
    const char* text = JS_StringText(&name);
    bool skip = RValue_Kind(&value) == VALUE_UNSET ||
                (!m_includeInternal && strncmp(text, "[[", 2) == 0 && strlen(text) >= 3) ||
                (m_attributeMask == 1 && !(value.flags & JS_ATTR_ENUMERABLE));
    if (!skip && m_receiver) {
      // A prototype's name is listed when the loop's object reads the same
      // value (kind and payload) under it as this prototype does; a nearer
      // object holding another value shadows it. A nearer object that
      // listed the same value already keeps it from being listed twice.
      RValue seen, here;
      JS_GetProperty(m_receiver, &seen, text);
      JS_GetProperty(m_object, &here, text);
      skip = !SamePayload(&seen, &here);
      int hops = 0;
      for (QXObjectBase* o = m_receiver; o && o != m_object && !skip && hops < kMaxPrototypeDepth;
           o = o->m_pPrototype, ++hops) {
        RValue own;
        JS_GetOwnProperty(o, &own, text);
        skip = RValue_Kind(&own) != VALUE_UNSET && (m_attributeMask != 1 || (own.flags & JS_ATTR_ENUMERABLE)) &&
               SamePayload(&own, &seen);
        FREE_RValue(&own);
      }
      FREE_RValue(&seen);
      FREE_RValue(&here);
    }
    FREE_RValue(&value);
    if (!skip) {
      *out = name;
      return true;
    }
    FREE_RValue(&name);
  }
  if (!m_walkPrototypes || m_prototypesDone) return false;
  if (!m_prototypeIterator) {
    QXObjectBase* proto = m_object ? m_object->m_pPrototype : nullptr;
    if (!proto || m_depth >= kMaxPrototypeDepth) {
      m_prototypesDone = true;
      return false;
    }
    m_prototypeIterator = new QXObject_PropertyNameIterator(proto, m_attributeMask);
    m_prototypeIterator->m_walkPrototypes = true;
    m_prototypeIterator->m_receiver = m_receiver ? m_receiver : m_object;
    m_prototypeIterator->m_depth = m_depth + 1;
  }
  if (m_prototypeIterator->Next(out)) return true;
  delete m_prototypeIterator;
  m_prototypeIterator = nullptr;
  m_prototypesDone = true;
  return false;
}

// ---- for-in ----

namespace {

void ForInImbalance() {
  QXError("For-in loop stack inbalance - expecting the iterator to be on top of the stack at this point");
}

}  // namespace

void F_JSForInIterator(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  if (argc < 1) return;
  uint32_t k = RValue_Kind(&args[0]);
  if (k == VALUE_UNDEFINED || k == VALUE_NULL || k == VALUE_UNSET) return;
  if (k == VALUE_OBJECT && !args[0].pObj) return;
  RValue object;
  RValue_SetUndefined(&object);
  if (F_JS_ToObject(&object, &args[0]) != 0 || RValue_Kind(&object) != VALUE_OBJECT || !object.pObj)
    return JSThrowTypeError("Cannot convert argument of for-in loop to an object");
  auto* it = new QXObject_PropertyNameIterator(object.pObj, 1);
  it->m_walkPrototypes = true;
  result.ptr = it;
  result.flags = 0;
  result.kind = VALUE_ITERATOR;
}

void F_JSForInIteratorGetNext(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  FREE_RValue(&result);
  RValue_SetUndefined(&result);
  if (argc < 1 || RValue_Kind(&args[0]) != VALUE_ITERATOR || !args[0].ptr) return ForInImbalance();
  auto* it = static_cast<QXObject_PropertyNameIterator*>(args[0].ptr);
  RValue name;
  if (it->Next(&name)) result = name;
}

void F_JSForInIteratorDelete(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc < 1 || RValue_Kind(&args[0]) == VALUE_UNDEFINED) return;
  if (RValue_Kind(&args[0]) != VALUE_ITERATOR) return ForInImbalance();
  delete static_cast<QXObject_PropertyNameIterator*>(args[0].ptr);
  RValue_SetUndefined(&args[0]);
}

char* ObjectBaseToString(QXObjectBase* object) {
  QXStrBuilder text;
  if (object) {
    QXObject_PropertyNameIterator it(object, 0);
    it.m_includeInternal = true;
    RValue name;
    while (it.Next(&name)) {
      RValue value;
      JS_GetOwnProperty(object, &value, JS_StringText(&name));
      text << JS_StringText(&name) << " = ";
      QXRValue shown;
      static_cast<RValue&>(shown) = value;
      text << shown << "\n";
      RValue_SetUndefined(&shown);
      FREE_RValue(&value);
      FREE_RValue(&name);
    }
  }
  char* copy = QXStrDup(text.length > 0 ? text.buffer : "");
  MEM_FREE(text.buffer);
  return copy;
}
