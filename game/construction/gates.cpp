// gates.cpp -- a gate leaf held at its hinge point while its free end can be
// taken and swung on the ground plane, and an old fence piece that stands
// still as a static body to stand on away from its ends. Neither is drawn.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

void osl_Object_obj_hek_gate_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_gate_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  // The other end is looked up only after the inherited Create has run, and the values set below
  // replace whatever that Create gave the same slots.
  int ander = SelfRef(self, kSlot_ander);
  auto both = [&](int slot, double mine, double theirs) {
    Set(me, slot, mine);
    Set(ander, slot, theirs);
  };
  trace.Line(2);
  both(kSlot_til_samen, 0, 0);
  SelfSet(self, kSlot_set_ander_pos, 0);
  // Only the free end counts as an item; the hinge end, this instance, does not.
  both(kSlot_is_item, 0, 1);
  both(kSlot_radius, 14, 14);
  both(kSlot_ground_z, 21, 21);
  both(kSlot_mass, 5, 5);
  SelfSet(self, kSlot_min_sta_t, 0);
  SelfSet(self, kSlot_max_sta_t, 1);
  SelfSet(self, kSlot_sta_radius, 2);
  // The hinge point is the place of creation, stored once; Step pulls this end back to it.
  SelfSet(self, kSlot_attach_x, X(me));
  SelfSet(self, kSlot_attach_y, Y(me));
  both(kSlot_grav, 0, 0);
  SelfSet(self, kSlot_rigidity, 0.95);
  SelfSet(self, kSlot_collide_only_with_statics, 0);
  both(kSlot_do_collision, 1, 1);
  Set(ander, kSlot_collide_only_with_statics, 0);
  SetText(ander, kSlot_custom_talk, "hold gate");
}

void osl_Object_obj_hek_gate_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_gate_Step_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  // The spring acts on the hinge end alone, so the free end can swing. Its target height of 0 has
  // no lasting effect on z, which is overwritten below.
  Script(osl_Script_spring_to_point, self, other,
         {double(me), SelfGet(self, kSlot_attach_x), SelfGet(self, kSlot_attach_y), 0, 0, 0.95});
  // Damps the hinge end only: a speed of 10 leaves here as 8.
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) SelfSet(self, slot, SelfGet(self, slot) * 0.8);
  trace.Line(3);
  double ground = SelfGet(self, kSlot_ground_z);
  // Set last, so height changes from the inherited step or the spring are dropped. Both ends take
  // this end's ground_z, 21 from Create.
  SelfSet(self, kSlot_z, ground);
  Set(SelfRef(self, kSlot_ander), kSlot_z, ground);
}

void osl_Object_obj_hek_gate_Draw_0(CInstance*, CInstance*) {}

void osl_Object_obj_hek_oud_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_hek_oud_Create_0");
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  int me = SelfId(self);
  trace.Line(2);
  Script(osl_Script_mark_as_static, self, other, {double(me)});
  SelfSet(self, kSlot_set_ander_pos, 0);
  SelfSet(self, kSlot_is_item, 0);
  Set(SelfRef(self, kSlot_ander), kSlot_is_item, 0);
  SelfSet(self, kSlot_radius, 15);
  // Leaves a tenth at each end out of the standing range, where the gate leaf allows 0 to 1.
  SelfSet(self, kSlot_min_sta_t, 0.1);
  SelfSet(self, kSlot_max_sta_t, 0.9);
  SelfSet(self, kSlot_sta_radius, 2);
}

void osl_Object_obj_hek_oud_Draw_0(CInstance*, CInstance*) {}
