// older_layout_test.cpp -- script163's committed placement table: its
// counts, kinds and ranges, the rows it shares with the level layout in the
// layout's order, its characters, named tree, outer edge, waypoints and
// camera arena, the kinds it lacks, and the generator reproducing it (and
// keeping every rule under another seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tools/gamegen/game_tables.h"
#include "tools/gamegen/level_layout.h"
#include "tools/gamegen/older_layout.h"

namespace {

using namespace gamegen;

// Every fact the older table keeps, checked on a table.
void ExpectOlderLayoutFacts(const std::vector<LayoutRow>& rows) {
  const std::vector<LayoutRow>& layout = LevelLayout();
  ASSERT_EQ(rows.size(), 497u);

  // Kinds and ranges.
  std::map<int, int> count;
  int xFrom = rows[0].x, xTo = rows[0].x, yFrom = rows[0].y, yTo = rows[0].y;
  for (const LayoutRow& r : rows) {
    ++count[r.object];
    xFrom = std::min(xFrom, r.x);
    xTo = std::max(xTo, r.x);
    yFrom = std::min(yFrom, r.y);
    yTo = std::max(yTo, r.y);
  }
  EXPECT_EQ(count.size(), 42u);
  EXPECT_EQ(xFrom, -944);
  EXPECT_EQ(xTo, 3057);
  EXPECT_EQ(yFrom, -1143);
  EXPECT_EQ(yTo, 2602);

  // Each position once.
  std::set<std::pair<int, int>> positions;
  for (const LayoutRow& r : rows) EXPECT_TRUE(positions.insert({r.x, r.y}).second) << r.x << ", " << r.y;

  // 282 rows stand as rows of the level layout, in the layout's order; the
  // other 215 match no layout row.
  std::map<std::pair<int, int>, size_t> layoutAt;
  for (size_t i = 0; i < layout.size(); ++i) layoutAt[{layout[i].x, layout[i].y}] = i;
  int shared = 0;
  long last = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    auto it = layoutAt.find({rows[i].x, rows[i].y});
    if (it == layoutAt.end() || layout[it->second].object != rows[i].object) continue;
    ++shared;
    EXPECT_GT(static_cast<long>(it->second), last) << "row " << i + 1 << " out of the layout's order";
    last = static_cast<long>(it->second);
  }
  EXPECT_EQ(shared, 282);

  // The characters start elsewhere, first.
  EXPECT_EQ(rows[0].object, ObjectIndex("man"));
  EXPECT_EQ(rows[0].x, 199);
  EXPECT_EQ(rows[0].y, -879);
  EXPECT_EQ(rows[1].object, ObjectIndex("buurman"));
  EXPECT_EQ(rows[1].x, 69);
  EXPECT_EQ(rows[1].y, -942);

