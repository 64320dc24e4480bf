// room_storage.h -- the stored instance and tile lists of a room resource:
// made empty, copied with their records, grown by one record, and freed.
#pragma once

#include <cstring>
#include <utility>

#include "engine/core/memory_manager.h"
#include "engine/room/room.h"

// A list of count empty pointers.
template <class Record>
RoomRecordList<Record>* RoomRecords_Make(int count) {
  auto* list = new RoomRecordList<Record>();
  list->count = count;
  if (count > 0) list->items = static_cast<Record**>(MEM_ALLOC_CLEAR(sizeof(Record*) * static_cast<size_t>(count)));
  return list;
}

template <class Record>
void RoomRecords_Free(RoomRecordList<Record>* list) {
  if (list == nullptr) return;
  MEM_FREE(list->items);
  MEM_FREE(list->own);
  delete list;
}

// A list of its own holding copies of the source's records and extra empty
// records after them; an empty pointer of the source stays empty. A null
// source counts as an empty list.
template <class Record>
RoomRecordList<Record>* RoomRecords_Copy(const RoomRecordList<Record>* source, int extra) {
  int kept = source ? source->count : 0;
  RoomRecordList<Record>* list = RoomRecords_Make<Record>(kept + extra);
  if (list->count == 0) return list;
  list->own = static_cast<Record*>(MEM_ALLOC_CLEAR(sizeof(Record) * static_cast<size_t>(list->count)));
  for (int i = 0; i < kept; ++i) {
    if (source->items[i] == nullptr) continue;
    std::memcpy(&list->own[i], source->items[i], sizeof(Record));
    list->items[i] = &list->own[i];
  }
  for (int i = kept; i < list->count; ++i) list->items[i] = &list->own[i];
  return list;
}

// Rebuilds a list in place with its records copied into its own block and
// extra empty records appended (rooms sharing the list see the change).
template <class Record>
void RoomRecords_Grow(RoomRecordList<Record>* list, int extra) {
  RoomRecordList<Record>* copy = RoomRecords_Copy(list, extra);
  std::swap(*list, *copy);
  RoomRecords_Free(copy);
}

// Empties a list in place.
template <class Record>
void RoomRecords_Empty(RoomRecordList<Record>* list) {
  MEM_FREE(list->items);
  MEM_FREE(list->own);
  *list = RoomRecordList<Record>();
}
