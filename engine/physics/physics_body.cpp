// physics_body.cpp -- fixture definitions (kept by id, shapes in metres) and
// the bodies made from them: binding, the body wrapper's forces, velocities
// and mass, its fixture table, and the overlap test.
#include <cmath>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/physics/physics_world.h"
#include "engine/room/room.h"
#include "engine/sprite/sprite_table.h"

int CPhysicsFixtureFactory::ms_LastFixtureID = 0;

namespace {

std::map<int, CPhysicsFixture*>& Fixtures() {
  static std::map<int, CPhysicsFixture*> table;
  return table;
}

const char* ObjectNameOf(const CInstance* instance) {
  const char* name = instance && instance->m_pObject ? instance->m_pObject->GetName() : nullptr;
  return name ? name : "<undefined>";
}

}  // namespace

// The convex hull the library would build from points (its welding and
// wrapping); false when it has fewer than 3 points or no area, which the
// library would not survive.
bool Physics_PolygonHullValid(const std::vector<b2Vec2>& points) {
  const int count = std::min(static_cast<int>(points.size()), kPhysicsMaxPolygonPoints);
  b2Vec2 ps[kPhysicsMaxPolygonPoints];
  int n = 0;
  const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < n; ++j)
      if (b2DistanceSquared(points[size_t(i)], ps[j]) < weld) unique = false;
    if (unique) ps[n++] = points[size_t(i)];
  }
  if (n < 3) return false;
  int i0 = 0;
  float x0 = ps[0].x;
  for (int i = 1; i < n; ++i) {
    if (ps[i].x > x0 || (ps[i].x == x0 && ps[i].y < ps[i0].y)) {
      i0 = i;
      x0 = ps[i].x;
    }
  }
  int hull[kPhysicsMaxPolygonPoints];
  int m = 0, ih = i0;
  for (;;) {
    if (m >= kPhysicsMaxPolygonPoints) return false;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]];
      const b2Vec2 v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      if (c < 0 || (c == 0 && v.LengthSquared() > r.LengthSquared())) ie = j;
    }
    ++m;
    ih = ie;
    if (ie == i0) break;
  }
  if (m < 3) return false;
  float area = 0;
  const b2Vec2 s = ps[hull[0]];
  for (int i = 0; i < m; ++i) {
    const b2Vec2 e1 = ps[hull[i]] - s;
    const b2Vec2 e2 = ps[hull[(i + 1) % m]] - s;
    area += 0.5f * b2Cross(e1, e2);
  }
  return area > 4 * b2_epsilon;
}

namespace {

// Whether the chain's points suit the library: enough of them, and no two
// neighbours closer than its slop.
bool ChainIsValid(const std::vector<b2Vec2>& points, bool loop) {
  const size_t n = points.size();
  if (n < (loop ? 3u : 2u)) return false;
  for (size_t i = 1; i < n; ++i)
    if (b2DistanceSquared(points[i - 1], points[i]) <= b2_linearSlop * b2_linearSlop) return false;
  if (loop && b2DistanceSquared(points[n - 1], points[0]) <= b2_linearSlop * b2_linearSlop) return false;
  return true;
}

}  // namespace

// ---- fixture definitions

CPhysicsFixture::CPhysicsFixture() {
  m_def.friction = 0.2f;
  m_def.restitution = 0;
  m_def.density = 0;
  m_def.isSensor = false;
  m_def.filter.categoryBits = 1;
  m_def.filter.maskBits = 0xFFFF;
  m_def.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() { DeleteShape(); }

void CPhysicsFixture::DeleteShape() {
  delete m_def.shape;
  m_def.shape = nullptr;
  m_points.clear();
  m_kind = FixtureShape::None;
}

bool CPhysicsFixture::SetCircleShape(float radius) {
  if (!Physics_Finite({radius}) || !(radius > 0)) return false;
  DeleteShape();
  auto* circle = new b2CircleShape();
  circle->m_p.SetZero();
  circle->m_radius = radius;
  m_def.shape = circle;
  m_kind = FixtureShape::Circle;
  return true;
}

bool CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  if (!Physics_Finite({halfWidth, halfHeight}) || !(halfWidth > 0) || !(halfHeight > 0)) return false;
  DeleteShape();
  auto* box = new b2PolygonShape();
  box->SetAsBox(halfWidth, halfHeight);
  m_def.shape = box;
  m_kind = FixtureShape::Box;
  return true;
}

