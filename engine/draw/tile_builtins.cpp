// tile_builtins.cpp -- the tile_* and tile_layer_* built-ins: they edit the
// tile records of the running room in place (the room drawing draws them)
// and address a tile by its id, which stays while indices shift.
#include "engine/draw/tile_builtins.h"

#include <cstdint>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/room/background_table.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"

namespace {

// Shared by TileArg and tile_delete, so both report a missing tile in the same words.
const char* const kNoTile = "Tile does not exist.";

// The tile of the id argument in the running room, or null after the report.
RTile* TileArg(RValue* args) {
  // Turns the id into an array index on each call, since an index from an earlier call may by now
  // belong to another tile. No running room counts as not found.
  const int id = QXGetInt32(args, 0);
  const int index = Run_Room != nullptr ? Run_Room->FindTile(id) : -1;
  if (index < 0 || index >= Run_Room->m_tileCount) {
    Error_Show_Action(kNoTile, false);
    return nullptr;
  }
  // The pointer leads into the room's tile array and is good only until tiles are added or
  // deleted; callers use it at once and do not keep it.
  return &Run_Room->m_pTiles[index];
}

// Gives 0 without a room, so a test of index < TileCount() also proves that Run_Room may be read.
int TileCount() { return Run_Room != nullptr ? Run_Room->m_tileCount : 0; }

// A getter: the field of the tile as a number, 0 for a tile that does not exist.
template <typename Field>
void Get(RValue& result, RValue* args, Field field) {
  // A script can't tell a missing tile from a field that really is 0 by the number alone;
  // tile_exists answers that.
  RTile* t = TileArg(args);
  RValue_SetReal(&result, t != nullptr ? static_cast<double>(field(*t)) : 0.0);
}

// Each use makes one built-in whose lambda picks the field. The expression must call the tile t,
// the lambda's parameter name.
#define TILE_GETTER(name, expr)                                            \
  void F_tile_get_##name(RValue& result, CInstance*, CInstance*, int, RValue* args) { \
    Get(result, args, [](const RTile& t) { return expr; });               \
  }
// The script names differ from some fields: left and top read xo and yo, the corner of the region
// in the background, while x and y are the place in the room. Colours come back as plain numbers,
// so a blend of 0xFFFFFF reads as 16777215.
TILE_GETTER(x, t.x)
TILE_GETTER(y, t.y)
TILE_GETTER(left, t.xo)
TILE_GETTER(top, t.yo)
TILE_GETTER(width, t.w)
TILE_GETTER(height, t.h)
TILE_GETTER(depth, t.depth)
TILE_GETTER(visible, t.visible ? 1 : 0)
TILE_GETTER(xscale, t.xscale)
TILE_GETTER(yscale, t.yscale)
TILE_GETTER(blend, t.blend)
TILE_GETTER(alpha, t.alpha)
TILE_GETTER(background, t.index)
#undef TILE_GETTER

void F_tile_set_visible(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The setters write into the room's own record, so there is no step to store it back. The new
  // value is read only when the tile exists, and no result is written.
  if (RTile* t = TileArg(args)) t->visible = QXGetBool(args, 1);
}
void F_tile_set_background(RValue&, CInstance*, CInstance*, int, RValue* args) {
  if (RTile* t = TileArg(args)) t->index = QXGetInt32(args, 1);
}
void F_tile_set_region(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The lookup is done once for all four fields, so a missing tile gives one report and changes
  // nothing. The last two arguments are a size, not the far corner.
  RTile* t = TileArg(args);
  if (t == nullptr) return;
  t->xo = QXGetInt32(args, 1);
  t->yo = QXGetInt32(args, 2);
  t->w = QXGetInt32(args, 3);
  t->h = QXGetInt32(args, 4);
}
void F_tile_set_position(RValue&, CInstance*, CInstance*, int, RValue* args) {
  RTile* t = TileArg(args);
  if (t == nullptr) return;
  // Positions are kept as floats, so fractions survive, while the region above is in whole
  // numbers.
  t->x = QXGetFloat(args, 1);
  t->y = QXGetFloat(args, 2);
}
void F_tile_set_depth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The depth is also what ties a tile to its layer: after this change the tile_layer_* calls find
  // it under the new depth only.
  if (RTile* t = TileArg(args)) t->depth = QXGetFloat(args, 1);
}
void F_tile_set_scale(RValue&, CInstance*, CInstance*, int, RValue* args) {
  RTile* t = TileArg(args);
  if (t == nullptr) return;
  t->xscale = QXGetFloat(args, 1);
  t->yscale = QXGetFloat(args, 2);
}
void F_tile_set_blend(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The cast keeps the 32 bits of the number as they are.
  if (RTile* t = TileArg(args)) t->blend = static_cast<uint32_t>(QXGetInt32(args, 1));
}
void F_tile_set_alpha(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // Stored as given; no limit to 0..1 is applied here.
  if (RTile* t = TileArg(args)) t->alpha = QXGetFloat(args, 1);
}

