// layer_tilemap_builtins.cpp -- the tilemap built-ins: making and destroying
// tilemaps, their tileset, position and size, cells by column and row or by
// a room point, the masks and frame, the tile-word builders, and drawing a
// whole tilemap or one tile now.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/console.h"
#include "engine/core/error.h"
#include "engine/core/memory_manager.h"
#include "engine/draw/layer_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/object/instance.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_draw.h"
#include "engine/sprite/sprite_rect.h"

using namespace layer_builtins;

namespace {

// Selects bits 19 to 31 of a tile word, the part that F_TileSetEmpty and F_TileSetIndex carry
// over. For example 0x10080005 keeps 0x10080000 and loses the 5.
constexpr uint32_t kTileFlagsMask = 0xFFF80000;

// Gives the tilemap element of argument 0 in the target room, or null. Null says nothing about the
// cells: a tilemap can be found and still have none, so code that indexes m_pTiles tests HasCells
// as well.
CLayerTilemapElement* TilemapArg(const RValue* args) {
  return ElementArg<CLayerTilemapElement>(CLayerManager::GetTargetRoomObj(), args, 0);
}

// Adds the parentheses, the dash and the line break itself, so callers pass a bare name and text.
void Line(const char* function, const char* text) { dbg_csol->Output("%s() - %s\n", function, text); }

// Goes through Error_Show where Line only prints to the console. The message is kept in a local so
// that the pointer is valid during the call.
void Report(const char* function, const char* text) {
  const std::string message = std::string(function) + "() - " + text;
  Error_Show(message.c_str(), false);
}

// A bit counts only if it is set in the word and in all three masks. With a tilemap mask of 0xFF,
// and the other masks letting those bits through, the word 0x105 has the index 5. It serves the
// range checks; the word that gets stored is not masked.
uint32_t EffectiveIndex(const CLayerTilemapElement* tm, uint32_t word) {
  return word & CLayerManager::m_TiledataMask & tm->m_tiledataMask & kTileIndexMask;
}

// The cell under a room point (px, py) of a tilemap on a layer.
struct PointCell {
  // Both pointers are borrowed from the room and the tileset table, and are meant for use within
  // the one built-in call.
  CLayerTilemapElement* tm = nullptr;
  CBackground* tileset = nullptr;
  bool inside = false;
  // These stay -1 unless the point lies inside the grid, so inside must be read first.
  int column = -1, row = -1;
};

// Finds the tilemap of argument 0 and the cell under the room point of
// arguments pointArg and pointArg + 1; false after the function's report
// when the tilemap (or its layer), its cells or its tileset are missing.
// withLineBreak ends the reports with a line break, as one function does.
bool FindPointCell(const RValue* args, int pointArg, const char* function, bool withLineBreak, PointCell& out) {
  CLayerTilemapElement* tm = TilemapArg(args);
  // The layer is required as well because its offsets enter the calculation below.
  if (!tm || !tm->m_pLayer) {
    Line(function, "couldn't find specified tilemap");
    return false;
  }
  const char* end = withLineBreak ? "\n" : "";
  if (!tm->HasCells()) {
    Report(function, (std::string("tilemap element corrupted") + end).c_str());
    return false;
  }
  CBackground* ts = Background_Data(tm->m_backgroundIndex);
  if (!ts) {
    Report(function, (std::string("could not find tileset for this map") + end).c_str());
    return false;
  }
  const float px = QXGetFloat(args, pointArg), py = QXGetFloat(args, pointArg + 1);
  // Brings the room point into the tilemap's own space by taking off the element's position and
  // the layer's offset. With px 100, m_x 20 and an offset of 16, dx is 64, which is column 2 for
  // tiles 32 wide.
  const float dx = px - tm->m_x - tm->m_pLayer->m_xoffset;
  const float dy = py - tm->m_y - tm->m_pLayer->m_yoffset;
  // The product is formed in 64 bits, because tile size times map size could overflow an int
  // before the conversion to float.
  const float width = static_cast<float>(static_cast<int64_t>(ts->m_tileWidth) * tm->m_mapWidth);
  const float height = static_cast<float>(static_cast<int64_t>(ts->m_tileHeight) * tm->m_mapHeight);
  out.tm = tm;
  out.tileset = ts;
  // Not a number is outside too; so is every point of a tileset without a cell size.
  out.inside = dx >= 0 && dy >= 0 && dx < width && dy < height;
  // True here means that the tilemap is usable, not that a cell was hit; callers must test inside
  // too.
  if (!out.inside) return true;
  // A point that is inside proves that the tile size is not 0, so the division is defined.
  // Multiplying by a rounded reciprocal can land a hair off the exact quotient near a cell border,
  // which is why CellAt clamps.
  out.column = static_cast<int>(std::floor(dx * (1.0f / static_cast<float>(ts->m_tileWidth))));
  out.row = static_cast<int>(std::floor(dy * (1.0f / static_cast<float>(ts->m_tileHeight))));
  return true;
}

// The cell word a point addresses, its column and row kept inside the grid.
uint32_t& CellAt(const PointCell& c) {
  // The bounds are valid only for a grid with at least one column and one row, so CellAt may be
  // called only after FindPointCell has returned true with inside set.
  const int column = std::clamp(c.column, 0, c.tm->m_mapWidth - 1);
  const int row = std::clamp(c.row, 0, c.tm->m_mapHeight - 1);
  // Cells lie row after row: in a map 10 wide, column 3 of row 2 is cell 23. The index is widened
  // first so that a large grid does not overflow it.
  return c.tm->m_pTiles[static_cast<int64_t>(row) * c.tm->m_mapWidth + column];
}

// Gives a word as a non-negative number: 0x80000001 becomes 2147483649. The cell and mask getters
// use this form.
void SetUnsigned(RValue& result, uint32_t v) { RValue_SetReal(&result, static_cast<double>(v)); }
// Gives the same bits as a signed number: 0x80000001 becomes -2147483647. The word builders return
// this form, which fits the signed read they apply to their own word argument.
void SetWord(RValue& result, uint32_t v) { RValue_SetReal(&result, static_cast<double>(static_cast<int32_t>(v))); }

// A resize of the tilemap of argument 0 to the size new gives; refused with
// a report when the grid would be too large.
template <typename NewSize>
void Resize(RValue& result, int argc, RValue* args, const char* name, NewSize newSize) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, name)) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm) return;
  // Starts from the current size and lets newSize overwrite one side, so the other is passed on
  // unchanged: a 10 by 5 map set to width 20 asks for 20 by 5.
  int width = tm->m_mapWidth, height = tm->m_mapHeight;
  newSize(width, height, QXGetInt32(args, 1));
  // The limit is judged by the element's own Resize. The script gets -1 both on success and on
  // refusal; the report is the sign of a refusal.
  if (!tm->Resize(width, height)) Report(name, "tilemap size too large");
}

