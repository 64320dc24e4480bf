// segments.cpp -- points against segments in 3D and on the ground plane,
// the closest points of two segments by a halving search, a ray against a
// sphere and a point in a polygon; the by-products go to the calling
// instance's result variables.
#include "game/common/scripts.h"

using namespace game;
using namespace game_ids;

namespace {

struct Foot {
  double length, dot, x, y, z;
};

// The foot of the perpendicular from p on the segment's line at distance
// dot from P1 (clamped to the segment when asked). A segment of no length
// has no direction: its foot is P1 with dot 0.
Foot FootOnSegment(CInstance* self, CInstance* other, const double p[3], const double a[3], const double b[3],
                   bool clamp, double givenLength, int dims) {
  double d[3] = {b[0] - a[0], b[1] - a[1], dims == 3 ? b[2] - a[2] : 0};
  Foot f;
  f.length = givenLength;
  if (Same(f.length, -1)) {
    f.length = dims == 3 ? Script(osl_Script_point_dist_3d, self, other, {0, 0, 0, d[0], d[1], d[2]})
                         : Script(osl_Script_point_dist, self, other, {0, 0, d[0], d[1]});
  }
  if (Degenerate(std::fabs(f.length))) {
    f.dot = 0;
    f.x = a[0];
    f.y = a[1];
    f.z = a[2];
    return f;
  }
  for (double& c : d) c = c / f.length;
  f.dot = (p[0] - a[0]) * d[0] + (p[1] - a[1]) * d[1];
  if (dims == 3) f.dot = f.dot + (p[2] - a[2]) * d[2];
  if (clamp) f.dot = Clamp(f.dot, 0, f.length);
  f.x = a[0] + f.dot * d[0];
  f.y = a[1] + f.dot * d[1];
  f.z = a[2] + f.dot * d[2];
  return f;
}

void StoreFoot(CInstance* self, const Foot& f, bool withXY, bool withZ) {
  SelfSet(self, kSlot_res_line_length, f.length);
  SelfSet(self, kSlot_res_proj_dot, f.dot);
  if (withXY) {
    SelfSet(self, kSlot_res_proj_x, f.x);
    SelfSet(self, kSlot_res_proj_y, f.y);
  }
  if (withZ) SelfSet(self, kSlot_res_proj_z, f.z);
}

void Read3(QXRValue** args, int first, double out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = Arg(args, first + i);
}

// The point and segment of the 3D point scripts: px, py, pz, x1 .. z2.
struct PointAndSegment {
  double p[3], a[3], b[3];
  explicit PointAndSegment(QXRValue** args) {
    Read3(args, 0, p);
    Read3(args, 3, a);
    Read3(args, 6, b);
  }
};

// The squared distance from p to segment a-b, leaving the foot in the
// caller's result variables.
double PointSegmentSquared(CInstance* self, CInstance* other, const double p[3], const double a[3], const double b[3],
                           double givenLength) {
  Foot f = FootOnSegment(self, other, p, a, b, true, givenLength, 3);
  StoreFoot(self, f, true, true);
  double ex = f.x - p[0], ey = f.y - p[1], ez = f.z - p[2];
  return (ex * ex + ey * ey) + ez * ez;
}

}  // namespace

GAME_SCRIPT(point_line_distance_3d_squared) {
  QXStackTraceNode trace("osl_Script_point_line_distance_3d_squared");
  PointAndSegment s(args);
  double given = argc > 10 ? Arg(args, 10) : -1;
  Foot f = FootOnSegment(self, other, s.p, s.a, s.b, Truthy(Arg(args, 9)), given, 3);
  StoreFoot(self, f, true, true);
  double ex = f.x - s.p[0], ey = f.y - s.p[1], ez = f.z - s.p[2];
  result = (ex * ex + ey * ey) + ez * ez;
  return result;
}

GAME_SCRIPT(point_line_distance_3d) {
  QXStackTraceNode trace("osl_Script_point_line_distance_3d");
  (void)argc;
  PointAndSegment s(args);
  Foot f = FootOnSegment(self, other, s.p, s.a, s.b, Truthy(Arg(args, 9)), -1, 3);
  StoreFoot(self, f, true, true);
  result = Script(osl_Script_point_dist_3d, self, other, {s.p[0], s.p[1], s.p[2], f.x, f.y, f.z});
  return result;
}

GAME_SCRIPT(point_line_projection_3d) {
  QXStackTraceNode trace("osl_Script_point_line_projection_3d");
  (void)argc;
  PointAndSegment s(args);
  Foot f = FootOnSegment(self, other, s.p, s.a, s.b, Truthy(Arg(args, 9)), -1, 3);
  StoreFoot(self, f, false, false);
  double length = Script(osl_Script_point_dist_3d, self, other, {s.a[0], s.a[1], s.a[2], s.b[0], s.b[1], s.b[2]});
  result = Degenerate(length) ? 0.0 : f.dot / length;
  return result;
}

