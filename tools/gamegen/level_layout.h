// level_layout.h -- the level's 614 placement rows: the rows whose positions
// are fixed, the decoration kinds whose rows only have a range, the
// generator that places those once with a fixed seed, and the complete
// table the world's code walks (committed as level_layout_rows.inc).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gamegen {

struct LayoutRow {
  int x = 0, y = 0;
  int object = 0;
  const char* name = "";
};

// Every kind of object the layout places, with its row count and the x/y
// range its rows lie in.
struct LayoutKind {
  int object;
  int rows;
  int xFrom, xTo, yFrom, yTo;
};
const std::vector<LayoutKind>& LayoutKinds();

// A row whose position is fixed (row numbers from 1).
struct FixedRow {
  int row;
  int x, y, object;
  const char* name;
};
const std::vector<FixedRow>& FixedRows();

// A decoration kind: its range and its rows as runs of row numbers.
struct DecorationKind {
  int object;
  int xFrom, xTo, yFrom, yTo;
  std::vector<std::pair<int, int>> runs;  // first and last row of each run
};
const std::vector<DecorationKind>& DecorationKinds();

// The spacing the generated positions keep.
constexpr int kMinDistance = 12;           // from every other row of the level
constexpr int kMushroomHoleDistance = 31;  // a mushroom nearer a hole vanishes at start
constexpr int kCoverDistance = 40;         // bushes and decor trees from items, posts and signs
constexpr int kStartDistance = 150;        // bushes and decor trees from the player's start
constexpr uint64_t kDecorationSeed = 0x7475666665744C31ull;

// Whether a row of the given object would hide what it stands beside
// (bushes and decoration trees), and what it must not hide (every fixed row
// but the boundary chains and the invisible markers).
bool IsCover(int object);
bool IsCovered(int object);

// All 614 rows with the decoration rows placed by a generator seeded with
// seed: each kind's rows lie in its range, one row of each kind at each of
// its four extremes, every position distinct and spaced as above.
std::vector<LayoutRow> GenerateLayout(uint64_t seed);

// The committed table (generated once with kDecorationSeed).
const std::vector<LayoutRow>& LevelLayout();

// The table as C++ initialiser lines, the form of level_layout_rows.inc.
std::string LayoutRowsSource(const std::vector<LayoutRow>& rows);

}  // namespace gamegen
