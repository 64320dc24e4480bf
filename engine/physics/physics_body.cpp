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

// Validates physics shapes and settings and turns them into library bodies attached to instances.
// A fixture definition gathers its shape and values under an id, CreateBody finalises it, checks
// it and binds it to an instance, and the resulting wrapper then carries the later forces,
// velocities and mass changes. The definition table is shared by the whole program, while each
// wrapper keeps its own numbered fixtures and force totals. Values are checked before they reach
// the library, and a refusal comes back as false or -1. An object's own settings take the same
// path through a temporary definition.
int CPhysicsFixtureFactory::ms_LastFixtureID = 0;

namespace {

// The definitions by id. The table owns them: those still defined when the
// program ends go with it.
struct FixtureTable {
  // The key is the definition's m_id, so a lookup and the definition itself agree on the number.
  std::map<int, CPhysicsFixture*> byId;
  ~FixtureTable() {
    for (auto& [id, f] : byId) delete f;
  }
};
// The table is built on the first call, so code that runs during static initialisation can already
// use it.
std::map<int, CPhysicsFixture*>& Fixtures() {
  static FixtureTable table;
  return table.byId;
}

// Gives error texts a printable name even when the instance, its object or the object's name is
// null.
const char* ObjectNameOf(const CInstance* instance) {
  const char* name = instance && instance->m_pObject ? instance->m_pObject->GetName() : nullptr;
  return name ? name : "<undefined>";
}

// Reads back the instance pointer that CreateBody stored in the body's user data; it works only
// for bodies made there.
CInstance* BodyInstanceOf(b2Body* body) { return reinterpret_cast<CInstance*>(body->GetUserData().pointer); }

}  // namespace

// The convex hull the library would build from points (its welding and
// wrapping); false when it has fewer than 3 points or no area, which the
// library would not survive.
bool Physics_PolygonHullValid(const std::vector<b2Vec2>& points) {
  // Points past the limit are left out, which also keeps the fixed arrays below from overflowing.
  const int count = std::min(static_cast<int>(points.size()), kPhysicsMaxPolygonPoints);
  b2Vec2 ps[kPhysicsMaxPolygonPoints];
  int n = 0;
  // Squared, to compare with squared distances: with the library's usual slop of 0.005, points
  // closer than 0.0025 are merged into the first of them.
  const float weld = (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop);
  for (int i = 0; i < count; ++i) {
    bool unique = true;
    for (int j = 0; j < n; ++j)
      if (b2DistanceSquared(points[size_t(i)], ps[j]) < weld) unique = false;
    if (unique) ps[n++] = points[size_t(i)];
  }
  // Counted after welding, so three points of which two coincide are refused here.
  if (n < 3) return false;
  // The wrap starts from the rightmost point, and the lowest y among equals, because that point is
  // certain to be a corner of the hull.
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
    // Stops a wrap that rounding keeps from coming back to its start, before it writes past the
    // end of hull.
    if (m >= kPhysicsMaxPolygonPoints) return false;
    hull[m] = ih;
    int ie = 0;
    for (int j = 1; j < n; ++j) {
      // The current corner cannot be its own successor, so the candidate moves on to the next
      // point.
      if (ie == ih) {
        ie = j;
        continue;
      }
      const b2Vec2 r = ps[ie] - ps[hull[m]];
      const b2Vec2 v = ps[j] - ps[hull[m]];
      const float c = b2Cross(r, v);
      // A negative cross product means point j lies outside the edge to the candidate, so it takes
      // over. When the two are in line the farther one wins, which drops points lying in the
      // middle of an edge.
      if (c < 0 || (c == 0 && v.LengthSquared() > r.LengthSquared())) ie = j;
    }
    ++m;
    ih = ie;
    // Back at the first corner, so the hull is closed.
    if (ie == i0) break;
  }
  if (m < 3) return false;
  // Sums a fan of triangles from the first corner. For the unit square starting at (1,0), the two
  // middle triangles give 0.5 each and the outer two give 0, so the area is 1.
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
  // An open chain needs 2 points and a loop 3. A distance exactly equal to the slop is refused
  // too, and a loop also has its closing edge from last to first point checked.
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
  // With density 0 a definition makes a static body, or a kinematic one when m_kinematic is set;
  // CreateBody picks dynamic only for a density above 0.
  m_def.friction = 0.2f;
  m_def.restitution = 0;
  m_def.density = 0;
  m_def.isSensor = false;
  m_def.filter.categoryBits = 1;
  m_def.filter.maskBits = 0xFFFF;
  m_def.filter.groupIndex = 0;
}

CPhysicsFixture::~CPhysicsFixture() { DeleteShape(); }

