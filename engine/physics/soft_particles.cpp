// soft_particles.cpp -- the particle store of a physics world: creation and
// groups (with their springs and triangles), deletion by index, group or
// region, the step (sub-steps of gravity, neighbours on a sorted grid,
// pressure and damping with particles and bodies alike, the flags' own
// forces, rigid groups, contacts with bodies both ways, barriers), buffer
// export and drawing as sprite quads.
#include "engine/physics/soft_particles.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/rvalue.h"
#include "engine/data/buffer.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/physics/physics_world.h"
#include "engine/sprite/sprite.h"

namespace {

// Grid points a single group fill may visit, however large its shape.
constexpr int64_t kFillVisitLimit = 4000000;

// The solver's settings. Velocities are in units of the critical velocity,
// one diameter per sub-step; weights are 1 - distance / diameter summed over
// a particle's neighbours (a body's surface counts as one neighbour).
constexpr float kStride = 0.75f;            // group fill spacing, in diameters
// A weight sum at or below this gives no pressure. SolvePressure turns a sum of 3 into 0.05 * (3 -
// 1) = 0.1, and a sum of 5 or more into 0.2 at most, because kMaxWeight caps the sum first.
constexpr float kMinWeight = 1.0f;          // less compressed than this: no pressure
constexpr float kMaxWeight = 5.0f;          // more than this pushes no harder
constexpr float kPressureStrength = 0.05f;
constexpr float kStaticPressureStrength = 0.2f;
// Added to the weight in the static pressure's divisor, so a particle with no neighbours does not
// divide by zero: 0.2 * (0 - 1) / 0.2 = -1, which the clamp then turns into 0.
constexpr float kStaticPressureRelaxation = 0.2f;
constexpr float kMaxStaticPressure = 1.0f;
constexpr int kStaticPressureIterations = 8;
constexpr float kViscousStrength = 0.25f;
constexpr float kPowderStrength = 0.5f;
// Grid neighbours of a fresh group lie 0.75 diameters apart and have a contact weight of 0.25, so
// a newly filled powder feels no push between those neighbours until they are squeezed closer.
constexpr float kPowderWeight = 1.0f - kStride;  // grains closer than a stride
constexpr float kTensileStrength = 0.1f;
constexpr float kRepulsiveStrength = 0.2f;
constexpr float kEjectionStrength = 0.5f;
constexpr float kSpringStrength = 0.25f;
constexpr float kElasticStrength = 0.25f;
constexpr float kColourMixing = 0.25f;
constexpr float kContactBias = 0.5f;  // share of an overlap with a body undone per sub-step
// Free fall from rest in one sub-step moves at most this share of the radius.
constexpr float kFallPerSubStep = 0.01f;
// Well inside the range of int32_t, so the neighbouring cells at +-1 that FindContacts and
// ForCellsIn ask for still fit the halves of a key.
constexpr float kCellLimit = 1e9f;  // cell coordinates are clamped to +-this
// Bounds on the contacts of a step, a particle on average (a liquid at rest
// has about three with particles and one or two with bodies).
constexpr size_t kMaxContactsPerParticle = 32;
// Like the bound above, this is multiplied by the particle count and applied to the whole list.
// One particle may hold more than 16 as long as the total stays within it.
constexpr size_t kMaxBodyContactsPerParticle = 16;

// Takes the first three channels from the low, middle and high bytes of the colour; bits above
// those are ignored. Alpha comes from its own argument, and a non-finite one gives 0. The product
// is truncated, so 0.5 becomes 127.
std::array<uint8_t, 4> Colour(uint32_t colour, float alpha) {
  const float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
  return {uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF),
          uint8_t(a * 255)};
}

// Rounds down rather than towards zero, so -0.1 falls in cell -1 and does not share cell 0 with
// 0.1. NaN fails c == c and lands in cell 0, which keeps the conversion to an integer defined.
int64_t CellCoord(float v, float size) {
  const float c = std::floor(v / size);
  return c == c ? int64_t(std::clamp(c, -kCellLimit, kCellLimit)) : 0;
}

// Sorts by row, then column: the sign bits flipped keep negative cells first.
uint64_t CellKey(int64_t cx, int64_t cy) {
  // The row fills the high half and the column the low half, so neighbouring columns of a row have
  // consecutive keys. Flipping the sign bit turns -1 into 0x7FFFFFFF and 0 into 0x80000000, which
  // puts -1 first in an unsigned comparison.
  return (uint64_t(uint32_t(int32_t(cy)) ^ 0x80000000u) << 32) | (uint32_t(int32_t(cx)) ^ 0x80000000u);
}
int64_t KeyX(uint64_t key) { return int32_t(uint32_t(key) ^ 0x80000000u); }
int64_t KeyY(uint64_t key) { return int32_t(uint32_t(key >> 32) ^ 0x80000000u); }

// Projects p on the line and clamps to the two ends. For a segment of no length the b2_epsilon
// divisor avoids a division by zero; e is zero then, so the result is a.
b2Vec2 ClosestOnSegment(const b2Vec2& p, const b2Vec2& a, const b2Vec2& b) {
  const b2Vec2 e = b - a;
  const float t = b2Clamp(b2Dot(p - a, e) / b2Max(e.LengthSquared(), b2_epsilon), 0.0f, 1.0f);
  return a + t * e;
}

// The signed distance from p to one shape child's surface (below 0 inside;
// edges and chains have two sides) and the surface's outward normal there.
void ShapeDistance(const b2Shape* shape, int child, const b2Transform& xf, const b2Vec2& p, float& d, b2Vec2& n) {
  // Works in the body's own space, where the shape's vertices are stored. A shape that is not
  // handled leaves d at b2_maxFloat and n as the caller set it, so the caller's distance test
  // drops it.
  const b2Vec2 lp = b2MulT(xf, p);
  b2Vec2 ln(0, -1);
  d = b2_maxFloat;
  auto fromPoint = [&](const b2Vec2& q, float radius, const b2Vec2& fallback) {
    const b2Vec2 v = lp - q;
    const float len = v.Length();
    d = len - radius;
    // When p lies on the nearest point itself there is no direction to normalize, so the caller
    // supplies a normal that suits the shape.
    ln = len > b2_epsilon ? (1.0f / len) * v : fallback;
  };
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      fromPoint(c->m_p, c->m_radius, b2Vec2(0, -1));
      break;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      if (poly->m_count < 3) return;
      int best = 0;
      // Finds the face whose line p lies furthest outside of, or least deep behind. If even the
      // largest of these separations is not positive, p is behind each face and therefore inside.
      float bestSep = -b2_maxFloat;
      for (int i = 0; i < poly->m_count; ++i) {
        const float s = b2Dot(poly->m_normals[i], lp - poly->m_vertices[i]);
        if (s > bestSep) {
          bestSep = s;
          best = i;
        }
      }
      // Inside, the least deep face is the shortest way out. In a box of half size 1, a point at
      // (0.9, 0) has separations -0.1, -1.9, -1 and -1, so it leaves through the face 0.1 away.
      if (bestSep <= 0) {
        d = bestSep - poly->m_radius;
        ln = poly->m_normals[best];
        break;
      }
      // Outside, a face separation is too small near a corner: a point at (2, 2) is 1 from two
      // face lines of that box but about 1.41 from the corner. The nearest point on the outline
      // gives the true distance and direction.
      float bestD2 = b2_maxFloat;
      b2Vec2 q = poly->m_vertices[0];
      for (int i = 0; i < poly->m_count; ++i) {
        const b2Vec2 c = ClosestOnSegment(lp, poly->m_vertices[i], poly->m_vertices[(i + 1) % poly->m_count]);
        const float d2 = (lp - c).LengthSquared();
        if (d2 < bestD2) {
          bestD2 = d2;
          q = c;
        }
      }
      fromPoint(q, poly->m_radius, poly->m_normals[best]);
      break;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      // A chain's child is copied out as an edge so that both kinds share the code below. The
      // child index has no use for a single edge.
      if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      else edge = *static_cast<const b2EdgeShape*>(shape);
      // A perpendicular of the edge, used only for a point lying on the edge itself. Elsewhere the
      // normal runs from the edge to the point, on whichever side that is. An edge of no length
      // falls back to a fixed direction.
      b2Vec2 side(edge.m_vertex2.y - edge.m_vertex1.y, edge.m_vertex1.x - edge.m_vertex2.x);
      if (side.Normalize() < b2_epsilon) side.Set(0, -1);
      fromPoint(ClosestOnSegment(lp, edge.m_vertex1, edge.m_vertex2), edge.m_radius, side);
      break;
    }
    default: return;
  }
  // A normal is a direction, so it takes the body's rotation but not its position.
  n = b2Mul(xf.q, ln);
}

// Every solid fixture touching a box, once each, in the tree's order.
struct FixtureCollector : b2QueryCallback {
  // A chain fixture has one tree entry per child and can be reported several times.
  // FindBodyContacts walks the children itself, so a repeated fixture would double its contacts;
  // the set filters repeats while the vector keeps the order.
  std::vector<b2Fixture*> found;
  std::unordered_set<b2Fixture*> seen;
  bool ReportFixture(b2Fixture* f) override {
    // The insert tells whether the fixture is new. Returning true in both cases lets the query run
    // on to its end.
    if (!f->IsSensor() && seen.insert(f).second) found.push_back(f);
    return true;
  }
};

}  // namespace

CSoftParticles::CSoftParticles(CPhysicsWorld* world) : m_pWorld(world) {}

// The slots own their groups through plain pointers. Freed slots hold nullptr, which delete
// ignores.
CSoftParticles::~CSoftParticles() {
  for (SoftParticleGroup* g : m_slots) delete g;
}

int CSoftParticles::Capacity() const {
  // A limit of zero or less stands for no limit of its own, which leaves the hard cap.
  return m_maxCount > 0 ? std::min(m_maxCount, kParticleHardCap) : kParticleHardCap;
}

float CSoftParticles::ParticleMass() const {
  // A particle stands for one stride square of material, the area it fills when a group is made.
  // With radius 1 and density 1 the stride is 1.5 and the mass 2.25, so a filled group weighs
  // about its area times the density.
  const float stride = kStride * 2 * m_radius;
  return m_density * stride * stride;
}

// The one place where particles are appended. These arrays run in parallel, so a new per-particle
// array must be pushed here and moved in Reorder too. On a full store or a non-finite vector it
// returns -1 before touching any of them.
int CSoftParticles::Add(uint32_t flags, const b2Vec2& p, const b2Vec2& v, const std::array<uint8_t, 4>& colour,
                        int32_t user, int group) {
  if (Count() >= Capacity() || !p.IsValid() || !v.IsValid()) return -1;
  m_pos.push_back(p);
  m_vel.push_back(v);
  m_flags.push_back(flags);
  m_colour.push_back(colour);
  m_user.push_back(user);
  m_group.push_back(group);
  m_depth.push_back(0);
  m_staticPressure.push_back(0);
  return Count() - 1;
}

