// physics_world_test.cpp -- the room world: sub-steps, write-back with the
// rotated visual offset, pause, gravity, copies, collision categories (and
// which fixtures a new body refreshes), a pile from objects' settings in the
// frame loop against bare Box2D, and a world destroyed while its room is not
// running.
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/app/room_switch.h"
#include "engine/object/event.h"
#include "engine/room/room_registry.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

using PhysicsWorld = PhysicsRoom;

TEST_F(PhysicsWorld, SubStepsFollowUpdateSpeedOverStepRate) {
  // A body falling from rest under 10 m/s^2: after steps of dt1, dt2 the
  // library's integration puts it at g*dt1^2 + (g*dt1 + g*dt2)*dt2.
  struct Case {
    int updateSpeed, stepRate;
    float dt1, dt2;
  } cases[] = {
      {60, 60, 1 / 60.f, 0}, {30, 60, 1 / 60.f, 0}, {60, 30, 1 / 60.f, 1 / 60.f}, {60, 45, 1 / 60.f, 1 / 180.f}};
  for (const Case& c : cases) {
    CInstance* i = Add(PhysicsObject(), 100, 100);
    ASSERT_EQ(BindBox(i, 1), 0);
    world->m_updateSpeed = c.updateSpeed;
    world->SetGravity(0, 10);
    const float y0 = Body(i)->GetPosition().y;
    world->Update(c.stepRate, false);
    const float g = 10;
    const float want = g * c.dt1 * c.dt1 + (g * c.dt1 + g * c.dt2) * c.dt2;
    EXPECT_NEAR(Body(i)->GetPosition().y - y0, want, want * 1e-3f) << c.updateSpeed << "/" << c.stepRate;
    EXPECT_NEAR(i->m_y, Body(i)->GetPosition().y * 10, 1e-3f);
    world->SetGravity(0, 0);
    Physics_DestroyBody(i);
  }
}

TEST_F(PhysicsWorld, StepRateZeroDoesNothingAndUpdateSpeedZeroStillWritesBack) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  world->SetGravity(0, 10);
  Body(i)->SetTransform(b2Vec2(5, 6), 0);
  world->Update(0, true);
  EXPECT_EQ(i->m_x, 100);  // nothing written back
  EXPECT_FLOAT_EQ(i->m_pPhysicsObject->m_prevX, 10);
  world->m_updateSpeed = 0;
  world->Update(60, false);
  EXPECT_NEAR(i->m_x, 50, 1e-4);
  EXPECT_NEAR(i->m_y, 60, 1e-4);
  EXPECT_FLOAT_EQ(Body(i)->GetPosition().y, 6);  // not stepped
  EXPECT_FLOAT_EQ(i->m_pPhysicsObject->m_prevX, 5);
}

TEST_F(PhysicsWorld, AHugeUpdateSpeedIsBoundedPerGameStep) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  world->SetGravity(0, 10);
  world->m_updateSpeed = 2000000000;
  world->Update(1, false);  // at most ten thousand tiny steps, then on
  const float vy = Body(i)->GetLinearVelocity().y;
  EXPECT_GT(vy, 0);
  EXPECT_NEAR(vy, 10 * 10000 / 2e9f, 1e-6f);
}

TEST_F(PhysicsWorld, PausedWorldKeepsBodiesAndInstancesStill) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  world->SetGravity(0, 10);
  world->m_paused = true;
  world->Update(60, false);
  EXPECT_FLOAT_EQ(Body(i)->GetPosition().y, 10);
  EXPECT_EQ(i->m_y, 100);
  world->m_paused = false;
  world->Update(60, false);
  EXPECT_GT(i->m_y, 100);
}

TEST_F(PhysicsWorld, VisualOffsetTurnsWithTheBody) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetBoxShape(1, 1);
  ASSERT_EQ(world->CreateBody(f, i, 10, 0), 0);
  EXPECT_NEAR(Body(i)->GetPosition().x, 9, 1e-5);  // (100 - 10) x 0.1
  Body(i)->SetTransform(Body(i)->GetPosition(), b2_pi / 2);
  world->m_updateSpeed = 0;
  world->Update(60, false);
  EXPECT_NEAR(i->m_x, 90, 1e-3);
  EXPECT_NEAR(i->m_y, 110, 1e-3);
  EXPECT_NEAR(i->m_imageAngle, -90, 1e-3);
  b2Vec2 out;
  CPhysicsWorld::ApplyVisualOffset(1.0f, b2Vec2(0, 0), out);
  EXPECT_EQ(out, b2Vec2(0, 0));
}

