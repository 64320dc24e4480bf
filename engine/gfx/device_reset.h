// device_reset.h -- resetting the device: the full reset that matches the
// window's full screen to the wanted state and starts the drawing state over,
// and the partial reset of the frames before it.
#pragma once

// Frees every surface, resets the graphics (Graphics::GraphicsReset), clears
// colour, depth and stencil and sends the render states again; false when
// the graphics could not be reset.
bool GR_D3D_Reset();
// The window layer updates its size (nothing on this platform).
void GR_D3D_PartialReset();

namespace Graphics {
// The shell's reset: full screen as wind_fullscreen wants it and the swap
// interval from the vertical-sync setting (g_DeviceResetHooks); true.
bool GraphicsReset();
}  // namespace Graphics

// What the reset needs of the shell; start-up fills it (engine/app/wiring.cpp).
struct DeviceResetHooks {
  void (*graphicsReset)() = nullptr;  // GraphicsResetM
};
extern DeviceResetHooks g_DeviceResetHooks;
