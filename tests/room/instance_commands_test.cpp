// instance_commands_test.cpp -- the instance commands on a small live room:
// counting with pending changes, nearest and furthest, snapping, wrapping,
// heading, creation with its events, destroying once, changing, sprites and
// the room and game requests.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/room/instance_commands.h"
#include "room/instance_commands_fixture.h"

using commands_test::Room;
using object_test::g_ran;
using object_test::Ran;

namespace {

using Commands = Room;

// Counting an object takes in its descendants: parent gives 3, its own a plus the two child
// instances. Target -3 counts the whole room, and an instance id counts that one instance.
TEST_F(Commands, InstanceNumberCountsLiveInstancesAndPendingChanges) {
  int parent = Object();
  int child = Object(parent);
  int other = Object();
  CInstance* a = Add(parent);
  Add(child);
  CInstance* c = Add(child);
  CInstance* d = Add(other);
  EXPECT_EQ(Command_InstanceNumber(parent), 3);  // with its descendant's
  EXPECT_EQ(Command_InstanceNumber(child), 2);
  EXPECT_EQ(Command_InstanceNumber(-3), 4);
  EXPECT_EQ(Command_InstanceNumber(a->m_id), 1);
  c->m_marked = true;
  a->SetDeactivated(true);
  // Marked and deactivated instances both drop out at once, without waiting for a frame. With c
  // marked and a deactivated, only the first child instance is left for parent, and that one plus
  // d for -3.
  EXPECT_EQ(Command_InstanceNumber(parent), 1);
  EXPECT_EQ(Command_InstanceNumber(a->m_id), 0);
  EXPECT_EQ(Command_InstanceNumber(-3), 2);
  // Changed into child during this stage: counted before it joins the lists.
  d->ChangeObjectIndex(child);
  // The unmarked child instance plus d, whose change is still pending.
  EXPECT_EQ(Command_InstanceNumber(child), 2);
  // None of these targets matches an instance here, and the count is a plain 0 for each.
  for (int target : {-1, -2, -4, 9999, 123456}) EXPECT_EQ(Command_InstanceNumber(target), 0) << target;
}

// left and right both lie 10 from the origin, so the order in which they were added decides: left
// came first and wins the tie in both directions. From (9, 0) there is no tie, as right is 1 away
// and left 19.
TEST_F(Commands, NearestAndFurthestKeepTheFirstOfEqualDistances) {
  int o = Object();
  CInstance* left = Add(o, -10, 0);
  CInstance* right = Add(o, 10, 0);
  CInstance* far = Add(o, 100, 100);
  EXPECT_EQ(Command_InstanceNearest(0, 0, o), left);
  EXPECT_EQ(Command_InstanceNearest(9, 0, -3), right);
  EXPECT_EQ(Command_InstanceFurthest(0, 0, o), far);
  far->m_marked = true;
  // With far marked the search skips it, and the furthest is again a tie at 10.
  EXPECT_EQ(Command_InstanceFurthest(0, 0, o), left);
  EXPECT_EQ(Command_InstanceNearest(0, 0, left->m_id), nullptr);  // an id is not searched
  EXPECT_EQ(Command_InstanceNearest(0, 0, Object()), nullptr);
}

// Each axis is divided by its grid step, rounded and multiplied back: 23 / 16 = 1.44 gives 1, so
// 16. A half goes to the even neighbour, so 8 on a grid of 16 and 5 on a grid of 10 both land on
// 0. A zero or negative step leaves that axis alone while the other still snaps.
TEST_F(Commands, SnapRoundsHalvesToEvenAndIgnoresNonPositiveGrids) {
  int o = Object();
  CInstance* i = Add(o);
  struct Case {
    float x, y, hsnap, vsnap, wantX, wantY;
  } cases[] = {
      {17, 23, 16, 16, 16, 16}, {24, 40, 16, 16, 32, 32},  // 1.5 -> 2, 2.5 -> 2
      {8, 7, 16, 0, 0, 7},      {5, 5, -4, 10, 5, 0},
  };
  for (const Case& c : cases) {
    i->SetPosition(c.x, c.y);
    Command_Snap(i, c.hsnap, c.vsnap);
    EXPECT_EQ(i->m_x, c.wantX) << c.x;
    EXPECT_EQ(i->m_y, c.wantY) << c.y;
  }
}

// An axis wraps only if its flag is set, the instance is outside the room and its speed points
// further out. The fixture's room is 640 x 480 and the instance has no sprite, so the shift is
// exactly the room size: -1 becomes 639.
TEST_F(Commands, WrapOnlyMovesInstancesHeadingOut) {
  int o = Object();
  CInstance* i = Add(o, -1, 10);
  Command_Wrap(i, true, true);
  EXPECT_EQ(i->m_x, -1);  // standing still
  i->SetHspeed(-2);
  Command_Wrap(i, true, true);
  EXPECT_EQ(i->m_x, 639);
  i->SetPosition(640, 480);
  i->SetHspeed(2);
  i->SetVspeed(3);
  // y is at the edge and moving out too, but the vertical flag is false, so it stays at 480.
  Command_Wrap(i, true, false);
  EXPECT_EQ(i->m_x, 0);
  EXPECT_EQ(i->m_y, 480);
}

// The target is straight above the instance. Since y grows downwards, direction 90 goes with a
// negative vspeed.
TEST_F(Commands, MoveTowardsHeadsForThePointAtTheSpeed) {
  CInstance* i = Add(Object(), 10, 10);
  Command_MoveTowards(i, 10, 0, 4);
  EXPECT_FLOAT_EQ(i->m_direction, 90);
  EXPECT_FLOAT_EQ(i->m_speed, 4);
  EXPECT_NEAR(i->m_vspeed, -4, 1e-5);
  EXPECT_NEAR(i->m_hspeed, 0, 1e-5);
}

TEST_F(Commands, CreateRunsPreCreateThenCreateAndFailsForUnknownObjects) {
  int o = Object();
  Record(o, EVENT_PRE_CREATE);
  Record(o, EVENT_CREATE);
  CInstance* i = Command_Create(o, 5, 6);
  ASSERT_NE(i, nullptr);
  EXPECT_TRUE(i->m_created);
  EXPECT_EQ(i->m_x, 5);
  // Each entry holds the object, event type, subtype and instance id, in running order. The check
  // comes before the next creation, which would append its own entries.
  EXPECT_EQ(g_ran, (std::vector<Ran>{{o, EVENT_PRE_CREATE, 0, i->m_id}, {o, EVENT_CREATE, 0, i->m_id}}));
  CInstance* deep = Command_Create_Depth(o, 0, 0, 50);
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->m_depth, 50);
  EXPECT_EQ(Command_Create(4242, 0, 0), nullptr);
  EXPECT_EQ(LastError(), "Creating instance for non-existing object: 4242");
  // The layer can be given by number or by name, and both forms return null when it does not
  // exist.
  EXPECT_EQ(Command_Create_Layer(o, 0, 0, 7), nullptr);  // no such layer
  EXPECT_EQ(Command_Create_Layer(o, 0, 0, "Missing"), nullptr);
  EXPECT_EQ(LastError(), "instance_create_layer :: specified layer \"Missing\" does not exist");
  // Only the two successful creations are in the active list; the failed ones added nothing.
  EXPECT_EQ(Active().size(), 2u);
}

