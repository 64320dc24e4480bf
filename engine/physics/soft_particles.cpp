// soft_particles.cpp -- the particle store of a physics world: creation and
// groups, deletion by index, group or region, the step (gravity, pressure
// between neighbours, rigid groups, push-out from fixtures), buffer export
// and drawing as sprite quads.
#include "engine/physics/soft_particles.h"

#include <algorithm>
#include <cmath>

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

std::array<uint8_t, 4> Colour(uint32_t colour, float alpha) {
  const float a = std::isfinite(alpha) ? std::clamp(alpha, 0.0f, 1.0f) : 0.0f;
  return {uint8_t(colour & 0xFF), uint8_t((colour >> 8) & 0xFF), uint8_t((colour >> 16) & 0xFF),
          uint8_t(a * 255)};
}

// Moves p (body-local) out of one shape child to the particle radius r;
// false when it is clear already. n gets the local outward normal.
bool PushOut(const b2Shape* shape, int child, float r, b2Vec2& p, b2Vec2& n) {
  switch (shape->GetType()) {
    case b2Shape::e_circle: {
      const auto* c = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 d = p - c->m_p;
      const float reach = c->m_radius + r;
      const float dist = d.Length();
      if (dist >= reach) return false;
      n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(0, -1);
      p = c->m_p + reach * n;
      return true;
    }
    case b2Shape::e_polygon: {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      const float reach = r + poly->m_radius;
      int best = 0;
      float bestSep = -b2_maxFloat;
      for (int i = 0; i < poly->m_count; ++i) {
        const float s = b2Dot(poly->m_normals[i], p - poly->m_vertices[i]);
        if (s > bestSep) {
          bestSep = s;
          best = i;
        }
      }
      if (poly->m_count < 3 || bestSep >= reach) return false;
      if (bestSep > 0) {
        // Outside a face but within reach: clear only if near the face itself.
        const b2Vec2 a = poly->m_vertices[best], b = poly->m_vertices[(best + 1) % poly->m_count];
        const b2Vec2 e = b - a;
        const float t = b2Dot(p - a, e) / b2Max(e.LengthSquared(), b2_epsilon);
        if (t < 0 || t > 1) {
          const b2Vec2 q = t < 0 ? a : b;
          const b2Vec2 d = p - q;
          const float dist = d.Length();
          if (dist >= reach) return false;
          n = dist > b2_epsilon ? (1.0f / dist) * d : poly->m_normals[best];
          p = q + reach * n;
          return true;
        }
      }
      n = poly->m_normals[best];
      p += (reach - bestSep) * n;
      return true;
    }
    case b2Shape::e_edge:
    case b2Shape::e_chain: {
      b2EdgeShape edge;
      if (shape->GetType() == b2Shape::e_chain) static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, child);
      else edge = *static_cast<const b2EdgeShape*>(shape);
      const b2Vec2 e = edge.m_vertex2 - edge.m_vertex1;
      const float t = b2Clamp(b2Dot(p - edge.m_vertex1, e) / b2Max(e.LengthSquared(), b2_epsilon), 0.0f, 1.0f);
      const b2Vec2 q = edge.m_vertex1 + t * e;
      const b2Vec2 d = p - q;
      const float reach = r + edge.m_radius;
      const float dist = d.Length();
      if (dist >= reach) return false;
      n = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(e.y, -e.x);
      n.Normalize();
      p = q + reach * n;
      return true;
    }
    default: return false;
  }
}

struct FixtureCollector : b2QueryCallback {
  std::vector<b2Fixture*> found;
  bool ReportFixture(b2Fixture* f) override {
    if (!f->IsSensor()) found.push_back(f);
    return true;
  }
};

}  // namespace

CSoftParticles::CSoftParticles(CPhysicsWorld* world) : m_pWorld(world) {}

CSoftParticles::~CSoftParticles() {
  for (SoftParticleGroup* g : m_slots) delete g;
}