// Every shape setter calls this before building its own, so the points gathered for an earlier
// shape are lost and m_points always belongs to the present kind.
void CPhysicsFixture::DeleteShape() {
  delete m_def.shape;
  m_def.shape = nullptr;
  m_points.clear();
  m_kind = FixtureShape::None;
}

namespace {

// The limit is in metres and applies to one coordinate, on either side of zero.
bool LengthUsable(float v) { return Physics_InRange(v, -kPhysicsMaxLength, kPhysicsMaxLength); }

// The library needs an area above b2_epsilon to find a polygon's centre.
constexpr float kMinArea = 4 * b2_epsilon;

}  // namespace

// All checks come before DeleteShape, so a refused radius leaves the earlier shape in place. The
// area test needs a radius above roughly 0.0004 m. Written as a negated comparison, it also
// refuses a NaN.
bool CPhysicsFixture::SetCircleShape(float radius) {
  if (!Physics_InRange(radius, 0, kPhysicsMaxLength) || !(b2_pi * radius * radius > kMinArea)) return false;
  DeleteShape();
  auto* circle = new b2CircleShape();
  circle->m_p.SetZero();
  circle->m_radius = radius;
  m_def.shape = circle;
  m_kind = FixtureShape::Circle;
  return true;
}

// Takes half sizes, as the library does, so the area is 4 times their product: halves of 0.5 and
// 0.25 give 0.5 square metres. A refusal keeps the earlier shape.
bool CPhysicsFixture::SetBoxShape(float halfWidth, float halfHeight) {
  if (!Physics_InRange(halfWidth, 0, kPhysicsMaxLength) || !Physics_InRange(halfHeight, 0, kPhysicsMaxLength) ||
      !(4 * halfWidth * halfHeight > kMinArea))
    return false;
  DeleteShape();
  auto* box = new b2PolygonShape();
  box->SetAsBox(halfWidth, halfHeight);
  m_def.shape = box;
  m_kind = FixtureShape::Box;
  return true;
}

bool CPhysicsFixture::SetEdgeShape(float x1, float y1, float x2, float y2) {
  if (!LengthUsable(x1) || !LengthUsable(y1) || !LengthUsable(x2) || !LengthUsable(y2)) return false;
  // The library divides by the squared length when a circle meets the edge.
  if (!(b2DistanceSquared(b2Vec2(x1, y1), b2Vec2(x2, y2)) > b2_linearSlop * b2_linearSlop)) return false;
  DeleteShape();
  // Must follow DeleteShape, which empties m_points.
  m_points = {b2Vec2(x1, y1), b2Vec2(x2, y2)};
  auto* edge = new b2EdgeShape();
  edge->SetTwoSided(m_points[0], m_points[1]);
  m_def.shape = edge;
  m_kind = FixtureShape::Edge;
  return true;
}

// Starts a polygon with no vertices. AddShapePoint collects them in m_points, and the library's
// shape receives them only in Finalise, so until then its count stays 0.
void CPhysicsFixture::SetPolygonShape() {
  DeleteShape();
  auto* polygon = new b2PolygonShape();
  polygon->m_radius = 0.01f;
  polygon->m_count = 0;
  m_def.shape = polygon;
  m_points.reserve(kPhysicsMaxPolygonPoints);
  m_kind = FixtureShape::Polygon;
}

// Starts an empty chain whose edges are built in Finalise. The reserve is only a first guess at
// the size, since a chain may take more points than a polygon.
void CPhysicsFixture::SetChainShape(bool loop) {
  DeleteShape();
  m_loop = loop;
  m_def.shape = new b2ChainShape();
  m_points.reserve(kPhysicsMaxPolygonPoints);
  m_kind = FixtureShape::Chain;
}

// Only chains and polygons take points; a circle, box, edge or missing shape gives false. Chain
// points are checked against each other later, in Finalise, but a polygon is tested as it grows.
bool CPhysicsFixture::AddShapePoint(float x, float y) {
  if (!LengthUsable(x) || !LengthUsable(y)) return false;
  if (m_kind == FixtureShape::Chain) {
    m_points.emplace_back(x, y);
    return true;
  }
  if (m_kind != FixtureShape::Polygon) return false;
  if (static_cast<int>(m_points.size()) >= kPhysicsMaxPolygonPoints) return false;
  m_points.emplace_back(x, y);
  // Two points cannot be concave, so the test begins with the third and then runs again for each
  // further point.
  if (m_points.size() >= 3 && !CheckPolygonIntegrity()) {
    // A fatal script error; the refused point is not kept, so a game that
    // goes on (launched from the player) keeps a usable polygon.
    m_points.pop_back();
    QXError("ERROR: The polygon shape for fixture %d is concave or ordered anti-clockwise", m_id);
    return false;
  }
  return true;
}

