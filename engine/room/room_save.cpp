// room_save.cpp -- the saved form of a live room: its properties, legacy
// background slots and views, live tiles, layers (room_save_layers.cpp) and
// the instances of both lists. The reader fills a room made fresh for the
// load and refuses a record whose counts, ids or texts do not fit.
#include <cstring>

#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/data/buffer.h"
#include "engine/data/save_stream.h"
#include "engine/object/instance.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"

namespace {

// The smallest byte size of a record, for bounding counts read from a save.
constexpr int64_t kTileRecordBytes = 14 * 4;
constexpr int64_t kLayerRecordBytes = 15 * 4 + 1;
constexpr int64_t kInstanceRecordBytes = 60 * 4;

}  // namespace

// ---- legacy background slot

void CBackZU::Serialise(IBuffer* buffer) const {
  SaveWriter w{buffer};
  w.Bool(visible);
  w.Bool(foreground);
  w.S32(index);
  w.F32(x);
  w.F32(y);
  w.Bool(htiled);
  w.Bool(vtiled);
  w.F32(hspeed);
  w.F32(vspeed);
  w.F32(xscale);
  w.F32(yscale);
  w.S32(static_cast<int32_t>(blend));
  w.F32(alpha);
}

bool CBackZU::DeSerialise(IBuffer* buffer) {
  SaveReader r{buffer};
  CBackZU s;
  s.visible = r.Bool();
  s.foreground = r.Bool();
  s.index = r.S32();
  s.x = r.F32();
  s.y = r.F32();
  s.htiled = r.Bool();
  s.vtiled = r.Bool();
  s.hspeed = r.F32();
  s.vspeed = r.F32();
  s.xscale = r.F32();
  s.yscale = r.F32();
  s.blend = static_cast<uint32_t>(r.S32());
  s.alpha = r.F32();
  if (!r.ok) return false;
  *this = s;
  return true;
}

// ---- view

void CViewZU::Serialise(IBuffer* buffer) const {
  SaveWriter w{buffer};
  w.Bool(visible);
  for (float f : {xview, yview, wview, hview}) w.TruncF32(f);
  for (int32_t v : {xport, yport, wport, hport}) w.S32(v);
  w.F32(angle);
  for (int32_t v : {hborder, vborder, hspeed, vspeed, index, surfaceId, cameraId}) w.S32(v);
}

bool CViewZU::DeSerialise(IBuffer* buffer) {
  SaveReader r{buffer};
  CViewZU s;
  s.visible = r.Bool();
  for (float* f : {&s.xview, &s.yview, &s.wview, &s.hview}) *f = static_cast<float>(r.S32());
  for (int32_t* v : {&s.xport, &s.yport, &s.wport, &s.hport}) *v = r.S32();
  s.angle = r.F32();
  for (int32_t* v : {&s.hborder, &s.vborder, &s.hspeed, &s.vspeed, &s.index, &s.surfaceId, &s.cameraId}) *v = r.S32();
  if (!r.ok) return false;
  *this = s;  // a plain copy: the camera a view had is the caller's to let go
  return true;
}

// ---- live tile

void RTile::Serialise(IBuffer* buffer) const {
  const RTile& t = *this;
  SaveWriter w{buffer};
  w.F32(t.x);
  w.F32(t.y);
  w.S32(t.index);
  for (int32_t v : {t.xo, t.yo, t.w, t.h}) w.S32(v);
  w.F32(t.depth);
  w.S32(t.id);
  w.F32(t.xscale);
  w.F32(t.yscale);
  w.S32(static_cast<int32_t>(t.blend));
  w.F32(t.alpha);
  w.Bool(t.visible);
}

bool RTile::DeSerialise(IBuffer* buffer) {
  SaveReader r{buffer};
  RTile s;
  s.x = r.F32();
  s.y = r.F32();
  s.index = r.S32();
  for (int32_t* v : {&s.xo, &s.yo, &s.w, &s.h}) *v = r.S32();
  s.depth = r.F32();
  s.id = r.S32();
  s.xscale = r.F32();
  s.yscale = r.F32();
  s.blend = static_cast<uint32_t>(r.S32());
  s.alpha = r.F32();
  s.visible = r.Bool();
  if (!r.ok) return false;
  *this = s;
  return true;
}