bool CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  if (!Physics_Finite({x1, y1, x2, y2})) return false;
  DeleteShape();
  m_points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  auto* edge = new b2EdgeShape();
  edge->SetTwoSided(m_points[0], m_points[1]);
  m_def.shape = edge;
  m_kind = FixtureShape::Edge;
  return true;
}

void CPhysicsFixture::SetPolygonShape() {
  DeleteShape();
  auto* polygon = new b2PolygonShape();
  polygon->m_radius = 0.01f;
  polygon->m_count = 0;
  m_def.shape = polygon;
  m_points.reserve(kPhysicsMaxPolygonPoints);
  m_kind = FixtureShape::Polygon;
}

void CPhysicsFixture::SetChainShape(bool loop) {
  DeleteShape();
  m_loop = loop;
  m_def.shape = new b2ChainShape();
  m_points.reserve(kPhysicsMaxPolygonPoints);
  m_kind = FixtureShape::Chain;
}

bool CPhysicsFixture::AddShapePoint(float x, float y) {
  if (!Physics_Finite({x, y})) return false;
  if (m_kind == FixtureShape::Chain) {
    m_points.emplace_back(x, y);
    return true;
  }
  if (m_kind != FixtureShape::Polygon) return false;
  if (static_cast<int>(m_points.size()) >= kPhysicsMaxPolygonPoints) return false;
  m_points.emplace_back(x, y);
  if (m_points.size() >= 3 && !CheckPolygonIntegrity()) {
    m_points.pop_back();  // a refused point is not kept
    return false;
  }
  return true;
}

bool CPhysicsFixture::CheckPolygonIntegrity() const {
  const size_t n = m_points.size();
  if (n < 3) return true;
  for (size_t i = 0; i < n; ++i) {
    const b2Vec2& cur = m_points[i];
    const b2Vec2& next = m_points[(i + 1) % n];
    const b2Vec2 d = next - cur;
    for (size_t j = 0; j < n; ++j) {
      if (j == i || j == (i + 1) % n) continue;
      const b2Vec2 v = m_points[j] - cur;
      if (!(d.x * v.y - d.y * v.x > -0.00001f)) return false;
    }
  }
  return true;
}

bool CPhysicsFixture::Finalise(CInstance* instance) {
  char text[512];
  if (m_kind == FixtureShape::Chain) {
    if (!ChainIsValid(m_points, m_loop)) {
      std::snprintf(text, sizeof text, "Too few or coincident points in chain shape fixture for %s",
                    ObjectNameOf(instance));
      Error_Show_Action(text, false);
      return false;
    }
    auto* chain = static_cast<b2ChainShape*>(const_cast<b2Shape*>(m_def.shape));  // owned here
    chain->Clear();
    const int n = static_cast<int>(m_points.size());
    if (m_loop) chain->CreateLoop(m_points.data(), n);
    else chain->CreateChain(m_points.data(), n, m_points.front(), m_points.back());
    return true;
  }
  if (m_kind == FixtureShape::Polygon) {
    if (m_points.size() < 3) {
      std::snprintf(text, sizeof text, "Too few vertices in polygon shape fixture for %s", ObjectNameOf(instance));
      Error_Show_Action(text, true);
      return false;
    }
    if (!Physics_PolygonHullValid(m_points)) {
      std::snprintf(text, sizeof text, "The polygon shape for fixture %d has no area", m_id);
      Error_Show_Action(text, false);
      return false;
    }
    static_cast<b2PolygonShape*>(const_cast<b2Shape*>(m_def.shape))->Set(m_points.data(), static_cast<int>(m_points.size()));
  }
  return true;
}

CPhysicsFixture* CPhysicsFixtureFactory::CreateFixture() {
  auto* f = new CPhysicsFixture();
  f->m_id = ++ms_LastFixtureID;
  Fixtures()[f->m_id] = f;
  return f;
}

CPhysicsFixture* CPhysicsFixtureFactory::FindFixture(unsigned id) {
  auto it = Fixtures().find(static_cast<int>(id));
  return it == Fixtures().end() ? nullptr : it->second;
}

bool CPhysicsFixtureFactory::DestroyFixture(unsigned id) {
  auto it = Fixtures().find(static_cast<int>(id));
  if (it == Fixtures().end()) return false;
  delete it->second;
  Fixtures().erase(it);
  return true;
}

