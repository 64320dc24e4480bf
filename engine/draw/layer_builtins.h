// layer_builtins.h -- the layer, tilemap and tile built-ins: the native
// functions the family registers (CLayerManager::InitLayerFunctions, in
// layer_family.cpp) and the rules they share for finding the room, layers
// and elements they act on.
#pragma once

#include <cstdint>

#include "engine/core/result_setters.h"
#include "engine/core/rvalue.h"
#include "engine/room/layer_manager.h"

class CRoom;
struct CInstance;

#define TUFFET_LAYER_BUILTIN(name) void name(RValue& result, CInstance* self, CInstance* other, int argc, RValue* args)

// ---- layers
TUFFET_LAYER_BUILTIN(F_LayerGetId);
TUFFET_LAYER_BUILTIN(F_LayerGetIdAtDepth);
TUFFET_LAYER_BUILTIN(F_LayerGetDepth);
TUFFET_LAYER_BUILTIN(F_LayerCreate);
TUFFET_LAYER_BUILTIN(F_LayerDestroy);
TUFFET_LAYER_BUILTIN(F_LayerDestroyInstances);
TUFFET_LAYER_BUILTIN(F_LayerAddInstance);
TUFFET_LAYER_BUILTIN(F_LayerRemoveInstance);
TUFFET_LAYER_BUILTIN(F_LayerHasInstance);
TUFFET_LAYER_BUILTIN(F_LayerSetVisible);
TUFFET_LAYER_BUILTIN(F_LayerGetVisible);
TUFFET_LAYER_BUILTIN(F_LayerExists);
TUFFET_LAYER_BUILTIN(F_LayerX);
TUFFET_LAYER_BUILTIN(F_LayerY);
TUFFET_LAYER_BUILTIN(F_LayerGetX);
TUFFET_LAYER_BUILTIN(F_LayerGetY);
TUFFET_LAYER_BUILTIN(F_LayerHspeed);
TUFFET_LAYER_BUILTIN(F_LayerVspeed);
TUFFET_LAYER_BUILTIN(F_LayerGetHspeed);
TUFFET_LAYER_BUILTIN(F_LayerGetVspeed);
TUFFET_LAYER_BUILTIN(F_LayerScriptBegin);
TUFFET_LAYER_BUILTIN(F_LayerScriptEnd);
TUFFET_LAYER_BUILTIN(F_LayerShader);
TUFFET_LAYER_BUILTIN(F_LayerGetScriptBegin);
TUFFET_LAYER_BUILTIN(F_LayerGetScriptEnd);
TUFFET_LAYER_BUILTIN(F_LayerGetShader);

// ---- target room, listings, depths, element moves, forced depth
TUFFET_LAYER_BUILTIN(F_LayerSetTargetRoom);
TUFFET_LAYER_BUILTIN(F_LayerGetTargetRoom);
TUFFET_LAYER_BUILTIN(F_LayerResetTargetRoom);
TUFFET_LAYER_BUILTIN(F_LayerGetAll);
TUFFET_LAYER_BUILTIN(F_LayerGetAllElements);
TUFFET_LAYER_BUILTIN(F_LayerGetName);
TUFFET_LAYER_BUILTIN(F_LayerDepth);
TUFFET_LAYER_BUILTIN(F_LayerGetElementLayer);
TUFFET_LAYER_BUILTIN(F_LayerGetElementType);
TUFFET_LAYER_BUILTIN(F_LayerElementMove);
TUFFET_LAYER_BUILTIN(F_LayerForceDrawDepth);
TUFFET_LAYER_BUILTIN(F_LayerIsDrawDepthForced);
TUFFET_LAYER_BUILTIN(F_LayerGetForcedDepth);
TUFFET_LAYER_BUILTIN(F_LayerActivate);
TUFFET_LAYER_BUILTIN(F_LayerDeactivate);
TUFFET_LAYER_BUILTIN(F_LayerInstanceGetInstance);

// ---- background elements
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetID);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundExists);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundCreate);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundDestroy);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundVisible);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundHtiled);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundVtiled);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundXscale);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundYscale);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundStretch);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundBlend);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundAlpha);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundIndex);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundSpeed);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundSprite);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetVisible);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetSprite);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetHtiled);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetVtiled);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetXscale);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetYscale);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetStretch);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetBlend);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetAlpha);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetIndex);
TUFFET_LAYER_BUILTIN(F_LayerBackgroundGetSpeed);

