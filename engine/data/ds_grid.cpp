// ds_grid.cpp -- CDS_Grid: sizes, the rectangle and disk walks (column by
// column), grid-to-grid operations in place, statistics, search, shuffle,
// row sort and the text form (version 602, x outer and y inner).
#include "engine/data/ds_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/collector.h"
#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/core/random.h"
#include "engine/data/ds_tables.h"
#include "engine/data/ds_text.h"
#include "engine/data/value_compare.h"

// Keeps a grid of script values in one block, stored row by row with cell (x, y) at x + y * width.
// Rectangles and disks are first cut to the grid as inclusive ranges by Rect and DiskRange; the
// operations, statistics and searches then walk those ranges column by column. Whatever replaces
// the block builds the new one before it lets the old one go, so a refused size or a failed
// allocation leaves the grid as it was. Values often move between blocks as raw bytes, and then
// exactly one block may release them.
bool g_DsGridDebug = true;

namespace {

RValue* NewCells(int64_t n) {
  if (n <= 0) return nullptr;
  return static_cast<RValue*>(MEM_ALLOC_CLEAR(sizeof(RValue) * size_t(n)));  // all the real 0
}

// A refusal for who: a run-time error of the built-in, or (a text form
// being read) a line on the debug console, as the text form's other
// refusals are.
void SayRefused(const char* message, bool asLine) {
  if (asLine)
    dbg_csol->Output("%s; the text is refused\n", message);
  else
    Error_Show_Action(message, false);
}

bool SizeAllowed(int64_t width, int64_t height, const char* who, bool asLine) {
  if (CDS_Grid::SizeFits(width, height)) return true;
  // A null who still refuses the size, but without a message.
  if (who) {
    char message[160];
    std::snprintf(message, sizeof message, "%s : the grid would have more than %lld cells (%lld x %lld)", who,
                  static_cast<long long>(kGridMaxCells), static_cast<long long>(width), static_cast<long long>(height));
    SayRefused(message, asLine);
  }
  return false;
}

void SayOutOfMemory(int64_t width, int64_t height, const char* who, bool asLine) {
  if (!who) return;
  char message[160];
  std::snprintf(message, sizeof message, "%s : out of memory for a grid of %lld x %lld cells (%lld bytes)", who,
                static_cast<long long>(width), static_cast<long long>(height),
                static_cast<long long>(width * height * int64_t(sizeof(RValue))));
  SayRefused(message, asLine);
}

// The cells of a checked size, or false with the reason said for who.
bool NewGridCells(int64_t width, int64_t height, const char* who, RValue** cells, bool asLine = false) {
  if (!SizeAllowed(width, height, who, asLine)) return false;
  const int64_t n = width * height;
  *cells = NewCells(n);
  // A 0 x 5 grid needs no cells, so null counts as success there; with n above 0, null means the
  // allocation failed.
  if (n == 0 || *cells) return true;
  SayOutOfMemory(width, height, who, asLine);
  return false;
}

bool IsText(const RValue* v) { return (v->kind & KIND_MASK) == VALUE_STRING; }

}  // namespace

// A negative side counts as 0, so -5 x 10 is 0 cells and fits.
bool CDS_Grid::SizeFits(int64_t width, int64_t height) {
  // Each side is at most 2^31, so the product cannot overflow.
  return std::max<int64_t>(width, 0) * std::max<int64_t>(height, 0) <= kGridMaxCells;
}

CDS_Grid::CDS_Grid(int width, int height) { SetSize(width, height); }

CDS_Grid::~CDS_Grid() {
  DS_ReleaseValues(m_cells, int64_t(m_width) * m_height);
  MEM_FREE(m_cells);
}

bool CDS_Grid::SetSize(int width, int height, const char* who) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  RValue* cells = nullptr;
  if (!NewGridCells(width, height, who, &cells)) return false;
  // From here on nothing can fail, so the old cells may go; their values are released before the
  // block that holds them.
  DS_ReleaseValues(m_cells, int64_t(m_width) * m_height);
  MEM_FREE(m_cells);
  m_cells = cells;
  m_width = width;
  m_height = height;
  return true;
}

bool CDS_Grid::Resize(int width, int height, const char* who) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  RValue* cells = nullptr;
  if (!NewGridCells(width, height, who, &cells)) return false;
  for (int y = 0; y < m_height; ++y) {
    for (int x = 0; x < m_width; ++x) {
      RValue* old = Cell(x, y);
      if (x < width && y < height) {
        cells[x + int64_t(y) * width] = *old;  // moved, not copied
        // The new block now owns the value. Without this reset the release below would drop it a
        // second time. Cells outside the new size are not reset, so that release does drop them:
        // going from 3 x 2 to 2 x 4 loses column 2.
        RValue_SetReal(old, 0.0);
      }
    }
  }
  DS_ReleaseValues(m_cells, int64_t(m_width) * m_height);
  MEM_FREE(m_cells);
  m_cells = cells;
  m_width = width;
  m_height = height;
  return true;
}

