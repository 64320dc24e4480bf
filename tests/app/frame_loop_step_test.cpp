// frame_loop_step_test.cpp -- the step and its passes on a small world made
// at run time: objects with events bound to test functions, a live room
// with instances. Alarms, the other conditions, timelines, asynchronous
// events, the deferred lists, motion, and a step ended by a room change.
#include "step_world.h"

#include "engine/net/socket_pool.h"
#include "engine/object/path.h"
#include "engine/store/store_client.h"
#include "tests/support/scoped_value.h"

namespace {

using namespace step_world;

TEST_F(StepWorld, AlarmsCountDownOnlyWhereTheObjectHasThatAlarm) {
  int obj = AddObject();
  On(obj, EVENT_ALARM, 1);
  CInstance* i = Place(0, 0, obj);
  i->SetTimer(0, 3);  // no Alarm 0 event: never counted down
  i->SetTimer(1, 2);
  i->SetTimer(2, 0);
  HandleAlarm();
  EXPECT_TRUE(g_events.empty());
  EXPECT_EQ(i->GetTimer(1), 1);
  HandleAlarm();
  EXPECT_EQ(g_events, std::vector<std::string>{"Alarm 1 " + std::to_string(i->m_id)});
  EXPECT_EQ(i->GetTimer(1), 0);
  HandleAlarm();
  EXPECT_EQ(i->GetTimer(1), -1);
  EXPECT_EQ(g_events.size(), 1u);
  EXPECT_EQ(i->GetTimer(0), 3);
  EXPECT_EQ(i->GetTimer(2), 0);
}

TEST_F(StepWorld, AnInstanceMadeDuringThePassIsNotCountedDownInIt) {
  int obj = AddObject();
  On(obj, EVENT_ALARM, 0);
  CInstance* first = Place(0, 0, obj);
  first->SetTimer(0, 1);
  static CRoom* s_room;
  static CInstance* s_made;
  s_room = room_;
  s_made = nullptr;
  g_behaviour = [](CInstance*) {
    s_made = s_room->AddInstance(5, 5, 0);
    s_made->SetTimer(0, 1);
  };
  HandleAlarm();
  ASSERT_NE(s_made, nullptr);
  EXPECT_EQ(s_made->GetTimer(0), 1);  // skipped in the pass that made it
  g_behaviour = nullptr;
  HandleAlarm();
  EXPECT_EQ(s_made->GetTimer(0), 0);
  EXPECT_EQ(g_events.size(), 2u);
}

TEST_F(StepWorld, OutsideRoomIsRaisedOncePerExitBoundaryEveryStep) {
  int obj = AddObject();
  On(obj, EVENT_OTHER, 0);
  On(obj, EVENT_OTHER, 1);
  room_->m_width = 100;
  room_->m_height = 100;
  CInstance* i = Place(-5, 50, obj);  // no sprite: its position counts
  std::string id = std::to_string(i->m_id);
  HandleOther();
  HandleOther();
  EXPECT_EQ(g_events, (std::vector<std::string>{"Outside Room " + id, "Intersect Boundary " + id,
                                                "Intersect Boundary " + id}));
  g_events.clear();
  i->SetPosition(50, 50);
  HandleOther();
  EXPECT_TRUE(g_events.empty());
  i->SetPosition(50, 101);
  HandleOther();
  EXPECT_EQ(g_events, (std::vector<std::string>{"Outside Room " + id, "Intersect Boundary " + id}));
}

TEST_F(StepWorld, TimelineRunsEachMomentOnceAndLoops) {
  int obj = AddObject();
  int tl = TimeLine_Add();
  CTimeLine* timeline = TimeLine_Data(tl);
  for (int step : {0, 1, 10}) timeline->AddMoment(step);
  for (int m = 0; m < timeline->GetCount(); ++m) {
    CEvent* e = TimeLine_Event(timeline->GetEvent(m));
    ASSERT_NE(e, nullptr);
    e->m_pCode = RecordingCode();
    e->m_hasCode = true;
  }
  CInstance* i = Place(0, 0, obj);
  i->m_timelineIndex = tl;
  i->m_timelineRunning = true;
  i->m_timelineLoop = true;
  i->m_timelineSpeed = 1;
  HandleTimeLine();
  HandleTimeLine();
  ASSERT_EQ(g_events.size(), 2u);
  EXPECT_EQ(i->m_timelinePosition, 2.0f);
  i->m_timelinePosition = 10;
  HandleTimeLine();  // moment 10 runs, the position 11 passes the last moment: back to 0
  EXPECT_EQ(g_events.size(), 3u);
  EXPECT_EQ(i->m_timelinePosition, 0.0f);
  EXPECT_EQ(i->m_timelinePositionPrevious, 10.0f);
  // Backwards: from 1 with speed -1 runs the moment at 1, not the one at 0.
  i->m_timelinePosition = 1;
  i->m_timelineSpeed = -1;
  i->m_timelineLoop = false;
  g_events.clear();
  HandleTimeLine();
  EXPECT_EQ(g_events.size(), 1u);
  EXPECT_EQ(Current_Event_Type, 0);  // restored after the moment
  EXPECT_EQ(i->m_timelinePosition, 0.0f);
}

TEST_F(StepWorld, AsyncEventSeesItsMapWhichIsDestroyedAfterwards) {
  int obj = AddObject();
  On(obj, EVENT_OTHER, 62);
  Place(0, 0, obj);
  static int s_seen;
  s_seen = -7;
  g_behaviour = [](CInstance*) { s_seen = g_HTTP_AsyncLoad; };
  int map = CreateDsMap(1, "status", nullptr, 1.0);
  ASSERT_GE(map, 0);
  CreateAsynEventWithDSMap(map, 62);
  HandleAsyncEvents();
  EXPECT_EQ(s_seen, map);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
  EXPECT_EQ(GetDsMap(map), nullptr);
  g_events.clear();
  HandleAsyncEvents();  // the queue is empty now
  EXPECT_TRUE(g_events.empty());
}

TEST_F(StepWorld, DepthChangePlacesAfterEveryInstanceOfEqualDepth) {
  int obj = AddObject();
  CInstance* p = Place(0, 0, obj);
  CInstance* q = Place(0, 0, obj);
  CInstance* r = Place(0, 0, obj);
  CInstance* s = Place(0, 0, obj);
  s->m_depth = 10;
  r->m_depth = 10;
  g_InstanceChangeDepth.AddUnique(s);
  g_InstanceChangeDepth.AddUnique(r);
  g_InstanceChangeDepth.AddUnique(q);  // depth unchanged: goes behind its equals
  UpdateActiveLists();
  std::vector<CInstance*> order;
  for (CInstance* i = room_->m_Active.first; i; i = i->m_pNext) order.push_back(i);
  EXPECT_EQ(order, (std::vector<CInstance*>{p, q, s, r}));
  EXPECT_EQ(room_->m_Active.last, r);
  EXPECT_EQ(room_->m_Active.count, 4);
  EXPECT_EQ(g_InstanceChangeDepth.count, 0);
}

TEST_F(StepWorld, DyingInstanceLeavesEveryDeferredList) {
  int obj = AddObject();
  CInstance* a = Place(0, 0, obj);
  CInstance* b = Place(0, 0, obj);
  for (DeferredInstanceList* list : {&g_InstanceChangeArray, &g_InstanceChangeDepth, &g_InstanceActivateDeactive}) {
    EXPECT_TRUE(list->AddUnique(a));
    EXPECT_FALSE(list->AddUnique(a));  // at most once
    list->AddUnique(b);
  }
  a->m_marked = true;
  ++CInstance::ms_markedCount;
  room_->RemoveMarked();
  for (DeferredInstanceList* list : {&g_InstanceChangeArray, &g_InstanceChangeDepth, &g_InstanceActivateDeactive}) {
    ASSERT_EQ(list->count, 1);
    EXPECT_EQ(list->items[0], b);
    list->Clear();
  }
}

TEST_F(StepWorld, DeferredListsGrowPastTheirFirstRoom) {
  DeferredInstanceList list;
  std::vector<CInstance*> fake(70);
  for (size_t i = 0; i < fake.size(); ++i) list.AddUnique(reinterpret_cast<CInstance*>(&fake[i]));
  EXPECT_EQ(list.count, 70);
  EXPECT_EQ(list.capacity, 128);
  EXPECT_TRUE(list.Remove(reinterpret_cast<CInstance*>(&fake[3])));
  EXPECT_EQ(list.items[3], reinterpret_cast<CInstance*>(&fake[4]));
  EXPECT_FALSE(list.Contains(reinterpret_cast<CInstance*>(&fake[3])));
  list.Free();
}

TEST_F(StepWorld, MotionMovesBySpeedAndRaisesPathEndForOlderInstancesOnly) {
  // Path 0: ten pixels along x.
  Path_Init();
  ASSERT_EQ(Path_Add(), 0);
  Path_Data(0)->SetClosed(false);
  Path_Data(0)->AddPoint(0, 0, 100);
  Path_Data(0)->AddPoint(10, 0, 100);
  ASSERT_EQ(Path_Data(0)->GetPathLength(), 10.0f);
  int obj = AddObject();
  On(obj, EVENT_OTHER, OTHER_END_OF_PATH);
  CInstance* walker = Place(0, 0, obj);
  walker->Assign_Path(0, 20, 1, 0, true, 0);  // passes the end in one step
  CInstance* mover = Place(10, 10, obj);
  mover->SetHspeed(2);
  mover->SetVspeed(-1);
  // A walker made during the stage (by the first one's Path End) reaches
  // its end too, but gets no event in that stage.
  static CRoom* s_room;
  s_room = room_;
  g_behaviour = [](CInstance*) {
    CInstance* late = s_room->AddInstance(0, 0, 0);
    late->Assign_Path(0, 20, 1, 0, true, 0);
    g_behaviour = nullptr;
  };
  EXPECT_FALSE(HandleInstanceMovement(true));
  EXPECT_EQ(mover->m_x, 12.0f);
  EXPECT_EQ(mover->m_y, 9.0f);
  EXPECT_EQ(g_events, std::vector<std::string>{"End Of Path " + std::to_string(walker->m_id)});
  EXPECT_EQ(walker->m_pathIndex, -1);
  ASSERT_EQ(room_->m_Active.count, 3);
  EXPECT_EQ(room_->m_Active.last->m_pathIndex, -1);  // the late one walked to its end
  Path_Quit();
}

// A room change asked for in Begin Step ends the step there: no Step, no
// End Step, no drawing; a frame with a room index pending is not presented.
TEST_F(StepWorld, RoomChangeInBeginStepEndsTheStepAndTheFrameIsNotPresented) {
  int obj = AddObject();
  On(obj, EVENT_STEP, STEP_BEGIN);
  On(obj, EVENT_STEP, STEP_NORMAL);
  On(obj, EVENT_STEP, STEP_END);
  On(obj, EVENT_DRAW, 0);
  Place(0, 0, obj);
  g_behaviour = [](CInstance*) {
    if (Current_Event_Type == EVENT_STEP && Current_Event_Number == STEP_BEGIN) New_Room = 1;
  };
  g_bRoomSpeedSync = false;
  Run_Running = true;
  g_fFlip = false;
  MainLoop_Process();
  ASSERT_FALSE(g_events.empty());
  EXPECT_EQ(g_events.front().rfind("BeginStep", 0), 0u);
  EXPECT_EQ(g_events.size(), 1u);
  EXPECT_FALSE(g_fFlip);
  EXPECT_EQ(Current_Room, 1);  // switched at the end of the frame
  EXPECT_EQ(New_Room, ROOM_NONE);
}

// The networking pass is seen by its end: a socket slot freed during a pass
// is let go when the pass ends. The store client's work is seen through the
// store library's callback entry.
int g_passSlot = -1;
TEST_F(StepWorld, StoreClientWorkFollowsBeginStepAndNetworkingUnlessTheStepEndsEarly) {
  int obj = AddObject();
  On(obj, EVENT_STEP, STEP_BEGIN);
  Place(0, 0, obj);
  auto pendingFree = [] {
    g_passSlot = AllocSocket();
    ASSERT_GE(g_passSlot, 0);
    g_SocketPool[g_passSlot].freeing = true;
  };
  pendingFree();
  test_support::ScopedValue<bool> storeUp(g_bStoreInitialised, true);
  test_support::ScopedValue<StoreVoidFn> callbacks(g_StoreEntry.runCallbacks, [] {
    if (!g_SocketPool[g_passSlot].inUse) g_events.push_back("networking");
    g_events.push_back("store client");
  });
  g_behaviour = [](CInstance*) {
    if (!g_SocketPool[g_passSlot].inUse) g_events.push_back("networking before Begin Step");
  };
  DoAStep();
  ASSERT_EQ(g_events.size(), 3u);
  EXPECT_EQ(g_events[0].rfind("BeginStep", 0), 0u);
  EXPECT_EQ(g_events[1], "networking");
  EXPECT_EQ(g_events[2], "store client");
  g_events.clear();
  pendingFree();
  g_behaviour = [](CInstance*) { New_Room = 1; };
  DoAStep();  // a room change in Begin Step skips the rest of the step
  EXPECT_EQ(g_events.size(), 1u);
  EXPECT_TRUE(g_SocketPool[g_passSlot].inUse) << "no networking pass";
  FreeSocket(g_passSlot);
  New_Room = ROOM_NONE;
}

TEST_F(StepWorld, GameEndDuringAStepPresentsTheFrameAndStopsTheLoop) {
  int obj = AddObject();
  On(obj, EVENT_STEP, STEP_NORMAL);
  On(obj, EVENT_STEP, STEP_END);
  Place(0, 0, obj);
  g_behaviour = [](CInstance*) { New_Room = ROOM_ENDGAME; };
  g_bRoomSpeedSync = false;
  Run_Running = true;
  g_fFlip = false;
  EXPECT_EQ(MainLoop_Process(), 60);
  EXPECT_EQ(g_events.size(), 1u);  // no End Step
  EXPECT_TRUE(g_fFlip);
  EXPECT_FALSE(Run_Running);
}

TEST_F(StepWorld, PausedFramesRunNoStep) {
  int obj = AddObject();
  On(obj, EVENT_STEP, STEP_NORMAL);
  Place(0, 0, obj);
  g_bRoomSpeedSync = false;
  Run_Running = true;
  Run_Paused = true;
  MainLoop_Process();
  EXPECT_TRUE(g_events.empty());
  Run_Paused = false;
  MainLoop_Process();
  EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(StepWorld, RoomSpeedOfZeroIsCorrectedInTheRoom) {
  room_->m_speed = 0;
  g_bRoomSpeedSync = false;
  Run_Running = true;
  EXPECT_EQ(MainLoop_Process(), 1);
  EXPECT_EQ(room_->m_speed, 1);
}

}  // namespace
