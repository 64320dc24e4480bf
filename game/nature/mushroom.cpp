// mushroom.cpp -- a mushroom of the garden's decor: a pale stalk with a
// coloured cap; a hole dug within 30 of it removes it in a puff.
#include "game/nature/nature_support.h"

using namespace game;
using namespace game_ids;

namespace {

// The width of the cap sprite also sets the scale of the underside, so changing the cap sprite
// resizes both.
constexpr int kCapSprite = 7, kUndersideSprite = 4;

}  // namespace

// The random looks are drawn once here and kept, so Draw shows the same mushroom every frame. The
// radius ends up between 7.5 and 13.5.
void osl_Object_obj_mushroom_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_mushroom_Create_0");
  QXOSL_event_inherited(self, other);
  ScriptAt(kScript_find_camera, self, other, {});
  SelfSet(self, kSlot_should_cull, 1);
  SelfSet(self, kSlot_radius, QXOSL_random_range(5, 9) * 1.5);
  SelfSet(self, kSlot_bottom_rot, QXOSL_random(360));
  SelfSet(self, kSlot_flip_top, ChooseOf({-1, 1}));
  SelfSet(self, kSlot_steeltje_length, QXOSL_random_range(15, 25));
  SelfSet(self, kSlot_top_color, Hex(self, other, ChooseOf({0xCC5928, 0x932A2A, 0xEF3E55})));
}

// Looks up the nearest hole each step, so a hole dug later is noticed too. Without a hole the
// mushroom stays, and at a distance of exactly 30 it stays as well.
void osl_Object_obj_mushroom_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_mushroom_Step_0");
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  double x = X(me), y = Y(me);
  int hole = static_cast<int>(Builtin(self, other, g_FUNC_instance_nearest, {x, y, double(kObject_obj_gat)}));
  if (hole == kNoone) return;
  if (!Below(PlanarDistance(self, other, x, y, X(hole), Y(hole)), 30)) return;
  // The puff is made at the position read above, before the mushroom is destroyed.
  Set(Puff(x, y), kSlot_part_scale, 0.2);
  QXOSL_instance_destroy(self, other, 0, static_cast<QXRValue**>(nullptr));
}

void osl_Object_obj_mushroom_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_mushroom_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), stalk = SelfGet(self, kSlot_steeltje_length);
  trace.Line(1);
  SetDrawColour(Hex(self, other, 0xFFF0C6));
  Script(osl_Script_line, self, other, {x, y, 0, x, y, stalk, 5, 0});
  trace.Line(2);
  double colour = SelfGet(self, kSlot_top_color);
  SetDrawColour(colour);
  double r = SelfGet(self, kSlot_radius);
  // Scales the cap to a width of twice the radius: a radius of 9 on a sprite 36 wide would give
  // 0.5.
  double s = r / Builtin(self, other, g_FUNC_sprite_get_width, {double(kCapSprite)}) * 2;
  trace.Line(3);
  Script(osl_Script_sprite_grounded, self, other,
         {double(kUndersideSprite), 0, x, y, stalk, s, s, SelfGet(self, kSlot_bottom_rot)});
  trace.Line(4);
  // The underside goes down first and the cap over it, both at the stalk's top. flip_top is -1 or
  // 1 and mirrors the cap sideways without changing its size.
  Script(osl_Script_sprite, self, other,
         {double(kCapSprite), 0, x, y, stalk, SelfGet(self, kSlot_flip_top) * s, s, 0, colour, 0});
  trace.Line(5);
  SetDepth(self, DepthAt(self, other, x, y, 0));
  trace.Line(6);
  Script(osl_Script_draw_shadow, self, other, {x, y, 0, r});
}
