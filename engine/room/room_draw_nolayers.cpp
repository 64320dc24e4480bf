// room_draw_nolayers.cpp -- the content of a room without layers, drawn from
// the greatest depth.
#include <cmath>

#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/batch.h"
#include "engine/object/instance.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/room/room_registry.h"

ParticleDrawHooks g_ParticleDrawHooks;

float ParticleSystem_LargestDepth() {
  return g_ParticleDrawHooks.largestDepth ? g_ParticleDrawHooks.largestDepth() : -1e10f;
}

void DrawInstancesOnly(const tagQXRECT&) {
  CRoom* room = Run_Room;
  if (!room) return;
  for (CInstance* i = room->m_Active.last; i; i = i->m_pPrev)
    if (!i->m_marked && !i->m_deactivated && i->m_visible) DrawInstanceDefault(i, false);
  Graphics::Flush();
}

// Until the merged drawers are in, instances alone.
void DrawInstancesParticlesOnly(const tagQXRECT& rect) { DrawInstancesOnly(rect); }
void DoSlowDrawRoom(const tagQXRECT& rect) { DrawInstancesOnly(rect); }
