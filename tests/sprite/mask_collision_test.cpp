// Precise collision tests against hand-worked cases: two masks unscaled,
// mirrored and turned; a mask against points, rectangles, ellipses and lines.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/sprite/sprite.h"

namespace {

// A sprite of w x h with origin (ox, oy) whose one mask has the solid pixels given.
struct MaskSprite {
  CSprite s;
  MaskSprite(int w, int h, int ox, int oy, const std::vector<std::pair<int, int>>& solid) {
    s.m_width = w;
    s.m_height = h;
    s.m_xOrigin = ox;
    s.m_yOrigin = oy;
    s.m_numb = 1;
    s.m_numMasks = 1;
    s.m_pMasks = static_cast<CMask*>(MEM_ALLOC_CLEAR(sizeof(CMask)));
    s.m_pMasks[0].m_size = w * h;
    s.m_pMasks[0].m_pMaskData = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(static_cast<size_t>(w * h)));
    for (auto [c, r] : solid) s.m_pMasks[0].m_pMaskData[r * w + c] = 1;
    s.m_maskCreated = true;
  }
  // The box the instance would pass: the image placed at (x, y), unscaled.
  tagQXRECT Box(int x, int y) const {
    return {x - s.m_xOrigin, y - s.m_yOrigin, x - s.m_xOrigin + s.m_width - 1, y - s.m_yOrigin + s.m_height - 1};
  }
};

std::vector<std::pair<int, int>> Column(int c, int h) {
  std::vector<std::pair<int, int>> v;
  for (int r = 0; r < h; ++r) v.emplace_back(c, r);
  return v;
}

