// device_reset.cpp -- the device reset a full-screen switch or a script asks
// for, run by the frame loop at the start of a frame.
#include "engine/gfx/device_reset.h"

#include "engine/core/game_format.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/transform.h"

DeviceResetHooks g_DeviceResetHooks;

bool Graphics::GraphicsReset() {
  if (g_DeviceResetHooks.graphicsReset != nullptr) g_DeviceResetHooks.graphicsReset();
  return true;
}

bool GR_D3D_Reset() {
  GR_Surface_FreeAll();
  if (!Graphics::GraphicsReset()) return false;
  Graphics::Clear(0, 1.0f, 0, 7);
  // Second-generation data sends every state again; the first generation
  // applies the settings scripts asked for.
  if (g_isVireo) {
    // Without an open device (a headless run) there are no states to send.
    if (g_GraphicsInitialised) g_States.Force();
  } else {
    GR_D3D_Settings_Init();
  }
  return true;
}

void GR_D3D_PartialReset() {}
