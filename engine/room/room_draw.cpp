// room_draw.cpp -- the draw-event passes through a room's layers or its
// depth-sorted active list, and the drawing of each layer element kind.
#include "engine/room/room_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/window_view.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/object_lists.h"
#include "engine/room/layer_manager.h"
#include "engine/room/layer_script.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_rect.h"
#include "engine/sprite/sprite_table.h"

// Runs the draw events and draws the element kinds of the running room, taking layers from the
// deepest to the nearest. Event passes go through WalkPass, which visits the instances layer by
// layer or, without layers, along the active list; the caller's lambda decides whether each one
// runs. DrawRoomLayers instead sends every element to the drawer of its kind. Both wrap a layer in
// InLayer, so its shader and scripts surround the content. The passes and DrawRoomLayers set the
// shared room extents first, even when no room is running.
bool RoomDraw_CanDraw(const CInstance* i) { return !i->m_marked && !i->m_deactivated && i->m_visible; }

// The OR fills the top byte, so a window colour of 0x00336699 clears as 0xFF336699.
void RoomDraw_ClearToWindowColour() { GR_Draw_Clear(GR_Window_Get_Color() | 0xFF000000u); }

// Width and height may be negative, as a mirrored scale makes them: x = 100 with w = -32 is sorted
// into 68 to 100 before the test. The test is written as a negated rejection, so touching edges
// count as overlap.
bool RoomDraw_Overlaps(const tagQXRECT& r, float x, float y, float w, float h) {
  float x1 = std::fmin(x, x + w), x2 = std::fmax(x, x + w);
  float y1 = std::fmin(y, y + h), y2 = std::fmax(y, y + h);
  return !(x1 > r.right || y1 > r.bottom || x2 < r.left || y2 < r.top);
}

namespace {

bool HasEvent(CInstance* i, int type, int subtype) {
  return i->m_pObject && i->m_pObject->HasEventRecursive(type, subtype);
}

// The instance element's instance, or null for an element of another kind
// or one not bound yet.
CInstance* InstanceOf(CLayerElementBase* e) {
  // The kind must be tested first, because the static_cast below checks nothing at run time.
  if (e->m_type != eLayerElement_Instance) return nullptr;
  return static_cast<CLayerInstanceElement*>(e)->m_pInstance;
}

// body() between the layer's shader and begin script and its end script
// and shader reset.
template <class F>
void InLayer(CLayer* layer, int type, int subtype, F body) {
  // The shader is set before the begin script and reset after the end script, so both scripts run
  // with it in place. A body that returns early still reaches the end script and the reset, as it
  // is a callable of its own.
  SetLayerShader(layer->m_shaderID);
  ExecuteLayerScript(layer->m_id, layer->m_beginScript, type, subtype);
  body();
  ExecuteLayerScript(layer->m_id, layer->m_endScript, type, subtype);
  ResetLayerShader(layer->m_shaderID);
}

// One layer of a pass: the events of its instances up to the first
// deactivated one, inside the layer's scripts and shader. run(instance)
// decides and runs each event.
template <class F>
void PassLayer(CLayer* layer, int type, int subtype, F& run) {
  InLayer(layer, type, subtype, [&] {
    for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
      CInstance* i = InstanceOf(e);
      if (!i) continue;
      // An unbound or non-instance element is only skipped, but a deactivated instance ends the
      // layer: with A, deactivated B and C in the list, only A runs. The break leaves just this
      // loop, so the end script still follows.
      if (i->m_deactivated) break;
      run(i);
    }
  });
}

// The general walk: layers from the deepest, or the active list from its
// last instance in a room without layers.
template <class F>
void WalkPass(CRoom* room, int type, int subtype, F& run) {
  if (room->m_pFirstLayer == nullptr) {
    for (CInstance* i = room->m_Active.last; i;) {
      // The link is read before the event runs, since the event may change the instance's place in
      // the list.
      CInstance* prev = i->m_pPrev;
      run(i);
      i = prev;
    }
    return;
  }
  // An invisible layer is passed over whole, its scripts and shader included.
  for (CLayer* layer = room->m_pLastLayer; layer; layer = layer->m_pPrev)
    if (layer->m_visible) PassLayer(layer, type, subtype, run);
}

// Guards the indexing of the per-event object tables; both indices must pass before either table
// is read.
bool EventInRange(int type, int subtype) {
  return type >= 0 && type < OBJECT_EVENT_TYPES && subtype >= 0 && subtype < OBJECT_LIST_SUBTYPES;
}

