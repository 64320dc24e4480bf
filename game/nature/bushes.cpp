// bushes.cpp -- the three kinds of bush: a random frame and mirror and a
// slow sway of their size; the two smaller kinds test for the screen on
// every second step only and do nothing while off it, the biggest kind
// sways every step and leaves the off-screen test to its sprite.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kBushSprite = 51, kBigBushSprite = 50;

struct Kind {
  int object, sprite, sizeSlot;
  double tint, amplitude;
  double side, above, below;  // screen margins, times the camera's zoom
};
const Kind kBush = {kObject_obj_bush, kBushSprite, kSlot_radius, 0x537048, 1, 130, 130, 30};
const Kind kBigBush = {kObject_obj_big_bush, kBigBushSprite, kSlot_draw_radius, 0x355440, 2, 120, 150, 50};

// What all three Create events share after their size: a mirror, a frame
// of the instance's own sprite, the culling flag and the camera.
void Common(CInstance* self, CInstance* other) {
  SelfSet(self, kSlot_timer, 0);
  SelfSet(self, kSlot_flip_top, ChooseOf({-1, 1}));
  SelfSet(self, kSlot_im, QXOSL_irandom(static_cast<int32_t>(SelfBuiltin(self, g_VAR_image_number) - 1)));
  SelfSet(self, kSlot_should_cull, 1);
  ScriptAt(kScript_find_camera, self, other, {});
}

void CreateSmall(CInstance* self, CInstance* other, const Kind& kind, double lo, double hi) {
  QXOSL_event_inherited(self, other);
  SelfSet(self, kind.sizeSlot, QXOSL_random_range(lo, hi));
  Common(self, other);
  SelfSet(self, kSlot_cull_index, std::fmod(QXOSL_instance_number(self, other, kind.object), 2));
  SelfSet(self, kSlot_in_screen, 0);
}

// The scale that draws the sprite as wide as the size.
double Scale(CInstance* self, CInstance* other, const Kind& kind, double r) {
  if (kind.object == kObject_obj_bush)
    return r / (Builtin(self, other, g_FUNC_sprite_get_width, {double(kind.sprite)}) / 2);
  return r / 90;
}

void DrawSmall(CInstance* self, CInstance* other, const Kind& kind) {
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  if (Same(GetOr0(kWorld, kSlot_cull_timer), SelfGet(self, kSlot_cull_index))) {
    Script(osl_Script_world_pos_to_screen_pos, self, other, {x, y, 0});
    double zoom = Get(RefIn(self, kSlot_camera), kSlot_zoom);
    double m = kind.side * zoom, a = kind.above * zoom, b = kind.below * zoom;
    double sx = SelfGet(self, kSlot_res_screen_x), sy = SelfGet(self, kSlot_res_screen_y);
    bool on = Above(sx + m, 0) && Below(sx - m, ViewElement0(self, g_VAR_view_wview)) && Above(sy + b, 0) &&
              Below(sy - a, ViewElement0(self, g_VAR_view_hview));
    SelfSet(self, kSlot_in_screen, on ? 1 : 0);
  }
  if (!Truthy(SelfGet(self, kSlot_in_screen))) return;
  SelfSet(self, kSlot_timer, SelfGet(self, kSlot_timer) + 1);
  double tint = Hex(self, other, kind.tint);
  SetDrawColour(tint);
  double r = SelfGet(self, kind.sizeSlot) + QXOSL_sins(SelfGet(self, kSlot_timer) * 0.01) * kind.amplitude;
  double s = Scale(self, other, kind, r);
  Script(osl_Script_sprite, self, other,
         {double(kind.sprite), SelfGet(self, kSlot_im), x, y, 0, SelfGet(self, kSlot_flip_top) * s, s, 0, tint});
  SetDepth(self, DepthAt(self, other, x, y, 0));
}

}  // namespace

void osl_Object_obj_bush_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bush_Create_0");
  CreateSmall(self, other, kBush, 30, 60);
}
void osl_Object_obj_bush_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_bush_Draw_0");
  DrawSmall(self, other, kBush);
}

void osl_Object_obj_big_bush_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_big_bush_Create_0");
  CreateSmall(self, other, kBigBush, 80, 95);
}
void osl_Object_obj_big_bush_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_big_bush_Draw_0");
  DrawSmall(self, other, kBigBush);
}

void osl_Object_obj_really_big_bush_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_really_big_bush_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_draw_radius, QXOSL_random_range(150, 180));
  Common(self, other);
  SelfSet(self, kSlot_color, Hex(self, other, 0x253A2C));
}

void osl_Object_obj_really_big_bush_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_really_big_bush_Step_0");
  int me = SelfId(self);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), 0));
  SelfSet(self, kSlot_timer, SelfGet(self, kSlot_timer) + 1);
}

void osl_Object_obj_really_big_bush_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_really_big_bush_Draw_0");
  int me = SelfId(self);
  double r = SelfGet(self, kSlot_draw_radius) + QXOSL_sins(SelfGet(self, kSlot_timer) * 0.01) * 2;
  double s = r / 90;
  Script(osl_Script_sprite, self, other,
         {double(kBigBushSprite), SelfGet(self, kSlot_im), X(me), Y(me), 0, SelfGet(self, kSlot_flip_top) * s, s, 0,
          SelfGet(self, kSlot_color)});
}