void F_tile_get_count(RValue& result, CInstance*, CInstance*, int, RValue*) { RValue_SetReal(&result, TileCount()); }

void F_tile_get_id(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int index = QXGetInt32(args, 0);
  // Takes an array index, not an id, and answers -1 outside 0 to count - 1. Together with
  // tile_get_count it lets a script walk over the tiles, but the index of a tile may change after
  // a deletion.
  RValue_SetReal(&result, index >= 0 && index < TileCount() ? Run_Room->m_pTiles[index].id : -1);
}

// Makes result a new one-row array of the ids of the tiles that match, in
// array order.
template <typename Match>
void IdArray(RValue& result, Match match) {
  // Two passes: the first counts the matches so the row can be made at its exact size, the second
  // fills it. With depths 10, 5, 10 and a match on 10, n is 2 and the cells get the ids of the
  // first and third tile.
  const int count = TileCount();
  int n = 0;
  for (int i = 0; i < count; ++i)
    if (match(Run_Room->m_pTiles[i])) ++n;
  RValue* cells = CreateArrayRow(&result, n);
  // Without cells there is nowhere to write, so the fill is skipped.
  if (!cells) return;
  int k = 0;
  // The k < n limit keeps writes inside the row even if the match should say yes more often than
  // in the first pass.
  for (int i = 0; i < count && k < n; ++i)
    if (match(Run_Room->m_pTiles[i])) RValue_SetReal(&cells[k++], Run_Room->m_pTiles[i].id);
}

void F_tile_get_ids(RValue& result, CInstance*, CInstance*, int argc, RValue*) {
  // Checks the count itself, in addition to the 0 declared in its row, and leaves the result
  // unwritten when it differs.
  if (argc != 0) {
    Error_Show_Action("Incorrect argument count", false);
    return;
  }
  // With no room or no tiles no array is made and the result stays as it was; callers of this
  // built-in can't count on an array.
  if (TileCount() == 0) return;
  IdArray(result, [](const RTile&) { return true; });
}

void F_tile_get_ids_at_depth(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float depth = QXGetFloat(args, 0);
  if (TileCount() == 0) return;
  // An exact comparison is enough because tile_add and tile_set_depth read depths through the same
  // QXGetFloat: 0.1 is rounded to the same float on both sides. In a room with tiles but none at
  // this depth, IdArray still runs, with n = 0.
  IdArray(result, [depth](const RTile& t) { return t.depth == depth; });
}

void F_tile_add(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Set first, so that each early return below already answers -1.
  RValue_SetReal(&result, -1);
  const int background = QXGetInt32(args, 0);
  if (!Background_Exists(background)) {
    Error_Show_Action("Background does not exist.", false);
    return;
  }
  RTile t;
  t.index = background;
  t.xo = QXGetInt32(args, 1);
  t.yo = QXGetInt32(args, 2);
  t.w = QXGetInt32(args, 3);
  t.h = QXGetInt32(args, 4);
  t.x = QXGetFloat(args, 5);
  t.y = QXGetFloat(args, 6);
  t.depth = QXGetFloat(args, 7);
  // Values the script does not pass: normal size, a blend of 0xFFFFFF, alpha 1 and visible. They
  // can be changed afterwards with the setters, using the returned id.
  t.xscale = t.yscale = 1.0f;
  t.blend = 0xFFFFFF;
  t.alpha = 1.0f;
  t.visible = true;
  // Comes after the background test, so a missing background is reported even when no room is
  // running; a missing room gives only the -1.
  if (Run_Room == nullptr) return;
  // AddTile returns the place of the new record, not its id. The id is read back from the stored
  // record, and an index outside the array leaves the -1 in place.
  const int index = Run_Room->AddTile(&t);
  if (index >= 0 && index < Run_Room->m_tileCount) RValue_SetReal(&result, Run_Room->m_pTiles[index].id);
}

void F_tile_exists(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int id = QXGetInt32(args, 0);
  // Makes no report, so it is the way to test an id before a getter or setter that would.
  RValue_SetReal(&result, Run_Room != nullptr && Run_Room->FindTile(id) >= 0 ? 1.0 : 0.0);
}

void F_tile_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int id = QXGetInt32(args, 0);
  // Repeats the lookup of TileArg because DeleteTile needs the index and not a pointer to the
  // record.
  const int index = Run_Room != nullptr ? Run_Room->FindTile(id) : -1;
  if (index < 0) {
    Error_Show_Action(kNoTile, false);
    return;
  }
  // Pointers and indices taken before this call must not be used after it; other tiles are still
  // reached by their ids.
  Run_Room->DeleteTile(index);
}