// The first object with the event (itself or by inheritance) that has
// instances, or null when no instance can run it.
CObjectZU* FirstObjectWithInstances(int type, int subtype) {
  // Null here also covers an event outside the tables, so callers that must tell the two cases
  // apart test EventInRange themselves.
  if (!EventInRange(type, subtype)) return nullptr;
  const int n = obj_numb_event[type][subtype];
  const int32_t* objects = obj_has_event[type][subtype].objects;
  for (int k = 0; k < n && objects; ++k) {
    CObjectZU* o = Object_Data(objects[k]);
    if (o && o->m_Instances.Count() > 0) return o;
  }
  return nullptr;
}

// A pass over a room without layers runs nothing when no instance has the
// event: its walk over every instance is left out.
bool PassRunsNothing(CRoom* room, int type, int subtype) {
  // A room with layers never qualifies, because its layers may have scripts to run even when no
  // instance has the event. An event outside the tables does not qualify either and gets the full
  // walk.
  return room->m_pFirstLayer == nullptr && EventInRange(type, subtype) && !FirstObjectWithInstances(type, subtype);
}

// A background element without a sprite: the whole target in one colour,
// drawn in clip space with identity matrices and culling off.
void FillSolid(const CBackZU2* b) {
  // The three matrices are copied out so that they can be put back once the quad has been drawn.
  float world[16], view[16], projection[16];
  Graphics::GetMatrix(MATRIX_WORLD, world);
  Graphics::GetMatrix(MATRIX_VIEW, view);
  Graphics::GetMatrix(MATRIX_PROJECTION, projection);
  qxMatrix identity;
  identity.SetIdentity();
  Graphics::SetMatrices(identity.Data(), identity.Data(), identity.Data());
  g_States.SaveStates();
  GR_D3D_Set_Culling(false);
  float a = std::trunc(b->alpha * 255.0f);
  // Converting a NaN or out-of-range float to an unsigned integer is undefined, hence the NaN test
  // and the clamp before the cast. An alpha of 0.5 gives 127.5, cut to 127; an alpha of 2 gives
  // 510, held at 255.
  uint32_t alpha = std::isnan(a) ? 0u : static_cast<uint32_t>(std::clamp(a, 0.0f, 255.0f));
  uint32_t colour = (alpha << 24) | (b->blend & 0xFFFFFF);
  // Each row is clip-space x and y, then u and v. In strip order the four corners make two
  // triangles covering -1 to 1 on both axes.
  static const float corners[4][4] = {{-1, -1, 0, 0}, {-1, 1, 0, 1}, {1, -1, 1, 0}, {1, 1, 1, 1}};
  // With a shader in effect the quad carries texture coordinates and the white texture; otherwise
  // plain coloured vertices are enough. A failed allocation only skips the writing, so the
  // matrices and states below are still restored.
  if (Shader_InEffect() != nullptr && g_SolidWhiteTexturePtr != nullptr && g_SolidWhiteTexturePtr->inUse) {
    auto* v = static_cast<Vertex24*>(
        Graphics::AllocVerts(PT_TRIANGLESTRIP, g_SolidWhiteTexturePtr->texture, sizeof(Vertex24), 4));
    if (v)
      for (int k = 0; k < 4; ++k)
        v[k] = Vertex24{corners[k][0], corners[k][1], 1, colour, corners[k][2], corners[k][3]};
  } else {
    auto* v = static_cast<Vertex16*>(Graphics::AllocVerts(PT_TRIANGLESTRIP, nullptr, sizeof(Vertex16), 4));
    if (v)
      for (int k = 0; k < 4; ++k) v[k] = Vertex16{corners[k][0], corners[k][1], 1, colour};
  }
  // The quad has to leave the batch while the identity matrices and the culling change still
  // apply, so the flush comes before both are undone.
  Graphics::Flush();
  Graphics::SetMatrices(world, view, projection);
  g_States.RestoreStates();
}

}  // namespace

void RoomDraw_SetExtents(const tagQXRECT& rect) {
  g_roomExtents[0] = rect.left;
  g_roomExtents[1] = rect.top;
  g_roomExtents[2] = rect.right;
  g_roomExtents[3] = rect.bottom;
  DirtyRoomExtents();
}

