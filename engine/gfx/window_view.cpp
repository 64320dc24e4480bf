// window_view.cpp -- window views: letterbox offsets, window-to-room and
// room-to-window conversion through a view's camera (second-generation data)
// or its view area and angle, the view under a position, mouse getters and
// the window settings.
#include "engine/gfx/window_view.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/memory_manager.h"
#include "engine/datafile/game_header.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/view_room.h"
#include "engine/input/keyboard_mouse.h"
#include "engine/platform/window_system.h"

// Maps positions between the window, the application surface and the room through a table of
// window views. A window position first loses the letterbox bars and is scaled to
// application-surface pixels, then becomes relative to the view's port, and last goes through the
// camera's inverse matrix or the view area and angle. Searches over the views also ask the room
// hooks which views are visible. Conversions write through reference parameters and may leave them
// alone on failure, so callers fill in a fallback first. The remaining functions keep window
// settings and pass some of them to the platform.
WindowView g_WindowViews[kWindowViews] = {};
int g_WindowViewCount = 0;
bool g_AppSurfaceEnabled = true, g_bUsingAppSurface = true;
int wind_regionwidth = 640, wind_regionheight = 480;
int g_WindowMinWidth = -1, g_WindowMaxWidth = -1, g_WindowMinHeight = -1, g_WindowMaxHeight = -1;
uint32_t g_OutsideViewColour = 0xFF000000u;
char* g_pWindowCaption = nullptr;
bool g_DontMoveWindow = false;
WindowViewHooks g_WindowViewHooks;

