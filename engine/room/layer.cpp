// layer.cpp -- layer records, the manager's pools and counters, Init/Close,
// and the layers of a room resource read from the data file's layer records.
#include "engine/room/layer.h"

#include <algorithm>

#include "engine/core/intrusive_chain.h"
#include "engine/core/memory_in_wad.h"
#include "engine/core/memory_manager.h"
#include "engine/datafile/chunk_cursor.h"
#include "engine/object/instance.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"

// Owns the pooled storage for layers and their elements, and fills a room with layers from the
// records in the data file. BuildRoomLayers reads each record, takes a layer and its elements from
// the pools, links the elements to the layer and the room's lookups, and finally puts the layer
// into the room's list by depth. The pools are static and shared by all rooms, and they are set up
// on first use or by Init. Names and tile cells read from the data file are stored as plain
// pointers, so code that frees them asks MemoryInWad first.
ObjectPool<CLayer> CLayerManager::m_LayerPool;
ObjectPool<CLayerBackgroundElement> CLayerManager::m_BackgroundElementPool;
ObjectPool<CLayerInstanceElement> CLayerManager::m_InstanceElementPool;
ObjectPool<CLayerOldTilemapElement> CLayerManager::m_OldTilemapElementPool;
ObjectPool<CLayerSpriteElement> CLayerManager::m_SpriteElementPool;
ObjectPool<CLayerTilemapElement> CLayerManager::m_TilemapElementPool;
ObjectPool<CLayerParticleElement> CLayerManager::m_ParticleElementPool;
ObjectPool<CLayerTileElement> CLayerManager::m_TileElementPool;
ObjectPool<CTileSlab> CLayerManager::m_TilePool;
// Taken and raised by one for each element made, and not set back by Init or Close, so ids go on
// counting from room to room.
int32_t CLayerManager::m_CurrentElementID = 0;
int32_t CLayerManager::m_CurrentLayerID = 0;
// The highest layer id read from room data so far; it is only ever raised here.
int32_t CLayerManager::m_LayerIDWatermark = 0;
int32_t CLayerManager::m_nTargetRoom = -1;
bool CLayerManager::m_ForceDepth = false;
int32_t CLayerManager::m_ForcedDepth = 0;
uint32_t CLayerManager::m_TiledataMask = 0x7FFFFFFF;
CInstance* CLayerManager::m_pScriptInstance = nullptr;
bool CLayerManager::m_bInitialised = false;

CLayer::~CLayer() {
  // A name set by BuildRoomLayers was read from the data file image, which the layer must not
  // free; other names belong to the layer.
  if (m_pName && !MemoryInWad(m_pName)) MEM_FREE(m_pName);
  m_pName = nullptr;
}

void LayerElements_PushFront(CLayerElementList& list, CLayerElementBase* e) {
  Chain_PushFront(list.head, list.tail, list.count, e);
}

void LayerElements_PushBack(CLayerElementList& list, CLayerElementBase* e) {
  Chain_PushBack(list.head, list.tail, list.count, e);
}

void LayerElements_Unlink(CLayerElementList& list, CLayerElementBase* e) { Chain_Unlink(list.head, list.tail, list.count, e); }

// Builds the new grid completely before touching the old one, so a false result leaves the tilemap
// as it was. Cells inside both sizes keep their column and row, cells outside the new size are
// lost, and added cells are zero.
bool CLayerTilemapElement::Resize(int width, int height) {
  if (width == m_mapWidth && height == m_mapHeight) return true;
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  // Multiplied in 64 bits, since 65536 x 65536 would overflow an int before the limit could be
  // tested.
  const int64_t cells = static_cast<int64_t>(width) * height;
  if (cells > kTilemapMaxCells) return false;
  auto* grid = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(cells) * sizeof(uint32_t)));
  if (!grid) return false;  // the tilemap keeps its cells
  if (m_pTiles) {
    const int rows = std::min(m_mapHeight, height), columns = std::min(m_mapWidth, width);
    // Cells are copied one by one because the row length may differ: going from 4 to 6 columns,
    // row 1, column 2 moves from index 6 to index 8.
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        grid[static_cast<int64_t>(r) * width + c] = m_pTiles[static_cast<int64_t>(r) * m_mapWidth + c];
    // Cells set by BuildRoomLayers lie inside the data file image and must not be freed; a grid
    // from an earlier Resize is.
    if (!MemoryInWad(m_pTiles)) MEM_FREE(m_pTiles);
  }
  m_pTiles = grid;
  m_mapWidth = width;
  m_mapHeight = height;
  return true;
}

