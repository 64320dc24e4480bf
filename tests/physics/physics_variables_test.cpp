// physics_variables_test.cpp -- the phy_ built-in variables over a real body:
// pixels per step, rotation, static bodies turning kinematic, the flag
// threshold, and the reports without a world or a body.
#include "engine/builtins/variables_physics.h"
#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

struct PhysicsVariables : PhysicsRoom {
  // The getter's own return value is dropped. The result starts out undefined, so a getter that
  // leaves it so, or yields a non-real kind, shows up as -12345.
  double Get(bool (*getter)(CInstance*, int, RValue*), CInstance* i, int index = 0) {
    RValue v{};
    v.kind = VALUE_UNDEFINED;
    getter(i, index, &v);
    return v.kind == VALUE_REAL ? v.val : -12345;
  }
  bool Set(bool (*setter)(CInstance*, int, RValue*), CInstance* i, double value) {
    RValue v = N(value);
    return setter(i, 0, &v);
  }
};

TEST_F(PhysicsVariables, SpeedIsPixelsPerStepAndRoundTrips) {
  room->m_speed = 30;
  CInstance* i = Add(PhysicsObject(), 100, 100);
  BindBox(i, 1);
  Body(i)->SetLinearVelocity(b2Vec2(30, 0));  // 300 pixels per second
  // At 0.1 metres per pixel, 30 m/s is 300 pixels per second; divided by the room speed of 30,
  // that gives 10 pixels per step.
  EXPECT_NEAR(Get(GV_PhysicsSpeedX, i), 10, 1e-4);
  EXPECT_NEAR(Get(GV_PhysicsLinearVelocityX, i), 300, 1e-3);
  EXPECT_TRUE(Set(SV_PhysicsSpeedX, i, 10));
  EXPECT_NEAR(Body(i)->GetLinearVelocity().x, 30, 1e-4);
  EXPECT_NEAR(Get(GV_PhysicsSpeed, i), 10, 1e-4);
  // A quarter turn reads as +90 here, while the instance's image angle takes the opposite sign.
  Body(i)->SetTransform(Body(i)->GetPosition(), b2_pi / 2);
  EXPECT_NEAR(Get(GV_PhysicsAngle, i), 90, 1e-3);
  EXPECT_NEAR(Get(GV_PhysicsX, i), 100, 1e-3);
  EXPECT_TRUE(Set(SV_PhysicsX, i, 40));
  EXPECT_NEAR(Body(i)->GetPosition().x, 4, 1e-5);
}

TEST_F(PhysicsVariables, FlagsAndStaticBodies) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  BindBox(i, 0);
  EXPECT_EQ(Get(GV_PhysicsKinematic, i), 0);
  // Box2D never moves a static body, so writing a velocity has to turn it kinematic first.
  EXPECT_TRUE(Set(SV_PhysicsLinearVelocityX, i, 5));
  EXPECT_EQ(Get(GV_PhysicsKinematic, i), 1);
  // Exactly 0.5 still counts as false; the flag needs a value above it.
  Set(SV_PhysicsBullet, i, 0.5);
  EXPECT_EQ(Get(GV_PhysicsBullet, i), 0);
  Set(SV_PhysicsBullet, i, 0.51);
  EXPECT_EQ(Get(GV_PhysicsBullet, i), 1);
}

TEST_F(PhysicsVariables, MissingWorldOrBodyReadsUndefinedAndRefusesWrites) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  EXPECT_EQ(Get(GV_PhysicsAngle, i), -12345);
  EXPECT_FALSE(Set(SV_PhysicsAngle, i, 3));
  EXPECT_TRUE(Reported("as physics have not been enabled for this object"));
  BindBox(i, 1);
  // The body stays bound while the room loses its world, so this reaches the world check rather
  // than the body check.
  room->m_pPhysicsWorldObject = nullptr;
  EXPECT_EQ(Get(GV_PhysicsX, i), -12345);
  EXPECT_FALSE(Set(SV_PhysicsX, i, 3));
  EXPECT_TRUE(Reported("Can not set any physics properties as physics has not been in this room."));
  room->m_pPhysicsWorldObject = world;
  // With the world back, no contacts reads as a real 0, not undefined.
  EXPECT_EQ(Get(GV_PhysicsCollisionPoints, i), 0);
}

}  // namespace
