// ds_grid_functions.cpp -- the ds_grid built-in functions, the checked and
// the quiet cell accessors and the direct entries of compiled code.
#include <algorithm>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/data/ds_args.h"
#include "engine/data/ds_grid.h"
#include "engine/data/value_compare.h"

namespace {

// Looks up the grid whose id is in args[i]. The answer is null when there is no such grid, so
// every caller tests it before use. The release accessors call thegrids.Get directly instead.
CDS_Grid* GridArg(RValue* args, int i = 0) { return DS_Arg(thegrids, args, i); }
int I(RValue* args, int i) { return QXGetInt32(args, i); }
double D(RValue* args, int i) { return QXGetReal(args, i); }

// A harmless value handed out where a cell is asked for that does not exist.
RValue* NoCell() {
  // One value is shared by all calls and made undefined again on each, so whatever a caller wrote
  // through an earlier pointer does not show up in the next answer. Copy from the pointer at once
  // and do not keep it.
  static RValue none;
  RValue_SetUndefined(&none);
  return &none;
}

DS_BUILTIN(F_DsGridCreate) {
  int id = QXOSL_ds_grid_create(I(args, 0), I(args, 1));
  // A refused grid gives -1, and then the result is left as it came in; no id is written.
  if (id >= 0) RValue_SetReal(&result, id);
}

DS_BUILTIN(F_DsGridDestroy) {
  // The raw id is kept beside the pointer because freeing the table slot needs the number.
  int id = I(args, 0);
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  delete g;
  // The slot is given up only after the grid is gone, so FindFree cannot hand out this id while
  // the destructor still runs.
  thegrids.Free(id);
}

DS_BUILTIN(F_DsGridCopy) {
  CDS_Grid* dst = GridArg(args);
  if (!dst) return;
  if (CDS_Grid* src = GridArg(args, 1)) dst->Assign(src, "ds_grid_copy");
}

DS_BUILTIN(F_DsGridResize) {
  if (CDS_Grid* g = GridArg(args))
    g->Resize(I(args, 1), I(args, 2), "ds_grid_resize");
}

DS_BUILTIN(F_DsGridWidth) {
  // The 0 is written first so that a missing grid still answers a number. A caller cannot tell it
  // from a grid of width 0.
  RValue_SetReal(&result, 0);
  if (CDS_Grid* g = GridArg(args)) RValue_SetReal(&result, g->m_width);
}

DS_BUILTIN(F_DsGridHeight) {
  RValue_SetReal(&result, 0);
  if (CDS_Grid* g = GridArg(args)) RValue_SetReal(&result, g->m_height);
}

DS_BUILTIN(F_DsGridClear) {
  if (CDS_Grid* g = GridArg(args)) g->Clear(&args[1]);
}

// The checked write: false (and the release-console line) outside.
bool CheckedCell(CDS_Grid* g, int id, int x, int y, const char* what) {
  // Both coordinates have to be tested, not just the final index. In a grid of 4 x 3, cell (4, 0)
  // would give index 4 + 0 * 4 = 4, which lies within the storage but is cell (0, 1).
  if (g->Inside(x, y)) return true;
  rel_csol->Output("Grid %d, index out of bounds %s [%d,%d] - size is [%d,%d]\n", id, what, x, y, g->m_width,
                   g->m_height);
  return false;
}

DS_BUILTIN(F_DsGridSet_debug) {
  CDS_Grid* g = GridArg(args);
  int x = I(args, 1), y = I(args, 2);
  // The null test comes first because CheckedCell reads the grid's size. The id is passed only for
  // the message.
  if (g && CheckedCell(g, I(args, 0), x, y, "writing")) g->Set(x, y, &args[3]);
}

// Quiet: no message, but never a write outside the grid.
DS_BUILTIN(F_DsGridSet_release) {
  CDS_Grid* g = thegrids.Get(I(args, 0));
  int x = I(args, 1), y = I(args, 2);
  if (g && g->Inside(x, y)) g->Set(x, y, &args[3]);
}

// Answers the new value, where F_DsGridSetPost answers the old one. With 5 in the cell and 6
// written, this gives 6 and the other gives 5; both leave 6 in the cell.
DS_BUILTIN(F_DsGridSetPre) {
  CDS_Grid* g = GridArg(args);
  int x = I(args, 1), y = I(args, 2);
  if (!g || !CheckedCell(g, I(args, 0), x, y, "writing")) return;
  g->Set(x, y, &args[3]);
  COPY_RValue(&result, &args[3]);
}

DS_BUILTIN(F_DsGridSetPost) {
  CDS_Grid* g = GridArg(args);
  int x = I(args, 1), y = I(args, 2);
  if (!g || !CheckedCell(g, I(args, 0), x, y, "writing")) return;
  // The old value must be copied out before Set, which releases what the cell holds. If the cell
  // is outside, neither the result nor the grid is touched.
  COPY_RValue(&result, g->Cell(x, y));
  g->Set(x, y, &args[3]);
}

void CellOperation(RValue* args, int operation) {
  CDS_Grid* g = GridArg(args);
  int x = I(args, 1), y = I(args, 2);
  // DoOperation changes the cell in place, so it may only run once CheckedCell has confirmed that
  // the cell exists.
  if (g && CheckedCell(g, I(args, 0), x, y, "writing")) DoOperation(operation, g->Cell(x, y), &args[3]);
}

DS_BUILTIN(F_DsGridAdd) { CellOperation(args, 2); }
DS_BUILTIN(F_DsGridMultiply) { CellOperation(args, 3); }

// The corners are args 1 to 4 and the value is args[5]. They are handed on without a bounds test
// here, unlike the single-cell functions.
void RegionOperation(RValue* args, int operation) {
  if (CDS_Grid* g = GridArg(args)) g->Region_Operation(operation, I(args, 1), I(args, 2), I(args, 3), I(args, 4), &args[5]);
}

DS_BUILTIN(F_DsGridSetRegion) { RegionOperation(args, 1); }
DS_BUILTIN(F_DsGridAddRegion) { RegionOperation(args, 2); }
DS_BUILTIN(F_DsGridMultiplyRegion) { RegionOperation(args, 3); }

// Centre and radius take three arguments, so the value sits at args[4], one place earlier than for
// a rectangle.
void DiskOperation(RValue* args, int operation) {
  if (CDS_Grid* g = GridArg(args)) g->Disk_Operation(operation, D(args, 1), D(args, 2), D(args, 3), &args[4]);
}

DS_BUILTIN(F_DsGridSetDisk) { DiskOperation(args, 1); }
DS_BUILTIN(F_DsGridAddDisk) { DiskOperation(args, 2); }
DS_BUILTIN(F_DsGridMultiplyDisk) { DiskOperation(args, 3); }

void GridOperation(RValue* args, int operation) {
  CDS_Grid* dst = GridArg(args);
  if (!dst) return;
  // Both grids must exist before anything is changed. The two ids may name the same grid, in which
  // case source and destination are one object.
  if (CDS_Grid* src = GridArg(args, 1))
    dst->Grid_Operation(operation, src, I(args, 2), I(args, 3), I(args, 4), I(args, 5), I(args, 6), I(args, 7));
}

DS_BUILTIN(F_DsGridSetGridRegion) { GridOperation(args, 1); }
DS_BUILTIN(F_DsGridAddGridRegion) { GridOperation(args, 2); }
DS_BUILTIN(F_DsGridMultiplyGridRegion) { GridOperation(args, 3); }

DS_BUILTIN(F_DsGridGet_debug) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  int x = I(args, 1), y = I(args, 2);
  // Outside the grid the result stays as it came in. This differs from QXOSL_ds_grid_get, which in
  // debug mode hands out cell (0, 0).
  if (!g->Inside(x, y)) {
    rel_csol->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", I(args, 0), x, y, g->m_width,
                     g->m_height);
    return;
  }
  COPY_RValue(&result, g->Cell(x, y));
}

