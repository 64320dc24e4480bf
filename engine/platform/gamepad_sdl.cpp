// gamepad_sdl.cpp -- SDL game controllers as the pad source: controller i
// fills slot i with the extended layout (face buttons, shoulders, start as a
// one-update pulse, d-pad, triggers, two sticks).
#include "engine/platform/gamepad_sdl.h"

#include <SDL.h>

#include "engine/input/gamepad.h"
#include "engine/input/gamepad_mapping.h"
#include "engine/core/console.h"

namespace {

constexpr int kExtendedButtons = 23;
constexpr int kExtendedAxes = 4;

struct Slot {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID instance = -1;
  bool startWasDown = false;
};
Slot s_slots[kGamepadSlots];
bool s_open = false;

float Digital(SDL_GameController* c, SDL_GameControllerButton b) {
  return SDL_GameControllerGetButton(c, b) ? 1.0f : 0.0f;
}

float Axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  const float v = static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f;
  return v < -1.0f ? -1.0f : v;
}

void CloseSlot(Slot& slot) {
  if (slot.controller) SDL_GameControllerClose(slot.controller);
  slot = Slot{};
}

// The i-th attached game controller in device order, or -1.
int NthController(int n) {
  const int count = SDL_NumJoysticks();
  for (int i = 0; i < count; ++i) {
    if (!SDL_IsGameController(i)) continue;
    if (n-- == 0) return i;
  }
  return -1;
}

void FillPad(ZUGamePad* pad, Slot& slot) {
  SDL_GameController* c = slot.controller;
  float buttons[kExtendedButtons];
  float axes[kExtendedAxes];
  static constexpr SDL_GameControllerButton kFace[6] = {
      SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B, SDL_CONTROLLER_BUTTON_X,
      SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
  static constexpr SDL_GameControllerButton kPad[4] = {
      SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
      SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  for (int i = 0; i < 6; ++i) buttons[i] = buttons[11 + i] = Digital(c, kFace[i]);
  // Start acts like a pause button: 1 only in the update after it went down.
  const bool start = SDL_GameControllerGetButton(c, SDL_CONTROLLER_BUTTON_START) != 0;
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
  pad->Update(buttons, axes);
}

}  // namespace

void GamepadInitM() {
  ZUGamePad::SetGamePadCount(kGamepadSlots);
  rel_csol->Output("GamepadInitM");
  for (int i = 0; i < kGamepadSlots; ++i) {
    delete ZUGamePad::ms_ppGamePads[i];
    ZUGamePad::ms_ppGamePads[i] = new ZUGamePad(kExtendedButtons, kExtendedAxes);
    g_PadType[i] = 0;
  }
  s_open = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!s_open) return;
  // Oldest first, so a newer mapping of the same controller wins.
  int count = 0;
  for (SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries; m; m = m->next) ++count;
  for (int n = count - 1; n >= 0; --n) {
    SGamepadMapping* m = SGamepadMapping::s_pGPDatabaseEntries;
    for (int i = 0; i < n; ++i) m = m->next;
    if (m->text) SDL_GameControllerAddMapping(m->text);
  }
}

void GamepadQuitM() {
  for (Slot& slot : s_slots) CloseSlot(slot);
  for (int i = 0; i < ZUGamePad::msGamePadCount; ++i) {
    delete ZUGamePad::ms_ppGamePads[i];
    ZUGamePad::ms_ppGamePads[i] = nullptr;
  }
  for (int& type : g_PadType) type = 0;
  ZUGamePad::SetGamePadCount(0);
  rel_csol->Output("GamepadQuitM\n");
  if (s_open) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  s_open = false;
}

void GamepadUpdateM() {
  if (!s_open) return;
  SDL_GameControllerUpdate();
  for (int i = 0; i < kGamepadSlots && i < ZUGamePad::msGamePadCount; ++i) {
    ZUGamePad* pad = ZUGamePad::ms_ppGamePads[i];
    if (!pad) continue;
    Slot& slot = s_slots[i];
    const int device = NthController(i);
    if (device < 0) {
      CloseSlot(slot);
      g_PadType[i] = 0;
      if (pad->IsConnected()) {
        pad->SetDeviceId("");
        pad->SetConnected(false);
      }
      continue;
    }
    if (SDL_JoystickGetDeviceInstanceID(device) != slot.instance) {
      // Another controller took this position: the old one is lost first.
      CloseSlot(slot);
      if (pad->IsConnected()) pad->SetConnected(false);
      slot.controller = SDL_GameControllerOpen(device);
      slot.instance = SDL_JoystickGetDeviceInstanceID(device);
    }
    if (!slot.controller) {
      g_PadType[i] = 0;
      if (!pad->IsConnected()) {
        pad->SetDeviceId("Unrecognised Controller");
        pad->SetConnected(true);
      }
      continue;
    }
    g_PadType[i] = 2;
    pad->UpdateCounts(kExtendedButtons, kExtendedAxes);
    if (!pad->IsConnected()) {
      pad->SetDeviceId("iOS Extended Controller");
      pad->SetConnected(true);
    }
    FillPad(pad, slot);
  }
}

bool GamepadSupportedM() { return true; }
void GamepadReportFailureM() {}

int TranslateGamepadButtonM(int device, int constant) { return TranslateIOSGamepadButton(device, constant); }
int TranslateGamepadAxisM(int device, int constant) { return TranslateIOSGamepadAxis(device, constant); }

void GamepadMappingAddedM(const char* text) {
  if (s_open && text) SDL_GameControllerAddMapping(text);
}