namespace {

void DestroyScriptInstance() {
  delete CLayerManager::m_pScriptInstance;
  CLayerManager::m_pScriptInstance = nullptr;
}

// The top byte of a colour is its alpha: 0x80FFFFFF gives 128 / 255, about 0.5. Callers keep the
// low 24 bits as the blend colour.
float ColourAlpha(uint32_t colour) { return static_cast<float>(colour >> 24) / 255.0f; }

}  // namespace

// A second call without a Close in between leaves the pools and the script instance alone and only
// puts the tile data mask back.
void CLayerManager::Init() {
  if (!m_bInitialised) {
    m_LayerPool.Reset(32);
    m_BackgroundElementPool.Reset(32);
    m_InstanceElementPool.Reset(256);
    m_OldTilemapElementPool.Reset(32);
    m_SpriteElementPool.Reset(64);
    m_TilemapElementPool.Reset(32);
    m_ParticleElementPool.Reset(32);
    m_TileElementPool.Reset(1024);
    m_TilePool.Reset(32);
    DestroyScriptInstance();
    m_bInitialised = true;
  }
  m_TiledataMask = 0x7FFFFFFF;
}

// Clears the flag last, so Init or the next use of a layer sets the pools up again. Does nothing
// if they are not set up.
void CLayerManager::Close() {
  if (!m_bInitialised) return;
  m_LayerPool.Clear();
  m_BackgroundElementPool.Clear();
  m_InstanceElementPool.Clear();
  m_OldTilemapElementPool.Clear();  // pooled elements hold no slabs
  m_SpriteElementPool.Clear();
  m_TilemapElementPool.Clear();
  m_ParticleElementPool.Clear();
  m_TileElementPool.Clear();
  m_TilePool.Clear();
  DestroyScriptInstance();
  m_bInitialised = false;
}

CLayer* CLayerManager::TakeLayer() {
  // Layers may be asked for before Init has been called, so the pools are set up here when needed.
  if (!m_bInitialised) Init();
  return m_LayerPool.GetFromPool();
}

// The layer's depth and id must be set before the call: the depth decides the place and the id is
// the lookup key.
void CLayerManager::InsertLayerIntoActiveList(CRoom* room, CLayer* layer) {
  if (!room || !layer) return;
  // The list runs from the lowest depth to the highest, and a layer goes behind those of equal
  // depth: a new 100 among 0, 100 and 300 stands just before the 300. If no layer is deeper, the
  // position stays null.
  CLayer* at = room->m_pFirstLayer;
  while (at && at->m_depth <= layer->m_depth) at = at->m_pNext;
  Chain_InsertBefore(room->m_pFirstLayer, room->m_pLastLayer, room->m_layerCount, layer, at);
  room->m_LayerLookup.Insert(layer->m_id, layer);
}

