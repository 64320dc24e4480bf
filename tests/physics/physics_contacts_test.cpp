// physics_contacts_test.cpp -- contacts become Collision events: resting
// bodies until they sleep, the eight-manifold cap, sensors without points,
// point numbering across manifolds, bodies destroyed inside an event, and one
// entry per touching pair in a step of many.
#include <cstdint>
#include <cstring>
#include <set>

#include "engine/builtins/variables_physics.h"
#include "engine/object/event.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

struct PhysicsContacts : PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    box = PhysicsObject();
    ground = PhysicsObject();
    Record(box, EVENT_COLLISION, ground);
    Record(ground, EVENT_COLLISION, box);
    world->SetGravity(0, 10);
  }
  // A dynamic box resting on a wide static ground.
  void Scene() {
    b = Add(box, 100, 92);
    g = Add(ground, 100, 108);
    BindBox(b, 1);
    BindBox(g, 0, 100, 8);
  }
  int Collisions() const {
    int n = 0;
    for (const auto& r : object_test::g_ran) n += r.type == EVENT_COLLISION;
    return n;
  }
  int box = 0, ground = 0;
  CInstance* b = nullptr;
  CInstance* g = nullptr;
};

TEST_F(PhysicsContacts, RestingBoxesRunEventsEveryStepUntilAsleep) {
  Scene();
  int steps = 0;
  while (Body(b)->IsAwake() && steps < 600) {
    object_test::g_ran.clear();
    world->Update(60, false);
    ++steps;
    if (Body(b)->IsAwake() && steps > 5) {
      // One entry per step: the box's event, then the ground's.
      ASSERT_EQ(Collisions(), 2) << steps;
      EXPECT_EQ(object_test::g_ran[0].number, object_test::g_ran[0].object == box ? ground : box);
    }
  }
  ASSERT_LT(steps, 600);
  for (int k = 0; k < 5; ++k) {
    object_test::g_ran.clear();
    world->Update(60, false);
    EXPECT_EQ(Collisions(), 0);
  }
}

TEST_F(PhysicsContacts, OneFixturePairKeepsAtMostEightManifolds) {
  Scene();
  for (int k = 0; k < 10; ++k) world->Update(60, false);  // touching, still awake
  world->m_updateSpeed = 600;  // ten library steps per game step
  int manifolds = -1;
  static CPhysicsWorld* current;
  static int* seen;
  current = world;
  seen = &manifolds;
  object_test::g_onRun = [](CInstance*, CInstance*) { *seen = current->m_pCurrentContact->manifoldCount; };
  world->Update(60, false);
  EXPECT_EQ(manifolds, kPhysicsMaxManifolds);
  EXPECT_EQ(Collisions(), 2 * 10 + 2);
}

TEST_F(PhysicsContacts, SensorRunsOneEventPairWithoutPoints) {
  b = Add(box, 100, 60);
  g = Add(ground, 100, 108);
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetBoxShape(0.8f, 0.8f);
  f->m_def.density = 1;
  f->m_def.isSensor = true;
  world->CreateBody(f, b, 0, 0);
  BindBox(g, 0, 100, 8);
  static CPhysicsWorld* current;
  static std::vector<int> points;
  current = world;
  points.clear();
  object_test::g_onRun = [](CInstance* self, CInstance*) { points.push_back(current->GetCurrentContactPointCount(self)); };
  for (int k = 0; k < 60; ++k) world->Update(60, false);
  EXPECT_EQ(Collisions(), 2);
  EXPECT_EQ(points, (std::vector<int>{0, 0}));
}

TEST_F(PhysicsContacts, PointsAreNumberedAcrossManifolds) {
  Scene();
  PhysicsContactEntry e;
  e.manifoldCount = 2;
  e.fixtureA = Body(b)->GetFixtureList();
  e.fixtureB = Body(g)->GetFixtureList();
  // Two manifolds of two points each, on a face of A through (m, 0) facing
  // +x then -x, both bodies at the origin: points (m, 0) and (m, 1) (metres).
  for (int m = 0; m < 2; ++m) {
    b2Manifold& f = e.manifolds[m].manifold;
    f.type = b2Manifold::e_faceA;
    f.pointCount = 2;
    f.localNormal.Set(m == 0 ? 1.f : -1.f, 0);
    f.localPoint.Set(float(m), 0);
    f.points[0].localPoint.Set(float(m), 0);
    f.points[1].localPoint.Set(float(m), 1);
    e.manifolds[m].placeA.SetIdentity();
    e.manifolds[m].placeB.SetIdentity();
  }
  world->m_pCurrentContact = &e;
  struct Case {
    int n;
    bool found;
    float x, y, nx;
  } cases[] = {{0, true, 0, 0, 1}, {1, true, 0, 10, 1}, {2, true, 10, 0, -1}, {3, true, 10, 10, -1},
               {4, false, 0, 0, 0}, {-1, false, 0, 0, 0}};
  for (const Case& c : cases) {
    float x = -7, y = -7, nx = -7, ny = -7;
    EXPECT_EQ(world->GetCurrentContactPosition(b, c.n, x, y), c.found) << c.n;
    EXPECT_EQ(world->GetCurrentContactNormal(g, c.n, nx, ny), c.found) << c.n;
    if (!c.found) continue;
    EXPECT_FLOAT_EQ(x, c.x);
    EXPECT_FLOAT_EQ(y, c.y);
    EXPECT_FLOAT_EQ(nx, c.nx);
    EXPECT_FLOAT_EQ(ny, 0);
  }
  EXPECT_EQ(world->GetCurrentContactPointCount(b), 4);
  CInstance* stranger = Add(box, 0, 0);
  EXPECT_EQ(world->GetCurrentContactPointCount(stranger), 0);
  world->m_pCurrentContact = nullptr;
  EXPECT_EQ(world->GetCurrentContactPointCount(b), 0);
}