void CPhysicsFixtureFactory::Clear() {
  for (auto& [id, f] : Fixtures()) delete f;
  Fixtures().clear();
}

// ---- bodies

int CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY) {
  char text[512];
  if (!fixture || !instance) return -1;
  if (!fixture->m_def.shape) {
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", ObjectNameOf(instance));
    Error_Show(text, true);
    return -1;
  }
  if (!fixture->Finalise(instance)) return -1;
  const float angle = instance->m_imageAngle * -kPhysicsDegToRad;
  if (!Physics_Finite({offsetX, offsetY, instance->m_x, instance->m_y, angle})) {
    std::snprintf(text, sizeof text, "The position of %s cannot be given a physics body", ObjectNameOf(instance));
    Error_Show_Action(text, false);
    return -1;
  }
  const int c = BuildCollisionBits(instance->m_objectIndex);
  b2BodyType type = b2_staticBody;
  if (fixture->m_def.density > 0) type = b2_dynamicBody;
  else if (fixture->m_kinematic) type = b2_kinematicBody;

  // The new fixture is made with its category words: it has no contacts
  // yet for the library to re-check.
  b2FixtureDef def = fixture->m_def;
  def.userData.pointer = CategoryWord(c);
  if (CPhysicsObject* o = instance->m_pPhysicsObject) {
    if (!o->m_pBody->GetFixtureList()) o->m_pBody->SetType(type);
    return o->GetFixtureIndex(o->m_pBody->CreateFixture(&def));
  }

  b2BodyDef bd;
  bd.type = type;
  bd.angle = angle;
  b2Vec2 r(0, 0);
  if (offsetX != 0 || offsetY != 0) ApplyVisualOffset(angle, b2Vec2(offsetX, offsetY), r);
  bd.position.Set((instance->m_x - r.x) * m_scale, (instance->m_y - r.y) * m_scale);
  bd.linearDamping = fixture->m_linearDamping;
  bd.angularDamping = fixture->m_angularDamping;
  bd.allowSleep = true;
  bd.awake = fixture->m_awake;
  bd.fixedRotation = false;
  bd.bullet = false;
  bd.enabled = true;
  bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  bd.gravityScale = 1.0f;
  b2Body* body = m_pWorld->CreateBody(&bd);
  b2Fixture* f = body->CreateFixture(&def);
  auto* o = new CPhysicsObject(this, body);
  o->m_visualOffsetX = offsetX;
  o->m_visualOffsetY = offsetY;
  o->m_prevX = body->GetPosition().x;
  o->m_prevY = body->GetPosition().y;
  o->m_collisionCategory = c;
  instance->m_pPhysicsObject = o;
  const int index = o->GetFixtureIndex(f);
  UpdateInstantiatedShapesCollisionBits();
  return index;
}

void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
  if (!object || !object->m_pBody) return;
  // Gear joints over the body's joints go first (the library would leave
  // them naming freed joints).
  for (b2JointEdge* e = object->m_pBody->GetJointList(); e; e = e->next) DestroyGearsUsing(e->joint);
  m_pWorld->DestroyBody(object->m_pBody);
  object->m_pBody = nullptr;
}

bool CPhysicsWorld::TestOverlap(CInstance* a, CInstance* b, float x, float y, float angle) const {
  if (!a || !b || !a->m_pPhysicsObject || !b->m_pPhysicsObject) return false;
  if (!Physics_Finite({x, y, angle})) return false;
  b2Body* ba = a->m_pPhysicsObject->m_pBody;
  b2Body* bb = b->m_pPhysicsObject->m_pBody;
  const b2Transform xfA(b2Vec2(x, y), b2Rot(angle));
  const b2Transform& xfB = bb->GetTransform();
  for (b2Fixture* fa = ba->GetFixtureList(); fa; fa = fa->GetNext()) {
    for (b2Fixture* fb = bb->GetFixtureList(); fb; fb = fb->GetNext()) {
      const b2Shape* sa = fa->GetShape();
      const b2Shape* sb = fb->GetShape();
      for (int ca = 0; ca < sa->GetChildCount(); ++ca)
        for (int cb = 0; cb < sb->GetChildCount(); ++cb)
          if (b2TestOverlap(sa, ca, sb, cb, xfA, xfB)) return true;
    }
  }
  return false;
}

// ---- the body wrapper

