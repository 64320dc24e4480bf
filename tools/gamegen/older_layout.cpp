// older_layout.cpp -- the generator of the older placement table from the
// level layout, and the committed table.
#include "tools/gamegen/older_layout.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>

#include "tools/gamegen/game_tables.h"

namespace gamegen {

namespace {

const std::vector<LayoutRow> kCommitted = {
#include "tools/gamegen/older_layout_rows.inc"
};

constexpr double kPi = 3.14159265358979323846;

int Object(const char* name) {
  int index = ObjectIndex(name);
  if (index < 0) throw std::logic_error(std::string("older layout: no object ") + name);
  return index;
}

// A number in [0, 1] in thousandths.
double Fraction(LayoutRandom& g) { return g.Between(0, 1000) / 1000.0; }

// The outer edge: a loop of points on a rounded rectangle spanning the
// table's ranges (|dx / a|^4 + |dy / b|^4 = 1), evenly spaced along it and
// each moved a little along the loop and towards the middle, but for the
// four points that touch the ranges' ends.
std::vector<LayoutPoint> Edge(LayoutRandom& g) {
  const double cx = (kOlderXFrom + kOlderXTo) / 2.0, cy = (kOlderYFrom + kOlderYTo) / 2.0;
  const double a = (kOlderXTo - kOlderXFrom) / 2.0, b = (kOlderYTo - kOlderYFrom) / 2.0;
  auto onCurve = [&](double angle) {
    double c = std::cos(angle), s = std::sin(angle);
    return std::pair{a * std::copysign(std::sqrt(std::fabs(c)), c), b * std::copysign(std::sqrt(std::fabs(s)), s)};
  };
  // The curve's length from the east end, sampled finely.
  constexpr int kSamples = 68000;
  std::vector<double> along(kSamples + 1, 0);
  for (int i = 1; i <= kSamples; ++i) {
    auto [x0, y0] = onCurve(2 * kPi * (i - 1) / kSamples);
    auto [x1, y1] = onCurve(2 * kPi * i / kSamples);
    along[i] = along[i - 1] + std::hypot(x1 - x0, y1 - y0);
  }
  const double length = along[kSamples], spacing = length / kOlderEdgePoints;
  std::vector<LayoutPoint> points;
  for (int k = 0; k < kOlderEdgePoints; ++k) {
    bool extreme = k % (kOlderEdgePoints / 4) == 0;
    double at = k * spacing + (extreme ? 0 : (Fraction(g) - 0.5) * 0.4 * spacing);
    double scale = extreme ? 1 : 0.95 + 0.04 * Fraction(g);
    size_t i = std::lower_bound(along.begin(), along.end(), at) - along.begin();
    auto [x, y] = onCurve(2 * kPi * static_cast<double>(std::min<size_t>(i, kSamples)) / kSamples);
    if (extreme) {
      // Exactly on the range's end (the quarters of the curve are as long).
      const int quarter = k / (kOlderEdgePoints / 4);
      x = quarter == 0 ? a : quarter == 2 ? -a : 0;
      y = quarter == 1 ? b : quarter == 3 ? -b : 0;
    }
    int px = std::clamp(static_cast<int>(std::lround(cx + scale * x)), kOlderXFrom, kOlderXTo);
    int py = std::clamp(static_cast<int>(std::lround(cy + scale * y)), kOlderYFrom, kOlderYTo);
    points.push_back({px, py});
  }
  return points;
}

// Picks kOlderSharedRows of the level layout's rows the older table may
// share: the saw tree and one row of each kind it keeps, then others at
// random; answers their layout row indices in order.
std::vector<size_t> SharedRows(LayoutRandom& g, const std::set<std::pair<int, int>>& taken) {
  const std::vector<LayoutRow>& layout = LevelLayout();
  const std::vector<int>& lacks = OlderLayoutLacks();
  const int man = Object("man"), buurman = Object("buurman"), edge = Object("obj_wereld_rand");
  std::vector<size_t> candidates;
  for (size_t i = 0; i < layout.size(); ++i) {
    const LayoutRow& r = layout[i];
    if (std::find(lacks.begin(), lacks.end(), r.object) != lacks.end()) continue;
    if (r.object == man || r.object == buurman || r.object == edge) continue;
    if (r.x < kOlderXFrom || r.x > kOlderXTo || r.y < kOlderYFrom || r.y > kOlderYTo) continue;
    if (taken.count({r.x, r.y})) continue;
    candidates.push_back(i);
  }
  std::vector<size_t> chosen;
  auto choose = [&](size_t i) {
    chosen.push_back(i);
    candidates.erase(std::find(candidates.begin(), candidates.end(), i));
  };
  for (size_t i : candidates)
    if (std::string(layout[i].name) == "zaag_boom") {
      choose(i);
      break;
    }
  std::set<int> kinds;
  for (size_t i : candidates) kinds.insert(layout[i].object);
  for (int kind : kinds) {
    std::vector<size_t> of;
    for (size_t i : candidates)
      if (layout[i].object == kind) of.push_back(i);
    bool has = std::any_of(chosen.begin(), chosen.end(), [&](size_t c) { return layout[c].object == kind; });
    if (!has) choose(of[static_cast<size_t>(g.Between(0, static_cast<int>(of.size()) - 1))]);
  }
  while (chosen.size() < static_cast<size_t>(kOlderSharedRows)) {
    if (candidates.empty()) throw std::runtime_error("older layout: too few rows to share");
    choose(candidates[static_cast<size_t>(g.Between(0, static_cast<int>(candidates.size()) - 1))]);
  }
  std::sort(chosen.begin(), chosen.end());
  return chosen;
}

// A unit of the row order: one row, or a run of rows kept together.
using Unit = std::vector<LayoutRow>;

// The two orders merged at random, each keeping its own order.
std::vector<Unit> Merge(LayoutRandom& g, std::vector<Unit> first, std::vector<Unit> second) {
  std::vector<Unit> out;
  size_t i = 0, j = 0;
  while (i < first.size() || j < second.size()) {
    int left = static_cast<int>(first.size() - i), right = static_cast<int>(second.size() - j);
    if (right == 0 || (left > 0 && g.Between(1, left + right) <= left)) out.push_back(first[i++]);
    else out.push_back(second[j++]);
  }
  return out;
}

}  // namespace

const std::vector<int>& OlderLayoutLacks() {
  static const std::vector<int> lacks = [] {
    std::vector<int> out = {113};
    for (const char* name : {"obj_tree_fake", "obj_midden_rand", "obj_stok_spawner", "obj_brievenbus",
                             "obj_brievenbus_area", "obj_letter", "obj_intro_arena", "obj_einde_arena",
                             "camera_einde_point", "obj_orchard_arena", "obj_press_z_area", "obj_apple", "obj_gieter",
                             "obj_schaar", "obj_rope"})
      out.push_back(Object(name));
    return out;
  }();
  return lacks;
}

bool InsidePolygon(const std::vector<LayoutPoint>& polygon, double x, double y) {
  bool inside = false;
  for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const LayoutPoint &p = polygon[i], &q = polygon[j];
    if ((p.y > y) != (q.y > y) && x < (q.x - p.x) * (y - p.y) / double(q.y - p.y) + p.x) inside = !inside;
  }
  return inside;
}

