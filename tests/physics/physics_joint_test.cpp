// physics_joint_test.cpp -- the nine joint kinds: creation, the value table
// read and written per kind, gear joints and their removal with the joints
// they use, and the values refused before the library sees them.
#include <cmath>

#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

// Two dynamic boxes 100 pixels apart, which is 10 metres in the library at scale 0.1. The tests
// read joints in both units.
struct PhysicsJoints : PhysicsRoom {
  void SetUp() override {
    PhysicsRoom::SetUp();
    a = Add(PhysicsObject(), 100, 100);
    b = Add(PhysicsObject(), 200, 100);
    BindBox(a, 1);
    BindBox(b, 1);
  }
  CPhysicsObject* A() { return a->m_pPhysicsObject; }
  CPhysicsObject* B() { return b->m_pPhysicsObject; }
  // Looks the joint up by id on each call, so a test can see a deleted joint as null instead of
  // holding a pointer to it.
  CPhysicsJoint* J(int id) { return CPhysicsJointFactory::FindJoint(static_cast<unsigned>(id)); }
  CInstance* a = nullptr;
  CInstance* b = nullptr;
};

TEST_F(PhysicsJoints, DistanceLengthIsReadAndWrittenInPixels) {
  const int id = world->CreateDistanceJoint(A(), B(), 100, 100, 200, 100, false);
  ASSERT_GT(id, 0);
  auto* d = static_cast<b2DistanceJoint*>(J(id)->m_pJoint);
  EXPECT_NEAR(d->GetLength(), 10, 1e-5);
  EXPECT_NEAR(J(id)->GetValue(15), 100, 1e-3);
  // 50 pixels times 0.1 is 5 metres, and the minimum length follows it, so the joint cannot
  // shorten below the new length.
  EXPECT_TRUE(J(id)->SetValue(15, 50));
  EXPECT_NEAR(d->GetLength(), 5, 1e-5);
  EXPECT_NEAR(d->GetMinLength(), 5, 1e-5);  // held exactly
  EXPECT_NEAR(J(id)->GetValue(15), 50, 1e-3);
  // Values 0 and 2 are the x of the two anchors in pixels. They still read 100 and 200 after the
  // new length because no step has run to move the bodies.
  EXPECT_NEAR(J(id)->GetValue(0), 100, 1e-3);
  EXPECT_NEAR(J(id)->GetValue(2), 200, 1e-3);
  // A value that this kind of joint does not have reads as 0, and so do indices such as 25 and -1.
  EXPECT_EQ(J(id)->GetValue(11), 0);
  EXPECT_EQ(J(id)->GetValue(25), 0);
  EXPECT_EQ(J(id)->GetValue(-1), 0);
}

TEST_F(PhysicsJoints, SpringsKeepFrequencyAndRatio) {
  // The order matters: the casts after the loop rely on distance, wheel and weld being at indices
  // 0, 1 and 2.
  const int ids[] = {world->CreateDistanceJoint(A(), B(), 100, 100, 200, 100, false),
                     world->CreateWheelJoint(A(), B(), 150, 100, 0, 1, false, 0, 0, 0, 0, false),
                     world->CreateWeldJoint(A(), B(), 150, 100, 0, 0, 0, false)};
  for (int id : ids) {
    ASSERT_GT(id, 0);
    EXPECT_TRUE(J(id)->SetValue(18, 4));
    EXPECT_TRUE(J(id)->SetValue(17, 0.5f));
    EXPECT_FLOAT_EQ(J(id)->GetValue(18), 4);
    EXPECT_FLOAT_EQ(J(id)->GetValue(17), 0.5f);
    EXPECT_FALSE(J(id)->SetValue(18, -1));
    EXPECT_FLOAT_EQ(J(id)->GetValue(18), 4);
  }
  // The library joint holds a stiffness rather than a frequency, so a stiffness above zero shows
  // that the value written as 18 reached it and was not just kept for reading back.
  EXPECT_GT(static_cast<b2WeldJoint*>(J(ids[2])->m_pJoint)->GetStiffness(), 0);
  EXPECT_GT(static_cast<b2WheelJoint*>(J(ids[1])->m_pJoint)->GetStiffness(), 0);
  EXPECT_GT(static_cast<b2DistanceJoint*>(J(ids[0])->m_pJoint)->GetStiffness(), 0);
  for (int k = 0; k < 30; ++k) world->Update(60, false);  // the springs step without trouble
}

