// instance_commands_place_test.cpp -- the commands and built-ins built on
// the collision tests, on 16 x 16 blocks in a small live room: shape
// queries with notme and lists, trial moves, contact and outside moves,
// bounces, random placement, and the position built-ins.
#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "engine/data/ds_list.h"
#include "engine/room/instance_commands_place.h"
#include "room/instance_commands_fixture.h"

using commands_test::Room;

namespace {

using Placement = Room;

TEST_F(Placement, ShapeQueriesSkipSelfOnlyWithNotme) {
  int o = Object();
  CInstance* self = Block(o, 0, 0);
  CInstance* b = Block(o, 20, 0);
  EXPECT_EQ(Command_CollisionPoint(self, 5, 5, -1, false, false, nullptr), nullptr);  // -1 is no object
  EXPECT_EQ(Command_CollisionPoint(self, 5, 5, o, false, false, nullptr), self);
  EXPECT_EQ(Command_CollisionPoint(self, 5, 5, o, false, true, nullptr), nullptr);
  EXPECT_EQ(Command_CollisionRectangle(self, 30, 10, 10, 2, o, false, true, nullptr), b);  // corners swapped
  EXPECT_EQ(Command_CollisionLine(self, 0, 8, 40, 8, self->m_id, false, true, nullptr), nullptr);
  EXPECT_EQ(Command_CollisionEllipse(self, 18, -2, 40, 20, -3, false, false, nullptr), b);
  b->m_marked = true;
  EXPECT_EQ(Command_CollisionRectangle(self, 30, 10, 10, 2, -3, false, true, nullptr), nullptr);
}

TEST_F(Placement, ListFormsAppendIdsNearestFirstAndRejectUnknownLists) {
  int o = Object();
  CInstance* far = Block(o, 40, 0);
  CInstance* near = Block(o, 10, 0);
  int list = DS_CreateList();
  RValue r = Call("collision_circle_list", {N(8), N(8), N(60), N(o), N(0), N(0), N(list), N(1)});
  EXPECT_EQ(Real(r), 2);
  CDS_List* l = F_DsListGetCDS(list);
  ASSERT_EQ(l->Size(), 2);
  EXPECT_EQ(l->GetValue(0)->val, near->m_id);
  EXPECT_EQ(l->GetValue(1)->val, far->m_id);
  r = Call("collision_rectangle_list", {N(0), N(0), N(100), N(20), N(o), N(0), N(0), N(list), N(0)});
  EXPECT_EQ(Real(r), 2);
  EXPECT_EQ(l->Size(), 4);  // earlier entries stay before the new ones
  EXPECT_EQ(l->GetValue(2)->val, far->m_id);  // walk order
  r = Call("collision_point_list", {N(5), N(5), N(o), N(0), N(0), N(list + 7), N(0)});
  EXPECT_EQ(r.kind, VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "Data structure with index does not exist.");
  DS_DestroyList(list);
}

TEST_F(Placement, FreeIgnoresNonSolidAndBothLeaveSelfInPlace) {
  int o = Object();
  CInstance* self = Block(o, 0, 0);
  Block(o, 20, 0, false);
  Block(o, 0, 40, true);
  struct Case {
    float x, y;
    double free, empty, meeting;
  } cases[] = {{10, 0, 1, 0, 1}, {0, 30, 0, 0, 1}, {100, 100, 1, 1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(Real(Call("place_free", {N(c.x), N(c.y)}, self)), c.free) << c.x << "," << c.y;
    EXPECT_EQ(Real(Call("place_empty", {N(c.x), N(c.y)}, self)), c.empty) << c.x << "," << c.y;
    EXPECT_EQ(Real(Call("place_meeting", {N(c.x), N(c.y), N(o)}, self)), c.meeting) << c.x << "," << c.y;
    EXPECT_EQ(self->m_x, 0);
    EXPECT_EQ(self->m_y, 0);
  }
  EXPECT_EQ(Real(Call("place_meeting", {N(10), N(0), N(-4)}, self)), 0);
  EXPECT_EQ(Real(Call("place_meeting", {N(0), N(0), N(-1)}, self)), 0);
}

TEST_F(Placement, ContactAndOutsideMovesStepToTheSolid) {
  int o = Object();
  CInstance* self = Block(o, 0, 0);
  Block(o, 40, 0, true);  // covers x 40..55
  Call("move_contact_solid", {N(0), N(0)}, self);
  EXPECT_NEAR(self->m_x, 24, 1e-3);  // box 24..39 touches without overlap
  self->SetPosition(0, 0);
  Call("move_contact_solid", {N(0), N(5)}, self);
  EXPECT_NEAR(self->m_x, 5, 1e-3);
  self->SetPosition(45, 0);  // overlapping: contact does not move
  Call("move_contact_solid", {N(0), N(0)}, self);
  EXPECT_EQ(self->m_x, 45);
  Call("move_outside_solid", {N(180), N(100)}, self);
  EXPECT_NEAR(self->m_x, 24, 1e-3);
  self->SetPosition(45, 0);
  Call("move_contact", {N(180)}, self);  // not free: moves outside
  EXPECT_NEAR(self->m_x, 24, 1e-3);
}

TEST_F(Placement, BouncesNegateTheBlockedSpeeds) {
  int o = Object();
  Block(o, 40, 0, true);   // a wall to the right
  Block(o, 0, 40, true);   // a floor below
  Block(o, 40, 24, true);  // the corner's wall
  Block(o, 24, 40, true);  // the corner's floor
  CInstance* self = Block(o, 22, 0);
  struct Case {
    float h, v, wantH, wantV;
  } cases[] = {{4, 0, -4, 0}, {0, 3, 0, 3}, {-4, 0, -4, 0}};
  for (const Case& c : cases) {
    self->SetHspeed(c.h);
    self->SetVspeed(c.v);
    Call("move_bounce", {N(0)}, self);
    EXPECT_NEAR(self->m_hspeed, c.wantH, 1e-4) << c.h << "," << c.v;
    EXPECT_NEAR(self->m_vspeed, c.wantV, 1e-4) << c.h << "," << c.v;
  }
  self->SetPosition(22, 22);  // into the corner
  self->SetHspeed(4);
  self->SetVspeed(4);
  Call("move_bounce_solid", {N(0)}, self);
  EXPECT_NEAR(self->m_hspeed, -4, 1e-4);
  EXPECT_NEAR(self->m_vspeed, -4, 1e-4);
  // Advanced, moving right into the wall it touches: turned round.
  self->SetPosition(24, 0);
  self->SetHspeed(2);
  self->SetVspeed(0);
  self->m_xprevious = 24;
  self->m_yprevious = 0;
  Call("move_bounce_all", {N(1)}, self);
  EXPECT_NEAR(self->m_direction, 180, 1e-3);
}

TEST_F(Placement, MoveRandomFindsAFreePlaceOrStays) {
  int o = Object();
  CInstance* self = Add(o, 7, 9);  // no sprite: the position ranges over the room
  InitRandom(3);
  Call("move_random", {N(0), N(0)}, self);
  EXPECT_GE(self->m_x, 0);
  EXPECT_LT(self->m_x, 640);
  EXPECT_LT(self->m_y, 480);
  // A room narrower than the sprite: the range is empty, the low bound is used.
  room->m_width = 8;
  CInstance* wide = Block(o, 3, 3);
  Call("move_random", {N(0), N(0)}, wide);
  EXPECT_EQ(wide->m_x, 0);
  // A solid block over the whole room: nowhere is free.
  room->m_width = 640;
  block.m_bbox = tagQXRECT{0, 0, 999, 999};
  Block(o, 0, 0, true);
  wide->SetPosition(3, 3);
  Call("move_random", {N(0), N(0)}, wide);
  EXPECT_EQ(wide->m_x, 3);
  EXPECT_EQ(wide->m_y, 3);
}

TEST_F(Placement, PositionBuiltinsTestThePointPrecisely) {
  int o = Object(), to = Object();
  CInstance* self = Block(o, 0, 0);
  CInstance* b = Block(o, 20, 0);
  RValue m = Call("position_meeting", {N(5), N(5), N(-1)}, self);
  EXPECT_EQ(m.kind, VALUE_BOOL);
  EXPECT_EQ(m.val, 1);
  EXPECT_EQ(Call("position_meeting", {N(17), N(5), N(-3)}, self).val, 0);
  EXPECT_EQ(Real(Call("position_empty", {N(17), N(5)})), 1);
  EXPECT_EQ(Real(Call("position_empty", {N(25), N(5)})), 0);
  EXPECT_EQ(Real(Call("instance_position", {N(25), N(5), N(o)})), b->m_id);
  Call("position_change", {N(25), N(5), N(to), N(0)});
  EXPECT_EQ(b->m_objectIndex, to);
  Call("position_destroy", {N(5), N(5)});
  EXPECT_TRUE(self->m_marked);
  EXPECT_FALSE(b->m_marked);
}

}  // namespace
