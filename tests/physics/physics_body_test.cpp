// physics_body_test.cpp -- fixture definitions and bodies: body types,
// fixture indices, offsets, scaled boxes, polygon and chain refusals,
// velocities, mass checks, the overlap test over every child shape, and the
// body an object change makes.
#include <cmath>
#include <cstring>

#include "physics/physics_fixture.h"

using physics_test::PhysicsRoom;

namespace {

using PhysicsBody = PhysicsRoom;

TEST_F(PhysicsBody, DensityAndKinematicFlagDecideTheBodyType) {
  struct Case {
    float density;
    bool kinematic;
    b2BodyType want;
  } cases[] = {{0, false, b2_staticBody}, {0.5f, false, b2_dynamicBody}, {0, true, b2_kinematicBody},
               {0.5f, true, b2_dynamicBody}};
  for (const Case& c : cases) {
    CInstance* i = Add(PhysicsObject(), 50, 50);
    ASSERT_EQ(BindBox(i, c.density, 8, 8, c.kinematic), 0);
    EXPECT_EQ(Body(i)->GetType(), c.want) << c.density << " " << c.kinematic;
  }
}

TEST_F(PhysicsBody, FixtureIndicesCountOnAfterARemoval) {
  CInstance* i = Add(PhysicsObject(), 50, 50);
  EXPECT_EQ(BindBox(i, 1), 0);
  EXPECT_EQ(BindBox(i, 1), 1);
  EXPECT_EQ(Body(i)->GetFixtureList()->GetNext() != nullptr, true);
  EXPECT_TRUE(i->m_pPhysicsObject->RemoveFixture(0));
  EXPECT_FALSE(i->m_pPhysicsObject->RemoveFixture(0));
  EXPECT_EQ(BindBox(i, 1), 2);
  EXPECT_EQ(i->m_pPhysicsObject->GetDensity(5), 0);
  EXPECT_FLOAT_EQ(i->m_pPhysicsObject->GetFriction(1), 0.2f);
}

TEST_F(PhysicsBody, OffsetBodyPutsTheInstanceBackAfterUpdate) {
  CInstance* i = Add(PhysicsObject(), 100, 100);
  CPhysicsFixture* f = CPhysicsFixtureFactory::CreateFixture();
  f->SetBoxShape(1, 1);
  world->CreateBody(f, i, 16, 0);
  EXPECT_NEAR(Body(i)->GetPosition().x, 8.4f, 1e-5);
  EXPECT_NEAR(Body(i)->GetPosition().y, 10, 1e-5);
  world->Update(60, false);
  EXPECT_NEAR(i->m_x, 100, 1e-3);
  EXPECT_NEAR(i->m_y, 100, 1e-3);
}

TEST_F(PhysicsBody, BoxHalfExtentsArePixelsTimesScale) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  BindBox(i, 1, 16, 8);
  auto* box = static_cast<b2PolygonShape*>(Body(i)->GetFixtureList()->GetShape());
  ASSERT_EQ(box->m_count, 4);
  EXPECT_NEAR(std::fabs(box->m_vertices[0].x), 1.6f, 1e-6);
  EXPECT_NEAR(std::fabs(box->m_vertices[0].y), 0.8f, 1e-6);
}

TEST_F(PhysicsBody, PolygonPointsAreRefusedAndDropped) {
  CPhysicsFixture f;
  f.SetPolygonShape();
  // A clockwise octagon on screen (y down) is accepted; a ninth point not.
  for (int k = 0; k < 8; ++k) {
    const float a = static_cast<float>(k) * b2_pi / 4;
    EXPECT_TRUE(f.AddShapePoint(std::cos(a), std::sin(a))) << k;
  }
  EXPECT_FALSE(f.AddShapePoint(0, 0));
  EXPECT_EQ(f.m_points.size(), 8u);
  // A square in anticlockwise screen order fails at the third point, which
  // is not kept.
  f.SetPolygonShape();
  EXPECT_TRUE(f.AddShapePoint(0, 0));
  EXPECT_TRUE(f.AddShapePoint(0, 1));
  EXPECT_FALSE(f.AddShapePoint(1, 1));
  EXPECT_EQ(f.m_points.size(), 2u);
  // Circles, boxes and edges take no points; a changed shape starts empty.
  f.SetEdgeShape(0, 0, 1, 0);
  EXPECT_FALSE(f.AddShapePoint(2, 2));
  f.SetPolygonShape();
  EXPECT_TRUE(f.m_points.empty());
  EXPECT_FALSE(f.AddShapePoint(NAN, 0));
}