namespace {
constexpr double kPi = 3.14159265358979323846;

// Drops the fraction toward zero; values beyond the int range (or not a
// number, from an empty window) are held at the range's ends or 0.
int Truncate(double v) {
  // Only a NaN differs from itself. These tests have to come before the cast, because casting a
  // double outside the int range is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
// Nearest integer, ties to even.
int Nearest(double v) { return Truncate(std::nearbyint(v)); }

// The camera's inverse view-projection, made in double precision from its
// view and projection (the camera's own inverse is single precision).
// False when the product has no inverse.
bool InverseViewProjection(const CCamera& camera, double out[4][4]) {
  const qxMatrix view = camera.GetViewMat(), proj = camera.GetProjMat();
  double a[4][8];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      // View comes before projection because positions are row vectors, with the translation in
      // row 3.
      for (int k = 0; k < 4; ++k) sum += static_cast<double>(view.m[r][k]) * proj.m[k][c];
      a[r][c] = sum;
      a[r][4 + c] = r == c ? 1.0 : 0.0;
    }
  // Gauss-Jordan elimination on the product with an identity matrix beside it: as the left half
  // turns into the identity, the right half turns into the inverse. Taking the largest remaining
  // entry as pivot limits rounding error.
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Written as a negated comparison so that a NaN pivot also counts as having no inverse.
    if (!(std::fabs(a[pivot][c]) > 1e-300)) return false;
    if (pivot != c)
      for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
    const double d = a[c][c];
    for (int k = 0; k < 8; ++k) a[c][k] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[r][c] = a[r][4 + c];
  return true;
}

// Truncates a room position worked out through a camera's matrices. Their
// single-precision entries (2 / 320 is not exact in a float) put a position
// that is whole a hair beside it; one that close to a whole number, by
// what those entries can be off for terms of that size, is that number.
int TruncateThroughMatrix(double v, double terms) {
  const double whole = std::nearbyint(v);
  // With v at 319.99999 and terms of 320 the tolerance is about 0.00032, so the result is 320
  // where plain truncation would give 319.
  if (std::fabs(v - whole) <= 1e-6 * (1.0 + terms)) return Truncate(whole);
  return Truncate(v);
}

struct Window {
  double clientW, clientH;
  double offX, offY;
  double scaleX, scaleY;
};

// Letterbox bars while the aspect ratio is kept: false when there are none.
bool Letterbox(double devW, double devH, double* offX, double* offY, bool* sideBars) {
  *offX = *offY = 0;
  *sideBars = false;
  bool keep = g_WindowViewHooks.keepAspectRatio != nullptr && g_WindowViewHooks.keepAspectRatio();
  if (!keep || !g_bUsingAppSurface || g_ApplicationWidth <= 0 || g_ApplicationHeight <= 0) return false;
  double a = static_cast<double>(g_ApplicationWidth) / g_ApplicationHeight;
  // A window wider than the application gets side bars: 640 by 480 on a 1440 by 960 device fills
  // 1280 pixels and leaves 80 on each side. An exact fit also lands here, with bars of 0.
  if (devW / a >= devH) {
    *sideBars = true;
    *offX = Truncate((devW - devH * a) * 0.5);
  } else {
    *offY = Truncate((devH - devW * (static_cast<double>(g_ApplicationHeight) / g_ApplicationWidth)) * 0.5);
  }
  return true;
}

Window CurrentWindow() {
  Window w{};
  int cw = g_DeviceWidth, ch = g_DeviceHeight;
  // The hook may replace the client size, but the bars below are still worked out from the device
  // size.
  if (g_WindowViewHooks.clientSize != nullptr) g_WindowViewHooks.clientSize(&cw, &ch);
  w.clientW = cw;
  w.clientH = ch;
  bool side;
  Letterbox(g_DeviceWidth, g_DeviceHeight, &w.offX, &w.offY, &side);
  float sx = 1, sy = 1;
  if (g_WindowViewHooks.displayScale != nullptr) g_WindowViewHooks.displayScale(&sx, &sy);
  w.scaleX = sx;
  w.scaleY = sy;
  return w;
}

// A window position in application-surface pixels.
int AppX(const Window& w, int x) { return Truncate(g_ApplicationWidth / ((w.clientW - 2 * w.offX) * w.scaleX) * (x - w.offX)); }
int AppY(const Window& w, int y) { return Truncate(g_ApplicationHeight / ((w.clientH - 2 * w.offY) * w.scaleY) * (y - w.offY)); }

bool Convertible(int index) {
  if (index < 0 || index >= kWindowViews) return false;
  const WindowView& v = g_WindowViews[index];
  // Convert divides by the port size, so a zero width or height has to be refused here.
  return v.defined && v.portW != 0 && v.portH != 0;
}

void Convert(const Window& w, int index, int x, int y, int& rx, int& ry) {
  // The outputs stay untouched, so callers must have set them.
  if (!Convertible(index)) return;
  const WindowView& v = g_WindowViews[index];
  int px = AppX(w, x) - Truncate(v.portX);
  int py = AppY(w, y) - Truncate(v.portY);
  // These port-relative pixels are the answer if the camera turns out to be missing.
  rx = px;
  ry = py;
  if (g_isVireo) {
    CCamera* camera = g_CM.GetCamera(v.camera);
    if (camera == nullptr) return;
    double m[4][4];
    if (!InverseViewProjection(*camera, m)) {
      const qxMatrix kept = camera->GetInvViewProjMat();  // the last inverse the camera had
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = kept.m[r][c];
    }
    // Maps the port to the range -1 to 1: pixel 160 of a 640-wide port becomes -0.5.
    double nx = px / static_cast<double>(v.portW) * 2 - 1, ny = py / static_cast<double>(v.portH) * 2 - 1;
    // The second argument adds up the sizes of the terms, because the tolerance has to grow with
    // them even when they cancel out.
    rx = TruncateThroughMatrix(m[0][0] * nx + m[1][0] * ny + m[3][0],
                               std::fabs(m[0][0] * nx) + std::fabs(m[1][0] * ny) + std::fabs(m[3][0]));
    ry = TruncateThroughMatrix(m[0][1] * nx + m[1][1] * ny + m[3][1],
                               std::fabs(m[0][1] * nx) + std::fabs(m[1][1] * ny) + std::fabs(m[3][1]));
    return;
  }
  // Scales port pixels to view units: a 320-wide view on a 640-wide port turns pixel 160 into 80.
  double e = px * static_cast<double>(v.viewW) / v.portW, f = py * static_cast<double>(v.viewH) / v.portH;
  if (std::fabs(v.angle) < 0.0001f) {
    rx = Nearest(v.viewX + e);
    ry = Nearest(v.viewY + f);
    return;
  }
  // Turns about the view's centre, with the angle negated to undo the rotation in
  // GR_Window_View_Convert_World. At 90 degrees, a point 10 right of the centre maps to 10 below
  // it.
  double a = v.angle * (-kPi / 180.0), c = std::cos(a), s = std::sin(a);
  double dx = e - v.viewW / 2.0, dy = f - v.viewH / 2.0;
  rx = Nearest(v.viewX + v.viewW / 2.0 + c * dx + s * dy);
  ry = Nearest(v.viewY + v.viewH / 2.0 - s * dx + c * dy);
}

bool IsCandidate(int n) {
  if (n < 0 || n > 7 || !g_WindowViews[n].defined) return false;
  RoomViewInfo info{};
  // A view drawing into a surface of its own is left out, as is an invisible one.
  return RoomView_Get(n, &info) && info.visible && info.surface == -1;
}

bool HasRoom() {
  RoomViewInfo info{};
  return RoomView_Get(0, &info);
}

// Visits the candidates from the highest index; each conversion writes the
// outputs. Answers the view hit, or -1.
int Search(const Window& w, int x, int y, int& rx, int& ry, bool* anyCandidate) {
  *anyCandidate = false;
  // Going down from the top index lets the higher view win where two overlap.
  for (int n = kWindowViews - 1; n >= 0; --n) {
    if (!IsCandidate(n)) continue;
    *anyCandidate = true;
    if (!Convertible(n)) continue;  // an empty port receives nothing
    // This has to run before the hit test, whose second branch reads the converted position.
    Convert(w, n, x, y, rx, ry);
    const WindowView& v = g_WindowViews[n];
    if (g_isVireo) {
      // With cameras the test uses the port in surface pixels; otherwise the room position is
      // tested against the view area. Right and bottom edges are outside in both.
      int qx = AppX(w, x), qy = AppY(w, y);
      if (qx >= v.portX && qx < v.portX + v.portW && qy >= v.portY && qy < v.portY + v.portH) return n;
    } else if (rx >= v.viewX && rx < v.viewX + v.viewW && ry >= v.viewY && ry < v.viewY + v.viewH) {
      return n;
    }
  }
  // After a miss, the outputs hold the result of the last view converted, the one with the lowest
  // index.
  return -1;
}
}  // namespace