int CSoftParticles::Capacity() const {
  return m_maxCount > 0 ? std::min(m_maxCount, kParticleHardCap) : kParticleHardCap;
}

float CSoftParticles::ParticleMass() const {
  const float stride = 0.75f * 2 * m_radius;
  return m_density * stride * stride;
}

int CSoftParticles::Add(uint32_t flags, const b2Vec2& p, const b2Vec2& v, const std::array<uint8_t, 4>& colour,
                        int32_t user, int group) {
  if (Count() >= Capacity() || !p.IsValid() || !v.IsValid()) return -1;
  m_pos.push_back(p);
  m_vel.push_back(v);
  m_flags.push_back(flags);
  m_colour.push_back(colour);
  m_user.push_back(user);
  m_group.push_back(group);
  return Count() - 1;
}

int CSoftParticles::CreateParticle(uint32_t flags, float x, float y, float vx, float vy, uint32_t colour, float alpha,
                                   int32_t category) {
  const float s = m_pWorld->m_scale;
  return Add(flags, b2Vec2(x * s, y * s), b2Vec2(vx * s, vy * s), Colour(colour, alpha), category, -1);
}

void CSoftParticles::DeleteParticle(int index) {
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
  m_def.circleRadius = std::fabs(radius * m_pWorld->m_scale);
}

void CSoftParticles::ParticleGroupBox(float halfWidth, float halfHeight) {
  const float s = m_pWorld->m_scale;
  const float hw = (halfWidth != 0 ? halfWidth : 1) * s, hh = (halfHeight != 0 ? halfHeight : 1) * s;
  m_def.shape = GroupDef::Polygon;
  m_def.points = {b2Vec2(-hw, -hh), b2Vec2(hw, -hh), b2Vec2(hw, hh), b2Vec2(-hw, hh)};
}

void CSoftParticles::ParticleGroupPoly() {
  m_def.shape = GroupDef::Polygon;
  m_def.points.clear();
}

void CSoftParticles::ParticleGroupAddPoint(float x, float y) {
  if (m_def.shape != GroupDef::Polygon || m_def.points.size() >= size_t(kPhysicsMaxPolygonPoints)) return;
  m_def.points.emplace_back(x * m_pWorld->m_scale, y * m_pWorld->m_scale);
}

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
  if (!shape || !m_def.position.IsValid() || !std::isfinite(m_def.angle) || !m_def.velocity.IsValid() ||
      !std::isfinite(m_def.angularVelocity) || !(m_radius > 0))
    return -1;
  int slot = -1;
  for (size_t i = 0; i < m_slots.size(); ++i)
    if (!m_slots[i]) {
      slot = static_cast<int>(i);
      break;
    }
  if (slot < 0) {
    slot = static_cast<int>(m_slots.size());
    m_slots.resize((m_slots.size() * 3 + 3) / 2, nullptr);
  }
  auto* g = new SoftParticleGroup();
  g->first = Count();
  g->flags = m_def.groupFlags;
  g->strength = m_def.strength;
  g->position = m_def.position;
  g->angle = m_def.angle;
  g->userData = m_def.userData;
  m_slots[size_t(slot)] = g;

  // Fill the shape's box on a grid of 0.75 diameters, aligned to the world.
  const b2Transform xf(m_def.position, b2Rot(m_def.angle));
  b2AABB box;
  shape->ComputeAABB(&box, xf, 0);
  const float stride = 0.75f * 2 * m_radius;
  int64_t visited = 0;
  for (float y = std::floor(box.lowerBound.y / stride) * stride; y < box.upperBound.y; y += stride) {
    for (float x = std::floor(box.lowerBound.x / stride) * stride; x < box.upperBound.x; x += stride) {
      if (++visited > kFillVisitLimit || Count() >= Capacity()) break;
      const b2Vec2 p(x, y);
      if (!shape->TestPoint(xf, p)) continue;
      const b2Vec2 v = m_def.velocity + b2Cross(m_def.angularVelocity, p - m_def.position);
      Add(m_def.flags, p, v, m_def.colour, m_def.userData, slot);
    }
    if (visited > kFillVisitLimit || Count() >= Capacity()) break;
  }
  g->count = Count() - g->first;
  return slot;
}

