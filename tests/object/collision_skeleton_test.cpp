// collision_skeleton_test.cpp -- the precise collision tests of an instance
// drawn with a skeleton sprite: its bounding-box attachment (a diamond inside
// its square box) answers the point, rectangle, ellipse and segment tests and
// the pair tests against another skeleton or a bitmap sprite, from either
// side of the pair.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_format.h"
#include "engine/core/memory_in_wad.h"
#include "engine/datafile/chunk_dispatch.h"
#include "engine/object/instance.h"
#include "engine/sprite/skeleton_sprite.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "sprite/skeleton_fixture.h"
#include "sprite/sprite_test_file.h"
#include "tests/gfx/gfx_fixture.h"

namespace {

// The fixture skeleton with its hitbox turned into a diamond of radius 4
// around the root: the instance's box stays 8 x 8, its corners are empty.
std::string DiamondSkeleton() {
  std::string json = spritetest::SkeletonJson();
  const std::string square = "\"vertices\": [-4, -4, 4, -4, 4, 4, -4, 4]";
  const size_t at = json.find(square);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) json.replace(at, square.size(), "\"vertices\": [0, -4, 4, 0, 0, 4, -4, 0]");
  return json;
}

enum SpriteId { kSkeleton, kBox, kArmHit };

class SkeletonCollisions : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    hooks_ = g_SkeletonHooks;
    g_SkeletonHooks = SkeletonHooks{};
    g_SkeletonHooks.framesPerSecond = [] { return 30; };
    // Loading the sprites marks the data second-generation and points at
    // their image: both come back at the end.
    savedVireo_ = g_isVireo;
    savedBase_ = g_pWADBaseAddress;
    savedEnd_ = g_pWADEndAddress;
    file_.AddSprite(spritetest::SkeletonRecord(DiamondSkeleton()), {-1});
    file_.AddSprite(spritetest::Record("spr_box", 4, 4, 0, 0), {-1});  // 4 x 4, solid, not precise
    datafile::SpriteRecord arm = spritetest::SkeletonRecord(spritetest::ArmHitSkeletonJson());
    arm.name = "spr_arm_hit";
    file_.AddSprite(arm, {-1});
    ASSERT_TRUE(file_.Load());
    ASSERT_EQ(Sprite_Data(kSkeleton)->m_kind, SPRITE_SKELETON);
    Sprite_Data(kSkeleton)->m_precise = true;
    Sprite_Data(kBox)->m_precise = false;
  }
  void TearDown() override {
    CSkeletonSprite::ms_drawInstance = nullptr;
    g_SkeletonHooks = hooks_;
    FINALIZE_Sprite_Main();
    ChunkDispatch_Clear();
    g_isVireo = savedVireo_;
    g_pWADBaseAddress = savedBase_;
    g_pWADEndAddress = savedEnd_;
    GfxTest::TearDown();
  }
  SkeletonHooks hooks_;
  bool savedVireo_ = false;
  unsigned char* savedBase_ = nullptr;
  unsigned char* savedEnd_ = nullptr;
  spritetest::SpriteFile file_;
};

// Instances live for the case; sprites are set before any test.
struct Placed {
  Placed(int sprite, float x, float y) : instance(x, y, 100001 + sprite, -1, false) { instance.SetSpriteIndex(sprite); }
  CInstance instance;
};

TEST_F(SkeletonCollisions, ShapeTestsFollowTheAttachmentNotTheBox) {
  Placed hero(kSkeleton, 30, 30);
  CInstance& i = hero.instance;
  ASSERT_TRUE(i.Collision_Point(30, 30, false));
  EXPECT_EQ(i.m_bbox.left, 26);
  EXPECT_EQ(i.m_bbox.bottom, 34);
  struct Point {
    const char* what;
    float x, y;
    bool precise, in;
  } points[] = {{"centre", 30, 30, true, true}, {"empty corner", 33, 27, true, false},
                {"empty corner, box only", 33, 27, false, true}, {"outside the box", 35, 30, false, false}};
  for (const Point& p : points) EXPECT_EQ(i.Collision_Point(p.x, p.y, p.precise), p.in) << p.what;
  struct Shape {
    const char* what;
    float x1, y1, x2, y2;
    bool in;
  } rectangles[] = {{"around the centre", 29, 29, 31, 31, true},
                    {"across the edge", 24, 29, 28, 31, true},
                    {"in the empty corner", 33, 26, 34, 27, false}},
    ellipses[] = {{"around the centre", 27, 27, 33, 33, true}, {"in the empty corner", 32, 32, 35, 35, false}},
    lines[] = {{"across the centre", 20, 31, 40, 31, true}, {"across the empty corner", 33, 34, 35, 32, false}};
  for (const Shape& s : rectangles) {
    EXPECT_EQ(i.Collision_Rectangle(s.x1, s.y1, s.x2, s.y2, true), s.in) << "rectangle " << s.what;
    EXPECT_TRUE(i.Collision_Rectangle(s.x1, s.y1, s.x2, s.y2, false)) << "rectangle " << s.what;
  }
  for (const Shape& s : ellipses) EXPECT_EQ(i.Collision_Ellipse(s.x1, s.y1, s.x2, s.y2, true), s.in) << "ellipse " << s.what;
  for (const Shape& s : lines) EXPECT_EQ(i.Collision_Line(s.x1, s.y1, s.x2, s.y2, true), s.in) << "segment " << s.what;
}

