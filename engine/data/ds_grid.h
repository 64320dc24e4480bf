// ds_grid.h -- CDS_Grid, the two-dimensional table of script values: cell
// (x, y) at x + y * width; region, disk and grid-to-grid operations,
// statistics, value search, shuffle, row sort and the text form.
#pragma once

#include <cstdint>

#include "engine/core/rvalue.h"

// Most cells one grid holds (16 bytes each: 512 MiB).
constexpr int64_t kGridMaxCells = int64_t(1) << 25;

class CDS_Grid {
 public:
  // Negative sizes count as 0. SetSize and Resize leave the grid unchanged
  // and answer false when width x height is more than kGridMaxCells or the
  // cells cannot be had; given who (the built-in's name) they say which as
  // a run-time error: "<who> : the grid would have more than 33554432 cells
  // (W x H)", "<who> : out of memory for a grid of W x H cells (N bytes)".
  CDS_Grid(int width, int height);
  ~CDS_Grid();
  CDS_Grid(const CDS_Grid&) = delete;
  CDS_Grid& operator=(const CDS_Grid&) = delete;

  static bool SizeFits(int64_t width, int64_t height);

  // Fresh storage of real 0 cells.
  bool SetSize(int width, int height, const char* who = nullptr);
  // Cells inside both sizes keep their values, the rest are real 0.
  bool Resize(int width, int height, const char* who = nullptr);
  void Assign(const CDS_Grid* source, const char* who = nullptr);
  void Clear(const RValue* value);
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
  RValue* Cell(int x, int y) { return &m_cells[x + int64_t(y) * m_width]; }
  const RValue* Cell(int x, int y) const { return &m_cells[x + int64_t(y) * m_width]; }
  // Release, then copy; the caller guarantees the cell exists.
  void Set(int x, int y, const RValue* value);

  // operation: 1 set, 2 add, 3 multiply (DoOperation).
  void Region_Operation(int operation, int x1, int y1, int x2, int y2, const RValue* value);
  void Disk_Operation(int operation, double xm, double ym, double r, const RValue* value);
  void Grid_Operation(int operation, const CDS_Grid* source, int x1, int y1, int x2, int y2, int xpos, int ypos);

  void Get_Sum(RValue* result, int x1, int y1, int x2, int y2) const;
  void Get_Mean(RValue* result, int x1, int y1, int x2, int y2) const;
  // sign 1 maximum, -1 minimum; warning names the built-in for the debug
  // line on mixed strings and numbers (null: no line).
  void Get_Extreme(RValue* result, int sign, int x1, int y1, int x2, int y2, const char* warning) const;
  void Get_Disk_Sum(RValue* result, double xm, double ym, double r) const;
  void Get_Disk_Mean(RValue* result, double xm, double ym, double r) const;
  void Get_Disk_Extreme(RValue* result, int sign, double xm, double ym, double r, const char* warning) const;
  // The first equal cell in visiting order: true and its coordinates.
  bool Value_Find(int x1, int y1, int x2, int y2, const RValue* value, int* x, int* y) const;
  bool Value_Disk_Find(double xm, double ym, double r, const RValue* value, int* x, int* y) const;

  void Shuffle();
  // direction +1 ascending, -1 descending; a column outside does nothing.
  void Sort(int column, int direction);

  void WriteToString(char** text) const;
  bool ReadFromString(const char* text, bool legacy);

  void Mark4GC(unsigned* bits, int size) const;

  RValue* m_cells = nullptr;
  int32_t m_width = 0;
  int32_t m_height = 0;

 private:
  struct Range {
    int x0, x1, y0, y1;
    bool Empty() const { return x0 > x1 || y0 > y1; }
  };
  Range Rect(int x1, int y1, int x2, int y2) const;
  Range DiskRange(double xm, double ym, double r) const;
  static bool InDisk(int x, int y, double xm, double ym, double r);
};

// Debug mode: on at start. Checked cell accessors print out-of-bounds lines.
extern bool g_DsGridDebug;

int QXOSL_ds_grid_create(int width, int height);
// A new grid of real 0 cells for the built-in who: its id, or -1 with the
// refusal on the debug console.
int DS_GridCreate(int width, int height, const char* who);
void QXOSL_ds_grid_set(int id, int x, int y, const RValue* value);
// The cell itself (copy from it). A missing grid, or a cell outside the
// grid, yields a harmless undefined value (in debug mode a cell outside a
// grid that has cells yields cell (0, 0), after the out-of-bounds line).
RValue* QXOSL_ds_grid_get(int id, int x, int y);

void DsGrid_RegisterFunctions();
// Re-points the ds_grid_set and ds_grid_get rows: debug gives the checked
// functions that report out-of-bounds cells, else the quiet ones.
void Setup_SetupDataStructureFunctions(bool debug);