TEST_F(PhysicsJoints, RevoluteLimitsRoundTripAndBadLimitsAreRefused) {
  // The creator takes its limits in radians while GetValue and SetValue work in degrees, hence the
  // factor here and the plain -45 and 45 below.
  const int id = world->CreateRevoluteJoint(A(), B(), 150, 100, -45 * kPhysicsDegToRad, 45 * kPhysicsDegToRad, true,
                                            0, 0, false, false);
  ASSERT_GT(id, 0);
  EXPECT_NEAR(J(id)->GetValue(19), -45, 1e-3);
  EXPECT_NEAR(J(id)->GetValue(20), 45, 1e-3);
  EXPECT_EQ(J(id)->GetValue(21), 1);
  // The lower limit is -45, so -60 would cross it. The refusal leaves the upper limit at 45.
  EXPECT_FALSE(J(id)->SetValue(20, -60));  // upper below lower
  EXPECT_TRUE(Reported("lower <= upper"));
  EXPECT_NEAR(J(id)->GetValue(20), 45, 1e-3);
  EXPECT_TRUE(J(id)->SetValue(19, -10));
  EXPECT_NEAR(J(id)->GetValue(19), -10, 1e-3);
  EXPECT_TRUE(J(id)->SetValue(21, 0));
  EXPECT_EQ(J(id)->GetValue(21), 0);
  EXPECT_TRUE(J(id)->SetValue(7, 2));
  EXPECT_TRUE(J(id)->SetValue(10, 30));
  EXPECT_FLOAT_EQ(J(id)->GetValue(7), 2);
  EXPECT_FLOAT_EQ(J(id)->GetValue(10), 30);
  J(id)->EnableMotor(true);
  EXPECT_TRUE(static_cast<b2RevoluteJoint*>(J(id)->m_pJoint)->IsMotorEnabled());
  // The creator takes limits as given, lower above upper too.
  const int crossed = world->CreateRevoluteJoint(A(), B(), 150, 100, 1, -1, true, 0, 0, false, false);
  // One radian reads back as about 57.2958 degrees. Unlike SetValue, the creator accepts the
  // crossed pair, and the step at the end runs with it in place.
  ASSERT_GT(crossed, 0);
  EXPECT_NEAR(J(crossed)->GetValue(19), 57.295776, 1e-3);
  EXPECT_NEAR(J(crossed)->GetValue(20), -57.295776, 1e-3);
  world->Update(60, false);
}

TEST_F(PhysicsJoints, WeldAndRopeKeepTheirOwnValues) {
  const int weld = world->CreateWeldJoint(A(), B(), 150, 100, 90, 0, 0, false);
  // The creator takes the reference angle in degrees, while value 8 is in radians and of the
  // opposite sign: 90 reads as -pi/2.
  EXPECT_NEAR(J(weld)->GetValue(8), -b2_pi / 2, 1e-5);
  const int rope = world->CreateRopeJoint(A(), B(), 100, 100, 200, 100, 150, false);
  ASSERT_GT(rope, 0);
  EXPECT_EQ(J(rope)->m_kind, kJointRope);
  EXPECT_NEAR(J(rope)->GetValue(22), 150, 1e-3);
  EXPECT_EQ(J(rope)->GetValue(15), 0);  // not a distance joint to scripts
  EXPECT_TRUE(J(rope)->SetValue(22, 80));
  EXPECT_NEAR(J(rope)->GetValue(22), 80, 1e-3);
  // A rope is a library distance joint whose minimum length is close to zero and which has no
  // spring: the bodies may come together freely and are held back at the maximum alone.
  auto* d = static_cast<b2DistanceJoint*>(J(rope)->m_pJoint);
  EXPECT_LT(d->GetMinLength(), 0.01f);
  EXPECT_EQ(d->GetStiffness(), 0);
}

TEST_F(PhysicsJoints, PrismaticPulleyWheelAndFrictionValues) {
  const int p = world->CreatePrismaticJoint(A(), B(), 150, 100, 1, 0, -10, 10, true, 5, 1, true, false);
  ASSERT_GT(p, 0);
  EXPECT_TRUE(J(p)->SetValue(14, 7));
  EXPECT_FLOAT_EQ(J(p)->GetValue(14), 7);
  EXPECT_FLOAT_EQ(J(p)->GetValue(7), 1);
  EXPECT_NEAR(J(p)->GetValue(11), 0, 1e-4);
  const int pulley = world->CreatePulleyJoint(A(), B(), 100, 0, 200, 0, 0, 0, 0, 0, 1, false);
  ASSERT_GT(pulley, 0);
  // Each ground anchor is 100 pixels straight above its body's origin, so both rope segments read
  // 100.
  EXPECT_NEAR(J(pulley)->GetValue(15), 100, 1e-3);
  EXPECT_NEAR(J(pulley)->GetValue(16), 100, 1e-3);
  const int f = world->CreateFrictionJoint(A(), B(), 150, 100, 3, 4, false);
  EXPECT_FLOAT_EQ(J(f)->GetValue(24), 3);
  EXPECT_FLOAT_EQ(J(f)->GetValue(23), 4);
  EXPECT_FALSE(J(f)->SetValue(23, -1));
  EXPECT_TRUE(Reported("torque >= 0.0f"));
  EXPECT_FLOAT_EQ(J(f)->GetValue(23), 4);
  const int w = world->CreateWheelJoint(A(), B(), 150, 100, 0, 1, true, 9, 2, 0, 0, false);
  EXPECT_FLOAT_EQ(J(w)->GetValue(10), 9);
  EXPECT_FLOAT_EQ(J(w)->GetValue(7), 2);
  // A wheel joint has no lower limit in the table, so it reads as 0.
  EXPECT_EQ(J(w)->GetValue(19), 0);
  for (int k = 0; k < 10; ++k) world->Update(60, false);
}

