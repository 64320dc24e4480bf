// gamepad_virtual.cpp -- virtual game controllers on SDL's virtual joystick
// driver; each handle keeps its opened joystick for setting values.
#include "engine/platform/gamepad_virtual.h"

#include <SDL.h>

namespace {

constexpr int kMaxVirtualPads = 8;

struct VirtualPad {
  int device = -1;
  SDL_Joystick* joystick = nullptr;
};
VirtualPad s_pads[kMaxVirtualPads];

VirtualPad* PadOf(int handle) {
  if (handle < 0 || handle >= kMaxVirtualPads || s_pads[handle].joystick == nullptr) return nullptr;
  return &s_pads[handle];
}

}  // namespace

int VirtualPad_Attach() {
  int handle = 0;
  while (handle < kMaxVirtualPads && s_pads[handle].joystick != nullptr) ++handle;
  if (handle == kMaxVirtualPads) return -1;
  const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                               SDL_CONTROLLER_BUTTON_MAX, 0);
  if (device < 0) return -1;
  SDL_Joystick* joystick = SDL_JoystickOpen(device);
  if (joystick == nullptr) {
    SDL_JoystickDetachVirtual(device);
    return -1;
  }
  s_pads[handle] = {device, joystick};
  return handle;
}

void VirtualPad_SetButton(int handle, VirtualPadButton button, bool down) {
  if (VirtualPad* p = PadOf(handle)) SDL_JoystickSetVirtualButton(p->joystick, button, down ? 1 : 0);
}

void VirtualPad_SetAxis(int handle, VirtualPadAxis axis, float value) {
  VirtualPad* p = PadOf(handle);
  if (p == nullptr) return;
  value = value < -1.0f ? -1.0f : value > 1.0f ? 1.0f : value;
  // The controller layer reads a trigger's full joystick range as 0 to 1.
  const bool trigger = axis == kVirtualPadLeftTrigger || axis == kVirtualPadRightTrigger;
  const float raw = trigger ? value * 65535.0f - 32768.0f : value * 32767.0f;
  SDL_JoystickSetVirtualAxis(p->joystick, axis, static_cast<Sint16>(raw < -32768.0f ? -32768.0f : raw));
}

void VirtualPad_Detach(int handle) {
  VirtualPad* p = PadOf(handle);
  if (p == nullptr) return;
  // The device index of a virtual joystick is its place in the device list.
  const SDL_JoystickID id = SDL_JoystickInstanceID(p->joystick);
  SDL_JoystickClose(p->joystick);
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (SDL_JoystickGetDeviceInstanceID(i) == id) {
      SDL_JoystickDetachVirtual(i);
      break;
    }
  }
  *p = VirtualPad{};
}
