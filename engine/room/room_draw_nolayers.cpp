// room_draw_nolayers.cpp -- the content of a room without layers, drawn from
// the greatest depth: particle systems, live tiles and instances merged by
// depth, or the lighter drawers for rooms without tiles.
#include <algorithm>
#include <cmath>

#include "engine/gfx/batch.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/render_states.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/room/room_registry.h"
#include "engine/sprite/sprite_rect.h"

ParticleDrawHooks g_ParticleDrawHooks;

namespace {

constexpr float kNoParticles = -1e10f;
constexpr float kParticlesPresent = -1e8f;  // depths above this hold systems
constexpr float kDeepestDrawn = 11000;

// The next instance that can draw at or before i in the active list.
CInstance* Drawable(CInstance* i) {
  while (i && !RoomDraw_CanDraw(i)) i = i->m_pPrev;
  return i;
}

// The stream of particle depths, from the greatest down.
struct ParticleDepths {
  float d = ParticleSystem_LargestDepth();
  bool Present() const { return d > kParticlesPresent; }
  void DrawAndAdvance() {
    GR_3D_Set_Depth(std::min(d, kDeepestDrawn));
    ParticleSystem_DrawDepth(d);
    // A next depth that does not go down ends the stream rather than the
    // drawing of the room.
    float next = ParticleSystem_NextDepth(d);
    d = next < d ? next : kNoParticles;
  }
};

void DrawTile(const tagQXRECT& rect, const RTile& t) {
  GR_3D_Set_Depth(std::min(t.depth, kDeepestDrawn));
  if (!Background_Exists(t.index)) return;
  if (!RoomDraw_Overlaps(rect, t.x, t.y, static_cast<float>(t.w) * t.xscale, static_cast<float>(t.h) * t.yscale))
    return;
  Background_Data(t.index)->DrawPart(static_cast<float>(t.xo), static_cast<float>(t.yo), static_cast<float>(t.w),
                                     static_cast<float>(t.h), t.x, t.y, t.xscale, t.yscale, t.blend, t.alpha);
}

}  // namespace

float ParticleSystem_LargestDepth() {
  return g_ParticleDrawHooks.largestDepth ? g_ParticleDrawHooks.largestDepth() : kNoParticles;
}
float ParticleSystem_NextDepth(float depth) {
  return g_ParticleDrawHooks.nextDepth ? g_ParticleDrawHooks.nextDepth(depth) : kNoParticles;
}
void ParticleSystem_DrawDepth(float depth) {
  if (g_ParticleDrawHooks.drawDepth) g_ParticleDrawHooks.drawDepth(depth);
}
void ParticleSystem_AutoDraw(int system) {
  if (g_ParticleDrawHooks.autoDraw) g_ParticleDrawHooks.autoDraw(system);
}

void DoSlowDrawRoom(const tagQXRECT& rect) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return;
  ParticleDepths particles;
  CInstance* inst = room->m_Active.last;
  // Tiles by index: an instance's Draw event may add or delete tiles, which
  // moves the array.
  int t = 0;
  for (;;) {
    inst = Drawable(inst);
    while (t < room->m_tileCount && !room->m_pTiles[t].visible) ++t;
    const bool tileLeft = t < room->m_tileCount;
    if (!particles.Present() && !tileLeft && !inst) break;
    if (particles.Present() && (!inst || particles.d > inst->m_depth) &&
        (!tileLeft || particles.d >= room->m_pTiles[t].depth)) {
      particles.DrawAndAdvance();
    } else if (tileLeft && (!inst || room->m_pTiles[t].depth > inst->m_depth)) {
      DrawTile(rect, room->m_pTiles[t]);
      ++t;
    } else {
      CInstance* prev = inst->m_pPrev;
      GR_3D_Set_Depth(std::min(inst->m_depth, kDeepestDrawn));
      DrawInstance(inst, true);
      inst = prev;
    }
  }
  Graphics::Flush();
}

void DrawInstancesOnly(const tagQXRECT& rect) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return;
  for (CInstance* i = room->m_Active.last; i;) {
    CInstance* prev = i->m_pPrev;
    if (RoomDraw_CanDraw(i)) {
      if (GR_3DMode) GR_3D_Set_Depth(std::min(i->m_depth, kDeepestDrawn));
      DrawInstance(i, false);
    }
    i = prev;
  }
  Graphics::Flush();
}

void DrawInstancesParticlesOnly(const tagQXRECT& rect) {
  RoomDraw_SetExtents(rect);
  CRoom* room = Run_Room;
  if (!room) return;
  ParticleDepths particles;
  CInstance* inst = room->m_Active.last;
  for (;;) {
    inst = Drawable(inst);
    if (!particles.Present() && !inst) break;
    if (particles.Present() && (!inst || particles.d > inst->m_depth)) {
      particles.DrawAndAdvance();
    } else {
      CInstance* prev = inst->m_pPrev;
      if (GR_3DMode) GR_3D_Set_Depth(std::min(inst->m_depth, kDeepestDrawn));
      DrawInstance(inst, true);
      inst = prev;
    }
  }
  Graphics::Flush();
}