TEST_F(Commands, DestroyRunsItsEventsOnceAndOnlyMarks) {
  int o = Object();
  Record(o, EVENT_DESTROY);
  Record(o, EVENT_CLEANUP);
  CInstance* i = Add(o);
  // The count is shared by all instances, so the test compares it with its value beforehand.
  int marked = CInstance::ms_markedCount;
  Command_Destroy(i);
  // The repeated call must neither run the events again nor raise the marked count a second time.
  Command_Destroy(i);
  EXPECT_EQ(g_ran, (std::vector<Ran>{{o, EVENT_DESTROY, 0, i->m_id}, {o, EVENT_CLEANUP, 0, i->m_id}}));
  EXPECT_TRUE(i->m_marked);
  EXPECT_EQ(CInstance::ms_markedCount, marked + 1);
  EXPECT_EQ(Active().size(), 1u);  // the frame loop removes it
}

TEST_F(Commands, ChangeRunsOldEndAndNewStartEventsOnlyWhenAsked) {
  int from = Object(), to = Object();
  // Both objects record all four events, so an event run on the wrong side of the change would
  // show up in the list.
  for (int o : {from, to})
    for (int type : {EVENT_DESTROY, EVENT_CLEANUP, EVENT_PRE_CREATE, EVENT_CREATE}) Record(o, type);
  CInstance* i = Add(from);
  Command_Change(i, from, true);  // its own object: nothing
  EXPECT_TRUE(g_ran.empty());
  Command_Change(i, to, true);
  // The ending events run while the instance still belongs to the old object, the starting ones
  // once it belongs to the new one.
  EXPECT_EQ(g_ran, (std::vector<Ran>{{from, EVENT_DESTROY, 0, i->m_id},
                                     {from, EVENT_CLEANUP, 0, i->m_id},
                                     {to, EVENT_PRE_CREATE, 0, i->m_id},
                                     {to, EVENT_CREATE, 0, i->m_id}}));
  EXPECT_EQ(i->m_objectIndex, to);
  g_ran.clear();
  Command_Change(i, from, false);
  EXPECT_TRUE(g_ran.empty());
  EXPECT_EQ(i->m_objectIndex, from);
  // An unknown object is refused before anything changes, so the instance keeps its object.
  Command_Change(i, 777, false);
  EXPECT_EQ(LastError(), "Asking to change into non-existing object: 777");
  EXPECT_EQ(i->m_objectIndex, from);
}

