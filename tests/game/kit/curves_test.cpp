// curves_test.cpp -- curves as chains of pieces with joints at the inner
// samples: where the samples fall for whole and broken segment counts, the
// partial curve's end, screen curves, cubic spans, and smooth curves through
// lists of points, checked against the line and circle scripts' own draws.
#include <cmath>

#include "game/kit/kit_scripts.h"
#include "tests/game/kit/kit_draws.h"

namespace {

using namespace gametest;

struct P3 {
  double x, y, z;
};

P3 Quadratic(P3 a, P3 c, P3 b, double t) {
  auto f = [t](double s, double k, double e) { return (1 - t) * (1 - t) * s + 2 * (1 - t) * t * k + t * t * e; };
  return {f(a.x, c.x, b.x), f(a.y, c.y, b.y), f(a.z, c.z, b.z)};
}

class Curves : public KitDraws {
 protected:
  // The draws of pieces to each sample in ts (after the start at t 0) with
  // a joint before each piece whose sample lies inside the curve.
  template <typename Curve>
  std::vector<RecordedDraw> Chain(const Curve& at, const std::vector<double>& ts, double width, bool screen = false) {
    return Drawn([&] {
      P3 prev = at(0);
      for (double t : ts) {
        P3 p = at(t);
        if (t < 1 - 1e-9) {
          if (screen)
            Call(osl_Script_circle_screen, {p.x, p.y, width / 2, 1, 1, 0});
          else
            Call(osl_Script_circle, {p.x, p.y, p.z, width / 2, 1, 1, 0, 0});
        }
        if (screen)
          Call(osl_Script_line_screen, {prev.x, prev.y, p.x, p.y, width});
        else
          Call(osl_Script_line, {prev.x, prev.y, prev.z, p.x, p.y, p.z, width, 0});
        prev = p;
      }
    });
  }
  // An array in one of self's variables.
  QXRValue Array(int slot, const std::vector<double>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) game::SetAt(self_, slot, static_cast<int>(i), cells[i]);
    QXRValue v;
    QXOSL_Variable_GetValue(self_, slot, ARRAY_INDEX_NONE, &v);
    return v;
  }
  const P3 a_{-100, 0, 0}, c_{0, 80, 20}, b_{100, 0, 0};
};

TEST_F(Curves, QuadraticCurvesSampleEveryStepUpToTheEnd) {
  struct Case {
    double segments;
    std::vector<double> samples;
  } cases[] = {
      {4, {0.25, 0.5, 0.75, 1}},
      {1, {1}},
      {6, {1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1}},
      {2.5, {0.4, 0.8}},  // stops short of the end point
      {0, {}},
      {-2, {}},  // a step that never reaches 1 draws nothing
      {std::nan(""), {}},
  };
  auto at = [&](double t) { return Quadratic(a_, c_, b_, t); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.segments << " segments");
    auto want = Chain(at, c.samples, 6);
    ExpectSameDraws(Drawn([&] {
                      Call(osl_Script_bezier, {a_.x, a_.y, a_.z, c_.x, c_.y, c_.z, b_.x, b_.y, b_.z, 6, c.segments});
                    }),
                    want);
  }
  EXPECT_EQ(ShadowBalls(), 0);
  EXPECT_EQ(ShadowLines(), 0);
}

TEST_F(Curves, APartialCurveEndsWithAJointAtExactlyItsEndParameter) {
  struct Case {
    double tEnd;
    std::vector<double> samples;
  } cases[] = {
      {0.6, {0.25, 0.5, 0.6}}, {0.5, {0.25, 0.5}},          {1, {0.25, 0.5, 0.75, 1}},
      {1.5, {0.25, 0.5, 0.75, 1}}, {0, {}}, {-0.3, {}},
  };
  auto at = [&](double t) { return Quadratic(a_, c_, b_, t); };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t_end " << c.tEnd);
    // A joint rounds off the end whenever the curve stops short of t = 1.
    auto want = Drawn([&] {
      P3 prev = at(0);
      for (double t : c.samples) {
        P3 p = at(t);
        if (t < 1) Call(osl_Script_circle, {p.x, p.y, p.z, 3, 1, 1, 0, 0});
        Call(osl_Script_line, {prev.x, prev.y, prev.z, p.x, p.y, p.z, 6, 0});
        prev = p;
      }
    });
    ExpectSameDraws(Drawn([&] {
                      Call(osl_Script_bezier_part,
                           {a_.x, a_.y, a_.z, c_.x, c_.y, c_.z, b_.x, b_.y, b_.z, 6, 4, c.tEnd});
                    }),
                    want);
  }
}

TEST_F(Curves, ScreenCurvesDrawScreenLinesAndDiscsWithoutTheCamera) {
  SetCamera(500, 500, 0, 30, 3, 0.5, 1);
  P3 a{10, 10, 0}, c{60, 90, 0}, b{110, 10, 0};
  auto want = Chain([&](double t) { return Quadratic(a, c, b, t); }, {1.0 / 3, 2.0 / 3, 1}, 8, true);
  ExpectSameDraws(Drawn([&] { Call(osl_Script_bezier_screen, {a.x, a.y, c.x, c.y, b.x, b.y, 8, 3}); }), want);
}

