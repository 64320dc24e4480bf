// path_registry.cpp -- the path registry (slots by index with owned names),
// the "PATH" chunk reader, and the path queries instances use to follow one.
#include <cstdio>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/instance_world.h"
#include "engine/object/path.h"

namespace {

struct Slot {
  CPath* path;
  char* name;
};
Slot* g_slots = nullptr;
int g_number = 0;
int g_capacity = 0;

void Reserve(int n) {
  if (n <= g_capacity) return;
  int c = g_capacity < 16 ? 16 : g_capacity;
  while (c < n) c *= 2;
  g_slots = static_cast<Slot*>(MEM_REALLOC(g_slots, sizeof(Slot) * static_cast<size_t>(c)));
  g_capacity = c;
}

void FreeAll() {
  for (int i = 0; i < g_number; ++i) {
    delete g_slots[i].path;
    QXStrFree(g_slots[i].name);
  }
  MEM_FREE(g_slots);
  g_slots = nullptr;
  g_number = g_capacity = 0;
}

int AppendNew(CPath* path) {
  char name[32];
  snprintf(name, sizeof name, "__newpath%d", g_number);
  Reserve(g_number + 1);
  g_slots[g_number] = Slot{path, QXStrDup(name)};
  return g_number++;
}

}  // namespace

bool CPath::LoadFromChunk(DataChunk& chunk, uint32_t recordOffset) {
  ChunkCursor c = ChunkCursor(chunk, 0, chunk.imageLength).At(recordOffset, 20);
  c.U32();  // name, read by the registry
  int32_t kind = c.S32();
  int32_t closed = c.S32();
  int32_t precision = c.S32();
  uint32_t n = c.Count(12);
  if (!c.Ok()) return false;
  Clear();
  m_kind = kind == 1 ? 1 : 0;
  m_closed = closed != 0;
  // The smoothing recursion doubles its points per level: a stored depth
  // outside 0-8 is clamped to what the path code handles.
  m_precision = precision < 0 ? 0 : precision > PATH_MAX_PRECISION ? PATH_MAX_PRECISION : precision;
  if (!ReservePoints(static_cast<int>(n))) return false;
  for (uint32_t i = 0; i < n; ++i) {
    float x = c.F32(), y = c.F32(), s = c.F32();
    m_points[i] = PathPoint{x, y, s};
  }
  m_count = static_cast<int>(n);
  ComputeInternal();
  return c.Ok();
}

void INITIALIZE_Path() { FreeAll(); }

void Path_Init() { FreeAll(); }

bool Path_Load(DataChunk& chunk) {
  ChunkCursor c(chunk);
  uint32_t n = c.Count(4);
  if (!c.Ok()) return false;
  FreeAll();
  Reserve(static_cast<int>(n));
  bool ok = true;
  for (uint32_t i = 0; i < n; ++i) g_slots[i] = Slot{nullptr, nullptr};
  g_number = static_cast<int>(n);
  for (uint32_t i = 0; i < n && ok; ++i) {
    uint32_t offset = c.U32();
    if (offset == 0) continue;
    ChunkCursor record = c.At(offset, 20);
    const char* name = record.ReadString();
    if (!record.Ok() || !c.Ok()) {
      ok = false;
      break;
    }
    auto* path = new CPath;
    g_slots[i] = Slot{path, QXStrDup(name)};
    ok = path->LoadFromChunk(chunk, offset);
  }
  if (!ok || !c.Ok()) {
    FreeAll();
    return false;
  }
  return true;
}

void Path_Quit() { FreeAll(); }

int Path_Number() { return g_number; }

bool Path_Exists(int index) { return index >= 0 && index < g_number && g_slots[index].path; }

const char* Path_Name(int index) {
  // A slot refilled by Path_Assign after a delete has a path but no name.
  if (!Path_Exists(index) || !g_slots[index].name) return "<undefined>";
  return g_slots[index].name;
}

int Path_Find(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < g_number; ++i)
    if (g_slots[i].path && g_slots[i].name && strcmp(g_slots[i].name, name) == 0) return i;
  return -1;
}

CPath* Path_Data(int index) { return Path_Exists(index) ? g_slots[index].path : nullptr; }

int Path_Add() { return AppendNew(new CPath); }

bool Path_Delete(int index) {
  if (!Path_Exists(index)) return false;
  delete g_slots[index].path;
  QXStrFree(g_slots[index].name);
  g_slots[index] = Slot{nullptr, nullptr};
  return true;
}

int Path_Duplicate(int index) {
  CPath* source = Path_Data(index);
  if (!source) return -1;
  auto* copy = new CPath;
  copy->Assign(source);
  return AppendNew(copy);
}

bool Path_Assign(int target, int source) {
  if (!Path_Exists(source) || target < 0 || target >= g_number) return false;
  if (target == source) {
    Error_Show_Action("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  if (!g_slots[target].path) g_slots[target].path = new CPath;
  g_slots[target].path->Assign(g_slots[source].path);
  return true;
}

void Path_Register() {
  ChunkDispatch_Register(ChunkTag("PATH"), nullptr, Path_Load);
}
