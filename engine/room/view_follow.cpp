// view_follow.cpp -- the per-frame view update: views of first-generation
// rooms follow their object, cameras of second-generation rooms take their
// follow step, the window views are rebuilt and the display scale set; and
// the window region a room asks for.
#include <cmath>
#include "engine/datafile/game_header.h"

#include "engine/gfx/camera.h"
#include "engine/gfx/gl_view.h"
#include "engine/gfx/surface.h"
#include "engine/gfx/window_view.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/object/target_walk.h"
#include "engine/room/room.h"
#include "engine/room/room_frame.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"

float g_DisplayScaleX = 1, g_DisplayScaleY = 1;

namespace {

bool Followable(const CInstance* i) { return i != nullptr && !i->m_marked && !i->m_deactivated; }

CInstance* FindTarget(int target) {
  // Only an object or an instance is followed: all (-3) names none.
  if (target < 0) return nullptr;
  CInstance* found = nullptr;
  TargetWalk_Standing(target, [&](CInstance* i) {
    if (!Followable(i)) return true;
    found = i;
    return false;
  });
  return found;
}

void FollowView(const CRoom* room, CViewZU& v) {
  float px, py;
  if (!RoomFrame_FollowTarget(v.index, &px, &py)) return;
  px = std::floor(px);
  py = std::floor(py);
  float x = View_FollowAxis(px, static_cast<float>(v.hborder), v.wview, v.xview, static_cast<float>(v.hspeed), true,
                            room->m_width);
  float y = View_FollowAxis(py, static_cast<float>(v.vborder), v.hview, v.yview, static_cast<float>(v.vspeed), true,
                            room->m_height);
  v.xview = x;
  v.yview = y;
}

}  // namespace

bool RoomFrame_FollowTarget(int target, float* x, float* y) {
  CInstance* i = FindTarget(target);
  if (i == nullptr) return false;
  if (i->m_bboxDirty) i->Compute_BoundingBox(true);
  *x = i->m_x;
  *y = i->m_y;
  return true;
}

void UpdateViews() {
  CRoom* room = Run_Room;
  if (room == nullptr || !room->m_enableViews) {
    for (int i = 0; i < 8; ++i) GR_Window_View_UnDefine(i);
    return;
  }
  for (int i = 0; i < 8; ++i) {
    CViewZU& v = room->m_views[i];
    if (!v.visible) continue;
    if (g_isVireo) {
      Current_View = i;
      if (CCamera* camera = g_CM.GetCamera(v.cameraId)) camera->CameraUpdate();
      Current_View = 0;
    } else {
      FollowView(room, v);
    }
  }
  float left = 999999, top = 999999, right = -999999, bottom = -999999;
  for (int i = 0; i < 8; ++i) {
    GR_Window_View_UnDefine(i);
    const CViewZU& v = room->m_views[i];
    if (!v.visible) continue;
    float px = static_cast<float>(v.xport), py = static_cast<float>(v.yport);
    float pw = static_cast<float>(v.wport), ph = static_cast<float>(v.hport);
    GR_Window_View_Define(i, px, py, pw, ph, v.xview, v.yview, v.wview, v.hview, v.angle, v.surfaceId, v.cameraId);
    left = std::fmin(left, px);
    top = std::fmin(top, py);
    right = std::fmax(right, px + pw);
    bottom = std::fmax(bottom, py + ph);
  }
  // Without a visible view (or with ports of no extent) there is no span to
  // divide by: the scale stays 1 rather than turning negative or infinite.
  float spanW = right - left, spanH = bottom - top;
  g_DisplayScaleX = spanW > 0 ? static_cast<float>(g_ApplicationWidth) / spanW : 1.0f;
  g_DisplayScaleY = spanH > 0 ? static_cast<float>(g_ApplicationHeight) / spanH : 1.0f;
}

void Draw_Room_SetSize() {
  CRoom* room = Run_Room;
  if (room == nullptr) return;
  int w = room->m_width, h = room->m_height;
  if (room->m_enableViews) {
    w = h = 8;
    for (const CViewZU& v : room->m_views) {
      if (!v.visible) continue;
      if (v.xport + v.wport > w) w = v.xport + v.wport;
      if (v.yport + v.hport > h) h = v.yport + v.hport;
    }
  }
  if (g_DisplayWidth > 0 && w > g_DisplayWidth) w = g_DisplayWidth;
  if (g_DisplayHeight > 0 && h > g_DisplayHeight) h = g_DisplayHeight;
  if (w == wind_regionwidth && h == wind_regionheight) return;
  wind_regionwidth = w;
  wind_regionheight = h;
}
