// pick_up.cpp -- taking hold of an item, a beam end or the other character
// (man_pick_up), letting go of it with the handover to a neighbour whose
// hands are raised (man_let_go) and the standing jump (man_jump), with their
// sounds, the held count on the item, the picked-up tally and the end of a
// shoulder ride.
#include <algorithm>
#include <cmath>

#include "game/character/character.h"
#include "game/physics/physics_support.h"
#include "game/world/world_support.h"

using namespace game;
using namespace game_ids;

namespace {

bool IsCharacter(int id) {
  int object = ObjectOf(id);
  return object == kObject_man || object == kObject_buurman;
}

// A buried tyre or a tree's grab handle: holds that strain.
bool Heavy(int item) {
  return (ObjectOf(item) == kObject_obj_autoband && Truthy(GetOr0(item, kSlot_ingegraven))) ||
         IsText(item, kSlot_name, "tree");
}

// A sound of the character's voice at its own place: pitch man_pitch times
// a spread of 0.9 to 1.1, gain 0.05.
void Voice(CInstance* self, CInstance* other, std::initializer_list<double> sounds) {
  int me = SelfId(self);
  double sound = Choose(sounds);
  double pitch = SelfGet(self, kSlot_man_pitch) * QXOSL_random_range(0.9, 1.1);
  ScriptAt(kScript_sound_world, self, other, {X(me), Y(me), SelfGet(self, kSlot_z), sound, pitch, 0.05});
}

bool CameraDrivesNeighbour(CInstance* self) { return Truthy(Get(RefIn(self, kSlot_camera), kSlot_tamber_AI)); }

// The item's name enters the character's tally once: the player character
// and a neighbour driven by player 2 keep one, the computer neighbour none.
void Tally(CInstance* self, CInstance* other, int item) {
  QXRValue name;
  GetValueAt(item, kSlot_name, ARRAY_INDEX_NONE, &name);
  if ((name.kind & KIND_MASK) == VALUE_STRING) {
    const char* text = QXGetString(&name, 0);
    if (!text || !*text) return;
  }
  int object = ObjectOf(SelfId(self));
  if (!(object == kObject_man || (object == kObject_buurman && !CameraDrivesNeighbour(self)))) return;
  QXRValue known(0.0);
  QXRValue* args[] = {&name};
  QXOSL_CallScriptFunction(self, other, known, 1, kScript_opgepakt, args);
  if (Truthy(REAL_RValue_Ex(&known))) return;
  double count = SelfGet(self, kSlot_opgepakt_count);
  QXOSL_Variable_SetValue(self, kSlot_opgepakte_items, static_cast<int>(count), &name);
  SelfSet(self, kSlot_opgepakt_count, count + 1);
}

}  // namespace

// man_pick_up(target): takes the target while the hands are empty.
GAME_SCRIPT(man_pick_up) {
  QXStackTraceNode trace("osl_Script_man_pick_up");
  (void)argc;
  Zero(result);
  int target = ArgInt(args, 0);
  if (Same(target, kNoone) || !Same(SelfGet(self, kSlot_item), kNoone)) return result;
  trace.Line(2);
  SelfSet(self, kSlot_item, target);
  Add(target, kSlot_pick_up_count, 1);
  int me = SelfId(self);
  Vec3 at = NodePos(me), it = NodePos(target);
  trace.Line(3);
  if (Truthy(Get(target, kSlot_is_capsule))) {
    int ander = Ander(target);
    Vec3 b = NodePos(ander);
    double t = Script(osl_Script_point_line_projection_3d, self, other, {at.x, at.y, at.z, it.x, it.y, it.z, b.x, b.y, b.z, 1});
    if (ObjectOf(ander) == kObject_obj_karretje) t = 0;
    SelfSet(self, kSlot_hold_t, t);
    SelfSetAt(self, kSlot_hand_t, 0, t);
    SelfSetAt(self, kSlot_hand_t, 1, t);
  }
  trace.Line(4);
  if (IsCharacter(target)) {
    int carried = RefOf(target, kSlot_item);
    if (Same(carried, kNoone) || Truthy(Get(carried, kSlot_can_hold_while_held))) {
      Set(target, kSlot_op_schouders, 1);
      Set(target, kSlot_on_ground, 0);
      SelfSet(self, kSlot_can_be_picked_up, 0);
    }
  }
  trace.Line(5);
  SelfSet(self, kSlot_hold_dist, Script(osl_Script_point_dist_3d, self, other, {at.x, at.y, at.z, it.x, it.y, it.z}));
  SelfSet(self, kSlot_hold_lerp, 0);
  SelfSet(self, kSlot_ooo_timer, 1.5);
  trace.Line(7);
  if (Heavy(target)) {
    SelfSet(self, kSlot_ng_timer, 0);
    Voice(self, other, {101, 102});
  } else if (ObjectOf(me) == kObject_man) {
    Voice(self, other, {56, 57, 58});
  } else {
    Voice(self, other, {63, 66});
  }
  trace.Line(8);
  Tally(self, other, target);
  return result;
}