TEST_F(PhysicsBody, DegeneratePolygonsAndChainsAreRefusedAtBinding) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  CPhysicsFixture* line = CPhysicsFixtureFactory::CreateFixture();
  line->SetPolygonShape();
  for (float x : {0.f, 1.f, 2.f}) EXPECT_TRUE(line->AddShapePoint(x, 0));  // collinear passes the check
  line->m_def.density = 1;
  EXPECT_EQ(world->CreateBody(line, i, 0, 0), -1);
  EXPECT_TRUE(Reported("has no area"));
  EXPECT_EQ(i->m_pPhysicsObject, nullptr);

  struct Case {
    bool loop;
    std::vector<b2Vec2> points;
  } refused[] = {{false, {{0, 0}}}, {true, {{0, 0}, {1, 0}}}, {false, {{0, 0}, {0, 0}, {1, 0}}}};
  for (const Case& c : refused) {
    CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
    chain->SetChainShape(c.loop);
    for (const b2Vec2& p : c.points) EXPECT_TRUE(chain->AddShapePoint(p.x, p.y));
    EXPECT_EQ(world->CreateBody(chain, i, 0, 0), -1) << c.points.size();
    EXPECT_TRUE(Reported("chain shape"));
  }
  CPhysicsFixture* none = CPhysicsFixtureFactory::CreateFixture();
  EXPECT_EQ(world->CreateBody(none, i, 0, 0), -1);
  EXPECT_TRUE(Reported("No fixture shape data present"));
}

TEST_F(PhysicsBody, ShapeSettersRefuseUnusableSizes) {
  CPhysicsFixture f;
  EXPECT_FALSE(f.SetCircleShape(0));
  EXPECT_FALSE(f.SetCircleShape(INFINITY));
  EXPECT_FALSE(f.SetBoxShape(-1, 1));
  EXPECT_FALSE(f.SetBoxShape(1, NAN));
  EXPECT_FALSE(f.SetEdgeShape(0, 0, NAN, 0));
  EXPECT_EQ(f.m_def.shape, nullptr);
  EXPECT_TRUE(f.SetCircleShape(1));
}

TEST_F(PhysicsBody, VelocityMakesAStaticBodyKinematic) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  BindBox(i, 0);
  i->m_pPhysicsObject->SetLinearVelocity(0, 0);
  EXPECT_EQ(Body(i)->GetType(), b2_staticBody);
  i->m_pPhysicsObject->SetLinearVelocity(1, 0);
  EXPECT_EQ(Body(i)->GetType(), b2_kinematicBody);
  EXPECT_EQ(Body(i)->GetLinearVelocity(), b2Vec2(1, 0));
  i->m_pPhysicsObject->SetAngularVelocity(90);
  EXPECT_NEAR(Body(i)->GetAngularVelocity(), b2_pi / 2, 1e-5);
}

TEST_F(PhysicsBody, MassRefusesInertiaThatCannotStayPositive) {
  CInstance* i = Add(PhysicsObject(), 0, 0);
  BindBox(i, 1);
  EXPECT_FALSE(i->m_pPhysicsObject->SetMass(2, 1, 0, 1.5f));  // 1.5 <= 2 x 1
  EXPECT_FALSE(i->m_pPhysicsObject->SetMass(NAN, 0, 0, 1));
  EXPECT_TRUE(i->m_pPhysicsObject->SetMass(2, 1, 0, 3));
  EXPECT_FLOAT_EQ(Body(i)->GetMass(), 2);
  EXPECT_NEAR(Body(i)->GetInertia(), 3, 1e-5);
}

TEST_F(PhysicsBody, ForcesAndImpulsesMoveOnlyDynamicBodies) {
  CInstance* d = Add(PhysicsObject(), 0, 0);
  CInstance* s = Add(PhysicsObject(), 100, 0);
  BindBox(d, 1);
  BindBox(s, 0);
  const float mass = Body(d)->GetMass();
  d->m_pPhysicsObject->ApplyImpulse(0, 0, mass, 0);
  EXPECT_NEAR(Body(d)->GetLinearVelocity().x, 1, 1e-5);
  d->m_pPhysicsObject->ApplyLocalImpulse(0, 0, 0, mass);
  EXPECT_NEAR(Body(d)->GetLinearVelocity().y, 1, 1e-5);
  s->m_pPhysicsObject->ApplyImpulse(10, 0, 5, 0);
  EXPECT_EQ(Body(s)->GetLinearVelocity(), b2Vec2(0, 0));
  d->m_pPhysicsObject->ApplyForce(0, 0, INFINITY, 0);
  EXPECT_TRUE(std::isfinite(Body(d)->GetLinearVelocity().x));
}

