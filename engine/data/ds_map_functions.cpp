// ds_map_functions.cpp -- the ds_map built-in functions, each wholly under
// "DsMutex", the direct entry of compiled code and the map filling of other
// subsystems.
#include "engine/core/error.h"
#include "engine/data/ds_args.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/secure_map.h"


namespace {

// Gives null when argument 0 names no map, so callers test it before use, and most then leave
// result as it was handed to them.
CDS_Map* MapArg(RValue* args) { return DS_Arg(themaps, args, 0); }

// A null e, such as a step past either end of the map, leaves result untouched, so the script sees
// whatever value the caller preset.
void KeyResult(RValue& result, const MapStore* e) {
  if (e) DS_CopyOut(&result, &e->m_key);
}

DS_BUILTIN(F_DsMapCreate) {
  DS_AutoMutex lock;
  // The size is read only when exactly one argument came; with none the map starts from 256, as in
  // dsMapCreate.
  int id = DS_CreateMap(argc == 1 ? QXGetInt32(args, 0) : 256);
  if (id >= 0) RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsMapDestroy) {
  DS_AutoMutex lock;
  int id = QXGetInt32(args, 0);
  // Only an id outside the table is reported. An id in range whose slot is already empty falls
  // through quietly, so destroying the same map twice raises no error the second time.
  if (!themaps.InRange(id)) {
    DS_IdError();
    return;
  }
  if (CDS_Map* m = themaps.slots[id]) {
    // Deletion and the freeing of the slot happen under one hold of the lock, so no other holder
    // can fetch the dead pointer in between.
    delete m;
    themaps.Free(id);
  }
}

DS_BUILTIN(F_DsMapClear) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) m->Clear();
}

DS_BUILTIN(F_DsMapCopy) {
  DS_AutoMutex lock;
  // The destination is resolved first; when it is bad, the source id is not looked up at all.
  CDS_Map* dst = MapArg(args);
  if (!dst) return;
  if (CDS_Map* src = DS_Arg(themaps, args, 1)) dst->Assign(src);
}

DS_BUILTIN(F_DsMapSize) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) RValue_SetReal(&result, m->Size());
}

DS_BUILTIN(F_DsMapEmpty) {
  DS_AutoMutex lock;
  // A bad id leaves result alone instead of claiming that the map is empty.
  if (CDS_Map* m = MapArg(args)) RValue_SetReal(&result, m->Empty() ? 1 : 0);
}

DS_BUILTIN(F_DsMapAdd) {
  DS_AutoMutex lock;
  // The 0 is set before the lookup, so a bad map id answers the same as a refused add;
  // ds_map_replace, in contrast, leaves result untouched for a bad id.
  RValue_SetReal(&result, 0);
  if (CDS_Map* m = MapArg(args)) RValue_SetReal(&result, m->Add(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapSet) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) m->Set(&args[1], &args[2], nullptr);
}

DS_BUILTIN(F_DsMapSetPre) {
  DS_AutoMutex lock;
  // result is the value passed in, copied before the map is looked up, so the expression keeps its
  // value even when the id names no map.
  COPY_RValue(&result, &args[2]);
  if (CDS_Map* m = MapArg(args)) m->Set(&args[1], &args[2], nullptr);
}

DS_BUILTIN(F_DsMapSetPost) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) {
    // Set gets result as its third argument, where the other two setters pass null. The mask then
    // drops every bit outside KIND_MASK, so the script receives a plain kind.
    m->Set(&args[1], &args[2], &result);
    result.kind &= KIND_MASK;
  }
}

// The value of an add_list / add_map: a plain real naming a live container.
bool PlainLiveId(const RValue* v, bool map) {
  // The kind must be exactly VALUE_REAL, so integers and reals with extra kind bits are refused.
  // Writing the range test as a negated "and" also refuses NaN, and the upper bound keeps the cast
  // to int defined. A fraction is cut off: 3.7 asks for container 3, while -0.5 is refused, not
  // cut to 0.
  if (v->kind != VALUE_REAL || !(v->val >= 0 && v->val < 2147483648.0)) return false;
  int id = static_cast<int>(v->val);
  return map ? themaps.Get(id) != nullptr : thelists.Get(id) != nullptr;
}

void AddNested(RValue& result, RValue* args, bool map) {
  // One hold of the lock spans the liveness check and the add, so the answer of PlainLiveId still
  // stands when the entry is stored.
  DS_AutoMutex lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  if (!PlainLiveId(&args[2], map)) {
    Error_Show_Action(map ? "Invalid map index for value" : "Invalid list index for value", false);
    return;
  }
  // The mark tells the map which table the stored number refers to; it has to match the table
  // PlainLiveId searched, which is why both follow from the same flag.
  RValue_SetReal(&result, m->AddNested(&args[1], &args[2], map ? DS_MARK_MAP : DS_MARK_LIST) ? 1 : 0);
}

