// named_chunk_list.h -- reads a chunk's list of offsets to named records into
// parallel item and name tables, for the resource tables that share that form.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"

// Reads count offsets from c; each non-zero one points at a record that
// starts with its name and holds at least recordHeader bytes. T is made
// empty and loads itself with LoadFromChunk(chunk, offset). items and names
// hold count slots; a zero offset leaves its slot as it is. Returns false on
// the first record that is out of bounds or does not load (what was read
// before stays in the tables).
template <class T>
bool NamedChunkList_Load(DataChunk& chunk, ChunkCursor& c, uint32_t count, uint32_t recordHeader, T** items,
                         char** names) {
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    ChunkCursor rec = c.At(offset, recordHeader);
    const char* name = rec.ReadString();
    if (!rec.Ok()) return false;
    auto* item = new T();
    if (!item->LoadFromChunk(chunk, offset)) {
      delete item;
      return false;
    }
    items[i] = item;
    names[i] = QXStrDup(name);
  }
  return c.Ok();
}
