// async_requests_test.cpp -- the asynchronous request list through the
// step's asynchronous pass: queued events in order with their maps in
// async_load, events queued while the pass runs, progress then completion of
// a request, and maps and buffers that scripts destroyed or replaced before
// the event ran.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/data/async_requests.h"
#include "engine/data/buffer_table.h"
#include "engine/data/ds_map.h"
#include "engine/data/http_transport.h"
#include "tests/data/http_server.h"
#include "tests/app/step_world.h"

namespace {

using namespace step_world;

// What each raised event saw: its subtype and its map's "n" entry (or the
// map id when there is none).
struct Seen {
  int subtype;
  int map;
  double n;
};
std::vector<Seen> g_seen;

double Entry(int map, const char* key) {
  CDS_Map* m = GetDsMap(map);
  if (!m) return -1;
  RValue k = RValue();
  QXCreateString(&k, key);
  MapStore* s = m->Find(&k);
  FREE_RValue(&k);
  return s && RValue_Kind(&s->m_value) == VALUE_REAL ? s->m_value.val : -1;
}

class AsyncPass : public StepWorld {
 protected:
  void SetUp() override {
    StepWorld::SetUp();
    g_seen.clear();
    int obj = AddObject();
    for (int subtype : {60, 62, 63, 70}) On(obj, EVENT_OTHER, subtype);
    Place(0, 0, obj);
    g_behaviour = [](CInstance*) {
      g_seen.push_back({Current_Event_Number, g_HTTP_AsyncLoad, Entry(g_HTTP_AsyncLoad, "n")});
    };
  }
  void TearDown() override {
    AsyncRequests_Clear();
    FreeAllBuffers();
    StepWorld::TearDown();
  }
  static int Map(double n) { return CreateDsMap(1, "n", nullptr, n); }
};

TEST_F(AsyncPass, QueuedEventsRunInOrderOnTheNextStepAndTheirMapsGo) {
  int a = Map(1), b = Map(2);
  CreateAsynEventWithDSMap(a, 63);
  CreateAsynEventWithDSMap(b, 70);
  int quiet = Map(3);
  CreateAsynEventWithDSMap(quiet, 59);  // below 60: nothing raised, map still destroyed
  EXPECT_TRUE(g_seen.empty());
  DoAStep();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[0].subtype, 63);
  EXPECT_EQ(g_seen[0].n, 1);
  EXPECT_EQ(g_seen[1].subtype, 70);
  EXPECT_EQ(g_seen[1].n, 2);
  EXPECT_EQ(GetDsMap(a), nullptr);
  EXPECT_EQ(GetDsMap(b), nullptr);
  EXPECT_EQ(GetDsMap(quiet), nullptr);
  EXPECT_EQ(g_HTTP_AsyncLoad, -1);
  EXPECT_EQ(g_pHttpHead, nullptr);
  DoAStep();
  EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(AsyncPass, EventQueuedDuringThePassRunsInTheSamePass) {
  g_behaviour = [](CInstance*) {
    g_seen.push_back({Current_Event_Number, g_HTTP_AsyncLoad, Entry(g_HTTP_AsyncLoad, "n")});
    if (g_seen.size() == 1) CreateAsynEventWithDSMap(Map(9), 70);
  };
  CreateAsynEventWithDSMap(Map(1), 63);
  DoAStep();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].n, 9);
  EXPECT_EQ(g_pHttpHead, nullptr);
}

TEST_F(AsyncPass, MapsAndBuffersReplacedByScriptsAreLeftAlone) {
  // Destroyed before the event and re-made under the same id: the event
  // runs without a map and the script's new map stays.
  int a = Map(1);
  CreateAsynEventWithDSMap(a, 63);
  DestroyDsMap(a);
  int mine = Map(5);
  ASSERT_EQ(mine, a);
  DoAStep();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].map, -1);
  EXPECT_EQ(Entry(mine, "n"), 5);

  // Inside the event the script frees the event's buffer and map and makes
  // new ones, which take over their ids: neither is destroyed afterwards.
  static int s_newBuffer, s_newMap;
  s_newBuffer = s_newMap = -1;
  g_behaviour = [](CInstance*) {
    int buffer = static_cast<int>(Entry(g_HTTP_AsyncLoad, "n"));
    FreeIBuffer(buffer);
    s_newBuffer = CreateBuffer(4, buffer_fixed, 1);
    DestroyDsMap(g_HTTP_AsyncLoad);
    s_newMap = Map(7);
  };
  int buffer = CreateBuffer(8, buffer_grow, 1);
  int event = Map(buffer);
  CreateAsynEventWithDSMapAndBuffer(event, buffer, 60);
  DoAStep();
  EXPECT_EQ(s_newBuffer, buffer);
  EXPECT_EQ(s_newMap, event);
  ASSERT_NE(GetIBuffer(buffer), nullptr);
  EXPECT_EQ(GetIBuffer(buffer)->m_Size, 4);
  EXPECT_EQ(Entry(event, "n"), 7);

  // Left alone, the event's buffer is freed with its map.
  g_behaviour = nullptr;
  int other = CreateBuffer(8, buffer_grow, 1);
  int otherMap = Map(0);
  CreateAsynEventWithDSMapAndBuffer(otherMap, other, 60);
  DoAStep();
  EXPECT_EQ(GetIBuffer(other), nullptr);
  EXPECT_EQ(GetDsMap(otherMap), nullptr);
}

