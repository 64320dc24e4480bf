// collision_events_test.cpp -- the collision pass over a small room: one
// event per instance and step for a colliding pair, the solid put-back and
// its retry, which instances are searched again, the tree entry of a
// removed instance, and the pair-list pass.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/datafile/game_options.h"
#include "engine/object/collision.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "tests/object/object_test_support.h"

using object_test::g_ran;
using object_test::Ran;
using object_test::g_room;

namespace {

enum SpriteId { kBox, kAnimatedPrecise, kStillPrecise, kSpriteCount };

CInstance* s_extra = nullptr;  // made by an event of the pair-list test

class CollisionEvents : public object_test::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    option_use_fast_collision = true;
    option_fast_collision_compatibility = false;
    wall = AddObject(0);
    mover = AddObject(1);
    SetEvent(wall, EVENT_COLLISION, 1);
    SetEvent(mover, EVENT_COLLISION, 0);
    for (int k = 0; k < kSpriteCount; ++k) {
      CSprite& s = sprite[k];
      s.m_numb = k == kAnimatedPrecise ? 2 : 1;
      s.m_width = s.m_height = 32;
      s.m_bbox = tagQXRECT{0, 0, 31, 31};
      s.m_xOrigin = s.m_yOrigin = 16;
      s.m_precise = k != kBox;
      items[k] = &sprite[k];
    }
    g_SpriteItems = items;
    g_NumberOfSprites = kSpriteCount;
  }
  void TearDown() override {
    Fixture::TearDown();
    FINALIZE_Collision();
    g_SpriteItems = nullptr;
    g_NumberOfSprites = 0;
    option_use_fast_collision = false;
  }
  // An instance of object with sprite at (x, y) that entered the room.
  CInstance* Place(int object, float x, float y, int spriteIndex = kBox) {
    CInstance* i = Make(object, x, y);
    i->SetSpriteIndex(spriteIndex);
    i->m_xprevious = x;
    i->m_yprevious = y;
    CollisionInsert(i);
    return i;
  }
  // The end of a step for positions: what the next step starts from.
  void EndStep() {
    for (CInstance* i : g_room) {
      i->m_xprevious = i->m_x;
      i->m_yprevious = i->m_y;
    }
  }
  int TreeCount() {
    int count = 0;
    CollisionTree::Rect all{{-100000, -100000}, {100000, 100000}};
    g_tree->Search(g_tree->Root(), all, count, nullptr, nullptr);
    return count;
  }
  CObjectZU* wall = nullptr;
  CObjectZU* mover = nullptr;
  CSprite sprite[kSpriteCount];
  CSprite* items[kSpriteCount] = {};
};

TEST_F(CollisionEvents, OverlappingPairRaisesOneEventEachPerStep) {
  CInstance* w = Place(0, 100, 50);
  CInstance* m = Place(1, 120, 50);
  Place(1, 400, 400);  // far away: no events
  for (int step = 0; step < 3; ++step) {
    g_ran.clear();
    HandleCollision();
    ASSERT_EQ(g_ran.size(), 2u) << "step " << step;
    // Either may be the tester; each raises its event once, with the other.
    int wallRuns = 0, moverRuns = 0;
    for (const Ran& r : g_ran) {
      EXPECT_EQ(r.type, EVENT_COLLISION);
      if (r.self == w->m_id && r.number == 1) ++wallRuns;
      if (r.self == m->m_id && r.number == 0) ++moverRuns;
    }
    EXPECT_EQ(wallRuns, 1);
    EXPECT_EQ(moverRuns, 1);
    EndStep();
  }
  // Once apart, nothing more.
  m->SetPosition(300, 300);
  g_ran.clear();
  HandleCollision();
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(CollisionEvents, EventOfOneSideAloneStillFindsThePair) {
  CObjectZU* other = AddObject(2);
  SetEvent(other, EVENT_COLLISION, 0);  // obj 2 collides with obj 0; obj 0 has no event for 2
  CInstance* w = Place(0, 100, 50);
  CInstance* o = Place(2, 110, 50);
  HandleCollision();
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0], (Ran{2, EVENT_COLLISION, 0, o->m_id}));
  (void)w;
}

