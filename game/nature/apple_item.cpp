// apple_item.cpp -- the apple: it hangs on a tree crown until the crown is gone,
// a grown tree is shaken hard enough or a character picks it, then lies,
// rolls and is carried as an item; the global apple count follows it.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

// The inherited event runs first, so the values set after it win. my_tree_top starts at kNoone and
// spawn_apple fills in the crown and offsets after creation; an apple that gets no crown is loose
// from its first Step.
void osl_Object_obj_apple_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_apple_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  SelfSet(self, kSlot_is_item, 1);
  SelfSet(self, kSlot_radius, 15);
  SelfSet(self, kSlot_mass, 5);
  SelfSet(self, kSlot_standable, 0);
  SelfSet(self, kSlot_my_tree_top, kNoone);
  SelfSet(self, kSlot_tree_top_offset_x, 0);
  SelfSet(self, kSlot_tree_top_offset_y, 0);
  SelfSet(self, kSlot_tree_top_offset_z, 0);
  SelfSet(self, kSlot_do_collision, 0);
  SetText(SelfId(self), kSlot_name, "apple");
  SelfSet(self, kSlot_ladderable, 0);
  SelfSet(self, kSlot_angle, 0);
  SelfSet(self, kSlot_scale_t, 0);
  SelfSet(self, kSlot_craftable, 1);
  trace.Line(3);
  // Destroy_0 takes this one back, which keeps the global equal to the number of living apples
  // that zorg_voor_genoeg_appels compares with 5.
  SetGlobal(kSlot_appels, GetGlobal(kSlot_appels) + 1);
}

void osl_Object_obj_apple_Destroy_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_apple_Destroy_0");
  QXOSL_event_inherited(self, other);
  SetGlobal(kSlot_appels, GetGlobal(kSlot_appels) - 1);
}

void osl_Object_obj_apple_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_apple_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  SetDepth(self, DepthAt(self, other, X(me), Y(me), SelfGet(self, kSlot_z)));
  // A crown that is only culled keeps its apples.
  trace.Line(3);
  int crown = SelfRef(self, kSlot_my_tree_top);
  if (!QXOSL_instance_exists(self, other, crown) &&
      !Truthy(Script(osl_Script_obj_is_culled, self, other, {double(crown)}))) {
    // The local is cleared along with the slot because the branches below test the local.
    crown = kNoone;
    SelfSet(self, kSlot_my_tree_top, kNoone);
  }
  trace.Line(4);
  double scale = SelfGet(self, kSlot_scale_t);
  // Each step closes a tenth of the gap to full size: 0, 0.1, 0.19, 0.271 and so on, nearing 1
  // without passing it.
  SelfSet(self, kSlot_scale_t, scale + (1 - scale) * 0.1);
  trace.Line(5);
  if (crown == kNoone) {
    SelfSet(self, kSlot_grav, 0.5);
    SelfSet(self, kSlot_do_collision, 1);
  } else {
    SetDepth(self, GetBuiltin(crown, g_VAR_depth) - 10);
    SelfSet(self, kSlot_grav, 0);
    Script(osl_Script_spring_to_point, self, other,
           {double(me), X(crown) + SelfGet(self, kSlot_tree_top_offset_x), Y(crown) + SelfGet(self, kSlot_tree_top_offset_y),
            Get(crown, kSlot_z) + SelfGet(self, kSlot_tree_top_offset_z), 1, 0.9});
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.9);
    double ch = Get(crown, kSlot_hspd), cv = Get(crown, kSlot_vspd);
    // This is the squared horizontal speed, so the limit of 7 means about 2.65: a crown moving by
    // (2, 2) gives 8 and lets go, one moving by (2, 1) gives 5 and holds.
    double s = ch * ch + cv * cv;
    SelfSet(self, kSlot_do_collision, 0);
    int tree = RefAt(crown, kSlot_parent);
    bool picked = Above(SelfGet(self, kSlot_pick_up_count), 0);
    if ((Above(Get(tree, kSlot_grow_t), 0.9) && Above(s, 7)) || picked) {
      SelfSet(self, kSlot_my_tree_top, kNoone);
      // Only a shaken apple takes over half the crown's velocity. Either way gravity and collision
      // stay off until the next Step finds no crown.
      if (Same(SelfGet(self, kSlot_pick_up_count), 0)) {
        SelfSet(self, kSlot_hspd, SelfGet(self, kSlot_hspd) + ch * 0.5);
        SelfSet(self, kSlot_vspd, SelfGet(self, kSlot_vspd) + cv * 0.5);
      }
    }
  }
  trace.Line(6);
  // The slot is read again because the release above clears it but leaves the local crown
  // unchanged.
  if (SelfRef(self, kSlot_my_tree_top) == kNoone) ScriptAt(kScript_collide_boundary, self, other, {});
}

void osl_Object_obj_apple_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_apple_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double radius = SelfGet(self, kSlot_radius), scale = SelfGet(self, kSlot_scale_t);
  trace.Line(1);
  DrawColour(self, other, Colour(self, other, 0xFF515D));
  trace.Line(2);
  Script(osl_Script_circle, self, other, {x, y, z, radius * scale, 0.95, 1, 0, 1});
  trace.Line(3);
  // The last carried angle stays in the slot, so the stalk keeps its direction once the apple is
  // put down.
  if (Above(SelfGet(self, kSlot_pick_up_count), 0)) SelfSet(self, kSlot_angle, SelfGet(self, kSlot_pick_up_angle));
  trace.Line(4);
  double spd = Script(osl_Script_point_dist, self, other, {0, 0, SelfGet(self, kSlot_hspd), SelfGet(self, kSlot_vspd)});
  double angle = SelfGet(self, kSlot_angle);
  DrawColour(self, other, Colour(self, other, 0x7F5454));
  // For a full-grown apple of radius 15 at rest the stalk runs from z + 15 to z + 25 and leans one
  // unit along angle; speed lengthens the lean.
  Script(osl_Script_line, self, other,
         {x, y, z + radius, x + QXOSL_lengthdir_x(static_cast<float>(spd + 1), static_cast<float>(angle)) * scale,
          y + QXOSL_lengthdir_y(static_cast<float>(spd + 1), static_cast<float>(angle)) * scale,
          z + (radius + 10 + SelfGet(self, kSlot_zspd)) * scale, 3 * scale, 0});
}