// A field of the tileset of the tilemap of argument 0: silent for a missing
// tilemap, reported for a missing tileset.
template <typename Field>
void TilesetField(RValue& result, int argc, RValue* args, const char* name, Field field) {
  // The -1 stands until a tileset is found, so it answers for a wrong count, a missing tilemap and
  // a missing tileset alike.
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, name)) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm) return;
  if (CBackground* ts = Background_Data(tm->m_backgroundIndex)) RValue_SetReal(&result, field(*ts));
  else Report(name, "could not find tileset for this map");
}

// The depth a drawing call draws at: the calling instance's.
float CallerDepth(CInstance* self) { return self ? self->m_depth : GR_Depth; }

// Copies the four global extents into a rectangle at the moment of the call, so a later change of
// the globals does not reach a rectangle already made.
tagQXRECT RoomExtents() { return {g_roomExtents[0], g_roomExtents[1], g_roomExtents[2], g_roomExtents[3]}; }

// The tile-word getters' messages name them tilemap_tile_get_...
template <typename Value>
void WordGetter(RValue& result, int argc, RValue* args, const char* name, Value value) {
  // Works on the number alone, with no room or tilemap involved. The lambdas below return 0, 1 or
  // an unsigned value, so a result of -1 can only come from a wrong count.
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, name)) return;
  RValue_SetReal(&result, value(static_cast<uint32_t>(QXGetInt32(args, 0))));
}