int CSoftParticles::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                                   int32_t category) {
  // Position and velocity are scaled into the physics world's units, and the particle belongs to
  // no group (-1). The returned index holds until a Reorder, which Compact may run at the start of
  // the next Step.
  const float s = m_pWorld->m_scale;
  return Add(flags, b2Vec2(x * s, y * s), b2Vec2(vx * s, vy * s), Colour(colour, alpha), category, -1);
}

void CSoftParticles::DeleteParticle(int index) {
  // Only marks the particle. It stays in the arrays and in Count until Compact runs at the start
  // of the next Step, so indices held by the caller do not shift in between.
  if (index >= 0 && index < Count()) m_flags[size_t(index)] |= kParticleZombie;
}

// ---- groups

void CSoftParticles::BeginParticleGroup(uint32_t flags, uint32_t groupFlags, float x, float y, float angle, float vx,
                                        float vy, float angularVelocity, uint32_t colour, float alpha,
                                        float strength, int32_t category) {
  const float s = m_pWorld->m_scale;
  m_def.flags = flags;
  m_def.groupFlags = groupFlags;
  m_def.position.Set(x * s, y * s);
  m_def.angle = -angle * kPhysicsDegToRad;
  m_def.velocity.Set(vx * s, vy * s);
  m_def.angularVelocity = angularVelocity * kPhysicsDegToRad;
  m_def.colour = Colour(colour, alpha);
  m_def.strength = strength;
  m_def.userData = category;
}

void CSoftParticles::ParticleGroupCircle(float radius) {
  m_def.points.clear();
  m_def.shape = GroupDef::Circle;
  // The radius is taken by its size, so a negative one works like its positive twin. Zero is
  // refused later, in EndParticleGroup.
  m_def.circleRadius = std::fabs(radius * m_pWorld->m_scale);
}

void CSoftParticles::ParticleGroupBox(float halfWidth, float halfHeight) {
  const float s = m_pWorld->m_scale;
  // A zero half size counts as 1 before scaling, so leaving one out does not flatten the box to a
  // line.
  const float hw = (halfWidth != 0 ? halfWidth : 1) * s, hh = (halfHeight != 0 ? halfHeight : 1) * s;
  m_def.shape = GroupDef::Polygon;
  m_def.points = {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)};
}

void CSoftParticles::ParticleGroupPoly() {
  m_def.shape = GroupDef::Polygon;
  m_def.points.clear();
}

void CSoftParticles::ParticleGroupAddPoint(float x, float y) {
  // Points past the limit, or given while a circle is the shape, are dropped silently. A box is
  // stored as a polygon as well, so points added after ParticleGroupBox extend its four corners.
  if (m_def.shape != GroupDef::Polygon || m_def.points.size() >= size_t(kPhysicsMaxPolygonPoints)) return;
  m_def.points.emplace_back(x * m_pWorld->m_scale, y * m_pWorld->m_scale);
}

// Turns the stored definition into a group: picks the shape, takes a slot, then fills the shape
// with particles and links them. Returns the slot, or -1 if the definition is refused.
int CSoftParticles::EndParticleGroup() {
  b2CircleShape circle;
  b2PolygonShape polygon;
  const b2Shape* shape = nullptr;
  if (m_def.shape == GroupDef::Circle && std::isfinite(m_def.circleRadius) && m_def.circleRadius > 0) {
    circle.m_radius = m_def.circleRadius;
    shape = &circle;
  } else if (m_def.shape == GroupDef::Polygon && Physics_PolygonHullValid(m_def.points)) {
    polygon.Set(m_def.points.data(), static_cast<int>(m_def.points.size()));
    shape = &polygon;
  }
  // A definition with no shape makes an empty group; a shape that holds
  // nothing to fill is refused.
  const bool empty = m_def.shape == GroupDef::None;
  // These checks come before a slot is taken or a group allocated, so a refused definition leaves
  // the store as it was.
  if ((!shape && !empty) || !m_def.position.IsValid() || !std::isfinite(m_def.angle) || !m_def.velocity.IsValid() ||
      !std::isfinite(m_def.angularVelocity) || !(m_radius > 0))
    return -1;
  int slot = -1;
  // The lowest free slot is used again, so a group's index can name a different group after the
  // first one is gone.
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (!m_slots[i]) {
      slot = static_cast<int>(i);
      break;
    }
  if (slot < 0) {
    slot = static_cast<int>(m_slots.size());
    // Grows the table by about half: sizes run 0, 1, 3, 6, 10. The new entries are null and so
    // count as free slots.
    m_slots.resize((m_slots.size() * 3 + 3) / 2, nullptr);
  }
  auto* g = new SoftParticleGroup();
  // The fill appends at the end of the arrays, so the group's particles form one unbroken range.
  // The rest of the code relies on first and count describing exactly that range.
  g->first = Count();
  g->flags = m_def.groupFlags;
  // The depths need neighbours, which need a grid, so the measure is left to UpdateDepths in the
  // next sub-step.
  if (g->flags & kParticleGroupSolid) g->flags |= kParticleGroupNeedsUpdateDepth;
  g->strength = std::isfinite(m_def.strength) ? std::max(m_def.strength, 0.0f) : 0.0f;
  g->position = m_def.position;
  g->angle = m_def.angle;
  g->userData = m_def.userData;
  m_slots[size_t(slot)] = g;
  // A group without particles lasts only until the next Compact, unless it carries
  // kParticleGroupCanBeEmpty.
  if (empty) return slot;

  // Fill the shape's box on a grid of a stride, aligned to the world. Spring
  // and barrier particles pair with their grid neighbours (across and
  // diagonally), elastic ones make two triangles of each grid square.
  const b2Transform xf(m_def.position, b2Rot(m_def.angle));
  b2AABB box;
  shape->ComputeAABB(&box, xf, 0);
  const float stride = kStride * 2 * m_radius;
  const bool pairs = m_def.flags & (kParticleSpring | kParticleBarrier);
  const bool triads = m_def.flags & kParticleElastic;
  std::vector<int> above, row;  // particle of each column in the row above and this one, -1 none
  auto pair = [&](int a, int b) {
    // The distance at creation becomes the rest length, so a spring starts without tension.
    // Columns outside the shape come in as -1 and make no pair.
    if (a >= 0 && b >= 0) m_pairs.push_back({a, b, (m_pos[size_t(b)] - m_pos[size_t(a)]).Length(), g->strength});
  };
  auto triad = [&](int a, int b, int c) {
    if (a < 0 || b < 0 || c < 0) return;
    SoftParticleTriad t{a, b, c, m_pos[size_t(a)], m_pos[size_t(b)], m_pos[size_t(c)], g->strength};
    // The corners are kept relative to their centroid. SolveElastic can then find the triangle's
    // turn without caring where it has moved to.
    const b2Vec2 centre = (1.0f / 3) * (t.pa + t.pb + t.pc);
    t.pa -= centre;
    t.pb -= centre;
    t.pc -= centre;
    m_triads.push_back(t);
  };
  int64_t visited = 0;
  // Starting on a multiple of the stride puts separately made groups on one common lattice. With a
  // stride of 1.5 and a lower bound of -2, floor(-1.33) * 1.5 starts the walk at -3.
  for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride) {
    row.clear();
    for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
      // Counts visited points, not only those inside, so a thin shape with a huge box ends too. A
      // store that fills up cuts the group short and keeps the particles already made. The test
      // after the row ends the outer loop for the same reasons.
      if (++visited > kFillVisitLimit || Count() >= Capacity()) break;
      const b2Vec2 p(x, y);
      int index = -1;
      if (shape->TestPoint(xf, p)) {
        // Each particle starts with the velocity of a turning body at its place: the group's
        // velocity plus the spin crossed with the arm from the group's position.
        const b2Vec2 v = m_def.velocity + b2Cross(m_def.angularVelocity, p - m_def.position);
        index = Add(m_def.flags, p, v, m_def.colour, m_def.userData, slot);
      }
      if (!pairs && !triads) continue;
      const size_t c = row.size();
      // Points outside the shape are recorded as -1 too, so an entry's position in the vector
      // stays its column number and the rows above and below line up.
      row.push_back(index);
      if (index < 0) continue;
      // The bounds tests cover the first column and the first row, for which above is still empty.
      const int left = c > 0 ? row[c - 1] : -1, up = c < above.size() ? above[c] : -1;
      const int upLeft = c > 0 && c - 1 < above.size() ? above[c - 1] : -1;
      const int upRight = c + 1 < above.size() ? above[c + 1] : -1;
      // Looks at four of the eight neighbours only. The other four are visited later and find this
      // particle from their side, so each pair is made once.
      if (pairs) {
        pair(left, index);
        pair(up, index);
        pair(upLeft, index);
        pair(upRight, index);
      }
      // The grid square between the four particles is cut along the diagonal from up to left, and
      // both triangles share that side.
      if (triads) {
        triad(upLeft, up, left);
        triad(up, index, left);
      }
    }
    above.swap(row);
    if (visited > kFillVisitLimit || Count() >= Capacity()) break;
  }
  g->count = Count() - g->first;
  return slot;
}

SoftParticleGroup* CSoftParticles::GetParticleGroup(int index) const {
  return index >= 0 && index < static_cast<int>(m_slots.size()) ? m_slots[size_t(index)] : nullptr;
}

// The one way particles change place or leave the arrays. No index may appear twice in order, and
// particles it leaves out are dropped. Indices held elsewhere are stale afterwards; only the
// pairs, triangles and group ranges are renewed here.
void CSoftParticles::Reorder(const std::vector<int>& order) {
  // order names the particles to keep, in their new order.
  std::vector<int> moved(size_t(Count()), -1);
  // The inverse of order: with three particles and order {2, 0}, moved becomes {1, -1, 0}, and -1
  // marks a particle that is dropped.
  for (size_t i = 0; i < order.size(); ++i) moved[size_t(order[i])] = static_cast<int>(i);
  auto apply = [&order](auto& v) {
    // Reads from a copy, because writing in place would overwrite entries that a later position
    // still needs.
    auto copy = v;
    v.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) v[i] = copy[size_t(order[i])];
  };
  apply(m_pos);
  apply(m_vel);
  apply(m_flags);
  apply(m_colour);
  apply(m_user);
  apply(m_group);
  apply(m_depth);
  apply(m_staticPressure);
  // Pairs and triangles follow their particles; one that lost a particle goes.
  size_t kept = 0;
  // Survivors are packed towards the front of the same vector. kept never runs ahead of the read
  // position, and p is a copy, so nothing is overwritten before it is read.
  for (SoftParticlePair p : m_pairs) {
    p.a = moved[size_t(p.a)];
    p.b = moved[size_t(p.b)];
    if (p.a >= 0 && p.b >= 0) m_pairs[kept++] = p;
  }
  m_pairs.resize(kept);
  kept = 0;
  for (SoftParticleTriad t : m_triads) {
    t.a = moved[size_t(t.a)];
    t.b = moved[size_t(t.b)];
    t.c = moved[size_t(t.c)];
    if (t.a >= 0 && t.b >= 0 && t.c >= 0) m_triads[kept++] = t;
  }
  m_triads.resize(kept);
  RegroupRanges();
}

