// curves.cpp -- quadratic and cubic curves drawn as chains of thick pieces
// with a round joint at every inner sample, in the world and on the screen,
// and one smooth curve through a list of world points.
#include "game/kit/kit_scripts.h"

using namespace game;
using namespace game_ids;

namespace {

struct Point {
  double x, y, z;
};

Point Quadratic(const Point& a, const Point& c, const Point& b, double t) {
  auto one = [t](double s, double k, double e) { return Lerp(Lerp(s, k, t), Lerp(k, e, t), t); };
  return {one(a.x, c.x, b.x), one(a.y, c.y, b.y), one(a.z, c.z, b.z)};
}

Point Cubic(const Point& a, const Point& c1, const Point& c2, const Point& b, double t) {
  double u = 1 - t, tt = t * t, uu = u * u, uuu = uu * u, ttt = tt * t;
  auto one = [&](double s, double k1, double k2, double e) {
    return uuu * s + (3 * uu) * t * k1 + (3 * u) * tt * k2 + ttt * e;
  };
  return {one(a.x, c1.x, c2.x, b.x), one(a.y, c1.y, c2.y, b.y), one(a.z, c1.z, c2.z, b.z)};
}

// How the pieces of one curve are drawn.
enum class Pieces { World, WorldDefaultShadow, Screen };

void Joint(CInstance* self, CInstance* other, Pieces kind, const Point& p, double width) {
  if (kind == Pieces::Screen)
    Script(osl_Script_circle_screen, self, other, {p.x, p.y, width / 2, 1, 1, 0});
  else
    Script(osl_Script_circle, self, other, {p.x, p.y, p.z, width / 2, 1, 1, 0, 0});
}

void Piece(CInstance* self, CInstance* other, Pieces kind, const Point& a, const Point& b, double width) {
  if (kind == Pieces::Screen)
    Script(osl_Script_line_screen, self, other, {a.x, a.y, b.x, b.y, width});
  else if (kind == Pieces::World)
    Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, width, 0});
  else
    Script(osl_Script_line, self, other, {a.x, a.y, a.z, b.x, b.y, b.z, width});
}

// Samples the curve at t = 0, step, 2 step... while t <= 1, and up to
// t_end when one is given: a piece to every sample after the first, a joint
// at every sample strictly inside the curve. A count of segments that is not
// above 0 (or not a number) draws nothing: its step would never reach 1.
template <typename Curve>
void Sample(CInstance* self, CInstance* other, Pieces kind, double width, double segments, const Curve& curve,
            const double* tEnd = nullptr) {
  if (!(segments > 0)) return;
  double step = 1 / segments;
  Point prev{0, 0, 0};
  for (double t = 0; !Above(t, 1); t = t + step) {
    bool last = false;
    if (tEnd && !Below(t, *tEnd)) {
      t = *tEnd;
      last = true;
    }
    Point p = curve(t);
    if (Above(t, 0) && Below(t, 1)) Joint(self, other, kind, p, width);
    if (Above(t, 0)) Piece(self, other, kind, prev, p, width);
    prev = p;
    if (last) break;
  }
}

Point WorldPoint(QXRValue** args, int at) { return {Arg(args, at), Arg(args, at + 1), Arg(args, at + 2)}; }

}  // namespace

GAME_SCRIPT(bezier) {
  QXStackTraceNode trace("osl_Script_bezier");
  (void)argc;
  Zero(result);
  Point a = WorldPoint(args, 0), c = WorldPoint(args, 3), b = WorldPoint(args, 6);
  Sample(self, other, Pieces::World, Arg(args, 9), Arg(args, 10), [&](double t) { return Quadratic(a, c, b, t); });
  return result;
}

GAME_SCRIPT(bezier_part) {
  QXStackTraceNode trace("osl_Script_bezier_part");
  (void)argc;
  Zero(result);
  Point a = WorldPoint(args, 0), c = WorldPoint(args, 3), b = WorldPoint(args, 6);
  double tEnd = Arg(args, 11);
  Sample(self, other, Pieces::World, Arg(args, 9), Arg(args, 10), [&](double t) { return Quadratic(a, c, b, t); },
         &tEnd);
  return result;
}

