// room_draw_tilemap.cpp -- tilemap elements: the texture coordinates of a
// tileset, the fast path that writes the visible cells straight into the
// vertex batch, and the slow path for tilesets on trimmed page entries.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room_draw.h"
#include "engine/sprite/sprite_rect.h"

namespace {

// A position truncated toward zero, kept far inside the integer range so
// cell arithmetic on it cannot overflow.
int64_t TruncClamped(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(std::trunc(static_cast<double>(v)), -1e12, 1e12));
}

// The tileset's tile for a cell's word, 0 for an empty cell. The index and
// the animation frame are checked against the tile table: a word written by
// a script or a damaged file may name a tile past its end.
uint32_t TileOf(const CBackground* ts, uint32_t word, int64_t frame) {
  uint32_t index = word & kTileIndexMask;
  if (index == 0) return 0;
  int64_t at = frame + static_cast<int64_t>(index) * ts->m_framesPerTile;
  int64_t size = static_cast<int64_t>(ts->m_tileCount) * ts->m_framesPerTile;
  if (at < 0 || at >= size) return 0;
  return ts->m_tileTable[at];
}

// What the fast path needs of a tileset to place one tile.
struct TileQuadParams {
  float u0, v0, tileU, tileV, cellU, cellV;
  float width, height;  // of a tile, in room pixels
  uint32_t columns;
};

// The six vertices (two triangles) of a tile at (x, y), its texture corners
// turned by the word's mirror, flip and rotate bits.
void WriteTileQuad(Vertex24* v, const TileQuadParams& p, uint32_t tile, uint32_t word, float x0, float y0,
                   float depth) {
  float uL = static_cast<float>(tile % p.columns) * p.cellU + p.u0, uR = uL + p.tileU;
  float vT = static_cast<float>(tile / p.columns) * p.cellV + p.v0, vB = vT + p.tileV;
  if (word & kTileMirror) std::swap(uL, uR);
  if (word & kTileFlip) std::swap(vT, vB);
  struct UV { float u, v; } tl, tr, bl, br;
  if (word & kTileRotate) {
    tl = {uL, vB}; tr = {uL, vT}; bl = {uR, vB}; br = {uR, vT};
  } else {
    tl = {uL, vT}; tr = {uR, vT}; bl = {uL, vB}; br = {uR, vB};
  }
  const float x1 = x0 + p.width, y1 = y0 + p.height;
  const uint32_t white = 0xFFFFFFFF;
  v[0] = {x0, y0, depth, white, tl.u, tl.v};
  v[1] = {x1, y0, depth, white, tr.u, tr.v};
  v[2] = {x0, y1, depth, white, bl.u, bl.v};
  v[3] = {x0, y1, depth, white, bl.u, bl.v};
  v[4] = {x1, y0, depth, white, tr.u, tr.v};
  v[5] = {x1, y1, depth, white, br.u, br.v};
}

// One tile of a tileset on a trimmed page entry, drawn as a part of the
// image at (x, y) at the current drawing depth.
void DrawTilePart(CBackground* ts, uint32_t tile, uint32_t word, float x, float y, float sx, float sy) {
  const int tw = ts->m_tileWidth, th = ts->m_tileHeight;
  const uint32_t C = static_cast<uint32_t>(ts->m_tileColumns);
  const bool mirror = (word & kTileMirror) != 0, flip = (word & kTileFlip) != 0;
  const bool rotate = (word & kTileRotate) != 0;
  const float left = static_cast<float>(tile % C) * static_cast<float>(tw + 2 * ts->m_borderX) * sx +
                     static_cast<float>(ts->m_borderX) * sx;
  const float top = static_cast<float>(tile / C) * static_cast<float>(th + 2 * ts->m_borderY) * sy +
                    static_cast<float>(ts->m_borderY) * sy;
  float dx, dy;
  if (!rotate) {
    dx = mirror ? static_cast<float>(tw) : 0;
    dy = flip ? static_cast<float>(th) : 0;
  } else {
    dx = !flip ? static_cast<float>(th) : 0;
    dy = mirror ? static_cast<float>(tw) : 0;
  }
  ts->DrawGeneral(left, top, static_cast<float>(tw) * sx, static_cast<float>(th) * sy, x + dx, y + dy,
                  (mirror ? -1.0f : 1.0f) / sx, (flip ? -1.0f : 1.0f) / sy, rotate ? -90.0f : 0.0f, 0xFFFFFF,
                  0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1.0f);
}

}  // namespace

