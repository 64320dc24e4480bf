// room_draw_merge_test.cpp -- a room without layers draws its particle
// systems, live tiles and instances merged from the greatest depth: the tie
// rules between the three, invisible tiles and hidden instances skipped,
// and the lighter drawers for rooms without tiles.
#include <cmath>
#include <string>

#include "room_draw_fixture.h"

using namespace roomdraw;

namespace {

// What was drawn in order: "tile" (seen as six more vertices in the batch),
// "i<depth>" for an instance's Draw event, "p<depth>" for particle systems.
std::vector<std::string> g_order;
size_t g_vertices = 0;
// Must be listed from the greatest depth down: the hooks take the first entry as the largest and
// the first smaller one as the next. With {100, 50} they give 100, then 50, then -1e10 for none
// left.
std::vector<float> g_particleDepths;

// Adds the vertices still waiting in the batch to those already recorded, so a tile counts whether
// or not its batch has been submitted.
size_t VerticesSoFar() {
  size_t n = static_cast<size_t>(Graphics::BatchVertexCount());
  for (const drawtest::RecordedDraw& d : drawtest::Recorded()) n += d.vertices.size();
  return n;
}
// Tiles have no callback, so they are inferred from vertex growth. The instance and particle
// callbacks call this before logging themselves, which puts tiles drawn earlier ahead of them. If
// g_vertices is 12 and the count is now 24, two "tile" entries are added and g_vertices becomes
// 24.
void NoteTiles() {
  for (size_t n = VerticesSoFar(); g_vertices + 6 <= n; g_vertices += 6) g_order.push_back("tile");
}
std::string Depth(float d) { return std::to_string(static_cast<int>(d)); }

class MergeDraw : public RoomDraw {
 protected:
  void SetUp() override {
    RoomDraw::SetUp();
    // Has to follow the base SetUp, which turns this flag on.
    g_isVireo = false;
    g_order.clear();
    g_vertices = 0;
    g_particleDepths.clear();
    obj = AddObject(0);
    SetEvent(obj, EVENT_DRAW, DRAW_NORMAL);
    Create_Object_Lists();
    // Replaces the base fixture's callback, so g_runs gets no "event" entries in these tests.
    object_test::g_onRun = [](CInstance* self, CInstance*) {
      NoteTiles();
      g_order.push_back("i" + Depth(self->m_depth));
    };
    g_ParticleDrawHooks.largestDepth = [] { return g_particleDepths.empty() ? -1e10f : g_particleDepths[0]; };
    g_ParticleDrawHooks.nextDepth = [](float d) {
      for (float p : g_particleDepths)
        if (p < d) return p;
      return -1e10f;
    };
    g_ParticleDrawHooks.drawDepth = [](float d) {
      NoteTiles();
      g_order.push_back("p" + Depth(d));
    };
    background = Background_AddEmpty();
    std::vector<uint32_t> px(8 * 8, 0xFFFFFFFF);
    Background_Data(background)->LoadFromData(reinterpret_cast<const uint8_t*>(px.data()), 8, 8, false, false, false,
                                              false);
  }
  // Instances in ascending depth, as the active list keeps them.
  void Instances(std::vector<float> depths) {
    // Sorting first makes index order in g_room match ascending depth, which lets a test pick an
    // instance by position.
    std::sort(depths.begin(), depths.end());
    for (float d : depths) Make(0)->m_depth = d;
    // An empty list would leave front() and back() undefined, so callers skip this helper when
    // they have no instances.
    ASSERT_FALSE(object_test::g_room.empty());
    room.m_Active = RoomInstanceList{object_test::g_room.front(), object_test::g_room.back(),
                                     static_cast<int>(object_test::g_room.size())};
  }
  void Tiles(std::vector<float> depths) {
    for (float d : depths) {
      RTile t;
      t.index = background;
      t.w = t.h = 8;
      t.depth = d;
      room.AddTile(&t);
    }
    room.SortTiles();
  }
  std::vector<std::string> Order() {
    drawtest::Recorder_Take();
    // Tiles drawn after the last instance or particle have no later callback to log them, so they
    // are picked up here.
    NoteTiles();
    return g_order;
  }
  CObjectZU* obj = nullptr;
  int background = -1;
};

TEST_F(MergeDraw, TiesGoToInstancesBeforeTilesAndParticlesBeforeTiles) {
  struct Case {
    const char* name;
    std::vector<float> tiles, instances, particles;
    std::vector<std::string> order;
  } cases[] = {
      {"instance before a tile of equal depth", {100}, {100}, {}, {"i100", "tile"}},
      {"a strictly deeper tile first", {101}, {100}, {}, {"tile", "i100"}},
      {"particles before a tile of equal depth", {100}, {50}, {100}, {"p100", "tile", "i50"}},
      {"instance before particles of equal depth", {}, {100}, {100}, {"i100", "p100"}},
      {"all three interleaved", {60, 200}, {55, 300}, {100, 50}, {"i300", "tile", "p100", "tile", "i55", "p50"}},
      {"nothing at all", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_order.clear();
    drawtest::Recorder_Take();
    // Moves the baseline up so that vertices left from the previous case are not logged as tiles
    // of this one.
    g_vertices = VerticesSoFar();
    // g_room and the active list still point at the deleted instances, so both are emptied before
    // anything is drawn.
    for (CInstance* i : owned) delete i;
    owned.clear();
    object_test::g_room.clear();
    room.m_Active = RoomInstanceList();
    room.ClearTiles();
    g_particleDepths = c.particles;
    if (!c.instances.empty()) Instances(c.instances);
    Tiles(c.tiles);
    DoSlowDrawRoom(rect);
    EXPECT_EQ(Order(), c.order);
  }
}

TEST_F(MergeDraw, HiddenInstancesAndTilesAreSkipped) {
  Instances({10, 20, 30});
  // Indexes 1 and 2 are the instances at depths 20 and 30; with the tile at 25 hidden too, only
  // the tile at 15 and the instance at 10 remain.
  object_test::g_room[1]->m_visible = false;
  object_test::g_room[2]->m_marked = true;
  Tiles({15, 25});
  room.m_pTiles[0].visible = false;  // depth 25
  DoSlowDrawRoom(rect);
  EXPECT_EQ(Order(), (std::vector<std::string>{"tile", "i10"}));
}

TEST_F(MergeDraw, RoomsWithoutTilesUseTheLighterDrawers) {
  Instances({10, 20});
  g_particleDepths = {20, 5};
  DrawInstancesParticlesOnly(rect);
  EXPECT_EQ(Order(), (std::vector<std::string>{"i20", "p20", "i10", "p5"}));
  // Order() returns the log without emptying it, so the second drawer needs a fresh one.
  g_order.clear();
  DrawInstancesOnly(rect);  // the Draw events, from the deepest
  EXPECT_EQ(Order(), (std::vector<std::string>{"i20", "i10"}));
}

TEST_F(MergeDraw, ParticleDepthsThatDoNotGoDownEndTheStream) {
  Instances({10});
  g_particleDepths = {20};
  // Returns the same depth again; a merge that accepted it would draw the particles at 20 without
  // end.
  g_ParticleDrawHooks.nextDepth = [](float d) { return d; };
  DoSlowDrawRoom(rect);
  EXPECT_EQ(Order(), (std::vector<std::string>{"p20", "i10"}));
}

}  // namespace
