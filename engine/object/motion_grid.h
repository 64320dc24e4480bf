// motion_grid.h -- motion planning: grids of free and blocked cells with a
// breadth-first route search into a path, and the linear and potential-field
// step and path planners.
#pragma once

#include <cstdint>

struct CInstance;
class CPath;

class CGrid {
 public:
  // The caller has checked the sizes (Motion_Grid_Create).
  CGrid(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
  virtual ~CGrid();
  CGrid(const CGrid&) = delete;
  CGrid& operator=(const CGrid&) = delete;

  // False when the cells' memory could not be had.
  bool HasCells() const { return m_cells != nullptr; }
  bool Inside(int h, int v) const { return h >= 0 && h < m_columns && v >= 0 && v < m_rows; }
  int32_t& Cell(int h, int v) { return m_cells[h * m_rows + v]; }
  void SetRectangle(int x1, int y1, int x2, int y2, int32_t value);
  void AddInstance(CInstance* instance, bool precise);
  bool FindPath(CPath* path, int xstart, int ystart, int xgoal, int ygoal, bool diagonals);
  // Doubles the search queue; false (the queue as it was) without memory.
  static bool ReallocQueue();

  int32_t m_left, m_top, m_cellWidth, m_cellHeight, m_columns, m_rows;
  int32_t* m_cells;
  int32_t m_cellCount;
};

// The search queue shared by every grid (a ring of cell indices).
extern int32_t* g_pPathBuff;
extern int32_t g_path_currsize;  // capacity, a power of two; -1 before the first search
extern int32_t g_path_head, g_path_tail, g_path_queue_count;

// A grid id, or -1 (with a non-fatal error) when the cell size is not
// positive, a count is negative, or the cells would not fit in memory.
int Motion_Grid_Create(int left, int top, int columns, int rows, int cellWidth, int cellHeight);
void Motion_Grid_Destroy(int id);
CGrid* Motion_Grid_Get(int id);
void Motion_Grid_ClearAll(int id);
void Motion_Grid_AddCell(int id, int h, int v);
void Motion_Grid_ClearCell(int id, int h, int v);
int Motion_Grid_GetCell(int id, int h, int v);
void Motion_Grid_AddRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_Grid_ClearRectangle(int id, int x1, int y1, int x2, int y2);
void Motion_Grid_AddInstance(int id, CInstance* instance, bool precise);
bool Motion_Grid_Path(int id, int path, int xstart, int ystart, int xgoal, int ygoal, bool diagonals);
void Motion_Grid_Draw(int id);
void Motion_Grid_to_dsGrid(int id, int dsGrid);
void FINALIZE_Motion_Grid();

// ---- step and path planners (obj: an object index or instance id, or -3 all)
struct Motion_Potential {
  static float Pot_Maxrot;
  static float Pot_Step;
  static float Pot_Ahead;
  static bool Pot_OnSpot;
};
bool Motion_Linear_Step(CInstance* self, float x, float y, float step, int obj, bool checkAll);
bool Motion_Linear_Path(CInstance* self, int path, float x, float y, float step, int obj, bool checkAll);
void Motion_Potential_Settings(float maxrot, float rotstep, float ahead, bool onSpot);
bool Motion_Potential_Step(CInstance* self, float x, float y, float step, int obj, bool checkAll);
bool Motion_Potential_Path(CInstance* self, int path, float x, float y, float step, float factor, int obj,
                           bool checkAll);

