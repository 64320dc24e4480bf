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
