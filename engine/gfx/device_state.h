// device_state.h -- the few flags of the graphics device that every part of
// the renderer reads: device open, GLSL layer, render target, device size.
#pragma once

#include "engine/datafile/game_header.h"


#include <cstdint>

extern bool g_GraphicsInitialised;  // the device is open
extern bool g_UsingGL2;             // the GLSL device layer draws
extern bool g_SupportVBOs;          // buffer objects are available
extern int g_RenderTargetActive;    // 1 drawing to the window, -1 to a surface
extern int g_DeviceWidth;           // size of the window's frame buffer
extern int g_DeviceHeight;
// Cuts a rectangle of the window's frame buffer to the part inside it (a
// negative corner moves in, the far sides stop at the device's edges); the
// width or height may come out at 0 or below when nothing is left.
inline void Device_ClipRect(int& x, int& y, int& w, int& h) {
  if (x < 0) {
    w += x;
    x = 0;
  }
  if (y < 0) {
    h += y;
    y = 0;
  }
  if (w > g_DeviceWidth - x) w = g_DeviceWidth - x;
  if (h > g_DeviceHeight - y) h = g_DeviceHeight - y;
}
extern bool GR_3DMode;              // legacy 3D mode switch
extern bool g_InterpolatePixels;    // the data file's interpolation option
extern bool g_KeepAspectRatio;      // the application surface is letterboxed in the window

// A device reset asked for: 2 or more partial (the frame loop counts down),
// 1 full, 0 none.
extern int g_DoReset;
