// physics_debug_draw.cpp -- debug pictures of the physics world in room
// pixels: the library's own drawing of the whole world through a drawer whose
// callbacks become the engine's lines, triangles and ellipses, and the lighter
// outline of one instance's shapes and joints in the current colour.
#include <algorithm>
#include <cmath>

#include "engine/gfx/draw.h"
#include "engine/physics/physics_world.h"

namespace {

// Draws Box2D data through the engine's 2D calls. The drawer's callbacks receive positions in
// metres and multiply them by k, the inverse of m_scale, to reach pixels; callbacks given a
// b2Color pass it through TranslateColour and set it as the draw colour first. DebugRender raises
// the drawer's flags just for one DebugDraw call. The per-instance outlines take k from their
// caller, walk one body's fixtures or joints, and set no colour, so they use whatever is current.
uint32_t Component(float c) {
  // Truncated, and kept inside 0-255 (a component of 1.0 is full, not 0).
  if (!(c > 0)) return 0;
  const float v = c * 256.0f;
  return v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

}  // namespace

uint32_t CPhysicsDebugRender::TranslateColour(const b2Color& c) {
  // Red sits in the low byte and blue in the third: (1.0, 0.5, 0) becomes 255 | 128 << 8, which is
  // 0x0080FF. Alpha is dropped.
  return Component(c.r) | (Component(c.g) << 8) | (Component(c.b) << 16);
}

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* v, int32 n, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  for (int i = 0; i < n; ++i) {
    const b2Vec2& a = v[i];
    // The modulo closes the outline by joining the last vertex back to vertex 0.
    const b2Vec2& b = v[(i + 1) % n];
    GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
  }
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  // A fan around vertex 0, which fills correctly because Box2D polygons are convex. Four vertices
  // give triangles 0-1-2 and 0-2-3; fewer than three draw nothing.
  for (int i = 1; i + 1 < n; ++i)
    GR_Draw_Triangle(v[0].x * k, v[0].y * k, v[i].x * k, v[i].y * k, v[i + 1].x * k, v[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& c, float radius, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
}

void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& c, float radius, const b2Vec2&, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  GR_Draw_Line(p1.x * k, p1.y * k, p2.x * k, p2.y * k);
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
  const float k = 1.0f / m_pWorld->m_scale;
  const b2Vec2 p = xf.p;
  // The body's x and y axes, each 0.4 metres long before scaling: (c, s) is the rotated x axis and
  // (-s, c) the one perpendicular to it. With red in the low byte, x is drawn red and y blue.
  const b2Vec2 px = p + 0.4f * b2Vec2(xf.q.c, xf.q.s);
  const b2Vec2 py = p + 0.4f * b2Vec2(-xf.q.s, xf.q.c);
  QXOSL_draw_set_colour(0x0000FF);
  GR_Draw_Line(p.x * k, p.y * k, px.x * k, px.y * k);
  QXOSL_draw_set_colour(0xFF0000);
  GR_Draw_Line(p.x * k, p.y * k, py.x * k, py.y * k);
}

void CPhysicsDebugRender::DrawPoint(const b2Vec2& p, float, const b2Color& colour) {
  QXOSL_draw_set_colour(TranslateColour(colour));
  const float k = 1.0f / m_pWorld->m_scale;
  QXOSL_draw_point(p.x * k, p.y * k);
}

void CPhysicsDebugRender::DrawParticles(const b2Vec2* centres, float radius, const uint8_t (*colours)[4], int n) {
  const float k = 1.0f / m_pWorld->m_scale;
  for (int i = 0; i < n; ++i) {
    // Without a colour array the particles keep the current draw colour. The fourth byte of each
    // colour is not used.
    if (colours) QXOSL_draw_set_colour(colours[i][0] | (colours[i][1] << 8) | (colours[i][2] << 16));
    const b2Vec2& c = centres[i];
    GR_Draw_Ellipse((c.x - radius) * k, (c.y - radius) * k, (c.x + radius) * k, (c.y + radius) * k, true);
  }
}

void CPhysicsWorld::DebugRender(unsigned flags) {
  // Moves the caller's bits to Box2D's: 1 (shapes) and 2 (joints) stay, 4 becomes 16 (centres of
  // mass), 8 becomes 4 (bounding boxes) and 64 becomes 8 (pairs). Other bits are dropped. For
  // example 77 = 64 + 8 + 4 + 1 gives 8 + 4 + 16 + 1 = 29.
  const uint32 library = (flags & 3) | ((flags & 4) << 2) | ((flags >> 1) & 4) | ((flags >> 3) & 8);
  m_pDebugRender->SetFlags(library);
  m_pWorld->DebugDraw();
  m_pDebugRender->SetFlags(0);
}

void CPhysicsObject::DebugRenderShapes(float k) const {
  const b2Transform& xf = m_pBody->GetTransform();
  // Polygons and circles are outlined; a fixture with another shape type draws nothing.
  for (const b2Fixture* f = m_pBody->GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (shape->GetType() == b2Shape::e_polygon) {
      const auto* poly = static_cast<const b2PolygonShape*>(shape);
      const int n = poly->m_count;
      for (int i = 1; i <= n; ++i) {
        const b2Vec2 a = b2Mul(xf, poly->m_vertices[i - 1]);
        const b2Vec2 b = b2Mul(xf, poly->m_vertices[i % n]);
        GR_Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
      }
    } else if (shape->GetType() == b2Shape::e_circle) {
      // Around the shape's own centre, which need not be the body's origin.
      const auto* circle = static_cast<const b2CircleShape*>(shape);
      const b2Vec2 c = b2Mul(xf, circle->m_p);
      const float r = circle->m_radius;
      GR_Draw_Ellipse((c.x - r) * k, (c.y - r) * k, (c.x + r) * k, (c.y + r) * k, true);
    }
  }
}

void CPhysicsObject::DebugRenderJoints(float k) const {
  for (const b2JointEdge* e = m_pBody->GetJointList(); e; e = e->next) {
    b2Joint* j = e->joint;
    const CPhysicsJoint* w = CPhysicsJointFactory::FindJoint(j);
    // The wrapper's kind comes first because a rope is a distance joint to the library: by its own
    // kind it falls to the default and is not drawn. A joint without a wrapper goes by the
    // library's type number.
    const int kind = w ? w->m_kind : static_cast<int>(j->GetType());
    const b2Vec2 a = j->GetAnchorA();
    const b2Vec2 b = j->GetAnchorB();
    const float ax = a.x * k, ay = a.y * k;
    switch (kind) {
      case kJointRevolute:
        GR_Draw_Line(ax - 2, ay - 2, ax + 2, ay + 2);
        GR_Draw_Line(ax - 2, ay + 2, ax + 2, ay - 2);
        break;
      case kJointPrismatic:
        GR_Draw_Line(ax, ay, m_pBody->GetPosition().x * k, m_pBody->GetPosition().y * k);
        break;
      case kJointDistance: GR_Draw_Line(ax, ay, b.x * k, b.y * k); break;
      case kJointPulley: {
        const auto* p = static_cast<const b2PulleyJoint*>(j);
        // Draws the rope on this body's side and the line between the two ground anchors; the
        // other side appears when the other body is drawn.
        const bool isA = j->GetBodyA() == m_pBody;
        const b2Vec2 mine = isA ? a : b;
        const b2Vec2 ground = isA ? p->GetGroundAnchorA() : p->GetGroundAnchorB();
        GR_Draw_Line(mine.x * k, mine.y * k, ground.x * k, ground.y * k);
        const b2Vec2 ga = p->GetGroundAnchorA(), gb = p->GetGroundAnchorB();
        GR_Draw_Line(ga.x * k, ga.y * k, gb.x * k, gb.y * k);
        break;
      }
      default: break;
    }
  }
}
