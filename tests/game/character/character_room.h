// character_room.h -- the game's fixture room for the characters: the item
// and beam-end Creates the characters build on stand in as small test
// versions (item values at rest, a head made at the body's point), and the
// helpers that make a character and read its parts.
#pragma once

#include "game/character/character.h"
#include "tests/game/game_room.h"

namespace gametest {

// The item Create as far as the character needs it: at rest on the ground
// with its camera.
inline void StandInItemCreate(CInstance* self, CInstance*) {
  int me = game::SelfId(self);
  for (int slot : {kSlot_z, kSlot_hspd, kSlot_vspd, kSlot_zspd, kSlot_is_static, kSlot_ignore_list_length})
    game::Set(me, slot, 0);
  game::Set(me, kSlot_mass, 10);
  game::Set(me, kSlot_radius, 5);
  game::Set(me, kSlot_should_cull, 1);
  game::SetAt(me, kSlot_ignore_list, 0, game::kNoone);
  game::Set(me, kSlot_camera, game::Builtin(self, nullptr, g_FUNC_instance_find, {kObject_o_camera, 0}));
}

// The beam-end Create: the item values, then the other end made at this
// end's point.
inline void StandInCapsuleCreate(CInstance* self, CInstance* other) {
  QXOSL_event_inherited(self, other);
  int me = game::SelfId(self);
  int end = QXOSL_instance_create(static_cast<float>(game::X(me)), static_cast<float>(game::Y(me)),
                                  kObject_obj_moveable);
  game::Set(me, kSlot_ander, end);
  game::Set(me, kSlot_is_capsule, 1);
  game::Set(me, kSlot_leader, 1);
}

inline void InitWithStandIns(SLLVMVars* record) {
  Game_InitLLVM(record);
  BindStandIn(record, "osl_Object_obj_moveable_Create_0", &StandInItemCreate);
  BindStandIn(record, "osl_Object_obj_capsule_Create_0", &StandInCapsuleCreate);
}

class CharacterRoom : public GameRoom {
 protected:
  CharacterRoom() { initLLVM_ = &InitWithStandIns; }

  void SetUp() override {
    GameRoom::SetUp();
    game::Set(camera_, kSlot_menu, 0);
    game::Set(camera_, kSlot_escape_menu, 0);
    game::Set(camera_, kSlot_tamber_AI, 1);
  }

  // A character of the object at (x, y) through its real Create chain.
  static int Character(int object, double x, double y) { return Make(object, x, y); }
  static int HeadOf(int character) { return static_cast<int>(game::Get(character, kSlot_hoofd)); }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
};

}  // namespace gametest