// man_let_go(): the held item goes with 30 % of its motion; any shoulder
// ride of the other character ends.
GAME_SCRIPT(man_let_go) {
  QXStackTraceNode trace("osl_Script_man_let_go");
  (void)argc;
  (void)args;
  Zero(result);
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  if (Same(item, kNoone)) return result;
  trace.Line(2);
  for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) Set(item, slot, Get(item, slot) * 0.3);
  Add(item, kSlot_pick_up_count, -1);
  if (Truthy(Get(item, kSlot_is_capsule)) && Truthy(Get(item, kSlot_is_tool))) Set(item, kSlot_do_animation, 0);
  SelfSet(self, kSlot_hold_lerp, 0);
  trace.Line(6);
  if (IsCharacter(item)) {
    Set(item, kSlot_op_schouders, 0);
    SelfSet(self, kSlot_can_be_picked_up, 1);
  }
  trace.Line(7);
  bool man = ObjectOf(SelfId(self)) == kObject_man;
  if (Heavy(item))
    Voice(self, other, {103, 104});
  else if (man)
    Voice(self, other, {59, 60});
  else
    Voice(self, other, {62});
  trace.Line(8);
  if (man && CameraDrivesNeighbour(self)) ScriptAt(kScript_buur_try_pick_up, self, other, {static_cast<double>(item)});
  trace.Line(9);
  int buur = static_cast<int>(SelfGet(self, kSlot_buur));
  if (!Same(buur, kNoone)) {
    Set(buur, kSlot_op_schouders, 0);
    Set(buur, kSlot_van_schouders_afgesprongen, 1);
  }
  SelfSet(self, kSlot_item, kNoone);
  return result;
}

// man_jump(): straight up from the ground, lower with a load, when the held
// item allows jumping.
GAME_SCRIPT(man_jump) {
  QXStackTraceNode trace("osl_Script_man_jump");
  (void)argc;
  (void)args;
  Zero(result);
  if (std::trunc(SelfGet(self, kSlot_on_ground)) < 1) return result;
  int item = static_cast<int>(SelfGet(self, kSlot_item));
  bool holding = !Same(item, kNoone);
  if (holding) {
    bool beamHolds = !Truthy(Get(item, kSlot_is_capsule)) || Truthy(GetOr0(item, kSlot_jump_met_capsule));
    if (!beamHolds || IsText(item, kSlot_use_type, "animation") || Truthy(GetOr0(item, kSlot_prevent_jump)))
      return result;
  }
  trace.Line(2);
  double load = 2 * SelfGet(self, kSlot_op_schouders) + (holding ? 4 : 0);
  double zspd = std::max(0.0, 9 - load);
  SelfSet(self, kSlot_zspd, zspd);
  Set(RefIn(self, kSlot_hoofd), kSlot_zspd, zspd);
  SelfSet(self, kSlot_on_ground, 0);
  int me = SelfId(self);
  ScriptAt(kScript_sound_world, self, other,
           {X(me), Y(me), SelfGet(self, kSlot_z), 12, SelfGet(self, kSlot_man_pitch) * 0.8, 0.15});
  return result;
}
