// particle_layers.cpp -- particle systems on the layers of second-generation
// rooms: each system is one particle element, on the layer it was given or
// on a dynamic layer at its depth, and follows the room changes.
#include "engine/particles/particle_layers.h"

#include <cmath>

#include "engine/core/game_format.h"
#include "engine/particles/particle_system.h"
#include "engine/room/layer_manager.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

// Ties each particle system to at most one layer element through its elementId, where -1 means it
// has none. Placement calls take the old element out before adding a new one, and elements are
// added to Run_Room even when the layer lookup reads another room. The layerId and depth kept in
// the system outlive the element, so the room-start pass can place the system again after the
// room-end pass took it out.
CRoom* ParticleLayers_TargetRoom() { return CLayerManager::GetTargetRoomObj(); }

int ParticleLayers_DepthToInt(float depth) {
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(depth)) return 0;
  // As a float this limit rounds to 2147483648, so >= also stops that value, which int cannot
  // hold.
  if (depth >= 2147483647.0f) return 2147483647;
  if (depth <= -2147483648.0f) return -2147483647 - 1;
  // Truncation goes toward zero: 2.9 gives 2 and -2.9 gives -2.
  return static_cast<int>(depth);
}

namespace {

CLayerParticleElement* NewElement(int system) {
  CLayerParticleElement* e = CLayerManager::GetNewParticleElement();
  e->m_systemID = system;
  return e;
}

void GiveBack(CLayerParticleElement* e) { CLayerManager::m_ParticleElementPool.ReturnToPool(e); }

}  // namespace

int ParticleLayers_AddAtDepth(int system, float depth) {
  CLayerParticleElement* e = NewElement(system);
  int id = CLayerManager::AddNewElementAtDepth(Run_Room, ParticleLayers_DepthToInt(depth), e, true, true);
  if (id == -1) GiveBack(e);
  return id;
}

int ParticleLayers_AddToLayer(int system, CLayer* layer) {
  CLayerParticleElement* e = NewElement(system);
  int id = CLayerManager::AddNewElement(Run_Room, layer, e, true);
  if (id == -1) GiveBack(e);
  return id;
}

void ParticleLayers_Remove(RParticleSystem* s) {
  if (s->elementId == -1) return;
  if (Run_Room) CLayerManager::RemoveElement(Run_Room, s->elementId, true, false);
  // Reset even with no running room, so the next room-start pass does not skip this system.
  s->elementId = -1;
}

void ParticleSystem_Depth(int index, float depth) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s) return;
  // Stored before the format check, so the depth is kept for both kinds of data.
  s->depth = depth;
  if (!g_isVireo) return;
  ParticleLayers_Remove(s);
  s->layerId = -1;
  s->elementId = ParticleLayers_AddAtDepth(index, depth);
}

void ParticleSystem_Layer(int index, int layerId) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (!s || !g_isVireo) return;
  ParticleLayers_Remove(s);
  // Kept even if no room is running or the layer is not found; ParticleSystem_AddAllToLayers tries
  // this id again.
  s->layerId = layerId;
  if (!Run_Room) return;
  CRoom* target = ParticleLayers_TargetRoom();
  // A layer of another room cannot take an element of Run_Room, so the system then falls back to
  // its depth.
  CLayer* layer = target == Run_Room ? CLayerManager::GetLayerFromID(target, layerId) : nullptr;
  int id = layer ? ParticleLayers_AddToLayer(index, layer) : -1;
  if (id == -1) id = ParticleLayers_AddAtDepth(index, s->depth);
  s->elementId = id;
}

int ParticleSystem_GetLayer(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  return s ? s->layerId : -1;
}

void ParticleSystem_AddAllToLayers() {
  if (!g_isVireo) return;
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (!s || s->elementId != -1) continue;
    CLayer* layer = s->layerId != -1 ? CLayerManager::GetLayerFromID(Run_Room, s->layerId) : nullptr;
    int id = layer ? ParticleLayers_AddToLayer(i, layer) : -1;
    if (id == -1) id = ParticleLayers_AddAtDepth(i, s->depth);
    s->elementId = id;
  }
}

void ParticleSystem_RemoveAllFromLayers() {
  if (!g_isVireo) return;
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (!s) continue;
    ParticleLayers_Remove(s);
    // Destroying only nulls the slot and leaves pscount alone, so the loop can go on.
    if (s->destroyAtRoomEnd) ParticleSystem_Destroy(i);
  }
}