// ---- sprite elements
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetID);
TUFFET_LAYER_BUILTIN(F_LayerSpriteExists);
TUFFET_LAYER_BUILTIN(F_LayerSpriteCreate);
TUFFET_LAYER_BUILTIN(F_LayerSpriteDestroy);
TUFFET_LAYER_BUILTIN(F_LayerSpriteChange);
TUFFET_LAYER_BUILTIN(F_LayerSpriteIndex);
TUFFET_LAYER_BUILTIN(F_LayerSpriteSpeed);
TUFFET_LAYER_BUILTIN(F_LayerSpriteXScale);
TUFFET_LAYER_BUILTIN(F_LayerSpriteYScale);
TUFFET_LAYER_BUILTIN(F_LayerSpriteAngle);
TUFFET_LAYER_BUILTIN(F_LayerSpriteBlend);
TUFFET_LAYER_BUILTIN(F_LayerSpriteAlpha);
TUFFET_LAYER_BUILTIN(F_LayerSpriteX);
TUFFET_LAYER_BUILTIN(F_LayerSpriteY);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetSprite);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetIndex);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetSpeed);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetXScale);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetYScale);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetAngle);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetBlend);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetAlpha);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetX);
TUFFET_LAYER_BUILTIN(F_LayerSpriteGetY);

// ---- tilemaps and tile words
TUFFET_LAYER_BUILTIN(F_LayerTilemapGetID);
TUFFET_LAYER_BUILTIN(F_LayerTilemapExists);
TUFFET_LAYER_BUILTIN(F_LayerTilemapCreate);
TUFFET_LAYER_BUILTIN(F_LayerTilemapDestroy);
TUFFET_LAYER_BUILTIN(F_TilemapTileset);
TUFFET_LAYER_BUILTIN(F_TilemapX);
TUFFET_LAYER_BUILTIN(F_TilemapY);
TUFFET_LAYER_BUILTIN(F_TilemapSet);
TUFFET_LAYER_BUILTIN(F_TilemapSetAtPixel);
TUFFET_LAYER_BUILTIN(F_TilemapGetTileset);
TUFFET_LAYER_BUILTIN(F_TilemapGetTileWidth);
TUFFET_LAYER_BUILTIN(F_TilemapGetTileHeight);
TUFFET_LAYER_BUILTIN(F_TilemapGetWidth);
TUFFET_LAYER_BUILTIN(F_TilemapGetHeight);
TUFFET_LAYER_BUILTIN(F_TilemapSetWidth);
TUFFET_LAYER_BUILTIN(F_TilemapSetHeight);
TUFFET_LAYER_BUILTIN(F_TilemapGetX);
TUFFET_LAYER_BUILTIN(F_TilemapGetY);
TUFFET_LAYER_BUILTIN(F_TilemapGet);
TUFFET_LAYER_BUILTIN(F_TilemapGetAtPixel);
TUFFET_LAYER_BUILTIN(F_TilemapGetCellXAtPixel);
TUFFET_LAYER_BUILTIN(F_TilemapGetCellYAtPixel);
TUFFET_LAYER_BUILTIN(F_TilemapClear);
TUFFET_LAYER_BUILTIN(F_DrawTilemap);
TUFFET_LAYER_BUILTIN(F_DrawTile);
TUFFET_LAYER_BUILTIN(F_TilemapSetGlobalMask);
TUFFET_LAYER_BUILTIN(F_TilemapGetGlobalMask);
TUFFET_LAYER_BUILTIN(F_TilemapSetMask);
TUFFET_LAYER_BUILTIN(F_TilemapGetMask);
TUFFET_LAYER_BUILTIN(F_TilemapGetFrame);
TUFFET_LAYER_BUILTIN(F_TileSetEmpty);
TUFFET_LAYER_BUILTIN(F_TileSetIndex);
TUFFET_LAYER_BUILTIN(F_TileSetFlip);
TUFFET_LAYER_BUILTIN(F_TileSetMirror);
TUFFET_LAYER_BUILTIN(F_TileSetRotate);
TUFFET_LAYER_BUILTIN(F_TilemapTileGetEmpty);
TUFFET_LAYER_BUILTIN(F_TilemapTileGetIndex);
TUFFET_LAYER_BUILTIN(F_TilemapTileGetFlip);
TUFFET_LAYER_BUILTIN(F_TilemapTileGetMirror);
TUFFET_LAYER_BUILTIN(F_TilemapTileGetRotate);

