// beam_draw.cpp -- how a beam or log is drawn: the bark body with its
// shadow, one end face at each end (behind and tinted, or in front and
// white), the dark last quarter of a log that had branches, a rope band at
// every rope, and the beam's direction on screen for its branches.
#include "game/construction/construction.h"

using namespace game;
using namespace game_ids;

namespace {

constexpr int kEndFace = 16, kBranchJoint = 33, kRopeBand = 64;

void EndFace(CInstance* self, CInstance* other, int frame, const Vec3& at, const Vec3& n, double scale) {
  Script(osl_Script_sprite_normal, self, other, {double(kEndFace), double(frame), at.x, at.y, at.z, n.x, n.y, n.z, scale,
                                                 scale, 0});
}

}  // namespace

void osl_Object_obj_balk_Draw_0(CInstance* self, CInstance* other) {
  QXStackTraceNode trace("osl_Object_obj_balk_Draw_0");
  int me = SelfId(self);
  int ander = SelfRef(self, kSlot_ander);
  Vec3 a = NodePos(me), b = NodePos(ander);
  double radius = SelfGet(self, kSlot_radius), depth = Depth(self);
  double bark = SelfGet(self, kSlot_tree_color), dark = SelfGet(self, kSlot_tree_color_dark);
  bool branched = Above(SelfGet(self, kSlot_takken_count), 0);
  trace.Line(1);
  DrawColour(self, other, bark);
  trace.Line(2);
  double d1 = DepthAt(self, other, a.x, a.y, a.z), d2 = DepthAt(self, other, b.x, b.y, b.z);
  trace.Line(3);
  Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, radius * 2, 1});
  // The unit vector along the beam; ends on one spot (a beam drawn before
  // its other end was placed) face straight up instead of taking a NaN.
  trace.Line(4);
  double len = Script(osl_Script_point_dist_3d, self, other, {a.x, a.y, a.z, b.x, b.y, b.z});
  Vec3 n = Degenerate(len) ? Vec3{0, 0, 1} : Vec3{(b.x - a.x) / len, (b.y - a.y) / len, (b.z - a.z) / len};
  double scale = radius / 16;
  trace.Line(5);
  if (Above(d1, depth)) EndFace(self, other, 1, a, n, scale);
  trace.Line(6);
  DrawColour(self, other, branched ? dark : bark);
  trace.Line(7);
  if (Above(d2, depth)) EndFace(self, other, 1, b, n, scale);
  trace.Line(8);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {a.x, a.y, a.z});
  double sx1 = SelfGet(self, kSlot_res_screen_x), sy1 = SelfGet(self, kSlot_res_screen_y);
  Script(osl_Script_world_pos_to_screen_pos, self, other, {b.x, b.y, b.z});
  double sx2 = SelfGet(self, kSlot_res_screen_x), sy2 = SelfGet(self, kSlot_res_screen_y);
  SelfSet(self, kSlot_screen_dr, Builtin(self, other, g_FUNC_point_direction, {sx1, sy1, sx2, sy2}));
  trace.Line(9);
  if (branched) {
    Vec3 p = BeamPoint(me, 0.75);
    Script(osl_Script_sprite, self, other, {double(kBranchJoint), 0, p.x, p.y, p.z, 1, radius * 2 / 26,
                                            SelfGet(self, kSlot_screen_dr), dark, 0});
    Script(osl_Script_line, self, other, {p.x, p.y, p.z, b.x, b.y, b.z, radius * 2, 0});
  }
  trace.Line(10);
  double w = 12 / SelfGet(self, kSlot_length);
  for (int i = 0; Below(i, SelfGet(self, kSlot_touwen)); ++i) {
    double t = SelfGetAt(self, kSlot_touw_t, i);
    Vec3 p = BeamPoint(me, t - w), q = BeamPoint(me, t + w);
    Script(osl_Script_sprite_line, self, other, {double(kRopeBand), 0, p.x, p.y, p.z, q.x, q.y, q.z, radius * 2 + 2});
  }
  trace.Line(11);
  DrawColour(self, other, kWhiteColour);
  trace.Line(12);
  if (!Above(d1, depth)) EndFace(self, other, 0, a, n, scale);
  if (!Above(d2, depth)) EndFace(self, other, 0, b, n, scale);
}
