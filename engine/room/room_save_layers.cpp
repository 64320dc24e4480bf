// room_save_layers.cpp -- the saved form of a room's layers: each layer's
// properties, then its background, tilemap, sprite and tile elements, one
// group per kind in the layer's list order. Reading adds each element at the
// front of its layer, so a loaded layer holds the groups in the order tiles,
// sprites, tilemaps, backgrounds, each group reversed. A resource index is
// kept as saved, whether or not the game has that resource.
#include <cstring>
#include <set>
#include <string>

#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/data/save_stream.h"
#include "engine/object/instance.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// The smallest byte sizes of the element records.
constexpr int64_t kBackgroundBytes = 13 * 4;
constexpr int64_t kTilemapBytes = 7 * 4 + 1;
constexpr int64_t kSpriteBytes = 10 * 4;
constexpr int64_t kTileBytes = 13 * 4;

template <class Element>
int CountOf(const CLayer* layer) {
  int n = 0;
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (e->m_type == Element::kType) ++n;
  return n;
}

template <class Element, class Write>
void WriteGroup(const CLayer* layer, SaveWriter& w, Write write) {
  w.S32(CountOf<Element>(layer));
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext)
    if (e->m_type == Element::kType) write(static_cast<const Element*>(e));
}

// Puts a new element at the front of the layer with the next element id.
void Add(CRoom* room, CLayer* layer, CLayerElementBase* element) {
  CLayerManager::AddNewElement(room, layer, element, room == Run_Room);
}

// Element names are not owned by their elements (they lie in the data file):
// a loaded name is kept once here for the rest of the run.
const char* KeptName(const char* name) {
  static std::set<std::string> names;
  if (!name) return nullptr;
  return names.insert(name).first->c_str();
}

bool ReadTilemap(CRoom* room, CLayer* layer, SaveReader& r) {
  int32_t tileset = r.S32();
  char* name = r.Text();
  float x = r.F32(), y = r.F32();
  int32_t w = r.S32(), h = r.S32();
  float frame = r.F32();
  int64_t words = static_cast<int64_t>(w) * h;
  // Width x height words and the mask must still be in the data.
  if (r.ok && (w < 0 || h < 0 || words > (r.Remaining() - 4) / 4)) r.Fail();
  uint32_t* data = nullptr;
  if (r.ok && words > 0) {
    data = static_cast<uint32_t*>(MEM_ALLOC(static_cast<size_t>(words) * 4));
    if (!data) r.Fail();  // refused as a damaged save is
    for (int64_t i = 0; r.ok && i < words; ++i) data[i] = r.U32();
  }
  uint32_t mask = r.U32();
  if (!r.ok) {
    MEM_FREE(name);
    MEM_FREE(data);
    return false;
  }
  CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
  e->m_backgroundIndex = tileset;
  e->m_pName = KeptName(name);
  MEM_FREE(name);
  e->m_x = x;
  e->m_y = y;
  e->m_mapWidth = w;
  e->m_mapHeight = h;
  e->m_animationFrame = frame;
  e->m_pTiles = data;
  e->m_tiledataMask = mask;
  Add(room, layer, e);
  return true;
}

bool ReadSprite(CRoom* room, CLayer* layer, SaveReader& r) {
  CLayerSpriteElement s;
  s.m_spriteIndex = r.S32();
  s.m_imageSpeed = r.F32();
  s.m_speedType = r.S32();
  s.m_xscale = r.F32();
  s.m_yscale = r.F32();
  s.m_angle = r.F32();
  s.m_blend = r.U32();
  s.m_alpha = r.F32();
  s.m_x = r.F32();
  s.m_y = r.F32();
  if (!r.ok) return false;
  CLayerSpriteElement* e = CLayerManager::GetNewSpriteElement();
  e->m_spriteIndex = s.m_spriteIndex;  // the frame stays as the pool left it
  e->m_imageSpeed = s.m_imageSpeed;
  e->m_speedType = s.m_speedType;
  e->m_xscale = s.m_xscale;
  e->m_yscale = s.m_yscale;
  e->m_angle = s.m_angle;
  e->m_blend = s.m_blend;
  e->m_alpha = s.m_alpha;
  e->m_x = s.m_x;
  e->m_y = s.m_y;
  Add(room, layer, e);
  return true;
}