void INITIALIZE_Graphics_Window() {
  for (WindowView& v : g_WindowViews) v = {};
  g_WindowViewCount = 0;
  g_AppSurfaceEnabled = true;
  g_bUsingAppSurface = true;
}

void GR_Window_View_Define(int index, float portX, float portY, float portW, float portH, float viewX, float viewY,
                           float viewW, float viewH, float angle, int surface, int camera) {
  if (index < 0 || index >= kWindowViews) return;
  WindowView& v = g_WindowViews[index];
  // Counted only when the slot was free, so redefining a view does not count it twice.
  if (!v.defined) ++g_WindowViewCount;
  // The view area goes in before the port, the reverse of the parameter order.
  v = {true, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surface, camera};
}

void GR_Window_View_UnDefine(int index) {
  if (index < 0 || index >= kWindowViews) return;
  if (g_WindowViews[index].defined) --g_WindowViewCount;
  // Only the flag is cleared; the old numbers stay in the slot until the next define.
  g_WindowViews[index].defined = false;
}

void GR_Window_View_Convert(int index, int x, int y, int& rx, int& ry) { Convert(CurrentWindow(), index, x, y, rx, ry); }

void GR_Window_View_Convert_World(int index, float x, float y, int& wx, int& wy) {
  // The rounded input is the answer for a bad index, an undefined or empty view, or a missing
  // camera.
  wx = Nearest(x);
  wy = Nearest(y);
  if (index < 0 || index >= kWindowViews) return;
  const WindowView& v = g_WindowViews[index];
  if (!v.defined || v.viewW == 0 || v.viewH == 0) return;
  if (g_isVireo) {
    CCamera* camera = g_CM.GetCamera(v.camera);
    if (camera == nullptr) return;
    qxMatrix m = camera->GetViewProjMat();
    // The reciprocal of the fourth coordinate, for the perspective divide.
    double r = 1.0 / (m.m[0][3] * static_cast<double>(x) + m.m[1][3] * static_cast<double>(y) + m.m[3][3]);
    // Takes -1 to 1 to 0 to 1 and then to the port: -0.5 becomes 0.25, or pixel 160 of a 640-wide
    // port at 0. The letterbox bars are not added back.
    wx = Truncate(((m.m[0][0] * x + m.m[1][0] * y + m.m[3][0]) * 0.5 * r + 0.5) * v.portW + v.portX);
    wy = Truncate(((m.m[0][1] * x + m.m[1][1] * y + m.m[3][1]) * 0.5 * r + 0.5) * v.portH + v.portY);
    return;
  }
  double a = (x - static_cast<double>(v.viewX)) * v.portW / v.viewW;
  double b = (y - static_cast<double>(v.viewY)) * v.portH / v.viewH;
  if (std::fabs(v.angle) >= 0.01f) {
    // Here the turn is about the port's centre, since a and b are already in port pixels.
    double t = v.angle * (kPi / 180.0), c = std::cos(t), s = std::sin(t);
    double dx = a - v.portW / 2.0, dy = b - v.portH / 2.0;
    wx = Nearest(v.portX + v.portW / 2.0 + c * dx + s * dy);
    wy = Nearest(v.portY + v.portH / 2.0 - s * dx + c * dy);
  } else {
    wx = Nearest(v.portX + a);
    wy = Nearest(v.portY + b);
  }
}

