// room_draw.h -- drawing a room's content: the draw-event passes through the
// layers (or the depth-sorted active list of a room without layers) and the
// drawing of the layers' elements.
#pragma once

#include <cstdint>

struct tagQXRECT;
struct Texture;
class CBackground;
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
void DrawLayerParticleElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element);
// A tilemap element; without a layer it is drawn at (x, y) at depth, else
// at its own position moved by the layer's at the current drawing depth.
void DrawLayerTilemapElement(const tagQXRECT& rect, CLayer* layer, CLayerElementBase* element, float x = 0,
                             float y = 0, float depth = 0);
// One tile of a tileset at (x, y): the word's index (after the global tile
// mask) in the given frame of the tile's animation, mirrored, flipped and
// rotated by its bits; at depth on the fast path, at the current drawing
// depth on the slow one. Nothing without a rectangle or tileset, for the
// empty tile, or for an index or frame outside the tileset's tile table.
void DrawTile(const tagQXRECT* rect, CBackground* tileset, uint32_t word, int frame, float x, float y, float depth);
// Texture coordinates of a tileset: where the first tile lies, the size of
// a tile and the step from one cell to the next; fast is set when the
// tiles can go straight into the batch (the image is untrimmed). texture is
// null when the tileset has no texture.
void CalcLayerTilemapParams(CBackground* tileset, Texture*& texture, float& uOrigin, float& vOrigin, float& tileU,
                            float& tileV, float& cellU, float& cellV, float& scaleX, float& scaleY, bool& fast);

// An instance drawn by its Draw event, else by its own sprite; nothing for
// an instance that cannot draw or has no object.
void DrawInstance(CInstance* instance, bool roundDownFrame);
// An instance's own drawing when its object has no Draw event.
void DrawInstanceDefault(CInstance* instance, bool roundDownFrame);
// The room extents become rect (every pass and drawer starts with it).
void RoomDraw_SetExtents(const tagQXRECT& rect);
// Clears the target with the window colour, opaque as the window colour
// always is.
void RoomDraw_ClearToWindowColour();
// An instance can draw when it is neither marked nor deactivated and is visible.
bool RoomDraw_CanDraw(const CInstance* instance);
// The rectangle from (x, y) to (x + w, y + h), whichever corner is smaller,
// meets rect (edges touching count).
bool RoomDraw_Overlaps(const tagQXRECT& rect, float x, float y, float w, float h);

// The content of a room without layers: particle systems, live tiles and
// instances merged by depth from the greatest; the lighter drawers serve
// rooms without tiles (instances only, or instances and particle systems).
void DoSlowDrawRoom(const tagQXRECT& rect);
void DrawInstancesOnly(const tagQXRECT& rect);
void DrawInstancesParticlesOnly(const tagQXRECT& rect);

// What room drawing needs of the particle systems (the particles module
// above); the defaults answer "no particle system". Start-up fills every
// entry (PartDraw_Install, engine/particles/particle_draw.cpp) and leaves
// none null.
struct ParticleDrawHooks {
  float (*largestDepth)() = nullptr;        // greatest depth of a system; -1e9 or below: none
  float (*nextDepth)(float depth) = nullptr;  // the next depth below depth
  void (*drawDepth)(float depth) = nullptr;   // draws the systems at depth
  void (*autoDraw)(int system) = nullptr;     // draws one system of a layer element
};
extern ParticleDrawHooks g_ParticleDrawHooks;

// Greatest depth of a particle system, -1e9 or below when there is none.
float ParticleSystem_LargestDepth();
// The greatest depth of a system below depth (-1e9 or below: none left).
float ParticleSystem_NextDepth(float depth);
void ParticleSystem_DrawDepth(float depth);
void ParticleSystem_AutoDraw(int system);
