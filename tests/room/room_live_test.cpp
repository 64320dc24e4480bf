// room_live_test.cpp -- the live room: depth placement in the active list,
// building from a resource, activation moves, removal of marked instances
// and the editing of a resource's stored instances and tiles.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/data/stream.h"
#include "engine/datafile/game_options.h"
#include "engine/object/collision.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/room/deferred_changes.h"
#include "engine/core/game_format.h"
#include "engine/room/room.h"
#include "engine/room/room_registry.h"
#include "engine/room/run_state.h"
#include "room/room_test_file.h"

namespace {

// The ids of a list from first to last; the backward links and the count
// must tell the same story.
std::vector<int> Ids(const RoomInstanceList& list) {
  std::vector<int> ids;
  const CInstance* prev = nullptr;
  for (const CInstance* i = list.first; i; prev = i, i = i->m_pNext) {
    EXPECT_EQ(i->m_pPrev, prev);
    ids.push_back(i->m_id);
  }
  EXPECT_EQ(list.last, prev);
  EXPECT_EQ(static_cast<int>(ids.size()), list.count);
  return ids;
}

class LiveRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    Object_Init();
    INITIALIZE_Instance_Class();
    Room_Init();
    Room_Install();
    for (int depth : {0, 100}) Object_Data(object[depth ? 1 : 0] = Object_Add())->m_depth = depth;
    room_maxid = 100000;
    fastCollision_ = option_use_fast_collision;
    option_use_fast_collision = true;
    vireo_ = g_isVireo;
    g_isVireo = false;  // instances of a first-generation room join no layer
    room = new CRoom();
  }
  void TearDown() override {
    delete room;
    Room_Free();
    FINALIZE_Collision();
    option_use_fast_collision = fastCollision_;
    g_isVireo = vireo_;
    FINALIZE_Instance_Class();
    g_RoomHooks = RoomHooks();
  }

  CInstance* Add(float depth) {
    CInstance* i = room->AddInstance(0, 0, static_cast<int>(depth), object[0]);
    return i;
  }

  int object[2] = {};
  CRoom* room = nullptr;
  bool fastCollision_ = true;
  bool vireo_ = false;
};

}  // namespace

TEST_F(LiveRoom, EqualDepthsStandInPlacementOrder) {
  CInstance* a = room->AddInstance(0, 0, object[0]);
  CInstance* b = room->AddInstance(0, 0, object[0]);
  CInstance* c = room->AddInstance(0, 0, object[0]);
  EXPECT_EQ(a->m_id, 100001);
  EXPECT_EQ(c->m_id, 100003);
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{100001, 100002, 100003}));
  CInstance* deep = room->AddInstance(0, 0, object[1]);  // depth 100 from its object
  EXPECT_EQ(room->m_Active.last, deep);
  CInstance* front = Add(-5);
  EXPECT_EQ(room->m_Active.first, front);
  CInstance* mid = Add(0);  // after the three of depth 0
  EXPECT_EQ(mid->m_pPrev, c);
  EXPECT_EQ(mid->m_pNext, deep);
  EXPECT_EQ(b->m_listDepth, 0.0f);
  EXPECT_EQ(Instance_Find(b->m_id), b);
  Ids(room->m_Active);
}

TEST_F(LiveRoom, NaNDepthsNeverStopTheWalk) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto nanInstance = [&] {
    auto* n = new CInstance(0, 0, ++room_maxid, object[0], true);
    n->m_depth = nan;
    room->AddInstance(n);
    return n;
  };
  // Placed first, a NaN is walked past by every later instance.
  CInstance* n1 = nanInstance();
  CInstance* five = Add(5);
  CInstance* seven = Add(7);
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{five->m_id, seven->m_id, n1->m_id}));
  // Placed later, an unordered depth goes to the front.
  CInstance* n2 = nanInstance();
  EXPECT_EQ(room->m_Active.first, n2);
  EXPECT_TRUE(std::isnan(n2->m_listDepth));
  CInstance* six = Add(6);
  EXPECT_EQ(six->m_pPrev, five);
  EXPECT_EQ(six->m_pNext, seven);
  Ids(room->m_Active);
}

