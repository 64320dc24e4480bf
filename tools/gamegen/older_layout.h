// older_layout.h -- the older placement table of script163: 497 rows of the
// level layout's form, derived once with a fixed seed from the level layout
// (the rows the two share, in the layout's order) and the older level's own
// characters, outer edge, waypoints and decoration; committed as
// older_layout_rows.inc.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/gamegen/level_layout.h"

namespace gamegen {

constexpr int kOlderRows = 497;
constexpr int kOlderSharedRows = 282;       // rows identical to level-layout rows, in its order
constexpr int kOlderXFrom = -944, kOlderXTo = 3057, kOlderYFrom = -1143, kOlderYTo = 2602;
constexpr int kOlderEdgePoints = 68;        // obj_wereld_rand points of its outer edge
constexpr int kOlderWaypoints = 18;
constexpr int kOlderSawTreeRow = 175;       // the one named row: the layout's "zaag_boom" tree
constexpr int kOlderWaypointSpacing = 250;  // waypoints from one another
constexpr uint64_t kOlderLayoutSeed = 0x7475666665744C32ull;

struct LayoutPoint {
  int x, y;
};
constexpr LayoutPoint kOlderManStart{199, -879}, kOlderBuurmanStart{69, -942};
constexpr LayoutPoint kOlderCameraArena{-241, 2139};  // where the level layout places object 113

// The kinds of the level layout the older table does not place.
const std::vector<int>& OlderLayoutLacks();

// Whether (x, y) lies inside the closed polygon of the points in order.
bool InsidePolygon(const std::vector<LayoutPoint>& polygon, double x, double y);

// All 497 rows derived from the level layout with a generator seeded with
// seed: the two characters first; the layout rows it keeps (the saw tree
// among them, at row 175) in the layout's order; its outer edge, a closed
// loop of 68 points reaching the table's four extremes, as one run of rows;
// its 18 waypoints as one run; a camera arena right after the go-kart; and
// decoration drawn inside the edge, spaced as the level layout's, merged in.
// No new row stands at a position of the level layout.
std::vector<LayoutRow> GenerateOlderLayout(uint64_t seed);

// The committed table (generated once with kOlderLayoutSeed).
const std::vector<LayoutRow>& OlderLayout();

// The table in the form of older_layout_rows.inc.
std::string OlderLayoutRowsSource(const std::vector<LayoutRow>& rows);

}  // namespace gamegen