DS_BUILTIN(F_DsMapAddList) { AddNested(result, args, false); }
DS_BUILTIN(F_DsMapAddMap) { AddNested(result, args, true); }

DS_BUILTIN(F_DsMapReplace) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) RValue_SetReal(&result, m->Replace(&args[1], &args[2]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceList) {
  DS_AutoMutex lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  // The id goes through QXGetInt32 here, so it need not be a plain real as ds_map_add_list
  // demands.
  if (!thelists.Get(QXGetInt32(args, 2))) {
    Error_Show_Action("Invalid list index for value", false);
    return;
  }
  RValue_SetReal(&result, m->ReplaceNested(&args[1], &args[2], DS_MARK_LIST) ? 1 : 0);
}

DS_BUILTIN(F_DsMapReplaceMap) {
  DS_AutoMutex lock;
  CDS_Map* m = MapArg(args);
  if (!m) return;
  int id = QXGetInt32(args, 2);
  // Compared after conversion, so two arguments of different kinds that both give 3 count as the
  // same map. The test stops a map from becoming a nested value of itself, and comes before the
  // liveness test, which such an id would pass.
  if (id == QXGetInt32(args, 0)) {
    Error_Show_Action("Unable to use same map for replace", false);
    return;
  }
  if (!themaps.Get(id)) {
    Error_Show_Action("Invalid map index for value", false);
    return;
  }
  RValue_SetReal(&result, m->ReplaceNested(&args[1], &args[2], DS_MARK_MAP) ? 1 : 0);
}

DS_BUILTIN(F_DsMapDelete) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) m->Delete(&args[1]);
}

DS_BUILTIN(F_DsMapExists) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) RValue_SetReal(&result, m->Exists(&args[1]) ? 1 : 0);
}

DS_BUILTIN(F_DsMapFindValue) {
  DS_AutoMutex lock;
  // The entry found lives inside the map, so its value must be copied out before the lock goes. A
  // missing key leaves result untouched.
  if (CDS_Map* m = MapArg(args))
    if (const MapStore* e = m->Find(&args[1])) DS_CopyOut(&result, &e->m_value);
}

DS_BUILTIN(F_DsMapFindPrevious) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindPrevious(&args[1]));
}

DS_BUILTIN(F_DsMapFindNext) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindNext(&args[1]));
}

DS_BUILTIN(F_DsMapFindFirst) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindFirst());
}

DS_BUILTIN(F_DsMapFindLast) {
  DS_AutoMutex lock;
  if (CDS_Map* m = MapArg(args)) KeyResult(result, m->FindLast());
}

DS_BUILTIN(F_DsMapWrite) {
  DS_AutoMutex lock;
  // Unlike its neighbours this passes a null map on, so DS_TextResult decides what a bad id
  // yields.
  DS_TextResult(result, MapArg(args));
}

DS_BUILTIN(F_DsMapRead) {
  DS_AutoMutex lock;
  // The text argument is converted only once the map is known to exist.
  if (CDS_Map* m = MapArg(args)) m->ReadFromString(QXGetString(args, 1), false);
}

DS_BUILTIN(F_DsMapSecureSave) {
  SecureMap_Save(result, argc, args);
}
DS_BUILTIN(F_DsMapSecureLoad) {
  SecureMap_Load(result, argc, args);
}
DS_BUILTIN(F_DsMapSecureLoadBuffer) {
  SecureMap_LoadBuffer(result, argc, args);
}
DS_BUILTIN(F_DsMapSecureSaveBuffer) {
  SecureMap_SaveBuffer(result, argc, args);
}

// Map filling of other subsystems: a bad id adds nothing (extensions pass
// ids from outside).
bool AddInternal(int id, const RValue* key, const RValue* value) {
  DS_AutoMutex lock;
  // Get is used instead of MapArg, so a bad id raises no message and the caller just receives
  // false, the same answer as for a refused add.
  CDS_Map* m = themaps.Get(id);
  return m && m->Add(key, value);
}

// Holds one temporary value for the overloads below. It starts undefined so that the destructor
// has a valid value to free even if nothing was stored. The release comes after AddInternal
// returns, so the map cannot count on the temporary itself staying alive.
struct Scratch {
  RValue v;
  Scratch() { RValue_SetUndefined(&v); }
  ~Scratch() { FREE_RValue(&v); }
};

}  // namespace

