// camera_view.h -- the camera view the drawing scripts project through: the
// variables of the camera named by the calling instance's `camera`, read at
// each call, and the world-to-screen projection they all compute.
#pragma once

#include <utility>

#include "game/common/script_support.h"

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

}  // namespace game