// Depth changes applied at the apply point place each changed instance as
// placing them one by one in the order they were asked would: walking back
// from the tail, after the first instance whose depth is not above its own.
TEST_F(LiveRoom, DepthChangesPlaceEachAsPlacingThemOneByOneWould) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    std::vector<float> depths;                   // placed in this order
    std::vector<std::pair<int, float>> changes;  // (placed index, new depth), in the order asked
  };
  std::vector<Case> cases = {
      {"none", {1, 2, 3}, {}},
      {"to the ends", {1, 2, 3, 4}, {{1, 9}, {2, -9}}},
      {"ties after those that stay, in the order asked", {5, 5, 0, 9}, {{3, 5}, {2, 5}, {0, 5}}},
      {"swapped", {1, 2}, {{0, 2}, {1, 1}}},
      {"a NaN depth goes to the front", {1, 2, 3}, {{2, nan}, {0, 2}}},
      {"a NaN already placed keeps the list out of order", {nan, 4, 6}, {{2, 5}, {1, 7}}},
  };
  // Many changes among few depths, so that most meet ties.
  Case many{"many", {}, {}};
  unsigned seed = 12345;
  auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (int i = 0; i < 60; ++i) many.depths.push_back(static_cast<float>(next() % 7));
  for (int i = 0; i < 40; ++i) many.changes.push_back({static_cast<int>(next() % 60), static_cast<float>(next() % 7)});
  cases.push_back(many);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRoom live;
    Run_Room_Set(&live);
    std::vector<CInstance*> placed;
    for (float d : c.depths) {
      auto* inst = new CInstance(0, 0, ++room_maxid, object[0], true);
      inst->m_depth = d;
      live.AddInstance(inst);
      placed.push_back(inst);
    }
    // The one-by-one placement on (id, sorted depth) pairs.
    std::vector<std::pair<int, float>> expected;
    for (const CInstance* i = live.m_Active.first; i; i = i->m_pNext) expected.push_back({i->m_id, i->m_listDepth});
    std::vector<int> asked;
    for (auto [index, depth] : c.changes) {
      CInstance* inst = placed[static_cast<size_t>(index)];
      inst->m_depth = depth;
      if (g_InstanceChangeDepth.AddUnique(inst)) asked.push_back(index);
    }
    for (int index : asked) {
      int id = placed[static_cast<size_t>(index)]->m_id;
      std::erase_if(expected, [&](const std::pair<int, float>& e) { return e.first == id; });
    }
    for (int index : asked) {
      const CInstance* inst = placed[static_cast<size_t>(index)];
      size_t at = expected.size();
      while (at > 0 && !(expected[at - 1].second <= inst->m_depth)) --at;
      expected.insert(expected.begin() + static_cast<long>(at), {inst->m_id, inst->m_depth});
    }
    UpdateActiveLists();
    std::vector<int> ids;
    for (auto [id, depth] : expected) ids.push_back(id);
    EXPECT_EQ(Ids(live.m_Active), ids);
    EXPECT_EQ(g_InstanceChangeDepth.count, 0);
    for (const CInstance* i = live.m_Active.first; i; i = i->m_pNext) {
      if (!std::isnan(i->m_depth)) {
        EXPECT_EQ(i->m_listDepth, i->m_depth);
      }
    }
    Run_Room_Set(nullptr);
    for (CInstance* inst : placed) live.DeleteInstance(inst);
  }
}

