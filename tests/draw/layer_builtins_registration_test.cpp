// layer_builtins_registration_test.cpp -- one start-up registers the layer,
// tilemap and tile built-ins last of all families: 154 consecutive rows in
// their fixed order, each with its argument count, flagged, and the two
// background sprite names sharing one native function.
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/startup.h"
#include "engine/core/console.h"
#include "engine/core/function_table.h"
#include "engine/draw/layer_builtins.h"
#include "tests/builtins/builtin_call.h"

namespace {

// One expected row of the function table. A row's position in kRows matters as much as its fields:
// entry k must sit exactly k ids after the first entry, so a new built-in has to be inserted here
// at the same place where it is registered.
struct Row {
  // Both the key given to Code_Function_Find and the label shown when a check on this row fails.
  const char* name;
  // The registered count, compared exactly, and not always the only count the function takes:
  // layer_tile_exists is listed with 2, yet the tile tests also call it with one argument.
  int arguments;
  // Compared by address, so a name bound to the wrong native function fails even when its argument
  // count is right.
  TRoutine function;
};

// The family's table, in order.
const std::vector<Row> kRows = {
    {"layer_get_id", 1, F_LayerGetId},
    {"layer_get_id_at_depth", 1, F_LayerGetIdAtDepth},
    {"layer_get_depth", 1, F_LayerGetDepth},
    {"layer_create", 2, F_LayerCreate},
    {"layer_destroy", 1, F_LayerDestroy},
    {"layer_destroy_instances", 1, F_LayerDestroyInstances},
    {"layer_add_instance", 2, F_LayerAddInstance},
    {"layer_remove_instance", 2, F_LayerRemoveInstance},
    {"layer_has_instance", 2, F_LayerHasInstance},
    {"layer_set_visible", 2, F_LayerSetVisible},
    {"layer_get_visible", 1, F_LayerGetVisible},
    {"layer_exists", 1, F_LayerExists},
    {"layer_x", 2, F_LayerX},
    {"layer_y", 2, F_LayerY},
    {"layer_get_x", 1, F_LayerGetX},
    {"layer_get_y", 1, F_LayerGetY},
    {"layer_hspeed", 2, F_LayerHspeed},
    {"layer_vspeed", 2, F_LayerVspeed},
    {"layer_get_hspeed", 1, F_LayerGetHspeed},
    {"layer_get_vspeed", 1, F_LayerGetVspeed},
    {"layer_script_begin", 2, F_LayerScriptBegin},
    {"layer_script_end", 2, F_LayerScriptEnd},
    {"layer_shader", 2, F_LayerShader},
    {"layer_get_script_begin", 1, F_LayerGetScriptBegin},
    {"layer_get_script_end", 1, F_LayerGetScriptEnd},
    {"layer_get_shader", 1, F_LayerGetShader},
    {"layer_set_target_room", 1, F_LayerSetTargetRoom},
    {"layer_get_target_room", 0, F_LayerGetTargetRoom},
    {"layer_reset_target_room", 0, F_LayerResetTargetRoom},
    {"layer_get_all", 0, F_LayerGetAll},
    {"layer_get_all_elements", 1, F_LayerGetAllElements},
    {"layer_get_name", 1, F_LayerGetName},
    {"layer_depth", 2, F_LayerDepth},
    {"layer_get_element_layer", 1, F_LayerGetElementLayer},
    {"layer_get_element_type", 1, F_LayerGetElementType},
    {"layer_element_move", 2, F_LayerElementMove},
    {"layer_force_draw_depth", 2, F_LayerForceDrawDepth},
    {"layer_is_draw_depth_forced", 0, F_LayerIsDrawDepthForced},
    {"layer_get_forced_depth", 0, F_LayerGetForcedDepth},
    {"layer_background_get_id", 1, F_LayerBackgroundGetID},
    {"layer_background_exists", 2, F_LayerBackgroundExists},
    {"layer_background_create", 2, F_LayerBackgroundCreate},
    {"layer_background_destroy", 1, F_LayerBackgroundDestroy},
    {"layer_background_visible", 2, F_LayerBackgroundVisible},
    {"layer_background_htiled", 2, F_LayerBackgroundHtiled},
    {"layer_background_vtiled", 2, F_LayerBackgroundVtiled},
    {"layer_background_xscale", 2, F_LayerBackgroundXscale},
    {"layer_background_yscale", 2, F_LayerBackgroundYscale},
    {"layer_background_stretch", 2, F_LayerBackgroundStretch},
    {"layer_background_blend", 2, F_LayerBackgroundBlend},
    {"layer_background_alpha", 2, F_LayerBackgroundAlpha},
    {"layer_background_index", 2, F_LayerBackgroundIndex},
    {"layer_background_speed", 2, F_LayerBackgroundSpeed},
    {"layer_background_sprite", 2, F_LayerBackgroundSprite},
    {"layer_background_change", 2, F_LayerBackgroundSprite},
    {"layer_background_get_visible", 1, F_LayerBackgroundGetVisible},
    {"layer_background_get_sprite", 1, F_LayerBackgroundGetSprite},
    {"layer_background_get_htiled", 1, F_LayerBackgroundGetHtiled},
    {"layer_background_get_vtiled", 1, F_LayerBackgroundGetVtiled},
    {"layer_background_get_xscale", 1, F_LayerBackgroundGetXscale},
    {"layer_background_get_yscale", 1, F_LayerBackgroundGetYscale},
    {"layer_background_get_stretch", 1, F_LayerBackgroundGetStretch},
    {"layer_background_get_blend", 1, F_LayerBackgroundGetBlend},
    {"layer_background_get_alpha", 1, F_LayerBackgroundGetAlpha},
    {"layer_background_get_index", 1, F_LayerBackgroundGetIndex},
    {"layer_background_get_speed", 1, F_LayerBackgroundGetSpeed},
    {"layer_sprite_get_id", 2, F_LayerSpriteGetID},
    {"layer_sprite_exists", 2, F_LayerSpriteExists},
    {"layer_sprite_create", 4, F_LayerSpriteCreate},
    {"layer_sprite_destroy", 1, F_LayerSpriteDestroy},
    {"layer_sprite_change", 2, F_LayerSpriteChange},
    {"layer_sprite_index", 2, F_LayerSpriteIndex},
    {"layer_sprite_speed", 2, F_LayerSpriteSpeed},
    {"layer_sprite_xscale", 2, F_LayerSpriteXScale},
    {"layer_sprite_yscale", 2, F_LayerSpriteYScale},
    {"layer_sprite_angle", 2, F_LayerSpriteAngle},
    {"layer_sprite_blend", 2, F_LayerSpriteBlend},
    {"layer_sprite_alpha", 2, F_LayerSpriteAlpha},
    {"layer_sprite_x", 2, F_LayerSpriteX},
    {"layer_sprite_y", 2, F_LayerSpriteY},
    {"layer_sprite_get_sprite", 1, F_LayerSpriteGetSprite},
    {"layer_sprite_get_index", 1, F_LayerSpriteGetIndex},
    {"layer_sprite_get_speed", 1, F_LayerSpriteGetSpeed},
    {"layer_sprite_get_xscale", 1, F_LayerSpriteGetXScale},
    {"layer_sprite_get_yscale", 1, F_LayerSpriteGetYScale},
    {"layer_sprite_get_angle", 1, F_LayerSpriteGetAngle},
    {"layer_sprite_get_blend", 1, F_LayerSpriteGetBlend},
    {"layer_sprite_get_alpha", 1, F_LayerSpriteGetAlpha},
    {"layer_sprite_get_x", 1, F_LayerSpriteGetX},
    {"layer_sprite_get_y", 1, F_LayerSpriteGetY},
    {"instance_activate_layer", 1, F_LayerActivate},
    {"instance_deactivate_layer", 1, F_LayerDeactivate},
    {"layer_tilemap_get_id", 1, F_LayerTilemapGetID},
    {"layer_tilemap_exists", 2, F_LayerTilemapExists},
    {"layer_tilemap_create", 6, F_LayerTilemapCreate},
    {"layer_tilemap_destroy", 1, F_LayerTilemapDestroy},
    {"tilemap_tileset", 2, F_TilemapTileset},
    {"tilemap_x", 2, F_TilemapX},
    {"tilemap_y", 2, F_TilemapY},
    {"tilemap_set", 4, F_TilemapSet},
    {"tilemap_set_at_pixel", 4, F_TilemapSetAtPixel},
    {"tilemap_get_tileset", 1, F_TilemapGetTileset},
    {"tilemap_get_tile_width", 1, F_TilemapGetTileWidth},
    {"tilemap_get_tile_height", 1, F_TilemapGetTileHeight},
    {"tilemap_get_width", 1, F_TilemapGetWidth},
    {"tilemap_get_height", 1, F_TilemapGetHeight},
    {"tilemap_set_width", 2, F_TilemapSetWidth},
    {"tilemap_set_height", 2, F_TilemapSetHeight},
    {"tilemap_get_x", 1, F_TilemapGetX},
    {"tilemap_get_y", 1, F_TilemapGetY},
    {"tilemap_get", 3, F_TilemapGet},
    {"tilemap_get_at_pixel", 3, F_TilemapGetAtPixel},
    {"tilemap_get_cell_x_at_pixel", 3, F_TilemapGetCellXAtPixel},
    {"tilemap_get_cell_y_at_pixel", 3, F_TilemapGetCellYAtPixel},
    {"tilemap_clear", 2, F_TilemapClear},
    {"draw_tilemap", 3, F_DrawTilemap},
    {"draw_tile", 5, F_DrawTile},
    {"tilemap_set_global_mask", 1, F_TilemapSetGlobalMask},
    {"tilemap_get_global_mask", 0, F_TilemapGetGlobalMask},
    {"tilemap_set_mask", 2, F_TilemapSetMask},
    {"tilemap_get_mask", 1, F_TilemapGetMask},
    {"tilemap_get_frame", 1, F_TilemapGetFrame},
    {"tile_set_empty", 1, F_TileSetEmpty},
    {"tile_set_index", 2, F_TileSetIndex},
    {"tile_set_flip", 2, F_TileSetFlip},
    {"tile_set_mirror", 2, F_TileSetMirror},
    {"tile_set_rotate", 2, F_TileSetRotate},
    {"tile_get_empty", 1, F_TilemapTileGetEmpty},
    {"tile_get_index", 1, F_TilemapTileGetIndex},
    {"tile_get_flip", 1, F_TilemapTileGetFlip},
    {"tile_get_mirror", 1, F_TilemapTileGetMirror},
    {"tile_get_rotate", 1, F_TilemapTileGetRotate},
    {"layer_tile_exists", 2, F_LayerTileExists},
    {"layer_tile_create", 8, F_LayerTileCreate},
    {"layer_tile_destroy", 1, F_LayerTileDestroy},
    {"layer_tile_change", 2, F_LayerTileChange},
    {"layer_tile_xscale", 2, F_LayerTileXScale},
    {"layer_tile_yscale", 2, F_LayerTileYScale},
    {"layer_tile_blend", 2, F_LayerTileBlend},
    {"layer_tile_alpha", 2, F_LayerTileAlpha},
    {"layer_tile_x", 2, F_LayerTileX},
    {"layer_tile_y", 2, F_LayerTileY},
    {"layer_tile_region", 5, F_LayerTileRegion},
    {"layer_tile_visible", 2, F_LayerTileVisible},
    {"layer_tile_get_sprite", 1, F_LayerTileGetSprite},
    {"layer_tile_get_xscale", 1, F_LayerTileGetXScale},
    {"layer_tile_get_yscale", 1, F_LayerTileGetYScale},
    {"layer_tile_get_blend", 1, F_LayerTileGetBlend},
    {"layer_tile_get_alpha", 1, F_LayerTileGetAlpha},
    {"layer_tile_get_x", 1, F_LayerTileGetX},
    {"layer_tile_get_y", 1, F_LayerTileGetY},
    {"layer_tile_get_region", 1, F_LayerTileGetRegion},
    {"layer_tile_get_visible", 1, F_LayerTileGetVisible},
    {"layer_instance_get_instance", 1, F_LayerInstanceGetInstance},
};

// Wraps a full start-up, which works on two pieces of global state: the function table and the
// console pointer. Both are dealt with before and after the test, so that neither carries over
// into other tests of the same program.
struct LayerRegistration : builtin_test::ErrorRecorder {
  void SetUp() override {
    // The base part is set up first and torn down last, so it covers everything this fixture does
    // in between.
    ErrorRecorder::SetUp();
    // The table is global and may hold rows from an earlier test. It is finalised before the
    // start-up registers, since the test compares ids with the_numb.
    FINALIZE_Code_Function();
    // The old pointer has to be taken before the next line overwrites it; in the other order
    // TearDown would put back the address of quiet.
    saved = init_csol;
    // From here until TearDown the global points into this fixture object, so it must not outlive
    // it.
    init_csol = &quiet;
  }
  // Undoes SetUp in reverse order.
  void TearDown() override {
    // GoogleTest destroys the fixture object after TearDown, and quiet goes with it. Without this
    // line init_csol would be left pointing at a dead console.
    init_csol = saved;
    // Finalises the table again, so the rows of a whole start-up do not stay behind for the next
    // test.
    FINALIZE_Code_Function();
    ErrorRecorder::TearDown();
  }
  DummyConsole quiet;
  // Null only until SetUp stores the console that was in place before the test.
  tagIConsole* saved = nullptr;
};

// Looks up the first row by name and measures all other positions from it, so families registered
// earlier may grow or shrink without breaking the test. Only the order inside this family and its
// place at the end are fixed.
TEST_F(LayerRegistration, TheStartUpRegistersEveryRowInOrderLastOfAllFamilies) {
  InitOSLFunctions();
  // The size is pinned separately because the loop below runs over kRows itself: a row dropped
  // from the list would otherwise just go unchecked.
  ASSERT_EQ(kRows.size(), 154u);
  int first = -1;
  // Fatal on failure, because every later check is relative to this id.
  ASSERT_TRUE(Code_Function_Find(kRows.front().name, &first));
  // If the first row had id 1000, the last would have 1153 and the_numb would have to be 1154. Any
  // row registered after this family would push the_numb higher and fail here.
  EXPECT_EQ(first + 154, the_numb);  // the last family of the start-up
  for (size_t k = 0; k < kRows.size(); ++k) {
    const Row& r = kRows[k];
    // The name is attached to every failure in this pass; without it a mismatch would show only
    // two numbers or addresses.
    SCOPED_TRACE(r.name);
    // Starts afresh on each pass, so an id from the previous row can never be mistaken for this
    // one's.
    int id = -1;
    // Fatal as well, since id is used as an index into the_functions right below.
    ASSERT_TRUE(Code_Function_Find(r.name, &id));
    // Proves order and absence of gaps together: layer_get_depth is entry 2, so its id must be
    // first + 2. The cast keeps the comparison between signed values.
    EXPECT_EQ(id, first + static_cast<int>(k));
    EXPECT_EQ(the_functions[id].argumentCount, r.arguments);
    // No row of this family is exempt, so the flag has no column in Row.
    EXPECT_TRUE(the_functions[id].flag);
    EXPECT_EQ(the_functions[id].function, r.function);
  }
  int sprite = -1, change = -1;
  // These are entries 53 and 54 of kRows. The loop has already compared each with the list; this
  // part states the sharing directly, so it still holds the rule if someone edits both the list
  // and the registration.
  ASSERT_TRUE(Code_Function_Find("layer_background_sprite", &sprite));
  ASSERT_TRUE(Code_Function_Find("layer_background_change", &change));
  EXPECT_EQ(change, sprite + 1);
  // Compares the two registered pointers with each other and not with a named function, so
  // replacing the shared function for one name only is caught.
  EXPECT_EQ(the_functions[sprite].function, the_functions[change].function);
}

}  // namespace
