// camera_view.h -- the camera view the drawing scripts project through: the
// variables of the camera named by the calling instance's `camera`, read at
// each call, and the world-to-screen projection they all compute.
#pragma once

#include <algorithm>
#include <utility>

#include "game/common/script_support.h"
#include "game/common/scripts.h"

namespace game {

struct CameraView {
  int id;
  double x, y, z;
  double m00, m01, m10, m11;
  double zoom, yscale, zscale, width, height;
};

inline CameraView ReadCamera(CInstance* self) {
  using namespace game_ids;
  CameraView c;
  c.id = static_cast<int>(SelfGet(self, kSlot_camera));
  c.x = X(c.id);
  c.y = Y(c.id);
  c.z = Get(c.id, kSlot_z);
  c.m00 = Get(c.id, kSlot_m00);
  c.m01 = Get(c.id, kSlot_m01);
  c.m10 = Get(c.id, kSlot_m10);
  c.m11 = Get(c.id, kSlot_m11);
  c.zoom = Get(c.id, kSlot_zoom);
  c.yscale = Get(c.id, kSlot_yscale);
  c.zscale = Get(c.id, kSlot_zscale);
  c.width = Get(c.id, kSlot_width);
  c.height = Get(c.id, kSlot_height);
  return c;
}

// The world point (x, y, z) on the view, in the order the scripts compute it.
inline void Project(const CameraView& c, double x, double y, double z, double* sx, double* sy) {
  double dx = x - c.x;
  double dy = y - c.y;
  double u = dx * c.m00 + dy * c.m10;
  double v = dx * c.m01 + dy * c.m11;
  u = u * c.zoom;
  v = v * (c.zoom * c.yscale);
  u = u + c.width / 2;
  v = v + c.height / 2;
  v = v - ((z - c.z) * c.zoom) * c.zscale;
  *sx = u;
  *sy = v;
}

// The current draw colour (as an integer) and alpha.
inline int DrawColour(CInstance* self, CInstance* other) {
  return static_cast<int>(Builtin(self, other, g_FUNC_draw_get_colour, {}));
}
inline double DrawAlpha(CInstance* self, CInstance* other) { return Builtin(self, other, g_FUNC_draw_get_alpha, {}); }

// Appends one record to parallel arrays of the world controller: element
// count (truncated) of each array, then count + 1.
inline void AppendWorldRecord(int countSlot, std::initializer_list<std::pair<int, double>> fields) {
  double count = Get(kWorld, countSlot);
  int i = static_cast<int>(std::trunc(count));
  for (const auto& [slot, value] : fields) SetAt(kWorld, slot, i, value);
  Set(kWorld, countSlot, count + 1);
}

// Appends a shadow ball to the world controller's batch.
inline void QueueShadowBall(double x, double y, double z, double r, double bezier) {
  using namespace game_ids;
  AppendWorldRecord(kSlot_shadow_balls, {{kSlot_shadow_bal_x, x},
                                         {kSlot_shadow_bal_y, y},
                                         {kSlot_shadow_bal_z, z},
                                         {kSlot_shadow_bal_r, r},
                                         {kSlot_shadow_bal_bezier, bezier}});
}

// Appends a shadow ball whose centre and radius are the values given, kinds
// and all: an argument is stored as it was passed, not converted.
inline void QueueShadowBallAsPassed(QXRValue& x, QXRValue& y, QXRValue& z, QXRValue& r) {
  using namespace game_ids;
  double count = Get(kWorld, kSlot_shadow_balls);
  int i = static_cast<int>(std::trunc(count));
  SetValueAt(kWorld, kSlot_shadow_bal_x, i, x);
  SetValueAt(kWorld, kSlot_shadow_bal_y, i, y);
  SetValueAt(kWorld, kSlot_shadow_bal_z, i, z);
  SetValueAt(kWorld, kSlot_shadow_bal_r, i, r);
  SetAt(kWorld, kSlot_shadow_bal_bezier, i, 0);
  Set(kWorld, kSlot_shadow_balls, count + 1);
}

// Appends a shadow line of width w between two world points to the world
// controller's batch.
inline void QueueShadowLine(double x1, double y1, double z1, double x2, double y2, double z2, double w) {
  using namespace game_ids;
  AppendWorldRecord(kSlot_shadow_lines, {{kSlot_shadow_line_x1, x1},
                                         {kSlot_shadow_line_y1, y1},
                                         {kSlot_shadow_line_z1, z1},
                                         {kSlot_shadow_line_x2, x2},
                                         {kSlot_shadow_line_y2, y2},
                                         {kSlot_shadow_line_z2, z2},
                                         {kSlot_shadow_line_w, w}});
}

// A bar between two world points as the view shows it: its screen ends,
// its thickness on screen, its direction and its screen length.
struct ScreenBar {
  double sx1, sy1, sx2, sy2, t, len;
  float dir;
};

// Projects the bar between two world points, thickness world units thick,
// through self's camera; false when it lies wholly outside the view, with
// nothing to draw.
inline bool ProjectBar(CInstance* self, CInstance* other, double x1, double y1, double z1, double x2, double y2,
                       double z2, double thickness, ScreenBar* bar) {
  CameraView c = ReadCamera(self);
  Project(c, x1, y1, z1, &bar->sx1, &bar->sy1);
  Project(c, x2, y2, z2, &bar->sx2, &bar->sy2);
  const double t = thickness * c.zoom;
  bar->t = t;
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Below(std::max(bar->sx1, bar->sx2) + t / 2, 0) || Below(std::max(bar->sy1, bar->sy2) + t / 2, 0) ||
      Above(std::min(bar->sx1, bar->sx2) - t / 2, vw) || Above(std::min(bar->sy1, bar->sy2) - t / 2, vh))
    return false;
  bar->dir = QXOSL_point_direction(static_cast<float>(bar->sx1), static_cast<float>(bar->sy1),
                                   static_cast<float>(bar->sx2), static_cast<float>(bar->sy2));
  bar->len = Script(osl_Script_point_dist, self, other, {bar->sx1, bar->sy1, bar->sx2, bar->sy2});
  return true;
}

}  // namespace game