void ExecuteDrawEvent(const tagQXRECT& rect, int type, int subtype) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return;
  auto run = [&](CInstance* i) {
    // The check is made when the walk reaches the instance, so one hidden by an earlier event of
    // the same pass no longer runs.
    if (RoomDraw_CanDraw(i) && HasEvent(i, type, subtype)) Perform_Event(i, i, type, subtype);
  };
  if (PassRunsNothing(room, type, subtype)) return;
  if (room->m_pFirstLayer && CLayerManager::m_pScriptInstance == nullptr) {
    // Without layer scripts to run, a pass only matters where an object has
    // the event; a single instance of a single object visits its own layer.
    CObjectZU* first = FirstObjectWithInstances(type, subtype);
    if (!first) return;
    if (obj_numb_event[type][subtype] == 1 && first->m_Instances.Count() == 1) {
      CInstance* i = first->m_Instances.m_pFirst->m_pObj;
      CLayer* layer = i && i->m_onLayer ? CLayerManager::GetLayerFromID(room, i->m_layerId) : nullptr;
      // The shortcut still goes through InLayer, so the instance draws with its layer's shader. An
      // instance on no layer, or on an invisible one, runs nothing.
      if (layer && layer->m_visible) InLayer(layer, type, subtype, [&] { run(i); });
      return;
    }
  }
  WalkPass(room, type, subtype, run);
}

bool ExecutePreDrawEvent(const tagQXRECT& rect, int type, int subtype, bool clear) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return false;
  if (PassRunsNothing(room, type, subtype)) return false;
  bool cleared = false;
  auto run = [&](CInstance* i) {
    if (!RoomDraw_CanDraw(i) || !HasEvent(i, type, subtype)) return;
    // The clear waits for an instance that will really run the event and happens once per pass.
    // The result tells the caller whether it took place; with clear false it is always false.
    if (clear && !cleared) {
      RoomDraw_ClearToWindowColour();
      cleared = true;
    }
    Perform_Event(i, i, type, subtype);
  };
  WalkPass(room, type, subtype, run);
  return cleared;
}

void DrawInstanceDefault(CInstance* i, bool roundDownFrame) {
  if (!Sprite_Exists(i->m_spriteIndex)) return;
  CSprite* s = Sprite_Data(i->m_spriteIndex);
  // Only an instance with untouched scale, angle, blend and alpha takes the simple draw; the
  // comparisons are exact, so an angle of 0.001 already takes the full one.
  if (i->m_imageScaleX == 1 && i->m_imageScaleY == 1 && i->m_imageAngle == 0 && i->m_imageBlend == 0xFFFFFF &&
      i->m_imageAlpha == 1) {
    // The two roundings differ only below zero: -0.5 becomes -1 with floor and 0 with the cast,
    // while 2.7 becomes 2 either way. The full draw below always uses the cast.
    int frame = roundDownFrame ? static_cast<int>(std::floor(i->m_imageIndex)) : static_cast<int>(i->m_imageIndex);
    s->DrawSimple(frame, i->m_x, i->m_y);
  } else {
    s->Draw(static_cast<int>(i->m_imageIndex), i->m_x, i->m_y, i->m_imageScaleX, i->m_imageScaleY, i->m_imageAngle,
            i->m_imageBlend, i->m_imageAlpha);
  }
}

void DrawInstance(CInstance* i, bool roundDownFrame) {
  if (!i || !RoomDraw_CanDraw(i) || !i->m_pObject) return;
  // The instance receives its skeleton's animation events while it draws.
  CInstance* outer = CSkeletonSprite::ms_drawInstance;
  CSkeletonSprite::ms_drawInstance = i;
  // A Draw event replaces the default drawing entirely, so an event that draws nothing leaves the
  // instance unseen.
  if (HasEvent(i, EVENT_DRAW, DRAW_NORMAL)) Perform_Event(i, i, EVENT_DRAW, DRAW_NORMAL);
  else DrawInstanceDefault(i, roundDownFrame);
  // The previous value is put back rather than null, so a DrawInstance nested inside a Draw event
  // leaves the outer instance current.
  CSkeletonSprite::ms_drawInstance = outer;
}

void DrawLayerInstanceElement(const tagQXRECT&, CLayer*, CLayerElementBase* element) {
  // An element not bound to an instance is harmless here, as DrawInstance returns on null.
  DrawInstance(static_cast<CLayerInstanceElement*>(element)->m_pInstance, true);
}

void DrawLayerBackgroundElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element) {
  CBackZU2* b = static_cast<CLayerBackgroundElement*>(element)->m_pBackground;
  if (!b || !b->visible) return;
  if (!Sprite_Exists(b->index)) {
    FillSolid(b);
    return;
  }
  CSprite* s = Sprite_Data(b->index);
  float xs = b->xscale, ys = b->yscale;
  // Stretching replaces the element's own scales: a 256 pixel wide sprite in a 1024 pixel wide
  // room gets an x scale of 4.
  if (b->stretch && Run_Room) {
    xs = static_cast<float>(Run_Room->m_width) / static_cast<float>(s->m_width);
    ys = static_cast<float>(Run_Room->m_height) / static_cast<float>(s->m_height);
  }
  int ox = s->m_xOrigin, oy = s->m_yOrigin;
  // The origin is zeroed so that tiling starts at the layer's offset. It belongs to the sprite,
  // not to this element, so it must be restored after the draw, with no return in between.
  s->m_xOrigin = s->m_yOrigin = 0;
  s->DrawTiled(static_cast<int>(b->imageIndex), layer->m_xoffset, layer->m_yoffset, xs, ys, b->htiled, b->vtiled,
               static_cast<float>(rect.left), static_cast<float>(rect.top), static_cast<float>(rect.right - rect.left),
               static_cast<float>(rect.bottom - rect.top), b->blend, b->alpha);
  s->m_xOrigin = ox;
  s->m_yOrigin = oy;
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
  // The test uses the scaled size, while DrawPart below takes the unscaled source size and the
  // scales separately.
  if (!RoomDraw_Overlaps(rect, x, y, static_cast<float>(t->m_w) * t->m_xscale, static_cast<float>(t->m_h) * t->m_yscale))
    return;
  Sprite_Data(t->m_index)
      ->DrawPart(0, static_cast<float>(t->m_xo), static_cast<float>(t->m_yo), static_cast<float>(t->m_w),
                 static_cast<float>(t->m_h), x, y, t->m_xscale, t->m_yscale, t->m_blend, t->m_alpha);
}

void DrawLayerOldTilemapElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element) {
  auto* e = static_cast<CLayerOldTilemapElement*>(element);
  for (CTileSlab* slab = e->m_slabs.head; slab; slab = slab->m_pNext)
    for (int k = 0; k < slab->count && k < CTileSlab::kTiles; ++k) {
      const RTile& t = slab->tiles[k];
      if (!t.visible || !Sprite_Exists(t.index)) continue;
      float x = layer->m_xoffset + t.x, y = layer->m_yoffset + t.y;
      if (!RoomDraw_Overlaps(rect, x, y, static_cast<float>(t.w) * t.xscale, static_cast<float>(t.h) * t.yscale)) continue;
      Sprite_Data(t.index)->DrawPart(0, static_cast<float>(t.xo), static_cast<float>(t.yo), static_cast<float>(t.w),
                                     static_cast<float>(t.h), x, y, t.xscale, t.yscale, t.blend, t.alpha);
    }
}

void DrawLayerParticleElement(const tagQXRECT&, CLayer*, CLayerElementBase* element) {
  ParticleSystem_AutoDraw(static_cast<CLayerParticleElement*>(element)->m_systemID);
}

void DrawRoomLayers(const tagQXRECT& rect) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return;
  for (CLayer* layer = room->m_pLastLayer; layer; layer = layer->m_pPrev) {
    if (!layer->m_visible) continue;
    // The depth is set before InLayer so that the scripts draw at it too, and tilemap elements
    // read the current depth when given a layer. A forced depth puts all layers at the same value.
    GR_3D_Set_Depth(CLayerManager::m_ForceDepth ? static_cast<float>(CLayerManager::m_ForcedDepth)
                                                : static_cast<float>(layer->m_depth));
    InLayer(layer, EVENT_DRAW, DRAW_NORMAL, [&] {
      for (CLayerElementBase* e = layer->m_elements.head; e; e = e->m_pNext) {
        switch (e->m_type) {
          case eLayerElement_Background: DrawLayerBackgroundElement(rect, layer, e); break;
          case eLayerElement_Instance: {
            CInstance* i = InstanceOf(e);
            // This return leaves only the lambda: the end script, the shader reset and the
            // remaining layers still follow. Elements of every kind after the instance are
            // dropped, so in background, deactivated instance, tile only the background is drawn.
            if (i && i->m_deactivated) return;  // the rest of the layer waits for it
            DrawLayerInstanceElement(rect, layer, e);
            break;
          }
          case eLayerElement_OldTilemap: DrawLayerOldTilemapElement(rect, layer, e); break;
          case eLayerElement_Sprite: DrawLayerSpriteElement(rect, layer, e); break;
          case eLayerElement_Tilemap: DrawLayerTilemapElement(rect, layer, e); break;
          case eLayerElement_Particle: DrawLayerParticleElement(rect, layer, e); break;
          case eLayerElement_Tile: DrawLayerTileElement(rect, layer, e); break;
          default: break;
        }
      }
    });
  }
  // Sends out what the last layers left in the batch before the caller goes on.
  Graphics::Flush();
}