int GR_Window_Views_Get_ID(int x, int y) {
  if (!HasRoom()) return -1;
  // Search needs somewhere to write its conversions; only the index is used.
  int rx = x, ry = y;
  bool any;
  return Search(CurrentWindow(), x, y, rx, ry, &any);
}

void GR_Window_Views_Convert(int x, int y, int& rx, int& ry) {
  Window w = CurrentWindow();
  rx = x;
  ry = y;
  bool any = false;
  if (HasRoom()) Search(w, x, y, rx, ry, &any);
  // One candidate is enough to keep the search's result, even if the position hit none of them.
  if (any) return;
  double fx = 1, fy = 1;
  int roomW = 0, roomH = 0;
  if (RoomView_Size(&roomW, &roomH)) {
    // Without a candidate view the room is stretched over the area between the bars: a 320-wide
    // room over 1280 pixels with bars of 80 turns x 400 into 80. Without a room only the bars are
    // taken off.
    fx = roomW / (w.clientW - 2 * w.offX);
    fy = roomH / (w.clientH - 2 * w.offY);
  }
  rx = Truncate((x - w.offX) * fx);
  ry = Truncate((y - w.offY) * fy);
}

int GR_Window_Mouse_Get_X() { return g_MousePosX[0]; }
int GR_Window_Mouse_Get_Y() { return g_MousePosY[0]; }

int GR_Window_View_Mouse_Get_X(int view) {
  // Starting from the raw mouse position makes a view that cannot be converted return window
  // coordinates.
  int rx = g_MousePosX[0], ry = g_MousePosY[0];
  GR_Window_View_Convert(view, g_MousePosX[0], g_MousePosY[0], rx, ry);
  return rx;
}

int GR_Window_View_Mouse_Get_Y(int view) {
  int rx = g_MousePosX[0], ry = g_MousePosY[0];
  GR_Window_View_Convert(view, g_MousePosX[0], g_MousePosY[0], rx, ry);
  return ry;
}

