// layer.h -- the layers of second-generation rooms: layer and element records,
// the pools they come from, and the layer manager that builds and changes them.
#pragma once

#include <cstdint>

#include "engine/room/tile.h"

class CRoom;
class IBuffer;
struct CInstance;
struct DataChunk;

class CLayer;

// The record of a background element (owned by the element).
struct CBackZU2 {
  bool visible = false;
  bool foreground = false;
  int32_t index = -1;  // sprite
  bool htiled = false, vtiled = false;
  float xscale = 1, yscale = 1;
  bool stretch = false;
  uint32_t blend = 0xFFFFFFFF;
  float alpha = 1;
  float imageIndex = 0;
  float imageSpeed = 0;
  int32_t speedType = 0;

  // The saved-game record (room_save_layers.cpp); a bad record leaves it.
  void Serialise(IBuffer* buffer) const;
  bool DeSerialise(IBuffer* buffer);
};

enum LayerElementType : int32_t {
  eLayerElement_Background = 1,
  eLayerElement_Instance = 2,
  eLayerElement_OldTilemap = 3,
  eLayerElement_Sprite = 4,
  eLayerElement_Tilemap = 5,
  eLayerElement_Particle = 6,
  eLayerElement_Tile = 7,
};

// The header every element kind begins with. The front of a layer's list is
// drawn first.
class CLayerElementBase {
 public:
  int32_t m_type = 0;
  int32_t m_id = -1;
  bool m_bRuntimeDataInitialised = false;
  const char* m_pName = nullptr;
  CLayer* m_pLayer = nullptr;
  CLayerElementBase* m_pNext = nullptr;
  CLayerElementBase* m_pPrev = nullptr;
};

class CLayerBackgroundElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Background;
  CLayerBackgroundElement() { m_type = kType; }
  CBackZU2* m_pBackground = nullptr;
};

class CLayerInstanceElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Instance;
  CLayerInstanceElement() { m_type = kType; }
  int32_t m_instanceID = -1;
  CInstance* m_pInstance = nullptr;
};

// 32 run-time tiles of an old tilemap element.
struct CTileSlab {
  static constexpr int kTiles = 32;
  RTile tiles[kTiles];
  int32_t count = 0;
  CTileSlab* m_pNext = nullptr;
  CTileSlab* m_pPrev = nullptr;
};

struct CTileSlabList {
  CTileSlab* head = nullptr;
  CTileSlab* tail = nullptr;
  int32_t count = 0;
};

class CLayerOldTilemapElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_OldTilemap;
  CLayerOldTilemapElement() { m_type = kType; }
  void* m_pTiles = nullptr;  // i32 count, count pointers, count 48-byte tile records
  int32_t m_numTiles = 0;
  CTileSlabList m_slabs;
};

class CLayerSpriteElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Sprite;
  CLayerSpriteElement() { m_type = kType; }
  int32_t m_spriteIndex = -1;
  float m_imageIndex = 0;
  float m_imageSpeed = 1;
  int32_t m_speedType = 0;
  float m_xscale = 1, m_yscale = 1;
  float m_angle = 0;
  uint32_t m_blend = 0xFFFFFFFF;
  float m_alpha = 1;
  float m_x = 0, m_y = 0;
};

// Tile data words: index in bits 0-18 (0 empty), mirror, flip, rotate.
constexpr uint32_t kTileIndexMask = 0x7FFFF;
constexpr uint32_t kTileMirror = 0x10000000;
constexpr uint32_t kTileFlip = 0x20000000;
constexpr uint32_t kTileRotate = 0x40000000;

// The most cells a tilemap made or resized at run time may hold (64 MB of
// tile words).
constexpr int64_t kTilemapMaxCells = int64_t{1} << 24;

class CLayerTilemapElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Tilemap;
  CLayerTilemapElement() { m_type = kType; }
  // Resizes the grid, every cell keeping its column and row and new cells
  // empty; a size of 0 or less becomes 1. The same size changes nothing.
  // False, with nothing changed, when the new grid would hold more than
  // kTilemapMaxCells cells.
  bool Resize(int width, int height);
  // Whether the element has cells to read and write.
  bool HasCells() const { return m_pTiles != nullptr && m_mapWidth > 0 && m_mapHeight > 0; }
  int32_t m_backgroundIndex = -1;  // tileset
  float m_x = 0, m_y = 0;
  int32_t m_mapWidth = 0, m_mapHeight = 0;
  float m_animationFrame = 0;
  uint32_t* m_pTiles = nullptr;  // inside the data file, or owned
  uint32_t m_tiledataMask = 0x7FFFFFFF;
};

class CLayerParticleElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Particle;
  CLayerParticleElement() { m_type = kType; }
  int32_t m_systemID = -1;
};

class CLayerTileElement : public CLayerElementBase {
 public:
  static constexpr int32_t kType = eLayerElement_Tile;
  CLayerTileElement() { m_type = kType; }
  bool m_visible = false;
  int32_t m_index = -1;  // sprite
  float m_x = 0, m_y = 0;
  int32_t m_w = 0, m_h = 0;
  float m_xscale = 1, m_yscale = 1;
  float m_unused = 0;
  uint32_t m_blend = 0xFFFFFFFF;
  float m_alpha = 1;
  int32_t m_xo = 0, m_yo = 0;
};

// The elements of a layer, front (head) to back (tail).
struct CLayerElementList {
  CLayerElementBase* head = nullptr;
  CLayerElementBase* tail = nullptr;
  int32_t count = 0;
};

class CLayer {
 public:
  ~CLayer();  // frees the name unless it lies in the data file

  int32_t m_id = -1;
  int32_t m_depth = 0;
  float m_xoffset = 0, m_yoffset = 0;
  float m_hspeed = 0, m_vspeed = 0;
  bool m_visible = true;
  bool m_deleting = false;
  bool m_dynamic = false;
  char* m_pName = nullptr;
  int32_t m_beginScript = -1;
  int32_t m_endScript = -1;
  int32_t m_shaderID = -1;
  CLayerElementList m_elements;
  CLayer* m_pNext = nullptr;
  CLayer* m_pPrev = nullptr;

  // The saved-game record with its background, tilemap, sprite and tile
  // elements (room_save_layers.cpp).
  void Serialize(IBuffer* buffer) const;
};

// Links of an element list.
void LayerElements_PushFront(CLayerElementList& list, CLayerElementBase* e);
void LayerElements_PushBack(CLayerElementList& list, CLayerElementBase* e);
void LayerElements_Unlink(CLayerElementList& list, CLayerElementBase* e);
