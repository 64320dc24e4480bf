// collision_shape_test.cpp -- the point, rectangle, ellipse, segment and
// instance tests of single instances: box edges, rotated rectangles by
// separating axes, pixel masks when asked, and sprites without masks.
#include <gtest/gtest.h>

#include "engine/core/memory_manager.h"
#include "engine/object/collision_tests.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/object/object_test_support.h"

namespace {

// The values index sprite[] and items[] and are also what With passes to SetSpriteIndex, so the
// enum order is the sprite table's order. A new sprite goes before kSpriteCount, which sizes both
// arrays.
enum SpriteId { kRect, kRotated, kMasked, kPreciseNoMask, kSpriteCount };

// The sprites are members of the fixture and the global sprite table merely borrows them, so each
// test gets freshly built sprites and the table must be unhooked before the fixture dies.
class CollisionShapes : public object_test::Fixture {
 protected:
  // The base fixture comes first, then object 0, which With needs because it makes its instances
  // from that object.
  void SetUp() override {
    Fixture::SetUp();
    AddObject(0);
    // 32 x 32 boxes at the origin (16, 16): plain and rotated rectangles.
    for (int k : {kRect, kRotated}) {
      CSprite& s = sprite[k];
      s.m_numb = 1;
      s.m_width = s.m_height = 32;
      // The box edges are inclusive pixels: 0 to 31 is 32 columns. With the origin at 16, an
      // instance at x = 100 has its left edge at 100 - 16 = 84 and its right edge at 84 + 31 =
      // 115.
      s.m_bbox = tagQXRECT{0, 0, 31, 31};
      s.m_xOrigin = s.m_yOrigin = 16;
      s.m_precise = false;
    }
    // This flag is the one difference from kRect, so pair cases with kRotated exercise the
    // rotated-rectangle path on the same geometry.
    sprite[kRotated].m_rotatedBox = true;
    // 4 x 4 precise sprites at origin 0: one with a mask whose right column
    // alone is solid, one without masks (every pixel solid).
    for (int k : {kMasked, kPreciseNoMask}) {
      CSprite& s = sprite[k];
      s.m_numb = 1;
      s.m_width = s.m_height = 4;
      s.m_bbox = tagQXRECT{0, 0, 3, 3};
      s.m_precise = true;
    }
    CSprite& m = sprite[kMasked];
    m.m_numMasks = 1;
    m.m_pMasks = static_cast<CMask*>(MEM_ALLOC_CLEAR(sizeof(CMask)));
    // The mask holds one byte per pixel here, 4 x 4 = 16.
    m.m_pMasks[0].m_size = 16;
    m.m_pMasks[0].m_pMaskData = static_cast<uint8_t*>(MEM_ALLOC_CLEAR(16));
    // Row r starts at r * 4, so the bytes set are 3, 7, 11 and 15, the column x = 3. The others
    // stay zero from the cleared allocation and act as holes.
    for (int r = 0; r < 4; ++r) m.m_pMasks[0].m_pMaskData[r * 4 + 3] = 1;
    m.m_maskCreated = true;
    for (int k = 0; k < kSpriteCount; ++k) items[k] = &sprite[k];
    g_SpriteItems = items;
    g_NumberOfSprites = kSpriteCount;
  }
  // Without this the globals would keep pointing at the items array of a fixture that has been
  // destroyed.
  void TearDown() override {
    Fixture::TearDown();
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
  }
  CInstance* With(int spriteIndex, float x, float y) {
    CInstance* i = Make(0, x, y);
    i->SetSpriteIndex(spriteIndex);
    return i;
  }
  CSprite sprite[kSpriteCount];
  CSprite* items[kSpriteCount] = {};
};

enum Shape { kPoint, kRectangle, kEllipse, kLine };
// A point row uses x1 and y1 alone and fills x2 and y2 with zeros. The field sprite also decides
// where the instance stands.
struct ShapeCase {
  const char* what;
  int sprite;
  Shape shape;
  float x1, y1, x2, y2;
  bool precise;
  bool hit;
};

// A kRect instance at (100, 50) has the box (84, 34)-(115, 65); a kMasked or
// kPreciseNoMask instance at (10, 10) has (10, 10)-(13, 13).
const ShapeCase kShapeCases[] = {
    {"point on the right edge pixel", kRect, kPoint, 115.5f, 50, 0, 0, false, true},
    {"point just past the right edge", kRect, kPoint, 116, 50, 0, 0, false, false},
    {"point on the top-left corner", kRect, kPoint, 84, 34, 0, 0, false, true},
    {"point left of the box", kRect, kPoint, 83.9f, 50, 0, 0, false, false},
    {"point below the box", kRect, kPoint, 100, 66, 0, 0, false, false},
    {"point in a plain rectangle, precise", kRect, kPoint, 90, 40, 0, 0, true, true},
    {"point on a masked hole, not precise", kMasked, kPoint, 10, 10, 0, 0, false, true},
    {"point on a masked hole, precise", kMasked, kPoint, 10, 10, 0, 0, true, false},
    {"point on the solid column, precise", kMasked, kPoint, 13, 11, 0, 0, true, true},
    {"point on a sprite without masks, precise", kPreciseNoMask, kPoint, 10, 10, 0, 0, true, true},
    {"rectangle touching a corner", kRect, kRectangle, 0, 0, 84, 34, false, true},
    {"rectangle right of the box", kRect, kRectangle, 116, 0, 200, 200, false, false},
    {"rectangle with swapped corners", kRect, kRectangle, 90, 40, 80, 30, false, true},
    {"rectangle on the holes, precise", kMasked, kRectangle, 10, 10, 12, 13, true, false},
    {"rectangle reaching the solid column, precise", kMasked, kRectangle, 10, 10, 13, 10, true, true},
    {"ellipse left of the box", kRect, kEllipse, 60, 40, 80, 60, false, false},
    {"ellipse whose centre row crosses the box", kRect, kEllipse, 60, 40, 90, 60, false, true},
    {"ellipse holding the box corner", kRect, kEllipse, 70, 20, 90, 40, false, true},
    {"ellipse whose rectangle only grazes the corner", kRect, kEllipse, 60, 10, 86, 36, false, false},
    {"ellipse one column wide is a rectangle", kRect, kEllipse, 84.2f, 0, 84.4f, 40, false, true},
    {"ellipse two pixels across misses the corner", kRect, kEllipse, 83, 33, 84, 34, false, false},
    {"ellipse on the holes, precise", kMasked, kEllipse, 8, 8, 12, 15, true, false},
    {"line through the box", kRect, kLine, 0, 50, 200, 50, false, true},
    {"line from right to left through the box", kRect, kLine, 200, 40, 0, 60, false, true},
    {"line beside the box", kRect, kLine, 0, 0, 80, 30, false, false},
    {"line crossing the box extent above the corner", kRect, kLine, 60, 50, 85, 25, false, false},
    {"diagonal line through the corner region", kRect, kLine, 60, 60, 90, 30, false, true},
    {"line over the holes, precise", kMasked, kLine, 10, 8, 10, 15, true, false},
    {"line over the solid column, precise", kMasked, kLine, 13, 8, 13, 15, true, true},
};

TEST_F(CollisionShapes, ShapeTableAgainstOneInstance) {
  for (const ShapeCase& c : kShapeCases) {
    // The positions must agree with the boxes the table was computed from: a row for a sprite
    // other than kRect is placed at (10, 10).
    CInstance* i = c.sprite == kRect ? With(kRect, 100, 50) : With(c.sprite, 10, 10);
    bool hit = false;
    switch (c.shape) {
      case kPoint: hit = i->Collision_Point(c.x1, c.y1, c.precise); break;
      case kRectangle: hit = i->Collision_Rectangle(c.x1, c.y1, c.x2, c.y2, c.precise); break;
      case kEllipse: hit = i->Collision_Ellipse(c.x1, c.y1, c.x2, c.y2, c.precise); break;
      case kLine: hit = i->Collision_Line(c.x1, c.y1, c.x2, c.y2, c.precise); break;
    }
    // The row's text is the sole hint at which case failed, since all rows share this line and the
    // loop goes on after a failure.
    EXPECT_EQ(hit, c.hit) << c.what;
  }
}

// Each probe here would hit an ordinary kRect instance at the same place, so a miss can come from
// the missing sprite, the mark or the self pair, not from distance.
TEST_F(CollisionShapes, MarkedOrSpritelessInstancesCollideWithNothing) {
  CInstance* bare = Make(0, 100, 50);  // one-point box at its position
  EXPECT_FALSE(bare->Collision_Point(100, 50, false));
  EXPECT_FALSE(bare->Collision_Line(0, 50, 200, 50, false));
  // Same position as the bare instance, whose point lies well inside this box; the pair is still
  // refused from both sides.
  CInstance* a = With(kRect, 100, 50);
  EXPECT_FALSE(a->Collision_Instance(bare, false));
  EXPECT_FALSE(bare->Collision_Instance(a, false));
  EXPECT_FALSE(a->Collision_Instance(a, false));
  a->m_marked = true;
  EXPECT_FALSE(a->Collision_Point(100, 50, false));
  EXPECT_FALSE(a->Collision_Rectangle(0, 0, 200, 200, false));
  EXPECT_FALSE(a->Collision_Ellipse(0, 0, 200, 200, false));
  EXPECT_FALSE(a->Collision_Line(0, 50, 200, 50, false));
  // Its box spans 94 to 125 and overlaps the marked one's 84 to 115, so the mark on the argument
  // is what prevents the hit.
  CInstance* b = With(kRect, 110, 50);
  EXPECT_FALSE(b->Collision_Instance(a, false));
}

// Each row is tested in both directions, so hit must hold whichever instance asks. The angles are
// in degrees.
struct PairCase {
  const char* what;
  int spriteA, spriteB;
  float ax, ay, angleA, bx, by, angleB;
  bool precise, hit;
};

// At x = 131 the second box starts at 115, the first one's last column; at 132 it starts at 116.
// Squares turned by 45 degrees reach about 22.6 from their centre, so boxes 40 apart on both axes
// overlap, yet the centres are about 56.6 apart along a side's normal, more than the 32 at which
// the squares meet. For the masks, the first solid column is x = 13, while a mask at 12 is solid
// at 15.
const PairCase kPairCases[] = {
    {"boxes sharing one column", kRect, kRect, 100, 50, 0, 131, 50, 0, false, true},
    {"boxes side by side", kRect, kRect, 100, 50, 0, 132, 50, 0, false, false},
    {"rotated boxes, overlapping corners", kRotated, kRotated, 100, 50, 0, 131, 50, 0, false, true},
    // Turned by 45 degrees the boxes overlap but the squares do not meet.
    {"turned squares corner to corner", kRotated, kRotated, 100, 50, 45, 140, 90, 45, false, false},
    {"turned squares overlapping", kRotated, kRotated, 100, 50, 45, 120, 70, 45, false, true},
    {"masks: solid column against holes", kMasked, kMasked, 10, 10, 0, 12, 10, 0, true, false},
    {"masks: solid column against solid column", kMasked, kMasked, 10, 10, 0, 10, 12, 0, true, true},
    {"masks, not precise: from the box", kMasked, kMasked, 10, 10, 0, 12, 10, 0, false, true},
    {"mask against a sprite without masks", kMasked, kPreciseNoMask, 10, 10, 0, 13, 10, 0, true, true},
};

TEST_F(CollisionShapes, InstancePairsByBoxAxesAndMasks) {
  for (const PairCase& c : kPairCases) {
    CInstance* a = With(c.spriteA, c.ax, c.ay);
    CInstance* b = With(c.spriteB, c.bx, c.by);
    // The angles are set before either test, so both directions see the same final pose.
    a->SetImageAngle(c.angleA);
    b->SetImageAngle(c.angleB);
    EXPECT_EQ(a->Collision_Instance(b, c.precise), c.hit) << c.what;
    EXPECT_EQ(b->Collision_Instance(a, c.precise), c.hit) << c.what << " (reversed)";
  }
}

TEST_F(CollisionShapes, RotatedRectanglesTouchingAlongAnEdgeAreApart) {
  // The separating-axis functions are called directly on corner lists, with no instance or sprite
  // involved. This square covers x + y from 10 to 30 and x - y from -10 to 10.
  CollisionRotatedRect a{{{0, 10}, {10, 0}, {20, 10}, {10, 20}}};
  CollisionRotatedRect touching{{{10, 20}, {20, 10}, {30, 20}, {20, 30}}};
  // The touching square starts at x + y = 30, exactly where the first ends, and that counts as
  // apart. Moved by one pixel on both axes it starts at 28, and the overlap of 2 is a hit.
  CollisionRotatedRect overlapping{{{9, 19}, {19, 9}, {29, 19}, {19, 29}}};
  EXPECT_FALSE(sa_checkCollision(a, touching));
  EXPECT_TRUE(sa_checkCollision(a, overlapping));
  // The first segment runs along x - y = 0 through the middle of the square. The second keeps x -
  // y = 15, beyond the square's limit of 10, so that axis separates them.
  CollisionSegment across{{{0, 0}, {20, 20}}}, past{{{15, 0}, {30, 15}}};
  EXPECT_TRUE(sa_checkCollisionLine(a, across));
  EXPECT_FALSE(sa_checkCollisionLine(a, past));
}

}  // namespace
