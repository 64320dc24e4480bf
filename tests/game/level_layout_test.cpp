// level_layout_test.cpp -- the level's committed placement table: rows per
// kind, the named rows, the fixed rows, every generated position inside its
// kind's range, distinct and spaced, and the generator reproducing it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>

#include "tools/gamegen/game_tables.h"
#include "tools/gamegen/level_layout.h"

namespace {

using namespace gamegen;

double Distance(const LayoutRow& a, const LayoutRow& b) { return std::hypot(double(a.x - b.x), double(a.y - b.y)); }

// The ASSERT on the total ends the test at once if the table has the wrong length, so the per-kind
// figures are compared only for a table of 614 rows.
TEST(LevelLayout, RowsPerObjectAndTheGoalsCounts) {
  const std::vector<LayoutRow>& rows = LevelLayout();
  ASSERT_EQ(rows.size(), 614u);
  std::map<int, int> count;
  for (const LayoutRow& r : rows) ++count[r.object];
  // This has to come before the lookups below: operator[] adds an entry of 0 for an object it
  // doesn't find, which would raise the size. That same 0 makes a kind without rows fail against
  // its expected count.
  EXPECT_EQ(count.size(), 56u);
  for (const LayoutKind& k : LayoutKinds()) EXPECT_EQ(count[k.object], k.rows) << "object " << k.object;
  // The numbers the goals and the level's corners need.
  const std::pair<const char*, int> needs[] = {{"obj_schaap", 3},      {"obj_golfplaat", 2},  {"obj_skelter", 1},
                                               {"obj_big_bush", 143},  {"obj_bush", 99},      {"obj_wereld_rand", 76},
                                               {"obj_midden_rand", 18}, {"obj_mushroom", 21}, {"obj_gras_drawer", 12}};
  for (auto [name, n] : needs) EXPECT_EQ(count[ObjectIndex(name)], n) << name;
  EXPECT_EQ(count[113], 1);
}

TEST(LevelLayout, NamedRowsAndTheCharactersFirst) {
  struct Named {
    // Counted from 1, so row 155 is rows[154].
    int row;
    const char* object;
    int x, y;
    const char* name;
  };
  const Named named[] = {
      {155, "obj_tree", 1113, 1790, "zaag_boom"},  {381, "obj_schaap", -89, 950, "schaap_achter_hek"},
      {386, "obj_bord", -357, 1900, "sign_kart"},  {393, "obj_bord", 99, 356, "sign_house"},
      {470, "obj_bord", 1155, 1487, "sign_forest"}, {581, "obj_bord", 793, -36, "sign_sheeppen"},
      {589, "obj_bord", -441, 522, "sign_orchard"},
  };
  const std::vector<LayoutRow>& rows = LevelLayout();
  std::set<std::string> names;
  for (const LayoutRow& r : rows)
    if (r.name[0]) names.insert(r.name);
  EXPECT_EQ(names.size(), 7u);
  for (const Named& n : named) {
    const LayoutRow& r = rows[static_cast<size_t>(n.row - 1)];
    EXPECT_EQ(r.object, ObjectIndex(n.object)) << n.name;
    EXPECT_EQ(r.x, n.x) << n.name;
    EXPECT_EQ(r.y, n.y) << n.name;
    // STREQ compares the characters; a plain EXPECT_EQ on C strings would compare pointers.
    EXPECT_STREQ(r.name, n.name);
  }
  // From here the index is the vector's own, counted from 0: rows[297] is row 298 and rows[449] is
  // row 450.
  EXPECT_EQ(rows[0].object, ObjectIndex("man"));
  EXPECT_EQ(rows[0].x, 328);
  EXPECT_EQ(rows[0].y, -1113);
  EXPECT_EQ(rows[1].object, ObjectIndex("buurman"));
  // The row the older layout has a camera arena at, and the end area.
  EXPECT_EQ(rows[297].object, 113);
  EXPECT_EQ(rows[297].x, -241);
  EXPECT_EQ(rows[297].y, 2139);
  EXPECT_EQ(rows[449].object, ObjectIndex("obj_einde_arena"));
  EXPECT_EQ(rows[449].x, 1691);
}

TEST(LevelLayout, FixedRowsAreTakenAsTheyStand) {
  const std::vector<LayoutRow>& rows = LevelLayout();
  ASSERT_EQ(FixedRows().size(), 263u);
  for (const FixedRow& f : FixedRows()) {
    const LayoutRow& r = rows[static_cast<size_t>(f.row - 1)];
    // Wrapping one name in std::string makes the comparison one of text.
    EXPECT_TRUE(r.x == f.x && r.y == f.y && r.object == f.object && std::string(r.name) == f.name) << "row " << f.row;
  }
}

// Checks the ranges both ways: no row may lie outside its kind's range, and the outermost rows
// must touch all four bounds, so a range wider than its rows fails too.
TEST(LevelLayout, EveryRowLiesInItsKindsRangeAndEachKindReachesItsRange) {
  std::map<int, LayoutKind> kinds;
  for (const LayoutKind& k : LayoutKinds()) kinds.emplace(k.object, k);
  std::map<int, LayoutKind> seen;
  const std::vector<LayoutRow>& rows = LevelLayout();
  for (size_t i = 0; i < rows.size(); ++i) {
    const LayoutRow& r = rows[i];
    // Stops here for an object without a kind, since kinds.at below would throw.
    ASSERT_EQ(kinds.count(r.object), 1u) << "row " << i + 1;
    const LayoutKind& k = kinds.at(r.object);
    EXPECT_TRUE(r.x >= k.xFrom && r.x <= k.xTo && r.y >= k.yFrom && r.y <= k.yTo) << "row " << i + 1;
    // The first row of an object starts a box of zero size at its own position. For later rows
    // emplace inserts nothing and returns the existing box, which the four lines below widen. The
    // 0 fills the row count, which isn't compared.
    auto [it, fresh] = seen.emplace(r.object, LayoutKind{r.object, 0, r.x, r.x, r.y, r.y});
    LayoutKind& s = it->second;
    s.xFrom = std::min(s.xFrom, r.x);
    s.xTo = std::max(s.xTo, r.x);
    s.yFrom = std::min(s.yFrom, r.y);
    s.yTo = std::max(s.yTo, r.y);
  }
  for (auto& [object, s] : seen) {
    const LayoutKind& k = kinds.at(object);
    EXPECT_TRUE(s.xFrom == k.xFrom && s.xTo == k.xTo && s.yFrom == k.yFrom && s.yTo == k.yTo) << "object " << object;
  }
}

TEST(LevelLayout, GeneratedPositionsAreDistinctAndKeepTheirDistances) {
  const std::vector<LayoutRow>& rows = LevelLayout();
  std::set<std::pair<int, int>> positions;
  // The second member is false when the position is already taken. Fixed rows count here as well.
  for (const LayoutRow& r : rows) EXPECT_TRUE(positions.emplace(r.x, r.y).second) << r.x << ", " << r.y;
  std::set<int> fixed;
  // Turned into indices from 0, to match i and j below.
  for (const FixedRow& f : FixedRows()) fixed.insert(f.row - 1);
  const int man = ObjectIndex("man"), hole = ObjectIndex("obj_gat"), mushroom = ObjectIndex("obj_mushroom");
  for (size_t i = 0; i < rows.size(); ++i) {
    // A fixed row is never the one being judged, but it still takes part as the other row, so only
    // the distance between two fixed rows goes unchecked.
    if (fixed.count(static_cast<int>(i))) continue;
    const LayoutRow& d = rows[i];
    // Runs over every other row, not just later ones, because the rules below depend on which row
    // is d. Two generated rows therefore meet twice, once in each role.
    for (size_t j = 0; j < rows.size(); ++j) {
      if (j == i) continue;
      const LayoutRow& o = rows[j];
      double dist = Distance(d, o);
      EXPECT_GE(dist, kMinDistance) << "rows " << i + 1 << " and " << j + 1;
      if (d.object == mushroom && o.object == hole) {
        EXPECT_GE(dist, kMushroomHoleDistance) << "row " << i + 1;
      }
      if (IsCover(d.object) && o.object == man) {
        EXPECT_GE(dist, kStartDistance) << "row " << i + 1;
      }
      // Cover keeps this distance only from fixed rows that count as covered; generated ones are
      // held to the general minimum.
      if (IsCover(d.object) && fixed.count(static_cast<int>(j)) && IsCovered(o.object)) {
        EXPECT_GE(dist, kCoverDistance) << "row " << i + 1 << " hides row " << j + 1;
      }
    }
  }
}

TEST(LevelLayout, TheGeneratorReproducesTheCommittedTable) {
  // Compared as generated source text, so a difference in anything LayoutRowsSource writes out
  // shows up, including row order.
  std::vector<LayoutRow> again = GenerateLayout(kDecorationSeed);
  EXPECT_EQ(LayoutRowsSource(again), LayoutRowsSource(LevelLayout()));
  // Another seed places the decoration elsewhere but keeps the fixed rows.
  std::vector<LayoutRow> other = GenerateLayout(kDecorationSeed + 1);
  EXPECT_NE(LayoutRowsSource(other), LayoutRowsSource(LevelLayout()));
  for (const FixedRow& f : FixedRows()) EXPECT_EQ(other[static_cast<size_t>(f.row - 1)].x, f.x);
}

}  // namespace
