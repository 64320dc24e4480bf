// motion_grid.cpp -- motion-planning grids: the grid table, cells and
// rectangles, blocking an instance's cells, the breadth-first route search
// with its shared ring queue, drawing and copying into a ds_grid.
#include "engine/object/motion_grid.h"

#include <algorithm>
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/rvalue.h"
#include "engine/data/ds_grid.h"
#include "engine/data/ds_tables.h"
#include "engine/gfx/draw.h"
#include "engine/object/instance.h"
#include "engine/object/path.h"

int32_t* g_pPathBuff = nullptr;
int32_t g_path_currsize = -1;
int32_t g_path_head = 0, g_path_tail = 0, g_path_queue_count = 0;

namespace {

CGrid** gridstruct = nullptr;
int gridcount = 0;

// The most cells one grid may hold: the cell indices are int32 and the
// search queue doubles up to a power of two above the cell count.
constexpr int64_t kMaxGridCells = int64_t(1) << 28;

// False when the queue is full and cannot grow.
bool Enqueue(int32_t cell) {
  if ((g_path_currsize < 0 || ((g_path_head + 1) & (g_path_currsize - 1)) == g_path_tail) && !CGrid::ReallocQueue())
    return false;
  g_pPathBuff[g_path_head] = cell;
  g_path_head = (g_path_head + 1) & (g_path_currsize - 1);
  ++g_path_queue_count;
  return true;
}

int32_t Dequeue() {
  int32_t cell = g_pPathBuff[g_path_tail];
  g_path_tail = (g_path_tail + 1) & (g_path_currsize - 1);
  --g_path_queue_count;
  return cell;
}

// Column (or row) range of a span of room coordinates, clipped to the grid;
// first > last when empty.
void CellRange(int64_t lo, int64_t hi, int64_t origin, int64_t cell, int count, int* first, int* last) {
  int64_t a = (lo - origin) / cell, b = (hi - origin) / cell;
  if (a < 0) a = 0;
  if (b > count - 1) b = count - 1;
  *first = static_cast<int>(a);
  *last = static_cast<int>(b);
}

}  // namespace

CGrid::CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight)
    : m_left(left), m_top(top), m_cellWidth(cellWidth), m_cellHeight(cellHeight), m_columns(columns),
      m_rows(rows), m_cellCount(columns * rows) {
  m_cells = static_cast<int32_t*>(MEM_ALLOC_CLEAR(sizeof(int32_t) * static_cast<size_t>(m_cellCount ? m_cellCount : 1)));
}

CGrid::~CGrid() { MEM_FREE(m_cells); }

void CGrid::SetRectangle(int x1, int y1, int x2, int y2, int32_t value) {
  int h0, h1, v0, v1;
  CellRange(std::min(x1, x2), std::max(x1, x2), m_left, m_cellWidth, m_columns, &h0, &h1);
  CellRange(std::min(y1, y2), std::max(y1, y2), m_top, m_cellHeight, m_rows, &v0, &v1);
  for (int h = h0; h <= h1; ++h)
    for (int v = v0; v <= v1; ++v) Cell(h, v) = value;
}

void CGrid::AddInstance(CInstance* instance, bool precise) {
  if (!instance) return;
  if (instance->m_bboxDirty) instance->Compute_BoundingBox(true);
  const tagQXRECT& b = instance->m_bbox;
  int h0, h1, v0, v1;
  CellRange(b.left, b.right, m_left, m_cellWidth, m_columns, &h0, &h1);
  CellRange(b.top, b.bottom, m_top, m_cellHeight, m_rows, &v0, &v1);
  for (int h = h0; h <= h1; ++h) {
    for (int v = v0; v <= v1; ++v) {
      int32_t& c = Cell(h, v);
      if (!precise) {
        c = -1;
        continue;
      }
      if (c == -1) continue;
      float x1 = static_cast<float>(m_left + int64_t(h) * m_cellWidth);
      float y1 = static_cast<float>(m_top + int64_t(v) * m_cellHeight);
      float x2 = x1 + static_cast<float>(m_cellWidth - 1), y2 = y1 + static_cast<float>(m_cellHeight - 1);
      bool hit = instance->Collision_Rectangle(x1, y1, x2, y2, true);
      if (hit) c = -1;
    }
  }
}

bool CGrid::ReallocQueue() {
  int32_t size = g_path_currsize < 0 ? 4096 : g_path_currsize * 2;
  auto* buffer = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * static_cast<size_t>(size)));
  if (!buffer) return false;
  for (int i = 0; i < g_path_queue_count; ++i)
    buffer[i] = g_pPathBuff[(g_path_tail + i) & (g_path_currsize - 1)];
  MEM_FREE(g_pPathBuff);
  g_pPathBuff = buffer;
  g_path_currsize = size;
  g_path_tail = 0;
  g_path_head = g_path_queue_count;
  return true;
}