TEST_F(PhysicsWorld, NonZeroGravityWakesDynamicBodies) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  Body(i)->SetAwake(false);
  world->SetGravity(0, 0);
  EXPECT_FALSE(Body(i)->IsAwake());
  world->SetGravity(0, 5);
  EXPECT_TRUE(Body(i)->IsAwake());
}

TEST_F(PhysicsWorld, CopyTakesSettingsAndGravityButNoBodies) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  world->SetGravity(1, 2);
  world->m_iterations = 4;
  world->m_paused = true;
  world->m_categories[3].object = 7;
  CPhysicsWorld copy(world);
  EXPECT_EQ(copy.m_pWorld->GetGravity(), b2Vec2(1, 2));
  EXPECT_EQ(copy.m_iterations, 4);
  EXPECT_EQ(copy.m_updateSpeed, 60);
  EXPECT_FLOAT_EQ(copy.m_scale, 0.1f);
  EXPECT_FALSE(copy.m_paused);
  EXPECT_EQ(copy.m_pWorld->GetBodyCount(), 0);
  EXPECT_EQ(copy.m_categories[3].object, -1);
}

TEST_F(PhysicsWorld, CategoriesFollowCollisionPairsAndRunOutAtThirtyTwo) {
  const int wall = PhysicsObject();
  int objects[33];
  for (int& o : objects) {
    o = PhysicsObject();
    Record(o, EVENT_COLLISION, wall);
  }
  const int loner = PhysicsObject();
  EXPECT_EQ(world->BuildCollisionBits(loner), -1);  // no pairs: no category
  EXPECT_EQ(world->BuildCollisionBits(wall), 0);
  for (int k = 0; k < 31; ++k) EXPECT_EQ(world->BuildCollisionBits(objects[k]), k + 1);
  EXPECT_EQ(world->BuildCollisionBits(objects[31]), -1);
  EXPECT_TRUE(Reported("Unable to assign a collision category for object"));
  // Slot 31 lies beyond the library's 16 filter bits and still collides.
  EXPECT_EQ(world->m_categories[31].mask, 1u);
  EXPECT_EQ(world->m_categories[0].mask & (uint64_t(1) << 31), uint64_t(1) << 31);
  CInstance* high = Add(objects[30], 100, 100);
  CInstance* low = Add(wall, 100, 100);
  CInstance* peer = Add(objects[29], 100, 100);
  BindBox(high, 1);
  BindBox(low, 0);
  BindBox(peer, 1);
  CRunnerContactFilter filter;
  EXPECT_TRUE(filter.ShouldCollide(Body(high)->GetFixtureList(), Body(low)->GetFixtureList()));
  EXPECT_FALSE(filter.ShouldCollide(Body(high)->GetFixtureList(), Body(peer)->GetFixtureList()));
  // The world's own filter lets the pair touch: a step runs its event.
  object_test::g_ran.clear();
  world->Update(60, false);
  bool collided = false;
  for (const auto& r : object_test::g_ran) collided |= r.type == EVENT_COLLISION && r.number == wall;
  EXPECT_TRUE(collided);
  // A shared positive group overrides the masks.
  b2Filter group = Body(peer)->GetFixtureList()->GetFilterData();
  group.groupIndex = 3;
  Body(peer)->GetFixtureList()->SetFilterData(group);
  Body(high)->GetFixtureList()->SetFilterData(group);
  EXPECT_TRUE(filter.ShouldCollide(Body(high)->GetFixtureList(), Body(peer)->GetFixtureList()));
}

TEST_F(PhysicsWorld, ChildWithItsParentsPairsSharesTheParentsCategory) {
  const int wall = PhysicsObject();
  const int parent = PhysicsObject();
  Record(parent, EVENT_COLLISION, wall);
  const int child = PhysicsObject(parent);
  Create_Object_Lists();
  const int slot = world->BuildCollisionBits(child);
  EXPECT_EQ(world->m_categories[slot].object, parent);
  EXPECT_EQ(world->BuildCollisionBits(parent), slot);
}

