// debug_handles.cpp -- the debugger's handle tables.
#include "engine/debugger/debug_handles.h"

#include <unordered_map>
#include <vector>

#include "engine/core/code_entry.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"

namespace {

// Swaps addresses for 64-bit handles and turns them back into pointers through one set of tables.
// A handle holds its kind in the top 4 bits, a one-based table index in the next 28 and, for code,
// a byte offset in the low 32. Issuing functions return the existing handle for a thing already
// known and 0 once a table is full; lookups check the kind, the index and, for code and objects,
// that the thing still exists. EndPause drops the short-lived tables and Reset drops them all.
constexpr uint64_t kKindShift = 60;
constexpr uint64_t kCodeKind = 1, kObjectKind = 2, kArrayKind = 3, kPointerKind = 4;
// Entries a table holds at most (arrays and pointers are dropped each frame).
constexpr size_t kTableLimit = size_t(1) << 20;

// The slot and stamp are copied at issue time, so a lookup can tell whether the same object is
// still registered without touching memory that may have been freed.
struct ObjectEntry {
  QXObjectBase* object;
  int32_t slot;
  uint32_t stamp;
};

struct Tables {
  std::vector<const VMBuffer*> code;
  std::unordered_map<const VMBuffer*, uint64_t> codeIds;
  std::vector<ObjectEntry> objects;
  std::unordered_map<QXObjectBase*, uint64_t> objectIds;
  std::vector<RefDynamicArrayOfRValue*> arrays;
  std::unordered_map<RefDynamicArrayOfRValue*, uint64_t> arrayIds;
  std::unordered_map<const void*, uint64_t> pointerIds;
};

Tables& T() {
  static Tables tables;
  return tables;
}

// Kind 3 with index 1 gives 0x3000000100000000. Indices start at 1, which leaves 0 free to mean no
// handle.
uint64_t Make(uint64_t kind, uint64_t index) { return (kind << kKindShift) | (index << 32); }

// The table index of a handle of kind, or -1 (a code handle may carry an
// offset in its low word; the others may not).
int64_t IndexOf(uint64_t handle, uint64_t kind, bool offsetAllowed) {
  if ((handle >> kKindShift) != kind) return -1;
  if (!offsetAllowed && (handle & 0xFFFFFFFFu) != 0) return -1;
  uint64_t index = (handle >> 32) & ((uint64_t(1) << 28) - 1);
  return index == 0 ? -1 : static_cast<int64_t>(index - 1);
}

// Compares addresses and does not read through buffer, so CodeWord can ask it first about a buffer
// that may be gone.
bool CodeLive(const VMBuffer* buffer) {
  for (CCode* code = g_pFirstCode; code; code = code->m_pNext)
    if (code->m_pVM == buffer) return true;
  return false;
}

bool ObjectLive(const ObjectEntry& e) {
  const QXSlot<QXObjectBase>& t = g_slotObjects;
  // The object is read once the slot is known to hold that pointer; the stamp then tells a new
  // object at a reused address from the old one.
  if (e.slot < 0 || e.slot >= t.m_size || !t.m_pObjects || t.m_pObjects[e.slot] != e.object) return false;
  return e.object->m_creationStamp == e.stamp;
}

// Lets a held array go (freeing it when nothing else holds it).
void LetGo(RefDynamicArrayOfRValue* array) {
  RValue holder;
  holder.kind = VALUE_ARRAY;
  holder.flags = 0;
  holder.pRefArray = array;
  RValue_ReleaseArray(&holder);
}

}  // namespace

uint64_t DebugHandles::Code(const VMBuffer* buffer) {
  if (!buffer) return 0;
  Tables& t = T();
  auto it = t.codeIds.find(buffer);
  if (it != t.codeIds.end()) return it->second;
  if (t.code.size() >= kTableLimit) return 0;
  t.code.push_back(buffer);
  uint64_t h = Make(kCodeKind, t.code.size());
  t.codeIds[buffer] = h;
  return h;
}