bool CGrid::FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonals) {
  if (!path) return false;
  g_path_head = g_path_tail = g_path_queue_count = 0;
  const int64_t right = m_left + int64_t(m_columns) * m_cellWidth;
  const int64_t bottom = m_top + int64_t(m_rows) * m_cellHeight;
  auto inGrid = [&](int x, int y) { return x >= m_left && x < right && y >= m_top && y < bottom; };
  if (!inGrid(xstart, ystart)) return false;
  const int hs = static_cast<int>((int64_t(xstart) - m_left) / m_cellWidth);
  const int vs = static_cast<int>((int64_t(ystart) - m_top) / m_cellHeight);
  if (Cell(hs, vs) != 0) return false;
  if (!inGrid(xgoal, ygoal)) return false;
  const int hg = static_cast<int>((int64_t(xgoal) - m_left) / m_cellWidth);
  const int vg = static_cast<int>((int64_t(ygoal) - m_top) / m_cellHeight);
  if (Cell(hg, vg) != 0) return false;

  auto open = [&](int h, int v) { return Inside(h, v) && Cell(h, v) == 0; };
  Cell(hs, vs) = 1;
  bool found = false, outOfMemory = !Enqueue(hs * m_rows + vs);
  while (!outOfMemory && g_path_queue_count > 0) {
    const int32_t index = Dequeue();
    const int h = index / m_rows, v = index % m_rows;
    if (h == hg && v == vg) {
      found = true;
      break;
    }
    const int32_t d = Cell(h, v) + 1;
    const bool l = open(h - 1, v), r = open(h + 1, v), u = open(h, v - 1), dn = open(h, v + 1);
    const bool dl = diagonals && open(h - 1, v + 1) && dn && l;
    const bool ul = diagonals && open(h - 1, v - 1) && u && l;
    const bool dr = diagonals && open(h + 1, v + 1) && dn && r;
    const bool ur = diagonals && open(h + 1, v - 1) && u && r;
    auto reach = [&](bool ok, int nh, int nv) {
      if (!ok) return;
      Cell(nh, nv) = d;
      if (!Enqueue(nh * m_rows + nv)) outOfMemory = true;
    };
    reach(l, h - 1, v);
    reach(r, h + 1, v);
    reach(u, h, v - 1);
    reach(dn, h, v + 1);
    reach(dl, h - 1, v + 1);
    reach(ul, h - 1, v - 1);
    reach(dr, h + 1, v + 1);
    reach(ur, h + 1, v - 1);
  }

  if (outOfMemory) Error_Show_Action("mp_grid_path: out of memory for the search; no path is made", false);
  if (found) {
    path->Clear();
    path->SetKind(0);
    path->SetClosed(false);
    path->AddPoint(static_cast<float>(xgoal), static_cast<float>(ygoal), 100);
    int h = hg, v = vg;
    if (!(h == hs && v == vs)) {
      static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, -1}, {1, -1}};
      const int tried = diagonals ? 8 : 4;
      for (;;) {
        const int32_t e = Cell(h, v);
        int k = 0;
        for (; k < tried; ++k) {
          int nh = h + kSteps[k][0], nv = v + kSteps[k][1];
          if (Inside(nh, nv) && Cell(nh, nv) == e - 1) break;
        }
        if (k == tried) break;  // cannot happen on a reached cell; stops the walk safely
        h += kSteps[k][0];
        v += kSteps[k][1];
        if (h == hs && v == vs) break;
        path->AddPoint(static_cast<float>(m_left + int64_t(h) * m_cellWidth + m_cellWidth / 2),
                       static_cast<float>(m_top + int64_t(v) * m_cellHeight + m_cellHeight / 2), 100);
      }
    }
    path->AddPoint(static_cast<float>(xstart), static_cast<float>(ystart), 100);
    path->Reverse();
  }
  for (int i = 0; i < m_cellCount; ++i)
    if (m_cells[i] > 0) m_cells[i] = 0;
  return found;
}