std::vector<LayoutRow> GenerateOlderLayout(uint64_t seed) {
  LayoutRandom g{seed};
  const std::vector<LayoutRow>& layout = LevelLayout();
  const int edgeObject = Object("obj_wereld_rand");
  std::set<std::pair<int, int>> layoutPositions, taken;
  for (const LayoutRow& r : layout) layoutPositions.insert({r.x, r.y});
  // Everything placed so far, for the spacing rules.
  std::vector<LayoutRow> standing;
  auto stand = [&](const LayoutRow& r) {
    if (!taken.insert({r.x, r.y}).second) throw std::runtime_error("older layout: a position used twice");
    standing.push_back(r);
  };

  const LayoutRow man{kOlderManStart.x, kOlderManStart.y, Object("man"), ""};
  const LayoutRow buurman{kOlderBuurmanStart.x, kOlderBuurmanStart.y, Object("buurman"), ""};
  const LayoutRow arena{kOlderCameraArena.x, kOlderCameraArena.y, Object("camera_arena"), ""};
  stand(man);
  stand(buurman);
  stand(arena);

  // The outer edge, none of its points where a layout row stands.
  std::vector<LayoutPoint> edge = Edge(g);
  Unit edgeRun;
  for (const LayoutPoint& p : edge) {
    if (layoutPositions.count({p.x, p.y})) throw std::runtime_error("older layout: edge point on a layout row");
    edgeRun.push_back({p.x, p.y, edgeObject, ""});
    stand(edgeRun.back());
  }
  for (const LayoutRow& r : {man, buurman})
    if (!InsidePolygon(edge, r.x, r.y)) throw std::runtime_error("older layout: a character starts outside the edge");

  // The shared rows keep their position and object; only the saw tree keeps
  // its name.
  std::vector<size_t> shared = SharedRows(g, taken);
  std::vector<LayoutRow> sharedRows;
  for (size_t i : shared) {
    LayoutRow r = layout[i];
    if (std::string(r.name) != "zaag_boom") r.name = "";
    sharedRows.push_back(r);
    stand(r);
  }

  // A new row: inside the edge and the ranges, at no layout position,
  // spaced as the layout is, and (waypoints) apart from the other waypoints.
  auto draw = [&](int object, const std::vector<LayoutRow>* apart) {
    for (int attempt = 0; attempt < 100000; ++attempt) {
      int x = g.Between(kOlderXFrom, kOlderXTo), y = g.Between(kOlderYFrom, kOlderYTo);
      if (!InsidePolygon(edge, x, y) || layoutPositions.count({x, y}) || taken.count({x, y})) continue;
      if (!KeepsSpacing(standing, object, x, y)) continue;
      if (apart && std::any_of(apart->begin(), apart->end(), [&](const LayoutRow& w) {
            return std::hypot(double(w.x - x), double(w.y - y)) < kOlderWaypointSpacing;
          }))
        continue;
      LayoutRow r{x, y, object, ""};
      stand(r);
      return r;
    }
    throw std::runtime_error("older layout: no room for a row");
  };
  Unit waypointRun;
  const int waypoint = Object("obj_waypoint");
  for (int i = 0; i < kOlderWaypoints; ++i) waypointRun.push_back(draw(waypoint, &waypointRun));

  // The rest is decoration of the kinds the layout decorates with (but the
  // decoration trees it lacks), drawn as often as the layout has them.
  std::vector<std::pair<int, int>> weights;
  int total = 0;
  for (const DecorationKind& k : DecorationKinds()) {
    const std::vector<int>& lacks = OlderLayoutLacks();
    if (std::find(lacks.begin(), lacks.end(), k.object) != lacks.end()) continue;
    int rows = 0;
    for (auto [first, last] : k.runs) rows += last - first + 1;
    weights.push_back({k.object, rows});
    total += rows;
  }
  const int decorationRows = kOlderRows - 2 - kOlderEdgePoints - kOlderWaypoints - 1 - kOlderSharedRows;
  std::vector<Unit> decoration;
  for (int i = 0; i < decorationRows; ++i) {
    int pick = g.Between(1, total), object = weights.back().first;
    for (auto [kind, weight] : weights) {
      if (pick <= weight) {
        object = kind;
        break;
      }
      pick -= weight;
    }
    decoration.push_back({draw(object, nullptr)});
  }

  // The row order: the characters, then the shared rows merged with the
  // new ones so that the saw tree comes at its row, the camera arena right
  // after the go-kart, the waypoints and the edge each as one run.
  size_t saw = 0;
  while (std::string(sharedRows[saw].name) != "zaag_boom") ++saw;
  const int before = kOlderSawTreeRow - 3 - static_cast<int>(saw);  // new rows between the characters and the tree
  if (before < 0 || before > decorationRows) throw std::runtime_error("older layout: the saw tree cannot take its row");
  const int kart = Object("obj_skelter");
  std::vector<Unit> early, late;
  for (size_t i = 0; i < sharedRows.size(); ++i) {
    if (i < saw) early.push_back({sharedRows[i]});
    else if (i > saw) late.push_back({sharedRows[i]});
    if (sharedRows[i].object == kart) {
      if (i <= saw) throw std::logic_error("older layout: the go-kart before the saw tree");
      late.back().push_back(arena);
    }
  }
  std::vector<Unit> earlyNew(decoration.begin(), decoration.begin() + before);
  std::vector<Unit> lateNew(decoration.begin() + before, decoration.end());
  for (const Unit* run : {&waypointRun, &edgeRun}) {
    int at = g.Between(0, static_cast<int>(lateNew.size()));
    lateNew.insert(lateNew.begin() + at, *run);
  }
  std::vector<Unit> order = {{man}, {buurman}};
  for (Unit& u : Merge(g, early, earlyNew)) order.push_back(std::move(u));
  order.push_back({sharedRows[saw]});
  for (Unit& u : Merge(g, late, lateNew)) order.push_back(std::move(u));
  std::vector<LayoutRow> rows;
  for (const Unit& u : order) rows.insert(rows.end(), u.begin(), u.end());
  if (rows.size() != static_cast<size_t>(kOlderRows) || std::string(rows[kOlderSawTreeRow - 1].name) != "zaag_boom")
    throw std::logic_error("older layout: rows out of place");
  return rows;
}

const std::vector<LayoutRow>& OlderLayout() { return kCommitted; }

std::string OlderLayoutRowsSource(const std::vector<LayoutRow>& rows) {
  return RowsSource(
      "// older_layout_rows.inc -- script163's 497 placement rows in order: x, y,\n"
      "// object, name. Written by decorate_layout -older; do not edit by hand.\n",
      rows);
}

}  // namespace gamegen