TEST_F(PhysicsBody, OverlapTestsEveryChildOfAChain) {
  CInstance* ground = Add(PhysicsObject(), 0, 0);
  CPhysicsFixture* chain = CPhysicsFixtureFactory::CreateFixture();
  chain->SetChainShape(false);
  for (b2Vec2 p : {b2Vec2(0, 0), b2Vec2(10, 0), b2Vec2(20, 0)}) chain->AddShapePoint(p.x, p.y);
  ASSERT_EQ(world->CreateBody(chain, ground, 0, 0), 0);
  CInstance* ball = Add(PhysicsObject(), 0, 0);
  BindCircle(ball, 1, 5);  // radius 0.5 m
  EXPECT_TRUE(world->TestOverlap(ball, ground, 18, 0.2f, 0));  // over the last segment only
  EXPECT_TRUE(world->TestOverlap(ball, ground, 2, 0.2f, 0));
  EXPECT_FALSE(world->TestOverlap(ball, ground, 30, 0.2f, 0));
  CInstance* bare = Add(PhysicsObject(), 0, 0);
  BindCircle(bare, 1, 5);
  bare->m_pPhysicsObject->RemoveFixture(0);
  EXPECT_FALSE(world->TestOverlap(bare, ground, 18, 0, 0));
  EXPECT_FALSE(world->TestOverlap(ball, Add(PhysicsObject(), 0, 0), 0, 0, 0));
}

// Gives the object physics settings: a 16 x 16 square (shape 1) or a circle
// of radius 8 about its origin (shape 0), dynamic.
void GiveSettings(CObjectZU* obj, int shape) {
  static ObjectPhysicsPoint square[4] = {{-8, -8}, {8, -8}, {8, 8}, {-8, 8}};
  static ObjectPhysicsPoint circle[2] = {{0, 0}, {8, 0}};
  obj->m_physicsShape = shape;
  obj->m_physicsDensity = 0.5f;
  obj->m_physicsFriction = 0.3f;
  obj->m_physicsAwake = true;
  const ObjectPhysicsPoint* points = shape == 1 ? square : circle;
  const size_t size = shape == 1 ? sizeof square : sizeof circle;
  obj->m_pPhysicsPoints = static_cast<ObjectPhysicsPoint*>(MEM_ALLOC(size));
  std::memcpy(obj->m_pPhysicsPoints, points, size);
  obj->m_physicsPointCount = shape == 1 ? 4 : 2;
}

TEST_F(PhysicsBody, ObjectSettingsGiveNewInstancesTheirBody) {
  const int o = PhysicsObject();
  GiveSettings(Object_Data(o), 1);
  CInstance* i = Block(o, 40, 40);  // has a sprite, so it gets a body now
  ASSERT_EQ(i->m_pPhysicsObject, nullptr);  // Block sets the sprite after placing
  Physics_RebuildBody(i);
  ASSERT_NE(i->m_pPhysicsObject, nullptr);
  EXPECT_EQ(Body(i)->GetType(), b2_dynamicBody);
  EXPECT_FLOAT_EQ(i->m_pPhysicsObject->GetFriction(0), 0.3f);
  EXPECT_EQ(CPhysicsFixtureFactory::FindFixture(static_cast<unsigned>(CPhysicsFixtureFactory::ms_LastFixtureID)),
            nullptr);  // the temporary definition is gone
}

// Shape kinds other than a circle (0) or a polygon (1, 2) give the
// definition no shape: the world refuses it with its fatal report and the
// instance stays without a body.
TEST_F(PhysicsBody, ShapeKindsPastThePolygonGiveNoShapeAndTheWorldRefuses) {
  for (int kind : {3, 7, -1}) {
    SCOPED_TRACE(kind);
    const int o = PhysicsObject();
    GiveSettings(Object_Data(o), 1);
    Object_Data(o)->m_physicsShape = kind;
    CInstance* i = Block(o, 40, 40);
    const int bodies = world->m_pWorld->GetBodyCount();
    aborterror = false;
    Physics_RebuildBody(i);
    EXPECT_EQ(i->m_pPhysicsObject, nullptr);
    EXPECT_EQ(world->m_pWorld->GetBodyCount(), bodies);
    EXPECT_TRUE(aborterror) << "the refusal is fatal";
    EXPECT_TRUE(Reported("No fixture shape data present for ")) << "no polygon made of the points";
    aborterror = false;
  }
}