TEST(MaskCollision, TwoMasks) {
  MaskSprite a(4, 4, 0, 0, Column(3, 4));  // right column solid
  MaskSprite b(4, 4, 0, 0, Column(0, 4));  // left column solid
  MaskSprite hollow(4, 4, 0, 0, Column(1, 4));
  MaskSprite dot(1, 1, 0, 0, {{0, 0}});
  struct Case {
    const char* what;
    CSprite* other;
    int x, y;            // this sprite (a)
    float xs, ys, angle;
    int ox, oy;          // the other sprite
    tagQXRECT box, otherBox;
    bool hit;
  } cases[] = {
      // Boxes overlap in one column, room 13: a's column 3 against b's column 0.
      {"one shared column, solid in both", &b.s, 10, 10, 1, 1, 0, 13, 10, a.Box(10, 10), b.Box(13, 10), true},
      {"one shared column, empty in one", &hollow.s, 10, 10, 1, 1, 0, 13, 10, a.Box(10, 10), hollow.Box(13, 10), false},
      {"boxes apart", &b.s, 10, 10, 1, 1, 0, 14, 10, a.Box(10, 10), b.Box(14, 10), false},
      // Mirrored at x = 10 with origin 0: room 10 is column ox - 1 = -1 (outside),
      // columns 0..3 run over rooms 9..6, so the solid column 3 is room 6.
      {"mirrored, solid column", &dot.s, 10, 10, -1, 1, 0, 6, 11, {6, 10, 10, 13}, dot.Box(6, 11), true},
      {"mirrored, empty column", &dot.s, 10, 10, -1, 1, 0, 7, 11, {6, 10, 10, 13}, dot.Box(7, 11), false},
      // Turned 90 degrees at (20, 20): column = -(j - 20), row = i - 20; the solid
      // column 3 lies along room row 17, rooms 20..23.
      {"turned, solid", &dot.s, 20, 20, 1, 1, 90, 21, 17, {20, 17, 23, 20}, dot.Box(21, 17), true},
      {"turned, empty", &dot.s, 20, 20, 1, 1, 90, 21, 18, {20, 17, 23, 20}, dot.Box(21, 18), false},
      {"scaled by 2, solid", &dot.s, 10, 10, 2, 2, 0, 16, 12, {10, 10, 17, 17}, dot.Box(16, 12), true},
      {"scaled by 2, empty", &dot.s, 10, 10, 2, 2, 0, 15, 12, {10, 10, 17, 17}, dot.Box(15, 12), false},
      {"no other sprite", nullptr, 10, 10, 1, 1, 0, 13, 10, a.Box(10, 10), b.Box(13, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tagQXRECT box = c.box, otherBox = c.otherBox;
    EXPECT_EQ(a.s.PreciseCollision(0, &box, c.x, c.y, c.xs, c.ys, c.angle, c.other, 0, &otherBox, c.ox, c.oy, 1, 1, 0),
              c.hit);
  }
}

TEST(MaskCollision, MirroredColumnMapsToOriginMinusOne) {
  // Origin (2, 0) mirrored at x = 10: room 10 is column 1 (ox - 1).
  MaskSprite a(4, 1, 2, 0, {{1, 0}});
  MaskSprite dot(1, 1, 0, 0, {{0, 0}});
  tagQXRECT box{7, 0, 12, 0};
  for (int x = 7; x <= 12; ++x) {
    tagQXRECT other = dot.Box(x, 0);
    EXPECT_EQ(a.s.PreciseCollision(0, &box, 10, 0, -1, 1, 0, &dot.s, 0, &other, x, 0, 1, 1, 0), x == 10) << x;
  }
}

TEST(MaskCollision, SpriteWithoutMasksIsSolidAndWithoutFramesNeverHits) {
  MaskSprite a(4, 4, 0, 0, Column(3, 4));
  CSprite plain;
  plain.m_width = plain.m_height = 2;
  plain.m_numb = 1;  // frames, no masks
  tagQXRECT box = a.Box(0, 0), other{3, 3, 4, 4};
  EXPECT_TRUE(a.s.PreciseCollision(0, &box, 0, 0, 1, 1, 0, &plain, 0, &other, 3, 3, 1, 1, 0));
  EXPECT_TRUE(plain.PreciseCollisionPoint(0, &other, 3, 3, 1, 1, 0, 100, 100));
  CSprite empty;
  EXPECT_FALSE(empty.PreciseCollisionPoint(0, &other, 3, 3, 1, 1, 0, 3, 3));
  EXPECT_FALSE(a.s.PreciseCollision(0, &box, 0, 0, 1, 1, 0, &empty, 0, &other, 3, 3, 1, 1, 0));
}

TEST(MaskCollision, Points) {
  // 5 x 5, origin (2, 2), solid at the origin pixel and at (1, 2).
  MaskSprite a(5, 5, 2, 2, {{2, 2}, {1, 2}, {4, 4}});
  tagQXRECT box = a.Box(10, 10);
  struct Case {
    int px, py;
    float xs, ys, angle;
    bool hit;
  } cases[] = {
      {10, 10, 1, 1, 0, true},        // the origin pixel
      {9, 10, 1, 1, 0, true},         // column ox - 1
      {11, 10, 1, 1, 0, false},
      {12, 12, 1, 1, 0, true},        // (4, 4)
      {13, 12, 1, 1, 0, false},       // outside the image
      {10, 10, 1, 1, 0.00005f, true}, // below the angle threshold: the unrotated path
      {9, 10, 1, 1, 0.00005f, true},
      {10, 10, 1, 1, 90, true},       // turned: pixel centre (0.5, 0.5) turns to (-0.5, 0.5): (1, 2)
      {10, 11, 1, 1, 90, false},      // (0, 2)
      {9, 10, 1, 1, 90, false},       // (1, 1)
      {8, 10, 2, 2, 0, true},         // scaled: column floor(2 + (-1.5) / 2) = 1
      {7, 10, 2, 2, 0, false},
      {10, 10, 0, 1, 0, false},       // a zero scale covers nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " scale " << c.xs << " angle " << c.angle);
    EXPECT_EQ(a.s.PreciseCollisionPoint(0, &box, 10, 10, c.xs, c.ys, c.angle, c.px, c.py), c.hit);
  }
}

TEST(MaskCollision, RectanglesEllipsesAndLines) {
  // 6 x 6 at (10, 10), origin 0: solid pixel (5, 0) and the pixel (2, 4).
  MaskSprite a(6, 6, 0, 0, {{5, 0}, {2, 4}});
  tagQXRECT box = a.Box(10, 10);
  auto rect = [&](tagQXRECT r, float xs = 1, float angle = 0) {
    return a.s.PreciseCollisionRectangle(0, &box, 10, 10, xs, xs, angle, &r);
  };
  EXPECT_TRUE(rect({12, 13, 20, 14}));
  EXPECT_FALSE(rect({13, 13, 20, 13}));
  EXPECT_FALSE(rect({16, 0, 20, 30}));    // right of the box
  EXPECT_TRUE(rect({15, 5, 15, 10}));     // touches (5, 0) only
  EXPECT_TRUE(rect({15, 5, 15, 10}, 1, 0.00005f));
  EXPECT_FALSE(rect({10, 10, 14, 13}));   // solid pixels left out

  auto ellipse = [&](tagQXRECT r) { return a.s.PreciseCollisionEllipse(0, &box, 10, 10, 1, 1, 0, &r); };
  // Centre (12, 14), radii 2: (12, 14) is in, the rectangle's corners are not.
  EXPECT_TRUE(ellipse({10, 12, 14, 16}));
  // Centre (14, 12), radii 3 x 2: (15, 10) lies outside the ellipse ((1/3)^2 + 1 > 1).
  EXPECT_FALSE(ellipse({11, 10, 17, 14}));
  // A one-pixel-wide ellipse keeps its centre column: column 12, rows 12..16.
  EXPECT_TRUE(ellipse({12, 12, 12, 16}));
  EXPECT_FALSE(ellipse({13, 12, 13, 16}));

  auto line = [&](int x1, int y1, int x2, int y2) {
    return a.s.PreciseCollisionLine(0, &box, 10, 10, 1, 1, 0, x1, y1, x2, y2);
  };
  EXPECT_TRUE(line(10, 14, 16, 14));   // horizontal: one-row rectangle through (2, 4)
  EXPECT_FALSE(line(10, 13, 16, 13));
  EXPECT_TRUE(line(15, 10, 15, 40));   // vertical through (5, 0)
  // Walked by columns: y = 0 + (i - 0) * 14 / 15 ... through (12, 14)? The
  // segment (10, 12)-(14, 16) passes (12, 14): pixel (2, 4).
  EXPECT_TRUE(line(10, 12, 14, 16));
  EXPECT_FALSE(line(10, 11, 14, 15));
  // Walked by rows: (11, 10)-(13, 18) crosses row 14 at x = 12.
  EXPECT_TRUE(line(11, 10, 13, 18));
  EXPECT_FALSE(line(12, 10, 14, 18));
}

}  // namespace
