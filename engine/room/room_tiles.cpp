// room_tiles.cpp -- the live room's legacy tiles: one array kept by depth,
// grown ten tiles at a time, with the lookups by id and by point and the
// operations on every tile of one depth.
#include <algorithm>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/tile.h"

namespace {
// Stores a live room's tiles in one growable array, where a tile's index is only its current
// position and its id is the lasting name. AddTile gives a copy a fresh id and passes it to
// AppendTile, which puts it at the end, while SortTiles brings the array back to greatest depth
// first. The depth operations scan the whole array, so they do not rely on that order.
constexpr int kTileGrowth = 10;
constexpr float kFarthest = 3.4028235e38f;
}  // namespace

// A negative scale puts the far corner before the origin, hence min and max: x 0, w 32, xscale -1
// covers -32 <= x < 0. The upper edges are excluded, so abutting tiles never both claim a point.
bool Tile_Contains(const RTile& t, float x, float y) {
  float x1 = t.x + static_cast<float>(t.w) * t.xscale;
  float y1 = t.y + static_cast<float>(t.h) * t.yscale;
  return std::min(t.x, x1) <= x && x < std::max(t.x, x1) && std::min(t.y, y1) <= y && y < std::max(t.y, y1);
}

int CRoom::AppendTile(const RTile& tile) {
  if (m_tileCount >= m_tileCapacity) {
    const int capacity = m_tileCount + kTileGrowth;
    auto* grown = static_cast<RTile*>(MEM_REALLOC(m_pTiles, sizeof(RTile) * static_cast<size_t>(capacity)));
    // The old array and capacity stay in use when growth fails, as m_pTiles is assigned only after
    // this check.
    if (!grown) {
      dbg_csol->Output("Room: out of memory for %d tiles; the tile is not added\n", capacity);
      return -1;
    }
    m_pTiles = grown;
    m_tileCapacity = capacity;
  }
  m_pTiles[m_tileCount] = tile;
  m_lastTile = m_tileCount;
  return m_tileCount++;
}

int CRoom::AddTile(const RTile* tile) {
  if (tile == nullptr) return -1;
  RTile t = *tile;
  t.id = ++room_maxtileid;
  return AppendTile(t);
}

int CRoom::FindTile(int id) {
  // The remembered index is only a hint. Deleting or sorting can leave it stale, so its range and
  // id are checked before use.
  if (m_lastTile >= 0 && m_lastTile < m_tileCount && m_pTiles[m_lastTile].id == id) return m_lastTile;
  for (int i = 0; i < m_tileCount; ++i)
    if (m_pTiles[i].id == id) {
      m_lastTile = i;
      return i;
    }
  return -1;
}

void CRoom::ClearTiles() {
  MEM_FREE(m_pTiles);
  m_pTiles = nullptr;
  m_tileCount = 0;
  m_tileCapacity = 0;
  m_lastTile = -1;
}

void CRoom::DeleteTile(int index) {
  if (index < 0 || index >= m_tileCount) return;
  std::memmove(&m_pTiles[index], &m_pTiles[index + 1], sizeof(RTile) * static_cast<size_t>(m_tileCount - index - 1));
  if (--m_tileCount == 0) ClearTiles();
}

// Stable insertion sort: equal depths keep their order. Depths 10, 5, 7 stop the first scan at
// index 2, then 7 moves ahead of 5, giving 10, 7, 5.
void CRoom::SortTiles() {
  int i = 1;
  while (i < m_tileCount && !(m_pTiles[i].depth > m_pTiles[i - 1].depth)) ++i;
  if (i >= m_tileCount) return;
  for (; i < m_tileCount; ++i) {
    RTile t = m_pTiles[i];
    int j = i;
    while (j > 0 && m_pTiles[j - 1].depth < t.depth) {
      m_pTiles[j] = m_pTiles[j - 1];
      --j;
    }
    m_pTiles[j] = t;
  }
}

void CRoom::HideTilesDepth(float depth) {
  for (int i = 0; i < m_tileCount; ++i)
    if (m_pTiles[i].depth == depth) m_pTiles[i].visible = false;
}

void CRoom::ShowTilesDepth(float depth) {
  for (int i = 0; i < m_tileCount; ++i)
    if (m_pTiles[i].depth == depth) m_pTiles[i].visible = true;
}

void CRoom::ShiftTilesDepth(float depth, float dx, float dy) {
  for (int i = 0; i < m_tileCount; ++i)
    if (m_pTiles[i].depth == depth) {
      m_pTiles[i].x += dx;
      m_pTiles[i].y += dy;
    }
}

void CRoom::ChangeTilesDepth(float from, float to) {
  for (int i = 0; i < m_tileCount; ++i)
    if (m_pTiles[i].depth == from) m_pTiles[i].depth = to;
}

void CRoom::DeleteTilesDepth(float depth) {
  int kept = 0;
  for (int i = 0; i < m_tileCount; ++i)
    if (!(m_pTiles[i].depth == depth)) m_pTiles[kept++] = m_pTiles[i];
  m_tileCount = kept;
  if (kept == 0) ClearTiles();
}

int CRoom::FindTileAtDepth(float depth, float x, float y) {
  int found = -1;
  float best = kFarthest;
  for (int i = 0; i < m_tileCount; ++i) {
    const RTile& t = m_pTiles[i];
    if (!(t.depth == depth) || !Tile_Contains(t, x, y)) continue;
    float cx = t.x + static_cast<float>(t.w) * t.xscale * 0.5f - x;
    float cy = t.y + static_cast<float>(t.h) * t.yscale * 0.5f - y;
    float d = cx * cx + cy * cy;
    // The nearest centre wins, and on a tie the earlier tile, since the comparison is strict.
    if (d < best) {
      best = d;
      found = i;
    }
  }
  return found;
}

void CRoom::DeleteTilesAtDepth(float depth, float x, float y) {
  int kept = 0;
  for (int i = 0; i < m_tileCount; ++i)
    if (!(m_pTiles[i].depth == depth && Tile_Contains(m_pTiles[i], x, y))) m_pTiles[kept++] = m_pTiles[i];
  m_tileCount = kept;
  if (kept == 0) ClearTiles();
}
