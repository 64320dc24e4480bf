// actions_room.h -- the fixture room for the character's actions: the player
// character, the scripts other parts of the game own replaced by recording
// stand-ins, the neighbour made through its Create chain, and items to
// grab, carry and tie.
#pragma once

#include <memory>
#include <string>

#include "game/character/logic_stages.h"
#include "tests/game/character/character_room.h"
#include "tests/game/character/script_stand_ins.h"

namespace gametest {

class ActionsRoom : public CharacterRoom {
 protected:
  void SetUp() override {
    CharacterRoom::SetUp();
    stand_ins_ = std::make_unique<ScriptStandIns>(std::initializer_list<int>{
        kScript_nearest_item, kScript_nearest_craftable, kScript_check_craft, kScript_opgepakt, kScript_start_craft,
        kScript_connect_balken, kScript_man_pick_up, kScript_man_let_go, kScript_man_jump});
    MakePlayer(100, 100);
    talkie_ = static_cast<int>(game::Get(man_, kSlot_my_talkie));
    game::Set(talkie_, kSlot_talking, 0);
    game::Set(man_, kSlot_angle, 0);
    game::Set(man_, kSlot_item, game::kNoone);
    game::Set(man_, kSlot_buur, game::kNoone);
  }
  void TearDown() override {
    stand_ins_.reset();
    CharacterRoom::TearDown();
  }

  ScriptStandIns& StandIns() { return *stand_ins_; }

  // The character logic run directly on a character with its three
  // arguments, as its Step runs it after the body step.
  static void Logic(int character, double horizontal = 0, double vertical = 0) {
    CInstance* self = Instance_Find(character);
    game::Script(osl_Script_man_logic, self, self, {horizontal, vertical, 1});
  }
  // The owner's step clears the bubble before the logic runs.
  void LogicWithFreshBubble(double horizontal = 0, double vertical = 0) {
    game::Set(talkie_, kSlot_talking, 0);
    Logic(man_, horizontal, vertical);
  }

  // The neighbour with the protocol its Create chain gives it (the shared
  // body's Create is run here while its own Create does not run it),
  // computer-driven and idle.
  int Neighbour(double x, double y) {
    int id = Make(kObject_buurman, x, y);
    if (!game::HasNumber(id, kSlot_hoofd)) {
      CInstance* self = Instance_Find(id);
      QXOSL_event_object(self, self, kObject_man_parent, 0, 0);
    }
    game::Set(id, kSlot_camera, camera_);
    game::Set(HeadOf(id), kSlot_camera, camera_);
    game::Set(id, kSlot_controlled, 1);
    for (int slot : {kSlot_grab_pressed, kSlot_grab_down, kSlot_jump_pressed, kSlot_jump_down}) game::Set(id, slot, 0);
    if (!game::HasNumber(id, kSlot_my_talkie)) {
      int talkie = Make(kObject_talkie, x, y);
      game::Set(id, kSlot_my_talkie, talkie);
      game::Set(talkie, kSlot_talking, 0);
      SetText(id, kSlot_talk_type, "");
    }
    game::Set(id, kSlot_ai_controlled, 1);
    SetText(id, kSlot_state, "idle");
    game::Set(id, kSlot_item, game::kNoone);
    game::Set(id, kSlot_op_schouders, 0);
    game::Set(id, kSlot_angle, 0);
    for (int b : {id, HeadOf(id)})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(b, slot, 0);
    return id;
  }

  // A plain item at (x, y, z) with a name.
  static int Item(double x, double y, double z, const char* name = "stick", int object = kObject_obj_moveable) {
    int id = Node(object, x, y, z, 1, 4);
    SetText(id, kSlot_name, name);
    // The item protocol's defaults.
    for (int slot : {kSlot_is_capsule, kSlot_leader, kSlot_is_tool, kSlot_do_animation, kSlot_stop_movement,
                     kSlot_craftable, kSlot_sleep_item, kSlot_pick_up_count})
      game::Set(id, slot, 0);
    game::Set(id, kSlot_can_be_picked_up, 1);
    SetText(id, kSlot_use_type, "hold up");
    return id;
  }
  static void SetText(int id, int slot, const char* text) {
    QXRValue v(text);
    game::SetValue(id, slot, v);
  }
  static std::string TextOf(int id, int slot) {
    QXRValue v;
    QXOSL_Variable_GetValue(id, slot, ARRAY_INDEX_NONE, &v);
    if ((v.kind & KIND_MASK) != VALUE_STRING || !v.pRefString || !v.pRefString->m_thing) return "<not a string>";
    return v.pRefString->m_thing;
  }
  // The character holds the item (as a pick-up leaves it, firmly).
  void Hold(int item, double holdLerp = 1) const {
    game::Set(man_, kSlot_item, item);
    game::Set(man_, kSlot_hold_lerp, holdLerp);
  }

  std::unique_ptr<ScriptStandIns> stand_ins_;
  int talkie_ = -1;
};

}  // namespace gametest
