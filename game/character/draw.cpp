// draw.cpp -- drawing the characters: the body's Draw (the head and face
// points, the body ball with its shirt, the shirt front with neck and
// collar, the head, the shadows, the face features in two depth passes by
// draw_man_ledematen) and the hand and foot sub-instances (their Create,
// their Step that keeps them above ground and picks their depth, and their
// Draw of the arm or leg with its shadows).
#include <algorithm>
#include <cmath>

#include "game/character/character.h"
#include "game/kit/camera_view.h"
#include "game/physics/physics_support.h"
#include "game/kit/kit_scripts.h"
#include "game/world/world_support.h"

extern LinkVariableRecord g_VAR_depth;

using namespace game;
using namespace game_ids;

namespace {

// The kit's drawing scripts are reached through the script table by index,
// so a stand-in registered in their place sees every shape drawn.
constexpr double kMouthSprite = 45;
constexpr double kPi = 3.14159265358979323846;

void Colour(CInstance* self, CInstance* other, double colour) {
  QXRValue ignored;
  CallBuiltin(self, other, ignored, g_FUNC_draw_set_colour, {colour});
}
double Depth(CInstance* self, CInstance* other, double x, double y, double z) {
  return Script(osl_Script_position_to_depth, self, other, {x, y, z});
}

// A face point: the head centre moved along the forward, side and up axes.
void FacePoint(CInstance* self, CInstance* other, int sx, int sy, int sz, int sd, int i, double fwd, double side,
               double up) {
  const int centre[3] = {kSlot_hoofd_x, kSlot_hoofd_y, kSlot_hoofd_z};
  const int f[3] = {kSlot_for_x, kSlot_for_y, kSlot_for_z};
  const int s[3] = {kSlot_side_x, kSlot_side_y, kSlot_side_z};
  const int u[3] = {kSlot_up_x, kSlot_up_y, kSlot_up_z};
  const int out[3] = {sx, sy, sz};
  double p[3];
  for (int k = 0; k < 3; ++k) {
    p[k] = SelfGet(self, centre[k]) + SelfGet(self, f[k]) * fwd + SelfGet(self, s[k]) * side - SelfGet(self, u[k]) * up;
    if (i < 0)
      SelfSet(self, out[k], p[k]);
    else
      SelfSetAt(self, out[k], i, p[k]);
  }
  double depth = Depth(self, other, p[0], p[1], p[2]);
  if (i < 0)
    SelfSet(self, sd, depth);
  else
    SelfSetAt(self, sd, i, depth);
}

ScreenPoint Project(CInstance* self, CInstance* other, double x, double y, double z) {
  return ProjectThroughScript(self, other, x, y, z);
}

// The shirt front between the tangent points of the head's top on the
// body's screen circle, the neck opening, the neck and the collar; all in
// screen pixels.
void ShirtFront(CInstance* self, CInstance* other, ScreenPoint s, ScreenPoint h, double d, double big, double dir,
                double q, double zoom) {
  double a = std::atan(Script(osl_Script_sqrt_, self, other, {d * d - big * big}) / big) * 180 / kPi;
  ScreenPoint t1 = {s.x + LengthX(big, dir + a), s.y + LengthY(big, dir + a)};
  ScreenPoint t2 = {s.x + LengthX(big, dir - a), s.y + LengthY(big, dir - a)};
  ScreenPoint p1 = {Lerp(t1.x, h.x, 0.35), Lerp(t1.y, h.y, 0.35)};
  ScreenPoint p2 = {Lerp(t2.x, h.x, 0.35), Lerp(t2.y, h.y, 0.35)};
  double w = Script(osl_Script_point_dist, self, other, {p1.x, p1.y, p2.x, p2.y});
  ScreenPoint m = {(p1.x + p2.x) / 2, (p1.y + p2.y) / 2};
  ScriptAt(kScript_triangle_screen, self, other, {t1.x - 1, t1.y, t2.x, t2.y, p1.x, p1.y});
  ScriptAt(kScript_triangle_screen, self, other, {t2.x, t2.y, p1.x, p1.y, p2.x, p2.y});
  Colour(self, other, SelfGet(self, kSlot_shirt_binnen_color));
  ScriptAt(kScript_circle_screen, self, other, {m.x, m.y, w / 2, 1, q, dir + 90});
  m.y += 10 * q * zoom;
  Colour(self, other, 0);
  ScriptAt(kScript_line_screen, self, other, {h.x, h.y, m.x, m.y, 5 * zoom});
  m.y += 10 * q * zoom;
  Colour(self, other, SelfGet(self, kSlot_kraag_color));
  ScriptAt(kScript_bezier_screen, self, other, {p1.x, p1.y, m.x, m.y, p2.x, p2.y, 5 * zoom, 5});
}

}  // namespace

