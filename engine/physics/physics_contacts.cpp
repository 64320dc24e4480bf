// physics_contacts.cpp -- the contacts of a step: the listener records them
// (sensors when they begin, solid contacts after each solve), one entry per
// fixture pair with up to eight manifolds; after the steps each entry runs
// the Collision event of both instances, newest pair first.
#include <utility>

#include "engine/core/console.h"
#include "engine/object/event.h"
#include "engine/object/instance.h"
#include "engine/physics/physics_world.h"

void CRunnerContactListener::BeginContact(b2Contact* contact) {
  if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
    m_pWorld->RegisterContactResult(contact);
}

void CRunnerContactListener::PostSolve(b2Contact* contact, const b2ContactImpulse*) {
  m_pWorld->RegisterContactResult(contact);
}

int PhysicsContactEntry::PointCount() const {
  int n = 0;
  for (int k = 0; k < manifoldCount; ++k) n += manifolds[k].manifold.pointCount;
  return n;
}

bool PhysicsContactEntry::FindPoint(int n, int* manifold, int* local) const {
  if (n < 0) return false;
  int before = 0;
  for (int k = 0; k < manifoldCount; ++k) {
    if (before + manifolds[k].manifold.pointCount > n) {
      *manifold = k;
      *local = n - before;
      return true;
    }
    before += manifolds[k].manifold.pointCount;
  }
  return false;
}

const PhysicsWorldManifold& PhysicsContactEntry::WorldManifold(int m) const {
  PhysicsWorldManifold& w = m_world[m];
  const auto bit = static_cast<uint8_t>(1u << m);
  if ((m_workedOut & bit) == 0) {
    // As the library's contact works it out from its bodies and shapes.
    const PhysicsRecordedManifold& r = manifolds[m];
    b2WorldManifold wm;
    wm.Initialize(&r.manifold, r.placeA, r.radiusA, r.placeB, r.radiusB);
    w.normal = wm.normal;
    w.points[0] = wm.points[0];
    w.points[1] = wm.points[1];
    m_workedOut = static_cast<uint8_t>(m_workedOut | bit);
  }
  return w;
}

