// layer_tile_builtins.cpp -- the tile-element built-ins: single tiles of a
// sprite's first image placed on layers, made, changed, read and destroyed.
// Misses are silent.
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/ref_array.h"
#include "engine/draw/layer_builtins.h"
#include "engine/room/room.h"

using namespace layer_builtins;

namespace {

// Finds argument 0 as a tile element of the target room, or gives null. SetField and GetField
// below wrap the shared helpers around this lookup, so the one-field built-ins supply just a name,
// a lambda and, for getters, a fallback; creation, destruction and the region calls do their own
// steps.
CLayerTileElement* TileArg(const RValue* args) {
  return ElementArg<CLayerTileElement>(CLayerManager::GetTargetRoomObj(), args, 0);
}

// Most of these report a wrong count with the script name in double quotes.
std::string Quoted(const char* name) { return std::string("\"") + name + "\""; }

// Quoted makes a temporary string that lives until the end of the call, so the helper may use the
// pointer but must not keep it. For layer_tile_x the name passed on is "layer_tile_x" with the
// quotes as part of the text.
template <typename Set>
void SetField(RValue& result, int argc, RValue* args, const char* name, Set set) {
  SetFoundField(result, argc, args, Quoted(name).c_str(), TileArg, set);
}

// The read counterpart of SetField; fallback is the number meant for a tile that is not found, and
// each getter chooses its own.
template <typename Field>
void GetField(RValue& result, int argc, RValue* args, const char* name, double fallback, Field field) {
  GetFoundField(result, argc, args, Quoted(name).c_str(), fallback, TileArg, field);
}

}  // namespace

// Has two forms: one argument asks for a tile anywhere in the target room, two ask for it on a
// given layer.
void F_LayerTileExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  // The count is tested by hand because two counts are valid here, while ArgCount takes a single
  // one.
  if (argc != 1 && argc != 2) {
    Error_Show("layer_tile_exists() - takes one or two parameters", false);
    return;
  }
  CRoom* room = CLayerManager::GetTargetRoomObj();
  if (argc == 1) {
    RValue_SetReal(&result, ElementArg<CLayerTileElement>(room, args, 0) ? 1 : 0);
    return;
  }
  // A layer that is not found leaves the 0 from the top, the same answer as a layer without the
  // tile.
  if (CLayer* layer = LayerArg(room, args, 0)) RValue_SetReal(&result, LayerHoldsKind(layer, args, 1, eLayerElement_Tile));
}

// The arguments are the layer, x, y, the sprite, then the region's left, top, width and height. A
// missing layer is printed, and it is checked before the element is made so that none is left
// over.
void F_LayerTileCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 8, "layer_tile_create")) return;
  CRoom* room = CLayerManager::GetTargetRoomObj();
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    dbg_csol->Output("layer_tile_create() - could not find specified layer in current room\n");
    return;
  }
  // Scale, blend and alpha are not arguments, so they keep the values GetNewTileElement supplies.
  CLayerTileElement* e = CLayerManager::GetNewTileElement();
  e->m_x = QXGetFloat(args, 1);
  e->m_y = QXGetFloat(args, 2);
  e->m_index = QXGetInt32(args, 3);
  e->m_xo = QXGetInt32(args, 4);
  e->m_yo = QXGetInt32(args, 5);
  e->m_w = QXGetInt32(args, 6);
  e->m_h = QXGetInt32(args, 7);
  // Set explicitly, so a new tile starts visible until F_LayerTileVisible changes it.
  e->m_visible = true;
  RValue_SetReal(&result, AddElement(room, layer, e));
}

// Leaves -1 as the result whether or not a tile was removed.
void F_LayerTileDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_tile_destroy")) return;
  RemoveElementOfId(CLayerManager::GetTargetRoomObj(), args, 0);
}