TEST_F(Commands, SetSpriteOfUnknownSpriteReportsAndKeepsTheSprite) {
  CInstance* i = Add(Object());
  // The fixture has sprite 0 only, and the instance was added without one, hence the -1 that must
  // survive.
  Command_SetSprite(i, 31);
  EXPECT_EQ(LastError(), "Setting instance to non-existing sprite: 31");
  EXPECT_EQ(i->m_spriteIndex, -1);
}

TEST_F(Commands, RoomRequestsSetThePendingChangeOrStopAtTheEnds) {
  int r0 = Room_Add(), r1 = Room_Add();
  uint32_t order[] = {static_cast<uint32_t>(r0), static_cast<uint32_t>(r1)};
  // The order is passed as raw bytes, but the 2 counts rooms, not bytes.
  ASSERT_TRUE(Room_LoadOrder(reinterpret_cast<const uint8_t*>(order), 2));
  // The commands only write the request to New_Room. No frame runs here to carry it out, so the
  // test moves Current_Room itself.
  Current_Room = r0;
  Transition_Kind = 5;
  // A transition kind left from earlier is reset to 0 along with the request.
  Command_NextRoom();
  EXPECT_EQ(New_Room, r1);
  EXPECT_EQ(Transition_Kind, 0);
  Command_CurrentRoom();
  EXPECT_EQ(New_Room, r0);
  Command_PreviousRoom();
  EXPECT_EQ(New_Room, ROOM_ABORT);
  EXPECT_EQ(LastError(), "Moving to previous room before the first room.");
  Current_Room = r1;
  Command_NextRoom();
  EXPECT_EQ(New_Room, ROOM_ABORT);
  EXPECT_EQ(LastError(), "Moving to next room after the last room.");
  // A new request replaces the pending one, even an abort.
  Command_PreviousRoom();
  EXPECT_EQ(New_Room, r0);
  Command_GotoRoom(99);
  EXPECT_EQ(New_Room, ROOM_ABORT);
  EXPECT_EQ(LastError(), "Unexisting room number: 99");
  Command_EndGame();
  EXPECT_EQ(New_Room, ROOM_ENDGAME);
  Command_RestartGame();
  EXPECT_EQ(New_Room, ROOM_RESTART);
}

}  // namespace
