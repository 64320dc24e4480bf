// event_dispatch_test.cpp -- events found along the parent chain (with the
// collision rule), the per-event object lists and pair list, and dispatch:
// the room-change filter, the current-event globals and the nesting limit,
// timeline moments included.
#include <gtest/gtest.h>

#include "engine/core/error.h"
#include "engine/object/timeline.h"
#include "tests/object/object_test_support.h"

using object_test::g_ran;
using object_test::Ran;

namespace {

struct Events : object_test::Fixture {};

// The event sits two levels up the chain 2 -> 1 -> 0, so the search has to pass an object that has
// none. The record must name object 0, the owner of the event, together with the grandchild's own
// id.
TEST_F(Events, ChildWithoutEventRunsItsParentsWithTheParentAsCurrentObject) {
  CObjectZU* parent = AddObject(0);
  AddObject(1, 0);
  AddObject(2, 1);
  SetEvent(parent, EVENT_STEP, STEP_NORMAL);
  CInstance* grandchild = Make(2);
  Current_Event_Type = EVENT_DRAW;  // the caller's
  Current_Object = 5;
  Perform_Event(grandchild, grandchild, EVENT_STEP, STEP_NORMAL);
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0], (Ran{0, EVENT_STEP, 0, grandchild->m_id}));
  // The globals are the caller's again afterwards.
  EXPECT_EQ(Current_Event_Type, EVENT_DRAW);
  EXPECT_EQ(Current_Object, 5);
  // A starting value that is no object index shows that the lookup writes its result.
  int found = -1;
  EXPECT_NE(Find_Event(2, EVENT_STEP, 0, found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(Find_Event(2, EVENT_STEP, 1, found), nullptr);
  // On a miss the output is written too: it holds the object the search began with, so the null
  // return is what tells a miss from a hit.
  EXPECT_EQ(found, 2);
}

TEST_F(Events, OwnEventWinsOverTheParentsAndAnEventWithoutCodeCountsAsAbsent) {
  CObjectZU* parent = AddObject(0);
  CObjectZU* child = AddObject(1, 0);
  SetEvent(parent, EVENT_ALARM, 3);
  SetEvent(child, EVENT_ALARM, 3);
  // The slot exists but has no code, so a lookup of alarm 5 on object 1 must go on to the parent
  // and report 0, while the direct lookup gives null.
  child->QXCreateEvent(EVENT_ALARM, 5);  // an empty slot
  SetEvent(parent, EVENT_ALARM, 5);
  int found = -1;
  EXPECT_NE(Find_Event(1, EVENT_ALARM, 3, found), nullptr);
  EXPECT_EQ(found, 1);
  EXPECT_NE(Find_Event(1, EVENT_ALARM, 5, found), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(child->GetEventDirect(EVENT_ALARM, 5), nullptr);
  EXPECT_TRUE(child->HasEventRecursive(EVENT_ALARM, 5));
  EXPECT_FALSE(child->HasEventRecursive(EVENT_ALARM, 4));
}

// Three events are added to object 0 step by step, from the farthest ancestor of object 3 to
// object 3 itself. After each step the nearest match must win: 1, then 2, then 3.
TEST_F(Events, CollisionWithAParentOfTheOtherAppliesAndTheNearerAncestorWins) {
  CObjectZU* a = AddObject(0);
  AddObject(1);        // P
  AddObject(2, 1);     // Q, child of P
  AddObject(3, 2);     // B, child of Q
  SetEvent(a, EVENT_COLLISION, 1);
  int found = -1;
  EXPECT_NE(Find_Event(0, EVENT_COLLISION, 3, found), nullptr);
  EXPECT_EQ(found, 0);
  SetEvent(a, EVENT_COLLISION, 2);
  // The slot is read straight from the table by subtype, so the comparison proves which event was
  // picked and not just that one was found.
  CEvent* withQ = a->m_events[EVENT_COLLISION].events[2];
  EXPECT_EQ(a->GetEventRecursive(EVENT_COLLISION, 3), withQ);
  SetEvent(a, EVENT_COLLISION, 3);
  EXPECT_EQ(a->GetEventRecursive(EVENT_COLLISION, 3), a->m_events[EVENT_COLLISION].events[3]);
  // The collision rule is not part of HasEventRecursive.
  EXPECT_FALSE(AddObject(4)->HasEventRecursive(EVENT_COLLISION, 3));
  // The subtype of the running event is the other object's own index.
  CInstance* self = Make(0);
  Perform_Event(self, self, EVENT_COLLISION, 3);
  ASSERT_EQ(g_ran.size(), 1u);
  EXPECT_EQ(g_ran[0].number, 3);
}

// The error is reported through the recorded message and the call still returns null, so the test
// can go on to the second argument. One call has a bad type, the other a negative subtype.
TEST_F(Events, InvalidEventArgumentIsAFatalError) {
  CObjectZU* o = AddObject(0);
  EXPECT_EQ(o->GetEventDirect(15, 0), nullptr);
  EXPECT_EQ(LastError(), "Invalid event argument");
  EXPECT_EQ(o->GetEventRecursive(EVENT_STEP, -1), nullptr);
  EXPECT_EQ(LastError(), "Invalid event argument");
}

TEST_F(Events, IsDecendentOfWalksAncestorsOnly) {
  AddObject(0);
  AddObject(1, 0);
  CObjectZU* c = AddObject(2, 1);
  EXPECT_TRUE(c->IsDecendentOf(1));
  EXPECT_TRUE(c->IsDecendentOf(0));
  // An object is not its own descendant, so callers that want "this object or a child" must
  // compare the index themselves.
  EXPECT_FALSE(c->IsDecendentOf(2));
  EXPECT_FALSE(Object_Data(0)->IsDecendentOf(2));
}

TEST_F(Events, PatchParentsRefusesALinkThatWouldCloseALoop) {
  CObjectZU* a = AddObject(0);
  CObjectZU* b = AddObject(1, 0);
  // Object 1 already links to 0, so this assignment closes the loop. The expectations show which
  // link is given up: a loses its parent and its index goes back to -1, while b keeps a.
  a->m_parentIndex = 1;  // a run-time change making 0 -> 1 -> 0
  PatchParents();
  EXPECT_EQ(a->m_pParent, nullptr);
  EXPECT_EQ(a->m_parentIndex, -1);
  EXPECT_EQ(b->m_pParent, a);
  // Lookups and instance lists end.
  SetEvent(b, EVENT_STEP, 0);
  // The event belongs to the child, and with a's link gone the search from a ends with null
  // instead of going round.
  EXPECT_EQ(a->GetEventRecursive(EVENT_STEP, 0), nullptr);
  CInstance* i = Make(1);
  // One instance of object 1 counts in its own list and in the parent's recursive one.
  EXPECT_EQ(a->m_Instances_Recursive.Count(), 1);
  EXPECT_EQ(b->m_Instances.Count(), 1);
  (void)i;
}

// Objects 1 and 5 inherit the step event from 0. Object 3 has neither a parent nor an event and
// must be left out, so the list is 0, 1, 5 despite the gaps in the indices.
TEST_F(Events, ListsHoldObjectsWithOwnOrInheritedEventsInIndexOrder) {
  CObjectZU* parent = AddObject(0);
  AddObject(1, 0);
  AddObject(3);
  CObjectZU* other = AddObject(5, 0);
  SetEvent(parent, EVENT_STEP, STEP_BEGIN);
  SetEvent(other, EVENT_OTHER, 12);
  SetEvent(other, EVENT_DRAW, 100);  // beyond the drawing lists
  Create_Object_Lists();
  // A fatal assertion, because the lines below read three entries.
  ASSERT_EQ(obj_numb_event[EVENT_STEP][STEP_BEGIN], 3);
  EXPECT_EQ(obj_has_event[EVENT_STEP][STEP_BEGIN].objects[0], 0);
  EXPECT_EQ(obj_has_event[EVENT_STEP][STEP_BEGIN].objects[1], 1);
  EXPECT_EQ(obj_has_event[EVENT_STEP][STEP_BEGIN].objects[2], 5);
  EXPECT_EQ(obj_numb_event[EVENT_STEP][STEP_NORMAL], 0);
  ASSERT_EQ(obj_numb_event[EVENT_OTHER][12], 1);
  EXPECT_EQ(obj_numb_event[EVENT_DRAW][100], 0);
  // A rebuild gives the same lists, not doubled ones.
  Create_Object_Lists();
  EXPECT_EQ(obj_numb_event[EVENT_STEP][STEP_BEGIN], 3);
}

TEST_F(Events, PairListHasOneRecordPerPairAndSelfPairs) {
  CObjectZU* a = AddObject(0);
  CObjectZU* b = AddObject(1);
  CObjectZU* c = AddObject(2);
  SetEvent(a, EVENT_COLLISION, 0);  // with itself
  SetEvent(a, EVENT_COLLISION, 1);
  SetEvent(b, EVENT_COLLISION, 0);  // mutual
  SetEvent(c, EVENT_COLLISION, 7);  // names no object
  Create_Object_Lists();
  // Three events name existing objects, but 0 with 1 and 1 with 0 are the same pair, which leaves
  // (0, 0) and (0, 1). The event with object 7 adds no record and does not set the flag on its
  // owner.
  ASSERT_EQ(obj_col_numb, 2);
  EXPECT_EQ(obj_col_pairs.pairs[0].first, 0);
  EXPECT_EQ(obj_col_pairs.pairs[0].second, 0);
  EXPECT_EQ(obj_col_pairs.pairs[1].first, 0);
  EXPECT_EQ(obj_col_pairs.pairs[1].second, 1);
  EXPECT_TRUE(a->m_flags & OBJECT_COLLISION_EVENTS);
  EXPECT_TRUE(b->m_flags & OBJECT_COLLISION_EVENTS);
  EXPECT_FALSE(c->m_flags & OBJECT_COLLISION_EVENTS);
}

TEST_F(Events, RoomChangeFilterLetsOnlyPersistentCreationKindsAndCleanUpThrough) {
  CObjectZU* o = AddObject(0);
  for (int type : {EVENT_CREATE, EVENT_DESTROY, EVENT_STEP, EVENT_OTHER, EVENT_DRAW, EVENT_CLEANUP, EVENT_PRE_CREATE})
    SetEvent(o, type, 0);
  SetEvent(o, EVENT_ALARM, 0);
  CInstance* plain = Make(0);
  CInstance* kept = Make(0);
  kept->m_persistent = true;
  // Zero is a valid room index, so a pending change has to be recognised by comparison with
  // ROOM_NONE and not by a nonzero value.
  New_Room = 0;  // a change to room 0 is pending
  struct Case {
    int type;
    bool plainRuns, keptRuns;
  } cases[] = {{EVENT_CREATE, false, true}, {EVENT_DESTROY, false, true}, {EVENT_ALARM, false, true},
               {EVENT_STEP, false, false},  {EVENT_OTHER, false, true},   {EVENT_DRAW, false, false},
               {EVENT_PRE_CREATE, false, true}, {EVENT_CLEANUP, true, true}};
  for (const Case& c : cases) {
    g_ran.clear();
    Perform_Event(plain, plain, c.type, 0);
    Perform_Event(kept, kept, c.type, 0);
    // The number of runs is compared: Create expects 0 + 1, Clean Up 1 + 1 and Step none.
    EXPECT_EQ(g_ran.size(), size_t(c.plainRuns) + size_t(c.keptRuns)) << "type " << c.type;
  }
  // In a persistent room everyone gets the creation kinds; Perform_Event_All
  // runs nothing at all while the change is pending.
  object_test::g_world.m_persistent = true;
  g_ran.clear();
  Perform_Event(plain, plain, EVENT_CREATE, 0);
  EXPECT_EQ(g_ran.size(), 1u);
  g_ran.clear();
  // The persistent instance has this event and would get it through Perform_Event, so the empty
  // record shows that the broadcast is stopped as a whole.
  Perform_Event_All(EVENT_OTHER, 0);
  EXPECT_TRUE(g_ran.empty());
  // Clean Up never runs after a script error.
  New_Room = ROOM_NONE;
  // The room change was withdrawn first, so the error flag alone accounts for the missing run. The
  // flag is global and is cleared below to keep it out of later tests.
  Code_Error_Occured = true;
  Perform_Event(plain, plain, EVENT_CLEANUP, 0);
  EXPECT_TRUE(g_ran.empty());
  Code_Error_Occured = false;
}

TEST_F(Events, PerformEventAllSkipsMarkedAndDeactivatedInListOrder) {
  CObjectZU* o = AddObject(0);
  SetEvent(o, EVENT_OTHER, 10);
  CInstance* a = Make(0);
  CInstance* b = Make(0);
  CInstance* c = Make(0);
  CInstance* d = Make(0);
  // The flags are set directly on instances between a and d, so the records must close the gap and
  // keep the creation order.
  b->m_marked = true;
  c->m_deactivated = true;
  Perform_Event_All(EVENT_OTHER, 10);
  ASSERT_EQ(g_ran.size(), 2u);
  EXPECT_EQ(g_ran[0].self, a->m_id);
  EXPECT_EQ(g_ran[1].self, d->m_id);
}

// Each run raises the same event again on its instance until told to stop.
int g_depth = 0;
// High-water mark of g_depth, which itself is back at zero once the recursion has unwound.
int g_maxDepth = 0;
// The stop at 40 lies above the nesting limit of 32, so the limit is what ends the recursion in
// the dispatch test, and the test would still finish without it.
void Recurse(CInstance* self, CInstance*) {
  ++g_depth;
  if (g_depth > g_maxDepth) g_maxDepth = g_depth;
  if (g_depth < 40) Perform_Event(self, self, EVENT_OTHER, 10);
  --g_depth;
}

TEST_F(Events, DispatchesNestThirtyTwoDeepAndTheNextOneReportsTheRecursionError) {
  CObjectZU* o = AddObject(0);
  SetEvent(o, EVENT_OTHER, 10);
  CInstance* i = Make(0);
  g_depth = g_maxDepth = 0;
  object_test::g_onRun = Recurse;
  Perform_Event(i, i, EVENT_OTHER, 10);
  // The refused dispatch does not reach Recurse, so the deepest level counted equals the limit
  // itself.
  EXPECT_EQ(g_maxDepth, EVENT_NESTING_LIMIT);
  EXPECT_EQ(LastError(), "PerformEvent recursion depth failure - check for infinite loops, check objects for parenting");
  EXPECT_EQ(g_EventNesting, 0);  // back where it was
}

// A timeline moment that runs the same timeline moment again, 40 deep: a
// moment is no event dispatch, so none of the levels counts towards the
// nesting limit and no recursion error is reported.
int g_nestingSeen = -1;
// Works like Recurse but goes through the timeline, and also keeps the highest nesting count seen
// from inside a moment.
void RecurseThroughTimeline(CInstance* self, CInstance*) {
  ++g_depth;
  if (g_depth > g_maxDepth) g_maxDepth = g_depth;
  if (g_EventNesting > g_nestingSeen) g_nestingSeen = g_EventNesting;
  if (g_depth < 40) Perform_Event_TimeLine(self, self, 0, 0);
  --g_depth;
}

TEST_F(Events, TimelineMomentsDoNotCountTowardsTheNestingLimit) {
  Object_Register();
  TimeLine_Init();
  int t = TimeLine_Add();
  ASSERT_EQ(t, 0);
  // It is the timeline's sole moment, so its index is 0 while its step is 4. The calls pass the
  // index; the record further down shows the step.
  TimeLine_Data(t)->AddMoment(4);
  // Give the moment recording code.
  CTimeLine* line = TimeLine_Data(t);
  CEvent* moment = TimeLine_Event(line->GetEvent(0));
  ASSERT_NE(moment, nullptr);
  auto* code = new CCode(-1, false);
  // The test's recorder takes the place of script code, so running the moment leaves an entry in
  // g_ran.
  code->m_pFunc = &object_test::g_recorder;
  moment->m_pCode = code;
  moment->m_hasCode = true;
  AddObject(0);
  CInstance* i = Make(0);
  g_depth = g_maxDepth = 0;
  // Starting at -1 makes the expected 0 meaningful: it can only come from a moment that really
  // ran.
  g_nestingSeen = -1;
  object_test::g_onRun = RecurseThroughTimeline;
  Perform_Event_TimeLine(i, i, 0, 0);
  EXPECT_EQ(g_maxDepth, 40);
  EXPECT_EQ(g_nestingSeen, 0);
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(g_EventNesting, 0);
  ASSERT_FALSE(g_ran.empty());
  EXPECT_EQ(g_ran[0], (Ran{0, EVENT_TYPE_TIMELINE, 4, i->m_id}));
  // The timelines were set up in this test and not by the shared fixture call, so they are torn
  // down here as well.
  FINALIZE_Timeline_Main();
}

TEST_F(Events, NamesOfEvents) {
  // The collision name is built from the other object's name, so subtype 3 needs an object at
  // index 3.
  AddObject(3, -1, "oWall");
  // The texts are matched character for character, blanks included. An unknown subtype keeps the
  // prefix of its type, whereas the unknown type 12 gives the same text in both forms. Within type
  // 7, subtypes 62 and 65 take the Async prefix and 59 does not; user events count from subtype
  // 10, so 25 is number 15.
  struct Case {
    int type, subtype;
    const char* name;
    const char* shortName;
  } cases[] = {
      {0, 0, "Create Event", "Create"},
      {2, 4, "Alarm Event for alarm 4", "Alarm 4"},
      {3, 1, " Step Event1", "BeginStep"},
      {4, 3, " Step EventoWall", "oWall"},
      {5, 55, "Keyboard Event for 7-key Key", "7-key"},
      {9, 65, "Key Press Event for A-key Key", "press A-key"},
      {10, 113, "Key Release Event for F2 Key", "release F2"},
      {6, 61, "Mouse Event for Mouse Wheel Down", "Mouse Wheel Down"},
      {6, 12, "Mouse Event for <unknown>", "<unknown>"},
      {7, 7, "Other Event: Animation End", "Animation End"},
      {7, 25, "Other Event: User Defined 15", "User Defined 15"},
      {7, 59, "Other Event: <unknown>", "<unknown>"},
      {7, 62, "Async Event: HTTP", "HTTP"},
      {7, 65, "Async Event: <unknown>", "<unknown>"},
      {8, 0, "Draw Event", "Draw"},
      {12, 0, "<Unknown Event>", "<Unknown Event>"},
      {14, 0, "PreCreate Event", "PreCreate"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Get_Event_Name(c.type, c.subtype), c.name);
    EXPECT_STREQ(Get_Event_Name_Short(c.type, c.subtype), c.shortName);
  }
  EXPECT_STREQ(KeyToStr(100), "Keypad-4");
  EXPECT_STREQ(KeyToStr(200), "<unknown>");
}

}  // namespace