SoftParticleGroup* CSoftParticles::GetParticleGroup(int index) const {
  return index >= 0 && index < static_cast<int>(m_slots.size()) ? m_slots[size_t(index)] : nullptr;
}

void CSoftParticles::Reorder(const std::vector<int>& order) {
  // order names the particles to keep, in their new order.
  auto apply = [&order](auto& v) {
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
  RegroupRanges();
}

void CSoftParticles::RegroupRanges() {
  for (SoftParticleGroup* g : m_slots)
    if (g) g->count = 0;
  for (int i = Count() - 1; i >= 0; --i) {
    SoftParticleGroup* g = GetParticleGroup(m_group[size_t(i)]);
    if (!g) continue;
    g->first = i;
    ++g->count;
  }
  for (SoftParticleGroup* g : m_slots)
    if (g && g->count == 0) g->first = Count();
}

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
  for (int& g : m_group)
    if (g == b) g = a;
  delete gb;
  m_slots[size_t(b)] = nullptr;
  Reorder(order);
}

void CSoftParticles::DeleteParticleGroup(int index) {
  SoftParticleGroup* g = GetParticleGroup(index);
  if (!g) return;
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
  if (!Physics_Finite({x, y, hw, hh}) || hw <= 0 || hh <= 0) return;
  b2PolygonShape box;
  box.SetAsBox(hw, hh);
  DestroyInShape(box, b2Transform(b2Vec2(x * s, y * s), b2Rot(0)));
}

void CSoftParticles::DeleteParticlePolyRegion(const float* points, int count) {
  const float s = m_pWorld->m_scale;
  std::vector<b2Vec2> pts;
  for (int i = 0; i < count && i < kPhysicsMaxPolygonPoints; ++i) pts.emplace_back(points[2 * i] * s, points[2 * i + 1] * s);
  for (const b2Vec2& p : pts)
    if (!p.IsValid()) return;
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
  for (int i = 0; i < Count(); ++i)
    if (category == 0 || m_user[size_t(i)] == category) m_flags[size_t(i)] = flags;
}

void CSoftParticles::SetParticleGroupFlags(int group, uint32_t flags) {
  if (SoftParticleGroup* g = GetParticleGroup(group)) g->flags = flags;
}

uint32_t CSoftParticles::GetParticleGroupFlags(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  return g ? g->flags : 0;
}

// ---- buffers

void CSoftParticles::WriteData(IBuffer* buffer, uint32_t dataFlags, int first, int count) {
  if (!buffer || count <= 0 || first < 0 || first + count > Count()) return;
  const int cursor = buffer->m_Cursor;
  const float k = 1.0f / m_pWorld->m_scale;
  RValue v{};
  auto put = [&](eBuffer_Type type, double value) {
    RValue_SetReal(&v, value);
    buffer->Write(type, &v);
  };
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
  for (int i = g->first; i < g->first + g->count; ++i) inertia += ParticleMass() * (m_pos[size_t(i)] - c).LengthSquared();
  return inertia;
}

float CSoftParticles::GetParticleGroupOmega(int group) const {
  const SoftParticleGroup* g = GetParticleGroup(group);
  if (!g || g->count == 0) return 0;
  const b2Vec2 c = GroupCentre(*g), vc = GroupVelocity(*g);
  float l = 0, i2 = 0;
  for (int i = g->first; i < g->first + g->count; ++i) {
    const b2Vec2 r = m_pos[size_t(i)] - c;
    l += b2Cross(r, m_vel[size_t(i)] - vc);
    i2 += r.LengthSquared();
  }
  return i2 > 0 ? l / i2 * kPhysicsRadToDeg : 0;
}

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
  std::vector<int> keep;
  keep.reserve(size_t(Count()));
  for (int i = 0; i < Count(); ++i)
    if (!(m_flags[size_t(i)] & kParticleZombie)) keep.push_back(i);
  if (static_cast<int>(keep.size()) == Count()) return;
  Reorder(keep);
  // A group left empty goes, and its slot is free again.
  for (size_t s = 0; s < m_slots.size(); ++s)
    if (m_slots[s] && m_slots[s]->count == 0) {
      delete m_slots[s];
      m_slots[s] = nullptr;
    }
}