TEST_F(CollisionEvents, SolidMoverIsPutBackWhereItWas) {
  CInstance* w = Place(0, 100, 50);
  w->m_solid = true;
  CInstance* m = Place(1, 60, 50);
  EndStep();
  m->SetPosition(80, 50);  // moved into the wall this step
  HandleCollision();
  EXPECT_EQ(g_ran.size(), 2u);
  EXPECT_EQ(m->m_x, 60);
  EXPECT_EQ(w->m_x, 100);
}

TEST_F(CollisionEvents, RetriedMotionIntoTheWallPutsBackAgain) {
  CInstance* w = Place(0, 100, 50);
  w->m_solid = true;
  CInstance* m = Place(1, 110, 50);  // overlapping already at its previous position
  EndStep();
  m->m_hspeed = 5;
  m->SetPosition(115, 50);
  HandleCollision();
  // Put back to 110, events, moved by its speed to 115, still colliding: back to 110.
  EXPECT_EQ(m->m_x, 110);
  EXPECT_EQ(g_ran.size(), 2u);
  // Without the wall being solid it stays where the motion took it.
  w->m_solid = false;
  EndStep();
  m->SetPosition(118, 50);
  HandleCollision();
  EXPECT_EQ(m->m_x, 118);
}

TEST_F(CollisionEvents, OnlyAnimatedPreciseStillInstancesAreSearchedAgain) {
  CInstance* still = Place(1, 100, 50, kStillPrecise);
  CInstance* animated = Place(1, 300, 50, kAnimatedPrecise);
  CInstance* plain = Place(1, 500, 50, kBox);
  HandleCollision();
  EXPECT_FALSE(still->m_testLink.Linked());
  EXPECT_FALSE(plain->m_testLink.Linked());
  EXPECT_TRUE(animated->m_testLink.Linked());
  HandleCollision();
  EXPECT_TRUE(animated->m_testLink.Linked());
  int searched = animated->m_collisionTestNumber;
  EXPECT_GT(searched, still->m_collisionTestNumber);
  // A moved instance is searched again.
  still->SetPosition(110, 50);
  EXPECT_TRUE(still->m_testLink.Linked());
}

TEST_F(CollisionEvents, RemovingAnInstanceWithAStaleBoxDropsItsTreeEntry) {
  CInstance* a = Place(0, 100, 50);
  Place(0, 200, 50);
  EXPECT_EQ(TreeCount(), 2);
  a->m_x = 5000;
  a->Compute_BoundingBox(false);  // the tree still has the old box
  owned.erase(std::find(owned.begin(), owned.end(), a));
  g_room.erase(std::find(g_room.begin(), g_room.end(), a));
  g_room.front()->m_pPrev = nullptr;
  delete a;
  EXPECT_EQ(TreeCount(), 1);
}

TEST_F(CollisionEvents, MarkedAndDeactivatedInstancesTakeNoPart) {
  CInstance* w = Place(0, 100, 50);
  CInstance* m = Place(1, 110, 50);
  m->m_marked = true;
  HandleCollision();
  EXPECT_TRUE(g_ran.empty());
  m->m_marked = false;
  w->m_deactivated = true;
  CollisionMarkTest(m);
  HandleCollision();
  EXPECT_TRUE(g_ran.empty());
}

TEST_F(CollisionEvents, PairListPassSkipsInstancesCreatedDuringIt) {
  option_use_fast_collision = false;
  Create_Object_Lists();
  CInstance* w = Place(0, 100, 50);
  Place(1, 110, 50);
  object_test::g_onRun = [](CInstance*, CInstance*) {
    // Creating an overlapping wall inside the event: it must wait for the next pass.
    static int guard = 0;
    if (guard++ < 1) {
      auto* extra = new CInstance(105, 50, 900000, 0, true);
      extra->SetSpriteIndex(kBox);
      s_extra = extra;
    }
  };
  HandleCollision();
  EXPECT_EQ(g_ran.size(), 2u);  // the wall and the mover, once each
  (void)w;
  ASSERT_NE(s_extra, nullptr);
  owned.push_back(s_extra);
  s_extra = nullptr;
  object_test::g_onRun = nullptr;
}

}  // namespace
