// body_step.cpp -- the body step both characters share, run from each
// character's own Step: the inherited beam-end step, the other character,
// the body frame, the checks that drop a lost support or a destroyed item,
// and the entry onto a support with the step's stance point.
#include "game/character/character.h"
#include "game/physics/physics_support.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kCart = kObject_obj_karretje;

// Values that live for one body step.
struct BodyStep {
  Vec3 stance = {0, 0, 0};
};

bool Exists(CInstance* self, CInstance* other, int id) { return QXOSL_instance_exists(self, other, id); }
bool ExistsReal(CInstance* self, CInstance* other, int id) {
  return Truthy(Script(osl_Script_instance_exists_real, self, other, {static_cast<double>(id)}));
}
int ObjectOf(int id) { return static_cast<int>(GetBuiltin(id, g_VAR_object_index)); }

// The other character, as an object index: the neighbour for the player
// character, the player character for any other; noone when none is active.
void FindOther(CInstance* self, CInstance* other) {
  int buur = kObject_man;
  if (ObjectOf(SelfId(self)) == kObject_man) buur = kObject_buurman;
  if (!Exists(self, other, buur)) buur = kNoone;
  SelfSet(self, kSlot_buur, buur);
}

// Drops the support of a rider, a support gone or culled, one the other
// character holds (itself or the beam it ends), and for the computer
// neighbour any support but the cart unless it is on its way to the cart.
void CheckSupport(CInstance* self, CInstance* other) {
  if (Truthy(SelfGet(self, kSlot_op_schouders))) SelfSet(self, kSlot_staat_op, kNoone);
  int support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  if (!Exists(self, other, support)) SelfSet(self, kSlot_staat_op, kNoone);
  support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  int buur = static_cast<int>(SelfGet(self, kSlot_buur));
  // Through noone there is no other character and no item to read.
  if (!Same(support, kNoone) && !Same(buur, kNoone)) {
    int held = static_cast<int>(Get(buur, kSlot_item));
    if (!Same(held, kNoone) && ExistsReal(self, other, held)) {
      if (Same(held, support) || (Truthy(Get(held, kSlot_is_capsule)) && Same(Get(held, kSlot_ander), support)))
        SelfSet(self, kSlot_staat_op, kNoone);
    }
  }
  support = static_cast<int>(SelfGet(self, kSlot_staat_op));
  if (!Same(support, kNoone) && Truthy(Get(RefIn(self, kSlot_camera), kSlot_tamber_AI)) &&
      ObjectOf(SelfId(self)) == kObject_buurman && !Truthy(SelfGet(self, kSlot_ga_naar_karretje)) &&
      ObjectOf(support) != kCart)
    SelfSet(self, kSlot_staat_op, kNoone);
}

// A destroyed item is let go; a culled one stays held.
void CheckItem(CInstance* self, CInstance* other) {
  if (!ExistsReal(self, other, static_cast<int>(SelfGet(self, kSlot_item)))) SelfSet(self, kSlot_item, kNoone);
}

// On a support the character's own gravity is cancelled for this step and
// the stance point starts at the support.
void EnterSupport(CInstance* self, BodyStep* step) {
  SelfSet(self, kSlot_zspd, SelfGet(self, kSlot_zspd) + SelfGet(self, kSlot_grav));
  step->stance = NodePos(static_cast<int>(SelfGet(self, kSlot_staat_op)));
}

}  // namespace

void osl_Object_man_parent_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Step_0");
  BodyStep step;
  trace.Line(1);
  QXOSL_event_inherited(self, other);
  trace.Line(2);
  FindOther(self, other);
  trace.Line(3);
  Script(osl_Script_man_set_positioning_vars, self, other, {});
  trace.Line(4);
  CheckSupport(self, other);
  trace.Line(5);
  CheckItem(self, other);
  trace.Line(6);
  if (!Same(SelfGet(self, kSlot_staat_op), kNoone)) EnterSupport(self, &step);
}
