// quads.cpp -- flat polygons through world points, and sprite frames and
// render surfaces stretched over four screen corners, four projected world
// corners, lying on the ground or facing along a normal.
#include <algorithm>

#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kTriangleStrip = 5;

// The corners 1 to 4 of a free quad and their place on the image; strips
// send them in the order 1, 2, 4, 3, filling (1, 2, 4) and (2, 4, 3).
constexpr int kStripOrder[] = {0, 1, 3, 2};
constexpr double kU[] = {0, 1, 1, 0}, kV[] = {0, 0, 1, 1};

void Ignore(CInstance* self, CInstance* other, const LinkFunctionRecord& f, std::initializer_list<double> numbers) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, f, numbers);
}

// Projects four world corners given as x, y, z from argument at on; the
// caller's res_screen_x/y keep the fourth.
void ProjectCorners(CInstance* self, CInstance* other, QXRValue** args, int at, double* sx, double* sy) {
  for (int k = 0; k < 4; ++k) {
    ScreenPoint p = ProjectThroughScript(self, other, Arg(args, at + 3 * k), Arg(args, at + 3 * k + 1),
                                         Arg(args, at + 3 * k + 2));
    sx[k] = p.x;
    sy[k] = p.y;
  }
}

// Calls a quad script with an image argument first, then four world corners
// lying at height z.
void ImageOnCorners(CInstance* self, CInstance* other, TCompiledScript script, std::initializer_list<QXRValue> head,
                    const GroundCorners& g, const double* z) {
  QXRValue values[14];
  QXRValue* args[14];
  int n = 0;
  for (const QXRValue& v : head) values[n++] = v;
  for (int k = 0; k < 4; ++k) {
    values[n++] = g.x[k];
    values[n++] = g.y[k];
    values[n++] = z[k];
  }
  for (int i = 0; i < n; ++i) args[i] = &values[i];
  QXRValue ignored;
  script(self, other, ignored, n, args);
}

}  // namespace

GAME_SCRIPT(quad) {
  QXStackTraceNode trace("osl_Script_quad");
  (void)argc;
  Zero(result);
  double sx[4], sy[4];
  ProjectCorners(self, other, args, 0, sx, sy);
  Ignore(self, other, g_FUNC_draw_primitive_begin, {kTriangleStrip});
  for (int k = 0; k < 4; ++k) Ignore(self, other, g_FUNC_draw_vertex, {sx[k], sy[k]});
  Ignore(self, other, g_FUNC_draw_primitive_end, {});
  return result;
}

// Each corner at (x, y - z) in drawing coordinates, without the camera. An
// optional tenth argument (a colour) is accepted and, as the game has always
// drawn it, not applied: the triangle takes the current draw colour.
GAME_SCRIPT(triangle) {
  QXStackTraceNode trace("osl_Script_triangle");
  (void)argc;
  Zero(result);
  Ignore(self, other, g_FUNC_draw_triangle,
         {Arg(args, 0), Arg(args, 1) - Arg(args, 2), Arg(args, 3), Arg(args, 4) - Arg(args, 5), Arg(args, 6),
          Arg(args, 7) - Arg(args, 8), 0});
  return result;
}

// White draws the frame untinted with the draw alpha; any other colour goes
// into the vertices of a textured strip.
GAME_SCRIPT(draw_sprite_pos_fixed) {
  QXStackTraceNode trace("osl_Script_draw_sprite_pos_fixed");
  (void)argc;
  Zero(result);
  int colour = DrawColour(self, other);
  double alpha = DrawAlpha(self, other);
  double sprite = Arg(args, 0), frame = Arg(args, 1);
  if (colour == static_cast<int>(kWhiteColour)) {
    Ignore(self, other, g_FUNC_draw_sprite_pos,
           {sprite, frame, Arg(args, 2), Arg(args, 3), Arg(args, 4), Arg(args, 5), Arg(args, 6), Arg(args, 7),
            Arg(args, 8), Arg(args, 9), alpha});
    return result;
  }
  QXRValue texture = BuiltinValue(self, other, g_FUNC_sprite_get_texture, {sprite, frame});
  BuiltinValue(self, other, g_FUNC_draw_primitive_begin_texture, {kTriangleStrip, texture});
  for (int k : kStripOrder)
    Ignore(self, other, g_FUNC_draw_vertex_texture_color,
           {Arg(args, 2 + 2 * k), Arg(args, 3 + 2 * k), kU[k], kV[k], static_cast<double>(colour), alpha});
  Ignore(self, other, g_FUNC_draw_primitive_end, {});
  return result;
}

// Skipped when the corners' bounding box lies wholly outside the view.
GAME_SCRIPT(sprite_perspective) {
  QXStackTraceNode trace("osl_Script_sprite_perspective");
  (void)argc;
  Zero(result);
  double sx[4], sy[4];
  ProjectCorners(self, other, args, 2, sx, sy);
  double vw = ViewElement0(self, g_VAR_view_wview), vh = ViewElement0(self, g_VAR_view_hview);
  if (Above(*std::min_element(sx, sx + 4), vw) || Below(*std::max_element(sx, sx + 4), 0) ||
      Above(*std::min_element(sy, sy + 4), vh) || Below(*std::max_element(sy, sy + 4), 0))
    return result;
  Script(osl_Script_draw_sprite_pos_fixed, self, other,
         {Arg(args, 0), Arg(args, 1), sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3]});
  return result;
}