// ---- the room

bool CRoom::Serialise(IBuffer* buffer) {
  if (m_physicsWorld) {
    QXError("ERROR: game_save unavailable for rooms using physics");
    return false;
  }
  SaveWriter w{buffer};
  w.Text(m_pCaption);
  w.S32(m_width);
  w.S32(m_height);
  w.S32(m_speed);
  w.Bool(m_persistent);
  w.U32(m_colour);
  w.Bool(m_showColour);
  w.Text(m_pCode);
  for (const CBackZU& b : m_backgrounds) b.Serialise(buffer);
  w.Bool(m_enableViews);
  for (const CViewZU& v : m_views) v.Serialise(buffer);
  w.S32(m_tileCount);
  for (int i = 0; i < m_tileCount; ++i) m_pTiles[i].Serialise(buffer);
  w.S32(m_layerCount);
  for (CLayer* l = m_pFirstLayer; l; l = l->m_pNext) l->Serialize(buffer);
  for (RoomInstanceList* list : {&m_Active, &m_Deactive}) {
    w.S32(list->count);
    for (CInstance* i = list->first; i; i = i->m_pNext) i->Serialise(buffer);
  }
  return true;
}

bool CRoom::DeSerialise(IBuffer* buffer, bool registerInstances) {
  SaveReader r{buffer};
  char* caption = r.Text();
  int32_t width = r.S32(), height = r.S32(), speed = r.S32();
  bool persistent = r.Bool();
  uint32_t colour = r.U32();
  bool showColour = r.Bool();
  char* code = r.Text();
  if (!r.ok) {
    MEM_FREE(caption);
    MEM_FREE(code);
    return false;
  }
  MEM_FREE(m_pCaption);
  MEM_FREE(m_pCode);
  m_pCaption = caption;
  m_pCode = code;
  m_width = width;
  m_height = height;
  m_speed = speed;
  m_persistent = persistent;
  m_colour = colour;
  m_showColour = showColour;
  for (CBackZU& b : m_backgrounds)
    if (!b.DeSerialise(buffer)) return false;
  m_enableViews = r.Bool();
  if (!r.ok) return false;
  for (CViewZU& v : m_views)
    if (!v.DeSerialise(buffer)) return false;

  int32_t tiles = r.Count(kTileRecordBytes);
  if (!r.ok) return false;
  ClearTiles();
  if (tiles > 0) {
    m_pTiles = static_cast<RTile*>(MEM_ALLOC(sizeof(RTile) * static_cast<size_t>(tiles)));
    if (!m_pTiles) return false;  // refused as a damaged save is
    m_tileCapacity = tiles;
    for (int32_t i = 0; i < tiles; ++i) {
      RTile t;
      if (!t.DeSerialise(buffer)) return false;
      AppendTile(t);  // keeps the saved id
    }
  }

  int32_t layers = r.Count(kLayerRecordBytes);
  if (!r.ok) return false;
  for (int32_t i = 0; i < layers; ++i)
    if (!CLayerManager::DeSerializeLayer(this, buffer)) return false;

  for (RoomInstanceList* list : {&m_Active, &m_Deactive}) {
    int32_t n = r.Count(kInstanceRecordBytes);
    if (!r.ok) return false;
    for (int32_t k = 0; k < n; ++k) {
      auto* instance = new CInstance(0, 0, 0, -1, false);
      if (!instance->DeSerialise(buffer, registerInstances)) {
        delete instance;
        return false;
      }
      if (list == &m_Active) InsertByDepth(instance);
      else Append(m_Deactive, instance);
      if (registerInstances) {
        Instance_AddToIDTable(instance);
        CLayerManager::AddInstance(this, instance);
      }
    }
  }
  return true;
}
