// containment_builtins.cpp -- the containment tests of points and
// rectangles in rectangles, triangles and circles.
#include <algorithm>
#include <cmath>

#include "engine/builtins/room_builtins.h"
#include "engine/core/result_setters.h"

namespace {

// Tests whether points and rectangles lie inside rectangles, triangles or circles, on arguments
// read as floats. Point tests answer 1 or 0, and rectangle tests add 2 for a rectangle found
// partly inside. Point_In_Triangle has external linkage and also serves the rectangle-in-triangle
// test, which runs it on each corner.
bool In(float v, float lo, float hi) { return v >= lo && v <= hi; }

// Sorts the two corners on construction, so l <= r and t <= b hold whichever opposite corners the
// script gave. Edges count as inside.
struct Box {
  float l, t, r, b;
  Box(float x1, float y1, float x2, float y2)
      : l(std::min(x1, x2)), t(std::min(y1, y2)), r(std::max(x1, x2)), b(std::max(y1, y2)) {}
  bool Holds(float x, float y) const { return In(x, l, r) && In(y, t, b); }
};

int CornersIn(const Box& inner, const Box& outer) {
  // Each bool adds 0 or 1, giving 0 to 4.
  return outer.Holds(inner.l, inner.t) + outer.Holds(inner.r, inner.t) + outer.Holds(inner.l, inner.b) +
         outer.Holds(inner.r, inner.b);
}

// A vertical edge of v crosses a horizontal edge of h.
bool EdgesCross(const Box& v, const Box& h) {
  // Catches a plus-shaped overlap, where neither box holds a corner of the other: (4,0)-(6,10)
  // against (0,4)-(10,6) meets at (4,4).
  for (float x : {v.l, v.r})
    for (float y : {h.t, h.b})
      if (In(x, h.l, h.r) && In(y, v.t, v.b)) return true;
  return false;
}

}  // namespace

bool Point_In_Triangle(float px, float py, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float ax = x3 - x1, ay = y3 - y1, bx = x2 - x1, by = y2 - y1;
  const float qx = px - x1, qy = py - y1;
  const float aa = ax * ax + ay * ay, ab = ax * bx + ay * by, bb = bx * bx + by * by;
  const float ap = ax * qx + ay * qy, bp = bx * qx + by * qy;
  // For the triangle (0,0), (4,0), (0,4) and point (1,1), k is 1/256 and u and v are both 0.25, so
  // it is inside. Point (2,2) gives 0.5 each, and a sum of 1 is outside.
  const float k = 1.0f / (aa * bb - ab * ab);
  const float u = k * (bb * ap - ab * bp);
  const float v = k * (aa * bp - ab * ap);
  // A zero-area triangle gives k infinite and u, v NaN or infinite: outside.
  return u >= 0 && v >= 0 && u + v < 1;
}

void F_Point_In_Rectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float px = QXGetFloat(args, 0), py = QXGetFloat(args, 1);
  float x1 = QXGetFloat(args, 2), y1 = QXGetFloat(args, 3), x2 = QXGetFloat(args, 4), y2 = QXGetFloat(args, 5);
  SetNumber(result, px >= x1 && px <= x2 && py >= y1 && py <= y2 ? 1 : 0);
}

void F_Point_In_Triangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float v[8];
  for (int i = 0; i < 8; ++i) v[i] = QXGetFloat(args, i);
  SetNumber(result, Point_In_Triangle(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]) ? 1 : 0);
}

void F_Point_In_Circle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float px = QXGetFloat(args, 0), py = QXGetFloat(args, 1);
  float cx = QXGetFloat(args, 2), cy = QXGetFloat(args, 3), r = QXGetFloat(args, 4);
  float d = std::sqrt((py - cy) * (py - cy) + (px - cx) * (px - cx));
  SetNumber(result, d <= r ? 1 : 0);
}

void F_Rectangle_In_Rectangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float v[8];
  for (int i = 0; i < 8; ++i) v[i] = QXGetFloat(args, i);
  const Box a(v[0], v[1], v[2], v[3]), b(v[4], v[5], v[6], v[7]);
  int answer = 0;
  const int in = CornersIn(a, b);
  // Must come first, since identical rectangles also pass the tests for 2.
  if (in == 4)
    answer = 1;
  else if (in > 0 || CornersIn(b, a) > 0 || EdgesCross(b, a) || EdgesCross(a, b))
    answer = 2;
  SetNumber(result, answer);
}

void F_Rectangle_In_Triangle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float v[10];
  for (int i = 0; i < 10; ++i) v[i] = QXGetFloat(args, i);
  const float cx[4] = {v[0], v[2], v[2], v[0]}, cy[4] = {v[1], v[1], v[3], v[3]};
  int in = 0;
  for (int i = 0; i < 4; ++i) in += Point_In_Triangle(cx[i], cy[i], v[4], v[5], v[6], v[7], v[8], v[9]);
  SetNumber(result, in == 4 ? 1 : in > 0 ? 2 : 0);
}

void F_Rectangle_In_Circle(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float sx1 = QXGetFloat(args, 0), sy1 = QXGetFloat(args, 1), sx2 = QXGetFloat(args, 2), sy2 = QXGetFloat(args, 3);
  float cx = QXGetFloat(args, 4), cy = QXGetFloat(args, 5), r = QXGetFloat(args, 6);
  const float r2 = r * r;
  auto d2 = [&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy); };
  // Clamping the centre gives the rectangle's nearest point to it. For (0,0)-(10,10) and a circle
  // at (13,5) of radius 4 that is (10,5): squared distance 9 is within 16, but corner (0,0) is
  // not, so the answer is 2.
  const float nx = std::min(std::max(sx1, cx), sx2), ny = std::min(std::max(sy1, cy), sy2);
  int answer;
  if (d2(nx, ny) > r2)
    answer = 0;
  else if (d2(sx1, sy1) <= r2 && d2(sx2, sy1) <= r2 && d2(sx1, sy2) <= r2 && d2(sx2, sy2) <= r2)
    answer = 1;
  else
    answer = 2;
  SetNumber(result, answer);
}