TEST_F(SkeletonCollisions, PairsAskTheSkeletonFromEitherSide) {
  Placed hero(kSkeleton, 30, 30);
  struct Case {
    const char* what;
    int sprite;
    float x, y;
    bool precise, touch;
  } cases[] = {
      {"skeletons overlapping", kSkeleton, 36, 30, true, true},
      {"skeletons with touching boxes, apart diamonds", kSkeleton, 37, 37, true, false},
      {"skeletons, boxes only", kSkeleton, 37, 37, false, true},
      {"skeletons with boxes apart", kSkeleton, 50, 30, false, false},
      {"box sprite over the centre", kBox, 29, 29, true, true},
      {"box sprite in the empty corner", kBox, 32, 32, true, false},
      {"box sprite in the corner, boxes only", kBox, 32, 32, false, true},
  };
  for (const Case& c : cases) {
    Placed other(c.sprite, c.x, c.y);
    EXPECT_EQ(hero.instance.Collision_Instance(&other.instance, c.precise), c.touch) << c.what;
    EXPECT_EQ(other.instance.Collision_Instance(&hero.instance, c.precise), c.touch) << c.what << ", the other way";
  }
}

// A mask sprite does not take the skeleton away: an instance drawn with a
// skeleton answers with its attachment whatever its mask, its box from the
// skeleton too.
TEST_F(SkeletonCollisions, AMaskedSkeletonStillAnswersWithItsAttachment) {
  Sprite_Data(kArmHit)->m_precise = true;  // the mask asks for precise tests
  for (int mask : {int(kSkeleton), int(kArmHit)}) {
    SCOPED_TRACE(mask);
    Placed hero(kSkeleton, 30, 30);
    CInstance& i = hero.instance;
    i.Set_MaskIndex(mask);
    i.Compute_BoundingBox(false);
    EXPECT_EQ(i.m_bbox.left, 26);
    EXPECT_EQ(i.m_bbox.bottom, 34);
    EXPECT_TRUE(i.Collision_Point(30, 30, true)) << "the centre";
    EXPECT_FALSE(i.Collision_Point(33, 27, true)) << "the diamond's empty corner";
    EXPECT_FALSE(i.Collision_Rectangle(33, 26, 34, 27, true));
    Placed other(kSkeleton, 37, 37);
    EXPECT_FALSE(i.Collision_Instance(&other.instance, true)) << "touching boxes, apart diamonds";
    EXPECT_FALSE(other.instance.Collision_Instance(&i, true)) << "the other way";
  }
}

// A skeleton's box makes the instance precise whatever its sprite's flag:
// the rectangle, ellipse and segment tests, which read the instance's flag,
// ask the attachment; the point test reads the sprite's flag and stays with
// the box.
TEST_F(SkeletonCollisions, ASkeletonBoxMakesTheInstancePrecise) {
  Sprite_Data(kSkeleton)->m_precise = false;
  Placed hero(kSkeleton, 30, 30);
  CInstance& i = hero.instance;
  EXPECT_FALSE(i.Collision_Rectangle(33, 26, 34, 27, true)) << "the diamond's empty corner";
  EXPECT_TRUE(i.m_precise);
  EXPECT_FALSE(i.Collision_Line(33, 34, 35, 32, true));
  EXPECT_TRUE(i.Collision_Point(33, 27, true)) << "the sprite is not precise: the box answers";
  EXPECT_TRUE(i.Collision_Rectangle(29, 29, 31, 31, true));
}

// The animation wraps at the first track's frame count (walk: 10 frames)
// and ends there.
TEST_F(SkeletonCollisions, ASkeletonsAnimationWrapsAtItsFirstTracksFrameCount) {
  Placed walker(kSkeleton, 30, 30);
  CInstance& i = walker.instance;
  i.m_imageSpeed = 1;
  i.m_imageIndex = 8.5f;
  Instance_Animate(&i);
  EXPECT_FLOAT_EQ(i.m_imageIndex, 9.5f);
  Instance_Animate(&i);
  EXPECT_FLOAT_EQ(i.m_imageIndex, 0.5f);
}

// The motion stage moves every instance by its speed, one standing still
// onto its own place: for a skeleton that move redoes the box, which follows
// the pose of the frame shown, so a still walker's box turns with its arm.
TEST_F(SkeletonCollisions, AStillSkeletonsBoxFollowsItsPose) {
  Placed walker(kArmHit, 30, 30);
  CInstance& i = walker.instance;
  i.Compute_BoundingBox(false);
  const tagQXRECT first = i.m_bbox;
  EXPECT_GT(first.right - first.left, first.bottom - first.top);  // the bar lies across
  i.m_imageIndex = 9;  // the arm has turned a quarter
  i.SetPosition(i.m_x, i.m_y);
  ASSERT_TRUE(i.m_bboxDirty);
  i.Compute_BoundingBox(false);
  EXPECT_LT(i.m_bbox.right - i.m_bbox.left, i.m_bbox.bottom - i.m_bbox.top) << "the bar stands up";
  // A bitmap sprite that stays where it is keeps its box as it was.
  Placed box(kBox, 50, 50);
  box.instance.Compute_BoundingBox(false);
  box.instance.SetPosition(50, 50);
  EXPECT_FALSE(box.instance.m_bboxDirty);
}

// image_number of a skeleton is the frame count of its first track's
// animation (walk: 10 frames at 30 a second, idle: 60); a bitmap sprite's is
// its own frame count.
TEST_F(SkeletonCollisions, ImageNumberIsTheFirstTracksFrameCount) {
  Placed walker(kSkeleton, 30, 30);
  EXPECT_EQ(walker.instance.GetImageNumber(), 10);
  walker.instance.SkeletonAnimation()->SelectAnimation("idle");
  EXPECT_EQ(walker.instance.GetImageNumber(), 60);
  Placed box(kBox, 50, 50);
  EXPECT_EQ(box.instance.GetImageNumber(), 1);
}

}  // namespace