void CDS_Grid::Assign(const CDS_Grid* source, const char* who) {
  // Assigning a grid to itself must stop here, as SetSize would throw away the very cells about to
  // be copied.
  if (!source || source == this) return;
  if (!SetSize(source->m_width, source->m_height, who)) return;
  int64_t n = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < n; ++i) COPY_RValue(&m_cells[i], &source->m_cells[i]);
}

void CDS_Grid::Clear(const RValue* value) {
  int64_t n = int64_t(m_width) * m_height;
  for (int64_t i = 0; i < n; ++i) DS_SetValue(&m_cells[i], value);
}

void CDS_Grid::Set(int x, int y, const RValue* value) { DS_SetValue(Cell(x, y), value); }

CDS_Grid::Range CDS_Grid::Rect(int x1, int y1, int x2, int y2) const {
  // A grid without cells has no region, however wide it is: the loops over
  // it must not walk a column range of billions for nothing.
  if (m_width <= 0 || m_height <= 0) return Range{0, -1, 0, -1};
  // The corners may come in either order. A rectangle wholly outside gives a first index above the
  // last, so loops over it do not run: in a grid 10 wide, columns 12 to 15 become 12 to 9.
  return Range{std::max(std::min(x1, x2), 0), std::min(std::max(x1, x2), m_width - 1), std::max(std::min(y1, y2), 0),
               std::min(std::max(y1, y2), m_height - 1)};
}

// Gives the square around the disk, rounded outward; callers still test each cell with InDisk.
// With xm 2.5 and r 1 the columns are 1 to 4, and InDisk then drops 1 and 4, which lie 1.5 away.
CDS_Grid::Range CDS_Grid::DiskRange(double xm, double ym, double r) const {
  // The limits are tested before the cast, because converting a double that does not fit an int is
  // undefined.
  auto lo = [](double v) { return v <= 0 ? 0 : v >= INT32_MAX ? INT32_MAX : static_cast<int>(std::floor(v)); };
  auto hi = [](double v, int limit) {
    // A disk that ends left of or above the grid gives -1, which is below any result of lo, so the
    // range is empty.
    if (!(v >= 0)) return -1;
    return v >= limit ? limit : static_cast<int>(std::ceil(v));
  };
  // Writing the test as !(r >= 0) turns away NaN as well as negative radii; InDisk squares r and
  // would take -1 for 1.
  if (!std::isfinite(xm) || !std::isfinite(ym) || !(r >= 0) || m_width <= 0 || m_height <= 0)
    return Range{0, -1, 0, -1};
  return Range{lo(xm - r), hi(xm + r, m_width - 1), lo(ym - r), hi(ym + r, m_height - 1)};
}

bool CDS_Grid::InDisk(int x, int y, double xm, double ym, double r) {
  double dx = x - xm, dy = y - ym;
  return dx * dx + dy * dy <= r * r;
}

void CDS_Grid::Region_Operation(int operation, int x1, int y1, int x2, int y2, const RValue* value) {
  Range q = Rect(x1, y1, x2, y2);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) DoOperation(operation, Cell(x, y), value);
}

void CDS_Grid::Disk_Operation(int operation, double xm, double ym, double r, const RValue* value) {
  Range q = DiskRange(xm, ym, r);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y)
      if (InDisk(x, y, xm, ym, r)) DoOperation(operation, Cell(x, y), value);
}

// Combines a rectangle of source into this grid with its first column and row at xpos, ypos. The
// offset counts from the rectangle after it is cut to the source: with x1 = -3 and xpos = 5,
// source column 0 lands on column 5.
void CDS_Grid::Grid_Operation(int operation, const CDS_Grid* source, int x1, int y1, int x2, int y2, int xpos,
                              int ypos) {
  Range q = source->Rect(x1, y1, x2, y2);
  if (q.Empty()) return;
  // The sums are done in 64 bits, since an xpos near either end of int would overflow in 32.
  int64_t xa = q.x0, xb = q.x1, ya = q.y0, yb = q.y1;
  int64_t column = xpos, row = ypos;
  // A target left of the grid skips that many source columns. With source columns 0 to 5, xpos -2
  // and a target 3 wide, xa becomes 2 and dx -2, xb is cut to 4, and columns 2 to 4 land on 0 to
  // 2.
  if (column < 0) {
    xa -= column;
    column = 0;
  }
  if (row < 0) {
    ya -= row;
    row = 0;
  }
  int64_t dx = column - xa, dy = row - ya;
  xb = std::min<int64_t>(xb, m_width - 1 - dx);
  yb = std::min<int64_t>(yb, m_height - 1 - dy);
  if (xa > xb || ya > yb) return;
  // Walk as a memory move does, so an overlapping copy within one grid
  // reads every source cell before it is overwritten.
  bool xUp = column <= xa, yUp = row <= ya;
  // Copying columns 0 to 3 one to the right visits 3, 2, 1, 0; going upward would overwrite column
  // 1 before it was read.
  for (int64_t i = 0; i <= xb - xa; ++i) {
    int64_t x = xUp ? xa + i : xb - i;
    for (int64_t j = 0; j <= yb - ya; ++j) {
      int64_t y = yUp ? ya + j : yb - j;
      int64_t tx = x + dx, ty = y + dy;
      if (x < 0 || y < 0 || x >= source->m_width || y >= source->m_height) continue;
      if (tx < 0 || ty < 0 || tx >= m_width || ty >= m_height) continue;
      DoOperation(operation, Cell(int(tx), int(ty)), source->Cell(int(x), int(y)));
    }
  }
}