namespace {

// A hash of the unordered pair.
uint64_t PairHash(const b2Fixture* a, const b2Fixture* b) {
  uint64_t x = reinterpret_cast<uintptr_t>(a), y = reinterpret_cast<uintptr_t>(b);
  if (x > y) std::swap(x, y);
  uint64_t h = (x ^ (y * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
  return h ^ (h >> 29);
}

bool SamePair(const PhysicsContactEntry& e, const b2Fixture* a, const b2Fixture* b) {
  return (e.fixtureA == a && e.fixtureB == b) || (e.fixtureA == b && e.fixtureB == a);
}

}  // namespace

ContactsStack::Slot& ContactsStack::Find(const b2Fixture* a, const b2Fixture* b) {
  const uint64_t h = PairHash(a, b);
  const uint16_t tag = uint16_t(h >> 48);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
    Slot& s = m_slots[i];
    if (s.generation != m_generation) return s;
    if (s.tag == tag && s.entry < uint32_t(m_count) && SamePair(m_entries[s.entry], a, b)) return s;
  }
}

void ContactsStack::Rehash(size_t slots) {
  m_slots.assign(slots, Slot{});
  m_generation = 1;
  for (int i = 0; i < m_count; ++i) {
    const PhysicsContactEntry& e = m_entries[size_t(i)];
    if (!e.fixtureA || !e.fixtureB) continue;  // its fixture went: no push can name it
    Slot& s = Find(e.fixtureA, e.fixtureB);
    s = Slot{uint32_t(i), m_generation, uint16_t(PairHash(e.fixtureA, e.fixtureB) >> 48)};
  }
}

void ContactsStack::Clear() {
  m_count = 0;
  if (++m_generation == 0) Rehash(m_slots.size());
}

namespace {

void Record(PhysicsRecordedManifold* r, b2Contact* contact, const b2Fixture* a, const b2Fixture* b) {
  r->manifold = *contact->GetManifold();
  r->placeA = a->GetBody()->GetTransform();
  r->placeB = b->GetBody()->GetTransform();
  r->radiusA = a->GetShape()->m_radius;
  r->radiusB = b->GetShape()->m_radius;
}

}  // namespace

void ContactsStack::Push(b2Contact* contact) {
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  Slot& slot = Find(a, b);
  if (slot.generation == m_generation) {
    PhysicsContactEntry& e = m_entries[slot.entry];
    if (e.manifoldCount >= kPhysicsMaxManifolds) {
      dbg_csol->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    Record(&e.manifolds[e.manifoldCount], contact, a, b);
    ++e.manifoldCount;
    return;
  }
  if (m_count == static_cast<int>(m_entries.size())) m_entries.resize(m_entries.size() * 2);
  const int index = m_count++;
  PhysicsContactEntry& e = m_entries[size_t(index)];
  e.manifoldCount = 1;
  e.fixtureA = a;
  e.fixtureB = b;
  e.m_workedOut = 0;
  Record(&e.manifolds[0], contact, a, b);
  slot = Slot{uint32_t(index), m_generation, uint16_t(PairHash(a, b) >> 48)};
  if (size_t(m_count) * 2 > m_slots.size()) Rehash(m_slots.size() * 2);
}

PhysicsContactEntry* ContactsStack::Pop() {
  if (m_count <= 0) return nullptr;
  PhysicsContactEntry* e = &m_entries[size_t(--m_count)];
  if (m_count == 0) Clear();  // the table names only entries still held
  return e;
}

void CPhysicsWorld::InvalidateFixture(b2Fixture* fixture) {
  for (int i = 0; i < m_contacts.Count(); ++i) {
    PhysicsContactEntry& e = m_contacts.At(i);
    if (e.fixtureA == fixture) e.fixtureA = nullptr;
    if (e.fixtureB == fixture) e.fixtureB = nullptr;
  }
  // The entry whose events run now: its queries stop answering.
  if (m_pCurrentContact) {
    if (m_pCurrentContact->fixtureA == fixture) m_pCurrentContact->fixtureA = nullptr;
    if (m_pCurrentContact->fixtureB == fixture) m_pCurrentContact->fixtureB = nullptr;
  }
}

void CPhysicsWorld::DispatchContactEvents() {
  while (PhysicsContactEntry* e = m_contacts.Pop()) {
    if (!e->fixtureA || !e->fixtureB) continue;
    b2Body* ba = e->fixtureA->GetBody();
    b2Body* bb = e->fixtureB->GetBody();
    if (!ba || !bb) continue;
    auto* ia = reinterpret_cast<CInstance*>(ba->GetUserData().pointer);
    auto* ib = reinterpret_cast<CInstance*>(bb->GetUserData().pointer);
    m_pCurrentContact = e;
    if (ia && ib) {
      const int objectB = ib->m_objectIndex;
      const int objectA = ia->m_objectIndex;
      Perform_Event(ia, ib, EVENT_COLLISION, objectB);
      // Both events run even when the first removed a fixture of the pair:
      // only later entries that name it are skipped. The entry's fixtures
      // are cleared then, so the contact queries of the second event answer
      // nothing; the instances themselves live to the end of the step.
      Perform_Event(ib, ia, EVENT_COLLISION, objectA);
    }
    m_pCurrentContact = nullptr;
  }
}

PhysicsContactEntry* CPhysicsWorld::GetValidCollisionData(CInstance* i) const {
  PhysicsContactEntry* e = m_pCurrentContact;
  if (!e || !i || !e->fixtureA || !e->fixtureB) return nullptr;
  const auto ua = reinterpret_cast<CInstance*>(e->fixtureA->GetBody()->GetUserData().pointer);
  const auto ub = reinterpret_cast<CInstance*>(e->fixtureB->GetBody()->GetUserData().pointer);
  return (ua == i || ub == i) ? e : nullptr;
}

int CPhysicsWorld::GetCurrentContactPointCount(CInstance* i) const {
  const PhysicsContactEntry* e = GetValidCollisionData(i);
  return e ? e->PointCount() : 0;
}

bool CPhysicsWorld::GetCurrentContactPosition(CInstance* i, int n, float& x, float& y) const {
  const PhysicsContactEntry* e = GetValidCollisionData(i);
  int m = 0, local = 0;
  if (!e || !e->FindPoint(n, &m, &local)) return false;
  const b2Vec2 p = e->WorldManifold(m).points[local];
  x = p.x * (1.0f / m_scale);
  y = p.y * (1.0f / m_scale);
  return true;
}

bool CPhysicsWorld::GetCurrentContactNormal(CInstance* i, int n, float& x, float& y) const {
  const PhysicsContactEntry* e = GetValidCollisionData(i);
  int m = 0, local = 0;
  if (!e || !e->FindPoint(n, &m, &local)) return false;
  const b2Vec2 normal = e->WorldManifold(m).normal;
  x = normal.x;
  y = normal.y;
  return true;
}