// Rebuilds each group's first and count from m_group alone. That describes the group correctly
// only while its particles stand together, which callers of Reorder must preserve.
void CSoftParticles::RegroupRanges() {
  for (SoftParticleGroup* g : m_slots)
    if (g) g->count = 0;
  // Walking backwards makes the lowest index the last one written to first. For m_group {0, 0, 1},
  // group 0 ends with first 0 and count 2, group 1 with first 2 and count 1.
  for (int i = Count() - 1; i >= 0; --i) {
    SoftParticleGroup* g = GetParticleGroup(m_group[size_t(i)]);
    if (!g) continue;
    g->first = i;
    ++g->count;
  }
  for (SoftParticleGroup* g : m_slots)
    if (g && g->count == 0) g->first = Count();
}

// Merges b into a, keeping a's slot, strength and flags, and frees b's slot. b's particles are
// moved next to a's so that the joined group is again a single range.
void CSoftParticles::JoinParticleGroups(int a, int b) {
  SoftParticleGroup* ga = GetParticleGroup(a);
  SoftParticleGroup* gb = GetParticleGroup(b);
  if (!ga || !gb || a == b) return;
  // b's particles move to follow a's, and become a's.
  std::vector<int> order;
  order.reserve(size_t(Count()));
  const int lastOfA = ga->first + ga->count - 1;
  for (int i = 0; i < Count(); ++i) {
    if (m_group[size_t(i)] == b) continue;
    order.push_back(i);
    if (i == lastOfA)
      for (int j = 0; j < Count(); ++j)
        if (m_group[size_t(j)] == b) order.push_back(j);
  }
  if (ga->count == 0)
    for (int j = 0; j < Count(); ++j)
      if (m_group[size_t(j)] == b) order.push_back(j);
  const int countA = ga->count, countB = gb->count;
  // The new labels must wait until order is built, which still tells the two groups apart, and
  // must be in place before Reorder, which counts the groups by these labels.
  for (int& g : m_group)
    if (g == b) g = a;
  delete gb;
  m_slots[size_t(b)] = nullptr;
  Reorder(order);
  if (ga->flags & kParticleGroupSolid) ga->flags |= kParticleGroupNeedsUpdateDepth;
  // After the move b's old particles start right behind a's own, which is how PairAcross can still
  // tell the two halves apart.
  PairAcross(a, ga->first + countA, countB);
}

// Links spring and barrier particles on either side of a fresh join that lie less than a diameter
// apart, with their present distance as rest length. Links inside each half exist already and are
// not made again.
void CSoftParticles::PairAcross(int group, int firstOfB, int countOfB) {
  const SoftParticleGroup* g = GetParticleGroup(group);
  if (!g || countOfB <= 0 || !(m_radius > 0)) return;
  constexpr uint32_t kPairFlags = kParticleSpring | kParticleBarrier;
  const float diameter = 2 * m_radius;
  // The particles have just been renumbered, so the cells of the last step name the wrong ones.
  // This also sets the cell size that ForCellsIn depends on.
  BuildGrid();
  for (int i = firstOfB; i < firstOfB + countOfB; ++i) {
    if (!(m_flags[size_t(i)] & kPairFlags)) continue;
    const b2Vec2 p = m_pos[size_t(i)];
    b2AABB box;
    box.lowerBound = p - b2Vec2(diameter, diameter);
    box.upperBound = p + b2Vec2(diameter, diameter);
    ForCellsIn(box, [&](int j) {
      // Keeps only particles from the group's first up to firstOfB, which is a's half. Both ends
      // need a pair flag; they need not carry the same one.
      if (j >= firstOfB || j < g->first || !(m_flags[size_t(j)] & kPairFlags)) return;
      const float d = (m_pos[size_t(j)] - p).Length();
      if (d < diameter) m_pairs.push_back({j, i, d, g->strength});
    });
  }
}

void CSoftParticles::DeleteParticleGroup(int index) {
  SoftParticleGroup* g = GetParticleGroup(index);
  if (!g) return;
  // Besides being marked, the particles are cut loose from the slot. A new group may take this
  // slot before Compact runs, and a leftover index would hand it these particles.
  for (int i = 0; i < Count(); ++i)
    if (m_group[size_t(i)] == index) {
      m_flags[size_t(i)] |= kParticleZombie;
      m_group[size_t(i)] = -1;
    }
  delete g;
  m_slots[size_t(index)] = nullptr;
}

// ---- deletion by region

void CSoftParticles::DestroyInShape(const b2Shape& shape, const b2Transform& xf) {
  // Marks particles like DeleteParticle does, judging each by its centre alone: one that merely
  // overlaps the region with its rim stays.
  for (int i = 0; i < Count(); ++i)
    if (shape.TestPoint(xf, m_pos[size_t(i)])) m_flags[size_t(i)] |= kParticleZombie;
}

void CSoftParticles::DeleteParticleCircleRegion(float x, float y, float radius) {
  const float s = m_pWorld->m_scale;
  if (!Physics_Finite({x, y, radius})) return;
  b2CircleShape c;
  c.m_radius = std::fabs(radius * s);
  DestroyInShape(c, b2Transform(b2Vec2(x * s, y * s), b2Rot(0)));
}

void CSoftParticles::DeleteParticleBoxRegion(float x, float y, float halfWidth, float halfHeight) {
  const float s = m_pWorld->m_scale;
  const float hw = std::fabs(halfWidth * s), hh = std::fabs(halfHeight * s);
  // A half size of zero is refused along with non-finite input, so SetAsBox is given a box with
  // some area.
  if (!Physics_Finite({x, y, hw, hh}) || hw <= 0 || hh <= 0) return;
  b2PolygonShape box;
  box.SetAsBox(hw, hh);
  DestroyInShape(box, b2Transform(b2Vec2(x * s, y * s), b2Rot(0)));
}

void CSoftParticles::DeleteParticlePolyRegion(const float* points, int count) {
  const float s = m_pWorld->m_scale;
  std::vector<b2Vec2> pts;
  // The input holds x and y in turn, so two floats are read per point. Points beyond the polygon
  // limit are ignored.
  for (int i = 0; i < count && i < kPhysicsMaxPolygonPoints; ++i) pts.emplace_back(points[2 * i] * s, points[2 * i + 1] * s);
  for (const b2Vec2& p : pts)
    if (!p.IsValid()) return;
  // The hull is checked first because Set expects points that span a proper polygon. The points
  // are world positions already, hence the transform without offset or turn below.
  if (!Physics_PolygonHullValid(pts)) return;
  b2PolygonShape poly;
  poly.Set(pts.data(), static_cast<int>(pts.size()));
  DestroyInShape(poly, b2Transform(b2Vec2(0, 0), b2Rot(0)));
}

// ---- flags

void CSoftParticles::SetParticleFlags(int index, uint32_t flags) {
  if (index >= 0 && index < Count()) m_flags[size_t(index)] = flags;
}

void CSoftParticles::SetParticleCategoryFlags(int32_t category, uint32_t flags) {
  // Category 0 addresses all particles, whatever their own category. The flags are replaced as a
  // whole, not added to.
  for (int i = 0; i < Count(); ++i)
    if (category == 0 || m_user[size_t(i)] == category) m_flags[size_t(i)] = flags;
}

void CSoftParticles::SetParticleGroupFlags(int group, uint32_t flags) {
  SoftParticleGroup* g = GetParticleGroup(group);
  if (!g) return;
  const uint32_t old = g->flags;
  // A depth measure still pending survives the change, since the caller's flags say nothing about
  // it.
  g->flags = flags | (old & kParticleGroupNeedsUpdateDepth);
  // The exclusive or singles out a change of the solid bit. Turning it on asks for a new measure;
  // turning it off clears the depths, because SolvePairFlags would otherwise go on ejecting
  // foreign particles by them.
  if ((old ^ flags) & kParticleGroupSolid) {
    if (flags & kParticleGroupSolid) g->flags |= kParticleGroupNeedsUpdateDepth;
    else
      for (int i = g->first; i < g->first + g->count; ++i) m_depth[size_t(i)] = 0;
  }
}

uint32_t CSoftParticles::GetParticleGroupFlags(int group) const {
  // The pending destruction and depth measure are bookkeeping, not shown.
  const SoftParticleGroup* g = GetParticleGroup(group);
  return g ? g->flags & ~(kParticleGroupWillBeDestroyed | kParticleGroupNeedsUpdateDepth) : 0;
}

// ---- buffers

void CSoftParticles::WriteData(IBuffer* buffer, uint32_t dataFlags, int first, int count) {
  // A range reaching past the particles is refused whole rather than cut short, and the buffer is
  // then left untouched.
  if (!buffer || count <= 0 || first < 0 || first + count > Count()) return;
  // Remembered so that the buffer can be wound back at the end, which leaves the caller positioned
  // at the start of the data just written.
  const int cursor = buffer->m_Cursor;
  const float k = 1.0f / m_pWorld->m_scale;
  RValue v{};
  auto put = [&](eBuffer_Type type, double value) {
    RValue_SetReal(&v, value);
    buffer->Write(type, &v);
  };
  // The fields of one particle are written together in the order of the bits, before those of the
  // next. With dataFlags 3 each particle gives three values: flags, x and y.
  for (int i = first; i < first + count; ++i) {
    const size_t n = size_t(i);
    if (dataFlags & 1) put(buffer_u32, m_flags[n]);
    if (dataFlags & 2) {
      put(buffer_f32, m_pos[n].x * k);
      put(buffer_f32, m_pos[n].y * k);
    }
    if (dataFlags & 4) {
      put(buffer_f32, m_vel[n].x * k);
      put(buffer_f32, m_vel[n].y * k);
    }
    if (dataFlags & 8) {
      const auto& c = m_colour[n];
      // The three channels go out in the reverse order to the one Colour reads. An input colour of
      // 0x332211 with full alpha is written as 0xFF112233.
      put(buffer_u32, (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2]);
    }
    if (dataFlags & 16) put(buffer_s32, m_user[n]);
  }
  buffer->Seek(buffer_seek_start, cursor);
}

void CSoftParticles::GetParticleData(IBuffer* buffer, uint32_t dataFlags) { WriteData(buffer, dataFlags, 0, Count()); }