// Each edge must have all other points on its positive side, which demands both convexity and one
// winding. (0,0), (1,0), (1,1) gives a cross product of 1 for its first edge and passes; (0,0),
// (1,1), (1,0) gives -1 and fails.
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
      // The small negative margin lets points in line with the edge pass despite rounding. A
      // polygon with all its points in line therefore gets through here and is caught by the area
      // test in Finalise.
      if (!(d.x * v.y - d.y * v.x > -0.00001f)) return false;
    }
  }
  return true;
}

// Moves the gathered points into the library's shape just before binding. Circles, boxes and edges
// were completed by their setters and pass straight through.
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
    // A definition can be bound to several instances, and the library expects an empty chain when
    // it builds one, so the edges of the last binding are dropped first.
    chain->Clear();
    const int n = static_cast<int>(m_points.size());
    // A loop finds its neighbours around the ring. An open chain has none beyond its ends, so its
    // own first and last points are passed as the neighbours.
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
    // Run before Set, because points that passed the winding test may still weld together or lie
    // in one line.
    if (!Physics_PolygonHullValid(m_points)) {
      std::snprintf(text, sizeof text, "The polygon shape for fixture %d has no area", m_id);
      Error_Show_Action(text, false);
      return false;
    }
    static_cast<b2PolygonShape*>(const_cast<b2Shape*>(m_def.shape))->Set(m_points.data(), static_cast<int>(m_points.size()));
  }
  return true;
}

// Ids start at 1 and the counter is not wound back by DestroyFixture or Clear, so an old id does
// not come to name a newer definition. The table owns the result; callers must not delete it.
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

// Bodies already made from the definition keep their fixtures, because the library copies the
// shape when it creates a fixture. An unknown id gives false.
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

namespace {

// The definition's own values, which scripts and object settings fill.
bool DefinitionUsable(const char* caller, const CPhysicsFixture* f) {
  return Physics_CheckRange(caller, "density", f->m_def.density, 0, kPhysicsMaxDensity) &&
         Physics_CheckRange(caller, "friction", f->m_def.friction, 0, kPhysicsMaxCoefficient) &&
         Physics_CheckRange(caller, "restitution", f->m_def.restitution, 0, kPhysicsMaxCoefficient) &&
         Physics_CheckRange(caller, "linear damping", f->m_linearDamping, 0, kPhysicsMaxDamping) &&
         Physics_CheckRange(caller, "angular damping", f->m_angularDamping, 0, kPhysicsMaxDamping);
}

}  // namespace

