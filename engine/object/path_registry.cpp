// path_registry.cpp -- the path registry (slots by index with owned names),
// the "PATH" chunk reader, and the path queries instances use to follow one.

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/resource_table.h"
#include "engine/core/rvalue.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/datafile/data_file.h"
#include "engine/object/instance_world.h"
#include "engine/object/path.h"

namespace {

ResourceTable<CPath> g_paths;

void FreeAll() { g_paths.FreeAll(); }

// A path made at run time, named "__newpath<index>"; the slots grow sixteen
// at a time.
int AppendNew(CPath* path) { return g_paths.Append(path, "__newpath", 16); }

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
  g_paths.SetNumber(static_cast<int>(n));
  bool ok = true;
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
    g_paths.items[i] = path;
    g_paths.names[i] = QXStrDup(name);
    ok = path->LoadFromChunk(chunk, offset);
  }
  if (!ok || !c.Ok()) {
    FreeAll();
    return false;
  }
  return true;
}

void Path_Quit() { FreeAll(); }

int Path_Number() { return g_paths.Number(); }

bool Path_Exists(int index) { return g_paths.Exists(index); }

// A slot refilled by Path_Assign after a delete has a path but no name.
const char* Path_Name(int index) { return g_paths.Name(index); }

int Path_Find(const char* name) { return g_paths.Find(name); }

CPath* Path_Data(int index) { return g_paths.At(index); }

int Path_Add() { return AppendNew(new CPath); }

bool Path_Delete(int index) { return g_paths.Delete(index); }

int Path_Duplicate(int index) {
  CPath* source = Path_Data(index);
  if (!source) return -1;
  auto* copy = new CPath;
  copy->Assign(source);
  return AppendNew(copy);
}

bool Path_Assign(int target, int source) {
  if (!Path_Exists(source) || target < 0 || target >= g_paths.Number()) return false;
  if (target == source) {
    Error_Show_Action("ERROR: Can not assign a path to itself!", false);
    return false;
  }
  CPath*& slot = g_paths.items[target];
  if (!slot) slot = new CPath;
  slot->Assign(g_paths.items[source]);
  return true;
}

void Path_Register() {
  ChunkDispatch_Register(ChunkTag("PATH"), nullptr, Path_Load);
}