// A flag setter of a tile word: the bit set when the flag is above 0.5.
void WordFlag(RValue& result, int argc, RValue* args, const char* name, uint32_t bit) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, name)) return;
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 0));
  // Touches the one bit and leaves the rest of the word alone. A flag of 0.5 clears it and 0.6
  // sets it; a value that is not a number clears it, as the comparison is then false.
  SetWord(result, QXGetFloat(args, 1) > 0.5f ? word | bit : word & ~bit);
}

}  // namespace

// Takes only a layer, so the search relies on ElementNamedLikeLayer to pick the tilemap that
// belongs to it.
void F_LayerTilemapGetID(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_tilemap_get_id")) return;
  CLayer* layer = LayerArg(CLayerManager::GetTargetRoomObj(), args, 0);
  if (!layer) {
    Line("layer_tilemap_get_id", "specified tilemap not found");
    return;
  }
  RValue_SetReal(&result, ElementNamedLikeLayer(layer, eLayerElement_Tilemap));
}

// Prints a line when the layer is missing but answers 0 then as well, the same as for a layer
// without the tilemap.
void F_LayerTilemapExists(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, 0);
  if (!ArgCountNamed(argc, 2, "layer_tilemap_exists")) return;
  CLayer* layer = LayerArg(CLayerManager::GetTargetRoomObj(), args, 0);
  if (!layer) {
    Line("layer_tilemap_exists", "specified tilemap not found");
    return;
  }
  RValue_SetReal(&result, LayerHoldsKind(layer, args, 1, eLayerElement_Tilemap));
}

// Takes the layer, x, y, the tileset, and the width and height in cells. All checks and the
// allocation come before the element is made, so a refusal leaves the room unchanged.
void F_LayerTilemapCreate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 6, "layer_tilemap_create")) return;
  CRoom* room = CLayerManager::GetTargetRoomObj();
  CLayer* layer = LayerArg(room, args, 0);
  if (!layer) {
    Line("layer_tilemap_create", "could not find specified layer in current room");
    return;
  }
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  const int tileset = QXGetInt32(args, 3), width = QXGetInt32(args, 4), height = QXGetInt32(args, 5);
  // A size of 0 or less on either side is accepted and makes a tilemap without storage; such a map
  // can be given cells later through a resize.
  const bool cells = width > 0 && height > 0;
  // Sizes come from scripts: a grid past the limit is refused, never wrapped.
  if (cells && static_cast<int64_t>(width) * height > kTilemapMaxCells) {
    Report("layer_tilemap_create", "tilemap size too large");
    return;
  }
  uint32_t* tiles = nullptr;
  if (cells) {
    // Each cell is a 4-byte word, so 100 by 50 cells take 20000 bytes. The sides are widened to
    // size_t before multiplying, and the memory is cleared, so every cell starts as word 0.
    tiles = static_cast<uint32_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(width) * static_cast<size_t>(height) * 4));
    if (!tiles) {
      Report("layer_tilemap_create", "out of memory for the tilemap's cells");
      return;
    }
  }
  CLayerTilemapElement* e = CLayerManager::GetNewTilemapElement();
  e->m_backgroundIndex = tileset;
  e->m_x = x;
  e->m_y = y;
  // The size is stored as given, even where no cells were allocated, which is why other functions
  // ask HasCells and do not rely on the size.
  e->m_mapWidth = width;
  e->m_mapHeight = height;
  // From here the element holds the only pointer to the cells, or null when there are none.
  e->m_pTiles = tiles;
  RValue_SetReal(&result, AddElement(room, layer, e));
}

void F_LayerTilemapDestroy(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "layer_tilemap_destroy")) return;
  RemoveElementOfId(CLayerManager::GetTargetRoomObj(), args, 0);
}

// Only the tileset index changes. The words in the cells stay, and from now on they are read
// against the new tileset.
void F_TilemapTileset(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "tilemap_tileset", TilemapArg,
                [&](CLayerTilemapElement& t) { t.m_backgroundIndex = QXGetInt32(args, 1); });
}
void F_TilemapX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "tilemap_x", TilemapArg, [&](CLayerTilemapElement& t) { t.m_x = QXGetFloat(args, 1); });
}
void F_TilemapY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetFoundField(result, argc, args, "tilemap_y", TilemapArg, [&](CLayerTilemapElement& t) { t.m_y = QXGetFloat(args, 1); });
}