CPhysicsObject::CPhysicsObject(CPhysicsWorld* world, b2Body* body) : m_pWorld(world), m_pBody(body) {}

CPhysicsObject::~CPhysicsObject() {
  if (m_pBody) {
    // Wrapped joints go through the table (gear joints over them first).
    for (b2JointEdge* e = m_pBody->GetJointList(); e;) {
      b2Joint* j = e->joint;
      CPhysicsJoint* w = CPhysicsJointFactory::FindJoint(j);
      if (w) {
        CPhysicsJointFactory::DestroyJoint(m_pWorld, w->m_id);
        e = m_pBody->GetJointList();  // the list changed
      } else {
        e = e->next;
      }
    }
    m_pWorld->DestroyBody(this);
  }
  m_fixtures.clear();
}

bool CPhysicsObject::SetMass(float mass, float centreX, float centreY, float inertia) {
  if (!Physics_Finite({mass, centreX, centreY, inertia})) return false;
  const float m = mass > 0 ? mass : 1.0f;
  if (inertia > 0 && !m_pBody->IsFixedRotation() && !(inertia - m * (centreX * centreX + centreY * centreY) > 0))
    return false;
  b2MassData data;
  data.mass = mass;
  data.center.Set(centreX, centreY);
  data.I = inertia;
  m_pBody->SetMassData(&data);
  return true;
}