// Replaces all four region fields together, so a script that wants to change one must pass the
// other three again. For the arguments (t, 16, 32, 8, 8) the region starts at 16, 32 and measures
// 8 by 8. The result stays -1 on success.
void F_LayerTileRegion(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 5, "layer_tile_region")) return;
  CLayerTileElement* e = TileArg(args);
  if (!e) return;
  e->m_xo = QXGetInt32(args, 1);
  e->m_yo = QXGetInt32(args, 2);
  e->m_w = QXGetInt32(args, 3);
  e->m_h = QXGetInt32(args, 4);
}

// Returns the four numbers in the order F_LayerTileRegion takes them, so they can be passed back
// unchanged. On a miss the result is the plain number -1 and not an array, which a script must
// test before indexing.
void F_LayerTileGetRegion(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_tile_get_region")) return;
  if (CLayerTileElement* e = TileArg(args))
    CreateArray(&result, 4, static_cast<double>(e->m_xo), static_cast<double>(e->m_yo), static_cast<double>(e->m_w),
                static_cast<double>(e->m_h));
}

// Changes the sprite the tile is cut from; the region stays, so it now selects the same rectangle
// of the new sprite.
void F_LayerTileChange(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_change", [&](CLayerTileElement& e) { e.m_index = QXGetInt32(args, 1); });
}
// The factor is stored as read, negative values and 0 included.
void F_LayerTileXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_xscale", [&](CLayerTileElement& e) { e.m_xscale = QXGetFloat(args, 1); });
}
void F_LayerTileYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_yscale", [&](CLayerTileElement& e) { e.m_yscale = QXGetFloat(args, 1); });
}
// The colour is read as an integer and its low 32 bits kept, so every
// colour word, 0xFFFFFFFF included, is stored as given.
void F_LayerTileBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  // Going through 64 bits first lets values above the signed 32-bit range arrive whole; the cast
  // then drops the high half, so 0x100000001 is stored as 1.
  SetField(result, argc, args, "layer_tile_blend",
           [&](CLayerTileElement& e) { e.m_blend = static_cast<uint32_t>(QXGetInt64(args, 1)); });
}
// Stored without clamping to the range 0 to 1.
void F_LayerTileAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_alpha", [&](CLayerTileElement& e) { e.m_alpha = QXGetFloat(args, 1); });
}
void F_LayerTileX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_x", [&](CLayerTileElement& e) { e.m_x = QXGetFloat(args, 1); });
}
void F_LayerTileY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_y", [&](CLayerTileElement& e) { e.m_y = QXGetFloat(args, 1); });
}
// Any value other than 0 shows the tile, 0.3 and -1 among them. This is not the 0.5 threshold that
// the tile-word flags of tilemaps use.
void F_LayerTileVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetField(result, argc, args, "layer_tile_visible",
           [&](CLayerTileElement& e) { e.m_visible = QXGetFloat(args, 1) != 0; });
}

// The field read is m_index, the one that F_LayerTileChange writes.
void F_LayerTileGetSprite(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_sprite", -1, [](const CLayerTileElement& e) { return e.m_index; });
}
// A missing tile answers 1, the neutral factor, so the result cannot serve as a test for
// existence.
void F_LayerTileGetXScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_xscale", 1, [](const CLayerTileElement& e) { return e.m_xscale; });
}
void F_LayerTileGetYScale(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_yscale", 1, [](const CLayerTileElement& e) { return e.m_yscale; });
}
void F_LayerTileGetBlend(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_blend", -1, [](const CLayerTileElement& e) { return e.m_blend; });
}
void F_LayerTileGetAlpha(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_alpha", -1, [](const CLayerTileElement& e) { return e.m_alpha; });
}
// Since -1 is also a valid coordinate, layer_tile_exists is the way to tell a miss from a tile
// that stands there.
void F_LayerTileGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_x", -1, [](const CLayerTileElement& e) { return e.m_x; });
}
void F_LayerTileGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_y", -1, [](const CLayerTileElement& e) { return e.m_y; });
}
// The fallback is 0, so a missing tile and a hidden one give the same answer.
void F_LayerTileGetVisible(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetField(result, argc, args, "layer_tile_get_visible", 0, [](const CLayerTileElement& e) { return e.m_visible ? 1 : 0; });
}