// Adds a fixture to the instance's body, creating the body if it has none, and returns the
// fixture's index or -1. All refusals come before the world or the instance is changed, so a
// failed call leaves no half-made body.
int CPhysicsWorld::CreateBody(CPhysicsFixture* fixture, CInstance* instance, float offsetX, float offsetY,
                              const char* caller) {
  char text[512];
  if (!fixture || !instance) return -1;
  if (!fixture->m_def.shape) {
    std::snprintf(text, sizeof text, "No fixture shape data present for %s\n", ObjectNameOf(instance));
    Error_Show(text, true);
    return -1;
  }
  if (!fixture->Finalise(instance)) return -1;
  if (!DefinitionUsable(caller, fixture)) return -1;
  // The image angle turns the opposite way to the body's, so it is negated: 90 degrees becomes
  // about -1.57 radians.
  const float angle = instance->m_imageAngle * -kPhysicsDegToRad;
  b2Vec2 r(0, 0);
  if (offsetX != 0 || offsetY != 0) ApplyVisualOffset(angle, b2Vec2(offsetX, offsetY), r);
  // Offsets and instance positions are in pixels, and m_scale turns them into metres: x 100 with a
  // turned offset of 10 and a scale of 0.1 gives 9.
  const b2Vec2 position((instance->m_x - r.x) * m_scale, (instance->m_y - r.y) * m_scale);
  if (!Physics_CheckLength(caller, "x offset", offsetX, m_scale) ||
      !Physics_CheckLength(caller, "y offset", offsetY, m_scale) ||
      !Physics_CheckLength(caller, "instance x", instance->m_x, m_scale) ||
      !Physics_CheckLength(caller, "instance y", instance->m_y, m_scale))
    return -1;
  // Position and offset can each be within limits while their combination is not, so the result is
  // tested as well.
  if (!Physics_Finite({angle}) || !Physics_InRange(position.x, -kPhysicsMaxLength, kPhysicsMaxLength) ||
      !Physics_InRange(position.y, -kPhysicsMaxLength, kPhysicsMaxLength)) {
    std::snprintf(text, sizeof text, "The position of %s cannot be given a physics body", ObjectNameOf(instance));
    Error_Show_Action(text, false);
    return -1;
  }
  // Density decides first, so a kinematic flag on a definition with density above 0 has no effect.
  b2BodyType type = b2_staticBody;
  if (fixture->m_def.density > 0) type = b2_dynamicBody;
  else if (fixture->m_kinematic) type = b2_kinematicBody;
  CPhysicsObject* existing = instance->m_pPhysicsObject;
  // A body that already has a fixture keeps its type whatever the new definition asks for. One
  // whose fixtures were all removed takes the new type.
  if (existing && existing->m_pBody->GetFixtureList()) type = existing->m_pBody->GetType();
  // A dynamic body recomputes its mass with the new fixture.
  if (type == b2_dynamicBody && fixture->m_def.density > 0) {
    // The verdict covers the whole body as it will be: the present fixtures plus the new one, with
    // the rotation setting it has now. A new body starts with rotation free, hence the false.
    const PhysicsMass verdict =
        existing ? Physics_CheckMass(Physics_MassParts(existing->m_pBody, nullptr, nullptr, 0, fixture->m_def.shape,
                                                       fixture->m_def.density),
                                     existing->m_pBody->IsFixedRotation())
                 : Physics_CheckMass({{fixture->m_def.shape, fixture->m_def.density}}, false);
    if (!Physics_ReportMass(caller, instance, verdict)) return -1;
  }
  const int c = BuildCollisionBits(instance->m_objectIndex);

  // The new fixture is made with its category words: it has no contacts
  // yet for the library to re-check.
  b2FixtureDef def = fixture->m_def;
  def.userData.pointer = CategoryWord(c);
  // Only the fixture, and the type if the body was empty, come from the definition here; its
  // damping and awake setting, like the offset and angle, apply only when a body is first made.
  if (existing) {
    if (!existing->m_pBody->GetFixtureList()) existing->m_pBody->SetType(type);
    return existing->GetFixtureIndex(existing->m_pBody->CreateFixture(&def));
  }

  b2BodyDef bd;
  bd.type = type;
  bd.angle = angle;
  bd.position = position;
  bd.linearDamping = fixture->m_linearDamping;
  bd.angularDamping = fixture->m_angularDamping;
  bd.allowSleep = true;
  bd.awake = fixture->m_awake;
  bd.fixedRotation = false;
  bd.bullet = false;
  bd.enabled = true;
  // BodyInstanceOf reads this pointer back to name the instance in reports.
  bd.userData.pointer = reinterpret_cast<uintptr_t>(instance);
  bd.gravityScale = 1.0f;
  b2Body* body = m_pWorld->CreateBody(&bd);
  b2Fixture* f = body->CreateFixture(&def);
  auto* o = new CPhysicsObject(this, body);
  o->m_visualOffsetX = offsetX;
  o->m_visualOffsetY = offsetY;
  // The previous position starts equal to the present one, so a new body shows no movement yet.
  o->m_prevX = body->GetPosition().x;
  o->m_prevY = body->GetPosition().y;
  o->m_collisionCategory = c;
  instance->m_pPhysicsObject = o;
  const int index = o->GetFixtureIndex(f);
  UpdateInstantiatedShapesCollisionBits();
  return index;
}

// Removes the library's body but not the wrapper, which stays with its owner. The null left in
// m_pBody makes a second call do nothing.
void CPhysicsWorld::DestroyBody(CPhysicsObject* object) {
  if (!object || !object->m_pBody) return;
  // Gear joints over the body's joints go first (the library would leave
  // them naming freed joints).
  for (b2JointEdge* e = object->m_pBody->GetJointList(); e; e = e->next) DestroyGearsUsing(e->joint);
  m_pWorld->DestroyBody(object->m_pBody);
  object->m_pBody = nullptr;
}

// Tests a as if it stood at x, y and angle, in metres and radians, against b where it is now.
// Neither body is moved, and a body without fixtures overlaps nothing.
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
      // A chain has one child for each of its edges and the other shapes have one, so each pair of
      // children is tested until the first hit.
      for (int ca = 0; ca < sa->GetChildCount(); ++ca)
        for (int cb = 0; cb < sb->GetChildCount(); ++cb)
          if (b2TestOverlap(sa, ca, sb, cb, xfA, xfB)) return true;
    }
  }
  return false;
}

// ---- the body wrapper

CPhysicsObject::CPhysicsObject(CPhysicsWorld* world, b2Body* body) : m_pWorld(world), m_pBody(body) {}

