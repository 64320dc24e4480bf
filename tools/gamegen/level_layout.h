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

// Whether a row of object at (x, y) keeps the spacing above from every row
// standing already: kMinDistance from all, a mushroom clear of the holes,
// cover clear of the player's start and of what it must not hide.
bool KeepsSpacing(const std::vector<LayoutRow>& standing, int object, int x, int y);

// A small fixed generator (splitmix64), so the generated tables do not
// depend on a library's random engine.
struct LayoutRandom {
  uint64_t state;
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from from to to, both included.
  int Between(int from, int to) { return from + static_cast<int>(Next() % static_cast<uint64_t>(to - from + 1)); }
};

// All 614 rows with the decoration rows placed by a generator seeded with
// seed: each kind's rows lie in its range, one row of each kind at each of
// its four extremes, every position distinct and spaced as above.
std::vector<LayoutRow> GenerateLayout(uint64_t seed);

// The committed table (generated once with kDecorationSeed).
const std::vector<LayoutRow>& LevelLayout();

// The table as C++ initialiser lines, the form of level_layout_rows.inc.
std::string LayoutRowsSource(const std::vector<LayoutRow>& rows);
// The same under the given opening comment lines.
std::string RowsSource(const std::string& heading, const std::vector<LayoutRow>& rows);

}  // namespace gamegen
