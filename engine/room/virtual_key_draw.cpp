// virtual_key_draw.cpp -- the shown virtual keys as white rectangles in the
// debug overlay's pixel space.
#include "engine/room/virtual_key_draw.h"

#include "engine/gfx/batch.h"
#include "engine/gfx/debug_overlay.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/gui_view.h"

void IO_Render() {
  if (g_pVirtualKeys == nullptr) return;
  int shown = 0;
  for (int i = 0; i < g_NumSoftwareKeys; ++i) shown += (g_pVirtualKeys[i].flags & 2) != 0;
  if (shown == 0) return;
  const float guiW = static_cast<float>(g_GUI_Width == -1 ? g_DeviceWidth : g_GUI_Width);
  const float guiH = static_cast<float>(g_GUI_Height == -1 ? g_DeviceHeight : g_GUI_Height);
  // A GUI without width or height places no key: nothing is drawn (the
  // vertices taken from the batch would be left unset).
  if (!(guiW > 0 && guiH > 0)) return;
  int ox = 0, oy = 0, right = 0, bottom = 0;
  Get_FullScreenOffset(ox, oy, right, bottom);
  const float spanW = static_cast<float>(g_DeviceWidth - 2 * ox), spanH = static_cast<float>(g_DeviceHeight - 2 * oy);
  GraphicsPerf::BeginDebugDraw();
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 24, shown * 6));
  if (v != nullptr) {
    for (int i = 0; i < g_NumSoftwareKeys; ++i) {
      const SVirtualKeyDef& k = g_pVirtualKeys[i];
      if ((k.flags & 2) == 0) continue;
      const float l = static_cast<float>(k.x) / guiW * spanW + static_cast<float>(ox);
      const float r = static_cast<float>(k.right) / guiW * spanW + static_cast<float>(ox);
      const float t = static_cast<float>(k.y) / guiH * spanH + static_cast<float>(oy);
      const float b = static_cast<float>(k.bottom) / guiH * spanH + static_cast<float>(oy);
      const float corners[6][2] = {{l, t}, {r, t}, {r, b}, {r, b}, {l, b}, {l, t}};
      for (const auto& c : corners) *v++ = {c[0], c[1], 0.5f, 0xFFFFFFFFu, 0, 0};
    }
  }
  GraphicsPerf::EndDebugDraw();
}