// Does nothing to the world when DestroyBody has already cleared m_pBody. Otherwise the joints go
// before the body, since the library frees a body's joints along with it and their wrappers would
// be left naming them.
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
        // A joint without a wrapper is left for the library to free with the body.
        e = e->next;
      }
    }
    m_pWorld->DestroyBody(this);
  }
  m_fixtures.clear();
}

// The inertia is taken about the body's origin, not its centre of mass. Values out of range give a
// plain false, while the later refusals are also reported to the caller.
bool CPhysicsObject::SetMass(float mass, float centreX, float centreY, float inertia, const char* caller) {
  if (!Physics_InRange(mass, 0, kPhysicsMaxMass) || !Physics_InRange(centreX, -kPhysicsMaxLength, kPhysicsMaxLength) ||
      !Physics_InRange(centreY, -kPhysicsMaxLength, kPhysicsMaxLength) ||
      !Physics_InRange(inertia, 0, kPhysicsMaxInertia))
    return false;
  // The library takes a mass of 0 as 1, and centres the inertia itself.
  const double m = mass > 0 ? mass : 1.0;
  // A mass of exactly 0 passes, because the library replaces it with 1.
  if (mass > 0 && mass < kPhysicsMinMass) return Physics_ReportMass(caller, BodyInstanceOf(m_pBody), PhysicsMass::TooLight);
  if (inertia > 0 && !m_pBody->IsFixedRotation()) {
    // Mass 2 with its centre at (1,0) and inertia 5 leaves 3 about the centre; an inertia of 2
    // leaves 0 and is refused. Doubles limit what the subtraction loses.
    const double centred = double(inertia) - m * (double(centreX) * centreX + double(centreY) * centreY);
    if (!(centred > 0)) {
      Physics_Refuse(caller, "the inertia %g must be above the mass times the squared distance of its centre",
                     double(inertia));
      return false;
    }
    // When almost all of the inertia is subtracted away, the small rest is mostly rounding error
    // in the library's floats, so it must remain a minimum share of the whole.
    if (!(centred >= kPhysicsMinCentredInertiaShare * inertia))
      return Physics_ReportMass(caller, BodyInstanceOf(m_pBody), PhysicsMass::InertiaLost);
    if (!(centred >= kPhysicsMinInertia))
      return Physics_ReportMass(caller, BodyInstanceOf(m_pBody), PhysicsMass::InertiaTooSmall);
  }
  b2MassData data;
  data.mass = mass;
  data.center.Set(centreX, centreY);
  data.I = inertia;
  m_pBody->SetMassData(&data);
  return true;
}

bool CPhysicsObject::SetPosition(float x, float y) {
  if (!Physics_InRange(x, -kPhysicsMaxLength, kPhysicsMaxLength) ||
      !Physics_InRange(y, -kPhysicsMaxLength, kPhysicsMaxLength))
    return false;
  m_pBody->SetTransform(b2Vec2(x, y), m_pBody->GetAngle());
  // Setting the transform does not wake a sleeping body, so it is woken here.
  m_pBody->SetAwake(true);
  return true;
}

// Uses the sign as given, unlike CreateBody, which negates the image angle.
bool CPhysicsObject::SetRotation(float degrees) {
  if (!Physics_Finite({degrees})) return false;
  m_pBody->SetTransform(m_pBody->GetPosition(), degrees * kPhysicsDegToRad);
  m_pBody->SetAwake(true);
  return true;
}

bool CPhysicsObject::SetLinearVelocity(float vx, float vy) {
  if (!Physics_InRange(vx, -kPhysicsMaxSpeed, kPhysicsMaxSpeed) || !Physics_InRange(vy, -kPhysicsMaxSpeed, kPhysicsMaxSpeed))
    return false;
  const bool moving = vx != 0 || vy != 0;
  // A static body cannot move, so a velocity other than zero turns it kinematic. It stays so even
  // if the velocity is later set back to 0.
  if (m_pBody->GetType() == b2_staticBody && moving) m_pBody->SetType(b2_kinematicBody);
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetLinearVelocity(b2Vec2(vx, vy));
  m_pBody->SetAwake(true);
  return true;
}

bool CPhysicsObject::SetAngularVelocity(float degreesPerSecond) {
  // The limit applies to the converted value in radians. A static body keeps its type here, unlike
  // in SetLinearVelocity, and the spin is dropped.
  const float w = degreesPerSecond * kPhysicsDegToRad;
  if (!Physics_InRange(w, -kPhysicsMaxSpeed, kPhysicsMaxSpeed)) return false;
  if (m_pBody->GetType() != b2_staticBody) m_pBody->SetAngularVelocity(w);
  m_pBody->SetAwake(true);
  return true;
}

