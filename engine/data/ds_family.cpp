// ds_family.cpp -- registering the data-structure family in its fixed order,
// ds_exists and ds_set_precision, and the shutdown sweep.
#include "engine/data/ds_family.h"

#include "engine/data/ds_args.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_list.h"
#include "engine/data/ds_map.h"
#include "engine/data/ds_priority.h"
#include "engine/data/ds_queue.h"
#include "engine/data/ds_stack.h"
#include "engine/data/value_compare.h"

// Registers the container built-ins, answers whether an id names a live container of a given kind,
// and empties the tables at shutdown. ds_exists and the sweep both hold DS_AutoMutex for as long
// as they look at the tables. The sweep ends by calling this hook, if one is set.
void (*g_pfnDsForgetEventMaps)() = nullptr;

namespace {

DS_BUILTIN(F_DsSetPrecision) { DS_SetPrecision(QXGetReal(args, 0)); }

template <typename T>
bool Live(const DsTable<T>& table, int id) {
  return table.Get(id) != nullptr;
}

DS_BUILTIN(F_DsExists) {
  DS_AutoMutex lock;
  int id = QXGetInt32(args, 0);
  bool live = false;
  // A kind outside 1 to 6 leaves live false, so the script gets 0 and no error.
  switch (QXGetInt32(args, 1)) {
    case 1: live = Live(themaps, id); break;
    case 2: live = Live(thelists, id); break;
    case 3: live = Live(thestacks, id); break;
    case 4: live = Live(thequeues, id); break;
    case 5: live = Live(thegrids, id); break;
    case 6: live = Live(theprio, id); break;
    default: break;
  }
  RValue_SetReal(&result, live ? 1 : 0);
}

template <typename T>
void DestroyAll(DsTable<T>& table) {
  for (int i = 0; i < table.numb; ++i) {
    // The slot is read afresh on each turn, since deleting an earlier container may have emptied
    // this one.
    if (T* c = table.slots[i]) {
      delete c;
      table.Free(i);
    }
  }
}

}  // namespace

void InitDataStructuresFunctions() {
  DS_RegisterCollectorRoot();
  Function_Add("ds_set_precision", F_DsSetPrecision, 1, true);
  Function_Add("ds_exists", F_DsExists, 2, true);
  DsStack_RegisterFunctions();
  DsQueue_RegisterFunctions();
  DsList_RegisterFunctions();
  DsMap_RegisterFunctions();
  DsPriority_RegisterFunctions();
  DsGrid_RegisterFunctions();
}

void FreeAllDataStructures() {
  DS_AutoMutex lock;
  // Maps and lists first: clearing them destroys the children they own,
  // whose slots are then already empty.
  DestroyAll(themaps);
  DestroyAll(thelists);
  DestroyAll(thestacks);
  DestroyAll(thequeues);
  DestroyAll(thegrids);
  DestroyAll(theprio);
  // Runs with the lock still held and after the last table is swept, so the ids it forgets no
  // longer name anything.
  if (g_pfnDsForgetEventMaps) g_pfnDsForgetEventMaps();
}
