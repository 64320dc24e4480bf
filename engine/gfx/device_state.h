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
  // Worked in 64 bits: a corner and a size near the int range's ends.
  int64_t x0 = x, y0 = y, w0 = w, h0 = h;
  if (x0 < 0) {
    w0 += x0;
    x0 = 0;
  }
  if (y0 < 0) {
    h0 += y0;
    y0 = 0;
  }
  if (w0 > g_DeviceWidth - x0) w0 = g_DeviceWidth - x0;
  if (h0 > g_DeviceHeight - y0) h0 = g_DeviceHeight - y0;
  x = static_cast<int>(x0);
  y = static_cast<int>(y0);
  w = w0 < 0 ? 0 : static_cast<int>(w0);
  h = h0 < 0 ? 0 : static_cast<int>(h0);
}
extern bool GR_3DMode;              // legacy 3D mode switch
extern bool g_InterpolatePixels;    // the data file's interpolation option
extern bool g_KeepAspectRatio;      // the application surface is letterboxed in the window

// A device reset asked for: 2 or more partial (the frame loop counts down),
// 1 full, 0 none.
extern int g_DoReset;