// Adds up sizes without their signs, so forces of 300 and -300 count as 600 although they cancel
// out. The total changes only on success, and the negated comparison also refuses a NaN.
bool CPhysicsObject::TakeLoad(float& load, float amount, const char* caller) {
  const float next = load + std::fabs(amount);
  if (!(next <= kPhysicsMaxForceLoad)) {
    Physics_Refuse(caller, "the body of %s has been given more than %g in forces or torques this step",
                   ObjectNameOf(BodyInstanceOf(m_pBody)), double(kPhysicsMaxForceLoad));
    return false;
  }
  load = next;
  return true;
}

namespace {

bool PointAndVector(float px, float py, float fx, float fy) {
  return Physics_InRange(px, -kPhysicsMaxLength, kPhysicsMaxLength) &&
         Physics_InRange(py, -kPhysicsMaxLength, kPhysicsMaxLength) &&
         Physics_InRange(fx, -kPhysicsMaxForce, kPhysicsMaxForce) && Physics_InRange(fy, -kPhysicsMaxForce, kPhysicsMaxForce);
}

}  // namespace

bool CPhysicsObject::ApplyForce(float px, float py, float fx, float fy, const char* caller) {
  if (!PointAndVector(px, py, fx, fy)) return false;
  // Forces do not move static or kinematic bodies, so the call counts as done without using up any
  // load.
  if (m_pBody->GetType() != b2_dynamicBody) return true;
  const b2Vec2 r = b2Vec2(px, py) - m_pBody->GetWorldCenter();
  // The turning effect about the centre of mass: a force of (0,10) applied 2 m to its right gives
  // 20.
  const float torque = b2Cross(r, b2Vec2(fx, fy));
  if (!std::isfinite(torque)) return false;
  // Both totals are put back if either is refused, so a force that is not applied does not use up
  // the allowance.
  const float forceLoad = m_forceLoad, torqueLoad = m_torqueLoad;
  if (!TakeLoad(m_forceLoad, std::fabs(fx) + std::fabs(fy), caller) || !TakeLoad(m_torqueLoad, torque, caller)) {
    m_forceLoad = forceLoad;
    m_torqueLoad = torqueLoad;
    return false;
  }
  m_pBody->ApplyForce(b2Vec2(fx, fy), b2Vec2(px, py), true);
  return true;
}

// An impulse changes the velocity at once instead of gathering until the step, and it is not
// counted in the load totals.
bool CPhysicsObject::ApplyImpulse(float px, float py, float fx, float fy) {
  if (!PointAndVector(px, py, fx, fy)) return false;
  if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyLinearImpulse(b2Vec2(fx, fy), b2Vec2(px, py), true);
  return true;
}

// Turns the point and vector into world terms and hands them to ApplyForce, which checks them
// again. That matters because turning can enlarge one axis: a vector at the limit on both axes,
// turned by 45 degrees, is about 1.41 times the limit on one.
bool CPhysicsObject::ApplyLocalForce(float px, float py, float fx, float fy, const char* caller) {
  if (!PointAndVector(px, py, fx, fy)) return false;
  const b2Vec2 p = m_pBody->GetWorldPoint(b2Vec2(px, py));
  const b2Vec2 f = m_pBody->GetWorldVector(b2Vec2(fx, fy));
  return ApplyForce(p.x, p.y, f.x, f.y, caller);
}

bool CPhysicsObject::ApplyLocalImpulse(float px, float py, float fx, float fy) {
  if (!PointAndVector(px, py, fx, fy)) return false;
  const b2Vec2 p = m_pBody->GetWorldPoint(b2Vec2(px, py));
  const b2Vec2 f = m_pBody->GetWorldVector(b2Vec2(fx, fy));
  return ApplyImpulse(p.x, p.y, f.x, f.y);
}

bool CPhysicsObject::ApplyTorque(float t, const char* caller) {
  if (!Physics_InRange(t, -kPhysicsMaxForce, kPhysicsMaxForce)) return false;
  if (m_pBody->GetType() != b2_dynamicBody) return true;
  if (!TakeLoad(m_torqueLoad, t, caller)) return false;
  m_pBody->ApplyTorque(t, true);
  return true;
}

bool CPhysicsObject::ApplyAngularImpulse(float i) {
  if (!Physics_InRange(i, -kPhysicsMaxForce, kPhysicsMaxForce)) return false;
  if (m_pBody->GetType() == b2_dynamicBody) m_pBody->ApplyAngularImpulse(i, true);
  return true;
}

bool CPhysicsObject::SetLinearDamping(float v) {
  if (!Physics_InRange(v, 0, kPhysicsMaxDamping)) return false;
  m_pBody->SetLinearDamping(v);
  return true;
}

