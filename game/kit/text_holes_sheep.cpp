// text_holes_sheep.cpp -- texts scaled by the camera's text scale, holes in
// the ground as three nested ellipses, a sheep's wool and eyes, and the two
// drawing scripts that only set the colour to white.
#include <algorithm>

#include "game/kit/camera_view.h"
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr double kRimColour = 15913622, kWallColour = 14531710, kBottomColour = 10189651;

void SetColour(CInstance* self, CInstance* other, double colour) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_set_colour, {colour});
}


}  // namespace

// At a text scale of 1 a text is drawn at half the scales given.
GAME_SCRIPT(text_draw) {
  QXStackTraceNode trace("osl_Script_text_draw");
  (void)argc;
  Zero(result);
  int cam = static_cast<int>(SelfGet(self, kSlot_camera));
  double ts = Get(cam, kSlot_text_scale);
  BuiltinValue(self, other, g_FUNC_draw_text_transformed,
               {*args[0], *args[1], *args[2], Arg(args, 3) * ts * 0.5, Arg(args, 4) * ts * 0.5, *args[5]});
  return result;
}

// Rim, wall one world unit lower, bottom two units lower; the inner rings
// shrink faster than the rim and vanish for small holes.
GAME_SCRIPT(gat_draw) {
  QXStackTraceNode trace("osl_Script_gat_draw");
  (void)argc;
  (void)args;
  Zero(result);
  ScreenPoint s = ProjectThroughScript(self, other, GetBuiltin(SelfId(self), g_VAR_x),
                                       GetBuiltin(SelfId(self), g_VAR_y), 0);
  CameraView c = ReadCamera(self);
  double radius = SelfGet(self, kSlot_radius);
  SetColour(self, other, Hex(self, other, kRimColour));
  Script(osl_Script_circle_screen, self, other, {s.x, s.y, radius * c.zoom, 1, c.yscale});
  SetColour(self, other, Hex(self, other, kWallColour));
  Script(osl_Script_circle_screen, self, other,
         {s.x, s.y + 1 * c.zoom * c.zscale, std::max(0.0, radius * 0.85 - 6) * c.zoom, 1, c.yscale});
  SetColour(self, other, Hex(self, other, kBottomColour));
  Script(osl_Script_circle_screen, self, other,
         {s.x, s.y + 2 * c.zoom * c.zscale, std::max(0.0, radius * 0.8 - 9) * c.zoom, 1, c.yscale});
  return result;
}

// Discs spread along the line from the body to the head, their offsets and
// radii grown by wol_scale.
GAME_SCRIPT(draw_wol) {
  QXStackTraceNode trace("osl_Script_draw_wol");
  (void)argc;
  (void)args;
  Zero(result);
  int me = SelfId(self);
  SetColour(self, other, std::trunc(SelfGet(self, kSlot_wol_color)));
  int head = static_cast<int>(SelfGet(self, kSlot_hoofd));
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double hx = X(head), hy = Y(head), hz = Get(head, kSlot_z);
  double scale = SelfGet(self, kSlot_wol_scale);
  for (int i = 0; Below(i, SelfGet(self, kSlot_wols)); ++i) {
    double t = SelfGetAt(self, kSlot_wol_t, i);
    double px = Lerp(x, hx, t) + Lerp(0, SelfGetAt(self, kSlot_wol_xoff, i), scale);
    double py = Lerp(y, hy, t) + Lerp(0, SelfGetAt(self, kSlot_wol_yoff, i), scale);
    double pz = Lerp(z, hz, t) + Lerp(0, SelfGetAt(self, kSlot_wol_zoff, i), scale);
    Script(osl_Script_circle, self, other, {px, py, pz, SelfGetAt(self, kSlot_wol_radius, i) * scale, 1, 1, 0, 0});
  }
  return result;
}

// Side 0 draws the eyes deeper than the head (behind it), side 1 those
// less deep (in front); an eye at the head's depth is drawn by neither.
GAME_SCRIPT(draw_schaap_ogen) {
  QXStackTraceNode trace("osl_Script_draw_schaap_ogen");
  (void)argc;
  Zero(result);
  double s = (Arg(args, 0) * 2 - 1) * -1;
  double head = SelfGet(self, kSlot_hoofd_depth);
  for (int i = 0; i < 2; ++i) {
    SetColour(self, other, 0);
    if (Above(SelfGetAt(self, kSlot_oog_depth, i) * s, head * s))
      Script(osl_Script_circle, self, other,
             {SelfGetAt(self, kSlot_oog_x, i), SelfGetAt(self, kSlot_oog_y, i), SelfGetAt(self, kSlot_oog_z, i), 2});
  }
  return result;
}

GAME_SCRIPT(draw_world) {
  QXStackTraceNode trace("osl_Script_draw_world");
  (void)argc;
  (void)args;
  SetColour(self, other, kWhiteColour);
  return Zero(result);
}

GAME_SCRIPT(draw_kleed) {
  QXStackTraceNode trace("osl_Script_draw_kleed");
  (void)argc;
  (void)args;
  SetColour(self, other, kWhiteColour);
  return Zero(result);
}
