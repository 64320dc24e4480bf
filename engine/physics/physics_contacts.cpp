// physics_contacts.cpp -- the contacts of a step: the listener records them
// (sensors when they begin, solid contacts after each solve), one entry per
// fixture pair with up to eight manifolds; after the steps each entry runs
// the Collision event of both instances, newest pair first.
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
  for (int k = 0; k < manifoldCount; ++k) n += manifolds[k].pointCount;
  return n;
}

bool PhysicsContactEntry::FindPoint(int n, int* manifold, int* local) const {
  if (n < 0) return false;
  int before = 0;
  for (int k = 0; k < manifoldCount; ++k) {
    if (before + manifolds[k].pointCount > n) {
      *manifold = k;
      *local = n - before;
      return true;
    }
    before += manifolds[k].pointCount;
  }
  return false;
}

void ContactsStack::Push(b2Contact* contact) {
  b2WorldManifold wm;
  contact->GetWorldManifold(&wm);
  PhysicsWorldManifold record;
  record.normal = wm.normal;
  record.points[0] = wm.points[0];
  record.points[1] = wm.points[1];
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  for (int i = 0; i < m_count; ++i) {
    PhysicsContactEntry& e = m_entries[size_t(i)];
    if (!((e.fixtureA == a && e.fixtureB == b) || (e.fixtureA == b && e.fixtureB == a))) continue;
    if (e.manifoldCount >= kPhysicsMaxManifolds) {
      dbg_csol->Output("WARNING: Too many manifolds in collision\n");
      return;
    }
    e.manifolds[e.manifoldCount] = *contact->GetManifold();
    e.worldManifolds[e.manifoldCount] = record;
    ++e.manifoldCount;
    return;
  }
  if (m_count == static_cast<int>(m_entries.size())) m_entries.resize(m_entries.size() + 10);
  PhysicsContactEntry& e = m_entries[size_t(m_count++)];
  e.manifoldCount = 1;
  e.fixtureA = a;
  e.fixtureB = b;
  e.manifolds[0] = *contact->GetManifold();
  e.worldManifolds[0] = record;
}

PhysicsContactEntry* ContactsStack::Pop() {
  if (m_count <= 0) return nullptr;
  return &m_entries[size_t(--m_count)];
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
      // The first event may have destroyed either body: its fixtures are
      // cleared from the entry then.
      if (m_pCurrentContact && e->fixtureA && e->fixtureB) Perform_Event(ib, ia, EVENT_COLLISION, objectA);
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
  x = e->worldManifolds[m].points[local].x * (1.0f / m_scale);
  y = e->worldManifolds[m].points[local].y * (1.0f / m_scale);
  return true;
}

bool CPhysicsWorld::GetCurrentContactNormal(CInstance* i, int n, float& x, float& y) const {
  const PhysicsContactEntry* e = GetValidCollisionData(i);
  int m = 0, local = 0;
  if (!e || !e->FindPoint(n, &m, &local)) return false;
  x = e->worldManifolds[m].normal.x;
  y = e->worldManifolds[m].normal.y;
  return true;
}
