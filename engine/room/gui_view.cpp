// gui_view.cpp -- the GUI transform, the view of the GUI passes and the
// hardware cursor quad.
#include "engine/room/gui_view.h"

#include <cmath>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/window_view.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/room/room_draw.h"
#include "engine/sprite/sprite_rect.h"

// Turns the GUI size, scale and offset settings into the view matrix of the GUI, its inverse and
// the room extents. CalcGUITransformMat computes both matrices, ApplyGUITransform installs them,
// and the scale and offset it hands back feed SetGUIExtents, so drawing, g_ScreenToGUITransform
// and extents stay in step. Code that changes one of the settings has to run Calc_GUI_Scale or
// SetGuiView before the change takes effect.
int g_GUI_Width = -1, g_GUI_Height = -1;
bool g_GUI_Maximise = false;
float g_GUI_Xoffset = kNoGUIOffset, g_GUI_Yoffset = kNoGUIOffset, g_GUI_X_Scale = 1, g_GUI_Y_Scale = 1;
bool g_InGUI_Zone = false;
Texture* g_pHardwareCursorTexture = nullptr;

namespace {

// Room extents of the GUI: the window in GUI coordinates.
void SetGUIExtents(float xs, float ys, float xo, float yo) {
  float dw = static_cast<float>(g_DeviceWidth), dh = static_cast<float>(g_DeviceHeight);
  tagQXRECT rect;
  // Rounding goes outwards, down here and up for right and bottom, so a partly shown GUI unit is
  // still inside. For a 1280 pixel window with scale 2 and offset -640, left is (-640 + 640) / 2 =
  // 0 and right is (640 + 640) / 2 = 640.
  rect.left = static_cast<int>(std::floor((-dw / 2 - xo) / xs));
  rect.top = static_cast<int>(std::floor((-dh / 2 - yo) / ys));
  rect.right = static_cast<int>(std::ceil((dw / 2 - xo) / xs));
  rect.bottom = static_cast<int>(std::ceil((dh / 2 - yo) / ys));
  RoomDraw_SetExtents(rect);
}

// Makes the GUI transform current as the view matrix; answers its parts.
void ApplyGUITransform(float* xs, float* ys, float* xo, float* yo) {
  qxMatrix gui, screen;
  CalcGUITransformMat(gui, screen, *xs, *ys, *xo, *yo);
  for (int i = 0; i < 16; ++i) g_ScreenToGUITransform[i] = screen.m[i / 4][i % 4];
  Graphics::SetMatrix(MATRIX_VIEW, gui.Data());
}

}  // namespace

// Repeats the initial values given above, so the two places must be changed together; the zone
// flag and the cursor texture are left alone.
void GUIView_Reset() {
  g_GUI_Width = g_GUI_Height = -1;
  g_GUI_Maximise = false;
  g_GUI_Xoffset = g_GUI_Yoffset = kNoGUIOffset;
  g_GUI_X_Scale = g_GUI_Y_Scale = 1;
}

void CalcGUITransformMat(qxMatrix& gui, qxMatrix& screen, float& xs, float& ys, float& xo, float& yo) {
  gui.SetIdentity();
  screen.SetIdentity();
  bool noSurface = g_ApplicationSurface == kNoApplicationSurface;
  // An unset size follows the window instead when there is no application surface. A size of 0
  // counts as set.
  float gw = static_cast<float>(g_GUI_Width >= 0 ? g_GUI_Width : (noSurface ? g_DeviceWidth : g_ApplicationWidth));
  float gh = static_cast<float>(g_GUI_Height >= 0 ? g_GUI_Height : (noSurface ? g_DeviceHeight : g_ApplicationHeight));
  int left, top, right, bottom;
  Get_FullScreenOffset(left, top, right, bottom);
  float dw = static_cast<float>(g_DeviceWidth), dh = static_cast<float>(g_DeviceHeight);
  if (g_GUI_Maximise) {
    // Coordinates are centred on the window, so half its size is taken off: an offset of 20 in a
    // 1280 pixel window gives -620.
    xo = (g_GUI_Xoffset == kNoGUIOffset ? 0.0f : g_GUI_Xoffset) - std::floor(dw / 2);
    yo = (g_GUI_Yoffset == kNoGUIOffset ? 0.0f : g_GUI_Yoffset) - std::floor(dh / 2);
    xs = g_GUI_X_Scale;
    ys = g_GUI_Y_Scale;
  } else {
    float shownW = static_cast<float>(right - left), shownH = static_cast<float>(bottom - top);
    // The GUI is stretched over the shown part of the window: 960 shown pixels and a GUI width of
    // 320 give scale 3 and offset -480.
    xs = shownW / gw;
    ys = shownH / gh;
    xo = -std::floor(shownW / 2);
    yo = -std::floor(shownH / 2);
  }
  gui.m[0][0] = xs;
  gui.m[1][1] = ys;
  gui.m[3][0] = xo;
  gui.m[3][1] = yo;
  // Moves GUI depth 0 to 1, the near plane of the projection in SetGuiView; the inverse takes the
  // 1 off again.
  gui.m[3][2] = 1;
  screen.m[0][0] = 1 / xs;
  screen.m[1][1] = 1 / ys;
  // Window pixels count from the left edge, not the centre, hence the extra half window. With a
  // 1280 pixel window, scale 3 and offset -480, pixel 160 gives (160 - 640 + 480) / 3 = 0.
  screen.m[3][0] = -(dw / 2 + xo) / xs;
  screen.m[3][1] = -(dh / 2 + yo) / ys;
  screen.m[3][2] = -1;
}

void SetGuiView() {
  GR_D3D_Set_View_Port(0, 0, g_DeviceWidth, g_DeviceHeight);
  qxMatrix projection;
  // The height passed on is positive when g_RenderTargetActive is negative and negative otherwise,
  // which turns the picture over vertically between the two cases.
  float sign = g_RenderTargetActive < 0 ? -1.0f : 1.0f;
  qxMatrix::OrthoLH(&projection, static_cast<float>(g_DeviceWidth), -static_cast<float>(g_DeviceHeight) * sign, 1,
                    32000);
  Graphics::SetMatrix(MATRIX_PROJECTION, projection.Data());
  Calc_GUI_Scale();
}

void Calc_GUI_Scale() {
  float xs, ys, xo, yo;
  ApplyGUITransform(&xs, &ys, &xo, &yo);
  SetGUIExtents(xs, ys, xo, yo);
}

void DrawHardwareCursor(float x, float y, float alpha) {
  if (g_pHardwareCursorTexture == nullptr) return;
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, g_pHardwareCursorTexture, 24, 6));
  if (v == nullptr) return;
  // The fraction is cut off, so 0.5 gives 127; the clamp then brings 1.5, which gives 382, down to
  // 255.
  int a = static_cast<int>(alpha * 255.0f);
  a = a < 0 ? 0 : (a > 255 ? 255 : a);
  uint32_t colour = (static_cast<uint32_t>(a) << 24) | 0xFFFFFFu;
  float l = x - 32, t = y - 32, r = x + 32, b = y + 32;
  v[0] = {l, t, 1, colour, 0, 0};
  v[1] = {r, t, 1, colour, 1, 0};
  v[2] = {l, b, 1, colour, 0, 1};
  v[3] = {l, b, 1, colour, 0, 1};
  v[4] = {r, t, 1, colour, 1, 0};
  v[5] = {r, b, 1, colour, 1, 1};
}