GAME_SCRIPT(point_line_distance_2d_squared) {
  QXStackTraceNode trace("osl_Script_point_line_distance_2d_squared");
  double p[3] = {Arg(args, 0), Arg(args, 1), 0};
  double a[3] = {Arg(args, 2), Arg(args, 3), 0};
  double b[3] = {Arg(args, 4), Arg(args, 5), 0};
  double given = argc > 7 ? Arg(args, 7) : -1;
  Foot f = FootOnSegment(self, other, p, a, b, Truthy(Arg(args, 6)), given, 2);
  StoreFoot(self, f, true, false);
  double ex = f.x - p[0], ey = f.y - p[1];
  result = ex * ex + ey * ey;
  return result;
}

// A halving search on A's parameter: each step keeps the half whose
// quarter point lies nearer to B; ties move towards A's first end.
GAME_SCRIPT(line_line_distance_3d_squared) {
  QXStackTraceNode trace("osl_Script_line_line_distance_3d_squared");
  (void)argc;
  double a1[3], a2[3], b1[3], b2[3];
  Read3(args, 0, a1);
  Read3(args, 3, a2);
  Read3(args, 6, b1);
  Read3(args, 9, b2);
  double iterations = std::trunc(Arg(args, 12));
  auto score = [&](double t) {
    double p[3] = {Lerp(a1[0], a2[0], t), Lerp(a1[1], a2[1], t), Lerp(a1[2], a2[2], t)};
    return PointSegmentSquared(self, other, p, b1, b2, -1);
  };
  double lo = 0, hi = 1;
  double best = score(0.5);
  for (int i = 0; i < iterations; ++i) {
    double d = score(Lerp(lo, hi, 0.75));
    if (Below(d, best)) {
      lo = Lerp(lo, hi, 0.5);
      best = d;
    } else {
      best = score(Lerp(lo, hi, 0.25));
      hi = Lerp(lo, hi, 0.5);
    }
  }
  SelfSet(self, kSlot_res_a_t, Lerp(lo, hi, 0.5));
  result = best;
  return result;
}

// The ray from P1 through P2 and beyond against a sphere; a ray starting
// inside reports its exit point. A ray of no length meets nothing.
GAME_SCRIPT(sphere_line_collision) {
  QXStackTraceNode trace("osl_Script_sphere_line_collision");
  (void)argc;
  double c[3], p1[3], p2[3];
  Read3(args, 0, c);
  double r = Arg(args, 3);
  Read3(args, 4, p1);
  Read3(args, 7, p2);
  double length = Script(osl_Script_point_dist_3d, self, other, {p1[0], p1[1], p1[2], p2[0], p2[1], p2[2]});
  result = 0.0;
  if (Degenerate(length)) return result;
  double d[3] = {(p2[0] - p1[0]) / length, (p2[1] - p1[1]) / length, (p2[2] - p1[2]) / length};
  double o[3] = {c[0] - p1[0], c[1] - p1[1], c[2] - p1[2]};
  double rr = r * r;
  double b = Script(osl_Script_dot, self, other, {o[0], o[1], o[2], d[0], d[1], d[2]});
  double m = Script(osl_Script_dot, self, other, {o[0], o[1], o[2], o[0], o[1], o[2]}) - b * b;
  if (Above(m, rr)) return result;
  double h = Script(osl_Script_sqrt_, self, other, {rr - m});
  double t0 = b - h, t1 = b + h;
  if (Below(t0, 0)) {
    t0 = t1;
    if (Below(t0, 0)) {
      SelfSet(self, kSlot_t0, t0);
      SelfSet(self, kSlot_t1, t1);
      return result;
    }
  }
  SelfSet(self, kSlot_t0, t0);
  SelfSet(self, kSlot_t1, t1);
  SelfSet(self, kSlot_t, t0);
  SelfSet(self, kSlot_hit_x, p1[0] + d[0] * t0);
  SelfSet(self, kSlot_hit_y, p1[1] + d[1] * t0);
  SelfSet(self, kSlot_hit_z, p1[2] + d[2] * t0);
  result = 1.0;
  return result;
}

// The even-odd crossing rule over the corners (xs[i], ys[i]).
GAME_SCRIPT(is_in_polygon) {
  QXStackTraceNode trace("osl_Script_is_in_polygon");
  (void)argc;
  QXRValue lengthValue;
  QXRValue* lengthArgs[] = {args[0]};
  QXOSL_CallLegacyFunction(self, other, lengthValue, 1, g_FUNC_array_length_1d.index, lengthArgs);
  int n = static_cast<int>(Real(lengthValue));
  double px = Arg(args, 2), py = Arg(args, 3);
  QXRValue& xs = *args[0];
  QXRValue& ys = *args[1];
  int inside = 0;
  for (int i = 0, j = n - 1; i < n; j = i++) {
    double xi = Real(xs[i]), yi = Real(ys[i]), xj = Real(xs[j]), yj = Real(ys[j]);
    bool straddles = (!Above(yi, py) && Below(py, yj)) || (!Above(yj, py) && Below(py, yi));
    if (straddles && Below(px, (xj - xi) * (py - yi) / (yj - yi) + xi)) inside = 1 - inside;
  }
  result = static_cast<double>(inside);
  return result;
}
