// graphic_family.cpp -- registers the drawing built-ins group after group.
//
// A built-in's id is its row in the function table, so the groups must be
// added in exactly this order; each group's own routine adds its rows in
// its own fixed order.
#include "engine/draw/graphic_family.h"

#include "engine/draw/background_builtins.h"
#include "engine/draw/colour_builtins.h"
#include "engine/draw/display_builtins.h"
#include "engine/draw/primitive_builtins.h"
#include "engine/draw/shape_builtins.h"
#include "engine/draw/skeleton_builtins.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/draw/surface_builtins.h"
#include "engine/draw/text_builtins.h"
#include "engine/draw/texture_builtins.h"
#include "engine/draw/tile_builtins.h"

void InitGraphicFunctions() {
  // display_*, draw_enable_drawevent, window_*, screen_save, draw_getpixel
  InitDisplayFunctions();

  // colour, blend, alpha-test and clear
  ColourBuiltins_Register();

  // shapes and draw_set_circle_precision
  ShapeBuiltins_Register();

  // draw_primitive_* and draw_vertex*
  PrimitiveBuiltins_Register();

  // texture handles, UVs and texture settings
  TextureBuiltins_Register();

  // fonts, alignment, text measuring and text drawing
  InitTextDrawFunctions();

  // collision_shape, draw_self, draw_sprite*, draw_shape*
  InitSpriteDrawFunctions();

  // draw_background*
  InitBackgroundDrawFunctions();

  // shader_enable_corner_id
  InitCornerIdFunction();

  // tile_* and tile_layer_*
  InitTileFunctions();

  // surface_* and draw_surface*
  InitSurfaceFunctions();

  // skeleton_* and draw_skeleton*
  InitSkeletonFunctions();

  // draw_enable_swf_aa, draw_set_swf_aa_level, draw_get_swf_aa_level
  InitSpriteAAFunctions();
}