TEST_F(PhysicsContacts, ObjectChangeInsideACollisionEventStillRunsThePartnersEvent) {
  Scene();
  static int other;
  other = box;
  object_test::g_onRun = [](CInstance* self, CInstance*) {
    if (self->m_pPhysicsObject) self->ChangeObjectIndex(other);  // drops the body at once
  };
  for (int k = 0; k < 40; ++k) world->Update(60, false);
  // The first event destroyed one body: its partner's event for the same
  // contact still ran, and no later entry named the dead body.
  EXPECT_EQ(Collisions(), 2);
  EXPECT_TRUE(b->m_pPhysicsObject == nullptr || g->m_pPhysicsObject == nullptr);
}

// A stack of 30 boxes on the ground: after a library step every touching
// fixture pair has exactly one entry, whichever order the library names its
// fixtures in, and the next step starts from an empty stack.
TEST_F(PhysicsContacts, EveryTouchingPairOfAStepHasOneEntry) {
  Record(box, EVENT_COLLISION, box);
  BindBox(Add(ground, 200, 300), 0, 100, 8);
  for (int k = 0; k < 30; ++k) BindBox(Add(box, 160 + float(k % 6) * 16, 284 - float(k / 6) * 16), 1);
  for (int step = 0; step < 3; ++step) {
    world->m_pWorld->Step(1 / 60.0f, 10, 10);
    std::set<std::pair<const b2Fixture*, const b2Fixture*>> touching, recorded;
    for (b2Contact* c = world->m_pWorld->GetContactList(); c; c = c->GetNext())
      if (c->IsTouching()) touching.insert(std::minmax(c->GetFixtureA(), c->GetFixtureB()));
    ASSERT_GT(touching.size(), 40u);
    for (int i = 0; i < world->m_contacts.Count(); ++i) {
      const PhysicsContactEntry& e = world->m_contacts.At(i);
      EXPECT_TRUE(recorded.insert(std::minmax(e.fixtureA, e.fixtureB)).second) << "pair recorded twice";
      EXPECT_GE(e.manifoldCount, 1);
    }
    EXPECT_EQ(recorded, touching) << step;
    world->DispatchContactEvents();
    EXPECT_EQ(world->m_contacts.Count(), 0);
  }
}

// Contact points and normals read through the phy_collision_* and
// phy_col_normal_* variables in the Collision events of a tumbling pile (two
// library steps a game step, so pairs hold two manifolds; circles and boxes,
// rotated), each event moving the other body after it reads: every value is
// the one worked out for the contact when it was recorded, whatever moved
// since. The figures are those of the build that worked out every contact's
// points as it recorded it.
TEST_F(PhysicsContacts, PointsAndNormalsReadInEventsAreThoseOfTheRecordedContact) {
  Record(box, EVENT_COLLISION, box);
  BindBox(Add(ground, 200, 300), 0, 120, 8);
  for (int k = 0; k < 12; ++k) {
    CInstance* i = Add(box, 150 + float(k % 4) * 19, 270 - float(k / 4) * 19);
    if (k % 3 == 1) BindCircle(i, 1, 7);
    else BindBox(i, 1);
    Body(i)->SetTransform(Body(i)->GetPosition(), 0.3f * float(k));
  }
  world->SetGravity(0, 10);
  world->m_updateSpeed = 120;
  struct Digest {
    int reads = 0, points = 0;
    uint64_t hash = 1469598103934665603ull;
    float first[4] = {0, 0, 0, 0};
    void Add(double v) {
      const auto f = static_cast<float>(v);
      if (reads < 4) first[reads] = f;
      ++reads;
      uint32_t bits = 0;
      std::memcpy(&bits, &f, sizeof bits);
      hash = (hash ^ bits) * 1099511628211ull;
    }
  };
  static Digest digest;
  digest = Digest{};
  object_test::g_onRun = [](CInstance* self, CInstance* other) {
    auto get = [&](bool (*getter)(CInstance*, int, RValue*), int n) {
      RValue v{};
      v.kind = VALUE_UNDEFINED;
      getter(self, n, &v);
      return v.kind == VALUE_REAL ? v.val : -12345.0;
    };
    const int n = static_cast<int>(get(GV_PhysicsCollisionPoints, 0));
    digest.points += n;
    for (int k = 0; k < n; ++k)
      for (auto* getter : {GV_PhysicsCollisionX, GV_PhysicsCollisionY, GV_PhysicsColNormalX, GV_PhysicsColNormalY})
        digest.Add(get(getter, k));
    // Read again, in another order: the same values.
    if (n > 0) digest.Add(get(GV_PhysicsColNormalY, n - 1) - get(GV_PhysicsColNormalY, n - 1));
    if (b2Body* moved = other->m_pPhysicsObject ? other->m_pPhysicsObject->m_pBody : nullptr)
      moved->SetTransform(moved->GetPosition() + b2Vec2(0.002f, 0), moved->GetAngle() + 0.001f);
  };
  for (int step = 0; step < 40; ++step) world->Update(60, false);
  EXPECT_EQ(digest.points, 604);
  EXPECT_EQ(digest.reads, 2688);
  EXPECT_EQ(digest.hash, 3019654537617044687ull);
  // The first point read, (196.3, 270.0) with normal (0.87, 0.49), exactly.
  EXPECT_EQ(digest.first[0], 0x1.88a684p+7f);
  EXPECT_EQ(digest.first[1], 0x1.0e0274p+8f);
  EXPECT_EQ(digest.first[2], 0x1.be2f7p-1f);
  EXPECT_EQ(digest.first[3], 0x1.f63ee4p-2f);
}

}  // namespace