int GR_Window_Views_Mouse_Get_X(int device) {
  if (device < 0 || device >= kMouseDevices) return 0;
  if (!HasRoom()) return g_MousePosX[device];
  // These may start unset, because GR_Window_Views_Convert writes both before anything else reads
  // them.
  int rx, ry;
  GR_Window_Views_Convert(g_MousePosX[device], g_MousePosY[device], rx, ry);
  return rx;
}

int GR_Window_Views_Mouse_Get_Y(int device) {
  if (device < 0 || device >= kMouseDevices) return 0;
  if (!HasRoom()) return g_MousePosY[device];
  int rx, ry;
  GR_Window_Views_Convert(g_MousePosX[device], g_MousePosY[device], rx, ry);
  return ry;
}

void Get_FullScreenOffset(int& left, int& top, int& right, int& bottom) {
  double devW = g_DeviceWidth, devH = g_DeviceHeight, offX, offY;
  bool side;
  left = top = 0;
  right = g_DeviceWidth;
  bottom = g_DeviceHeight;
  // Without letterboxing the result is the whole device area set above.
  if (!Letterbox(devW, devH, &offX, &offY, &side)) return;
  if (side) {
    left = Truncate(offX);
    // For the 640 by 480 surface on a 1440 by 960 device, left is 80 and right 80 + 1280 = 1360.
    right = Truncate(offX + devH * (static_cast<double>(g_ApplicationWidth) / g_ApplicationHeight));
  } else {
    top = Truncate(offY);
    bottom = Truncate(offY + devW * (static_cast<double>(g_ApplicationHeight) / g_ApplicationWidth));
  }
}

int GR_Window_Get_Region_Width() { return wind_regionwidth; }
int GR_Window_Get_Region_Height() { return wind_regionheight; }
// The platform window does not apply size limits; they are only kept.
void GR_Window_Set_Min_Width(int w) { g_WindowMinWidth = w; }
void GR_Window_Set_Max_Width(int w) { g_WindowMaxWidth = w; }
void GR_Window_Set_Min_Height(int h) { g_WindowMinHeight = h; }
void GR_Window_Set_Max_Height(int h) { g_WindowMaxHeight = h; }

void GR_Window_Set_Rectangle(int x, int y, int w, int h) {
  if (g_WindowSystem.setPosition != nullptr) g_WindowSystem.setPosition(x, y);
  if (g_WindowSystem.setContentSize != nullptr) g_WindowSystem.setContentSize(w, h);
  g_DontMoveWindow = true;
}

// Alpha is forced to opaque here and removed by the getter, so 0x123456 is kept as 0xFF123456 and
// read back as 0x123456.
void GR_Window_Set_Color(uint32_t colour) { g_OutsideViewColour = colour | 0xFF000000u; }
uint32_t GR_Window_Get_Color() { return g_OutsideViewColour & 0xFFFFFFu; }

void GR_Window_Set_Caption(const char* text, bool force) {
  int version = g_IDE_Version;
  // Without force, the caption changes only for these two values of g_IDE_Version; otherwise the
  // old one stays.
  if (!force && version != 2 && version != 3) return;
  if (g_pWindowCaption != nullptr) MEM_FREE(g_pWindowCaption);
  // Null text is stored as an empty caption, so the platform gets a valid string.
  size_t n = text != nullptr ? std::strlen(text) : 0;
  g_pWindowCaption = static_cast<char*>(MEM_ALLOC(n + 1));
  if (n > 0) std::memcpy(g_pWindowCaption, text, n);
  g_pWindowCaption[n] = '\0';
  if (g_WindowSystem.setTitle != nullptr) g_WindowSystem.setTitle(g_pWindowCaption);
}

// Null until a caption has been accepted. The pointer belongs to this module and is freed by the
// next accepted caption, so callers must not keep it.
const char* GR_Window_Get_Caption() { return g_pWindowCaption; }
