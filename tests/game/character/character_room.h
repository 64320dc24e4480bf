// character_room.h -- the game's fixture room for the characters: the camera
// out of its menus, and the helpers that make a character and read its
// parts.
#pragma once

#include "game/character/character.h"
#include "tests/game/game_room.h"

namespace gametest {

class CharacterRoom : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    game::Set(camera_, kSlot_menu, 0);
    game::Set(camera_, kSlot_escape_menu, 0);
    game::Set(camera_, kSlot_tamber_AI, 1);
  }

  // A character of the object at (x, y) through its real Create chain, it
  // and its head looking through the fixture's camera.
  int Character(int object, double x, double y) {
    int id = Make(object, x, y);
    game::Set(id, kSlot_camera, camera_);
    game::Set(HeadOf(id), kSlot_camera, camera_);
    return id;
  }
  static int HeadOf(int character) { return static_cast<int>(game::Get(character, kSlot_hoofd)); }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
};

}  // namespace gametest