void CDS_Grid::Get_Sum(RValue* result, int x1, int y1, int x2, int y2) const {
  double sum = 0;
  Range q = Rect(x1, y1, x2, y2);
  // Every cell goes through QXGetReal here, while the mean and the disk forms skip cells that are
  // not reals.
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) sum += QXGetReal(Cell(x, y), 0);
  RValue_SetReal(result, sum);
}

void CDS_Grid::Get_Mean(RValue* result, int x1, int y1, int x2, int y2) const {
  double sum = 0;
  int64_t n = 0;
  Range q = Rect(x1, y1, x2, y2);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) {
      const RValue* c = Cell(x, y);
      // Other kinds neither add to the sum nor count in n: 4, "a" and 8 give 12 / 2 = 6.
      if ((c->kind & KIND_MASK) == VALUE_REAL) sum += c->val, ++n;
    }
  // A region without a real gives 0 and avoids dividing by zero.
  RValue_SetReal(result, n ? sum / double(n) : 0.0);
}

void CDS_Grid::Get_Disk_Sum(RValue* result, double xm, double ym, double r) const {
  double sum = 0;
  Range q = DiskRange(xm, ym, r);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) {
      const RValue* c = Cell(x, y);
      if (InDisk(x, y, xm, ym, r) && (c->kind & KIND_MASK) == VALUE_REAL) sum += c->val;
    }
  RValue_SetReal(result, sum);
}

void CDS_Grid::Get_Disk_Mean(RValue* result, double xm, double ym, double r) const {
  double sum = 0;
  int64_t n = 0;
  Range q = DiskRange(xm, ym, r);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) {
      const RValue* c = Cell(x, y);
      if (InDisk(x, y, xm, ym, r) && (c->kind & KIND_MASK) == VALUE_REAL) sum += c->val, ++n;
    }
  RValue_SetReal(result, n ? sum / double(n) : 0.0);
}

namespace {

// The first extreme in visiting order; mixed notes a string met a number.
struct Extreme {
  // With 1 a cell that compares greater replaces best, with -1 one that compares less.
  int sign;
  const RValue* best = nullptr;
  bool mixed = false;
  void Visit(const RValue* c) {
    if (!best) {
      best = c;
      return;
    }
    // Comparing with best alone is enough: until the first mismatch, all visited cells are on the
    // same side as best.
    if (IsText(c) != IsText(best)) mixed = true;
    // The strict test keeps the earlier of two equal cells.
    if (QXCompareVal(c, best, theprec) * sign > 0) best = c;
  }
  void Finish(RValue* result, const char* warning) const {
    // An empty region leaves the result as the caller set it.
    if (best) COPY_RValue(result, best);
    if (mixed && warning && g_DsGridDebug) rel_csol->Output("%s", warning);
  }
};

}  // namespace

void CDS_Grid::Get_Extreme(RValue* result, int sign, int x1, int y1, int x2, int y2, const char* warning) const {
  Extreme e{sign};
  Range q = Rect(x1, y1, x2, y2);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y) e.Visit(Cell(x, y));
  e.Finish(result, warning);
}

void CDS_Grid::Get_Disk_Extreme(RValue* result, int sign, double xm, double ym, double r, const char* warning) const {
  Extreme e{sign};
  Range q = DiskRange(xm, ym, r);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y)
      if (InDisk(x, y, xm, ym, r)) e.Visit(Cell(x, y));
  e.Finish(result, warning);
}

// Finds the first match in column order, so a match at (1, 9) wins over one at (2, 0). fx and fy
// are written only when the answer is true.
bool CDS_Grid::Value_Find(int x1, int y1, int x2, int y2, const RValue* value, int* fx, int* fy) const {
  Range q = Rect(x1, y1, x2, y2);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y)
      if (QXCompareVal(Cell(x, y), value, theprec) == 0) {
        *fx = x;
        *fy = y;
        return true;
      }
  return false;
}

