// layer_family.cpp -- the registration of the layer, tilemap and tile
// built-ins: one row each, in the family's fixed order, every row flagged.
#include "engine/core/function_table.h"
#include "engine/draw/layer_builtins.h"

// Fills the runtime's function table with the layer and background built-ins, so that scripts can
// reach the F_ handlers by name. A fixed table holds the script name, the handler and the argument
// count, and one loop at the end hands the rows to Function_Add in table order. The handlers are
// only registered here, none is called, and no state is kept apart from the table itself.
void CLayerManager::InitLayerFunctions() {
  // Local to the function because nothing else needs the layout; the rows below are filled by
  // position, so a change in the order of these fields must be made in them too.
  struct Row {
    // Points at a string literal, which lives as long as the program, so the pointer stays valid
    // after this function returns.
    const char* name;
    TRoutine function;
    // The count registered with the name; a handler that starts to take another number of
    // arguments needs its row changed as well.
    int arguments;
  };
  // Two names may share one handler: layer_background_sprite and layer_background_change both run
  // F_LayerBackgroundSprite, so a change to that handler alters both.
  static const Row kRows[] = {
      {"layer_get_id", F_LayerGetId, 1},
      {"layer_get_id_at_depth", F_LayerGetIdAtDepth, 1},
      {"layer_get_depth", F_LayerGetDepth, 1},
      {"layer_create", F_LayerCreate, 2},
      {"layer_destroy", F_LayerDestroy, 1},
      {"layer_destroy_instances", F_LayerDestroyInstances, 1},
      {"layer_add_instance", F_LayerAddInstance, 2},
      {"layer_has_instance", F_LayerHasInstance, 2},
      {"layer_set_visible", F_LayerSetVisible, 2},
      {"layer_get_visible", F_LayerGetVisible, 1},
      {"layer_exists", F_LayerExists, 1},
      {"layer_x", F_LayerX, 2},
      {"layer_y", F_LayerY, 2},
      {"layer_get_x", F_LayerGetX, 1},
      {"layer_get_y", F_LayerGetY, 1},
      {"layer_hspeed", F_LayerHspeed, 2},
      {"layer_vspeed", F_LayerVspeed, 2},
      {"layer_get_hspeed", F_LayerGetHspeed, 1},
      {"layer_get_vspeed", F_LayerGetVspeed, 1},
      {"layer_script_begin", F_LayerScriptBegin, 2},
      {"layer_script_end", F_LayerScriptEnd, 2},
      {"layer_shader", F_LayerShader, 2},
      {"layer_get_script_begin", F_LayerGetScriptBegin, 1},
      {"layer_get_script_end", F_LayerGetScriptEnd, 1},
      {"layer_get_shader", F_LayerGetShader, 1},
      {"layer_background_get_id", F_LayerBackgroundGetID, 1},
      {"layer_background_exists", F_LayerBackgroundExists, 2},
      {"layer_background_create", F_LayerBackgroundCreate, 2},
      {"layer_background_destroy", F_LayerBackgroundDestroy, 1},
      {"layer_background_visible", F_LayerBackgroundVisible, 2},
      {"layer_background_htiled", F_LayerBackgroundHtiled, 2},
      {"layer_background_vtiled", F_LayerBackgroundVtiled, 2},
      {"layer_background_xscale", F_LayerBackgroundXscale, 2},
      {"layer_background_yscale", F_LayerBackgroundYscale, 2},
      {"layer_background_stretch", F_LayerBackgroundStretch, 2},
      {"layer_background_blend", F_LayerBackgroundBlend, 2},
      {"layer_background_alpha", F_LayerBackgroundAlpha, 2},
      {"layer_background_index", F_LayerBackgroundIndex, 2},
      {"layer_background_speed", F_LayerBackgroundSpeed, 2},
      {"layer_background_sprite", F_LayerBackgroundSprite, 2},
      {"layer_background_change", F_LayerBackgroundSprite, 2},
      {"layer_background_get_visible", F_LayerBackgroundGetVisible, 1},
      {"layer_background_get_sprite", F_LayerBackgroundGetSprite, 1},
      {"layer_background_get_htiled", F_LayerBackgroundGetHtiled, 1},
      {"layer_background_get_vtiled", F_LayerBackgroundGetVtiled, 1},
      {"layer_background_get_xscale", F_LayerBackgroundGetXscale, 1},
      {"layer_background_get_yscale", F_LayerBackgroundGetYscale, 1},
      {"layer_background_get_stretch", F_LayerBackgroundGetStretch, 1},
      {"layer_background_get_blend", F_LayerBackgroundGetBlend, 1},
      {"layer_background_get_alpha", F_LayerBackgroundGetAlpha, 1},
      {"layer_background_get_index", F_LayerBackgroundGetIndex, 1},
      {"layer_background_get_speed", F_LayerBackgroundGetSpeed, 1},
  };
  // The loop takes its bounds from the array, so a new row is registered without a count to
  // update.
  for (const Row& r : kRows) Function_Add(r.name, r.function, r.arguments, true);
}
