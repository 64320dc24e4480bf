// kit_scripts.h -- the drawing kit's shape, curve, quad, text, sound,
// window and ground-patch scripts that other game code calls directly, and
// the built-ins they reach through the link record.
#pragma once

#include <initializer_list>

#include "game/common/scripts.h"

extern LinkFunctionRecord g_FUNC_draw_set_colour, g_FUNC_draw_triangle, g_FUNC_draw_primitive_begin,
    g_FUNC_draw_primitive_begin_texture, g_FUNC_draw_vertex, g_FUNC_draw_vertex_texture,
    g_FUNC_draw_vertex_texture_color, g_FUNC_draw_primitive_end, g_FUNC_draw_sprite_pos, g_FUNC_sprite_get_texture,
    g_FUNC_surface_create, g_FUNC_surface_exists, g_FUNC_surface_free, g_FUNC_surface_get_width, g_FUNC_surface_get_height,
    g_FUNC_surface_get_texture, g_FUNC_surface_resize, g_FUNC_window_get_width, g_FUNC_window_get_height,
    g_FUNC_window_get_fullscreen, g_FUNC_window_set_fullscreen, g_FUNC_floor, g_FUNC_audio_play_sound,
    g_FUNC_audio_sound_gain, g_FUNC_audio_sound_pitch, g_FUNC_draw_text_transformed;
extern LinkVariableRecord g_VAR_view_wport, g_VAR_view_hport, g_VAR_application_surface, g_VAR_alarm;

// Screen-space shapes.
GAME_SCRIPT(line_screen);
GAME_SCRIPT(circle_screen);
GAME_SCRIPT(roundrect_screen);
GAME_SCRIPT(triangle_screen);
// Curves.
GAME_SCRIPT(bezier);
GAME_SCRIPT(bezier_part);
GAME_SCRIPT(bezier_screen);
GAME_SCRIPT(cubic_bezier);
GAME_SCRIPT(continous_bezier);
// Flat polygons, sprite and surface quads, sprite bars.
GAME_SCRIPT(quad);
GAME_SCRIPT(triangle);
GAME_SCRIPT(draw_sprite_pos_fixed);
GAME_SCRIPT(sprite_perspective);
GAME_SCRIPT(sprite_grounded);
GAME_SCRIPT(sprite_normal);
GAME_SCRIPT(draw_surface_pos);
GAME_SCRIPT(surface_perspective);
GAME_SCRIPT(surface_grounded);
GAME_SCRIPT(sprite_line);
// Text, holes and sheep.
GAME_SCRIPT(text_draw);
GAME_SCRIPT(gat_draw);
GAME_SCRIPT(draw_wol);
GAME_SCRIPT(draw_schaap_ogen);
GAME_SCRIPT(draw_world);
GAME_SCRIPT(draw_kleed);
// Sounds.
GAME_SCRIPT(sound);
GAME_SCRIPT(sound_world);
// Window and pixel scale.
GAME_SCRIPT(resize_application_surface);
GAME_SCRIPT(toggle_fullscreen);
GAME_SCRIPT(set_pixel_size);
GAME_SCRIPT(check_window_resize);
GAME_SCRIPT(set_aspect_zoom);
// Paintable ground patches.
GAME_SCRIPT(paintable_init);
GAME_SCRIPT(circle_on_paintable);
GAME_SCRIPT(paintable_draw);

namespace game {

constexpr double kWhiteColour = 16777215;

// What the sound scripts answer is a voice only from the first voice id the
// audio engine hands out: below it lie noone, -1 (a sound that did not
// start) and 0 (a world sound out of hearing range, and also sound asset 0),
// and no answer at all (audio off) reads as 0. Code that keeps a voice, or
// asks whether it holds one, goes by this one rule.
constexpr double kFirstVoice = 400001;
inline bool IsVoice(double id) { return id - kFirstVoice >= -g_OSLMathEpsilon; }
inline double KeptVoice(double answer) { return IsVoice(answer) ? answer : kNoone; }

// A built-in by its link-record index with arguments of any kind (texture
// pointers, texts); its result.
inline QXRValue BuiltinValue(CInstance* self, CInstance* other, const LinkFunctionRecord& f,
                             std::initializer_list<QXRValue> values) {
  QXRValue copies[12];
  QXRValue* args[12];
  int n = 0;
  for (const QXRValue& v : values) {
    copies[n] = v;
    args[n] = &copies[n];
    ++n;
  }
  QXRValue result;
  QXOSL_CallLegacyFunction(self, other, result, n, f.index, args);
  return result;
}

inline double BuiltinNumber(CInstance* self, CInstance* other, const LinkFunctionRecord& f,
                            std::initializer_list<QXRValue> values) {
  QXRValue r = BuiltinValue(self, other, f, values);
  return REAL_RValue_Ex(&r);
}

// A built-in variable's element 0 on the calling instance (view_wview[0]...).
inline void SetViewElement0(CInstance* self, const LinkVariableRecord& var, double value) {
  QXRValue v(value);
  Variable_SetValue_Direct(self, var.id, 0, &v);
}

// The caller's screen point of the last projection.
struct ScreenPoint {
  double x, y;
};
inline ScreenPoint ProjectThroughScript(CInstance* self, CInstance* other, double x, double y, double z) {
  Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, z});
  return {SelfGet(self, game_ids::kSlot_res_screen_x), SelfGet(self, game_ids::kSlot_res_screen_y)};
}

// The corners of an image of half sizes hw, hh centred on (x, y), turned so
// its horizontal axis runs in the direction angle (engine degrees), in the
// order top-left, top-right, bottom-right, bottom-left.
struct GroundCorners {
  double x[4], y[4];
};
inline GroundCorners TurnedCorners(double x, double y, double hw, double hh, double angle) {
  float a = static_cast<float>(angle);
  double c = QXOSL_lengthdir_x(1, a), s = QXOSL_lengthdir_y(-1, a);
  double s2 = QXOSL_lengthdir_y(1, a), c2 = QXOSL_lengthdir_x(1, a);
  const double u[4] = {-hw, hw, hw, -hw}, v[4] = {-hh, -hh, hh, hh};
  GroundCorners g;
  for (int k = 0; k < 4; ++k) {
    g.x[k] = x + u[k] * c + v[k] * s;
    g.y[k] = y + u[k] * s2 + v[k] * c2;
  }
  return g;
}

}  // namespace game