void osl_Object_man_parent_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_parent_Draw_0");
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  double up[3] = {SelfGet(self, kSlot_up_x), SelfGet(self, kSlot_up_y), SelfGet(self, kSlot_up_z)};
  double length = SelfGet(self, kSlot_length);
  double hx = x + up[0] * length, hy = y + up[1] * length, hz = z + up[2] * length;
  SelfSet(self, kSlot_hoofd_x, hx);
  SelfSet(self, kSlot_hoofd_y, hy);
  SelfSet(self, kSlot_hoofd_z, hz);
  SelfSet(self, kSlot_hoofd_depth, Depth(self, other, hx, hy, hz));
  trace.Line(2);
  double r = SelfGet(self, kSlot_hoofd_radius);
  for (int i = 0; i < 2; ++i)
    FacePoint(self, other, kSlot_oog_x, kSlot_oog_y, kSlot_oog_z, kSlot_oog_depth, i, r * 0.7, r * 0.5 * (2 * i - 1), 0);
  FacePoint(self, other, kSlot_neus_x, kSlot_neus_y, kSlot_neus_z, kSlot_neus_depth, -1, r * 0.95, 0, 0);
  FacePoint(self, other, kSlot_mond_x, kSlot_mond_y, kSlot_mond_z, kSlot_mond_depth, -1, r * 0.7, 0, r * 0.55);
  trace.Line(3);
  Script(osl_Script_draw_man_ledematen, self, other, {0});
  trace.Line(4);
  int camera = RefIn(self, kSlot_camera);
  double zoom = Get(camera, kSlot_zoom), yscale = Get(camera, kSlot_yscale);
  ScreenPoint s = Project(self, other, x, y, z);
  ScreenPoint h = Project(self, other, hx + up[0] * r, hy + up[1] * r, hz + up[2] * r);
  double d = Script(osl_Script_point_dist, self, other, {s.x, s.y, h.x, h.y});
  double drawRadius = SelfGet(self, kSlot_draw_radius);
  double big = drawRadius * zoom;
  double dir = Direction(s.x, s.y, h.x, h.y);
  trace.Line(5);
  Colour(self, other, SelfGet(self, kSlot_huid_color));
  ScriptAt(kScript_circle_half, self, other, {x, y, z, drawRadius - 3, 1, 1, dir + 90});
  Colour(self, other, SelfGet(self, kSlot_shirt_color));
  ScriptAt(kScript_circle_half, self, other, {x, y, z, drawRadius, 1, 1, dir - 90});
  double q = Lerp(0.66, yscale, 0.5);
  ScriptAt(kScript_circle, self, other, {x, y, z, drawRadius, 1, q, dir - 90});
  trace.Line(6);
  if (Above(d, big)) ShirtFront(self, other, s, h, d, big, dir, q, zoom);
  trace.Line(7);
  Colour(self, other, SelfGet(self, kSlot_hoofd_color));
  ScriptAt(kScript_circle, self, other, {hx, hy, hz, r, 1, 1, 0, 1});
  trace.Line(8);
  ScriptAt(kScript_draw_shadow, self, other, {x, y, 0, drawRadius});
  trace.Line(9);
  Script(osl_Script_draw_man_ledematen, self, other, {1});
}

// draw_man_ledematen(front): the face features behind the head centre
// (front 0) or in front of it (front 1); the mouth and nose come twice, so
// the open mouth after a pick-up costs two sixtieths a frame.
GAME_SCRIPT(draw_man_ledematen) {
  QXStackTraceNode trace("osl_Script_draw_man_ledematen");
  (void)argc;
  Zero(result);
  double s = -(2 * Arg(args, 0) - 1);
  double head = SelfGet(self, kSlot_hoofd_depth) * s;
  auto shows = [&](double depth) { return Above(depth * s, head); };
  for (int i = 0; i < 2; ++i) {
    Colour(self, other, 0);
    if (shows(SelfGet(self, kSlot_mond_depth))) {
      double frame = 0;
      double timer = SelfGet(self, kSlot_ooo_timer);
      if (Above(timer, 0)) {
        frame = 1;
        SelfSet(self, kSlot_ooo_timer, timer - 1.0 / 60);
      }
      ScriptAt(kScript_sprite_normal, self, other,
             {kMouthSprite, frame, SelfGet(self, kSlot_mond_x), SelfGet(self, kSlot_mond_y), SelfGet(self, kSlot_mond_z),
              SelfGet(self, kSlot_for_x), SelfGet(self, kSlot_for_y), SelfGet(self, kSlot_for_z), 0.5, 0.5});
    }
    Colour(self, other, SelfGet(self, kSlot_neus_color));
    if (shows(SelfGet(self, kSlot_neus_depth)))
      ScriptAt(kScript_circle, self, other,
             {SelfGet(self, kSlot_neus_x), SelfGet(self, kSlot_neus_y), SelfGet(self, kSlot_neus_z), 4, 1, 1, 0, 0});
    Colour(self, other, 0);
    if (shows(SelfGetAt(self, kSlot_oog_depth, i)))
      ScriptAt(kScript_circle, self, other,
             {SelfGetAt(self, kSlot_oog_x, i), SelfGetAt(self, kSlot_oog_y, i), SelfGetAt(self, kSlot_oog_z, i), 2});
  }
  return result;
}

