// ds_family.h -- the data-structure family: registration of its built-in
// functions, ds_exists, ds_set_precision and the shutdown sweep.
#pragma once

// Registers the family's rows: ds_set_precision, ds_exists, then the stack,
// queue, list, map, priority and grid rows; makes the containers collector
// roots.
void InitDataStructuresFunctions();

// Destroys every container of every kind under "DsMutex" (maps, lists,
// stacks, queues, grids, priority queues); the tables keep their size.
void FreeAllDataStructures();

// Called at the end of the sweep so that the modules holding the ids of
// event maps (networking, async_load) forget them; null when none does.
// Start-up points it at the networking module's (engine/app/wiring.cpp).
extern void (*g_pfnDsForgetEventMaps)();