int Motion_Grid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight) {
  if (cellWidth <= 0 || cellHeight <= 0) {
    Error_Show_Action("mp_grid_create: the cell width and height must be above 0", false);
    return -1;
  }
  if (columns < 0 || rows < 0 || int64_t(columns) * rows > kMaxGridCells) {
    Error_Show_Action("mp_grid_create: the number of cells is negative or too large", false);
    return -1;
  }
  int id = 0;
  while (id < gridcount && gridstruct[id]) ++id;
  if (id == gridcount) {
    gridstruct = static_cast<CGrid**>(MEM_REALLOC(gridstruct, sizeof(CGrid*) * static_cast<size_t>(gridcount + 1)));
    gridstruct[gridcount++] = nullptr;
  }
  auto* grid = new CGrid(left, top, columns, rows, cellWidth, cellHeight);
  if (!grid->HasCells()) {
    delete grid;
    Error_Show_Action("mp_grid_create: out of memory for the grid's cells", false);
    return -1;
  }
  gridstruct[id] = grid;
  return id;
}

CGrid* Motion_Grid_Get(int id) { return id >= 0 && id < gridcount ? gridstruct[id] : nullptr; }

void Motion_Grid_Destroy(int id) {
  if (CGrid* g = Motion_Grid_Get(id)) {
    delete g;
    gridstruct[id] = nullptr;
  }
}

void Motion_Grid_ClearAll(int id) {
  if (CGrid* g = Motion_Grid_Get(id)) memset(g->m_cells, 0, sizeof(int32_t) * static_cast<size_t>(g->m_cellCount));
}

void Motion_Grid_AddCell(int id, int h, int v) {
  CGrid* g = Motion_Grid_Get(id);
  if (g && g->Inside(h, v)) g->Cell(h, v) = -1;
}

void Motion_Grid_ClearCell(int id, int h, int v) {
  CGrid* g = Motion_Grid_Get(id);
  if (g && g->Inside(h, v)) g->Cell(h, v) = 0;
}

int Motion_Grid_GetCell(int id, int h, int v) {
  CGrid* g = Motion_Grid_Get(id);
  return g && g->Inside(h, v) ? g->Cell(h, v) : -1;
}

void Motion_Grid_AddRectangle(int id, int x1, int y1, int x2, int y2) {
  if (CGrid* g = Motion_Grid_Get(id)) g->SetRectangle(x1, y1, x2, y2, -1);
}

void Motion_Grid_ClearRectangle(int id, int x1, int y1, int x2, int y2) {
  if (CGrid* g = Motion_Grid_Get(id)) g->SetRectangle(x1, y1, x2, y2, 0);
}

void Motion_Grid_AddInstance(int id, CInstance* instance, bool precise) {
  if (CGrid* g = Motion_Grid_Get(id)) g->AddInstance(instance, precise);
}

bool Motion_Grid_Path(int id, int path, int xstart, int ystart, int xgoal, int ygoal, bool diagonals) {
  CGrid* g = Motion_Grid_Get(id);
  return g && g->FindPath(Path_Data(path), xstart, ystart, xgoal, ygoal, diagonals);
}

void Motion_Grid_Draw(int id) {
  CGrid* g = Motion_Grid_Get(id);
  if (!g) return;
  for (int h = 0; h < g->m_columns; ++h) {
    for (int v = 0; v < g->m_rows; ++v) {
      uint32_t c = g->Cell(h, v) == -1 ? 0x0000FFu : 0x008000u;
      float x1 = static_cast<float>(g->m_left + int64_t(h) * g->m_cellWidth);
      float y1 = static_cast<float>(g->m_top + int64_t(v) * g->m_cellHeight);
      GR_Draw_Rectangle_Ext(x1, y1, x1 + static_cast<float>(g->m_cellWidth), y1 + static_cast<float>(g->m_cellHeight),
                            c, c, c, c, false);
    }
  }
}

void Motion_Grid_to_dsGrid(int id, int dsGrid) {
  int count = 0;
  CDS_Grid** grids = GetTheGrids(&count);
  CGrid* g = Motion_Grid_Get(id);
  CDS_Grid* d = dsGrid >= 0 && dsGrid < count ? grids[dsGrid] : nullptr;
  if (!g || !d) {
    Error_Show_Action("Invalid source or destination grid", false);
    return;
  }
  if (d->m_width != g->m_columns || d->m_height != g->m_rows) {
    Error_Show_Action("Error, grid sizes do not match (mp_grid_to_ds_grid) ", false);
    return;
  }
  RValue value;
  for (int h = 0; h < g->m_columns; ++h)
    for (int v = 0; v < g->m_rows; ++v) {
      RValue_SetReal(&value, g->Cell(h, v));
      d->Set(h, v, &value);
    }
}

void FINALIZE_Motion_Grid() {
  for (int i = 0; i < gridcount; ++i) delete gridstruct[i];
  MEM_FREE(gridstruct);
  gridstruct = nullptr;
  gridcount = 0;
  MEM_FREE(g_pPathBuff);
  g_pPathBuff = nullptr;
  g_path_currsize = -1;
  g_path_head = g_path_tail = g_path_queue_count = 0;
}
