// device_state.h -- the few flags of the graphics device that every part of
// the renderer reads: device open, GLSL layer, render target, device size.
#pragma once

#include "engine/app/game_header.h"

#include <cstdint>

extern bool g_GraphicsInitialised;  // the device is open
extern bool g_UsingGL2;             // the GLSL device layer draws
extern bool g_SupportVBOs;          // buffer objects are available
extern int g_RenderTargetActive;    // 1 drawing to the window, -1 to a surface
extern int g_DeviceWidth;           // size of the window's frame buffer
extern int g_DeviceHeight;
extern bool GR_3DMode;              // legacy 3D mode switch
extern bool g_InterpolatePixels;    // the data file's interpolation option
extern bool g_KeepAspectRatio;      // the application surface is letterboxed in the window
extern bool g_bManualClear;         // "-intel": clear by drawing a quad
