// physics_world_test.cpp -- the room world: sub-steps, write-back with the
// rotated visual offset, pause, gravity, copies, collision categories and a
// world destroyed while its room is not running.
#include <cmath>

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
  world->Update(1, false);  // at most a thousand tiny steps, then on
  const float vy = Body(i)->GetLinearVelocity().y;
  EXPECT_GT(vy, 0);
  EXPECT_NEAR(vy, 10 * 1000 / 2e9f, 1e-7f);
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