// Differs from AddInternal only in reporting a bad id through QXError. False therefore has two
// causes, a missing map or a refused add, and only the first leaves a message.
bool QXOSL_ds_map_add(int id, const RValue* key, const RValue* value) {
  DS_AutoMutex lock;
  CDS_Map* m = themaps.Get(id);
  if (!m) {
    QXError("Data structure with index %d, does not exist", id);
    return false;
  }
  return m->Add(key, value);
}

bool F_DsMapAdd_Internal(int id, const char* key, double value) {
  Scratch k, v;
  QXCreateString(&k.v, key);
  RValue_SetReal(&v.v, value);
  return AddInternal(id, &k.v, &v.v);
}

// The unnamed last int only keeps this overload apart: without it a call with a plain int value
// such as 5 would be ambiguous between double and int64_t.
bool F_DsMapAdd_Internal(int id, const char* key, int64_t value, int) {
  Scratch k, v;
  QXCreateString(&k.v, key);
  // Payload and kind are written directly, so the integer stays exact. As a real, 9007199254740993
  // would turn into 9007199254740992.
  v.v.v64 = value;
  v.v.kind = VALUE_INT64;
  return AddInternal(id, &k.v, &v.v);
}

// Only the key is temporary here; value still belongs to the caller and is not released.
bool F_DsMapAdd_Internal(int id, const char* key, const RValue* value) {
  Scratch k;
  QXCreateString(&k.v, key);
  return AddInternal(id, &k.v, value);
}

bool F_DsMapAdd_Internal(int id, const char* key, const char* value) {
  Scratch k, v;
  QXCreateString(&k.v, key);
  QXCreateString(&v.v, value);
  return AddInternal(id, &k.v, &v.v);
}

bool F_DsMapAdd_Internal(int id, double key, double value) {
  Scratch k, v;
  RValue_SetReal(&k.v, key);
  RValue_SetReal(&v.v, value);
  return AddInternal(id, &k.v, &v.v);
}

bool F_DsMapAdd_Internal(int id, double key, const char* value) {
  Scratch k, v;
  RValue_SetReal(&k.v, key);
  QXCreateString(&v.v, value);
  return AddInternal(id, &k.v, &v.v);
}

void DsMap_RegisterFunctions() {
  // The number in a row agrees with the arguments its function reads, so ds_map_set, which reaches
  // args[2], has 3. ds_map_create has 0 although it also accepts a size. The table is static, so
  // the rows stay valid after this call returns.
  static const FunctionRow kRows[] = {
      {"ds_map_create", F_DsMapCreate, 0, true},
      {"ds_map_destroy", F_DsMapDestroy, 1, true},
      {"ds_map_clear", F_DsMapClear, 1, true},
      {"ds_map_copy", F_DsMapCopy, 2, true},
      {"ds_map_size", F_DsMapSize, 1, true},
      {"ds_map_empty", F_DsMapEmpty, 1, true},
      {"ds_map_add", F_DsMapAdd, 3, true},
      {"ds_map_set", F_DsMapSet, 3, true},
      {"ds_map_set_pre", F_DsMapSetPre, 3, true},
      {"ds_map_set_post", F_DsMapSetPost, 3, true},
      {"ds_map_add_list", F_DsMapAddList, 3, true},
      {"ds_map_add_map", F_DsMapAddMap, 3, true},
      {"ds_map_replace", F_DsMapReplace, 3, true},
      {"ds_map_replace_list", F_DsMapReplaceList, 3, true},
      {"ds_map_replace_map", F_DsMapReplaceMap, 3, true},
      {"ds_map_delete", F_DsMapDelete, 2, true},
      {"ds_map_exists", F_DsMapExists, 2, true},
      {"ds_map_find_value", F_DsMapFindValue, 2, true},
      {"ds_map_find_previous", F_DsMapFindPrevious, 2, true},
      {"ds_map_find_next", F_DsMapFindNext, 2, true},
      {"ds_map_find_first", F_DsMapFindFirst, 1, true},
      {"ds_map_find_last", F_DsMapFindLast, 1, true},
      {"ds_map_write", F_DsMapWrite, 1, true},
      {"ds_map_read", F_DsMapRead, 2, true},
      {"ds_map_secure_save", F_DsMapSecureSave, 2, true},
      {"ds_map_secure_load", F_DsMapSecureLoad, 1, true},
      {"ds_map_secure_load_buffer", F_DsMapSecureLoadBuffer, 1, true},
      {"ds_map_secure_save_buffer", F_DsMapSecureSaveBuffer, 2, true},
  };
  Function_AddRows(kRows);
}
