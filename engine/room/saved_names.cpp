// saved_names.cpp -- the saved game's block of variables made by name: a tag,
// the global names with their values, then per instance its id and its
// names with their values (names as zero-ended texts, values in the stream's
// value form).
#include "engine/room/saved_names.h"

#include "engine/core/builtin_variables.h"
#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/global_variables.h"
#include "engine/core/memory_manager.h"
#include "engine/core/ref_array.h"
#include "engine/core/script_object.h"
#include "engine/core/variable_names.h"
#include "engine/data/buffer.h"
#include "engine/data/save_stream.h"
#include "engine/data/value_serialise.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/room.h"

namespace {

// "NVAR": the block's first item.
constexpr int32_t kNamesTag = 0x5241564E;
// The smallest record: an empty name and a value's kind; an instance's id
// and count.
constexpr int64_t kMinValueRecord = 1 + 4;
constexpr int64_t kMinInstanceRecord = 8;

bool IsSet(const RValue* cell) { return cell && RValue_Kind(cell) != VALUE_UNSET; }

// The set slots of an object's slot map from first on that have a name, in
// the map's order.
template <class Visit>
void ForEachNamedSlot(QXObjectBase* object, int first, Visit visit) {
  if (!object || !object->m_yyvarsMap) return;
  object->m_yyvarsMap->ForEach([&](const SlotMap::Element& e) {
    if (e.k < first || !IsSet(e.v)) return;
    if (const char* name = Code_Variable_Slot_Name(object, e.k)) visit(name, e.v);
  });
}

// The slots of an instance kept in the room's instance record: its flat cells.
int FlatSlots(const CInstance* instance) { return instance->m_yyvars ? instance->m_numVars : 0; }

int CountNamedSlots(QXObjectBase* object, int first) {
  int n = 0;
  ForEachNamedSlot(object, first, [&](const char*, const RValue*) { ++n; });
  return n;
}

template <class Visit>
void ForEachInstance(CRoom* const* rooms, int roomCount, Visit visit) {
  for (int r = 0; r < roomCount; ++r) {
    if (!rooms[r]) continue;
    for (CInstance* i = rooms[r]->m_Active.first; i; i = i->m_pNext) visit(i);
    for (CInstance* i = rooms[r]->m_Deactive.first; i; i = i->m_pNext) visit(i);
  }
}

// Writes the names and values of an object's slots from first on; what a
// value loses is reported as for the fixed slots.
template <class Report>
void WriteNamedSlots(IBuffer* buffer, QXObjectBase* object, int first, Report report) {
  SaveWriter w{buffer};
  w.S32(CountNamedSlots(object, first));
  ForEachNamedSlot(object, first, [&](const char* name, const RValue* value) {
    w.Text(name);
    if (const char* lost = Value_Serialise(*value, buffer)) report(name, lost);
  });
}

bool ReadNamedValues(IBuffer* buffer, std::vector<SavedNamedValue>* into) {
  SaveReader r{buffer};
  int32_t count = r.Count(kMinValueRecord);
  if (!r.ok) return false;
  into->reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    char* name = r.Text();
    if (!r.ok) return false;
    SavedNamedValue& v = into->emplace_back();
    v.name = name;
    MEM_FREE(name);
    RValue_SetUndefined(&v.value);
    if (!Value_DeSerialise(v.value, buffer)) return false;
  }
  return true;
}

// A name a script can reach by name: not a built-in variable's.
bool Settable(const std::string& name) { return !name.empty() && Variable_BuiltIn_Find(name.c_str()) < 0; }

}  // namespace

SavedNames::~SavedNames() {
  for (SavedNamedValue& v : globals) FREE_RValue(&v.value);
  for (Instance& i : instances)
    for (SavedNamedValue& v : i.values) FREE_RValue(&v.value);
}

void SavedNames_Write(IBuffer* buffer, CRoom* const* rooms, int roomCount) {
  const int firstGlobal = g_nGlobalVariables > 0 ? g_nGlobalVariables : 0;
  int instances = 0;
  ForEachInstance(rooms, roomCount, [&](CInstance* i) { instances += CountNamedSlots(i, FlatSlots(i)) > 0; });
  // A game without such names writes the stream an older save has.
  if (instances == 0 && CountNamedSlots(g_pGlobal, firstGlobal) == 0) return;
  SaveWriter w{buffer};
  w.S32(kNamesTag);
  WriteNamedSlots(buffer, g_pGlobal, firstGlobal, [](const char* name, const char* lost) {
    dbg_csol->Output("game_save: global.%s is not kept whole: it holds %s\n", name, lost);
  });
  w.S32(instances);
  ForEachInstance(rooms, roomCount, [&](CInstance* i) {
    if (CountNamedSlots(i, FlatSlots(i)) == 0) return;
    w.S32(i->m_id);
    WriteNamedSlots(buffer, i, FlatSlots(i), [i](const char* name, const char* lost) {
      dbg_csol->Output("game_save: %s.%s of instance %d is not kept whole: it holds %s\n",
                       Object_Name(i->m_objectIndex), name, i->m_id, lost);
    });
  });
}

bool SavedNames_Read(IBuffer* buffer, SavedNames* names) {
  SaveReader r{buffer};
  if (r.Remaining() < 4) return true;
  int32_t cursor = buffer->m_Cursor;
  if (r.S32() != kNamesTag || !r.ok) {
    // Whatever follows an older stream is not read.
    buffer->m_Cursor = cursor;
    return true;
  }
  if (!ReadNamedValues(buffer, &names->globals)) return false;
  int32_t count = r.Count(kMinInstanceRecord);
  if (!r.ok) return false;
  for (int32_t i = 0; i < count; ++i) {
    SavedNames::Instance& instance = names->instances.emplace_back();
    instance.id = r.S32();
    if (!r.ok || !ReadNamedValues(buffer, &instance.values)) return false;
  }
  return true;
}

void SavedNames_Apply(SavedNames* names, CRoom* const* rooms, int roomCount) {
  if (g_pGlobal) {
    for (SavedNamedValue& v : names->globals) {
      if (!Settable(v.name)) continue;
      int slot = Code_Variable_FindAlloc_Slot_From_Name(g_pGlobal, v.name.c_str());
      if (slot >= 0) Variable_Global_SetVar(VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &v.value);
    }
  }
  if (names->instances.empty()) return;
  ForEachInstance(rooms, roomCount, [&](CInstance* instance) {
    for (SavedNames::Instance& saved : names->instances) {
      if (saved.applied || saved.id != instance->m_id) continue;
      for (SavedNamedValue& v : saved.values) {
        if (!Settable(v.name)) continue;
        int slot = Code_Variable_FindAlloc_Slot_From_Name(instance, v.name.c_str());
        if (slot >= 0) Variable_SetValue_Direct(instance, VARIABLE_ID_SLOT + slot, ARRAY_INDEX_NONE, &v.value);
      }
      saved.applied = true;
      break;
    }
  });
}