bool ReadTile(CRoom* room, CLayer* layer, SaveReader& r) {
  CLayerTileElement s;
  s.m_visible = r.Bool();
  s.m_index = r.S32();
  s.m_x = r.F32();
  s.m_y = r.F32();
  s.m_w = r.S32();
  s.m_h = r.S32();
  s.m_xscale = r.F32();
  s.m_yscale = r.F32();
  s.m_unused = r.F32();
  s.m_blend = r.U32();
  s.m_alpha = r.F32();
  s.m_xo = r.S32();
  s.m_yo = r.S32();
  if (!r.ok) return false;
  CLayerTileElement* e = CLayerManager::GetNewTileElement();
  e->m_visible = s.m_visible;
  e->m_index = s.m_index;
  e->m_x = s.m_x;
  e->m_y = s.m_y;
  e->m_w = s.m_w;
  e->m_h = s.m_h;
  e->m_xscale = s.m_xscale;
  e->m_yscale = s.m_yscale;
  e->m_unused = s.m_unused;
  e->m_blend = s.m_blend;
  e->m_alpha = s.m_alpha;
  e->m_xo = s.m_xo;
  e->m_yo = s.m_yo;
  Add(room, layer, e);
  return true;
}

}  // namespace

// ---- background element record

void CBackZU2::Serialise(IBuffer* buffer) const {
  SaveWriter w{buffer};
  w.Bool(visible);
  w.Bool(foreground);
  w.S32(index);
  w.Bool(htiled);
  w.Bool(vtiled);
  w.F32(xscale);
  w.F32(yscale);
  w.Bool(stretch);
  w.S32(static_cast<int32_t>(blend));
  w.F32(alpha);
  w.F32(imageIndex);
  w.F32(imageSpeed);
  w.S32(speedType);
}

bool CBackZU2::DeSerialise(IBuffer* buffer) {
  SaveReader r{buffer};
  CBackZU2 s;
  s.visible = r.Bool();
  s.foreground = r.Bool();
  s.index = r.S32();
  s.htiled = r.Bool();
  s.vtiled = r.Bool();
  s.xscale = r.F32();
  s.yscale = r.F32();
  s.stretch = r.Bool();
  s.blend = static_cast<uint32_t>(r.S32());
  s.alpha = r.F32();
  s.imageIndex = r.F32();
  s.imageSpeed = r.F32();
  s.speedType = r.S32();
  if (!r.ok) return false;
  *this = s;
  return true;
}

// ---- layer record

