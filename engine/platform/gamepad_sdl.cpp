// gamepad_sdl.cpp -- SDL game controllers: controller n in device order
// fills slot n with the extended layout.
#include "engine/platform/gamepad_sdl.h"

#include <SDL.h>

namespace {

// Keeps SDL controllers open between reads and copies their state into the caller's arrays. After
// Controllers_Open succeeds, Controllers_Update refreshes SDL's state once per step, and
// Controllers_Read then finds the n-th attached controller, compares its instance id with the one
// held in the slot, reopens on a change and fills the values. The slot also carries the Start
// button's last state from one read to the next, which makes its pulse possible. Slots and the
// open flag are shared by all the functions here.
struct Slot {
  SDL_GameController* controller = nullptr;
  // SDL uses -1 for an invalid id, so an empty slot matches no attached device and its first read
  // counts as a replacement.
  SDL_JoystickID instance = -1;
  bool startWasDown = false;
};
Slot s_slots[kControllerSlots];
bool s_open = false;

float Digital(SDL_GameController* c, SDL_GameControllerButton b) {
  return SDL_GameControllerGetButton(c, b) ? 1.0f : 0.0f;
}

// SDL's range is lopsided, -32768 to 32767: the lowest value divides to slightly below -1 and is
// clamped. Triggers, which SDL reports from 0 up, come out as 0 to 1.
float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  const float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
  return v < -1.0f ? -1.0f : v;
}

void CloseSlot(Slot& slot) {
  if (slot.controller) SDL_GameControllerClose(slot.controller);
  // The reset also forgets the id and the Start state, so the next controller in this slot starts
  // fresh.
  slot = Slot{};
}

// The i-th attached game controller in device order, or -1.
int NthController(int n) {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    // Joysticks without a controller mapping do not use up a position: with a plain stick at index
    // 0 and pads at 1 and 2, n = 1 gives 2.
    if (!SDL_IsGameController(i)) continue;
    if (n-- == 0) return i;
  }
  return -1;
}

void FillValues(Slot& slot, float* buttons, float* axes) {
  SDL_GameController* c = slot.controller;
  static constexpr SDL_GameControllerButton kFace[6] = {
      SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
  static constexpr SDL_GameControllerButton kPad[4] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  // Each control is written twice: face buttons and shoulders at 0 to 5 and again at 11 to 16, the
  // d-pad below at 7 to 10 and again at 17 to 20.
  for (int i = 0; i < 6; ++i) buttons[i] = buttons[11 + i] = Digital(c, kFace[i]);
  // Start acts like a pause button: 1 only in the update after it went down.
  const bool start = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START) != 0;
  // Held over three reads, Start gives 1, 0, 0. Every read uses up the edge, so a second read in
  // the same step already sees 0.
  buttons[6] = start && !slot.startWasDown ? 1.0f : 0.0f;
  slot.startWasDown = start;
  for (int i = 0; i < 4; ++i) buttons[7 + i] = buttons[17 + i] = Digital(c, kPad[i]);
  buttons[21] = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
  buttons[22] = Axis(c, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
  // SDL's y axes already grow downwards: a stick pushed up reads negative.
  axes[0] = Axis(c, SDL_CONTROLLER_AXIS_LEFTX);
  axes[1] = Axis(c, SDL_CONTROLLER_AXIS_LEFTY);
  axes[2] = Axis(c, SDL_CONTROLLER_AXIS_RIGHTX);
  axes[3] = Axis(c, SDL_CONTROLLER_AXIS_RIGHTY);
}

}  // namespace

bool Controllers_Open() {
  // SDL counts subsystem starts; the flag keeps repeated opens to one start, matched by the one
  // quit in Controllers_Close.
  if (!s_open) s_open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  return s_open;
}

void Controllers_Close() {
  // Controllers are closed first, while the subsystem they belong to is still running.
  for (Slot& slot : s_slots) CloseSlot(slot);
  if (s_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s_open = false;
}

bool Controllers_IsOpen() { return s_open; }

void Controllers_AddMapping(const char* text) {
  if (s_open && text) SDL_GameControllerAddMapping(text);
}

void Controllers_Update() {
  if (s_open) SDL_GameControllerUpdate();
}

// The arrays are written only when the result is Read; otherwise the caller's old values remain.
ControllerRead Controllers_Read(int n, bool* replaced, float buttons[kControllerButtons],
                                float axes[kControllerAxes]) {
  *replaced = false;
  if (!s_open || n < 0 || n >= kControllerSlots) return ControllerRead::None;
  Slot& slot = s_slots[n];
  const int device = NthController(n);
  if (device < 0) {
    CloseSlot(slot);
    return ControllerRead::None;
  }
  // Positions shift when a controller leaves: if the first of two is unplugged, the second moves
  // to position 0, slot 0 sees a new id and reopens, and slot 1 is closed on its next read.
  if (SDL_JoystickGetDeviceInstanceID(device) != slot.instance) {
    CloseSlot(slot);
    *replaced = true;
    slot.controller = SDL_GameControllerOpen(device);
    // The id is stored even when opening failed, so later reads answer Unrecognised without trying
    // again or reporting a replacement until another device takes the position.
    slot.instance = SDL_JoystickGetDeviceInstanceID(device);
  }
  if (!slot.controller) return ControllerRead::Unrecognised;
  FillValues(slot, buttons, axes);
  return ControllerRead::Read;
}