void CSoftParticles::GetParticleDataParticle(int index, IBuffer* buffer, uint32_t dataFlags) {
  WriteData(buffer, dataFlags, index, 1);
}

void CSoftParticles::GetParticleDataGroup(int group, IBuffer* buffer, uint32_t dataFlags) {
  if (const SoftParticleGroup* g = GetParticleGroup(group)) WriteData(buffer, dataFlags, g->first, g->count);
}

// ---- group values

b2Vec2 CSoftParticles::GroupCentre(const SoftParticleGroup& g) const {
  // Particles all weigh the same, so the plain mean is the centre of mass. An empty group gives
  // the zero vector instead of dividing by zero.
  b2Vec2 c(0, 0);
  for (int i = g.first; i < g.first + g.count; ++i) c += m_pos[size_t(i)];
  return g.count > 0 ? (1.0f / float(g.count)) * c : c;
}

b2Vec2 CSoftParticles::GroupVelocity(const SoftParticleGroup& g) const {
  b2Vec2 v(0, 0);
  for (int i = g.first; i < g.first + g.count; ++i) v += m_vel[size_t(i)];
  return g.count > 0 ? (1.0f / float(g.count)) * v : v;
}

int CSoftParticles::GetParticleGroupCount(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  return g ? g->count : 0;
}

float CSoftParticles::GetParticleGroupMass(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  return g ? float(g->count) * ParticleMass() : 0;
}

float CSoftParticles::GetParticleGroupInertia(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  if (!g) return 0;
  const b2Vec2 c = GroupCentre(*g);
  float inertia = 0;
  // Each particle counts as a point mass about the group's own centre.
  for (int i = g->first; i < g->first + g->count; ++i) inertia += ParticleMass() * (m_pos[size_t(i)] - c).LengthSquared();
  return inertia;
}

float CSoftParticles::GetParticleGroupOmega(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  if (!g || g->count == 0) return 0;
  const b2Vec2 c = GroupCentre(*g), vc = GroupVelocity(*g);
  // Spin is angular momentum over inertia, and the equal particle mass cancels from both. The mean
  // velocity is removed first, so drifting does not read as turning. Two particles at (+-1, 0)
  // moving at (0, +-2) give l = 4 and i2 = 2, so 2 radians per second.
  float l = 0, i2 = 0;
  for (int i = g->first; i < g->first + g->count; ++i) {
    const b2Vec2 r = m_pos[size_t(i)] - c;
    l += b2Cross(r, m_vel[size_t(i)] - vc);
    i2 += r.LengthSquared();
  }
  return i2 > 0 ? l / i2 * kPhysicsRadToDeg : 0;
}

// Builds a getter that returns 0 for a missing group. The expression can use g and k, the factor
// back to the caller's units; the cast to void covers the angle, which does not use k.
#define GROUP_VALUE(Name, expr)                             \
  float CSoftParticles::Name(int group) const {             \
    const SoftParticleGroup* g = GetParticleGroup(group);  \
    if (!g) return 0;                                       \
    const float k = 1.0f / m_pWorld->m_scale;               \
    (void)k;                                                \
    return (expr);                                          \
  }
GROUP_VALUE(GetParticleGroupCentreX, GroupCentre(*g).x * k)
GROUP_VALUE(GetParticleGroupCentreY, GroupCentre(*g).y * k)
GROUP_VALUE(GetParticleGroupVelocityX, GroupVelocity(*g).x * k)
GROUP_VALUE(GetParticleGroupVelocityY, GroupVelocity(*g).y * k)
GROUP_VALUE(GetParticleGroupX, g->position.x * k)
GROUP_VALUE(GetParticleGroupY, g->position.y * k)
GROUP_VALUE(GetParticleGroupAngle, g->angle * kPhysicsRadToDeg)
#undef GROUP_VALUE

// ---- the step

void CSoftParticles::Compact() {
  // Groups marked for destruction take their particles with them.
  for (size_t s = 0; s < m_slots.size(); ++s)
    if (m_slots[s] && (m_slots[s]->flags & kParticleGroupWillBeDestroyed)) DeleteParticleGroup(int(s));
  // Comes after the groups marked for destruction, because deleting those marks their particles
  // and they should leave in the same pass.
  std::vector<int> keep;
  keep.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i)
    if (!(m_flags[size_t(i)] & kParticleZombie)) keep.push_back(i);
  // Reorder copies each particle array, so it is skipped when nothing leaves. The group counts
  // used below are renewed by it whenever they change.
  if (static_cast<int>(keep.size()) != Count()) Reorder(keep);
  // A group left empty goes, and its slot is free again, unless it may be empty.
  for (size_t s = 0; s < m_slots.size(); ++s)
    if (m_slots[s] && m_slots[s]->count == 0 && !(m_slots[s]->flags & kParticleGroupCanBeEmpty)) {
      delete m_slots[s];
      m_slots[s] = nullptr;
    }
}

int CSoftParticles::Iterations(float dt) const {
  if (!(dt > 0) || !(m_radius > 0)) return 1;
  // Enough sub-steps that a fall from rest moves a sliver of the radius and
  // the fastest particle at most one diameter in each.
  const float g = (m_gravityScale * m_pWorld->m_pWorld->GetGravity()).Length();
  float fastest = 0;
  for (int i = 0; i < Count(); ++i)
    if (!(m_flags[size_t(i)] & kParticleWall)) fastest = std::max(fastest, m_vel[size_t(i)].LengthSquared());
  // Falling from rest, a particle moves about g * h * h in a sub-step of h. With g 10, radius 0.1
  // and dt 1/60 this gives sqrt(10 / 0.001) / 60 = 1.67, so two sub-steps.
  const float byFall = dt * std::sqrt(g / (kFallPerSubStep * m_radius));
  // At speed 30 with the same radius the particle covers 0.5 in the step, which is 2.5 diameters,
  // so three sub-steps are needed.
  const float bySpeed = std::sqrt(fastest) * dt / (2 * m_radius);
  const float n = std::ceil(std::max(byFall, bySpeed));
  // The cap at 1e6 comes before the conversion, because a float too large for an int has no
  // defined result. A non-finite count takes the maximum.
  return std::isfinite(n) ? std::clamp(int(std::min(n, 1e6f)), 1, kParticleMaxIterations) : kParticleMaxIterations;
}

void CSoftParticles::Step(float dt) {
  // Particles leave only here, before the sub-steps, so indices stay fixed throughout them.
  // Particles marked during the sub-steps wait for the next call. It runs even when dt is zero, so
  // deletions still take effect.
  Compact();
  if (Count() == 0 || !(dt > 0) || !(m_radius > 0)) return;
  const int iterations = Iterations(dt);
  const b2Vec2 g = m_gravityScale * m_pWorld->m_pWorld->GetGravity();
  // Only the final sub-step mixes colours, so the rate of mixing does not grow with the number of
  // sub-steps.
  for (int k = 0; k < iterations; ++k) SubStep(dt / float(iterations), g, k == iterations - 1);
}

// The neighbour lists are built once from the starting positions and serve the solvers that
// follow. Those work almost entirely on velocities, and Integrate then moves the particles, so the
// order of the calls matters.
void CSoftParticles::SubStep(float h, const b2Vec2& gravity, bool last) {
  const int n = Count();
  // A script's extreme density or radius leaves the mass usable.
  m_mass = ParticleMass();
  m_mass = std::isfinite(m_mass) ? std::clamp(m_mass, 1e-20f, 1e20f) : 1e20f;
  // The union of the particles' flags lets a solver be skipped outright when no particle asks for
  // it.
  m_allFlags = 0;
  for (uint32_t f : m_flags) m_allFlags |= f;
  // Says for each particle which rigid group it moves with, -1 for none. It must be filled before
  // FindContacts, which leaves out pairs within one rigid group.
  m_rigidOf.assign(size_t(n), -1);
  m_rigid.assign(m_slots.size(), RigidState{});
  for (size_t s = 0; s < m_slots.size(); ++s) {
    const SoftParticleGroup* grp = m_slots[s];
    if (grp && (grp->flags & kParticleGroupRigid))
      for (int i = grp->first; i < grp->first + grp->count; ++i) m_rigidOf[size_t(i)] = int(s);
  }
  if (gravity.x != 0 || gravity.y != 0)
    for (int i = 0; i < n; ++i)
      if (!(m_flags[size_t(i)] & kParticleWall)) m_vel[size_t(i)] += h * gravity;

  // FindContacts, FindBodyContacts, UpdateDepths and SolveBarrier all read this grid, so it has to
  // come first.
  BuildGrid();
  FindContacts();
  FindBodyContacts();
  UpdateDepths();
  SolvePressure(h);
  SolveDamping(h);
  SolvePairFlags(h);
  if (!m_pairs.empty() && (m_allFlags & kParticleSpring)) SolveSprings(h);
  if (!m_triads.empty() && (m_allFlags & kParticleElastic)) SolveElastic(h);
  if (m_allFlags & kParticleReactive) JoinReactive();
  // Runs after the particle forces so that their sum becomes one motion of the group, and before
  // the body contacts, which read and change that motion through m_rigid.
  SolveRigid();
  SolveBodyContacts(h);
  // Comes last of the solvers, so that none of the others gives a particle a new velocity through
  // the line after it has been stopped.
  if (!m_pairs.empty() && (m_allFlags & kParticleBarrier)) SolveBarrier(h);
  Integrate(h);
  if (last && (m_allFlags & kParticleColourMixing)) MixColours();
}

void CSoftParticles::BuildGrid() {
  // Particles move little between sub-steps: the last order, its keys
  // renewed, is nearly sorted and an insertion sort finishes it, unless it
  // has to move too much (then a full sort).
  const float size = 2 * m_radius;
  // With the count unchanged, the old cells still name each index exactly once, even if Reorder
  // has shuffled the particles, so only the keys need renewing.
  const bool reuse = m_cells.size() == size_t(Count()) && m_cellSize == size;
  m_cellSize = size;
  if (!reuse) {
    m_cells.resize(size_t(Count()));
    for (int i = 0; i < Count(); ++i) m_cells[size_t(i)].second = i;
  }
  for (auto& cell : m_cells) {
    const b2Vec2& p = m_pos[size_t(cell.second)];
    cell.first = CellKey(CellCoord(p.x, size), CellCoord(p.y, size));
  }
  size_t moves = 0;
  // Eight shifts a particle plus a little: 1000 particles may cost 8064 before the full sort takes
  // over.
  const size_t budget = 8 * m_cells.size() + 64;
  for (size_t i = 1; i < m_cells.size() && moves <= budget; ++i) {
    const auto item = m_cells[i];
    size_t j = i;
    for (; j > 0 && item < m_cells[j - 1] && moves <= budget; --j, ++moves) m_cells[j] = m_cells[j - 1];
    // Runs even when the budget ends the inner loop halfway. Without it the held item would be
    // lost and its neighbour duplicated before the full sort. Ties compare by index, so both sorts
    // give the same order.
    m_cells[j] = item;
  }
  if (moves > budget) std::sort(m_cells.begin(), m_cells.end());
}

