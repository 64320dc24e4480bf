// culling_test.cpp -- the culling pass: its wait after the world starts, its
// windows over the live instances and the culled record, the distance of
// 1400 either way, and over many camera moves every instance either live
// or culled, never lost, doubled or changed, and out of the collider
// registry only while culled.
#include <algorithm>
#include <random>
#include <set>

#include "tests/game/game_room.h"

extern LinkVariableRecord g_VAR_instance_count;

namespace {

using namespace gametest;
using game::kNoone;
using game::kWorld;

class Culling : public GameRoom {
 protected:
  void SetUp() override {
    GameRoom::SetUp();
    game::Set(kWorld, kSlot_camera, camera_);
    game::Set(kWorld, kSlot_no_cull_frames, 0);
    game::Set(kWorld, kSlot_cull_start_index, 0);
    game::Set(kWorld, kSlot_uncull_start_index, 0);
  }
  void Pass() { game::Script(osl_Script_manage_culling, Instance_Find(world_), Self(), {}); }
  // A plain instance that allows culling and draws for the fixture's camera.
  int Body(double x, double y, double shouldCull = 1) {
    int id = MakeAt(kObject_object113, x, y);
    game::Set(id, kSlot_should_cull, shouldCull);
    return id;
  }
  bool Live(int id) { return QXOSL_instance_exists(Self(), Self(), id); }
  bool Culled(int id) { return Call(osl_Script_obj_is_culled, {double(id)}) > 0.5; }
  static std::vector<int> CulledList() {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(game::Get(kWorld, kSlot_culled_obj_count)); ++i)
      out.push_back(static_cast<int>(game::GetAt(kWorld, kSlot_culled_obj, i)));
    return out;
  }
  static std::vector<int> VisitOrder() {
    std::vector<int> out;
    game::With(nullptr, nullptr, game::kWithAll, [&](CInstance* s, CInstance*) { out.push_back(game::SelfId(s)); });
    return out;
  }
  static double InstanceCount() {
    QXRValue v;
    Variable_GetValue_Direct(static_cast<CInstance*>(nullptr), g_VAR_instance_count.id, ARRAY_INDEX_NONE, &v);
    return REAL_RValue_Ex(&v);
  }
  void MoveCamera(double x, double y) {
    game::SetBuiltin(camera_, g_VAR_x, x);
    game::SetBuiltin(camera_, g_VAR_y, y);
  }
};

TEST_F(Culling, WaitsThirtyCallsAfterTheWorldStarts) {
  int far = Body(5000, 0);
  game::Set(kWorld, kSlot_no_cull_frames, 30);
  for (int i = 0; i < 30; ++i) {
    Pass();
    ASSERT_TRUE(Live(far)) << "call " << i + 1;
    EXPECT_EQ(game::Get(kWorld, kSlot_no_cull_frames), 29 - i);
  }
  EXPECT_EQ(game::Get(kWorld, kSlot_cull_start_index), 0);
  Pass();
  EXPECT_FALSE(Live(far));
  EXPECT_TRUE(Culled(far));
}

TEST_F(Culling, TheCullWindowCoversOneHundredAndOnePositionsAndWrapsAtTheInstanceCount) {
  // Far instances that the window may not take: only the window's moves
  // show, over 250 live instances.
  std::set<int> bodies;
  while (InstanceCount() < 250) bodies.insert(Body(5000, 0, 0.5));
  ASSERT_EQ(InstanceCount(), 250);
  const double starts[] = {100, 200, 0, 100};
  for (double want : starts) {
    Pass();
    EXPECT_EQ(game::Get(kWorld, kSlot_cull_start_index), want);
  }
  EXPECT_TRUE(CulledList().empty());
  // A window starting at s covers the positions s to s + 100 of the visit of
  // all live instances (a start of 0 those from 1), both ends included.
  struct Case {
    double start;
    std::vector<int> marked, culled;
  } cases[] = {{0, {99, 100, 101}, {99, 100}}, {1, {100, 101, 102}, {100, 101}}, {50, {49, 50}, {50}}};
  std::vector<int> want;
  for (const Case& c : cases) {
    std::vector<int> order = VisitOrder();
    auto at = [&](int p) { return order[static_cast<size_t>(p - 1)]; };
    for (int p : c.marked) {
      ASSERT_TRUE(bodies.count(at(p))) << "position " << p;
      game::Set(at(p), kSlot_should_cull, 1);
    }
    for (int p : c.culled) want.push_back(at(p));
    game::Set(kWorld, kSlot_cull_start_index, c.start);
    Pass();
    EXPECT_EQ(CulledList(), want) << "window from " << c.start;
    for (int p : c.marked) game::Set(at(p), kSlot_should_cull, 0.5);
  }
}

