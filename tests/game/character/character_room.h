// character_room.h -- the game's fixture room for the characters: the camera
// out of its menus, and the helpers that make a character and read its
// parts.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "engine/platform/input_view.h"
#include "game/character/character.h"
#include "tests/game/game_room.h"

namespace gametest {

// Holds exactly the keys in down for the next input step: the keys held
// before and not now go up, the new ones go down.
inline void HoldKeys(std::vector<int>* held, std::initializer_list<int> down) {
  std::vector<int> now(down.begin(), down.end());
  for (int key : *held)
    if (std::find(now.begin(), now.end(), key) == now.end()) InputView_FakeKeyUp(key);
  for (int key : now)
    if (std::find(held->begin(), held->end(), key) == held->end()) InputView_FakeKeyDown(key);
  *held = now;
}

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
  // The player character at (x, y), it and its head at rest, in man_ and
  // head_.
  void MakePlayer(double x, double y) {
    man_ = Character(kObject_man, x, y);
    head_ = HeadOf(man_);
    Stop();
  }
  // The body at p, its head at rest length straight above.
  static void Place(int character, game::Vec3 p) {
    game::SetBuiltin(character, g_VAR_x, p.x);
    game::SetBuiltin(character, g_VAR_y, p.y);
    game::Set(character, kSlot_z, p.z);
    int head = HeadOf(character);
    game::SetBuiltin(head, g_VAR_x, p.x);
    game::SetBuiltin(head, g_VAR_y, p.y);
    game::Set(head, kSlot_z, p.z + game::Get(character, kSlot_length));
  }
  void Stop() const {
    for (int id : {man_, head_})
      for (int slot : {kSlot_hspd, kSlot_vspd, kSlot_zspd}) game::Set(id, slot, 0);
  }
  static int HeadOf(int character) { return static_cast<int>(game::Get(character, kSlot_hoofd)); }
  static double Count(int object) {
    return game::Builtin(nullptr, nullptr, g_FUNC_instance_number, {static_cast<double>(object)});
  }
  int man_ = -1, head_ = -1;
};

}  // namespace gametest
