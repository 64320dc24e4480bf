// projection.cpp -- world points to view points and back through the
// caller's camera, the draw depth of a world point, and colours written as
// 0xRRGGBB turned into the engine's 0xBBGGRR.
#include "game/common/scripts.h"
#include "game/kit/camera_view.h"

using namespace game;
using namespace game_ids;

GAME_SCRIPT(world_pos_to_screen_pos) {
  QXStackTraceNode trace("osl_Script_world_pos_to_screen_pos");
  (void)other;
  (void)argc;
  Zero(result);
  CameraView c = ReadCamera(self);
  double sx, sy;
  Project(c, Arg(args, 0), Arg(args, 1), Arg(args, 2), &sx, &sy);
  SelfSet(self, kSlot_res_screen_x, sx);
  SelfSet(self, kSlot_res_screen_y, sy);
  return result;
}

// The ground point under a view point, at the camera's height: the inverse
// rotation is the transpose.
GAME_SCRIPT(screen_pos_to_world_pos) {
  QXStackTraceNode trace("osl_Script_screen_pos_to_world_pos");
  (void)other;
  (void)argc;
  Zero(result);
  CameraView c = ReadCamera(self);
  double u = Arg(args, 0) - c.width / 2;
  double v = Arg(args, 1) - c.height / 2;
  v = v / c.zoom;
  v = v / c.yscale;
  u = u / c.zoom;
  double wx = u * c.m00 + v * c.m01;
  double wy = u * c.m10 + v * c.m11;
  SelfSet(self, kSlot_res_world_x, wx + c.x);
  SelfSet(self, kSlot_res_world_y, wy + c.y);
  return result;
}

// Nearer and higher points get the lower depth and so are drawn later.
GAME_SCRIPT(position_to_depth) {
  QXStackTraceNode trace("osl_Script_position_to_depth");
  (void)other;
  (void)argc;
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  double x = Arg(args, 0), y = Arg(args, 1), z = Arg(args, 2);
  double down = x * Get(cam, kSlot_m01) + y * Get(cam, kSlot_m11);
  double depth = down * Get(cam, kSlot_zscale) + z * Get(cam, kSlot_yscale);
  result = -depth;
  return result;
}

GAME_SCRIPT(color_hex) {
  QXStackTraceNode trace("osl_Script_color_hex");
  (void)self;
  (void)other;
  (void)argc;
  int64_t c = INT64_RValue(args[0]);
  int64_t bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  result = 0.0;
  result.v64 = bgr;
  result.kind = VALUE_INT64;
  return result;
}