template <typename Visit>
void CSoftParticles::ForCellsIn(const b2AABB& box, Visit&& visit) const {
  // Visits the particles of each cell the box touches, including some that lie outside the box, so
  // callers must test the distance themselves. It needs a grid from BuildGrid, and visit must not
  // alter m_cells.
  const int64_t x0 = CellCoord(box.lowerBound.x, m_cellSize), x1 = CellCoord(box.upperBound.x, m_cellSize);
  const int64_t y0 = CellCoord(box.lowerBound.y, m_cellSize), y1 = CellCoord(box.upperBound.y, m_cellSize);
  // Walks only occupied rows: a row's cells left of the box jump to its
  // start, those right of it to the next row's.
  auto it = std::lower_bound(m_cells.begin(), m_cells.end(), std::pair<uint64_t, int>(CellKey(x0, y0), -1));
  while (it != m_cells.end()) {
    const int64_t cy = KeyY(it->first), cx = KeyX(it->first);
    if (cy > y1) break;
    if (cx < x0) {
      // The index -1 sorts before any particle of the same cell, so the search lands on the cell's
      // first entry.
      it = std::lower_bound(it, m_cells.end(), std::pair<uint64_t, int>(CellKey(x0, cy), -1));
    } else if (cx > x1) {
      if (cy >= y1) break;
      it = std::lower_bound(it, m_cells.end(), std::pair<uint64_t, int>(CellKey(x0, cy + 1), -1));
    } else {
      visit(it->second);
      ++it;
    }
  }
}

// A cell is one diameter wide, so two particles closer than a diameter are in the same cell or in
// adjoining ones. Fills m_contacts with each such pair, its weight and the direction from a to b.
void CSoftParticles::FindContacts() {
  const float diameter = m_cellSize, d2max = diameter * diameter, perDiameter = 1 / diameter;
  // Positions in cell order, and what keeps a pair apart: two wall
  // particles, or two of one rigid group (tag 1 for a wall particle, the
  // rigid slot + 2 in a rigid group, 0 otherwise).
  const size_t end = m_cells.size();
  m_sorted.resize(end);
  m_sortedTag.resize(end);
  for (size_t k = 0; k < end; ++k) {
    const size_t a = size_t(m_cells[k].second);
    m_sorted[k] = m_pos[a];
    m_sortedTag[k] = m_rigidOf[a] >= 0 ? m_rigidOf[a] + 2 : (m_flags[a] & kParticleWall) ? 1 : 0;
  }
  // Candidates are written in place and kept by moving the end on, which
  // spares a guess per pair.
  size_t count = 0;
  const size_t most = kMaxContactsPerParticle * end;
  // Room for the block of candidates to come; false (the block is passed
  // over) when it would take the list beyond its bound: particles heaped on
  // one another by a script's sizes do not stall the step.
  auto room = [&](size_t more) {
    // test writes to m_contacts[count] without checking bounds, so a block may only be tested
    // after this has made room for all its candidates.
    if (count + more > most) return false;
    if (m_contacts.size() < count + more) m_contacts.resize(std::max(2 * m_contacts.size(), count + more));
    return true;
  };
  auto test = [&](size_t i, size_t j) {
    const b2Vec2 d = m_sorted[j] - m_sorted[i];
    const float dist2 = d.LengthSquared();
    const float dist = std::sqrt(dist2);
    const float inv = dist > b2_epsilon ? 1.0f / dist : 0.0f;
    Contact& c = m_contacts[count];
    c.a = m_cells[i].second;
    c.b = m_cells[j].second;
    c.w = 1 - dist * perDiameter;
    // Particles on the same spot have no direction between them. A fixed one still lets the
    // pressure drive them apart.
    c.n = inv > 0 ? inv * d : b2Vec2(0, 1);
    const int ti = m_sortedTag[i], tj = m_sortedTag[j];
    // Adds 1 or 0 without a branch; a rejected candidate is simply overwritten by the next.
    // Untagged particles pair with anyone, equal tags keep a pair apart.
    count += size_t(dist2 < d2max) & size_t(ti == 0 || ti != tj);
  };
  // Each cell meets itself, the cell to its right and the three below it,
  // so every pair is seen once. The row below is walked with one cursor.
  size_t below = 0;
  // A value that no row can have, so the first run always searches for its row below.
  int64_t belowRow = INT64_MIN;
  for (size_t run = 0; run < end;) {
    const uint64_t key = m_cells[run].first;
    size_t runEnd = run + 1;
    while (runEnd < end && m_cells[runEnd].first == key) ++runEnd;
    const size_t runLength = runEnd - run;
    // Asks for more than the run needs, which is harmless: four particles reserve 16 places and
    // make at most six pairs.
    if (room(runLength * runLength))
      for (size_t i = run; i < runEnd; ++i)
        for (size_t j = i + 1; j < runEnd; ++j) test(i, j);
    const int64_t cx = KeyX(key), cy = KeyY(key);
    // The right-hand cell has the next key in order, so its particles, if there are any, directly
    // follow this run.
    const uint64_t right = CellKey(cx + 1, cy);
    size_t j1 = runEnd;
    while (j1 < end && m_cells[j1].first == right) ++j1;
    if (room(runLength * (j1 - runEnd)))
      for (size_t j = runEnd; j < j1; ++j)
        for (size_t i = run; i < runEnd; ++i) test(i, j);
    // The three cells below differ only in the low half of the key, so their particles form one
    // stretch of the sorted list from first to last.
    const uint64_t first = CellKey(cx - 1, cy + 1), last = CellKey(cx + 1, cy + 1);
    // Searches afresh for a new row, or when the cursor has fallen behind the run. Otherwise it
    // only creeps forward, since first grows with each run of the row.
    if (belowRow != cy || below < runEnd) {
      below = size_t(std::lower_bound(m_cells.begin() + std::ptrdiff_t(runEnd), m_cells.end(),
                                      std::pair<uint64_t, int>(first, -1)) - m_cells.begin());
      belowRow = cy;
    }
    while (below < end && m_cells[below].first < first) ++below;
    size_t j2 = below;
    while (j2 < end && m_cells[j2].first <= last) ++j2;
    if (room(runLength * (j2 - below)))
      for (size_t j = below; j < j2; ++j)
        for (size_t i = run; i < runEnd; ++i) test(i, j);
    run = runEnd;
  }
  // Cuts off the unused candidates. The vector keeps its capacity, so a later step can grow it
  // again cheaply.
  m_contacts.resize(count);
}

void CSoftParticles::FindBodyContacts() {
  m_bodyContacts.clear();
  if (Count() == 0 || m_pWorld->m_pWorld->GetBodyCount() == 0) return;
  const float diameter = m_cellSize;
  // A single query over the box of all particles, widened by the contact range, finds the
  // fixtures. The empty store was ruled out above, so m_pos[0] exists.
  b2AABB all;
  all.lowerBound = all.upperBound = m_pos[0];
  for (const b2Vec2& p : m_pos) {
    all.lowerBound = b2Min(all.lowerBound, p);
    all.upperBound = b2Max(all.upperBound, p);
  }
  all.lowerBound -= b2Vec2(diameter, diameter);
  all.upperBound += b2Vec2(diameter, diameter);
  if (!all.IsValid()) return;
  FixtureCollector collector;
  m_pWorld->m_pWorld->QueryAABB(&collector, all);
  for (b2Fixture* f : collector.found) {
    b2Body* body = f->GetBody();
    // Static and kinematic bodies keep zeros here. They push particles but take no impulse back.
    float invMass = 0, invI = 0;
    if (body->GetType() == b2_dynamicBody) {
      const float mass = body->GetMass();
      // Box2D gives the inertia about the body's origin. Subtracting mass times the squared offset
      // of the centre moves it to the centre of mass, about which the lever arms are measured
      // later.
      const float centreInertia = body->GetInertia() - mass * b2Dot(body->GetLocalCenter(), body->GetLocalCenter());
      invMass = mass > 0 ? 1 / mass : 0;
      invI = centreInertia > 0 ? 1 / centreInertia : 0;
    }
    const b2Transform& xf = body->GetTransform();
    const b2Shape* shape = f->GetShape();
    for (int child = 0; child < shape->GetChildCount(); ++child) {
      b2AABB box = f->GetAABB(child);
      box.lowerBound -= b2Vec2(diameter, diameter);
      box.upperBound += b2Vec2(diameter, diameter);
      if (!b2TestOverlap(box, all)) continue;
      ForCellsIn(box, [&](int a) {
        if (m_bodyContacts.size() >= kMaxBodyContactsPerParticle * size_t(Count())) return;
        float d = b2_maxFloat;
        b2Vec2 normal(0, -1);
        ShapeDistance(shape, child, xf, m_pos[size_t(a)], d, normal);
        // Written as a negation so that a NaN distance is dropped as well.
        if (!(d < diameter)) return;
        // The weight passes 1 once the particle's centre is inside the body: 1.5 at half a
        // diameter deep, and no more than 2 from a full diameter on.
        const float w = std::min(1 - d / diameter, 2.0f);
        // The stored point is the place on the surface nearest to the particle. Impulses on the
        // body act there, so a push off its centre also turns it.
        m_bodyContacts.push_back({a, body, m_pos[size_t(a)] - d * normal, normal, d, w, invMass, invI});
      });
    }
  }
}