// Counts the world's contact filter calls: the library asks it about every
// new pair and every contact whose fixture was refreshed.
struct CountingFilter : CRunnerContactFilter {
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
    ++calls;
    return CRunnerContactFilter::ShouldCollide(a, b);
  }
  int calls = 0;
};

TEST_F(PhysicsWorld, ANewBodyRefreshesOnlyFixturesWhoseMasksGrew) {
  const int box = PhysicsObject(), ground = PhysicsObject(), crate = PhysicsObject();
  Record(box, EVENT_COLLISION, ground);
  Record(box, EVENT_COLLISION, box);
  Record(crate, EVENT_COLLISION, ground);
  world->SetGravity(0, 10);
  CInstance* g = Add(ground, 200, 300);
  BindBox(g, 0, 100, 10);
  for (int k = 0; k < 4; ++k) BindBox(Add(box, 140 + 40 * float(k), 282), 1);
  CountingFilter filter;
  world->m_pWorld->SetContactFilter(&filter);
  for (int k = 0; k < 10; ++k) world->Update(60, false);  // resting on the ground
  ASSERT_EQ(world->m_pWorld->GetContactCount(), 4);
  // Another box far from the rest: the masks stay, so no fixture is
  // refreshed and the library re-checks none of the contacts.
  filter.calls = 0;
  BindBox(Add(box, 600, 0), 1);
  world->Update(60, false);
  EXPECT_EQ(filter.calls, 0);
  // The first crate gives the ground's mask its bit: the ground's fixture is
  // refreshed, and the crate lands on it.
  const uintptr_t before = Body(g)->GetFixtureList()->GetUserData().pointer;
  CInstance* c = Add(crate, 200, 250);
  BindBox(c, 1);
  EXPECT_NE(Body(g)->GetFixtureList()->GetUserData().pointer, before);
  EXPECT_EQ(Body(g)->GetFixtureList()->GetUserData().pointer, world->CategoryWord(world->GetCollisionCategory(ground)));
  for (int k = 0; k < 60; ++k) world->Update(60, false);
  EXPECT_NEAR(c->m_y, 282, 0.5);
  world->m_pWorld->SetContactFilter(&world->m_contactFilter);
}

// A pile made by objects' physics settings and stepped by the frame loop
// stands where bare Box2D puts the same bodies after the same steps.
TEST_F(PhysicsWorld, APileThroughObjectsSettingsAndTheFrameLoopMatchesBareBox2D) {
  static ObjectPhysicsPoint square[4] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  static ObjectPhysicsPoint slab[4] = {{-150, -10}, {150, -10}, {150, 10}, {-150, 10}};
  const int box = PhysicsObject(), ground = PhysicsObject();
  Record(box, EVENT_COLLISION, ground);
  Record(box, EVENT_COLLISION, box);
  auto settings = [](int object, ObjectPhysicsPoint* points, float density) {
    CObjectZU* o = Object_Data(object);
    o->m_spriteIndex = 0;
    o->m_flags &= ~OBJECT_VISIBLE;  // the block sprite has no picture to draw
    o->m_physicsShape = 1;
    o->m_physicsDensity = density;
    o->m_physicsFriction = 0.3f;
    o->m_physicsAwake = true;
    o->m_pPhysicsPoints = static_cast<ObjectPhysicsPoint*>(MEM_ALLOC(4 * sizeof(ObjectPhysicsPoint)));
    std::memcpy(o->m_pPhysicsPoints, points, 4 * sizeof(ObjectPhysicsPoint));
    o->m_physicsPointCount = 4;
  };
  settings(box, square, 0.5f);
  settings(ground, slab, 0);
  world->SetGravity(0, 10);

  b2World bare(b2Vec2(0, 10));
  std::vector<CInstance*> instances;
  std::vector<b2Body*> bodies;
  auto place = [&](int object, float x, float y, const ObjectPhysicsPoint* points, float density) {
    instances.push_back(Add(object, x, y));  // its body comes with it
    b2BodyDef bd;
    bd.type = density > 0 ? b2_dynamicBody : b2_staticBody;
    bd.angle = 0 * -kPhysicsDegToRad;
    bd.position.Set(x * 0.1f, y * 0.1f);
    b2Vec2 vs[4];
    for (int k = 0; k < 4; ++k) vs[k].Set(points[k].x * 0.1f, points[k].y * 0.1f);
    b2PolygonShape shape;
    shape.Set(vs, 4);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = density;
    fd.friction = 0.3f;
    bodies.push_back(bare.CreateBody(&bd));
    bodies.back()->CreateFixture(&fd);
  };
  place(ground, 320, 400, slab, 0);
  for (int k = 0; k < 36; ++k) place(box, 250 + float(k % 6) * 20, 370 - float(k / 6) * 20, square, 0.5f);
  for (CInstance* i : instances) ASSERT_NE(i->m_pPhysicsObject, nullptr);
  for (int step = 0; step < 120; ++step) {
    DoAStep();
    bare.Step(1.0f / 60.0f, 10, 10);
  }
  double worst = 0;
  for (size_t k = 0; k < instances.size(); ++k) {
    const b2Body* w = instances[k]->m_pPhysicsObject->m_pBody;
    worst = std::fmax(worst, std::fabs(w->GetPosition().x - bodies[k]->GetPosition().x));
    worst = std::fmax(worst, std::fabs(w->GetPosition().y - bodies[k]->GetPosition().y));
    worst = std::fmax(worst, std::fabs(w->GetAngle() - bodies[k]->GetAngle()));
    EXPECT_NEAR(instances[k]->m_x, bodies[k]->GetPosition().x * 10, 1e-3) << k;
    EXPECT_NEAR(instances[k]->m_y, bodies[k]->GetPosition().y * 10, 1e-3) << k;
  }
  EXPECT_LT(worst, 1e-6);
  EXPECT_LT(instances.back()->m_y, 370);  // the top box came down onto the pile
  EXPECT_GT(instances.back()->m_y, 260);
}

