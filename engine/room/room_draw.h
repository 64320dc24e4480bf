// room_draw.h -- drawing a room's content: the draw-event passes through the
// layers (or the depth-sorted active list of a room without layers) and the
// drawing of the layers' elements.
#pragma once

struct tagQXRECT;
class CLayer;
class CLayerElementBase;
struct CInstance;

// One draw-event pass over the running room (Draw Begin, Draw End, Post-Draw
// and the GUI passes).
void ExecuteDrawEvent(const tagQXRECT& rect, int type, int subtype);
// The Pre-Draw pass; with clear set the window is cleared with the window
// colour right before the first event that runs. True when it cleared.
bool ExecutePreDrawEvent(const tagQXRECT& rect, int type, int subtype, bool clear);
// Every visible layer of the running room, from the greatest depth.
void DrawRoomLayers(const tagQXRECT& rect);
void DrawLayerBackgroundElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerInstanceElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerSpriteElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerTileElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
void DrawLayerOldTilemapElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
// An instance's own drawing when its object has no Draw event.
void DrawInstanceDefault(CInstance* instance, bool roundDownFrame);

// The content of a room without layers: particle systems, live tiles and
// instances merged by depth from the greatest; the lighter drawers serve
// rooms without tiles (instances only, or instances and particle systems).
void DoSlowDrawRoom(const tagQXRECT& rect);
void DrawInstancesOnly(const tagQXRECT& rect);
void DrawInstancesParticlesOnly(const tagQXRECT& rect);

// What room drawing needs of the particle systems, which are built with
// physics; the defaults answer "no particle system".
struct ParticleDrawHooks {
  float (*largestDepth)() = nullptr;        // greatest depth of a system; -1e9 or below: none
  float (*nextDepth)(float depth) = nullptr;  // the next depth below depth
  void (*drawDepth)(float depth) = nullptr;   // draws the systems at depth
  void (*autoDraw)(int system) = nullptr;     // draws one system of a layer element
};
extern ParticleDrawHooks g_ParticleDrawHooks;

// Greatest depth of a particle system, -1e9 or below when there is none.
float ParticleSystem_LargestDepth();