void CLayerManager::BuildRoomLayers(CRoom* room, DataChunk& chunk, uint32_t list) {
  // An offset of 0 means that the room has no layer list.
  if (!room || list == 0) return;
  if (!m_bInitialised) Init();
  ChunkCursor image(chunk, 0, chunk.imageLength);
  ChunkCursor head = image.At(list, 4);
  int32_t n = head.S32();
  if (!head.Ok() || n < 0 || image.Range(list + 4, static_cast<uint32_t>(n) * 4u) == nullptr) return;
  for (int32_t i = 0; i < n; ++i) {
    uint32_t offset = head.U32();
    // Nine values of 4 bytes make up the 36 byte head that all layer types share; the data of the
    // type follows at offset + 36.
    ChunkCursor rec = image.At(offset, 36);
    const char* name = nullptr;
    uint32_t nameOffset = rec.U32();
    if (nameOffset) name = image.String(nameOffset);
    int32_t id = rec.S32(), type = rec.S32(), depth = rec.S32();
    float x = rec.F32(), y = rec.F32(), hs = rec.F32(), vs = rec.F32();
    int32_t visible = rec.S32();
    // Tested before a layer is taken from the pool. A bad head ends the whole build, and the
    // layers already inserted stay in the room. The name is read through image rather than rec, so
    // both cursors are tested.
    if (!rec.Ok() || !image.Ok()) return;

    CLayer* layer = m_LayerPool.GetFromPool();
    layer->m_pName = const_cast<char*>(name);
    layer->m_id = id;
    layer->m_depth = depth;
    layer->m_xoffset = x;
    layer->m_yoffset = y;
    layer->m_hspeed = hs;
    layer->m_vspeed = vs;
    layer->m_visible = visible != 0;

    // Elements in the order they are made; each goes to the front.
    auto add = [&](CLayerElementBase* e) {
      // The fields of an element must be filled in before this runs, since the instance id read
      // below is a lookup key. As each element goes to the front, elements read as A, B, C stand
      // in the list as C, B, A.
      e->m_id = m_CurrentElementID++;
      LayerElements_PushFront(layer->m_elements, e);
      e->m_pLayer = layer;
      room->m_ElementLookup.Insert(e->m_id, e);
      if (e->m_type == eLayerElement_Instance) {
        auto* ie = static_cast<CLayerInstanceElement*>(e);
        room->m_InstanceElementLookup.Insert(ie->m_instanceID, ie);
      }
    };

    // A break on bad data leaves only the switch, so the layer still joins the room with the
    // elements made up to then.
    switch (type) {
      case 1: {
        ChunkCursor p = image.At(offset + 36, 40);
        int32_t v = p.S32(), fg = p.S32(), sprite = p.S32(), ht = p.S32(), vt = p.S32(), st = p.S32();
        uint32_t colour = p.U32();
        float frame = p.F32(), speed = p.F32();
        int32_t speedType = p.S32();
        // Tested before anything is allocated, so a short record leaves no half-filled element
        // behind.
        if (!p.Ok()) break;
        CLayerBackgroundElement* e = m_BackgroundElementPool.GetFromPool();
        auto* b = new (MEM_ALLOC_CLEAR(sizeof(CBackZU2))) CBackZU2();
        b->visible = v != 0;
        b->foreground = fg != 0;
        b->index = sprite;
        b->htiled = ht != 0;
        b->vtiled = vt != 0;
        b->stretch = st != 0;
        b->blend = colour & 0xFFFFFF;
        b->alpha = ColourAlpha(colour);
        // The record holds no scale, so both start at 1.
        b->xscale = b->yscale = 1;
        b->imageIndex = frame;
        b->imageSpeed = speed;
        b->speedType = speedType;
        e->m_pBackground = b;
        e->m_pName = name;
        add(e);
        break;
      }
      case 2: {
        ChunkCursor p = image.At(offset + 36, 4);
        int32_t k = p.S32();
        // The ids start at offset + 40, after the 36 byte head and the 4 byte count.
        if (!p.Ok() || k < 0 || image.Range(offset + 40, static_cast<uint32_t>(k) * 4u) == nullptr) break;
        for (int32_t j = 0; j < k; ++j) {
          CLayerInstanceElement* e = m_InstanceElementPool.GetFromPool();
          // Only the id is stored; the instance itself is not looked up here.
          e->m_instanceID = p.S32();
          add(e);
        }
        break;
      }
      case 3: {
        ChunkCursor p = image.At(offset + 36, 8);
        // Offsets of two separate lists, where 0 means that the list is absent.
        uint32_t tiles = p.U32(), sprites = p.U32();
        if (!p.Ok()) break;
        if (tiles) {
          ChunkCursor t = image.At(tiles, 4);
          int32_t count = t.S32();
          // A count of zero or less makes no tiles.
          for (int32_t j = 0; t.Ok() && j < count; ++j) {
            // 48 bytes: seven integers, the 8 bytes skipped, two scales and a colour.
            ChunkCursor r = image.At(t.U32(), 48);
            int32_t tx = r.S32(), ty = r.S32(), bg = r.S32(), left = r.S32(), top = r.S32(), w = r.S32(),
                    h = r.S32();
            r.Skip(8);  // depth and tile id are not used here
            float xs = r.F32(), ys = r.F32();
            uint32_t colour = r.U32();
            // Leaves only the tile loop: the tiles made so far stay and the sprite list below is
            // still read.
            if (!r.Ok() || !t.Ok()) break;
            CLayerTileElement* e = m_TileElementPool.GetFromPool();
            e->m_x = static_cast<float>(tx);
            e->m_y = static_cast<float>(ty);
            e->m_index = bg;
            e->m_xo = left;
            e->m_yo = top;
            e->m_w = w;
            e->m_h = h;
            e->m_xscale = xs;
            e->m_yscale = ys;
            e->m_blend = colour & 0xFFFFFF;
            e->m_alpha = ColourAlpha(colour);
            e->m_visible = true;
            add(e);
          }
        }
        if (sprites) {
          ChunkCursor s = image.At(sprites, 4);
          int32_t count = s.S32();
          for (int32_t j = 0; s.Ok() && j < count; ++j) {
            ChunkCursor r = image.At(s.U32(), 44);
            uint32_t en = r.U32();
            int32_t sprite = r.S32(), sx = r.S32(), sy = r.S32();
            float xs = r.F32(), ys = r.F32();
            uint32_t colour = r.U32();
            float speed = r.F32();
            int32_t speedType = r.S32();
            float frame = r.F32(), angle = r.F32();
            // The sprite's name is optional, with 0 for none.
            const char* ename = en ? image.String(en) : nullptr;
            // The name is read through image, so that cursor is tested along with the record and
            // the offset list.
            if (!r.Ok() || !s.Ok() || !image.Ok()) break;
            CLayerSpriteElement* e = m_SpriteElementPool.GetFromPool();
            e->m_spriteIndex = sprite;
            e->m_imageIndex = frame;
            e->m_imageSpeed = speed;
            e->m_speedType = speedType;
            e->m_xscale = xs;
            e->m_yscale = ys;
            e->m_angle = angle;
            e->m_blend = colour & 0xFFFFFF;
            e->m_alpha = ColourAlpha(colour);
            e->m_x = static_cast<float>(sx);
            e->m_y = static_cast<float>(sy);
            e->m_pName = ename;
            add(e);
          }
        }
        break;
      }
      case 4: {
        ChunkCursor p = image.At(offset + 36, 12);
        int32_t tileset = p.S32(), w = p.S32(), h = p.S32();
        if (!p.Ok() || w < 0 || h < 0) break;
        // Counted in 64 bits and compared with the image length before narrowing: 65536 x 65536
        // cells take 2^34 bytes, which would become 0 in 32 bits.
        uint64_t words = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
        uint8_t* data = words * 4 <= chunk.imageLength ? image.Range(offset + 48, static_cast<uint32_t>(words * 4))
                                                       : nullptr;
        // A map without cells is accepted and keeps a null grid.
        if (data == nullptr && words != 0) break;
        CLayerTilemapElement* e = m_TilemapElementPool.GetFromPool();
        e->m_backgroundIndex = tileset;
        e->m_mapWidth = w;
        e->m_mapHeight = h;
        // The cells are used in place, without a copy, until Resize gives the map a grid of its
        // own.
        e->m_pTiles = reinterpret_cast<uint32_t*>(data);
        e->m_pName = name;
        add(e);
        break;
      }
      // A layer of another type is kept, without elements.
      default:
        break;
    }
    // Done last, when the id and depth are set and the elements are linked.
    InsertLayerIntoActiveList(room, layer);
    // Ids need not come in order: 3, 9 and 5 leave the mark at 9.
    if (id > m_LayerIDWatermark) m_LayerIDWatermark = id;
  }
}