GAME_SCRIPT(sprite_grounded) {
  QXStackTraceNode trace("osl_Script_sprite_grounded");
  (void)argc;
  Zero(result);
  double sprite = Arg(args, 0), z = Arg(args, 4);
  double hw = Builtin(self, other, g_FUNC_sprite_get_width, {sprite}) * 0.5 * Arg(args, 5);
  double hh = Builtin(self, other, g_FUNC_sprite_get_height, {sprite}) * 0.5 * Arg(args, 6);
  GroundCorners g = TurnedCorners(Arg(args, 2), Arg(args, 3), hw, hh, Arg(args, 7));
  const double zs[4] = {z, z, z, z};
  ImageOnCorners(self, other, osl_Script_sprite_perspective, {*args[0], *args[1]}, g, zs);
  return result;
}

// A plane through the point facing along the normal: its horizontal axis
// n x (0, 0, 1) (or n x (1, 0, 0) for a vertical normal), its downward axis
// n x that. A normal of no length faces nowhere and draws nothing. An
// eleventh argument (an angle) is accepted and does not turn the frame.
GAME_SCRIPT(sprite_normal) {
  QXStackTraceNode trace("osl_Script_sprite_normal");
  Zero(result);
  double sprite = Arg(args, 0), x = Arg(args, 2), y = Arg(args, 3), z = Arg(args, 4);
  double nx = Arg(args, 5), ny = Arg(args, 6), nz = Arg(args, 7);
  double xscale = ArgOr(argc, args, 8, 1), yscale = ArgOr(argc, args, 9, 1);
  double l = Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, nx, ny, nz});
  if (Degenerate(l)) return result;
  nx = nx / l;
  ny = ny / l;
  nz = nz / l;
  double ax = 0, ay = 0, az = 1;
  if (Same(nx, 0) && Same(ny, 0)) {
    ax = 1;
    az = 0;
  }
  double bx = ny * az - nz * ay, by = nz * ax - nx * az, bz = nx * ay - ny * ax;
  double lb = Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, bx, by, bz});
  bx = bx / lb;
  by = by / lb;
  bz = bz / lb;
  ax = ny * bz - nz * by;
  ay = nz * bx - nx * bz;
  az = nx * by - ny * bx;
  double hw = xscale * Builtin(self, other, g_FUNC_sprite_get_width, {sprite}) / 2;
  double hh = yscale * Builtin(self, other, g_FUNC_sprite_get_height, {sprite}) / 2;
  const double sb[4] = {-1, 1, 1, -1}, sa[4] = {-1, -1, 1, 1};
  GroundCorners g;
  double zs[4];
  for (int k = 0; k < 4; ++k) {
    g.x[k] = x + bx * hw * sb[k] + ax * hh * sa[k];
    g.y[k] = y + by * hw * sb[k] + ay * hh * sa[k];
    zs[k] = z + bz * hw * sb[k] + az * hh * sa[k];
  }
  ImageOnCorners(self, other, osl_Script_sprite_perspective, {*args[0], *args[1]}, g, zs);
  return result;
}

// The whole surface over four screen corners, in the draw colour and alpha.
GAME_SCRIPT(draw_surface_pos) {
  QXStackTraceNode trace("osl_Script_draw_surface_pos");
  (void)argc;
  Zero(result);
  QXRValue texture = BuiltinValue(self, other, g_FUNC_surface_get_texture, {*args[0]});
  BuiltinValue(self, other, g_FUNC_draw_primitive_begin_texture, {kTriangleStrip, texture});
  for (int k : kStripOrder)
    Ignore(self, other, g_FUNC_draw_vertex_texture, {Arg(args, 1 + 2 * k), Arg(args, 2 + 2 * k), kU[k], kV[k]});
  Ignore(self, other, g_FUNC_draw_primitive_end, {});
  return result;
}

// Always submitted: there is no view test.
GAME_SCRIPT(surface_perspective) {
  QXStackTraceNode trace("osl_Script_surface_perspective");
  (void)argc;
  Zero(result);
  double sx[4], sy[4];
  ProjectCorners(self, other, args, 1, sx, sy);
  Script(osl_Script_draw_surface_pos, self, other,
         {Arg(args, 0), sx[0], sy[0], sx[1], sy[1], sx[2], sy[2], sx[3], sy[3]});
  return result;
}

// One surface pixel is one world unit at scale 1.
GAME_SCRIPT(surface_grounded) {
  QXStackTraceNode trace("osl_Script_surface_grounded");
  (void)argc;
  Zero(result);
  double z = Arg(args, 3);
  double hw = BuiltinNumber(self, other, g_FUNC_surface_get_width, {*args[0]}) * 0.5 * Arg(args, 4);
  double hh = BuiltinNumber(self, other, g_FUNC_surface_get_height, {*args[0]}) * 0.5 * Arg(args, 5);
  GroundCorners g = TurnedCorners(Arg(args, 1), Arg(args, 2), hw, hh, Arg(args, 6));
  const double zs[4] = {z, z, z, z};
  ImageOnCorners(self, other, osl_Script_surface_perspective, {*args[0]}, g, zs);
  return result;
}
