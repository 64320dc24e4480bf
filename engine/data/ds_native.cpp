// ds_native.cpp -- the native-code entries and helpers: each builds its
// argument values and calls the built-in or class operation it wraps.
#include "engine/data/ds_native.h"

#include <cstdarg>

#include "engine/core/error.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_tables.h"

namespace {

// One argument value, released afterwards.
struct Value {
  RValue v;
  // Undefined from the start, so the destructor can free a Value that was never filled.
  Value() { RValue_SetUndefined(&v); }
  ~Value() { FREE_RValue(&v); }
  // A copy would make two destructors release the same payload.
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  const RValue* Real(double d) {
    RValue_SetReal(&v, d);
    return &v;
  }
  const RValue* Text(const char* t) {
    QXCreateString(&v, t);
    return &v;
  }
  const RValue* Int64(int64_t i) {
    // Overwrites the payload without releasing what was there, so use a Value for one argument
    // only and do not refill one that holds text.
    v.v64 = i;
    v.kind = VALUE_INT64;
    return &v;
  }
  const RValue* Ptr(void* p) {
    v.ptr = p;
    v.kind = VALUE_PTR;
    return &v;
  }
};

// As ds_map_add: under "DsMutex", the id error for a bad id.
void MapAdd(int id, const char* key, const RValue* value) {
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (!m) {
    DS_IdError();
    return;
  }
  // Declared after the lock, so the key is released before the lock is.
  Value k;
  m->Add(k.Text(key), value);
}

void ListAdd(int id, const RValue* value) {
  if (CDS_List* l = F_DsListGetCDS(id)) l->Add(value);
}

// Call with the lock held and keep it while using the queue; the pointer is not protected
// otherwise.
CDS_Queue* QueueOf(int id) {
  CDS_Queue* q = thequeues.Get(id);
  if (!q) DS_IdError();
  return q;
}

}  // namespace

int dsMapCreate() { return DS_CreateMap(256); }

void dsMapClear(int id) {
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (m)
    m->Clear();
  else
    DS_IdError();
}

void dsMapAddInt(int id, const char* key, int32_t value) {
  Value v;
  // An int32 is stored as a real, which holds it exactly; only dsMapAddInt64 stores an integer
  // kind.
  MapAdd(id, key, v.Real(value));
}
void dsMapAddDouble(int id, const char* key, double value) {
  Value v;
  MapAdd(id, key, v.Real(value));
}
void dsMapAddInt64(int id, const char* key, int64_t value) {
  Value v;
  MapAdd(id, key, v.Int64(value));
}
void dsMapAddString(int id, const char* key, const char* value) {
  Value v;
  MapAdd(id, key, v.Text(value));
}
void dsMapAddPtr(int id, const char* key, void* value) {
  Value v;
  MapAdd(id, key, v.Ptr(value));
}
void dsMapAddRValue(int id, const char* key, const RValue* value) { MapAdd(id, key, value); }

void dsMapAddList(int id, const char* key, int list) {
  // Both ids are checked and the entry added under one hold of the lock. The map is tested first,
  // so two bad ids give only the id error.
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (!m) {
    DS_IdError();
    return;
  }
  if (!thelists.Get(list)) {
    Error_Show_Action("Invalid list index for value", false);
    return;
  }
  Value k, v;
  m->AddNested(k.Text(key), v.Real(list), DS_MARK_LIST);
}

int dsListCreate() { return DS_CreateList(); }

void dsListClear(int id) {
  if (CDS_List* l = F_DsListGetCDS(id)) l->Clear();
}

void dsListAddInt(int id, int32_t value) {
  Value v;
  ListAdd(id, v.Real(value));
}
void dsListAddInt64(int id, int64_t value) {
  Value v;
  ListAdd(id, v.Int64(value));
}
void dsListAddDouble(int id, double value) {
  Value v;
  ListAdd(id, v.Real(value));
}
void dsListAddString(int id, const char* value) {
  Value v;
  ListAdd(id, v.Text(value));
}

void dsListAddMap(int id, int map) {
  CDS_List* l = F_DsListGetCDS(id);
  if (!l) return;
  Value v;
  l->Add(v.Real(map));
  DS_AutoMutex lock;
  // The mark goes on the element just appended: a list that held three now has size 4, and index 3
  // is marked.
  l->Mark(l->Size() - 1, DS_MARK_MAP);
}