TEST_F(LiveRoom, AssignBuildsInstancesAndTilesFromTheResource) {
  datafile::RoomRecord r;
  r.name = "rm_live";
  r.width = 321;
  datafile::RoomInstanceRecord a;
  a.x = 10;
  a.y = 20;
  a.object = object[1];
  a.id = 100050;
  a.xscale = 2;
  a.yscale = 3;
  a.colour = 0x80123456;
  a.angle = 90;
  datafile::RoomInstanceRecord none;
  none.object = -1;
  none.id = 100051;
  datafile::RoomInstanceRecord b = a;
  b.object = object[0];
  b.id = 100052;
  r.instances = {a, none, b};
  datafile::RoomTileRecord t;
  t.x = 4;
  t.y = 8;
  t.background = 2;
  t.left = 1;
  t.top = 2;
  t.width = 16;
  t.height = 32;
  t.depth = 500;
  t.id = 10000007;
  t.xscale = -1;
  t.colour = 0xFF00FF00;
  r.tiles = {t};
  roomtest::RoomFile file({r});
  ASSERT_TRUE(file.Load());
  room->Assign(Room_Data(0), false, true);
  EXPECT_EQ(room->m_width, 321);
  // Placed ids follow the stored list; the active list follows depth.
  ASSERT_EQ(room->m_placedCount, 2);
  EXPECT_EQ(room->m_pPlacedIds[0], 100050);
  EXPECT_EQ(room->m_pPlacedIds[1], 100052);
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{100052, 100050}));
  // Both went into the collision pass (its test list).
  for (CInstance* placed = room->m_Active.first; placed; placed = placed->m_pNext)
    EXPECT_TRUE(placed->m_testLink.Linked()) << placed->m_id;
  EXPECT_EQ(Instance_Find(100051), nullptr);
  CInstance* i = Instance_Find(100050);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(i->m_x, 10.0f);
  EXPECT_EQ(i->m_y, 20.0f);
  EXPECT_EQ(i->m_imageScaleX, 2.0f);
  EXPECT_EQ(i->m_imageScaleY, 3.0f);
  EXPECT_EQ(i->m_imageBlend, 0x123456u);
  EXPECT_FLOAT_EQ(i->m_imageAlpha, 128.0f / 255.0f);
  EXPECT_EQ(i->m_imageAngle, 90.0f);
  EXPECT_EQ(i->m_depth, 100.0f);
  EXPECT_EQ(Object_Data(object[1])->m_Instances.Count(), 1);

  ASSERT_EQ(room->m_tileCount, 1);
  EXPECT_EQ(room->m_tileCapacity, 1);
  const RTile& tile = room->m_pTiles[0];
  EXPECT_EQ(tile.x, 4.0f);
  EXPECT_EQ(tile.depth, 500.0f);
  EXPECT_EQ(tile.index, 2);
  EXPECT_EQ(tile.xo, 1);
  EXPECT_EQ(tile.h, 32);
  EXPECT_EQ(tile.id, 10000007);
  EXPECT_EQ(tile.xscale, -1.0f);
  EXPECT_EQ(tile.blend, 0x00FF00u);
  EXPECT_EQ(tile.alpha, 1.0f);
  EXPECT_TRUE(tile.visible);
  // The live room shares the resource's stored lists.
  EXPECT_EQ(room->m_pStoredTiles, Room_Data(0)->m_pStoredTiles);
}

TEST_F(LiveRoom, UpdateActiveMovesBothWaysReactivationsFirst) {
  CInstance* a = Add(1);
  CInstance* b = Add(2);
  CInstance* c = Add(3);
  a->m_deactivated = true;
  room->UpdateActive();
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{a->m_id}));
  EXPECT_EQ(Object_Data(object[0])->m_Instances.Count(), 2);
  // In one step: a comes back at its new depth, c leaves.
  a->m_deactivated = false;
  a->m_depth = 10;
  c->m_deactivated = true;
  room->UpdateActive();
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{b->m_id, a->m_id}));
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{c->m_id}));
  EXPECT_EQ(a->m_listDepth, 10.0f);
  EXPECT_EQ(Object_Data(object[0])->m_Instances.Count(), 2);
}

TEST_F(LiveRoom, RemoveMarkedDeletesOnlyActiveMarkedInstances) {
  CInstance* a = Add(1);
  CInstance* b = Add(2);
  CInstance* c = Add(3);
  c->m_deactivated = true;
  room->UpdateActive();
  int aId = a->m_id, cId = c->m_id;
  a->m_marked = true;
  c->m_marked = true;
  CInstance::ms_markedCount = 2;
  room->RemoveMarked();
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{b->m_id}));
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{cId}));
  EXPECT_EQ(Instance_Find(aId), nullptr);
  EXPECT_EQ(Instance_Find(cId), c);
  EXPECT_EQ(CInstance::ms_markedCount, 0);
}