bool DebugHandles::CodeWord(uint64_t address, VMBuffer** buffer, uint32_t* offset) {
  int64_t i = IndexOf(address, kCodeKind, true);
  Tables& t = T();
  if (i < 0 || static_cast<size_t>(i) >= t.code.size()) return false;
  const VMBuffer* b = t.code[static_cast<size_t>(i)];
  if (!CodeLive(b) || !b->m_pBuffer || b->m_size < 4) return false;
  uint32_t at = static_cast<uint32_t>(address & 0xFFFFFFFFu);
  // For a 12-byte buffer the offsets 0, 4 and 8 pass; 10 is unaligned and 12 is past the last
  // word.
  if (at % 4 != 0 || at > static_cast<uint32_t>(b->m_size) - 4) return false;
  *buffer = const_cast<VMBuffer*>(b);
  *offset = at;
  return true;
}

uint64_t DebugHandles::Object(QXObjectBase* object) {
  if (!object) return 0;
  Tables& t = T();
  auto it = t.objectIds.find(object);
  if (it != t.objectIds.end()) {
    ObjectEntry& e = t.objects[((it->second >> 32) & ((uint64_t(1) << 28) - 1)) - 1];
    if (ObjectLive(e)) return it->second;
    // The pointer names another object now: a new handle.
  }
  if (t.objects.size() >= kTableLimit) return 0;
  t.objects.push_back({object, object->m_slot, object->m_creationStamp});
  uint64_t h = Make(kObjectKind, t.objects.size());
  // Replaces the id of a gone object at this address. Its old entry stays in the table, where the
  // differing stamp keeps it from being found.
  t.objectIds[object] = h;
  return h;
}

QXObjectBase* DebugHandles::FindObject(uint64_t handle) {
  int64_t i = IndexOf(handle, kObjectKind, false);
  Tables& t = T();
  if (i < 0 || static_cast<size_t>(i) >= t.objects.size()) return nullptr;
  const ObjectEntry& e = t.objects[static_cast<size_t>(i)];
  return ObjectLive(e) ? e.object : nullptr;
}

uint64_t DebugHandles::Array(RefDynamicArrayOfRValue* array) {
  if (!array) return 0;
  Tables& t = T();
  auto it = t.arrayIds.find(array);
  if (it != t.arrayIds.end()) return it->second;
  if (t.arrays.size() >= kTableLimit) return 0;
  ++array->refcount;  // held until the game runs on
  t.arrays.push_back(array);
  uint64_t h = Make(kArrayKind, t.arrays.size());
  t.arrayIds[array] = h;
  return h;
}

RefDynamicArrayOfRValue* DebugHandles::FindArray(uint64_t handle) {
  int64_t i = IndexOf(handle, kArrayKind, false);
  Tables& t = T();
  if (i < 0 || static_cast<size_t>(i) >= t.arrays.size()) return nullptr;
  return t.arrays[static_cast<size_t>(i)];
}

uint64_t DebugHandles::Pointer(const void* pointer) {
  if (!pointer) return 0;
  Tables& t = T();
  auto it = t.pointerIds.find(pointer);
  if (it != t.pointerIds.end()) return it->second;
  if (t.pointerIds.size() >= kTableLimit) return 0;
  uint64_t h = Make(kPointerKind, t.pointerIds.size() + 1);
  t.pointerIds[pointer] = h;
  return h;
}

void DebugHandles::EndPause() {
  Tables& t = T();
  std::vector<RefDynamicArrayOfRValue*> held;
  // The tables are emptied before any array is released, so nothing that runs during a release can
  // find a handle to it.
  held.swap(t.arrays);
  t.arrayIds.clear();
  t.pointerIds.clear();
  for (RefDynamicArrayOfRValue* a : held) LetGo(a);
}

void DebugHandles::Reset() {
  EndPause();
  Tables& t = T();
  t.code.clear();
  t.codeIds.clear();
  t.objects.clear();
  t.objectIds.clear();
}