void F_tile_layer_hide(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // A layer has no object of its own here: it is named just by its depth. The layer calls do
  // nothing and report nothing when no room is running.
  const float depth = QXGetFloat(args, 0);
  if (Run_Room != nullptr) Run_Room->HideTilesDepth(depth);
}
void F_tile_layer_show(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float depth = QXGetFloat(args, 0);
  if (Run_Room != nullptr) Run_Room->ShowTilesDepth(depth);
}
void F_tile_layer_delete(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float depth = QXGetFloat(args, 0);
  if (Run_Room != nullptr) Run_Room->DeleteTilesDepth(depth);
}
void F_tile_layer_shift(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The arguments are the depth, then the two distances, read before the room test like in the
  // other layer calls.
  const float depth = QXGetFloat(args, 0), dx = QXGetFloat(args, 1), dy = QXGetFloat(args, 2);
  if (Run_Room != nullptr) Run_Room->ShiftTilesDepth(depth, dx, dy);
}
void F_tile_layer_find(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float depth = QXGetFloat(args, 0), x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  // The room answers with an index, which is turned into an id for the script; -1 stands for no
  // tile at that point or no room.
  const int index = Run_Room != nullptr ? Run_Room->FindTileAtDepth(depth, x, y) : -1;
  RValue_SetReal(&result, index >= 0 && index < TileCount() ? Run_Room->m_pTiles[index].id : -1);
}
void F_tile_layer_delete_at(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const float depth = QXGetFloat(args, 0), x = QXGetFloat(args, 1), y = QXGetFloat(args, 2);
  // Narrower than tile_layer_delete: the point is passed along with the depth.
  if (Run_Room != nullptr) Run_Room->DeleteTilesAtDepth(depth, x, y);
}
void F_tile_layer_depth(RValue&, CInstance*, CInstance*, int, RValue* args) {
  // The first depth selects the tiles and the second is the one they get; swapping them would
  // address another layer.
  const float depth = QXGetFloat(args, 0), to = QXGetFloat(args, 1);
  if (Run_Room != nullptr) Run_Room->ChangeTilesDepth(depth, to);
}

}  // namespace

// The number in each row counts the tile id or depth as well: tile_set_region has 5, the id and
// four region values. The functions read that many arguments without checking argc, except
// tile_get_ids.
void InitTileFunctions() {
  static const FunctionRow kRows[] = {
      {"tile_get_x", F_tile_get_x, 1, false},
      {"tile_get_y", F_tile_get_y, 1, false},
      {"tile_get_left", F_tile_get_left, 1, false},
      {"tile_get_top", F_tile_get_top, 1, false},
      {"tile_get_width", F_tile_get_width, 1, false},
      {"tile_get_height", F_tile_get_height, 1, false},
      {"tile_get_depth", F_tile_get_depth, 1, false},
      {"tile_get_visible", F_tile_get_visible, 1, false},
      {"tile_get_xscale", F_tile_get_xscale, 1, false},
      {"tile_get_yscale", F_tile_get_yscale, 1, false},
      {"tile_get_blend", F_tile_get_blend, 1, false},
      {"tile_get_alpha", F_tile_get_alpha, 1, false},
      {"tile_get_background", F_tile_get_background, 1, false},
      {"tile_set_visible", F_tile_set_visible, 2, false},
      {"tile_set_background", F_tile_set_background, 2, false},
      {"tile_set_region", F_tile_set_region, 5, false},
      {"tile_set_position", F_tile_set_position, 3, false},
      {"tile_set_depth", F_tile_set_depth, 2, false},
      {"tile_set_scale", F_tile_set_scale, 3, false},
      {"tile_set_blend", F_tile_set_blend, 2, true},
      {"tile_set_alpha", F_tile_set_alpha, 2, false},
      {"tile_get_count", F_tile_get_count, 0, false},
      {"tile_get_id", F_tile_get_id, 1, false},
      {"tile_get_ids", F_tile_get_ids, 0, false},
      {"tile_get_ids_at_depth", F_tile_get_ids_at_depth, 1, false},
      {"tile_add", F_tile_add, 8, false},
      {"tile_exists", F_tile_exists, 1, false},
      {"tile_delete", F_tile_delete, 1, false},
      {"tile_layer_hide", F_tile_layer_hide, 1, false},
      {"tile_layer_show", F_tile_layer_show, 1, false},
      {"tile_layer_delete", F_tile_layer_delete, 1, false},
      {"tile_layer_shift", F_tile_layer_shift, 3, false},
      {"tile_layer_find", F_tile_layer_find, 3, false},
      {"tile_layer_delete_at", F_tile_layer_delete_at, 3, false},
      {"tile_layer_depth", F_tile_layer_depth, 2, false},
  };
  // 13 getters, 8 setters, 7 calls on ids and the tile list and 7 on layers make 35; a row added
  // or lost without changing this number stops the build.
  static_assert(sizeof kRows / sizeof kRows[0] == 35, "the tile group has 35 rows");
  Function_AddRows(kRows);
}