bool CPhysicsObject::SetAngularDamping(float v) {
  if (!Physics_InRange(v, 0, kPhysicsMaxDamping)) return false;
  m_pBody->SetAngularDamping(v);
  return true;
}

// Freeing the rotation makes the inertia count again, so the mass is checked first as if rotation
// were free. A change also makes the library work out the mass from the fixtures, replacing what
// SetMass gave.
bool CPhysicsObject::SetFixedRotation(bool on, const char* caller) {
  if (!on && m_pBody->IsFixedRotation() && m_pBody->GetType() == b2_dynamicBody &&
      !Physics_ReportMass(caller, BodyInstanceOf(m_pBody), Physics_CheckMass(Physics_MassParts(m_pBody), false)))
    return false;
  m_pBody->SetFixedRotation(on);
  return true;
}

// Registers the fixture rather than looking it up: each call uses up a new index, even for a
// fixture that is not on this body. Indices of removed fixtures are not given out again.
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

bool CPhysicsObject::RemoveFixture(int index, const char* caller) {
  b2Fixture* f = Fixture(index);
  if (!f) return false;
  // The library recomputes the mass of the body that is left.
  if (m_pBody->GetType() == b2_dynamicBody &&
      !Physics_ReportMass(caller, BodyInstanceOf(m_pBody),
                          Physics_CheckMass(Physics_MassParts(m_pBody, f), m_pBody->IsFixedRotation())))
    return false;
  // The world must let go of the fixture while it still exists; after DestroyFixture the pointer
  // is dead.
  m_pWorld->InvalidateFixture(f);
  m_pBody->DestroyFixture(f);
  m_fixtures.erase(index);
  return true;
}

// An unknown index reads as 0, here and in the two getters below, so 0 does not show that the
// fixture exists.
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
// False means the value is out of range; a good value for an unknown index is ignored and still
// gives true. SetRestitution and SetDensity do the same.
bool CPhysicsObject::SetFriction(int index, float v) {
  b2Fixture* f = Fixture(index);
  if (!Physics_InRange(v, 0, kPhysicsMaxCoefficient)) return false;
  if (f) f->SetFriction(v);
  return true;
}
bool CPhysicsObject::SetRestitution(int index, float v) {
  b2Fixture* f = Fixture(index);
  if (!Physics_InRange(v, 0, kPhysicsMaxCoefficient)) return false;
  if (f) f->SetRestitution(v);
  return true;
}
bool CPhysicsObject::SetDensity(int index, float v, const char* caller) {
  b2Fixture* f = Fixture(index);
  if (!Physics_InRange(v, 0, kPhysicsMaxDensity)) return false;
  if (!f) return true;
  // The mass is judged with the new density in place of the old one before anything is changed.
  if (m_pBody->GetType() == b2_dynamicBody &&
      !Physics_ReportMass(caller, BodyInstanceOf(m_pBody),
                          Physics_CheckMass(Physics_MassParts(m_pBody, nullptr, f, v), m_pBody->IsFixedRotation())))
    return false;
  f->SetDensity(v);
  // The library does not update the mass when a density changes, so it is recomputed here. This
  // replaces a mass given through SetMass.
  m_pBody->ResetMassData();
  return true;
}

// ---- the body an object's settings describe

namespace {
constexpr float kCircleScaleTolerance = 1e-4f;
}  // namespace

