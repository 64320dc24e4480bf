// ds_native.h -- plain functions through which engine code that does not
// work with script values (asynchronous events, networking, input, platform
// services, extensions) builds and reads maps, lists and queues by id.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

class CDS_Map;

// ---- map and list entries for native code (each wraps a built-in) ----
int dsMapCreate();
void dsMapClear(int id);
void dsMapAddInt(int id, const char* key, int32_t value);
void dsMapAddDouble(int id, const char* key, double value);
void dsMapAddInt64(int id, const char* key, int64_t value);
void dsMapAddString(int id, const char* key, const char* value);
void dsMapAddPtr(int id, const char* key, void* value);
void dsMapAddList(int id, const char* key, int list);
void dsMapAddRValue(int id, const char* key, const RValue* value);
int dsListCreate();
void dsListClear(int id);
void dsListAddInt(int id, int32_t value);
void dsListAddInt64(int id, int64_t value);
void dsListAddDouble(int id, double value);
void dsListAddString(int id, const char* value);
// Appends the map id and makes the list its owner.
void dsListAddMap(int id, int map);

// ---- container helpers ----
// A new map (256 buckets) of count triples (key text, text or null,
// number): the text as a string when given, else the number; a repeated key
// keeps its first value. Filled before it gets its id. Returns the id.
int CreateDsMap(int count, ...);
// The map of a valid id, or null; the slot is read under "DsMutex".
CDS_Map* GetDsMap(int id);
// False for a null key or a bad id; else adds (key, value) unless the key
// exists and answers true. The whole call holds "DsMutex".
bool AddToDsMap(int id, const char* key, double value);
bool AddToDsMap(int id, const char* key, const char* value);
void DestroyDsMap(int id);
void DestroyDsList(int id);

// Queue helpers; ids below 0 do nothing (DsQueueSize answers 0).
int DsQueueCreate();
// count pairs (number, text or null).
void DsQueueEnqueue(int id, int count, ...);
// count pairs (number, pointer or null).
void DsQueueEnqueuePtr(int id, int count, ...);
void DsQueueDequeue(int id, RValue* result);
int DsQueueSize(int id);
// True when id names a live queue; says nothing otherwise.
bool DsQueueExists(int id);
void DsQueueClear(int id);