int CreateDsMap(int count, ...) {
  // Filled without the lock, since no other thread can reach the map until Put gives it an id.
  auto* map = new CDS_Map(256);
  va_list ap;
  va_start(ap, count);
  for (int i = 0; i < count; ++i) {
    // Each entry takes three arguments in the order key, text, number, and all three are read even
    // for a null key, or the following entries would shift. The number must be passed as a double:
    // 5.0, not 5.
    const char* key = va_arg(ap, const char*);
    const char* text = va_arg(ap, const char*);
    double number = va_arg(ap, double);
    if (key) map->Add(key, number, text);
  }
  va_end(ap);
  DS_AutoMutex lock;
  // Finding the slot and filling it share one lock, so no other holder can claim the id between
  // them. With no slot free the map is still owned here and has to be deleted.
  int id = FindFreeDsMapIndex();
  if (id < 0) {
    delete map;
    return -1;
  }
  themaps.Put(id, map);
  return id;
}

CDS_Map* GetDsMap(int id) {
  DS_AutoMutex lock;
  // The lock covers the lookup only, so the caller must make sure the map is not destroyed while
  // it uses the pointer.
  return themaps.Get(id);
}

bool AddToDsMap(int id, const char* key, double value) {
  if (!key) return false;
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (!m) return false;
  m->Add(key, value, nullptr);
  // True means that the map was found; what Add did with the key is not reported.
  return true;
}

bool AddToDsMap(int id, const char* key, const char* value) {
  if (!key) return false;
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (!m) return false;
  // A null text is replaced because a null third argument is how the numeric overload above marks
  // a number.
  m->Add(key, 0.0, value ? value : "");
  return true;
}

void DestroyDsMap(int id) {
  DS_AutoMutex lock;
  if (!themaps.InRange(id)) {
    DS_IdError();
    return;
  }
  // An id in range with an empty slot is passed over without an error, as in ds_map_destroy.
  if (CDS_Map* m = themaps.slots[id]) {
    delete m;
    themaps.Free(id);
  }
}

void DestroyDsList(int id) {
  if (!thelists.InRange(id)) {
    DS_IdError();
    return;
  }
  DS_DestroyList(id);
}

int DsQueueCreate() {
  DS_AutoMutex lock;
  int id = thequeues.FindFree();
  // The slot is found and filled under the same lock, so two callers cannot receive one id.
  if (id >= 0) thequeues.Put(id, new CDS_Queue());
  return id;
}

namespace {

void Enqueue(int id, int count, va_list ap, bool pointers) {
  DS_AutoMutex lock;
  CDS_Queue* q = QueueOf(id);
  for (int i = 0; i < count; ++i) {
    // Arguments come in pairs of number and pointer, the reverse of the text and number order in
    // CreateDsMap. A null pointer selects the number, even in the pointer variant.
    double number = va_arg(ap, double);
    void* p = va_arg(ap, void*);
    // A bad queue was already reported once by QueueOf, so the loop adds no message per item.
    if (!q) continue;
    Value v;
    q->Enqueue(!p ? v.Real(number) : pointers ? v.Ptr(p) : v.Text(static_cast<const char*>(p)));
  }
}

}  // namespace

void DsQueueEnqueue(int id, int count, ...) {
  // A negative id is ignored silently; other ids without a queue raise the id error in QueueOf.
  if (id < 0) return;
  va_list ap;
  va_start(ap, count);
  Enqueue(id, count, ap, false);
  va_end(ap);
}

void DsQueueEnqueuePtr(int id, int count, ...) {
  if (id < 0) return;
  va_list ap;
  va_start(ap, count);
  Enqueue(id, count, ap, true);
  va_end(ap);
}

void DsQueueDequeue(int id, RValue* result) {
  if (id < 0 || !result) return;
  DS_AutoMutex lock;
  // The old value is freed first, so result must already be a valid RValue. It stays undefined
  // when the queue is missing or empty.
  FREE_RValue(result);
  RValue_SetUndefined(result);
  if (CDS_Queue* q = QueueOf(id))
    if (const RValue* v = q->Dequeue()) COPY_RValue(result, v);
}

bool DsQueueExists(int id) {
  if (id < 0) return false;
  DS_AutoMutex lock;
  return thequeues.Get(id) != nullptr;
}

int DsQueueSize(int id) {
  if (id < 0) return 0;
  DS_AutoMutex lock;
  CDS_Queue* q = QueueOf(id);
  // A missing queue and an empty one both give 0; DsQueueExists tells them apart without raising
  // an error.
  return q ? q->Size() : 0;
}

void DsQueueClear(int id) {
  if (id < 0) return;
  DS_AutoMutex lock;
  if (CDS_Queue* q = QueueOf(id)) q->Clear();
}