TEST_F(PhysicsJoints, GearsNeedRevoluteOrPrismaticAndGoFirst) {
  CInstance* c = Add(PhysicsObject(), 300, 100);
  // Density 0 makes this body static. It is the first body of both revolutes, which leaves A and B
  // as the moving second bodies that a gear asks for.
  BindBox(c, 0);
  const int r1 = world->CreateRevoluteJoint(c->m_pPhysicsObject, A(), 100, 100, 0, 0, false, 0, 0, false, false);
  const int r2 = world->CreateRevoluteJoint(c->m_pPhysicsObject, B(), 200, 100, 0, 0, false, 0, 0, false, false);
  const int dist = world->CreateDistanceJoint(A(), B(), 100, 100, 200, 100, false);
  // Refused because one of the two joints is a distance joint; the next call has valid joints but
  // names their bodies the wrong way round.
  EXPECT_EQ(world->CreateGearJoint(A(), B(), J(r1), J(dist), 1), -1);
  EXPECT_EQ(world->CreateGearJoint(B(), A(), J(r1), J(r2), 1), -1);  // not the joints' moving bodies
  const int gear = world->CreateGearJoint(A(), B(), J(r1), J(r2), 2);
  ASSERT_GT(gear, 0);
  // A gear joint refers to the two joints it couples, so it has to be destroyed before either of
  // them is.
  world->DeleteJoint(r1);  // the gear over it goes first
  EXPECT_EQ(J(gear), nullptr);
  EXPECT_EQ(J(r1), nullptr);
  const int r3 = world->CreateRevoluteJoint(c->m_pPhysicsObject, A(), 100, 100, 0, 0, false, 0, 0, false, false);
  const int gear2 = world->CreateGearJoint(A(), B(), J(r3), J(r2), 1);
  ASSERT_GT(gear2, 0);
  // Both r2 and r3 hang on this body and go with it. The distance joint links A and B and
  // survives.
  Physics_DestroyBody(c);  // r2 goes with the body, the gear before it
  EXPECT_EQ(J(gear2), nullptr);
  EXPECT_EQ(J(r2), nullptr);
  EXPECT_NE(J(dist), nullptr);
  world->Update(60, false);
  world->DeleteJoint(dist);
  EXPECT_FALSE(CPhysicsJointFactory::DestroyJoint(world, static_cast<unsigned>(dist)));
}

TEST_F(PhysicsJoints, HostileValuesAreRefusedAndReported) {
  // The joints are all attempted while this array is being initialised, so the joint count of zero
  // below covers every case at once. Prismatic limits of 5 and -5 are refused here, whereas the
  // revolute creator takes crossed limits.
  struct Case {
    const char* what;
    int id;
  } cases[] = {
      {"nan anchor", world->CreateDistanceJoint(A(), B(), NAN, 100, 200, 100, false)},
      {"same body", world->CreateDistanceJoint(A(), A(), 100, 100, 200, 100, false)},
      {"pulley ratio 0", world->CreatePulleyJoint(A(), B(), 100, 0, 200, 0, 0, 0, 0, 0, 0, false)},
      {"friction negative", world->CreateFrictionJoint(A(), B(), 150, 100, -1, 0, false)},
      {"prismatic limits", world->CreatePrismaticJoint(A(), B(), 150, 100, 1, 0, 5, -5, true, 0, 0, false, false)},
      {"zero axis", world->CreateWheelJoint(A(), B(), 150, 100, 0, 0, false, 0, 0, 0, 0, false)},
      {"infinite rope", world->CreateRopeJoint(A(), B(), 100, 100, 200, 100, INFINITY, false)},
      {"weld frequency", world->CreateWeldJoint(A(), B(), 150, 100, 0, -2, 0, false)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.id, -1) << c.what;
  EXPECT_EQ(world->m_pWorld->GetJointCount(), 0);
  // The refusals leave the bodies usable: an ordinary joint can still be made, and a NaN length
  // does not disturb the one it has.
  const int id = world->CreateDistanceJoint(A(), B(), 100, 100, 200, 100, false);
  EXPECT_FALSE(J(id)->SetValue(15, NAN));
  EXPECT_NEAR(J(id)->GetValue(15), 100, 1e-3);
}

}  // namespace