void CSoftParticles::Step(float dt) {
  Compact();
  const int n = Count();
  if (n == 0 || !(dt > 0)) return;
  const b2Vec2 g = m_gravityScale * m_pWorld->m_pWorld->GetGravity();
  for (int i = 0; i < n; ++i)
    if (!(m_flags[size_t(i)] & kParticleWall)) m_vel[size_t(i)] += dt * g;

  // Neighbours on a grid of one diameter: overlapping pairs are pushed
  // apart and their approach damped.
  const float diameter = 2 * m_radius;
  std::vector<std::pair<int64_t, int>> cells(static_cast<size_t>(n));
  auto cellOf = [diameter](const b2Vec2& p) {
    return std::pair<int64_t, int64_t>(int64_t(std::floor(p.x / diameter)), int64_t(std::floor(p.y / diameter)));
  };
  auto key = [](int64_t cx, int64_t cy) { return (cy << 32) ^ (cx & 0xFFFFFFFF); };
  for (int i = 0; i < n; ++i) {
    auto [cx, cy] = cellOf(m_pos[size_t(i)]);
    cells[size_t(i)] = {key(cx, cy), i};
  }
  std::sort(cells.begin(), cells.end());
  const float damping = b2Clamp(m_damping, 0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    auto [cx, cy] = cellOf(m_pos[size_t(i)]);
    for (int64_t dy = -1; dy <= 1; ++dy)
      for (int64_t dx = -1; dx <= 1; ++dx) {
        const int64_t k = key(cx + dx, cy + dy);
        auto it = std::lower_bound(cells.begin(), cells.end(), std::pair<int64_t, int>(k, -1));
        for (; it != cells.end() && it->first == k; ++it) {
          const int j = it->second;
          if (j <= i) continue;
          const size_t a = size_t(i), b = size_t(j);
          b2Vec2 d = m_pos[b] - m_pos[a];
          const float dist2 = d.LengthSquared();
          if (dist2 >= diameter * diameter) continue;
          const float dist = std::sqrt(dist2);
          const b2Vec2 normal = dist > b2_epsilon ? (1.0f / dist) * d : b2Vec2(0, 1);
          const float overlap = diameter - dist;
          const bool wallA = m_flags[a] & kParticleWall, wallB = m_flags[b] & kParticleWall;
          if (wallA && wallB) continue;
          const float shareA = wallA ? 0.0f : wallB ? 1.0f : 0.5f;
          const float shareB = 1.0f - shareA;
          const b2Vec2 push = (0.5f * overlap) * normal;
          m_pos[a] -= shareA * push;
          m_pos[b] += shareB * push;
          const float vn = b2Dot(m_vel[b] - m_vel[a], normal);
          if (vn < 0) {
            const b2Vec2 dv = (damping * vn) * normal;
            m_vel[a] += shareA * dv;
            m_vel[b] -= shareB * dv;
          }
          if ((m_flags[a] | m_flags[b]) & kParticleViscous) {
            const b2Vec2 rel = (0.1f * (1 - dist / diameter)) * (m_vel[b] - m_vel[a]);
            m_vel[a] += shareA * rel;
            m_vel[b] -= shareB * rel;
          }
        }
      }
  }

  // Rigid groups move as one body: the mean velocity and turn.
  for (size_t s = 0; s < m_slots.size(); ++s) {
    SoftParticleGroup* grp = m_slots[s];
    if (!grp || !(grp->flags & kParticleGroupRigid) || grp->count == 0) continue;
    const b2Vec2 c = GroupCentre(*grp), vc = GroupVelocity(*grp);
    const float omega = GetParticleGroupOmega(int(s)) * kPhysicsDegToRad;
    for (int i = grp->first; i < grp->first + grp->count; ++i)
      m_vel[size_t(i)] = vc + b2Cross(omega, m_pos[size_t(i)] - c);
    grp->position += dt * vc;
    grp->angle += dt * omega;
  }

  for (int i = 0; i < n; ++i)
    if (!(m_flags[size_t(i)] & kParticleWall)) m_pos[size_t(i)] += dt * m_vel[size_t(i)];
  PushOutOfFixtures();
}