void CPhysicsObject::SetPosition(float x, float y) {
  if (!Physics_Finite({x, y})) return;
  m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetRotation(float degrees) {
  if (!Physics_Finite({degrees})) return;
  m_pBody->SetTransform(m_pBody->GetPosition(), degrees * kPhysicsDegToRad);
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetLinearVelocity(float vx, float vy) {
  if (!Physics_Finite({vx, vy})) return;
  const bool moving = vx != 0 || vy != 0;
  if (m_pBody->GetType() == b2_staticBody && moving) m_pBody->SetType(b2_kinematicBody);
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
  m_pBody->SetAwake(true);
}

void CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
  if (!Physics_Finite({degreesPerSecond})) return;
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetAngularVelocity(degreesPerSecond * kPhysicsDegToRad);
  m_pBody->SetAwake(true);
}

void CPhysicsObject::ApplyForce(float px, float py, float fx, float fy) {
  if (!Physics_Finite({px, py, fx, fy}) || m_pBody->GetType() != b2_dynamicBody) return;
  m_pBody->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyImpulse(float px, float py, float fx, float fy) {
  if (!Physics_Finite({px, py, fx, fy}) || m_pBody->GetType() != b2_dynamicBody) return;
  m_pBody->ApplyLinearImpulse(b2Vec2(fx, fy), b2Vec2(px, py), true);
}

void CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy) {
  if (!Physics_Finite({px, py, fx, fy})) return;
  const b2Vec2 p = m_pBody->GetWorldPoint(b2Vec2(px, py));
  const b2Vec2 f = m_pBody->GetWorldVector(b2Vec2(fx, fy));
  ApplyForce(p.x, p.y, f.x, f.y);
}

void CPhysicsObject::ApplyLocalImpulse(float px, float py, float fx, float fy) {
  if (!Physics_Finite({px, py, fx, fy})) return;
  const b2Vec2 p = m_pBody->GetWorldPoint(b2Vec2(px, py));
  const b2Vec2 f = m_pBody->GetWorldVector(b2Vec2(fx, fy));
  ApplyImpulse(p.x, p.y, f.x, f.y);
}

void CPhysicsObject::ApplyTorque(float t) {
  if (!Physics_Finite({t}) || m_pBody->GetType() != b2_dynamicBody) return;
  m_pBody->ApplyTorque(t, true);
}

void CPhysicsObject::ApplyAngularImpulse(float i) {
  if (!Physics_Finite({i}) || m_pBody->GetType() != b2_dynamicBody) return;
  m_pBody->ApplyAngularImpulse(i, true);
}

int CPhysicsObject::GetFixtureIndex(b2Fixture* fixture) {
  const int index = m_nextFixtureIndex++;
  for (b2Fixture* f = m_pBody->GetFixtureList(); f; f = f->GetNext()) {
    if (f != fixture) continue;
    m_fixtures[index] = fixture;
    break;
  }
  return index;
}

b2Fixture* CPhysicsObject::Fixture(int index) const {
  auto it = m_fixtures.find(index);
  return it == m_fixtures.end() ? nullptr : it->second;
}

bool CPhysicsObject::RemoveFixture(int index) {
  b2Fixture* f = Fixture(index);
  if (!f) return false;
  m_pWorld->InvalidateFixture(f);
  m_pBody->DestroyFixture(f);
  m_fixtures.erase(index);
  return true;
}

float CPhysicsObject::GetFriction(int index) const {
  b2Fixture* f = Fixture(index);
  return f ? f->GetFriction() : 0;
}
float CPhysicsObject::GetDensity(int index) const {
  b2Fixture* f = Fixture(index);
  return f ? f->GetDensity() : 0;
}
float CPhysicsObject::GetRestitution(int index) const {
  b2Fixture* f = Fixture(index);
  return f ? f->GetRestitution() : 0;
}
void CPhysicsObject::SetFriction(int index, float v) {
  if (b2Fixture* f = Fixture(index); f && Physics_Finite({v})) f->SetFriction(v);
}
void CPhysicsObject::SetRestitution(int index, float v) {
  if (b2Fixture* f = Fixture(index); f && Physics_Finite({v})) f->SetRestitution(v);
}
void CPhysicsObject::SetDensity(int index, float v) {
  b2Fixture* f = Fixture(index);
  if (!f || !Physics_Finite({v}) || v < 0) return;
  f->SetDensity(v);
  m_pBody->ResetMassData();
}

// ---- the body an object's settings describe

void Physics_CreateInstanceBody(CInstance* instance, CRoom* room) {
  if (!instance || !room || !room->m_pPhysicsWorldObject) return;
  CObjectZU* o = instance->m_pObject;
  if (!o || !o->m_physicsEnabled || !Sprite_Exists(instance->m_spriteIndex)) return;
  auto* world = static_cast<CPhysicsWorld*>(room->m_pPhysicsWorldObject);
  char text[512];
  CPhysicsFixture* def = CPhysicsFixtureFactory::CreateFixture();
  float offsetX = 0, offsetY = 0;
  bool shaped = false;
  float xs = instance->m_imageScaleX, ys = instance->m_imageScaleY;
  if (o->m_physicsShape == 0) {
    if (o->m_physicsPointCount < 2 || !o->m_pPhysicsPoints) {
      std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", ObjectNameOf(instance));
      Error_Show_Action(text, false);
    } else {
      if (xs != ys) {
        std::snprintf(text, sizeof text,
                      "Image scale for physics object using circle collision should not vary across axes: %s\n",
                      ObjectNameOf(instance));
        Error_Show_Action(text, false);
        xs = 1;
      }
      const float cx = o->m_pPhysicsPoints[0].x * xs, cy = o->m_pPhysicsPoints[0].y * xs;
      shaped = def->SetCircleShape(std::fabs(o->m_pPhysicsPoints[1].x * xs * world->m_scale));
      offsetX = -cx;
      offsetY = -cy;
    }
  } else {
    def->SetPolygonShape();
    const bool reverse = (xs < 0) != (ys < 0);
    const int n = o->m_physicsPointCount;
    for (int k = 0; k < n && o->m_pPhysicsPoints; ++k) {
      const ObjectPhysicsPoint& p = o->m_pPhysicsPoints[reverse ? n - 1 - k : k];
      def->AddShapePoint(p.x * xs * world->m_scale, p.y * ys * world->m_scale);
    }
    shaped = true;
  }
  if (shaped) {
    def->m_def.isSensor = o->m_physicsSensor;
    def->m_def.filter.groupIndex = static_cast<int16_t>(o->m_physicsGroup);
    def->m_def.density = std::isfinite(o->m_physicsDensity) && o->m_physicsDensity > 0 ? o->m_physicsDensity : 0;
    def->m_def.restitution = o->m_physicsRestitution;
    def->m_def.friction = o->m_physicsFriction;
    def->m_linearDamping = o->m_physicsLinearDamping >= 0 ? o->m_physicsLinearDamping : 0;
    def->m_angularDamping = o->m_physicsAngularDamping >= 0 ? o->m_physicsAngularDamping : 0;
    def->m_awake = o->m_physicsAwake;
    def->m_kinematic = o->m_physicsKinematic;
    world->CreateBody(def, instance, offsetX, offsetY);
  }
  CPhysicsFixtureFactory::DestroyFixture(static_cast<unsigned>(def->m_id));
}