// Builds a temporary definition from the object's settings, binds it through CreateBody and drops
// it again. Does nothing when the room has no physics world, the object has physics off or the
// instance has no valid sprite.
void Physics_CreateInstanceBody(CInstance* instance, CRoom* room) {
  if (!instance || !room || !room->m_pPhysicsWorldObject) return;
  CObjectZU* o = instance->m_pObject;
  if (!o || !o->m_physicsEnabled || !Sprite_Exists(instance->m_spriteIndex)) return;
  auto* world = static_cast<CPhysicsWorld*>(room->m_pPhysicsWorldObject);
  char text[512];
  // Reports name the object whose settings the data file gave.
  char caller[300];
  std::snprintf(caller, sizeof caller, "The physics settings of object %s", ObjectNameOf(instance));
  // Checked before the definition is created, so this early return leaves nothing behind in the
  // table.
  if (!Physics_CheckRange(caller, "density", o->m_physicsDensity, 0, kPhysicsMaxDensity) ||
      !Physics_CheckRange(caller, "friction", o->m_physicsFriction, 0, kPhysicsMaxCoefficient) ||
      !Physics_CheckRange(caller, "restitution", o->m_physicsRestitution, 0, kPhysicsMaxCoefficient) ||
      !Physics_CheckRange(caller, "linear damping", o->m_physicsLinearDamping, 0, kPhysicsMaxDamping) ||
      !Physics_CheckRange(caller, "angular damping", o->m_physicsAngularDamping, 0, kPhysicsMaxDamping) ||
      !Physics_CheckRange(caller, "image x scale", instance->m_imageScaleX, -kPhysicsMaxRatio, kPhysicsMaxRatio) ||
      !Physics_CheckRange(caller, "image y scale", instance->m_imageScaleY, -kPhysicsMaxRatio, kPhysicsMaxRatio))
    return;
  CPhysicsFixture* def = CPhysicsFixtureFactory::CreateFixture();
  float offsetX = 0, offsetY = 0;
  bool shaped = false;
  float xs = instance->m_imageScaleX, ys = instance->m_imageScaleY;
  if (o->m_physicsShape == 0) {
    if (o->m_physicsPointCount < 2 || !o->m_pPhysicsPoints) {
      std::snprintf(text, sizeof text, "Corrupt shape data for %s\n", ObjectNameOf(instance));
      Error_Show(text, false);
    } else {
      // Scales closer than this count as equal; the x scale is then used.
      if (std::fabs(xs - ys) >= kCircleScaleTolerance) {
        std::snprintf(text, sizeof text,
                      "Image scale for physics object using circle collision should not vary across axes: %s\n",
                      ObjectNameOf(instance));
        Error_Show(text, false);
        // Unequal scales are reported and then ignored: centre and radius are both taken at scale
        // 1.
        xs = 1;
      }
      const float cx = o->m_pPhysicsPoints[0].x * xs, cy = o->m_pPhysicsPoints[0].y * xs;
      // The second point's x holds the radius in pixels. A mirrored image has a negative scale,
      // hence the absolute value: 16 at scale -2 with 0.1 metres per pixel gives 3.2.
      const float radius = std::fabs(o->m_pPhysicsPoints[1].x * xs * world->m_scale);
      shaped = def->SetCircleShape(radius);
      if (!shaped)
        Physics_Refuse(caller, "a circle of radius %g pixels is too small or too large for the library",
                       double(radius / world->m_scale));
      // Negated because CreateBody subtracts the turned offset from the instance's position.
      offsetX = -cx;
      offsetY = -cy;
    }
  } else if (o->m_physicsShape == 1 || o->m_physicsShape == 2) {
    def->SetPolygonShape();
    shaped = true;  // too few points are the binding's report
    // Mirroring one axis reverses the winding, which CheckPolygonIntegrity would refuse, so the
    // points are read backwards. Mirroring both is a half turn and keeps the order. With 4 points,
    // scales of -1 and 1 read them as 3, 2, 1, 0.
    const bool reverse = (xs < 0) != (ys < 0);
    const int n = o->m_physicsPointCount;
    // With no point table the loop does not run, and Finalise then reports too few vertices.
    for (int k = 0; k < n && o->m_pPhysicsPoints; ++k) {
      const ObjectPhysicsPoint& p = o->m_pPhysicsPoints[reverse ? n - 1 - k : k];
      const float x = p.x * xs, y = p.y * ys;
      if (!Physics_CheckLength(caller, "shape point x", x, world->m_scale) ||
          !Physics_CheckLength(caller, "shape point y", y, world->m_scale)) {
        // One point out of range gives up the whole body rather than making one of a different
        // shape.
        shaped = false;
        break;
      }
      def->AddShapePoint(x * world->m_scale, y * world->m_scale);
    }
  } else {
    // A shape kind of no meaning: the definition goes to the world without a
    // shape, and the world refuses it.
    shaped = true;
  }
  if (shaped) {
    def->m_def.isSensor = o->m_physicsSensor;
    def->m_def.filter.groupIndex = static_cast<int16_t>(o->m_physicsGroup);
    def->m_def.density = o->m_physicsDensity;
    def->m_def.restitution = o->m_physicsRestitution;
    def->m_def.friction = o->m_physicsFriction;
    def->m_linearDamping = o->m_physicsLinearDamping;
    def->m_angularDamping = o->m_physicsAngularDamping;
    def->m_awake = o->m_physicsAwake;
    def->m_kinematic = o->m_physicsKinematic;
    // The index is not needed, and CreateBody gives its own reports under the object's name.
    world->CreateBody(def, instance, offsetX, offsetY, caller);
  }
  // Reached whether or not a body was made, so the temporary definition does not stay in the
  // table. The body keeps the library's own copy of the shape.
  CPhysicsFixtureFactory::DestroyFixture(static_cast<unsigned>(def->m_id));
}