bool CDS_Grid::Value_Disk_Find(double xm, double ym, double r, const RValue* value, int* fx, int* fy) const {
  Range q = DiskRange(xm, ym, r);
  for (int x = q.x0; x <= q.x1; ++x)
    for (int y = q.y0; y <= q.y1; ++y)
      if (InDisk(x, y, xm, ym, r) && QXCompareVal(Cell(x, y), value, theprec) == 0) {
        *fx = x;
        *fy = y;
        return true;
      }
  return false;
}

void CDS_Grid::Shuffle() {
  if (m_width <= 0 || m_height <= 0) return;
  // Makes eight random picks of two cells for each cell of the grid, counted in 64 bits.
  for (int64_t n = int64_t(m_width) * m_height * 8; n > 0; --n) {
    int x1 = QXRandom(m_width), x2 = QXRandom(m_width);
    int y1 = QXRandom(m_height), y2 = QXRandom(m_height);
    // The swap exchanges whole values, so no value is copied or released.
    if (x1 != x2 || y1 != y2) std::swap(*Cell(x1, y1), *Cell(x2, y2));
  }
}

void CDS_Grid::Sort(int column, int direction) {
  // A column outside the grid, or fewer than two rows, leaves nothing to sort.
  if (column < 0 || column >= m_width || m_height < 2) return;
  // The grid stays as it was when the sorted copy cannot be had.
  auto* order = static_cast<int32_t*>(MEM_ALLOC(sizeof(int32_t) * size_t(m_height)));
  RValue* cells = NewCells(int64_t(m_width) * m_height);
  if (!order || !cells) {
    MEM_FREE(order);
    MEM_FREE(cells);
    SayOutOfMemory(m_width, m_height, "ds_grid_sort", false);
    return;
  }
  for (int32_t y = 0; y < m_height; ++y) order[y] = y;
  // A strict weak ordering: the direction only flips it.
  std::stable_sort(order, order + m_height, [this, column, direction](int32_t a, int32_t b) {
    // Rows that compare equal keep their order in both directions, as the sort is stable and the
    // flipped test is still strict.
    return QXCompareValSort(Cell(column, a), Cell(column, b)) * direction < 0;
  });
  for (int32_t y = 0; y < m_height; ++y)
    std::memcpy(&cells[int64_t(y) * m_width], Cell(0, order[y]), sizeof(RValue) * size_t(m_width));
  // Only the block is freed: its rows were moved as bytes and now belong to the new block. Keys 5,
  // 2, 9 with direction 1 give the order 1, 0, 2, so old row 1 became row 0.
  MEM_FREE(m_cells);
  m_cells = cells;
  MEM_FREE(order);
}

void CDS_Grid::WriteToString(char** text) const {
  DsTextWriter w(DS_TEXT_GRID);
  w.Int(m_width);
  w.Int(m_height);
  // The height test keeps a wide grid without rows from looping over its columns for nothing.
  for (int x = 0; x < m_width && m_height > 0; ++x)
    for (int y = 0; y < m_height; ++y) w.Values(Cell(x, y), 1);
  w.Finish(text);
}

bool CDS_Grid::ReadFromString(const char* text, bool legacy) {
  DsTextReader r;
  int32_t width = 0, height = 0;
  RValue* values = nullptr;
  if (!r.Open(text, DS_TEXT_GRID, legacy) || !r.Int(&width) || !r.Int(&height)) return false;
  // The size is checked before any value is read, so a refused one costs no allocation and the
  // present cells stay.
  if (width < 0 || height < 0 || !SizeAllowed(width, height, "ds_grid_read", true)) return false;
  int64_t n = int64_t(width) * height;
  if (!r.Values(&values, n)) return false;
  RValue* cells = nullptr;
  if (!NewGridCells(width, height, "ds_grid_read", &cells, true)) {
    // The values have not moved yet, so they are released together with their block.
    DS_FreeValueBlock(values, n);
    return false;
  }
  // Records come column by column; cells are stored row by row.
  for (int64_t i = 0; i < n; ++i) cells[(i % height) * width + i / height] = values[i];
  // The cells own the values now, so only the block goes. In a 3 x 2 grid, record 3 is x 1, y 1
  // and went to cell 1 * 3 + 1 = 4.
  MEM_FREE(values);
  DS_ReleaseValues(m_cells, int64_t(m_width) * m_height);
  MEM_FREE(m_cells);
  m_cells = cells;
  m_width = width;
  m_height = height;
  return true;
}

void CDS_Grid::Mark4GC(unsigned* bits, int size) const {
  int64_t n = int64_t(m_width) * m_height;
  // Each cell is passed to the collector, so whatever the grid refers to is marked with it.
  for (int64_t i = 0; i < n; ++i) RVALUE_GC(&m_cells[i], bits, size);
}