void CSoftParticles::UpdateDepths() {
  // A solid group's particles learn how deep inside the group they lie:
  // those with fewer neighbours of their own group are its surface, and
  // depth runs along the links between neighbours from there.
  const float diameter = m_cellSize;
  struct Link {
    int a, b;
    float length;
  };
  std::vector<Link> links;
  std::vector<float> own;
  for (size_t s = 0; s < m_slots.size(); ++s) {
    SoftParticleGroup* g = m_slots[s];
    if (!g || !(g->flags & kParticleGroupNeedsUpdateDepth)) continue;
    // Cleared before measuring, so the work is done once. Joining groups or turning the solid flag
    // on asks for it again.
    g->flags &= ~kParticleGroupNeedsUpdateDepth;
    for (int i = g->first; i < g->first + g->count; ++i) m_depth[size_t(i)] = 0;
    if (!(g->flags & kParticleGroupSolid) || g->count == 0) continue;
    links.clear();
    own.assign(size_t(g->count), 0.0f);
    for (int i = g->first; i < g->first + g->count; ++i) {
      const b2Vec2 p = m_pos[size_t(i)];
      b2AABB box;
      box.lowerBound = p - b2Vec2(diameter, diameter);
      box.upperBound = p + b2Vec2(diameter, diameter);
      ForCellsIn(box, [&](int j) {
        // Each link is recorded from its lower index only, and neighbours from other groups do not
        // count towards being inside.
        if (j <= i || m_group[size_t(j)] != int(s)) return;
        const float d = (m_pos[size_t(j)] - p).Length();
        if (d >= diameter) return;
        links.push_back({i, j, d});
        own[size_t(i - g->first)] += 1 - d / diameter;
        own[size_t(j - g->first)] += 1 - d / diameter;
      });
    }
    const float most = *std::max_element(own.begin(), own.end());
    for (int i = g->first; i < g->first + g->count; ++i)
      m_depth[size_t(i)] = own[size_t(i - g->first)] < 0.8f * most ? 0.0f : b2_maxFloat;
    // Shortens depths along the links until nothing changes, as in a shortest path search. A
    // shortest path has fewer links than the group has particles, so count passes are enough.
    for (int pass = 0; pass < g->count; ++pass) {
      bool changed = false;
      for (const Link& l : links) {
        float& da = m_depth[size_t(l.a)];
        float& db = m_depth[size_t(l.b)];
        if (da + l.length < db) {
          db = da + l.length;
          changed = true;
        } else if (db + l.length < da) {
          da = db + l.length;
          changed = true;
        }
      }
      if (!changed) break;
    }
    for (int i = g->first; i < g->first + g->count; ++i)
      if (m_depth[size_t(i)] == b2_maxFloat) m_depth[size_t(i)] = 0;  // cut off from the surface
  }
}

void CSoftParticles::Shares(int a, int b, float& sa, float& sb) const {
  // How an impulse between a and b is shared: a wall particle takes none.
  sa = sb = 1;
  if (!(m_allFlags & kParticleWall)) return;
  const bool wa = m_flags[size_t(a)] & kParticleWall, wb = m_flags[size_t(b)] & kParticleWall;
  // A particle against a wall takes the wall's half too, so the change of their relative velocity
  // stays 2 shares: 1 + 1 or 2 + 0. Between two walls both shares are 0.
  sa = wa ? 0.0f : wb ? 2.0f : 1.0f;
  sb = wb ? 0.0f : wa ? 2.0f : 1.0f;
}

// The impulse changes the body at once, so contacts handled later in the same pass already see its
// new velocity. The last argument wakes a sleeping body.
void CSoftParticles::PushBody(const BodyContact& c, const b2Vec2& impulse) {
  // What no body can take (a script's extreme density or gravity) it is not given.
  if (impulse.IsValid()) c.body->ApplyLinearImpulse(impulse, c.q, true);
}

void CSoftParticles::SolvePressure(float h) {
  const int n = Count();
  // The critical velocity, one diameter per sub-step, which turns the dimensionless pressures into
  // velocities.
  const float vc = m_cellSize / h, m = m_mass;
  m_weight.assign(size_t(n), 0);
  for (const Contact& c : m_contacts) {
    m_weight[size_t(c.a)] += c.w;
    m_weight[size_t(c.b)] += c.w;
  }
  for (const BodyContact& c : m_bodyContacts) m_weight[size_t(c.a)] += c.w;
  m_pressure.resize(size_t(n));
  for (int i = 0; i < n; ++i)
    m_pressure[size_t(i)] =
        kPressureStrength * std::max(0.0f, std::min(m_weight[size_t(i)], kMaxWeight) - kMinWeight);
  if (m_allFlags & kParticleStaticPressure) {
    // Static pressure relaxes over the neighbours, kept from step to step,
    // so that a deep column holds up without first being squeezed.
    std::vector<float> sum(static_cast<size_t>(n));
    // Each round sums the neighbours' old values first and only then replaces them, so the outcome
    // does not depend on the order of the particles. Both ends need the flag for pressure to pass
    // between them.
    for (int k = 0; k < kStaticPressureIterations; ++k) {
      std::fill(sum.begin(), sum.end(), 0.0f);
      for (const Contact& c : m_contacts)
        if (m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleStaticPressure) {
          sum[size_t(c.a)] += c.w * m_staticPressure[size_t(c.b)];
          sum[size_t(c.b)] += c.w * m_staticPressure[size_t(c.a)];
        }
      for (int i = 0; i < n; ++i) {
        if (!(m_flags[size_t(i)] & kParticleStaticPressure)) continue;
        const float w = m_weight[size_t(i)];
        // Draws a particle towards its neighbours' weighted mean plus a share of its own crowding.
        // With a weight of 3 and all neighbours at 0.5: (1.5 + 0.4) / 3.2 = 0.59, so the value
        // builds up over the rounds.
        const float v = (sum[size_t(i)] + kStaticPressureStrength * (w - kMinWeight)) / (w + kStaticPressureRelaxation);
        m_staticPressure[size_t(i)] = std::clamp(v, 0.0f, kMaxStaticPressure);
      }
    }
    for (int i = 0; i < n; ++i)
      if (m_flags[size_t(i)] & kParticleStaticPressure) m_pressure[size_t(i)] += m_staticPressure[size_t(i)];
  }
  for (const Contact& c : m_contacts) {
    // The normal points from a to b, so a is driven back and b forward. Two particles at pressure
    // 0.1 with a contact weight of 0.5 each gain a tenth of the critical velocity.
    const float f = vc * (m_pressure[size_t(c.a)] + m_pressure[size_t(c.b)]) * c.w;
    float sa, sb;
    Shares(c.a, c.b, sa, sb);
    m_vel[size_t(c.a)] -= (sa * f) * c.n;
    m_vel[size_t(c.b)] += (sb * f) * c.n;
  }
  // A body's surface pushes back as a neighbour would, and takes the push.
  for (const BodyContact& c : m_bodyContacts) {
    const float f = vc * m_pressure[size_t(c.a)] * c.w;
    if (f <= 0 || (m_flags[size_t(c.a)] & kParticleWall)) continue;
    m_vel[size_t(c.a)] += f * c.n;
    // The particle gained f in velocity, so the body gets the mass times f the other way and the
    // momentum balances. A body of no inverse mass is left alone.
    if (c.invMass > 0) PushBody(c, -(m * f) * c.n);
  }
}

void CSoftParticles::SolveDamping(float h) {
  const float perCritical = h / m_cellSize, m = m_mass;
  const float strength = std::isfinite(m_damping) ? std::max(m_damping, 0.0f) : 0.0f;
  // Share of an approach taken out: more when closer, all when faster than critical.
  auto share = [&](float w, float vn) {
    // Each of two particles takes this share, so 0.5 cancels the whole approach, and an approach
    // of half the critical velocity or more reaches that. With strength 1, weight 0.4 and a tenth
    // of critical speed the share is 0.2, which removes 40 per cent.
    return std::min(0.5f, std::max(0.5f * strength * w, std::min(-vn * perCritical, 0.5f)));
  };
  for (const Contact& c : m_contacts) {
    const float vn = std::min(b2Dot(m_vel[size_t(c.b)] - m_vel[size_t(c.a)], c.n), 0.0f);  // approach only
    float sa, sb;
    Shares(c.a, c.b, sa, sb);
    const float f = share(c.w, vn) * vn;
    m_vel[size_t(c.a)] += (sa * f) * c.n;
    m_vel[size_t(c.b)] -= (sb * f) * c.n;
  }
  for (const BodyContact& c : m_bodyContacts) {
    if (m_flags[size_t(c.a)] & kParticleWall) continue;
    const b2Vec2 vb = c.body->GetLinearVelocityFromWorldPoint(c.q);
    const float vn = b2Dot(m_vel[size_t(c.a)] - vb, c.n);
    if (vn >= 0) continue;
    const float rn = b2Cross(c.q - c.body->GetWorldCenter(), c.n);
    // How much the closing speed changes per unit of impulse: the particle's inverse mass, the
    // body's, and the part from the body turning about its centre with the lever rn.
    const float k = 1 / m + c.invMass + c.invI * rn * rn;
    // Twice the share, because a single impulse acts on the whole relative velocity here. At a
    // share of 0.5 it cancels the approach exactly.
    const float impulse = -2 * share(c.w, vn) * vn / k;
    m_vel[size_t(c.a)] += (impulse / m) * c.n;
    if (c.invMass > 0) PushBody(c, -impulse * c.n);
  }
}

void CSoftParticles::SolvePairFlags(float h) {
  constexpr uint32_t kPairForces = kParticleViscous | kParticlePowder | kParticleTensile | kParticleRepulsive;
  // A solid group ejects foreign particles by depth, which depends on no particle flag, so
  // m_allFlags alone cannot decide whether this pass is needed.
  bool solid = false;
  for (const SoftParticleGroup* g : m_slots) solid |= g && (g->flags & kParticleGroupSolid);
  if (!(m_allFlags & kPairForces) && !solid) return;
  const float vc = m_cellSize / h, stride = kStride * m_cellSize;
  for (const Contact& c : m_contacts) {
    const size_t a = size_t(c.a), b = size_t(c.b);
    const uint32_t fa = m_flags[a], fb = m_flags[b];
    const bool otherGroup = m_group[a] != m_group[b];
    float push = 0;  // apart, in velocity
    // One powder grain in the pair is enough for this push, as one repulsive particle is for the
    // next. The tensile pull needs both.
    if ((fa | fb) & kParticlePowder) push += kPowderStrength * vc * std::max(0.0f, c.w - kPowderWeight);
    if (((fa | fb) & kParticleRepulsive) && otherGroup) push += kRepulsiveStrength * vc * c.w;
    if (otherGroup && (m_depth[a] > 0 || m_depth[b] > 0))
      push += kEjectionStrength * (m_depth[a] + m_depth[b]) / h * c.w;
    if (fa & fb & kParticleTensile) {
      // Recovers the distance from the weight. The pull works only between a stride and a
      // diameter: at 0.9 of a diameter of 1 it is 0.1 * 0.15 / h, and below 0.75 there is none.
      const float dist = (1 - c.w) * m_cellSize;
      if (dist > stride) push -= kTensileStrength * (dist - stride) / h;
    }
    float sa, sb;
    Shares(c.a, c.b, sa, sb);
    if (push != 0) {
      m_vel[a] -= (sa * push) * c.n;
      m_vel[b] += (sb * push) * c.n;
    }
    if ((fa | fb) & kParticleViscous) {
      // Computed once before either velocity changes, so that both sides get the same amount and
      // the pair's momentum is kept when no wall is involved.
      const b2Vec2 dv = (kViscousStrength * c.w) * (m_vel[b] - m_vel[a]);
      m_vel[a] += sa * dv;
      m_vel[b] -= sb * dv;
    }
  }
}