TEST_F(Culling, FourteenHundredIsNeitherCulledNorUnculled) {
  struct Case {
    double x;
    double shouldCull;
    bool culled;
  } cases[] = {
      {1400, 1, false}, {1401, 1, true}, {-1401, 1, true},
      {1401, 0.5, false},  // its integer part is 0
      {1401, 1.9, true},   {5000, 0, false},
  };
  std::vector<int> ids;
  for (const Case& c : cases) ids.push_back(Body(c.x, 0, c.shouldCull));
  Pass();
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Culled(ids[i]), cases[i].culled) << "x " << cases[i].x;
  // Measured back from the world's camera: exactly 1400 stays culled.
  MoveCamera(1401 - 1400, 0);
  Pass();
  EXPECT_TRUE(Culled(ids[1]));
  MoveCamera(1401 - 1399, 0);
  Pass();
  EXPECT_FALSE(Culled(ids[1]));
  EXPECT_TRUE(Live(ids[1]));
}

TEST_F(Culling, AnInstanceWithoutACameraIsMeasuredFromTheWorldsCamera) {
  int id = Make(kObject_object113, 3000, 0);
  game::SetBuiltin(id, g_VAR_x, 3000);
  game::Set(id, kSlot_should_cull, 1);
  Pass();
  EXPECT_TRUE(Culled(id));
  MoveCamera(2000, 0);
  Pass();
  EXPECT_TRUE(Live(id));
  EXPECT_FALSE(Culled(id));
}

TEST_F(Culling, UncullingMovesLaterEntriesDownAndSkipsTheOneMovedIntoPlace) {
  int ids[6];
  for (int i = 0; i < 6; ++i) ids[i] = Body(5000 + 10 * i, 0);
  Pass();
  // Culled in their visit order, newest first.
  std::reverse(ids, ids + 6);
  ASSERT_EQ(CulledList(), std::vector<int>(ids, ids + 6));
  // Entries 3 and 4 come near the camera.
  game::SetBuiltin(ids[3], g_VAR_x, 0);
  game::SetBuiltin(ids[4], g_VAR_x, 10);
  for (int id : ids) game::Set(id, kSlot_should_cull, 1);
  game::Set(kWorld, kSlot_cull_start_index, 0);
  Pass();
  EXPECT_EQ(CulledList(), (std::vector<int>{ids[0], ids[1], ids[2], ids[4], ids[5]}));
  EXPECT_TRUE(Live(ids[3]));
  EXPECT_EQ(game::Get(kWorld, kSlot_uncull_start_index), 0);
  Pass();
  EXPECT_EQ(CulledList(), (std::vector<int>{ids[0], ids[1], ids[2], ids[5]}));
  EXPECT_TRUE(Live(ids[4]));
}

TEST_F(Culling, OverAThousandCameraMovesNoInstanceIsLostDoubledOrChanged) {
  std::mt19937 random(20261217);
  std::uniform_real_distribution<double> place(-4000, 4000);
  std::vector<int> bodies;
  for (int i = 0; i < 150; ++i) {
    int id = Body(place(random), place(random));
    game::Set(id, kSlot_hspd, i + 0.25);
    bodies.push_back(id);
  }
  std::vector<int> balls;
  for (int i = 0; i < 20; ++i) {
    int ball = Make(kObject_obj_ball, place(random), place(random));
    game::Set(ball, kSlot_should_cull, 1);
    balls.push_back(ball);
  }
  auto ballListed = [](int id) {
    int n = 0;
    for (int i = 0; i < static_cast<int>(game::Get(kWorld, kSlot_ball_count)); ++i)
      n += game::GetAt(kWorld, kSlot_ball_obj, i) == id;
    return n;
  };
  bool sawCulled = false;
  for (int move = 0; move < 1000; ++move) {
    MoveCamera(place(random), place(random));
    Pass();
    std::vector<int> culled = CulledList();
    std::set<int> unique(culled.begin(), culled.end());
    ASSERT_EQ(unique.size(), culled.size()) << "move " << move;
    sawCulled = sawCulled || !culled.empty();
    for (int id : bodies) ASSERT_NE(Live(id), Culled(id) && unique.count(id)) << "move " << move;
    for (int id : balls) {
      bool culledNow = Culled(id);
      ASSERT_NE(Live(id), culledNow);
      ASSERT_EQ(ballListed(id), culledNow ? 0 : 1) << "move " << move;
    }
  }
  EXPECT_TRUE(sawCulled);
  // Back at every instance in turn: each comes back with what it held, once
  // a window reaches its entry (an uncull before it in the same window moves
  // it down past the window's count, so that can take a few calls).
  for (size_t i = 0; i < bodies.size(); ++i) {
    MoveCamera(game::X(bodies[i]), game::Y(bodies[i]));
    for (int k = 0; k < 10 && !Live(bodies[i]); ++k) Pass();
    ASSERT_TRUE(Live(bodies[i])) << i;
    EXPECT_EQ(game::Get(bodies[i], kSlot_hspd), static_cast<double>(i) + 0.25);
  }
}

}  // namespace
