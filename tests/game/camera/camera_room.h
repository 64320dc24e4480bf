// camera_room.h -- the game's fixture room with the camera given its real
// Create, whole frames stepped with input sent as the window system sends
// it, virtual gamepads, and the arenas, markers and player character the
// camera follows.
#pragma once

#include <map>
#include <string>

#include "engine/gfx/device.h"
#include "engine/input/gamepad_source.h"
#include "engine/platform/gamepad_virtual.h"
#include "game/camera/camera.h"
#include "tests/app/input_test_events.h"
#include "tests/game/game_room.h"

void osl_Object_o_camera_Create_0(CInstance* self, CInstance* other);

namespace gametest {

class CameraRoom : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    // The offscreen window never has focus; pads must still report.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    GamepadInitM();
    // What the world's Create gives the variables the camera and the
    // arenas read: the music switch and the orchard goal's centre.
    game::Set(game::kWorld, kSlot_music_on, 1);
    game::Set(game::kWorld, kSlot_orchard_check_x, -643);
    game::Set(game::kWorld, kSlot_orchard_check_y, 543);
    osl_Object_o_camera_Create_0(Cam(), nullptr);
    // The fixture's script caller is a camera arena; far away it holds
    // no one.
    Place(self_, -100000, -100000);
  }
  void TearDown() override {
    // Every key still down is let go, however it was pressed, so that the
    // next case in the process starts with none held.
    const std::map<SDL_Scancode, SDL_Keycode> down = KeysDown();
    for (const auto& [code, sym] : down) Key(code, sym, false);
    heldKeys_.clear();
    for (int pad : pads_)
      if (pad >= 0) VirtualPad_Detach(pad);
    GamepadQuitM();
    GameRoom::TearDown();
    GR_D3D_End();  // with the application surface the frames made
  }

  CInstance* Cam() const { return Instance_Find(camera_); }
  double C(int slot) const { return game::Get(camera_, slot); }
  double CAt(int slot, int i) const { return game::GetAt(camera_, slot, i); }
  void SetC(int slot, double v) { game::Set(camera_, slot, v); }
  std::string Text(int id, int slot, int index) const {
    QXRValue v;
    game::GetValueAt(id, slot, index, &v);
    const char* s = QXGetString(&v, 0);
    return s ? s : "";
  }
  std::string CText(int slot, int index) const { return Text(camera_, slot, index); }
  std::string MenuText(int item, int page) const { return CText(kSlot_menu_main, item * ARRAY_INDEX_ROW + page); }

  // One frame: the window system's events handed over, then a game step.
  static void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) {
      InputView_UpdateEvents();
      DoAStep();
    }
  }
  static void Key(SDL_Scancode scancode, SDL_Keycode sym, bool down) {
    Send(KeyEvent(down ? SDL_KEYDOWN : SDL_KEYUP, scancode, sym));
    if (down)
      KeysDown()[scancode] = sym;
    else
      KeysDown().erase(scancode);
  }
  // The keys sent down and not yet up, by scancode.
  static std::map<SDL_Scancode, SDL_Keycode>& KeysDown() {
    static std::map<SDL_Scancode, SDL_Keycode> down;
    return down;
  }
  // Keys held down and let go by scancode, each sent only when it changes;
  // whatever is still held is let go at tear-down.
  void HoldKey(SDL_Scancode code, bool down) {
    bool& held = heldKeys_[code];
    if (held == down) return;
    held = down;
    Key(code, SDL_GetKeyFromScancode(code), down);
  }
  // The arrows that walk the character along the world direction (dx, dy)
  // under the camera's turn: the inverse of the turn the logic applies.
  void HoldArrows(double dx, double dy) {
    double ix = dx * C(kSlot_m00) + dy * C(kSlot_m10), iy = dx * C(kSlot_m01) + dy * C(kSlot_m11);
    HoldKey(SDL_SCANCODE_RIGHT, ix > 0.38);
    HoldKey(SDL_SCANCODE_LEFT, ix < -0.38);
    HoldKey(SDL_SCANCODE_DOWN, iy > 0.38);
    HoldKey(SDL_SCANCODE_UP, iy < -0.38);
  }
  // A key pressed in one frame and released before the next.
  static void Tap(SDL_Scancode scancode, SDL_Keycode sym) {
    Key(scancode, sym, true);
    Frame();
    Key(scancode, sym, false);
  }

  int AttachPad() {
    int pad = VirtualPad_Attach();
    EXPECT_GE(pad, 0);
    pads_.push_back(pad);
    GamepadUpdateM();
    return pad;
  }

  // The player character at (x, y), under control, standing on nothing.
  int Man(double x, double y) {
    int man = Make(kObject_man, x, y);
    Place(man, x, y);
    game::Set(man, kSlot_controlled, 1);
    game::Set(man, kSlot_staat_op, game::kNoone);
    return man;
  }
  // The go-kart at (x, y) on the ground, with what its own Create and Draw
  // (not built here) give a character standing on it: a standable beam
  // leader at rest with its other end, heading 0, its steering point at its
  // centre.
  static int Kart(double x, double y) {
    int kart = Make(kObject_obj_skelter, x, y);
    int ander = Make(kObject_obj_moveable, x, y);
    for (int slot : {kSlot_z, kSlot_hspd, kSlot_vspd, kSlot_zspd, kSlot_angle, kSlot_rij_angle, kSlot_real_speed,
                     kSlot_trapper_rot, kSlot_stuur_z})
      game::Set(kart, slot, 0);
    game::Set(kart, kSlot_is_capsule, 1);
    game::Set(kart, kSlot_standable, 1);
    game::Set(kart, kSlot_sta_z_offset, -40);
    game::Set(kart, kSlot_ander, ander);
    game::Set(kart, kSlot_stuur_x, x);
    game::Set(kart, kSlot_stuur_y, y);
    return kart;
  }
  static void Place(int id, double x, double y) {
    game::SetBuiltin(id, g_VAR_x, x);
    game::SetBuiltin(id, g_VAR_y, y);
  }
  // Destroys an instance, or every instance of an object.
  void Destroy(int target) {
    game::With(Cam(), Cam(), target, [](CInstance* s, CInstance* o) {
      QXRValue* none[1] = {nullptr};
      QXOSL_instance_destroy(s, o, 0, none);
    });
  }
  // An instance of the object placed at (x, y) with its Create run there.
  static int At(int object, double x, double y) { return Make(object, x, y); }

  std::vector<int> pads_;
  std::map<SDL_Scancode, bool> heldKeys_;
};

}  // namespace gametest