TEST_F(LiveRoom, ManyMarksRebuildTheTreeOnce) {
  for (int marks : {250, 251}) {
    SCOPED_TRACE(marks);
    for (int i = 0; i < marks; ++i) Add(static_cast<float>(i % 7))->m_marked = true;
    Add(0);
    CInstance::ms_markedCount = marks;
    // Without a tree, only a rebuild leaves one behind.
    DestroyTree();
    room->RemoveMarked();
    EXPECT_EQ(g_tree != nullptr, marks > 250);
    EXPECT_EQ(room->m_Active.count, marks == 250 ? 1 : 2);
  }
}

TEST_F(LiveRoom, DeleteFindsTheListThatHoldsTheInstance) {
  CInstance* a = Add(1);
  CInstance* b = Add(2);
  CInstance* c = Add(3);
  c->m_deactivated = true;
  room->UpdateActive();
  // Deactivated this step but still in the active list.
  b->m_deactivated = true;
  room->DeleteInstance(b);
  EXPECT_EQ(Ids(room->m_Active), (std::vector<int>{a->m_id}));
  EXPECT_EQ(Ids(room->m_Deactive), (std::vector<int>{c->m_id}));
  room->DeleteInstance(c);
  EXPECT_EQ(room->m_Deactive.count, 0);
  room->ClearInstances();
  EXPECT_EQ(room->m_Active.first, nullptr);
  EXPECT_EQ(Object_Data(object[0])->m_Instances.Count(), 0);
}

TEST_F(LiveRoom, StorageGrowsByOneRecordAndClears) {
  datafile::RoomRecord r;
  r.name = "rm_store";
  datafile::RoomInstanceRecord placed;
  placed.object = object[0];
  placed.id = 100020;
  r.instances = {placed};
  datafile::RoomTileRecord tile;
  tile.id = 10000003;
  r.tiles = {tile};
  roomtest::RoomFile file({r});
  ASSERT_TRUE(file.Load());
  room_maxtileid = 10000003;
  CRoom* res = Room_Data(0);
  QXRoomInstance* inFile = res->m_pStoredInstances->items[0];

  EXPECT_EQ(res->AddInstanceToStorage(12.9f, -3.5f, object[1]), 100001);
  ASSERT_EQ(res->m_pStoredInstances->count, 2);
  EXPECT_NE(res->m_pStoredInstances->items[0], inFile);  // copied into the room's own block
  EXPECT_EQ(res->m_pStoredInstances->items[0]->id, 100020);
  const QXRoomInstance* added = res->m_pStoredInstances->items[1];
  EXPECT_EQ(added->x, 12);
  EXPECT_EQ(added->y, -3);
  EXPECT_EQ(added->object, object[1]);
  EXPECT_EQ(added->colour, 0xFFFFFFFFu);
  EXPECT_EQ(added->xscale, 1.0f);
  EXPECT_EQ(added->creationCode, -1);

  EXPECT_EQ(res->AddTileToStorage(3, 1, 2, 8, 9, 40, 50, -20, 2, 0.5f, 0x7F0000FF), 10000004);
  ASSERT_EQ(res->m_pStoredTiles->count, 2);
  const QXRoomTile* t = res->m_pStoredTiles->items[1];
  EXPECT_EQ(t->background, 3);
  EXPECT_EQ(t->left, 1);
  EXPECT_EQ(t->top, 2);
  EXPECT_EQ(t->width, 8);
  EXPECT_EQ(t->height, 9);
  EXPECT_EQ(t->x, 40);
  EXPECT_EQ(t->y, 50);
  EXPECT_EQ(t->depth, -20);
  EXPECT_EQ(t->yscale, 0.5f);
  EXPECT_EQ(t->colour, 0x7F0000FFu);

  // A live room built now makes what the storage holds.
  room->Assign(res, false, true);
  EXPECT_EQ(room->m_placedCount, 2);
  EXPECT_EQ(room->m_tileCount, 2);

  // Positions a script passes past the integer range or as NaN are clamped.
  res->AddInstanceToStorage(1e20f, std::numeric_limits<float>::quiet_NaN(), object[1]);
  res->AddInstanceToStorage(-1e20f, std::numeric_limits<float>::infinity(), object[1]);
  ASSERT_EQ(res->m_pStoredInstances->count, 4);
  EXPECT_EQ(res->m_pStoredInstances->items[2]->x, INT32_MAX);
  EXPECT_EQ(res->m_pStoredInstances->items[2]->y, 0);
  EXPECT_EQ(res->m_pStoredInstances->items[3]->x, INT32_MIN);
  EXPECT_EQ(res->m_pStoredInstances->items[3]->y, INT32_MAX);

  res->ClearStorageTiles();
  EXPECT_EQ(res->m_pStoredTiles->count, 0);
  res->ClearStorageInstances();
  EXPECT_EQ(res->m_pStoredInstances->count, 0);
  CRoom other;
  other.Assign(res, false, true);
  EXPECT_EQ(other.m_placedCount, 0);
  EXPECT_EQ(other.m_tileCount, 0);
}