DS_BUILTIN(F_DsGridGet_release) {
  CDS_Grid* g = thegrids.Get(I(args, 0));
  int x = I(args, 1), y = I(args, 2);
  if (g && g->Inside(x, y)) COPY_RValue(&result, g->Cell(x, y));
}

DS_BUILTIN(F_DsGridGetSum) {
  if (CDS_Grid* g = GridArg(args)) g->Get_Sum(&result, I(args, 1), I(args, 2), I(args, 3), I(args, 4));
}
DS_BUILTIN(F_DsGridGetMax) {
  if (CDS_Grid* g = GridArg(args))
    g->Get_Extreme(&result, 1, I(args, 1), I(args, 2), I(args, 3), I(args, 4),
                   "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}
DS_BUILTIN(F_DsGridGetMin) {
  if (CDS_Grid* g = GridArg(args))
    g->Get_Extreme(&result, -1, I(args, 1), I(args, 2), I(args, 3), I(args, 4),
                   "Warning:: ds_grid_get_min called on grid with mix of strings and numerical values\n");
}
DS_BUILTIN(F_DsGridGetMean) {
  if (CDS_Grid* g = GridArg(args)) g->Get_Mean(&result, I(args, 1), I(args, 2), I(args, 3), I(args, 4));
}
DS_BUILTIN(F_DsGridGetDiskSum) {
  if (CDS_Grid* g = GridArg(args)) g->Get_Disk_Sum(&result, D(args, 1), D(args, 2), D(args, 3));
}
DS_BUILTIN(F_DsGridGetDiskMax) {
  if (CDS_Grid* g = GridArg(args))
    g->Get_Disk_Extreme(&result, 1, D(args, 1), D(args, 2), D(args, 3),
                        "Warning:: ds_grid_get_max called on grid with mix of strings and numerical values\n");
}
DS_BUILTIN(F_DsGridGetDiskMin) {
  if (CDS_Grid* g = GridArg(args))
    g->Get_Disk_Extreme(&result, -1, D(args, 1), D(args, 2), D(args, 3),
                        "Warning:: ds_grid_get_disk_min called on grid with mix of strings and numerical values\n");
}
DS_BUILTIN(F_DsGridGetDiskMean) {
  if (CDS_Grid* g = GridArg(args)) g->Get_Disk_Mean(&result, D(args, 1), D(args, 2), D(args, 3));
}

// 0 exists, 1 x, 2 y.
void ValueSearch(RValue& result, RValue* args, int what) {
  // The answer for no match is stored first and also serves a missing grid: 0 for exists, -1 for a
  // coordinate, which no real cell can have. A match at (3, 2) gives 1, 3 or 2 for what 0, 1 or 2.
  RValue_SetReal(&result, what == 0 ? 0 : -1);
  CDS_Grid* g = GridArg(args);
  int x = -1, y = -1;
  if (g && g->Value_Find(I(args, 1), I(args, 2), I(args, 3), I(args, 4), &args[5], &x, &y))
    RValue_SetReal(&result, what == 0 ? 1 : what == 1 ? x : y);
}

// Works as ValueSearch does, with the value at args[4]. The x and y built-ins each run their own
// search, so their answers belong to the same cell only if the grid is not changed between the
// calls.
void DiskSearch(RValue& result, RValue* args, int what) {
  RValue_SetReal(&result, what == 0 ? 0 : -1);
  CDS_Grid* g = GridArg(args);
  int x = -1, y = -1;
  if (g && g->Value_Disk_Find(D(args, 1), D(args, 2), D(args, 3), &args[4], &x, &y))
    RValue_SetReal(&result, what == 0 ? 1 : what == 1 ? x : y);
}

DS_BUILTIN(F_DsGridValueExists) { ValueSearch(result, args, 0); }
DS_BUILTIN(F_DsGridValueX) { ValueSearch(result, args, 1); }
DS_BUILTIN(F_DsGridValueY) { ValueSearch(result, args, 2); }
DS_BUILTIN(F_DsGridValueDiskExists) { DiskSearch(result, args, 0); }
DS_BUILTIN(F_DsGridValueDiskX) { DiskSearch(result, args, 1); }
DS_BUILTIN(F_DsGridValueDiskY) { DiskSearch(result, args, 2); }

DS_BUILTIN(F_DsGridShuffle) {
  if (CDS_Grid* g = GridArg(args)) g->Shuffle();
}

DS_BUILTIN(F_DsGridWrite) {
  DS_TextResult(result, GridArg(args));
}

DS_BUILTIN(F_DsGridRead) {
  CDS_Grid* g = GridArg(args);
  if (!g) return;
  // argc is tested before args[2] is read, so a call with two arguments reads with legacy false. A
  // null text leaves the grid alone.
  if (const char* text = QXGetString(args, 1)) g->ReadFromString(text, argc >= 3 && I(args, 2) > 0);
}

DS_BUILTIN(F_DsGridSort) {
  // Turns the script's true or false into the +1 or -1 that Sort expects.
  if (CDS_Grid* g = GridArg(args)) g->Sort(I(args, 1), QXGetBool(args, 2) ? 1 : -1);
}

}  // namespace

int QXOSL_ds_grid_create(int width, int height) { return DS_GridCreate(width, height, "ds_grid_create"); }

int DS_GridCreate(int width, int height, const char* who) {
  // The grid starts empty and is sized in a second step because SetSize can report failure, which
  // a constructor cannot do by return value.
  auto* g = new CDS_Grid(0, 0);
  if (!g->SetSize(width, height, who)) {
    delete g;
    return -1;
  }
  // A slot is looked for only once the cells exist, so a refused size never occupies an id.
  int id = thegrids.FindFree();
  if (id < 0) {
    // With no slot free, nothing else holds the grid yet, so it is deleted here. After Put the
    // table holds it until F_DsGridDestroy.
    delete g;
    return -1;
  }
  thegrids.Put(id, g);
  return id;
}

void QXOSL_ds_grid_set(int id, int x, int y, const RValue* value) {
  CDS_Grid* g = thegrids.Get(id);
  if (!g) {
    // The mode is tested at run time here, because swapping the function rows does not affect
    // direct calls. With debug off, a missing grid is ignored silently.
    if (g_DsGridDebug) DS_IdError();
    return;
  }
  if (g->Inside(x, y)) {
    g->Set(x, y, value);
  } else if (g_DsGridDebug) {
    rel_csol->Output("Grid %d, index out of bounds writing [%d,%d] - size is [%d,%d]\n", id, x, y, g->m_width,
                     g->m_height);
  }
}

RValue* QXOSL_ds_grid_get(int id, int x, int y) {
  CDS_Grid* g = thegrids.Get(id);
  if (!g) {
    if (g_DsGridDebug) DS_IdError();
    return NoCell();
  }
  // The pointer leads into the grid's own storage, so use it before the grid is resized or
  // destroyed. The debug flag is read only after this test fails, which keeps the normal path
  // short.
  if (g->Inside(x, y)) return g->Cell(x, y);
  if (!g_DsGridDebug) return NoCell();
  rel_csol->Output("Grid %d, index out of bounds reading [%d,%d] - size is [%d,%d]\n", id, x, y, g->m_width,
                   g->m_height);
  // A grid with either size 0, such as 0 x 5, has no cell (0, 0), so the shared undefined value is
  // given instead.
  return g->Inside(0, 0) ? g->Cell(0, 0) : NoCell();
}

void Setup_SetupDataStructureFunctions(bool debug) {
  // The flag steers the direct entries and the two replacements steer the script functions, so all
  // three must change together. The other single-cell writers, such as ds_grid_add and
  // ds_grid_set_pre, keep their bounds message in both modes.
  g_DsGridDebug = debug;
  Function_Replace("ds_grid_set", debug ? F_DsGridSet_debug : F_DsGridSet_release);
  Function_Replace("ds_grid_get", debug ? F_DsGridGet_debug : F_DsGridGet_release);
}

void DsGrid_RegisterFunctions() {
  // The number in a row goes with the arguments its function reads: ds_grid_set_region has 6,
  // being the id, four corners and the value. The set and get rows start with the checked
  // functions, and their names must match those used in Setup_SetupDataStructureFunctions.
  static const FunctionRow kRows[] = {
      {"ds_grid_create", F_DsGridCreate, 2, true},
      {"ds_grid_destroy", F_DsGridDestroy, 1, true},
      {"ds_grid_copy", F_DsGridCopy, 2, true},
      {"ds_grid_resize", F_DsGridResize, 3, true},
      {"ds_grid_width", F_DsGridWidth, 1, true},
      {"ds_grid_height", F_DsGridHeight, 1, true},
      {"ds_grid_clear", F_DsGridClear, 2, true},
      {"ds_grid_set", F_DsGridSet_debug, 4, true},
      {"ds_grid_set_pre", F_DsGridSetPre, 4, true},
      {"ds_grid_set_post", F_DsGridSetPost, 4, true},
      {"ds_grid_add", F_DsGridAdd, 4, true},
      {"ds_grid_multiply", F_DsGridMultiply, 4, true},
      {"ds_grid_set_region", F_DsGridSetRegion, 6, true},
      {"ds_grid_add_region", F_DsGridAddRegion, 6, true},
      {"ds_grid_multiply_region", F_DsGridMultiplyRegion, 6, true},
      {"ds_grid_set_disk", F_DsGridSetDisk, 5, true},
      {"ds_grid_add_disk", F_DsGridAddDisk, 5, true},
      {"ds_grid_multiply_disk", F_DsGridMultiplyDisk, 5, true},
      {"ds_grid_set_grid_region", F_DsGridSetGridRegion, 8, true},
      {"ds_grid_add_grid_region", F_DsGridAddGridRegion, 8, true},
      {"ds_grid_multiply_grid_region", F_DsGridMultiplyGridRegion, 8, true},
      {"ds_grid_get", F_DsGridGet_debug, 3, true},
      {"ds_grid_get_sum", F_DsGridGetSum, 5, true},
      {"ds_grid_get_max", F_DsGridGetMax, 5, true},
      {"ds_grid_get_min", F_DsGridGetMin, 5, true},
      {"ds_grid_get_mean", F_DsGridGetMean, 5, true},
      {"ds_grid_get_disk_sum", F_DsGridGetDiskSum, 4, true},
      {"ds_grid_get_disk_max", F_DsGridGetDiskMax, 4, true},
      {"ds_grid_get_disk_min", F_DsGridGetDiskMin, 4, true},
      {"ds_grid_get_disk_mean", F_DsGridGetDiskMean, 4, true},
      {"ds_grid_value_exists", F_DsGridValueExists, 6, true},
      {"ds_grid_value_x", F_DsGridValueX, 6, true},
      {"ds_grid_value_y", F_DsGridValueY, 6, true},
      {"ds_grid_value_disk_exists", F_DsGridValueDiskExists, 5, true},
      {"ds_grid_value_disk_x", F_DsGridValueDiskX, 5, true},
      {"ds_grid_value_disk_y", F_DsGridValueDiskY, 5, true},
      {"ds_grid_shuffle", F_DsGridShuffle, 1, true},
      {"ds_grid_write", F_DsGridWrite, 1, true},
      {"ds_grid_read", F_DsGridRead, 2, true},
      {"ds_grid_sort", F_DsGridSort, 3, true},
  };
  Function_AddRows(kRows);
}