void osl_Object_man_hand_voet_Create_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_hand_voet_Create_0");
  SelfSet(self, kSlot_z, 0);
  SelfSet(self, kSlot_index, 0);
  SelfSet(self, kSlot_is_voet, 0);
  trace.Line(2);
  ScriptAt(kScript_find_camera, self, other, {});
}

// Above ground, at the depth of its own point (a foot, never in front of its
// body) or of the point 30 % of the way to its shoulder (a hand). Without its
// character there is no shoulder or body depth to read, and the depth stays.
void osl_Object_man_hand_voet_Step_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_hand_voet_Step_0");
  SelfSet(self, kSlot_z, std::max(SelfGet(self, kSlot_z), 0.0));
  trace.Line(2);
  int parent = RefIn(self, kSlot_parent);
  if (parent == kNoone || !QXOSL_instance_exists(self, other, parent)) return;
  int me = SelfId(self);
  double x = X(me), y = Y(me), z = SelfGet(self, kSlot_z);
  bool foot = Truthy(SelfGet(self, kSlot_is_voet));
  if (!foot) {
    int i = static_cast<int>(SelfGet(self, kSlot_index));
    x = Lerp(x, GetAt(parent, kSlot_schouder_x, i), 0.3);
    y = Lerp(y, GetAt(parent, kSlot_schouder_y, i), 0.3);
    z = Lerp(z, GetAt(parent, kSlot_schouder_z, i), 0.3);
  }
  double depth = Depth(self, other, x, y, z);
  if (foot) depth = std::max(depth, GetBuiltin(parent, g_VAR_depth) + 1);
  SetBuiltin(me, g_VAR_depth, depth);
}

// The leg from the hip or the arm from the shoulder (bare forearm, sleeve
// and shoulder, the elbow bent out while holding or with the hands up), with
// the limb's shadow line and ball; drawn with the character as the current
// instance.
void osl_Object_man_hand_voet_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_man_hand_voet_Draw_0");
  (void)other;
  int limb = SelfId(self);
  int parent = RefIn(self, kSlot_parent);
  if (parent == kNoone) return;
  Vec3 p = {X(limb), Y(limb), SelfGet(self, kSlot_z)};
  int i = static_cast<int>(SelfGet(self, kSlot_index));
  bool foot = Truthy(SelfGet(self, kSlot_is_voet));
  With(self, other, parent, [&](CInstance* s, CInstance* o) {
    if (foot) {
      Vec3 hip = {SelfGetAt(s, kSlot_heup_x, i), SelfGetAt(s, kSlot_heup_y, i), SelfGetAt(s, kSlot_heup_z, i)};
      QueueShadowLine(hip.x, hip.y, hip.z, p.x, p.y, p.z, 8);
      ScriptAt(kScript_draw_shadow, s, o, {p.x, p.y, p.z, 4});
      Colour(s, o, SelfGet(s, kSlot_huid_color));
      ScriptAt(kScript_line_rounded, s, o, {hip.x, hip.y, hip.z, p.x, p.y, p.z, 6});
      return;
    }
    Vec3 sh = {SelfGetAt(s, kSlot_schouder_x, i), SelfGetAt(s, kSlot_schouder_y, i), SelfGetAt(s, kSlot_schouder_z, i)};
    QueueShadowLine(sh.x, sh.y, sh.z, p.x, p.y, p.z, 6);
    ScriptAt(kScript_draw_shadow, s, o, {p.x, p.y, p.z, 3});
    Colour(s, o, SelfGet(s, kSlot_huid_color));
    double side = 2 * i - 1, r = SelfGet(s, kSlot_draw_radius);
    double bend = r * 0.2 * SelfGet(s, kSlot_houd_handen_op) * side;
    if (!Same(SelfGet(s, kSlot_item), kNoone)) bend += r * 0.2 * side;
    Vec3 e = {Lerp(sh.x, p.x, 0.66) + SelfGet(s, kSlot_side_x) * bend,
              Lerp(sh.y, p.y, 0.66) + SelfGet(s, kSlot_side_y) * bend,
              sh.z - SelfGet(s, kSlot_radius) * 0.3 + SelfGet(s, kSlot_side_z) * bend};
    double sleeve = SelfGet(s, kSlot_mouw_part);
    ScriptAt(kScript_bezier_part, s, o, {p.x, p.y, p.z, e.x, e.y, e.z, sh.x, sh.y, sh.z, 5, 5, 1 - sleeve});
    Colour(s, o, SelfGet(s, kSlot_shirt_color));
    ScriptAt(kScript_bezier_part, s, o, {sh.x, sh.y, sh.z, e.x, e.y, e.z, p.x, p.y, p.z, 9, 5, sleeve});
    ScriptAt(kScript_circle, s, o, {sh.x, sh.y, sh.z, 4.5});
  });
}