// The word comes before the position: tilemap, word, column, row. The result is true only if the
// cell was written.
void F_TilemapSet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetBool(result, false);
  if (!ArgCount(argc, 4, "tilemap_set() - wrong number of arguments\n")) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm) {
    Line("tilemap_set", "couldn't find specified tilemap");
    return;
  }
  if (!tm->HasCells()) {
    Line("tilemap_set", "tilemap is 0 by 0, not setting anything");
    return;
  }
  const int column = QXGetInt32(args, 2), row = QXGetInt32(args, 3);
  // A position off the grid is an ordinary miss: false, with nothing printed.
  if (column < 0 || row < 0 || column >= tm->m_mapWidth || row >= tm->m_mapHeight) return;
  CBackground* ts = Background_Data(tm->m_backgroundIndex);
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 1));
  // The index is checked only when a tileset exists; without one the word is stored unchecked. max
  // keeps a negative tile count from turning into a huge unsigned limit. With 64 tiles the indices
  // 0 to 63 pass, and with none every index is refused.
  if (ts && EffectiveIndex(tm, word) >= static_cast<uint32_t>(std::max(ts->m_tileCount, 0))) {
    Line("tilemap_set", "tile index outside tile set size");
    return;
  }
  // The whole word is written, flag bits included, not the masked index that was checked.
  tm->m_pTiles[static_cast<int64_t>(row) * tm->m_mapWidth + column] = word;
  SetBool(result, true);
}

void F_TilemapSetAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  SetBool(result, false);
  if (!ArgCountNamed(argc, 4, "tilemap_set_at_pixel")) return;
  PointCell c;
  // The point starts at argument 2 because argument 1 is the word. The tileset needs no null test
  // further down, as FindPointCell fails without one; in F_TilemapSet that case goes through.
  if (!FindPointCell(args, 2, "tilemap_set_at_pixel", true, c) || !c.inside) return;
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 1));
  if (EffectiveIndex(c.tm, word) >= static_cast<uint32_t>(std::max(c.tileset->m_tileCount, 0))) {
    Line("tilemap_set_at_pixel", "tile index outside tile set count");
    return;
  }
  CellAt(c) = word;
  SetBool(result, true);
}

void F_TilemapGetAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 3, "tilemap_get_at_pixel")) return;
  PointCell c;
  // Cell words are returned unsigned, so the -1 for a miss can't be mistaken for a stored word,
  // not even one with all bits set.
  if (FindPointCell(args, 1, "tilemap_get_at_pixel", false, c) && c.inside) SetUnsigned(result, CellAt(c));
}

// Shares the point lookup with F_TilemapGetAtPixel but returns the column and not the word. A
// point off the map leaves -1.
void F_TilemapGetCellXAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 3, "tilemap_get_cell_x_at_pixel")) return;
  PointCell c;
  if (FindPointCell(args, 1, "tilemap_get_cell_x_at_pixel", false, c) && c.inside) RValue_SetReal(&result, c.column);
}

// The row counterpart, with the same misses and the same -1.
void F_TilemapGetCellYAtPixel(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 3, "tilemap_get_cell_y_at_pixel")) return;
  PointCell c;
  if (FindPointCell(args, 1, "tilemap_get_cell_y_at_pixel", false, c) && c.inside) RValue_SetReal(&result, c.row);
}

// Needs no tileset, because the cell is addressed by column and row and no tile size enters into
// it.
void F_TilemapGet(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 3, "tilemap_get")) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm) {
    Line("tilemap_get", "couldn't find specified tilemap");
    return;
  }
  if (!tm->HasCells()) {
    Report("tilemap_get", "tilemap element corrupted");
    return;
  }
  const int column = QXGetInt32(args, 1), row = QXGetInt32(args, 2);
  // Both ends are tested before the index is formed: in a map 10 wide, column 10 would otherwise
  // read the first cell of the next row.
  if (column < 0 || row < 0 || column >= tm->m_mapWidth || row >= tm->m_mapHeight) return;
  SetUnsigned(result, tm->m_pTiles[static_cast<int64_t>(row) * tm->m_mapWidth + column]);
}

