// sprite_builtins.h -- the sprite drawing built-ins (draw_self, draw_sprite*,
// the vector shape calls and the vector anti-aliasing settings) with their
// direct entry points for compiled code.
#pragma once

struct CInstance;
class CSprite;

// Rows collision_shape .. draw_sprite_tiled_ext of the drawing family.
void InitSpriteDrawFunctions();
// Rows draw_enable_swf_aa, draw_set_swf_aa_level, draw_get_swf_aa_level.
void InitSpriteAAFunctions();

// The vector anti-aliasing switch and level (0..1), g_SWF_AA and
// g_AA_extrascale, live with vector sprite drawing (engine/sprite/sprite.h).

// collision_shape and draw_shape hand over to the vector sprite's own point
// test and shape drawing; a sprite without vector data answers false and
// draws nothing.

// Self's sprite and frame floor(image_index) with its position, scales,
// angle, blend and alpha; a missing sprite is reported as by draw_sprite.
void QXOSL_draw_self(CInstance* self);
// Direct entry points; a sprite that names nothing draws nothing and a
// negative frame is self's image_index truncated toward zero.
void QXOSL_draw_sprite(CInstance* self, int sprite, int frame, float x, float y);
void QXOSL_draw_sprite_ext(CInstance* self, int sprite, int frame, float x, float y, float xscale, float yscale,
                           float angle, int colour, float alpha);
void QXOSL_draw_sprite_part(CInstance* self, int sprite, int frame, float left, float top, float width, float height,
                            float x, float y);

// The area the tiled forms pass: the running room from (0, 0); 0 x 0 when
// there is no room. Shared with the background forms.
void DrawBuiltins_RoomArea(float* width, float* height);
// True when the position and scales of a tiled draw are finite numbers: the
// tiling loop counts its tiles from them.
bool DrawBuiltins_TilingDrawable(float x, float y, float xscale, float yscale);