// ---- tile elements
TUFFET_LAYER_BUILTIN(F_LayerTileExists);
TUFFET_LAYER_BUILTIN(F_LayerTileCreate);
TUFFET_LAYER_BUILTIN(F_LayerTileDestroy);
TUFFET_LAYER_BUILTIN(F_LayerTileChange);
TUFFET_LAYER_BUILTIN(F_LayerTileXScale);
TUFFET_LAYER_BUILTIN(F_LayerTileYScale);
TUFFET_LAYER_BUILTIN(F_LayerTileBlend);
TUFFET_LAYER_BUILTIN(F_LayerTileAlpha);
TUFFET_LAYER_BUILTIN(F_LayerTileX);
TUFFET_LAYER_BUILTIN(F_LayerTileY);
TUFFET_LAYER_BUILTIN(F_LayerTileRegion);
TUFFET_LAYER_BUILTIN(F_LayerTileVisible);
TUFFET_LAYER_BUILTIN(F_LayerTileGetSprite);
TUFFET_LAYER_BUILTIN(F_LayerTileGetXScale);
TUFFET_LAYER_BUILTIN(F_LayerTileGetYScale);
TUFFET_LAYER_BUILTIN(F_LayerTileGetBlend);
TUFFET_LAYER_BUILTIN(F_LayerTileGetAlpha);
TUFFET_LAYER_BUILTIN(F_LayerTileGetX);
TUFFET_LAYER_BUILTIN(F_LayerTileGetY);
TUFFET_LAYER_BUILTIN(F_LayerTileGetRegion);
TUFFET_LAYER_BUILTIN(F_LayerTileGetVisible);

#undef TUFFET_LAYER_BUILTIN

// ---- shared rules of the family
namespace layer_builtins {

// False, after the run-time error message (the game goes on), when argc is
// not wanted.
bool ArgCount(int argc, int wanted, const char* message);
// The script name followed by "() - wrong number of arguments".
bool ArgCountNamed(int argc, int wanted, const char* scriptName);

// A layer argument of room: a string names the first layer from the front
// whose name matches ignoring case; anything else is a layer id. Null when
// there is no room or no such layer.
CLayer* LayerArg(CRoom* room, const RValue* args, int index);

// The element of the id argument in room (the room's last-found element
// first), when it is of kind T; else null.
template <class T>
T* ElementArg(CRoom* room, const RValue* args, int index) {
  if (!room) return nullptr;
  CLayerElementBase* e = CLayerManager::GetElementFromID(room, QXGetInt32(args, index));
  return e && e->m_type == T::kType ? static_cast<T*>(e) : nullptr;
}

// 1 when the first element of the layer with the id argument is of kind
// type, else 0.
int LayerHoldsKind(CLayer* layer, const RValue* args, int index, int32_t type);
// The id of the layer's first element named like the layer, when it is of
// kind type; -1 otherwise (and for a layer without a name).
int ElementNamedLikeLayer(CLayer* layer, int32_t type);

// Removes the element of the id argument whatever its kind (an emptied
// dynamic layer with it); the instance of an instance element is not
// destroyed, it only leaves its layer.
void RemoveElementOfId(CRoom* room, const RValue* args, int index);

// Adds a new element at the front of the layer; its run-time data is built
// when the room is the running one. Answers the element id.
int AddElement(CRoom* room, CLayer* layer, CLayerElementBase* element);

// A setter of one field of what find answers for the arguments (a layer or
// an element's record): result -1, the count checked, the value read by set
// only once find answered.
template <typename Find, typename Set>
void SetFoundField(RValue& result, int argc, RValue* args, const char* name, Find find, Set set) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, name)) return;
  if (auto* found = find(args)) set(*found);
}

// A getter of one field: -1 on a wrong count, fallback when find answers
// nothing.
template <typename Find, typename Field>
void GetFoundField(RValue& result, int argc, RValue* args, const char* name, double fallback, Find find,
                   Field field) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, name)) return;
  auto* found = find(args);
  RValue_SetReal(&result, found ? static_cast<double>(field(*found)) : fallback);
}

// The result kinds of the family.
// A new one-row array of the given numbers.
void SetIdArray(RValue& result, const int32_t* ids, int count);

}  // namespace layer_builtins