void CLayer::Serialize(IBuffer* buffer) const {
  SaveWriter w{buffer};
  w.S32(m_id);
  w.Text(m_pName);
  w.S32(m_depth);
  for (float f : {m_xoffset, m_yoffset, m_hspeed, m_vspeed}) w.F32(f);
  w.Bool(m_visible);
  w.Bool(m_dynamic);
  for (int32_t v : {m_beginScript, m_endScript, m_shaderID}) w.S32(v);
  WriteGroup<CLayerBackgroundElement>(this, w, [&](const CLayerBackgroundElement* e) {
    CBackZU2 none;
    (e->m_pBackground ? *e->m_pBackground : none).Serialise(buffer);
  });
  WriteGroup<CLayerTilemapElement>(this, w, [&](const CLayerTilemapElement* e) {
    w.S32(e->m_backgroundIndex);
    w.Text(e->m_pName);
    w.F32(e->m_x);
    w.F32(e->m_y);
    int64_t words = e->m_pTiles ? static_cast<int64_t>(e->m_mapWidth) * e->m_mapHeight : 0;
    w.S32(words > 0 ? e->m_mapWidth : 0);
    w.S32(words > 0 ? e->m_mapHeight : 0);
    w.F32(e->m_animationFrame);
    for (int64_t i = 0; i < words; ++i) w.U32(e->m_pTiles[i]);
    w.U32(e->m_tiledataMask);
  });
  WriteGroup<CLayerSpriteElement>(this, w, [&](const CLayerSpriteElement* e) {
    w.S32(e->m_spriteIndex);
    w.F32(e->m_imageSpeed);
    w.S32(e->m_speedType);
    w.F32(e->m_xscale);
    w.F32(e->m_yscale);
    w.F32(e->m_angle);
    w.U32(e->m_blend);
    w.F32(e->m_alpha);
    w.F32(e->m_x);
    w.F32(e->m_y);
  });
  WriteGroup<CLayerTileElement>(this, w, [&](const CLayerTileElement* e) {
    w.Bool(e->m_visible);
    w.S32(e->m_index);
    w.F32(e->m_x);
    w.F32(e->m_y);
    w.S32(e->m_w);
    w.S32(e->m_h);
    w.F32(e->m_xscale);
    w.F32(e->m_yscale);
    w.F32(e->m_unused);
    w.U32(e->m_blend);
    w.F32(e->m_alpha);
    w.S32(e->m_xo);
    w.S32(e->m_yo);
  });
}

bool CLayerManager::DeSerializeLayer(CRoom* room, IBuffer* buffer) {
  if (!room) return false;
  SaveReader r{buffer};
  int32_t id = r.S32();
  char* name = r.Text();
  int32_t depth = r.S32();
  float x = r.F32(), y = r.F32(), hspeed = r.F32(), vspeed = r.F32();
  bool visible = r.Bool(), dynamic = r.Bool();
  int32_t begin = r.S32(), end = r.S32(), shader = r.S32();
  // Two layers of one room never share an id. The shader is kept as saved,
  // as the scripts may set any.
  if (r.ok && room->m_LayerLookup.Find(id)) r.Fail();
  if (!r.ok) {
    MEM_FREE(name);
    return false;
  }
  if (!m_bInitialised) Init();
  CLayer* layer = m_LayerPool.GetFromPool();
  layer->m_id = id;
  layer->m_pName = name;
  layer->m_depth = depth;
  layer->m_xoffset = x;
  layer->m_yoffset = y;
  layer->m_hspeed = hspeed;
  layer->m_vspeed = vspeed;
  layer->m_visible = visible;
  layer->m_dynamic = dynamic;
  layer->m_beginScript = begin;
  layer->m_endScript = end;
  if ((begin != -1 || end != -1) && !m_pScriptInstance) m_pScriptInstance = new CInstance(0, 0, 0, -1, false);
  layer->m_shaderID = shader;
  // From here the room holds the layer, so a failure further on leaves
  // nothing the room's own clean-up does not free.
  InsertLayerIntoActiveList(room, layer);

  int32_t n = r.Count(kBackgroundBytes);
  for (int32_t i = 0; r.ok && i < n; ++i) {
    CBackZU2 record;
    if (!record.DeSerialise(buffer)) return false;
    CLayerBackgroundElement* e = GetNewBackgroundElement();
    e->m_pBackground = static_cast<CBackZU2*>(MEM_ALLOC(sizeof(CBackZU2)));
    new (e->m_pBackground) CBackZU2(record);
    Add(room, layer, e);
  }
  n = r.Count(kTilemapBytes);
  for (int32_t i = 0; r.ok && i < n; ++i)
    if (!ReadTilemap(room, layer, r)) return false;
  n = r.Count(kSpriteBytes);
  for (int32_t i = 0; r.ok && i < n; ++i)
    if (!ReadSprite(room, layer, r)) return false;
  n = r.Count(kTileBytes);
  for (int32_t i = 0; r.ok && i < n; ++i)
    if (!ReadTile(room, layer, r)) return false;
  return r.ok;
}