TEST_F(PhysicsWorld, WorldDestroyedOutsideItsRunningRoomReleasesEveryWrapper) {
  CInstance* a = Add(PhysicsObject(), 100, 100);
  CInstance* b = Add(PhysicsObject(), 200, 100);
  BindBox(a, 1);
  BindBox(b, 1);
  const int joint = world->CreateDistanceJoint(a->m_pPhysicsObject, b->m_pPhysicsObject, 100, 100, 200, 100, false);
  ASSERT_GT(joint, 0);
  Run_Room_Set(nullptr);
  delete world;
  room->m_pPhysicsWorldObject = nullptr;
  EXPECT_EQ(a->m_pPhysicsObject, nullptr);
  EXPECT_EQ(b->m_pPhysicsObject, nullptr);
  EXPECT_EQ(CPhysicsJointFactory::FindJoint(static_cast<unsigned>(joint)), nullptr);
  Run_Room_Set(room);
}

TEST_F(PhysicsWorld, StartUpHooksMakeCopyAndDestroyWorlds) {
  ASSERT_NE(g_RoomHooks.createPhysicsWorld, nullptr);
  void* made = g_RoomHooks.createPhysicsWorld(0.05f, 30, 0, 5);
  auto* w = static_cast<CPhysicsWorld*>(made);
  EXPECT_FLOAT_EQ(w->m_scale, 0.05f);
  EXPECT_EQ(w->m_updateSpeed, 30);
  EXPECT_EQ(w->m_pWorld->GetGravity(), b2Vec2(0, 5));
  void* copy = g_RoomHooks.copyPhysicsWorld(made);
  EXPECT_NE(copy, made);
  g_RoomHooks.destroyPhysicsWorld(copy);
  g_RoomHooks.destroyPhysicsWorld(made);
  EXPECT_EQ(g_RoomHooks.createPhysicsWorld(0, 30, 0, 0), nullptr);
  EXPECT_TRUE(Reported("scale"));
  // The frame loop steps the room's world and skips its collision pass.
  EXPECT_TRUE(Physics_Step(room, 60, false));
  CRoom none;
  EXPECT_FALSE(Physics_Step(&none, 60, false));
}

}  // namespace

namespace {

TEST_F(PhysicsWorld, TheFrameLoopsMotionStageStepsTheWorld) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  world->SetGravity(0, 10);
  EXPECT_TRUE(HandleInstanceMovement(false));  // the world moved the instance, not its speed
  EXPECT_GT(i->m_y, 100);
  room->m_pPhysicsWorldObject = nullptr;
  i->m_vspeed = 0;
  EXPECT_FALSE(HandleInstanceMovement(false));
  room->m_pPhysicsWorldObject = world;
}

}  // namespace
