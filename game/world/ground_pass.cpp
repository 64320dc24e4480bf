// ground_pass.cpp -- the world controller's Draw Begin: the ground under
// every object (its colour, grass, sand, the ending area, holes and the
// spots at the fence posts' feet), then every shadow of the frame drawn
// black into one surface laid over the ground at 0.1, so overlapping
// shadows darken it once; and free_surfaces, which gives the kept render
// surfaces back.
#include <tuple>

#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_draw_clear, g_FUNC_draw_clear_alpha, g_FUNC_draw_set_alpha, g_FUNC_draw_surface,
    g_FUNC_surface_set_target, g_FUNC_surface_reset_target, g_FUNC_surface_copy;
extern LinkVariableRecord g_VAR_xstart, g_VAR_ystart, g_VAR_sprite_index;

namespace {

constexpr double kGroundColour = 0x253A2C;
constexpr double kGrassColour = 0xC9CC78;
constexpr double kPostSpotColour = 0xF2D296;
constexpr double kGoalColour = 0x00FFFF;
constexpr double kPostSpotRadius = 10;
constexpr int kCrownShadowSprite = 11;
constexpr double kCrownShadowScale = 110.0 / 256.0;
constexpr double kShadowAlpha = 0.1;

void Colour(CInstance* self, CInstance* other, double colour) {
  Builtin(self, other, g_FUNC_draw_set_colour, {colour});
}
void Alpha(CInstance* self, CInstance* other, double alpha) { Builtin(self, other, g_FUNC_draw_set_alpha, {alpha}); }

double Own(CInstance* s, const LinkVariableRecord& var) {
  QXRValue v;
  Variable_GetValue_Direct(s, var.id, ARRAY_INDEX_NONE, &v);
  return REAL_RValue_Ex(&v);
}

// The visited instance's camera yscale. An instance whose Create gave it no
// camera has no view to be drawn in: the pass passes over it.
bool CameraYscale(CInstance* s, double* yscale) {
  QXRValue v;
  QXOSL_Variable_GetValue(s, kSlot_camera, ARRAY_INDEX_NONE, &v);
  if (!HasValue(v)) return false;
  *yscale = Get(INT32_RValue(&v), kSlot_yscale);
  return true;
}

// A flat ellipse on the ground at (x, y) in the draw colour.
void GroundDisc(CInstance* self, CInstance* other, int object, double radius, bool atStart) {
  With(self, other, object, [&](CInstance* s, CInstance* o) {
    double yscale;
    if (!CameraYscale(s, &yscale)) return;
    double x = atStart ? Own(s, g_VAR_xstart) : Own(s, g_VAR_x);
    double y = atStart ? Own(s, g_VAR_ystart) : Own(s, g_VAR_y);
    double r = radius >= 0 ? radius : SelfGetOr0(s, kSlot_radius);
    Script(osl_Script_circle, s, o, {x, y, 0, r, 1, yscale});
  });
}

// The sprite of every instance of object lying flat on the ground.
void GroundSprites(CInstance* self, CInstance* other, int object, bool ownScaleAndAngle) {
  With(self, other, object, [&](CInstance* s, CInstance* o) {
    if (!SelfHas(s, kSlot_camera)) return;
    double sprite = Own(s, g_VAR_sprite_index);
    if (sprite < 0) return;  // no picture
    double scale = ownScaleAndAngle ? SelfGetOr0(s, kSlot_scale) : 1;
    double angle = ownScaleAndAngle ? SelfGetOr0(s, kSlot_angle) : 0;
    Script(osl_Script_sprite_grounded, s, o, {sprite, 0, Own(s, g_VAR_x), Own(s, g_VAR_y), 0, scale, scale, angle});
  });
}

// The batch's balls and lines, each drawn once on the ground below it,
// then emptied. Only the first count entries are live.
void DrawBatch(CInstance* self, CInstance* other, double yscale) {
  for (int i = 0; Below(i, SelfGet(self, kSlot_shadow_balls)); ++i) {
    double xs = Truthy(SelfGetAt(self, kSlot_shadow_bal_bezier, i)) ? yscale : 1;
    Script(osl_Script_circle, self, other,
           {SelfGetAt(self, kSlot_shadow_bal_x, i), SelfGetAt(self, kSlot_shadow_bal_y, i), 0,
            SelfGetAt(self, kSlot_shadow_bal_r, i), xs, yscale, 0, 0});
  }
  SelfSet(self, kSlot_shadow_balls, 0);
  for (int i = 0; Below(i, SelfGet(self, kSlot_shadow_lines)); ++i)
    Script(osl_Script_line, self, other,
           {SelfGetAt(self, kSlot_shadow_line_x1, i), SelfGetAt(self, kSlot_shadow_line_y1, i), 0,
            SelfGetAt(self, kSlot_shadow_line_x2, i), SelfGetAt(self, kSlot_shadow_line_y2, i), 0,
            SelfGetAt(self, kSlot_shadow_line_w, i), 0});
  SelfSet(self, kSlot_shadow_lines, 0);
}

// A quad on the ground through four points.
void GroundQuad(CInstance* s, CInstance* o, const double (&p)[8]) {
  Script(osl_Script_quad, s, o, {p[0], p[1], 0, p[2], p[3], 0, p[4], p[5], 0, p[6], p[7], 0});
}

// The shadows of tree crowns, roofing sheets and the mailbox. The variables
// their own Creates and Draws give read as 0 until they have run.
void DrawObjectShadows(CInstance* self, CInstance* other) {
  With(self, other, kObject_obj_tree_top, [&](CInstance* s, CInstance* o) {
    double yscale;
    if (!CameraYscale(s, &yscale)) return;
    double grow = GetOr0(static_cast<int>(SelfGetOr0(s, kSlot_parent)), kSlot_grow_t);
    Script(osl_Script_sprite, s, o,
           {kCrownShadowSprite, SelfGetOr0(s, kSlot_shadow_im), Own(s, g_VAR_x), Own(s, g_VAR_y), 0,
            SelfGetOr0(s, kSlot_shadow_xs) * kCrownShadowScale * grow,
            SelfGetOr0(s, kSlot_shadow_ys) * yscale * kCrownShadowScale * grow});
  });
  With(self, other, kObject_obj_golfplaat, [&](CInstance* s, CInstance* o) {
    if (!SelfHas(s, kSlot_camera) || !SelfHas(s, kSlot_ander)) return;
    int ander = static_cast<int>(SelfGet(s, kSlot_ander));
    float r = static_cast<float>(SelfGetOr0(s, kSlot_draw_radius));
    float a = static_cast<float>(SelfGetOr0(s, kSlot_angle) + 90);
    double dx = QXOSL_lengthdir_x(r, a), dy = QXOSL_lengthdir_y(r, a);
    double x = Own(s, g_VAR_x), y = Own(s, g_VAR_y), ax = X(ander), ay = Y(ander);
    GroundQuad(s, o, {x + dx, y + dy, x - dx, y - dy, ax + dx, ay + dy, ax - dx, ay - dy});
  });
  With(self, other, kObject_obj_brievenbus, [&](CInstance* s, CInstance* o) {
    if (!SelfHas(s, kSlot_camera)) return;
    double r = SelfGetOr0(s, kSlot_radius);
    double fx = SelfGetOr0(s, kSlot_for_x) * r, fy = SelfGetOr0(s, kSlot_for_y) * r;
    double sx = SelfGetOr0(s, kSlot_side_x) * r / 2, sy = SelfGetOr0(s, kSlot_side_y) * r / 2;
    double x = Own(s, g_VAR_x), y = Own(s, g_VAR_y);
    GroundQuad(s, o,
               {x + fx + sx, y + fy + sy, x + fx - sx, y + fy - sy, x - fx + sx, y - fy + sy, x - fx - sx, y - fy - sy});
  });
}

// The frame's shadows drawn black into the shadow surface, the batch then
// emptied, and the target before it set again.
void DrawShadows(CInstance* self, CInstance* other, QXStackTraceNode& trace) {
  Builtin(self, other, g_FUNC_draw_clear_alpha, {0, 0});
  Colour(self, other, 0);
  trace.Line(10);
  DrawBatch(self, other, Get(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_yscale));
  trace.Line(14);
  DrawObjectShadows(self, other);
  trace.Line(17);
  Builtin(self, other, g_FUNC_surface_reset_target, {});
}

// The surface of the given slot when it exists, else a new one of w x h kept
// in the slot.
double KeptSurface(CInstance* self, CInstance* other, int slot, double w, double h) {
  double surface = SelfGet(self, slot);
  if (!Truthy(Builtin(self, other, g_FUNC_surface_exists, {surface}))) {
    surface = Builtin(self, other, g_FUNC_surface_create, {w, h});
    SelfSet(self, slot, surface);
  }
  return surface;
}

}  // namespace