void CSoftParticles::SolveSprings(float h) {
  for (const SoftParticlePair& p : m_pairs) {
    const size_t a = size_t(p.a), b = size_t(p.b);
    if (!(m_flags[a] & m_flags[b] & kParticleSpring)) continue;
    // Uses the places the ends would reach in this sub-step. A spring that is already closing on
    // its own is therefore pulled less, which keeps it from overshooting.
    const b2Vec2 d = (m_pos[b] + h * m_vel[b]) - (m_pos[a] + h * m_vel[a]);
    const float len = d.Length();
    if (len < b2_epsilon) continue;
    // A strength of 4 reaches the cap, where the whole gap closes in one sub-step. More than that
    // would throw the ends past their rest length.
    const float k = std::min(kSpringStrength * p.strength, 1.0f);
    // With strength 1, rest 1 and a predicted length of 1.2, a quarter of the 0.2 is undone: each
    // end is given 0.025 / h and the length comes out at 1.15.
    const b2Vec2 dv = (k * (p.rest - len) / (len * h)) * d;  // relative change to close the gap
    float sa, sb;
    Shares(p.a, p.b, sa, sb);
    m_vel[a] -= (0.5f * sa) * dv;
    m_vel[b] += (0.5f * sb) * dv;
  }
}

void CSoftParticles::SolveElastic(float h) {
  for (const SoftParticleTriad& t : m_triads) {
    const size_t idx[3] = {size_t(t.a), size_t(t.b), size_t(t.c)};
    if (!(m_flags[idx[0]] & m_flags[idx[1]] & m_flags[idx[2]] & kParticleElastic)) continue;
    const b2Vec2 rest[3] = {t.pa, t.pb, t.pc};
    b2Vec2 p[3];
    // Predicted corners, as with the springs.
    for (int k = 0; k < 3; ++k) p[k] = m_pos[idx[k]] + h * m_vel[idx[k]];
    const b2Vec2 centre = (1.0f / 3) * (p[0] + p[1] + p[2]);
    // The turn that best lays the rest triangle over the current one.
    float s = 0, c = 0;
    // The sums of cross and dot products are proportional to the sine and cosine of the best turn,
    // so dividing by their length gives the rotation without any trigonometry.
    for (int k = 0; k < 3; ++k) {
      s += b2Cross(rest[k], p[k] - centre);
      c += b2Dot(rest[k], p[k] - centre);
    }
    const float len = std::sqrt(s * s + c * c);
    // A triangle collapsed to a point has no turn to find, so it is left for this sub-step.
    if (!(len > b2_epsilon)) continue;
    b2Rot r;
    r.s = s / len;
    r.c = c / len;
    const float k = std::min(kElasticStrength * t.strength, 1.0f) / h;
    for (int j = 0; j < 3; ++j)
      if (!(m_flags[idx[j]] & kParticleWall)) m_vel[idx[j]] += k * (centre + b2Mul(r, rest[j]) - p[j]);
  }
}

void CSoftParticles::JoinReactive() {
  // Reactive particles that touch join with a spring at their distance,
  // when both are pair particles (spring or barrier).
  constexpr uint32_t kPairFlags = kParticleSpring | kParticleBarrier;
  std::unordered_set<uint64_t> paired;
  // Puts the smaller index first, so a pair has the same key whichever way round it is stored.
  auto key = [](int a, int b) { return (uint64_t(uint32_t(std::min(a, b))) << 32) | uint32_t(std::max(a, b)); };
  // The set of known pairs is filled only when a first candidate turns up, which spares the cost
  // in steps where nothing can join.
  bool built = false;
  for (const Contact& c : m_contacts) {
    const uint32_t fa = m_flags[size_t(c.a)], fb = m_flags[size_t(c.b)];
    if (!((fa | fb) & kParticleReactive) || !(fa & kPairFlags) || !(fb & kPairFlags)) continue;
    if (!built) {
      for (const SoftParticlePair& p : m_pairs) paired.insert(key(p.a, p.b));
      built = true;
    }
    // The insert fails for a pair linked before, including one added earlier in this loop.
    if (!paired.insert(key(c.a, c.b)).second) continue;
    const SoftParticleGroup* g = GetParticleGroup(m_group[size_t(c.a)]);
    // The contact weight gives back the distance at the start of the sub-step. The springs have
    // run already, so a new spring first pulls in the next sub-step, while a new barrier acts in
    // this one.
    m_pairs.push_back({c.a, c.b, (1 - c.w) * m_cellSize, g ? g->strength : 1.0f});
  }
}

void CSoftParticles::SolveRigid() {
  // Rigid groups move as one body: the momentum and turn of their particles.
  const float m = m_mass;
  for (size_t s = 0; s < m_slots.size(); ++s) {
    SoftParticleGroup* grp = m_slots[s];
    if (!grp || !(grp->flags & kParticleGroupRigid) || grp->count == 0) continue;
    RigidState& r = m_rigid[s];
    // The mean velocity and the spin about the centre carry the particles' whole linear and
    // angular momentum; motion of the particles against each other is discarded.
    r.centre = GroupCentre(*grp);
    r.velocity = GroupVelocity(*grp);
    float l = 0, i2 = 0;
    for (int i = grp->first; i < grp->first + grp->count; ++i) {
      const b2Vec2 arm = m_pos[size_t(i)] - r.centre;
      l += b2Cross(arm, m_vel[size_t(i)] - r.velocity);
      i2 += arm.LengthSquared();
    }
    r.omega = i2 > 0 ? l / i2 : 0;
    r.invMass = 1 / (m * float(grp->count));
    // A single particle, or a group heaped on one point, has no arm to turn on, so its spin stays
    // 0 and impulses cannot start one.
    r.invI = i2 > 0 ? 1 / (m * i2) : 0;
    for (int i = grp->first; i < grp->first + grp->count; ++i)
      m_vel[size_t(i)] = r.velocity + b2Cross(r.omega, m_pos[size_t(i)] - r.centre);
  }
}

// While body contacts are being solved, impulses on a rigid group change only m_rigid, and its
// entries in m_vel lag behind. Reading through here gives the current value.
b2Vec2 CSoftParticles::VelocityOf(int a) const {
  const int s = m_rigidOf[size_t(a)];
  if (s < 0) return m_vel[size_t(a)];
  const RigidState& r = m_rigid[size_t(s)];
  return r.velocity + b2Cross(r.omega, m_pos[size_t(a)] - r.centre);
}

// The answer of the particle to an impulse along n, as speed gained per unit. A rigid one answers
// as its whole group, and turns more easily the further its arm lies from n. A wall gives 0 and so
// cannot be moved.
float CSoftParticles::InvMassAt(int a, const b2Vec2& n) const {
  if (m_flags[size_t(a)] & kParticleWall) return 0;
  const int s = m_rigidOf[size_t(a)];
  if (s < 0) return 1 / m_mass;
  const RigidState& r = m_rigid[size_t(s)];
  const float rn = b2Cross(m_pos[size_t(a)] - r.centre, n);
  return r.invMass + r.invI * rn * rn;
}

// The counterpart of InvMassAt: a loose particle changes its own velocity, a rigid one its group's
// motion and spin.
void CSoftParticles::ApplyParticleImpulse(int a, const b2Vec2& impulse) {
  if (m_flags[size_t(a)] & kParticleWall) return;
  const int s = m_rigidOf[size_t(a)];
  if (s < 0) {
    m_vel[size_t(a)] += (1 / m_mass) * impulse;
    return;
  }
  RigidState& r = m_rigid[size_t(s)];
  r.velocity += r.invMass * impulse;
  r.omega += r.invI * b2Cross(m_pos[size_t(a)] - r.centre, impulse);
}

void CSoftParticles::SolveBodyContacts(float h) {
  // No particle goes into a body: its approach is limited to what closes
  // the gap to touching within the sub-step, and the impulse that takes,
  // the body gets back. An overlap already there is undone in part by
  // moving the particle alone, which gives no body a push it did not earn.
  for (const BodyContact& c : m_bodyContacts) {
    const b2Vec2 vb = c.body->GetLinearVelocityFromWorldPoint(c.q);
    const float vn = b2Dot(VelocityOf(c.a) - vb, c.n);
    // The distance is measured from the particle's centre, so it is touching at one radius and
    // overlaps below that.
    const float gap = c.d - m_radius;
    const float particleK = InvMassAt(c.a, c.n);
    // With radius 1 and a centre 0.8 from the surface the gap is -0.2, and half of it, 0.1, is
    // undone. A rigid particle cannot be moved apart from its group, so the group gets the speed
    // that covers this distance in the sub-step.
    if (gap < 0 && particleK > 0) {
      const float push = -kContactBias * gap;
      if (m_rigidOf[size_t(c.a)] < 0) m_pos[size_t(c.a)] += push * c.n;
      else ApplyParticleImpulse(c.a, (push / h / particleK) * c.n);
    }
    // A gap of 0.1 with h 0.01 allows an approach of 10, which ends in touching. With an overlap
    // no approach is allowed.
    const float least = gap >= 0 ? -gap / h : 0.0f;
    if (vn >= least) continue;
    const float rn = b2Cross(c.q - c.body->GetWorldCenter(), c.n);
    const float bodyK = c.invMass + c.invI * rn * rn;
    const float k = particleK + bodyK;
    // A wall particle against a body that cannot move leaves nothing to change, and the division
    // below would have no divisor.
    if (!(k > 0)) continue;
    const float impulse = (least - vn) / k;
    ApplyParticleImpulse(c.a, impulse * c.n);
    if (bodyK > 0) PushBody(c, -impulse * c.n);
  }
  // Copies the groups' changed motion back into m_vel, so the barrier pass reads up-to-date
  // velocities.
  for (int i = 0; i < Count(); ++i)
    if (m_rigidOf[size_t(i)] >= 0) m_vel[size_t(i)] = VelocityOf(i);
}

