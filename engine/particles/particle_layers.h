// particle_layers.h -- particle systems as elements of room layers
// (second-generation data): placement by depth or on a named layer, and
// the moves of every system at room start and room end.
#pragma once

struct RParticleSystem;
class CRoom;
class CLayer;

// The room that layer lookups of the particle system read: the target room
// of the layer built-ins (the running room while none is set).
CRoom* ParticleLayers_TargetRoom();

// A layer depth from a system depth: NaN becomes 0 and the value is clamped
// to the int32 range before it is truncated.
int ParticleLayers_DepthToInt(float depth);

// Puts a new particle element of the system at depth in the current room;
// the element id, -1 when no room takes it (the element goes back).
int ParticleLayers_AddAtDepth(int system, float depth);
// Puts a new particle element of the system on layer of the current room;
// -1 when the layer refuses it (the element goes back).
int ParticleLayers_AddToLayer(int system, CLayer* layer);
// Takes the system's element out of the current room (element id -1).
void ParticleLayers_Remove(RParticleSystem* system);

// Depth of the system; with second-generation data it moves to a layer of
// that depth of the current room.
void ParticleSystem_Depth(int index, float depth);
// Second-generation data: the system moves onto the layer with that id.
void ParticleSystem_Layer(int index, int layerId);
// Its layer id, -1 when placed by depth or missing.
int ParticleSystem_GetLayer(int index);
// Room start: every system without an element gets one, on its layer when
// the current room has it, else at its depth.
void ParticleSystem_AddAllToLayers();
// Room end: every element leaves the current room; systems made
// non-persistent are destroyed.
void ParticleSystem_RemoveAllFromLayers();
