// physics_limits.cpp -- the checks that keep script values inside what the
// library survives: the range reports, and the mass a dynamic body's
// fixtures would give it, worked out precisely before the library works it
// out in single precision.
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/core/error.h"
#include "engine/object/instance.h"
#include "engine/object/object.h"
#include "engine/physics/physics_world.h"

// Keeps unusable numbers from reaching the library by testing them first and reporting a refusal
// in the caller's name. The two range checks report through Physics_Refuse and answer false. The
// mass check works in three stages: Physics_MassParts lists the fixtures as they would stand after
// a change, Physics_CheckMass turns that list into a verdict, and Physics_ReportMass turns the
// verdict into a message and a bool. None of these functions alters a body, so a caller can ask
// before it commits a change.
void Physics_Refuse(const char* caller, const char* format, ...) {
  char text[512];
  int n = std::snprintf(text, sizeof text, "%s: ", caller ? caller : "physics");
  // snprintf returns the length it wanted, which can exceed the buffer. Dropping the prefix then
  // keeps the size passed to vsnprintf from wrapping round.
  if (n < 0 || n >= static_cast<int>(sizeof text)) n = 0;
  va_list args;
  va_start(args, format);
  std::vsnprintf(text + n, sizeof text - size_t(n), format, args);
  va_end(args);
  Error_Show_Action(text, false);
}

bool Physics_CheckRange(const char* caller, const char* what, float value, float low, float high) {
  if (Physics_InRange(value, low, high)) return true;
  Physics_Refuse(caller, "%s %g is not a number from %g to %g", what, double(value), double(low), double(high));
  return false;
}

bool Physics_CheckLength(const char* caller, const char* what, float pixels, float scale) {
  // The product is formed in double because a large finite float times the scale could overflow to
  // infinity in single precision.
  const double metres = double(pixels) * double(scale);
  if (std::isfinite(pixels) && std::fabs(metres) <= double(kPhysicsMaxLength)) return true;
  // The metre limit is turned back into pixels for the message: at a scale of 0.1 the limit of 1e5
  // metres reads as 1e+06 pixels.
  const double limit = double(kPhysicsMaxLength) / double(scale);
  Physics_Refuse(caller, "%s %g is not a number from %g to %g", what, double(pixels), -limit, limit);
  return false;
}

namespace {

// Mass, centre and inertia about the centre of one part, in double.
struct PartMass {
  double mass = 0, cx = 0, cy = 0, inertia = 0;
};

// Returns all zeros for a part that adds no mass, so Physics_CheckMass can sum every part without
// special cases.
PartMass MassOf(const PhysicsMassPart& part) {
  PartMass m;
  const double density = part.density;
  if (!part.shape || density == 0) return m;
  if (part.shape->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(part.shape);
    const double r = c->m_radius;
    m.mass = density * b2_pi * r * r;
    m.cx = c->m_p.x;
    m.cy = c->m_p.y;
    // This is about the circle's own centre; Physics_CheckMass adds the share that comes from its
    // distance to the body's origin.
    m.inertia = m.mass * 0.5 * r * r;
    return m;
  }
  if (part.shape->GetType() != b2Shape::e_polygon) return m;  // edges and chains have none
  const auto* p = static_cast<const b2PolygonShape*>(part.shape);
  if (p->m_count < 3) return m;
  // Triangles from the first vertex, as the library forms them.
  const double sx = p->m_vertices[0].x, sy = p->m_vertices[0].y;
  double area = 0, cx = 0, cy = 0, inertia = 0;
  // The first and last rounds have the first vertex as a corner twice, so d is 0 and they add
  // nothing.
  for (int i = 0; i < p->m_count; ++i) {
    const b2Vec2& a = p->m_vertices[i];
    const b2Vec2& b = p->m_vertices[(i + 1) % p->m_count];
    const double ex1 = a.x - sx, ey1 = a.y - sy, ex2 = b.x - sx, ey2 = b.y - sy;
    const double d = ex1 * ey2 - ey1 * ex2;
    const double triangle = 0.5 * d;
    area += triangle;
    // The first vertex is the local origin, so a triangle's centroid is the sum of its two edge
    // vectors over 3, weighted here by its area.
    cx += triangle * (ex1 + ex2) / 3;
    cy += triangle * (ey1 + ey2) / 3;
    inertia += (0.25 / 3 * d) * (ex1 * ex1 + ex2 * ex1 + ex2 * ex2 + ey1 * ey1 + ey2 * ey1 + ey2 * ey2);
  }
  // Written as a negation so that a NaN area also leaves here, before the divisions.
  if (!(area > 0)) return m;
  cx /= area;
  cy /= area;
  m.mass = density * area;
  m.cx = sx + cx;
  m.cy = sy + cy;
  // The sum was taken about the first vertex, so mass x distance^2 moves it to the centroid. A
  // unit square of density 1 has 2/3 about its corner, less 0.5, which leaves 1/6.
  m.inertia = density * inertia - m.mass * (cx * cx + cy * cy);
  return m;
}

}  // namespace