// The circle's own reports are plain error reports, not an action's: no
// heading, and play goes on.
TEST_F(PhysicsBody, CircleReportsArePlainAndNotFatal) {
  const int round = PhysicsObject();
  GiveSettings(Object_Data(round), 0);
  Object_Data(round)->m_physicsPointCount = 1;  // a centre and no radius
  CInstance* corrupt = Block(round, 40, 40);
  aborterror = false;
  Physics_RebuildBody(corrupt);
  EXPECT_EQ(corrupt->m_pPhysicsObject, nullptr);
  EXPECT_FALSE(aborterror);
  const std::string shown = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  EXPECT_EQ(shown.rfind("Corrupt shape data for ", 0), 0u) << shown;
  Object_Data(round)->m_physicsPointCount = 2;
  CInstance* stretched = Block(round, 40, 40);
  stretched->SetImageScaleY(2);
  Physics_RebuildBody(stretched);
  EXPECT_NE(stretched->m_pPhysicsObject, nullptr);
  EXPECT_FALSE(aborterror);
  const std::string scale = Display_Error_Message && Display_Error_Message->m_thing ? Display_Error_Message->m_thing : "";
  EXPECT_EQ(scale.rfind("Image scale for physics object using circle collision should not vary across axes: ", 0), 0u)
      << scale;
}

// instance_change, with and without events: the old object's body goes and
// the new object's settings make the new one where the instance stands; an
// object without physics leaves it without a body.
TEST_F(PhysicsBody, InstanceChangeGivesTheNewObjectsBody) {
  const int square = PhysicsObject(), round = PhysicsObject(), plain = Object();
  GiveSettings(Object_Data(square), 1);
  GiveSettings(Object_Data(round), 0);
  Object_Data(round)->m_spriteIndex = 0;  // an instance without a sprite gets no body
  for (double events : {0.0, 1.0}) {
    CInstance* i = Block(square, 40, 40);
    Physics_RebuildBody(i);
    ASSERT_NE(i->m_pPhysicsObject, nullptr);
    const int bodies = world->m_pWorld->GetBodyCount();
    Call("instance_change", {N(round), N(events)}, i);
    ASSERT_NE(i->m_pPhysicsObject, nullptr) << events;
    EXPECT_EQ(world->m_pWorld->GetBodyCount(), bodies) << events;  // the old one went
    const b2Fixture* f = Body(i)->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetType(), b2Shape::e_circle);
    EXPECT_NEAR(f->GetShape()->m_radius, 0.8f, 1e-6);
    EXPECT_EQ(Body(i)->GetType(), b2_dynamicBody);
    EXPECT_NEAR(Body(i)->GetPosition().x, 4, 1e-5);
    Call("instance_change", {N(plain), N(events)}, i);
    EXPECT_EQ(i->m_pPhysicsObject, nullptr) << events;
    EXPECT_EQ(world->m_pWorld->GetBodyCount(), bodies - 1) << events;
  }
  EXPECT_EQ(LastError(), "");
}

// A circle body takes one scale for both axes: scales less than a
// ten-thousandth apart count as equal and are used as given; farther apart
// the report names the object and the circle keeps its own size.
TEST_F(PhysicsBody, CircleBodiesTakeScalesThatDifferByLessThanATenThousandth) {
  const int round = PhysicsObject();
  GiveSettings(Object_Data(round), 0);
  struct Case {
    float xscale, yscale;
    bool reported;
    float radius;  // metres: 8 pixels at the world's 0.1
  } cases[] = {
      {1, 1.00005f, false, 0.8f},
      {2, 2.00005f, false, 1.6f},
      {2, 2.5f, true, 0.8f},
      {1, 0.9998f, true, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yscale);
    CInstance* i = Block(round, 40, 40);
    i->SetImageScaleX(c.xscale);
    i->SetImageScaleY(c.yscale);
    Physics_RebuildBody(i);
    EXPECT_EQ(Reported("should not vary across axes"), c.reported);
    ASSERT_NE(i->m_pPhysicsObject, nullptr);
    const b2Fixture* f = Body(i)->GetFixtureList();
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(f->GetShape()->m_radius, c.radius, 1e-5);
  }
}

}  // namespace