void CSoftParticles::PushOutOfFixtures() {
  FixtureCollector collector;
  for (int i = 0; i < Count(); ++i) {
    const size_t a = size_t(i);
    if (m_flags[a] & kParticleWall) continue;
    b2AABB box;
    box.lowerBound = m_pos[a] - b2Vec2(m_radius, m_radius);
    box.upperBound = m_pos[a] + b2Vec2(m_radius, m_radius);
    collector.found.clear();
    m_pWorld->m_pWorld->QueryAABB(&collector, box);
    for (b2Fixture* f : collector.found) {
      b2Body* body = f->GetBody();
      const b2Transform& xf = body->GetTransform();
      const b2Shape* shape = f->GetShape();
      for (int child = 0; child < shape->GetChildCount(); ++child) {
        b2Vec2 local = b2MulT(xf, m_pos[a]);
        b2Vec2 normal;
        if (!PushOut(shape, child, m_radius, local, normal)) continue;
        m_pos[a] = b2Mul(xf, local);
        const b2Vec2 n = b2Mul(xf.q, normal);
        const b2Vec2 vb = body->GetLinearVelocityFromWorldPoint(m_pos[a]);
        b2Vec2 rel = m_vel[a] - vb;
        const float rn = b2Dot(rel, n);
        if (rn < 0) rel -= rn * n;
        m_vel[a] = vb + rel;
      }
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
  const float ox = float(sprite->m_xOrigin - e->XOffset), oy = float(sprite->m_yOrigin - e->YOffset);
  const float lx = ox * xscale, rx = (tw - ox) * xscale, ty = oy * yscale, by = (th - oy) * yscale;
  const bool turn = std::fabs(angle) >= 0.001f;
  const float ca = std::cos(angle), sa = std::sin(angle);
  std::vector<int> chosen;
  for (int i = 0; i < Count(); ++i) {
    const uint32_t fl = m_flags[size_t(i)];
    if (fl != 0 && (fl & typeMask) == 0) continue;
    if (category != 0 && m_user[size_t(i)] != category) continue;
    chosen.push_back(i);
  }
  const int perBatch = std::max(1, Graphics::GetMaxDynamicVertexCount() / 6);
  for (size_t start = 0; start < chosen.size(); start += size_t(perBatch)) {
    const int quads = static_cast<int>(std::min(chosen.size() - start, size_t(perBatch)));
    auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, page->texture, sizeof(Vertex24), quads * 6));
    if (!v) return;
    for (int q = 0; q < quads; ++q) {
      const size_t i = size_t(chosen[start + size_t(q)]);
      const float px = m_pos[i].x * k, py = m_pos[i].y * k;
      const auto& c = m_colour[i];
      const uint32_t vc = transformed ? colour : (c[0] | (c[1] << 8) | (c[2] << 16) | (uint32_t(c[3]) << 24));
      float cx[4], cy[4];
      if (transformed) {
        const float dx[4] = {-lx, rx, rx, -lx}, dy[4] = {-ty, -ty, by, by};
        for (int n = 0; n < 4; ++n) {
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
  const uint32_t c = (uint32_t(a) << 24) | (colour & 0xFFFFFF);
  if (!Physics_Finite({xscale, yscale, angle})) return;
  DrawQuads(typeMask, category, sprite, frame, true, xscale, yscale, angle, c);
}