void F_TilemapGetTileset(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "tilemap_get_tileset", -1, TilemapArg,
                [](const CLayerTilemapElement& t) { return t.m_backgroundIndex; });
}

// The width belongs to the tileset, so switching the tilemap to another tileset can change this
// answer.
void F_TilemapGetTileWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  TilesetField(result, argc, args, "tilemap_get_tile_width", [](const CBackground& b) { return b.m_tileWidth; });
}

void F_TilemapGetTileHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  TilesetField(result, argc, args, "tilemap_get_tile_height", [](const CBackground& b) { return b.m_tileHeight; });
}

// Counts cells, not pixels; the pixel width is this times the tileset's tile width.
void F_TilemapGetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "tilemap_get_width", -1, TilemapArg,
                [](const CLayerTilemapElement& t) { return t.m_mapWidth; });
}
void F_TilemapGetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "tilemap_get_height", -1, TilemapArg,
                [](const CLayerTilemapElement& t) { return t.m_mapHeight; });
}
void F_TilemapGetX(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "tilemap_get_x", -1, TilemapArg, [](const CLayerTilemapElement& t) { return t.m_x; });
}
void F_TilemapGetY(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  GetFoundField(result, argc, args, "tilemap_get_y", -1, TilemapArg, [](const CLayerTilemapElement& t) { return t.m_y; });
}

// Overwrites only the width; Resize fills in the current height.
void F_TilemapSetWidth(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Resize(result, argc, args, "tilemap_set_width", [](int& w, int&, int v) { w = v; });
}
void F_TilemapSetHeight(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  Resize(result, argc, args, "tilemap_set_height", [](int&, int& h, int v) { h = v; });
}

// Fills the grid with one word, which is stored as given, without the index check of F_TilemapSet.
// The result is -1 even when the fill was done.
void F_TilemapClear(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, "tilemap_clear")) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm || !tm->m_pLayer) return;
  if (!tm->HasCells()) {
    Report("tilemap_clear", "tilemap element corrupted");
    return;
  }
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 1));
  // Widened to 64 bits before multiplying, and the loop counter matches, so the count can't
  // overflow an int.
  const int64_t cells = static_cast<int64_t>(tm->m_mapWidth) * tm->m_mapHeight;
  for (int64_t i = 0; i < cells; ++i) tm->m_pTiles[i] = word;
}

// This mask is shared by all tilemaps: EffectiveIndex combines it with the map's own. Cells are
// not rewritten, so setting the mask back restores what was seen before.
void F_TilemapSetGlobalMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "tilemap_set_global_mask")) return;
  CLayerManager::m_TiledataMask = QXGetUint32(args, 0);
}

void F_TilemapGetGlobalMask(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetUnsigned(result, CLayerManager::m_TiledataMask);
}

// Affects this one tilemap, and like the global mask it changes how words are read, not what is
// stored. A missing tilemap is printed.
void F_TilemapSetMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, "tilemap_set_mask")) return;
  if (CLayerTilemapElement* tm = TilemapArg(args)) tm->m_tiledataMask = QXGetUint32(args, 1);
  else Line("tilemap_set_mask", "couldn't find specified tilemap");
}

void F_TilemapGetMask(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "tilemap_get_mask")) return;
  if (CLayerTilemapElement* tm = TilemapArg(args)) SetUnsigned(result, tm->m_tiledataMask);
  else Line("tilemap_get_mask", "couldn't find specified tilemap");
}

// Reads the frame stored in the element itself; the tileset is not consulted.
void F_TilemapGetFrame(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "tilemap_get_frame")) return;
  if (CLayerTilemapElement* tm = TilemapArg(args)) RValue_SetReal(&result, tm->m_animationFrame);
  else Line("tilemap_get_frame", "couldn't find specified tilemap");
}