PhysicsMass Physics_CheckMass(const std::vector<PhysicsMassPart>& parts, bool fixedRotation) {
  std::vector<PartMass> masses;
  double mass = 0, mx = 0, my = 0;
  for (const PhysicsMassPart& part : parts) {
    masses.push_back(MassOf(part));
    mass += masses.back().mass;
    mx += masses.back().mass * masses.back().cx;
    my += masses.back().mass * masses.back().cy;
  }
  if (mass == 0) return PhysicsMass::Usable;  // the library leaves it without mass
  // The negated comparisons here and below also refuse NaN.
  if (!(mass >= double(kPhysicsMinMass))) return PhysicsMass::TooLight;
  if (fixedRotation) return PhysicsMass::Usable;
  const double cx = mx / mass, cy = my / mass;
  double aboutOrigin = 0, aboutCentre = 0;
  for (const PartMass& m : masses) {
    aboutOrigin += m.inertia + m.mass * (m.cx * m.cx + m.cy * m.cy);
    // Summing about the common centre directly avoids subtracting two large, nearly equal numbers,
    // so this stays precise where the library's own method may not.
    aboutCentre += m.inertia + m.mass * ((m.cx - cx) * (m.cx - cx) + (m.cy - cy) * (m.cy - cy));
  }
  if (!(aboutOrigin > 0)) return PhysicsMass::Usable;  // nothing to centre
  // A circle of radius 0.1 centred 100 metres from the origin keeps 0.005 / 10000, a share of
  // about 5e-7, and is refused; at 10 metres it keeps about 5e-5 and passes.
  if (!(aboutCentre >= kPhysicsMinCentredInertiaShare * aboutOrigin)) return PhysicsMass::InertiaLost;
  if (!(aboutCentre >= double(kPhysicsMinInertia))) return PhysicsMass::InertiaTooSmall;
  return PhysicsMass::Usable;
}

// The parts borrow the shapes of the body and of the added fixture, so use the list before any of
// those is destroyed.
std::vector<PhysicsMassPart> Physics_MassParts(const b2Body* body, const b2Fixture* without, const b2Fixture* changed,
                                               float density, const b2Shape* added, float addedDensity) {
  std::vector<PhysicsMassPart> parts;
  if (added) parts.push_back({added, addedDensity});
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f == without) continue;
    parts.push_back({f->GetShape(), f == changed ? density : f->GetDensity()});
  }
  return parts;
}

bool Physics_ReportMass(const char* caller, const CInstance* instance, PhysicsMass verdict) {
  const char* name = instance && instance->m_pObject ? instance->m_pObject->GetName() : nullptr;
  if (!name) name = "<undefined>";
  switch (verdict) {
    case PhysicsMass::Usable: return true;
    case PhysicsMass::TooLight:
      Physics_Refuse(caller, "the body of %s would have a mass below %g", name, double(kPhysicsMinMass));
      return false;
    case PhysicsMass::InertiaLost:
      Physics_Refuse(caller,
                     "the body of %s would lose its rotational inertia to rounding: its shapes lie too far from the "
                     "body's origin for their size",
                     name);
      return false;
    case PhysicsMass::InertiaTooSmall:
      Physics_Refuse(caller, "the body of %s would have a rotational inertia below %g", name,
                     double(kPhysicsMinInertia));
      return false;
  }
  // Reached only by a value outside the enumeration, which counts as a refusal.
  return false;
}