TEST_F(LiveRoom, OlderStreamFormLoadsAfterItsMark) {
  CStream bad;
  bad.WriteInteger(540);
  bad.Seek(0, 0);
  EXPECT_FALSE(room->LoadFromStream(&bad));

  CStream s;
  s.WriteInteger(541);
  s.WriteString("Stream room");
  for (int v : {1000, 700, 45}) s.WriteInteger(v);
  s.WriteBoolean(true);
  s.WriteInteger(0x00FF00);
  s.WriteBoolean(false);
  s.WriteString("");
  s.WriteInteger(1);  // one background
  s.WriteBoolean(true);
  s.WriteBoolean(false);
  for (int v : {-1, 3, 4}) s.WriteInteger(v);
  s.WriteBoolean(false);
  s.WriteBoolean(true);
  s.WriteInteger(1);
  s.WriteInteger(2);
  s.WriteBoolean(true);  // stretch of a background that does not exist
  s.WriteBoolean(true);  // views enabled
  s.WriteInteger(1);
  s.WriteBoolean(true);
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) s.WriteInteger(v);
  s.WriteInteger(1);  // one instance
  for (int v : {16, 32, object[1], 100077}) s.WriteInteger(v);
  s.WriteString("ignored code");
  s.WriteInteger(1);  // one tile
  for (int v : {1, 2, 3, 4, 5, 6, 7, 8, 10000009}) s.WriteInteger(v);
  s.Seek(0, 0);
  ASSERT_TRUE(room->LoadFromStream(&s));
  EXPECT_STREQ(room->m_pCaption, "Stream room");
  EXPECT_EQ(room->m_width, 1000);
  EXPECT_EQ(room->m_speed, 45);
  EXPECT_TRUE(room->m_persistent);
  EXPECT_FALSE(room->m_showColour);
  EXPECT_EQ(room->m_backgrounds[0].y, 4.0f);
  EXPECT_EQ(room->m_backgrounds[0].vspeed, 2.0f);
  EXPECT_EQ(room->m_backgrounds[0].xscale, 1.0f);
  EXPECT_TRUE(room->m_enableViews);
  EXPECT_EQ(room->m_views[0].hview, 4.0f);
  EXPECT_EQ(room->m_views[0].index, 13);
  ASSERT_EQ(room->m_Active.count, 1);
  EXPECT_EQ(room->m_Active.first->m_id, 100077);
  EXPECT_EQ(room->m_Active.first->m_depth, 100.0f);
  EXPECT_EQ(room->m_Active.first->m_pCreationCode, nullptr);
  ASSERT_EQ(room->m_tileCount, 1);
  EXPECT_EQ(room->m_pTiles[0].id, 10000009);
  EXPECT_EQ(room->m_pTiles[0].depth, 8.0f);
}