void F_DrawTilemap(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 3, "draw_tilemap")) return;
  CLayerTilemapElement* tm = TilemapArg(args);
  if (!tm) {
    Line("draw_tilemap", "couldn't find specified tilemap");
    return;
  }
  if (!tm->HasCells()) {
    Report("draw_tilemap", "tilemap element corrupted");
    return;
  }
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  // The map is drawn at the x and y of the call, so its own m_x and m_y are not passed and stay
  // unchanged, and null stands where a layer would go. The depth is the calling instance's, or
  // GR_Depth when there is none.
  DrawLayerTilemapElement(RoomExtents(), nullptr, tm, x, y, CallerDepth(self));
}

// Needs no tilemap: argument 0 is the number of a tileset, followed by the word, the frame, x and
// y.
void F_DrawTile(RValue& result, CInstance* self, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 5, "draw_tile")) return;
  CBackground* ts = Background_Data(QXGetInt32(args, 0));
  if (!ts) {
    Line("draw_tile", "couldn't find specified tilemap");
    return;
  }
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 1));
  // Only kTileIndexMask is applied, because the masks that EffectiveIndex adds are not used for a
  // loose tile word. A negative count is treated as 0, so every index is then refused.
  if ((word & kTileIndexMask) >= static_cast<uint32_t>(std::max(ts->m_tileCount, 0))) {
    Line("draw_tile", "tile index outside tile set count");
    return;
  }
  const int frame = QXGetInt32(args, 2);
  const float x = QXGetFloat(args, 3), y = QXGetFloat(args, 4);
  // Kept in a local because DrawTile takes its address.
  const tagQXRECT rect = RoomExtents();
  DrawTile(&rect, ts, word, frame, x, y, CallerDepth(self));
}

// Drops the index and keeps bits 19 to 31, so 0x80005 becomes 0x80000.
void F_TileSetEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 1, "tile_set_empty")) return;
  SetWord(result, static_cast<uint32_t>(QXGetInt32(args, 0)) & kTileFlagsMask);
}

// The index is not masked: bits above 18 of it land in the word.
void F_TileSetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  RValue_SetReal(&result, -1);
  if (!ArgCountNamed(argc, 2, "tile_set_index")) return;
  const uint32_t word = static_cast<uint32_t>(QXGetInt32(args, 0));
  const uint32_t index = static_cast<uint32_t>(QXGetInt32(args, 1));
  // The old index is cleared before the new one goes in; without that the bits of both would mix.
  // Word 0x80003 with index 7 gives 0x80007.
  SetWord(result, (word & kTileFlagsMask) | index);
}

// Returns a changed copy of the word; a cell changes only when a script stores the result with
// tilemap_set or a similar call.
void F_TileSetFlip(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordFlag(result, argc, args, "tile_set_flip", kTileFlip);
}
void F_TileSetMirror(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordFlag(result, argc, args, "tile_set_mirror", kTileMirror);
}
void F_TileSetRotate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordFlag(result, argc, args, "tile_set_rotate", kTileRotate);
}

// Looks at the index bits alone, so a word with index 0 counts as empty whatever its other bits
// hold.
void F_TilemapTileGetEmpty(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordGetter(result, argc, args, "tilemap_tile_get_empty", [](uint32_t w) { return (w & kTileIndexMask) == 0 ? 1 : 0; });
}
// Applies neither the global mask nor a tilemap's own, so the result can differ from the index
// that EffectiveIndex finds for the same word.
void F_TilemapTileGetIndex(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordGetter(result, argc, args, "tilemap_tile_get_index", [](uint32_t w) { return w & kTileIndexMask; });
}
// The masked bit is turned into 1 or 0, so scripts do not see its place in the word.
void F_TilemapTileGetFlip(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordGetter(result, argc, args, "tilemap_tile_get_flip", [](uint32_t w) { return (w & kTileFlip) ? 1 : 0; });
}
void F_TilemapTileGetMirror(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordGetter(result, argc, args, "tilemap_tile_get_mirror", [](uint32_t w) { return (w & kTileMirror) ? 1 : 0; });
}
void F_TilemapTileGetRotate(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  WordGetter(result, argc, args, "tilemap_tile_get_rotate", [](uint32_t w) { return (w & kTileRotate) ? 1 : 0; });
}