GAME_SCRIPT(bezier_screen) {
  QXStackTraceNode trace("osl_Script_bezier_screen");
  (void)argc;
  Zero(result);
  Point a{Arg(args, 0), Arg(args, 1), 0}, c{Arg(args, 2), Arg(args, 3), 0}, b{Arg(args, 4), Arg(args, 5), 0};
  Sample(self, other, Pieces::Screen, Arg(args, 6), Arg(args, 7), [&](double t) { return Quadratic(a, c, b, t); });
  return result;
}

GAME_SCRIPT(cubic_bezier) {
  QXStackTraceNode trace("osl_Script_cubic_bezier");
  (void)argc;
  Zero(result);
  Point a = WorldPoint(args, 0), c1 = WorldPoint(args, 3), c2 = WorldPoint(args, 6), b = WorldPoint(args, 9);
  Sample(self, other, Pieces::WorldDefaultShadow, Arg(args, 12), Arg(args, 13),
         [&](double t) { return Cubic(a, c1, c2, b, t); });
  return result;
}

// One span per pair of neighbouring points: the first and the last span
// quadratic, the spans between them cubic, with handles along the chord
// through each point's neighbours. Two points have no neighbour to take a
// direction from: their span is drawn straight.
GAME_SCRIPT(continous_bezier) {
  QXStackTraceNode trace("osl_Script_continous_bezier");
  (void)argc;
  Zero(result);
  QXRValue xs = *args[0], ys = *args[1], zs = *args[2];
  double width = Arg(args, 3), segments = Arg(args, 4);
  int n = static_cast<int>(BuiltinNumber(self, other, g_FUNC_array_length_1d, {xs}));
  auto at = [&](int j) {
    QXRValue index(static_cast<double>(j));
    return Point{BuiltinNumber(self, other, g_FUNC_array_get, {xs, index}),
                 BuiltinNumber(self, other, g_FUNC_array_get, {ys, index}),
                 BuiltinNumber(self, other, g_FUNC_array_get, {zs, index})};
  };
  auto quadratic = [&](const Point& p, const Point& c, const Point& q) {
    Script(osl_Script_bezier, self, other, {p.x, p.y, p.z, c.x, c.y, c.z, q.x, q.y, q.z, width, segments});
  };
  const double k = 0.5;
  for (int i = 0; i < n - 1; ++i) {
    Point p = at(i), q = at(i + 1);
    if (n == 2) {
      quadratic(p, {Lerp(p.x, q.x, 0.5), Lerp(p.y, q.y, 0.5), Lerp(p.z, q.z, 0.5)}, q);
    } else if (i == 0) {
      Point r = at(i + 2);
      Point h{((r.x - p.x) * 0.5) * k, ((r.y - p.y) * 0.5) * k, ((r.z - p.z) * 0.5) * k};
      quadratic(p, {q.x - h.x, q.y - h.y, q.z - h.z}, q);
    } else if (i != n - 2) {
      Point o = at(i - 1), s = at(i + 2);
      Point c1{p.x + ((q.x - o.x) * 0.33) * k, p.y + ((q.y - o.y) * 0.33) * k, p.z + ((q.z - o.z) * 0.33) * k};
      Point c2{q.x - ((s.x - p.x) * 0.33) * k, q.y - ((s.y - p.y) * 0.33) * k, q.z - ((s.z - p.z) * 0.33) * k};
      Script(osl_Script_cubic_bezier, self, other,
             {p.x, p.y, p.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z, q.x, q.y, q.z, width, segments});
    } else {
      Point o = at(i - 1);
      Point h{((q.x - o.x) * 0.5) * k, ((q.y - o.y) * 0.5) * k, ((q.z - o.z) * 0.5) * k};
      quadratic(p, {p.x + h.x, p.y + h.y, p.z + h.z}, q);
    }
  }
  return result;
}