void CSoftParticles::SolveBarrier(float h) {
  // No particle crosses the line between two barrier particles within the
  // sub-step: one that would moves with the line where it meets it.
  float fastest = 0;
  for (const b2Vec2& v : m_vel) fastest = std::max(fastest, v.LengthSquared());
  // The furthest a particle can get in the sub-step, with a radius to spare. The search box is
  // widened by it to include particles that would only arrive at the line on the way.
  const float reach = std::sqrt(fastest) * h + m_radius;
  for (const SoftParticlePair& p : m_pairs) {
    const size_t a = size_t(p.a), b = size_t(p.b);
    if (!(m_flags[a] & m_flags[b] & kParticleBarrier)) continue;
    const b2Vec2 pa = m_pos[a], pb = m_pos[b], va = m_vel[a], vb = m_vel[b];
    b2AABB box;
    box.lowerBound = b2Min(b2Min(pa, pb), b2Min(pa + h * va, pb + h * vb)) - b2Vec2(reach, reach);
    box.upperBound = b2Max(b2Max(pa, pb), b2Max(pa + h * va, pb + h * vb)) + b2Vec2(reach, reach);
    // A group's own particles may cross the lines inside it; for a pair without a group nobody is
    // exempt.
    const int group = m_group[a];
    ForCellsIn(box, [&](int ci) {
      const size_t c = size_t(ci);
      if (c == a || c == b || (group >= 0 && m_group[c] == group) || (m_flags[c] & kParticleWall)) return;
      // Where c meets the moving line: cross(e0 + de t, f0 + df t) = 0 for t in [0, 1].
      const b2Vec2 e0 = pb - pa, de = h * (vb - va), f0 = m_pos[c] - pa, df = h * (m_vel[c] - va);
      // Coefficients of qa * t * t + qb * t + qc, the cross product written out. It is zero when c
      // lies on the line through the two moving ends.
      const float qa = b2Cross(de, df), qb = b2Cross(e0, df) + b2Cross(de, f0), qc = b2Cross(e0, f0);
      float t = -1;
      if (std::fabs(qa) > b2_epsilon * b2_epsilon) {
        const float disc = qb * qb - 4 * qa * qc;
        if (disc < 0) return;
        const float root = std::sqrt(disc);
        float t0 = (-qb - root) / (2 * qa), t1 = (-qb + root) / (2 * qa);
        if (t0 > t1) std::swap(t0, t1);
        // The earlier meeting counts if it falls within the sub-step; otherwise the later one is
        // tried and tested below.
        t = t0 >= 0 && t0 <= 1 ? t0 : t1;
      } else if (std::fabs(qb) > 0) {
        // Without the square term one division is enough, for instance when the barrier stands
        // still. If qb is zero as well, t stays at -1 and the particle is left alone.
        t = -qc / qb;
      }
      if (!(t >= 0 && t <= 1)) return;
      const b2Vec2 e = e0 + t * de, f = f0 + t * df;
      // Where along the line the meeting takes place, 0 at a and 1 at b. Outside that the particle
      // passes by the end of the barrier.
      const float s = b2Dot(f, e) / b2Max(e.LengthSquared(), b2_epsilon);
      if (s < 0 || s > 1) return;
      // Gives c the velocity the line has at that spot, a blend of its ends: halfway along, their
      // mean. It is written at once, so barriers handled later judge the changed velocity.
      m_vel[c] = va + s * (vb - va);
    });
  }
}

void CSoftParticles::Integrate(float h) {
  // One diameter per sub-step, the critical velocity. Iterations chooses enough sub-steps for the
  // speeds at the start, but forces and its own cap can still leave a particle faster.
  const float limit = m_cellSize / h;
  for (int i = 0; i < Count(); ++i) {
    const size_t a = size_t(i);
    // Clears whatever velocity a wall particle holds, so that nothing builds up in it from step to
    // step.
    if (m_flags[a] & kParticleWall) {
      m_vel[a].SetZero();
      continue;
    }
    if (m_rigidOf[a] >= 0) continue;
    b2Vec2& v = m_vel[a];
    if (!v.IsValid()) {
      v.SetZero();
      m_flags[a] |= kParticleZombie;  // lost to a hostile value: it leaves
      continue;
    }
    const float speed2 = v.LengthSquared();
    if (speed2 > limit * limit) v *= limit / std::sqrt(speed2);
    const b2Vec2 moved = m_pos[a] + h * v;
    if (moved.IsValid()) {
      m_pos[a] = moved;
    } else {
      v.SetZero();
      m_flags[a] |= kParticleZombie;  // beyond any number: it leaves
    }
  }
  // Rigid groups turn and move exactly, their speed limited like a particle's.
  for (size_t s = 0; s < m_slots.size(); ++s) {
    SoftParticleGroup* grp = m_slots[s];
    if (!grp || !(grp->flags & kParticleGroupRigid) || grp->count == 0) continue;
    RigidState& r = m_rigid[s];
    if (!r.velocity.IsValid() || !std::isfinite(r.omega)) {
      r.velocity.SetZero();
      r.omega = 0;
    }
    const float speed2 = r.velocity.LengthSquared();
    if (speed2 > limit * limit) r.velocity *= limit / std::sqrt(speed2);
    // Limits the turn to half a radian in one sub-step.
    r.omega = std::clamp(r.omega, -0.5f / h, 0.5f / h);
    const b2Rot turn(r.omega * h);
    const b2Vec2 centre = r.centre + h * r.velocity;
    for (int i = grp->first; i < grp->first + grp->count; ++i) {
      // Turns the arm about the old centre and sets it down at the new one. Being a true rotation,
      // it keeps the group's shape, which moving each particle along its velocity would slowly
      // stretch.
      const b2Vec2 moved = centre + b2Mul(turn, m_pos[size_t(i)] - r.centre);
      if (moved.IsValid()) m_pos[size_t(i)] = moved;
      else m_flags[size_t(i)] |= kParticleZombie;
      m_vel[size_t(i)] = r.velocity + b2Cross(r.omega, m_pos[size_t(i)] - centre);
    }
    // The group's position is a point carried along, not its centre, so it turns about the centre
    // as the particles do. Position and angle change only here after creation; for a group that is
    // not rigid they keep their starting values.
    grp->position = centre + b2Mul(turn, grp->position - r.centre);
    grp->angle += r.omega * h;
  }
}

void CSoftParticles::MixColours() {
  for (const Contact& c : m_contacts) {
    if (!(m_flags[size_t(c.a)] & m_flags[size_t(c.b)] & kParticleColourMixing)) continue;
    auto& ca = m_colour[size_t(c.a)];
    auto& cb = m_colour[size_t(c.b)];
    for (int k = 0; k < 4; ++k) {
      // A quarter of the difference passes from one to the other, so 0 and 200 become 50 and 150.
      // The sum is kept and both stay between the old values, so no byte wraps. A difference of 1
      // rounds to nothing and remains.
      const int delta = int(std::lround(kColourMixing * float(int(cb[k]) - int(ca[k]))));
      ca[k] = uint8_t(int(ca[k]) + delta);
      cb[k] = uint8_t(int(cb[k]) - delta);
    }
  }
}

// ---- drawing

void CSoftParticles::DrawQuads(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame,
                               bool transformed, float xscale, float yscale, float angle, uint32_t colour) {
  if (!sprite || sprite->m_numb <= 0 || !sprite->m_ppTPE) return;
  const int f = Sprite_WrapFrame(frame, sprite->m_numb);
  const QXTPageEntry* e = sprite->m_ppTPE[f];
  if (!e || !GR_Texture_Exists(e->tp)) return;
  TextureTableEntry* page = GR_Texture_Entry(e->tp);
  if (!page) return;
  // A zero target size draws as 1; the page entry itself is not changed.
  const float tw = e->CropWidth != 0 ? e->CropWidth : 1, th = e->CropHeight != 0 ? e->CropHeight : 1;
  const float u0 = e->x * page->uScale, v0 = e->y * page->vScale;
  const float u1 = (e->x + e->w) * page->uScale, v1 = (e->y + e->h) * page->vScale;
  const float k = 1.0f / m_pWorld->m_scale;
  // The page holds the sprite with its borders trimmed, so the origin is measured from the trimmed
  // image's corner instead of the full frame's.
  const float ox = float(sprite->m_xOrigin - e->XOffset), oy = float(sprite->m_yOrigin - e->YOffset);
  const float lx = ox * xscale, rx = (tw - ox) * xscale, ty = oy * yscale, by = (th - oy) * yscale;
  const bool turn = std::fabs(angle) >= 0.001f;
  const float ca = std::cos(angle), sa = std::sin(angle);
  std::vector<int> chosen;
  for (int i = 0; i < Count(); ++i) {
    const uint32_t fl = m_flags[size_t(i)];
    // Particles without flags are drawn whatever the mask; others need at least one bit in common
    // with it.
    if (fl != 0 && (fl & typeMask) == 0) continue;
    if (category != 0 && m_user[size_t(i)] != category) continue;
    chosen.push_back(i);
  }
  // A quad takes six vertices. At least one quad a batch keeps the loop below moving even if the
  // limit is smaller than that.
  const int perBatch = std::max(1, Graphics::GetMaxDynamicVertexCount() / 6);
  for (size_t start = 0; start < chosen.size(); start += size_t(perBatch)) {
    const int quads = static_cast<int>(std::min(chosen.size() - start, size_t(perBatch)));
    auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, page->texture, sizeof(Vertex24), quads * 6));
    if (!v) return;
    for (int q = 0; q < quads; ++q) {
      const size_t i = size_t(chosen[start + size_t(q)]);
      const float px = m_pos[i].x * k, py = m_pos[i].y * k;
      const auto& c = m_colour[i];
      // The plain drawing uses each particle's own colour, packed with the first channel lowest.
      // The transformed one gives all quads the colour passed in.
      const uint32_t vc = transformed ? colour : (c[0] | (c[1] << 8) | (c[2] << 16) | (uint32_t(c[3]) << 24));
      float cx[4], cy[4];
      if (transformed) {
        const float dx[4] = {-lx, rx, rx, -lx}, dy[4] = {-ty, -ty, by, by};
        for (int n = 0; n < 4; ++n) {
          // A positive angle turns towards smaller y: at a quarter turn the corner offset (1, 0)
          // goes to (0, -1).
          cx[n] = turn ? px + ca * dx[n] + sa * dy[n] : px + dx[n];
          cy[n] = turn ? py - sa * dx[n] + ca * dy[n] : py + dy[n];
        }
      } else {
        const float left = px + (e->XOffset - sprite->m_xOrigin), top = py + (e->YOffset - sprite->m_yOrigin);
        cx[0] = cx[3] = left;
        cx[1] = cx[2] = left + tw;
        cy[0] = cy[1] = top;
        cy[2] = cy[3] = top + th;
      }
      const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
      // Two triangles that share the diagonal between corners 0 and 2.
      const int corner[6] = {0, 1, 2, 2, 3, 0};
      for (int n = 0; n < 6; ++n) {
        const int m = corner[n];
        v[q * 6 + n] = Vertex24{cx[m], cy[m], GR_Depth, vc, us[m], vs[m]};
      }
    }
  }
}

void CSoftParticles::DrawParticles(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame) {
  DrawQuads(typeMask, category, sprite, frame, false, 1, 1, 0, 0);
}

void CSoftParticles::DrawParticlesExt(uint32_t typeMask, int32_t category, const CSprite* sprite, int frame,
                                      float xscale, float yscale, float angle, uint32_t colour, float alpha) {
  const float a = std::isfinite(alpha) ? std::clamp(alpha * 255.0f, 0.0f, 255.0f) : 0.0f;
  // The top byte of the colour passed in is replaced, so only the separate alpha counts.
  const uint32_t c = (uint32_t(a) << 24) | (colour & 0xFFFFFF);
  if (!Physics_Finite({xscale, yscale, angle})) return;
  DrawQuads(typeMask, category, sprite, frame, true, xscale, yscale, angle, c);
}
