// car_and_wire.cpp -- the car, which lies flat on the ground and marks the
// free items near it as items to be brought, and the red wire, a rope that
// knows whether an end of it is attached to a battery.
#include "game/camera/camera.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

extern LinkFunctionRecord g_FUNC_draw_set_halign, g_FUNC_draw_set_valign, g_FUNC_draw_text;
extern LinkVariableRecord g_VAR_depth, g_VAR_sprite_index;

namespace {

constexpr double kBringReach2 = 19600;  // 140 squared
constexpr double kCarDepth = 100000000;

// A flag as the car tests it: set when its value truncated is above 0. An
// item whose Create gave it no such value has it off.
bool Flag(CInstance* item, int slot) { return FlagOn(SelfGetOr0(item, slot)); }

}  // namespace

void osl_Object_obj_car_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_car_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_is_item, 0);
  SelfSet(self, kSlot_mass, 1000);
  SelfSet(self, kSlot_can_be_brought, 0);
  SelfSet(self, kSlot_can_attach_rope, 0);
}

// Every item is marked anew: 1 for a free item within 140 that may be
// brought, 0 for every other; the second end of a beam passes its mark on.
void osl_Object_obj_car_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_car_Step_0");
  double cx = SelfBuiltin(self, g_VAR_x), cy = SelfBuiltin(self, g_VAR_y);
  With(self, other, kObject_obj_moveable, [&](CInstance* item, CInstance* o) {
    bool free = Flag(item, kSlot_can_be_brought) &&
                (Flag(item, kSlot_sleep_item) || Flag(item, kSlot_is_item) || Flag(item, kSlot_is_tool)) &&
                SelfGetOr0(item, kSlot_pick_up_count) == 0;
    if (!free) {
      SelfSet(item, kSlot_will_be_brought, 0);
      return;
    }
    int id = SelfId(item);
    double d2 = Script(osl_Script_point_dist_squared, item, o, {X(id), Y(id), cx, cy});
    double mark = Below(d2, kBringReach2) ? 1 : 0;
    SelfSet(item, kSlot_will_be_brought, mark);
    if (SelfHas(item, kSlot_bring_parent)) Set(static_cast<int>(SelfGet(item, kSlot_bring_parent)), kSlot_will_be_brought, mark);
  });
  QXRValue depth(kCarDepth);
  Variable_SetValue_Direct(self, g_VAR_depth.id, ARRAY_INDEX_NONE, &depth);
}

void osl_Object_obj_car_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_car_Draw_0");
  Builtin(self, other, g_FUNC_draw_set_colour, {kWhiteColour});
  Script(osl_Script_sprite_normal, self, other,
         {SelfBuiltin(self, g_VAR_sprite_index), 0, SelfBuiltin(self, g_VAR_x), SelfBuiltin(self, g_VAR_y), 0, 0, 0, 1,
          3, 3});
  // A red "b" 30 units below each marked item's centre.
  With(self, other, kObject_obj_moveable, [&](CInstance* item, CInstance* o) {
    if (!Truthy(SelfGetOr0(item, kSlot_will_be_brought))) return;
    int id = SelfId(item);
    ScreenPoint s = ProjectThroughScript(item, o, X(id), Y(id), SelfGetOr0(item, kSlot_z) - 30);
    Builtin(item, o, g_FUNC_draw_set_colour, {0x0000FF});
    Builtin(item, o, g_FUNC_draw_set_halign, {1});
    Builtin(item, o, g_FUNC_draw_set_valign, {1});
    BuiltinValue(item, o, g_FUNC_draw_text, {s.x, s.y, QXRValue("b")});
  });
}

void osl_Object_obj_wire_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wire_Create_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_rope_col, Script(osl_Script_color_hex, self, other, {0xE5404E}));
  SelfSet(self, kSlot_is_powered_on, 0);
}

// Powered while either end is attached to a battery. An end the rope has
// not recorded yet counts as free.
void osl_Object_obj_wire_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wire_Step_0");
  QXOSL_event_inherited(self, other);
  SelfSet(self, kSlot_is_powered_on, 0);
  for (int slot : {kSlot_start_attached_to, kSlot_end_attached_to}) {
    if (!SelfHas(self, slot)) continue;
    int end = static_cast<int>(SelfGet(self, slot));
    if (end == kNoone || !QXOSL_instance_exists(self, other, end)) continue;
    if (GetBuiltin(end, g_VAR_object_index) == kObject_obj_battery) SelfSet(self, kSlot_is_powered_on, 1);
  }
}

void osl_Object_obj_wire_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_wire_Draw_0");
  QXOSL_event_inherited(self, other);
}
