// neighbour_room.h -- the game's fixture room for the neighbour: the player
// and the neighbour made through their real Create chains, both at rest on
// the ground and knowing each other as the body step names them, with
// helpers that run the AI step, read and set its state and place instances.
#pragma once

#include <string>

#include "game/neighbour/neighbour.h"
#include "tests/game/character/character_room.h"
#include "tests/game/neighbour/script_log.h"

namespace gametest {

class NeighbourRoom : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    MakePlayer(0, 0);
    buurman_ = Character(kObject_buurman, 100, 0);
    bhead_ = HeadOf(buurman_);
    game::Set(buurman_, kSlot_buur, kObject_man);
    game::Set(man_, kSlot_buur, kObject_buurman);
    Rest(buurman_);
    Rest(man_);
    game::Set(buurman_, kSlot_on_ground, 1);
    game::Set(man_, kSlot_on_ground, 1);
    // The fixture's helper is the only instance of object 113: the
    // keep-away centre, at the origin.
  }
  void Rest(int character) const {
    for (int id : {character, HeadOf(character)})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  }
  CInstance* B() const { return Instance_Find(buurman_); }
  // One AI step of the neighbour.
  void Logic() {
    QXRValue r;
    osl_Script_buurman_logic(B(), B(), r, 0, nullptr);
  }
  double N(int slot) const { return game::Get(buurman_, slot); }
  void SetN(int slot, double v) const { game::Set(buurman_, slot, v); }
  std::string NText(int slot) const { return game::neighbour::Text(buurman_, slot); }
  std::string State() const { return NText(kSlot_state); }
  void SetState(const char* state, const char* next = "") const {
    game::SetText(buurman_, kSlot_state, state);
    game::SetText(buurman_, kSlot_next_state, next);
  }
  static void Place(int id, double x, double y, double z = 0) {
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
    game::Set(id, kSlot_z, z);
  }
  // The neighbour's navel, from which it measures its reach.
  void Navel(double x, double y, double z) const {
    SetN(kSlot_navel_x, x);
    SetN(kSlot_navel_y, y);
    SetN(kSlot_navel_z, z);
  }
  // A plain item of the object at (x, y, z) with the protocol's flags the
  // AI reads.
  static int Item(int object, double x, double y, double z = 0, double radius = 10) {
    int id = Make(object, x, y);
    Place(id, x, y, z);
    for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd, kSlot_sleep_item, kSlot_is_capsule, kSlot_til_samen,
                     kSlot_is_tool, kSlot_giveable, kSlot_ingegraven, kSlot_pick_up_count})
      game::Set(id, slot, 0);
    game::Set(id, kSlot_radius, radius);
    game::Set(id, kSlot_my_tree, game::kNoone);
    game::Set(id, kSlot_my_tree_top, game::kNoone);
    return id;
  }
  void Holds(int character, int item) const { game::Set(character, kSlot_item, item); }

  int buurman_ = -1, bhead_ = -1;
};

// The character actions and the fence probe other code owns, logged.
inline std::initializer_list<int> kActions = {kScript_man_jump, kScript_man_let_go, kScript_man_pick_up,
                                              kScript_collide_hek, kScript_man_logic};

}  // namespace gametest
