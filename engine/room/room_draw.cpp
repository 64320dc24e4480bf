// room_draw.cpp -- the draw-event passes through a room's layers or its
// depth-sorted active list, and the drawing of each layer element kind.
#include "engine/room/room_draw.h"

#include <cmath>

#include "engine/app/event_passes.h"
#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/window_view.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_rect.h"
#include "engine/sprite/sprite_table.h"

namespace {

bool CanDraw(const CInstance* i) { return !i->m_marked && !i->m_deactivated && i->m_visible; }

bool HasEvent(CInstance* i, int type, int subtype) {
  return i->m_pObject && i->m_pObject->HasEventRecursive(type, subtype);
}

// The instance elements of one layer in list order up to the first
// deactivated instance; fn(instance) for each.
template <class F>
void WalkLayerInstances(CLayer* layer, F fn) {
  for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
    if (e->m_type != eLayerElement_Instance) continue;
    CInstance* i = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
    if (!i) continue;
    if (i->m_deactivated) break;
    fn(i);
  }
}

// A pass: layers from the deepest, or the active list from its last
// instance; before(instance) runs before each event that runs.
template <class F>
void WalkPass(CRoom* room, int type, int subtype, F before) {
  auto run = [&](CInstance* i) {
    if (CanDraw(i) && HasEvent(i, type, subtype)) {
      before();
      Perform_Event(i, i, type, subtype);
    }
  };
  if (room->m_pFirstLayer == nullptr) {
    for (CInstance* i = room->m_Active.last; i;) {
      CInstance* prev = i->m_pPrev;
      run(i);
      i = prev;
    }
    return;
  }
  for (CLayer* layer = room->m_pLastLayer; layer; layer = layer->m_pPrev)
    if (layer->m_visible) WalkLayerInstances(layer, run);
}

bool Overlaps(const tagQXRECT& r, float x, float y, float w, float h) {
  float x1 = std::fmin(x, x + w), x2 = std::fmax(x, x + w);
  float y1 = std::fmin(y, y + h), y2 = std::fmax(y, y + h);
  return !(x1 > r.right || y1 > r.bottom || x2 < r.left || y2 < r.top);
}

}  // namespace

void ExecuteDrawEvent(const tagQXRECT&, int type, int subtype) {
  CRoom* room = Run_Room;
  if (!room) return;
  if (room->m_pFirstLayer && obj_numb_event[type][subtype] == 0) return;  // no object has it
  WalkPass(room, type, subtype, [] {});
}

bool ExecutePreDrawEvent(const tagQXRECT&, int type, int subtype, bool clear) {
  CRoom* room = Run_Room;
  if (!room) return false;
  bool cleared = false;
  WalkPass(room, type, subtype, [&] {
    if (clear && !cleared) {
      GR_Draw_Clear(GR_Window_Get_Color());
      cleared = true;
    }
  });
  return cleared;
}

void DrawInstanceDefault(CInstance* i, bool roundDownFrame) {
  if (!Sprite_Exists(i->m_spriteIndex)) return;
  CSprite* s = Sprite_Data(i->m_spriteIndex);
  if (i->m_imageScaleX == 1 && i->m_imageScaleY == 1 && i->m_imageAngle == 0 && i->m_imageBlend == 0xFFFFFF &&
      i->m_imageAlpha == 1) {
    int frame = roundDownFrame ? static_cast<int>(std::floor(i->m_imageIndex)) : static_cast<int>(i->m_imageIndex);
    s->DrawSimple(frame, i->m_x, i->m_y);
  } else {
    s->Draw(static_cast<int>(i->m_imageIndex), i->m_x, i->m_y, i->m_imageScaleX, i->m_imageScaleY, i->m_imageAngle,
            i->m_imageBlend, i->m_imageAlpha);
  }
}

void DrawLayerInstanceElement(const tagQXRECT&, CLayer*, CLayerElementBase* element) {
  CInstance* i = static_cast<CLayerInstanceElement*>(element)->m_pInstance;
  if (!i || !CanDraw(i) || !i->m_pObject) return;
  if (HasEvent(i, EVENT_DRAW, DRAW_NORMAL)) Perform_Event(i, i, EVENT_DRAW, DRAW_NORMAL);
  else DrawInstanceDefault(i, true);
}

void DrawLayerBackgroundElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element) {
  CBackZU2* b = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
  if (!b || !b->visible) return;
  if (Sprite_Exists(b->index)) {
    CSprite* s = Sprite_Data(b->index);
    float xs = b->xscale, ys = b->yscale;
    if (b->stretch && Run_Room) {
      xs = static_cast<float>(Run_Room->m_width) / static_cast<float>(s->m_width);
      ys = static_cast<float>(Run_Room->m_height) / static_cast<float>(s->m_height);
    }
    int ox = s->m_xOrigin, oy = s->m_yOrigin;
    s->m_xOrigin = s->m_yOrigin = 0;
    s->DrawTiled(static_cast<int>(b->imageIndex), layer->m_xoffset, layer->m_yoffset, xs, ys, b->htiled, b->vtiled,
                 static_cast<float>(rect.left), static_cast<float>(rect.top),
                 static_cast<float>(rect.right - rect.left), static_cast<float>(rect.bottom - rect.top), b->blend,
                 b->alpha);
    s->m_xOrigin = ox;
    s->m_yOrigin = oy;
  }
  // A background without a sprite fills the target in one colour; that
  // fill comes with the full-screen drawing of the room drawer.
}

void DrawLayerSpriteElement(const tagQXRECT&, CLayer* layer, CLayerElementBase* element) {
  auto* e = static_cast<CLayerSpriteElement*>(element);
  if (!Sprite_Exists(e->m_spriteIndex)) return;
  Sprite_Data(e->m_spriteIndex)
      ->Draw(static_cast<int>(e->m_imageIndex), layer->m_xoffset + e->m_x, layer->m_yoffset + e->m_y, e->m_xscale,
             e->m_yscale, e->m_angle, e->m_blend, e->m_alpha);
}

void DrawLayerTileElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element) {
  auto* t = static_cast<CLayerTileElement*>(element);
  if (!t->m_visible || !Sprite_Exists(t->m_index)) return;
  float x = layer->m_xoffset + t->m_x, y = layer->m_yoffset + t->m_y;
  if (!Overlaps(rect, x, y, static_cast<float>(t->m_w) * t->m_xscale, static_cast<float>(t->m_h) * t->m_yscale))
    return;
  Sprite_Data(t->m_index)
      ->DrawPart(0, static_cast<float>(t->m_xo), static_cast<float>(t->m_yo), static_cast<float>(t->m_w),
                 static_cast<float>(t->m_h), x, y, t->m_xscale, t->m_yscale, t->m_blend, t->m_alpha);
}

void DrawLayerOldTilemapElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element) {
  auto* e = static_cast<CLayerOldTilemapElement*>(element);
  for (CTileSlab* slab = e->m_slabs.head; slab; slab = slab->m_pNext)
    for (int k = 0; k < slab->count; ++k) {
      const RTile& t = slab->tiles[k];
      if (!t.visible || !Sprite_Exists(t.index)) continue;
      float x = layer->m_xoffset + t.x, y = layer->m_yoffset + t.y;
      if (!Overlaps(rect, x, y, static_cast<float>(t.w) * t.xscale, static_cast<float>(t.h) * t.yscale)) continue;
      Sprite_Data(t.index)->DrawPart(0, static_cast<float>(t.xo), static_cast<float>(t.yo), static_cast<float>(t.w),
                                     static_cast<float>(t.h), x, y, t.xscale, t.yscale, t.blend, t.alpha);
    }
}

void DrawRoomLayers(const tagQXRECT& rect) {
  CRoom* room = Run_Room;
  if (!room) return;
  for (CLayer* layer = room->m_pLastLayer; layer; layer = layer->m_pPrev) {
    if (!layer->m_visible) continue;
    GR_3D_Set_Depth(CLayerManager::m_ForceDepth ? std::trunc(CLayerManager::m_ForcedDepth)
                                                : static_cast<float>(layer->m_depth));
    for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
      switch (e->m_type) {
        case eLayerElement_Background: DrawLayerBackgroundElement(rect, layer, e); break;
        case eLayerElement_Instance: {
          CInstance* i = static_cast<CLayerInstanceElement*>(e)->m_pInstance;
          if (i && i->m_deactivated) goto next_layer;
          DrawLayerInstanceElement(rect, layer, e);
          break;
        }
        case eLayerElement_OldTilemap: DrawLayerOldTilemapElement(rect, layer, e); break;
        case eLayerElement_Sprite: DrawLayerSpriteElement(rect, layer, e); break;
        case eLayerElement_Tile: DrawLayerTileElement(rect, layer, e); break;
        default: break;  // tilemaps and particle systems draw with their own modules
      }
    }
  next_layer:;
  }
  Graphics::Flush();
}