void CalcLayerTilemapParams(CBackground* tileset, Texture*& texture, float& uOrigin, float& vOrigin, float& tileU,
                            float& tileV, float& cellU, float& cellV, float& scaleX, float& scaleY, bool& fast) {
  texture = nullptr;
  uOrigin = vOrigin = tileU = tileV = cellU = cellV = 0;
  scaleX = scaleY = 1;
  fast = false;
  if (!tileset) return;
  const float tw = static_cast<float>(tileset->m_tileWidth), th = static_cast<float>(tileset->m_tileHeight);
  const float hb = static_cast<float>(tileset->m_borderX), vb = static_cast<float>(tileset->m_borderY);
  const QXTPageEntry* e = tileset->m_pTPE;
  if (!e) {
    // A whole texture of its own.
    TextureTableEntry* row = GR_Texture_Entry(tileset->m_texture);
    if (!row || !row->texture || tileset->m_width <= 0 || tileset->m_height <= 0) return;
    const float W = static_cast<float>(tileset->m_width), H = static_cast<float>(tileset->m_height);
    texture = row->texture;
    uOrigin = hb / W;
    vOrigin = vb / H;
    tileU = tw / W;
    tileV = th / H;
    cellU = 2 * hb / W + tw / W;
    cellV = 2 * vb / H + th / H;
    fast = true;
    return;
  }
  TextureTableEntry* row = GR_Texture_Entry(e->tp);
  if (!row || !row->texture) return;
  const bool untrimmed = e->XOffset == 0 && e->YOffset == 0 && e->CropWidth == e->ow && e->CropHeight == e->oh;
  if (untrimmed) {
    if (e->CropWidth <= 0 || e->CropHeight <= 0) return;
    const float sx = static_cast<float>(e->w) / static_cast<float>(e->CropWidth);
    const float sy = static_cast<float>(e->h) / static_cast<float>(e->CropHeight);
    const float ru = row->uScale, rv = row->vScale;
    texture = row->texture;
    tileU = tw * ru * sx;
    tileV = th * rv * sy;
    uOrigin = static_cast<float>(e->x) * ru + hb * ru * sx;
    vOrigin = static_cast<float>(e->y) * rv + vb * rv * sy;
    cellU = 2 * hb * ru * sx + tileU;
    cellV = 2 * vb * rv * sy + tileV;
    scaleX = sx;
    scaleY = sy;
    fast = true;
    return;
  }
  if (e->ow <= 0 || e->oh <= 0) return;
  // A trimmed entry: parts are taken in the untrimmed image's pixels and the
  // entry's drawer places them on the page, trim and stored size included,
  // so the parts need no scale of their own.
  texture = row->texture;
}

void DrawLayerTilemapElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element, float x, float y,
                             float depth) {
  auto* tm = static_cast<CLayerTilemapElement*>(element);
  if (!tm || !Background_Exists(tm->m_backgroundIndex)) return;
  CBackground* ts = Background_Data(tm->m_backgroundIndex);
  Texture* texture = nullptr;
  float u0, v0, tileU, tileV, cellU, cellV, sx, sy;
  bool fast = false;
  CalcLayerTilemapParams(ts, texture, u0, v0, tileU, tileV, cellU, cellV, sx, sy, fast);
  if (!texture) return;
  if (layer) {
    x = tm->m_x + layer->m_xoffset;
    y = tm->m_y + layer->m_yoffset;
    depth = GR_Depth;
  }
  const uint32_t mask = tm->m_tiledataMask & CLayerManager::m_TiledataMask;
  // A tileset without a cell size or columns, or a map without cells, has
  // nothing to draw (and would divide by zero below).
  const int tw = ts->m_tileWidth, th = ts->m_tileHeight, C = ts->m_tileColumns;
  const int64_t W = tm->m_mapWidth, H = tm->m_mapHeight;
  if (tw <= 0 || th <= 0 || C <= 0 || W <= 0 || H <= 0 || !tm->m_pTiles || !ts->m_tileTable) return;
  const int64_t frame = TruncClamped(tm->m_animationFrame);
  const uint32_t* data = tm->m_pTiles;

  if (!fast) {
    if (!(sx > 0) || !(sy > 0)) return;
    for (int64_t row = 0; row < H; ++row)
      for (int64_t col = 0; col < W; ++col) {
        const uint32_t word = data[row * W + col] & mask;
        const uint32_t tile = TileOf(ts, word, frame);
        if (tile == 0) continue;
        DrawTilePart(ts, tile, word, x + static_cast<float>(col * tw), y + static_cast<float>(row * th), sx, sy);
      }
    return;
  }

  // Only the rows and columns that meet rect.
  const int64_t ix = TruncClamped(x), iy = TruncClamped(y);
  const int64_t c0 = std::max<int64_t>(0, (rect.left - ix) / tw);
  const int64_t c1 = std::min<int64_t>((tw + rect.right - ix) / tw, W);
  const int64_t r0 = std::max<int64_t>(0, (rect.top - iy) / th);
  const int64_t r1 = std::min<int64_t>((th + rect.bottom - iy) / th, H);
  if (r1 <= r0 || c1 <= c0) return;

  // Vertices are reserved a block of tiles at a time, as many as the batch
  // holds or as there are cells left; what the last block did not use is
  // given back.
  const int64_t blockTiles = Graphics::GetMaxDynamicVertexCount() / 6;
  int64_t left = (r1 - r0) * (c1 - c0);
  Vertex24* v = nullptr;
  int64_t room = 0;
  const TileQuadParams params{u0, v0, tileU, tileV, cellU, cellV, static_cast<float>(tw), static_cast<float>(th),
                              static_cast<uint32_t>(C)};
  for (int64_t row = r0; row < r1; ++row)
    for (int64_t col = c0; col < c1; ++col, --left) {
      const uint32_t word = data[row * W + col] & mask;
      const uint32_t tile = TileOf(ts, word, frame);
      if (tile == 0) continue;
      if (room == 0) {
        room = std::min(blockTiles, left);
        v = static_cast<Vertex24*>(
            Graphics::AllocVerts(PT_TRIANGLELIST, texture, sizeof(Vertex24), static_cast<int>(room * 6)));
        if (!v) return;
      }
      WriteTileQuad(v, params, tile, word, x + static_cast<float>(col * tw), y + static_cast<float>(row * th), depth);
      v += 6;
      --room;
    }
  if (room > 0) Graphics::FreeVerts(static_cast<int>(room * 6));
}

void DrawTile(const tagQXRECT* rect, CBackground* ts, uint32_t word, int frame, float x, float y, float depth) {
  if (!rect || !ts) return;
  Texture* texture = nullptr;
  float u0, v0, tileU, tileV, cellU, cellV, sx, sy;
  bool fast = false;
  CalcLayerTilemapParams(ts, texture, u0, v0, tileU, tileV, cellU, cellV, sx, sy, fast);
  if (!texture) return;
  // A tileset without a cell size, columns or frames has no tile to show.
  const int tw = ts->m_tileWidth, th = ts->m_tileHeight, C = ts->m_tileColumns, F = ts->m_framesPerTile;
  if (tw <= 0 || th <= 0 || C <= 0 || F <= 0 || !ts->m_tileTable) return;
  word &= CLayerManager::m_TiledataMask;
  // The frame within the tile's animation, never negative.
  int64_t f = frame % F;
  if (f < 0) f += F;
  const uint32_t tile = TileOf(ts, word, f);
  if (tile == 0) return;
  if (!fast) {
    if (!(sx > 0) || !(sy > 0)) return;
    DrawTilePart(ts, tile, word, x, y, sx, sy);
    return;
  }
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, sizeof(Vertex24), 6));
  if (!v) return;
  const TileQuadParams params{u0, v0, tileU, tileV, cellU, cellV, static_cast<float>(tw), static_cast<float>(th),
                              static_cast<uint32_t>(C)};
  WriteTileQuad(v, params, tile, word, x, y, depth);
}