// The shadow surface is filled first, before the ground, and copied at once
// into the surface that is laid over the ground: its content does not depend
// on the ground. A renderer that draws on other threads has to finish all it
// was given before anything drawn into since it last finished can be drawn
// from; the copy is made while it has only the shadows, and laying the copy
// over the ground later makes it wait for nothing, so it draws the ground
// while the instances are made.
void osl_Object_world_Draw_72(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_world_Draw_72");
  // A view of no width or height can hold no surface, and a surface that
  // cannot be made the target takes no shadows: either way the shadows of
  // the frame are dropped with the batch and the ground is left as drawn.
  trace.Line(6);
  double w = ViewElement0(self, g_VAR_view_wview), h = ViewElement0(self, g_VAR_view_hview);
  bool shadows = Above(w, 0) && Above(h, 0);
  double surface = shadows ? KeptSurface(self, other, kSlot_shadow_surface, w, h) : SelfGet(self, kSlot_shadow_surface);
  trace.Line(9);
  bool filled = shadows && Truthy(Builtin(self, other, g_FUNC_surface_set_target, {surface}));
  double overlay = surface;
  if (filled) {
    // The shadows are drawn at full alpha, the ground at the alpha the pass
    // was entered with.
    double alpha = DrawAlpha(self, other);
    Alpha(self, other, 1);
    DrawShadows(self, other, trace);
    Alpha(self, other, alpha);
    double copy = KeptSurface(self, other, kSlot_shadow_copy, w, h);
    if (Truthy(Builtin(self, other, g_FUNC_surface_exists, {copy}))) {
      Builtin(self, other, g_FUNC_surface_copy, {copy, 0, 0, surface});
      overlay = copy;
    }
  }
  trace.Line(1);
  Builtin(self, other, g_FUNC_draw_clear, {Hex(self, other, kGroundColour)});
  trace.Line(2);
  Colour(self, other, Hex(self, other, kGrassColour));
  GroundDisc(self, other, kObject_obj_gras_drawer, -1, false);
  trace.Line(3);
  Colour(self, other, kWhiteColour);
  GroundSprites(self, other, kObject_obj_zand_patch, true);
  trace.Line(4);
  GroundSprites(self, other, kObject_obj_einde_arena, false);
  trace.Line(5);
  Alpha(self, other, 1);
  trace.Line(7);
  With(self, other, kObject_obj_gat, [&](CInstance* s, CInstance* o) {
    if (SelfHas(s, kSlot_camera) && SelfHas(s, kSlot_radius)) Script(osl_Script_gat_draw, s, o, {});
  });
  trace.Line(8);
  Colour(self, other, Hex(self, other, kPostSpotColour));
  GroundDisc(self, other, kObject_obj_paaltje, kPostSpotRadius, true);
  trace.Line(9);
  if (!filled) {
    SelfSet(self, kSlot_shadow_balls, 0);
    SelfSet(self, kSlot_shadow_lines, 0);
  } else {
    trace.Line(18);
    Colour(self, other, kWhiteColour);
    Alpha(self, other, kShadowAlpha);
    Builtin(self, other, g_FUNC_draw_surface, {overlay, 0, 0});
    Alpha(self, other, 1);
  }
  // The goal areas, only in the editor's debug mode.
  trace.Line(19);
  if (Truthy(GetOr0(kObject_editor, kSlot_is_active))) {
    Colour(self, other, kGoalColour);
    double yscale = Get(static_cast<int>(SelfGet(self, kSlot_camera)), kSlot_yscale);
    for (auto [xs, ys, rs] : {std::tuple{kSlot_house_check_x, kSlot_house_check_y, kSlot_house_check_radius},
                              {kSlot_orchard_check_x, kSlot_orchard_check_y, kSlot_orchard_check_radius},
                              {kSlot_sheep_check_x, kSlot_sheep_check_y, kSlot_sheep_check_radius}})
      Script(osl_Script_circle, self, other, {SelfGet(self, xs), SelfGet(self, ys), 0, SelfGet(self, rs), 1, yscale});
  }
}

GAME_SCRIPT(free_surfaces) {
  QXStackTraceNode trace("osl_Script_free_surfaces");
  (void)argc;
  (void)args;
  // A world whose Create has not run holds no surface of its own.
  for (int slot : {kSlot_shadow_surface, kSlot_shadow_copy}) {
    QXRValue surface;
    QXOSL_Variable_GetValue(kWorld, slot, ARRAY_INDEX_NONE, &surface);
    if (HasValue(surface)) Builtin(self, other, g_FUNC_surface_free, {Real(surface)});
  }
  With(self, other, kObject_obj_voetbalveld, [&](CInstance* s, CInstance* o) {
    if (SelfHas(s, kSlot_paint_surface)) Builtin(s, o, g_FUNC_surface_free, {SelfGet(s, kSlot_paint_surface)});
  });
  return Zero(result);
}