  // One name: the saw tree of row 175, the layout's own.
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i != 174) {
      EXPECT_STREQ(rows[i].name, "") << "row " << i + 1;
    }
  }
  EXPECT_EQ(rows[174].object, ObjectIndex("obj_tree"));
  EXPECT_EQ(rows[174].x, 1113);
  EXPECT_EQ(rows[174].y, 1790);
  EXPECT_STREQ(rows[174].name, "zaag_boom");
  EXPECT_STREQ(layout[layoutAt.at({1113, 1790})].name, "zaag_boom");

  // An outer edge of 68 points, none where the layout's edge has one, and
  // no middle chain.
  std::set<std::pair<int, int>> layoutEdge;
  for (const LayoutRow& r : layout)
    if (r.object == ObjectIndex("obj_wereld_rand")) layoutEdge.insert({r.x, r.y});
  ASSERT_EQ(layoutEdge.size(), 76u);
  EXPECT_EQ(count[ObjectIndex("obj_wereld_rand")], 68);
  for (const LayoutRow& r : rows) {
    if (r.object == ObjectIndex("obj_wereld_rand")) {
      EXPECT_EQ(layoutEdge.count({r.x, r.y}), 0u) << r.x << ", " << r.y;
    }
  }
  EXPECT_EQ(count[ObjectIndex("obj_midden_rand")], 0);

  // Waypoints and the camera arena where the layout has object 113.
  EXPECT_EQ(count[ObjectIndex("obj_waypoint")], 18);
  EXPECT_EQ(count[ObjectIndex("camera_arena")], 1);
  for (const LayoutRow& r : rows)
    if (r.object == ObjectIndex("camera_arena")) {
      EXPECT_EQ(r.x, -241);
      EXPECT_EQ(r.y, 2139);
    }
  EXPECT_EQ(layout[layoutAt.at({-241, 2139})].object, 113);

  // The kinds it lacks; every other kind of the layout it places.
  const char* lacks[] = {"obj_tree_fake",    "obj_midden_rand",   "obj_stok_spawner",  "obj_brievenbus",
                         "obj_brievenbus_area", "obj_letter",     "obj_intro_arena",   "obj_einde_arena",
                         "camera_einde_point", "obj_orchard_arena", "obj_press_z_area", "obj_apple",
                         "obj_gieter",       "obj_schaar",        "obj_rope"};
  std::set<int> lacked = {113};
  for (const char* name : lacks) lacked.insert(ObjectIndex(name));
  ASSERT_EQ(lacked.size(), 16u);
  for (int object : lacked) EXPECT_EQ(count[object], 0) << "object " << object;
  for (const LayoutKind& k : LayoutKinds()) {
    if (!lacked.count(k.object)) {
      EXPECT_GT(count[k.object], 0) << "object " << k.object;
    }
  }
}

TEST(OlderLayout, TheCommittedTableKeepsEveryFact) { ExpectOlderLayoutFacts(OlderLayout()); }

// Its edge runs as one loop the characters start inside, as the layout's
// chains run: one run of rows, each point a neighbour of the next.
TEST(OlderLayout, TheEdgeIsOneRunOfRowsAroundTheCharactersStart) {
  const std::vector<LayoutRow>& rows = OlderLayout();
  std::vector<LayoutPoint> edge;
  size_t first = rows.size(), lastRow = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].object == ObjectIndex("obj_wereld_rand")) {
      edge.push_back({rows[i].x, rows[i].y});
      first = std::min(first, i);
      lastRow = i;
    }
  ASSERT_EQ(edge.size(), 68u);
  EXPECT_EQ(lastRow - first + 1, 68u);
  for (const LayoutPoint& p : {kOlderManStart, kOlderBuurmanStart, LayoutPoint{1113, 1790}})
    EXPECT_TRUE(InsidePolygon(edge, p.x, p.y)) << p.x << ", " << p.y;
  EXPECT_FALSE(InsidePolygon(edge, 4000, 0));
  // Each point's nearest other point is the one before or after it.
  for (size_t i = 0; i < edge.size(); ++i) {
    size_t nearest = i;
    double best = 1e18;
    for (size_t j = 0; j < edge.size(); ++j) {
      double d = std::hypot(double(edge[j].x - edge[i].x), double(edge[j].y - edge[i].y));
      if (j != i && d < best) best = d, nearest = j;
    }
    size_t n = edge.size();
    EXPECT_TRUE(nearest == (i + 1) % n || nearest == (i + n - 1) % n) << "point " << i;
  }
}

TEST(OlderLayout, TheGeneratorReproducesTheCommittedTableAndAnotherSeedKeepsTheFacts) {
  EXPECT_EQ(OlderLayoutRowsSource(GenerateOlderLayout(kOlderLayoutSeed)), OlderLayoutRowsSource(OlderLayout()));
  std::vector<LayoutRow> other = GenerateOlderLayout(kOlderLayoutSeed + 1);
  EXPECT_NE(OlderLayoutRowsSource(other), OlderLayoutRowsSource(OlderLayout()));
  ExpectOlderLayoutFacts(other);
}

}  // namespace