TEST_F(Curves, CubicCurvesFollowTheirTwoControlPointsAndQueueNoShadow) {
  P3 a{0, 0, 0}, c1{0, 90, 0}, c2{90, 90, 30}, b{90, 0, 0};
  auto at = [&](double t) {
    double u = 1 - t;
    auto f = [&](double s, double k1, double k2, double e) {
      return u * u * u * s + 3 * u * u * t * k1 + 3 * u * t * t * k2 + t * t * t * e;
    };
    return P3{f(a.x, c1.x, c2.x, b.x), f(a.y, c1.y, c2.y, b.y), f(a.z, c1.z, c2.z, b.z)};
  };
  auto want = Chain(at, {0.25, 0.5, 0.75, 1}, 4);
  ExpectSameDraws(Drawn([&] {
                    Call(osl_Script_cubic_bezier, {a.x, a.y, a.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z, b.x, b.y, b.z, 4, 4});
                  }),
                  want);
  EXPECT_EQ(ShadowLines(), 0);
  EXPECT_EQ(ShadowBalls(), 0);
}

TEST_F(Curves, SmoothCurvesThroughListsJoinQuadraticEndSpansAndCubicInnerSpans) {
  // Five points evenly along x: every handle lies on the line, so the spans
  // are quadratic (first, last) and cubic (between) with these controls.
  std::vector<double> xs = {0, 100, 200, 300, 400}, zeros = {0, 0, 0, 0, 0};
  QXRValue vx = Array(kSlot_node_x, xs), vy = Array(kSlot_node_y, zeros), vz = Array(kSlot_node_z, zeros);
  auto want = Drawn([&] {
    Call(osl_Script_bezier, {0, 0, 0, 50, 0, 0, 100, 0, 0, 6, 4});
    Call(osl_Script_cubic_bezier, {100, 0, 0, 133, 0, 0, 167, 0, 0, 200, 0, 0, 6, 4});
    Call(osl_Script_cubic_bezier, {200, 0, 0, 233, 0, 0, 267, 0, 0, 300, 0, 0, 6, 4});
    Call(osl_Script_bezier, {300, 0, 0, 350, 0, 0, 400, 0, 0, 6, 4});
  });
  auto got = Drawn([&] { CallValues(osl_Script_continous_bezier, {vx, vy, vz, 6, 4}); });
  ExpectSameDraws(got, want);

  // The curve passes through its ends: a rope's chain drawn as single
  // pieces per span starts and ends at the projections of its end nodes.
  std::vector<double> rx = {-120, -40, 30, 90, 150}, ry = {10, 60, -20, 40, 0}, rz = {50, 20, 0, 10, 40};
  vx = Array(kSlot_node_x, rx);
  vy = Array(kSlot_node_y, ry);
  vz = Array(kSlot_node_z, rz);
  game::Set(self_, kSlot_res_line_screen_dir, 0);
  auto pieces = Drawn([&] { CallValues(osl_Script_continous_bezier, {vx, vy, vz, 2, 1}); });
  auto straight = Drawn([&] {
    for (int i = 0; i < 4; ++i) Call(osl_Script_line, {rx[i], ry[i], rz[i], rx[i + 1], ry[i + 1], rz[i + 1], 2, 0});
  });
  ExpectSameDraws(pieces, straight);
  EXPECT_EQ(ShadowLines(), 0);
  EXPECT_EQ(ShadowBalls(), 0);
}

TEST_F(Curves, ShortListsDrawTwoQuadraticSpansAStraightSpanOrNothing) {
  QXRValue vx = Array(kSlot_node_x, {0, 100, 200}), vy = Array(kSlot_node_y, {0, 0, 0}),
           vz = Array(kSlot_node_z, {0, 0, 0});
  auto three = Drawn([&] {
    Call(osl_Script_bezier, {0, 0, 0, 50, 0, 0, 100, 0, 0, 6, 4});
    Call(osl_Script_bezier, {100, 0, 0, 150, 0, 0, 200, 0, 0, 6, 4});
  });
  ExpectSameDraws(Drawn([&] { CallValues(osl_Script_continous_bezier, {vx, vy, vz, 6, 4}); }), three);

  // Two points: no neighbour gives a direction, the span is drawn straight.
  QXRValue two[3];
  int slots[] = {kSlot_node_hspd, kSlot_node_vspd, kSlot_node_zspd};
  const std::vector<double> cells[] = {{10, 90}, {0, 40}, {0, 20}};
  for (int k = 0; k < 3; ++k) two[k] = Array(slots[k], cells[k]);
  auto straight = Drawn([&] { Call(osl_Script_bezier, {10, 0, 0, 50, 20, 10, 90, 40, 20, 6, 4}); });
  ExpectSameDraws(Drawn([&] { CallValues(osl_Script_continous_bezier, {two[0], two[1], two[2], 6, 4}); }), straight);

  QXRValue one[3];
  int single[] = {kSlot_node_fric, kSlot_node_grav, kSlot_node_count};
  for (int k = 0; k < 3; ++k) one[k] = Array(single[k], {5});
  EXPECT_TRUE(Drawn([&] { CallValues(osl_Script_continous_bezier, {one[0], one[1], one[2], 6, 4}); }).empty());
}

}  // namespace