// A request to a server that holds its answer: the frame's pass moves the
// transport on, which has nothing to report, and the test plays the
// transport's replies.
int ReplyMap(HTTP_REQ_CONTEXT* r, void*, int* map) {
  *map = CreateDsMap(3, "n", nullptr, static_cast<double>(r->m_dataLength), "status", nullptr,
                     static_cast<double>(r->m_httpStatus), "headers", nullptr, static_cast<double>(r->m_responseHeaders));
  return 60;
}
int g_cleanups = 0;
void CountCleanup(HTTP_REQ_CONTEXT*) { ++g_cleanups; }

TEST_F(AsyncPass, RequestReportsProgressEveryStepThenCompletes) {
  g_cleanups = 0;
  static std::vector<Seen> s_progress;
  s_progress.clear();
  static std::string s_url;
  static double s_headerType = 0;
  g_behaviour = [](CInstance*) {
    if (Current_Event_Number == 62) {
      s_progress.push_back({62, static_cast<int>(Entry(g_HTTP_AsyncLoad, "contentLength")),
                            Entry(g_HTTP_AsyncLoad, "sizeDownloaded")});
      EXPECT_EQ(Entry(g_HTTP_AsyncLoad, "status"), 1);
    } else {
      g_seen.push_back({Current_Event_Number, g_HTTP_AsyncLoad, Entry(g_HTTP_AsyncLoad, "n")});
      int headers = static_cast<int>(Entry(g_HTTP_AsyncLoad, "headers"));
      CDS_Map* h = GetDsMap(headers);
      RValue k = RValue();
      QXCreateString(&k, "Content-Type");
      MapStore* s = h ? h->Find(&k) : nullptr;
      FREE_RValue(&k);
      s_url = s && RValue_Kind(&s->m_value) == VALUE_STRING ? s->m_value.pRefString->m_thing : "";
      s_headerType = h ? h->Size() : -1;
    }
  };
  TestHttpServer server;
  server.SetLateReply("/x", "late");
  const std::string url = server.Url("/x");
  int id = LoadSave::HTTP_Get(url.c_str(), ReplyMap, CountCleanup, nullptr);
  ASSERT_EQ(HttpTransport_Active(), 1);
  DoAStep();  // pending: nothing yet
  EXPECT_TRUE(s_progress.empty());

  httpProgress(id, 10, int64_t{1} << 40);  // an announced length far beyond any reply
  HTTP_REQ_CONTEXT* r = g_pHttpHead;
  ASSERT_NE(r, nullptr);
  EXPECT_LE(r->m_capacity, kMaxReservedReply);
  for (int frame = 0; frame < 3; ++frame) DoAStep();
  ASSERT_EQ(s_progress.size(), 3u);
  EXPECT_EQ(s_progress[0].map, INT32_MAX);
  EXPECT_EQ(s_progress[2].n, 10);

  httpResult("hello", 404, "Content-Type: text/plain\r\nno colon here\r\n\r\nX-A: 1\n", id, 5, nullptr);
  httpResult("ignored", 200, "", id + 100, 7, nullptr);  // no such request
  DoAStep();
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].n, 5);
  EXPECT_EQ(s_url, "text/plain");
  EXPECT_EQ(s_headerType, 2);
  EXPECT_EQ(g_cleanups, 1);
  EXPECT_EQ(s_progress.size(), 3u);
  EXPECT_EQ(g_pHttpHead, nullptr);
  HttpTransport_Shutdown();

  // A request the transport cannot start fails at once and says why.
  g_behaviour = [](CInstance*) { g_seen.push_back({Current_Event_Number, 0, Entry(g_HTTP_AsyncLoad, "status")}); };
  LoadSave::HTTP_Request(url.c_str(), "NOT A METHOD", nullptr, nullptr, ReplyMap, nullptr, nullptr, 0);
  EXPECT_EQ(HttpTransport_Active(), 0);
  DoAStep();
  ASSERT_EQ(g_seen.size(), 2u);
  EXPECT_EQ(g_seen[1].n, 0);
}

TEST_F(AsyncPass, EventsQueuedByAnotherThreadArriveInTheirOrder) {
  std::thread producer([] {
    for (int i = 0; i < 50; ++i) CreateAsynEventWithDSMap(Map(i), 70);
  });
  producer.join();
  DoAStep();
  ASSERT_EQ(g_seen.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(g_seen[i].n, i);
}

TEST_F(AsyncPass, ClearingTheListFreesWhatQueuedEventsOwn) {
  int map = Map(1);
  int buffer = CreateBuffer(4, buffer_fixed, 1);
  CreateAsynEventWithDSMapAndBuffer(map, buffer, 60);
  AsyncEvents_Clear();
  EXPECT_EQ(g_pHttpHead, nullptr);
  EXPECT_EQ(GetDsMap(map), nullptr);
  EXPECT_EQ(GetIBuffer(buffer), nullptr);
  DoAStep();
  EXPECT_TRUE(g_seen.empty());
}

}  // namespace
