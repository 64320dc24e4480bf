// physics_debug_draw_test.cpp -- debug pictures through the recording
// renderer: the script flags and the library flags they become, colour
// translation, the colour left current, and circles drawn about their own
// centre.
#include <cmath>

#include "engine/core/memory_manager.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/physics/soft_particles.h"
#include "engine/sprite/sprite.h"
#include "physics/physics_fixture.h"
#include "support/draw_recorder.h"

using physics_test::PhysicsRoom;

namespace {

// The headless device and the recorder, set up beside the physics room.
struct Device : drawtest::DrawTest {
  // gtest declares TestBody pure virtual, so it needs a body here before a Device can exist as a
  // plain member rather than as a running test.
  void TestBody() override {}
  // gtest calls SetUp and TearDown on the running test object and not on a fixture held as a
  // member, so PhysicsDraw drives this one through Up and Down.
  void Up() { SetUp(); }
  void Down() { TearDown(); }
};

struct PhysicsDraw : PhysicsRoom {
  // The physics room comes first because the instances and the world live in it. The final take
  // throws away whatever was recorded during set-up, so a test's first take holds just its own
  // drawing.
  void SetUp() override {
    PhysicsRoom::SetUp();
    device.Up();
    a = Add(PhysicsObject(), 100, 100);
    b = Add(PhysicsObject(), 200, 100);
    BindBox(a, 1);
    BindCircle(b, 1);
    world->CreateDistanceJoint(a->m_pPhysicsObject, b->m_pPhysicsObject, 100, 100, 200, 100, false);
    drawtest::Recorder_Take();
  }
  // Taken down in the reverse order of SetUp: the device was brought up on top of the room and
  // goes before it.
  void TearDown() override {
    device.Down();
    PhysicsRoom::TearDown();
  }
  // Taking the record empties it, so successive calls can be compared with each other without
  // adding up.
  std::vector<drawtest::RecordedDraw> Draw(unsigned flags) {
    world->DebugRender(flags);
    return drawtest::Recorder_Take();
  }
  static size_t Vertices(const std::vector<drawtest::RecordedDraw>& draws) {
    size_t n = 0;
    for (const auto& d : draws) n += d.vertices.size();
    return n;
  }
  Device device;
  CInstance* a = nullptr;
  CInstance* b = nullptr;
};

TEST_F(PhysicsDraw, ScriptFlagsChooseWhatTheWorldDraws) {
  const auto shapesAndJoints = Draw(1 | 2);
  EXPECT_GT(Vertices(shapesAndJoints), 0u);
  const auto withObb = Draw(1 | 2 | 16);
  // Flag 16 added to 1 and 2 changes nothing in the picture. This is an ASSERT because the next
  // line indexes the first draw and vertex of both lists.
  ASSERT_EQ(Vertices(withObb), Vertices(shapesAndJoints));
  EXPECT_EQ(withObb[0].vertices[0].x, shapesAndJoints[0].vertices[0].x);
  EXPECT_EQ(Vertices(Draw(0)), 0u);
  EXPECT_EQ(Vertices(Draw(16 | 32)), 0u);
  EXPECT_GT(Vertices(Draw(1 | 2)), Vertices(Draw(1)));
  // (the library draws no broad-phase pairs, flag 64)
  for (unsigned flag : {4u, 8u}) EXPECT_GT(Vertices(Draw(flag)), 0u) << flag;
  // DebugRender leaves the renderer's flags at zero, so one call's choice does not carry over into
  // the next.
  EXPECT_EQ(world->m_pDebugRender->GetFlags(), 0u);
}

TEST_F(PhysicsDraw, ColoursAreTranslatedAndClamped) {
  // Red sits in the low byte and blue in the third. The fractions pin the rounding: 0.5 gives 80,
  // 0.999 gives FF and 0.25 gives 40, where multiplying by 255 and truncating would give 7F, FE
  // and 3F. In the last case -1 clamps to 00 and 2 to FF.
  struct Case {
    b2Color in;
    uint32_t want;
  } cases[] = {{b2Color(1.0f, 0.5f, 0.0f), 0x0080FF},
               {b2Color(0.999f, 0, 0), 0x0000FF},
               {b2Color(0, 0, 1.0f), 0xFF0000},
               {b2Color(-1, 2, 0.25f), 0x40FF00}};
  for (const Case& c : cases) EXPECT_EQ(CPhysicsDebugRender::TranslateColour(c.in), c.want);
}

TEST_F(PhysicsDraw, TheLastColourSetStaysCurrent) {
  world->m_pDebugRender->DrawSegment(b2Vec2(0, 0), b2Vec2(1, 1), b2Color(0, 1, 0));
  EXPECT_EQ(GR_Draw_Get_Color() & 0xFFFFFF, 0x00FF00u);
  // Blue, 0xFF0000 in this byte order, is what the transform leaves behind, replacing the green of
  // the segment.
  world->m_pDebugRender->DrawTransform(b2Transform(b2Vec2(1, 1), b2Rot(0)));
  EXPECT_EQ(GR_Draw_Get_Color() & 0xFFFFFF, 0xFF0000u);
  const auto draws = drawtest::Recorder_Take();
  ASSERT_FALSE(draws.empty());
  const uint8_t colours[2][4] = {{10, 20, 30, 255}, {40, 50, 60, 255}};
  const b2Vec2 centres[2] = {b2Vec2(1, 1), b2Vec2(2, 2)};
  world->m_pDebugRender->DrawParticles(centres, 0.5f, colours, 2);
  // The second particle's colour remains, red 40 in the low byte, because the particles set theirs
  // in turn.
  EXPECT_EQ(GR_Draw_Get_Color() & 0xFFFFFF, 40u | (50u << 8) | (60u << 16));
  world->m_pDebugRender->DrawParticles(centres, 0.5f, nullptr, 2);  // no colours: the current one
  EXPECT_EQ(GR_Draw_Get_Color() & 0xFFFFFF, 40u | (50u << 8) | (60u << 16));
}

TEST_F(PhysicsDraw, OffsetCirclesAreDrawnAboutTheirOwnCentre) {
  b2CircleShape circle;
  circle.m_p.Set(1, 0);  // 10 pixels right of the body
  circle.m_radius = 0.5f;
  b2FixtureDef def;
  def.shape = &circle;
  CInstance* c = Add(PhysicsObject(), 300, 300);
  // BindCircle is used for the body it creates. Its centred fixture is then removed and the offset
  // one made directly through the library, as the helper has no parameter for a centre.
  BindCircle(c, 1);
  c->m_pPhysicsObject->RemoveFixture(0);
  Body(c)->CreateFixture(&def);
  drawtest::Recorder_Take();
  c->m_pPhysicsObject->DebugRenderShapes(1 / world->m_scale);
  const auto draws = drawtest::Recorder_Take();
  // The bounds start inverted, so if nothing was drawn minX stays above maxX and the ASSERT below
  // fails.
  float minX = 1e9f, maxX = -1e9f;
  for (const auto& d : draws)
    for (const auto& v : d.vertices) {
      minX = std::min(minX, v.x);
      maxX = std::max(maxX, v.x);
    }
  ASSERT_LT(minX, maxX);
  // One metre is 10 pixels at scale 0.1, so the centre is 300 + 10 = 310, and the radius of 0.5 m
  // makes the circle 10 pixels wide.
  EXPECT_NEAR((minX + maxX) / 2, 310, 1.0);
  EXPECT_NEAR(maxX - minX, 10, 1.5);
}

TEST_F(PhysicsDraw, JointsOfABodyDrawByKind) {
  a->m_pPhysicsObject->DebugRenderJoints(1 / world->m_scale);
  const auto draws = drawtest::Recorder_Take();
  ASSERT_EQ(Vertices(draws), 2u);  // the distance joint: one line between its anchors
  EXPECT_NEAR(draws[0].vertices[0].x, 100, 0.6);
  EXPECT_NEAR(draws[0].vertices[1].x, 200, 0.6);
}

}  // namespace

namespace {

TEST_F(PhysicsDraw, ParticlesDrawAsQuadsWithoutChangingTheFrame) {
  const int texture = GR_Texture_Create_Empty(32, 32, false, false, 0);
  ASSERT_GE(texture, 0);
  QXTPageEntry entry{};
  entry.x = 8;
  entry.y = 0;
  entry.w = 8;
  entry.h = 8;
  entry.XOffset = 2;
  entry.YOffset = 1;
  entry.CropWidth = 0;  // a zero frame size draws as 1 and stays 0
  entry.CropHeight = 4;
  entry.tp = static_cast<int16_t>(texture);
  CSprite sprite;
  sprite.m_numb = 1;
  sprite.m_ppTPE = static_cast<QXTPageEntry**>(MEM_ALLOC(sizeof(QXTPageEntry*)));  // the sprite frees it
  sprite.m_ppTPE[0] = &entry;
  sprite.m_xOrigin = 4;
  sprite.m_yOrigin = 3;
  CSoftParticles* p = world->m_pParticles;
  p->CreateParticle(0, 100, 50, 0, 0, 0x0000FF, 1, 0);
  p->CreateParticle(4, 200, 50, 0, 0, 0x00FF00, 0.5f, 7);  // a wall particle of category 7
  drawtest::Recorder_Take();
  p->DrawParticles(0, 0, &sprite, -1);  // type mask 0: only plain liquid; frame -1 wraps to 0
  auto draws = drawtest::Recorder_Take();
  // One particle is a quad of two triangles, six vertices; the wall particle is left out by the
  // type mask.
  ASSERT_EQ(Vertices(draws), 6u);
  const auto& v = draws[0].vertices;
  EXPECT_FLOAT_EQ(v[0].x, 98);  // 100 + (2 - 4)
  EXPECT_FLOAT_EQ(v[0].y, 48);  // 50 + (1 - 3)
  EXPECT_FLOAT_EQ(v[1].x, 99);  // one pixel wide
  EXPECT_FLOAT_EQ(v[2].y, 52);
  EXPECT_EQ(v[0].colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(v[0].u, 8.0f / 32.0f);
  EXPECT_EQ(entry.CropWidth, 0);
  p->DrawParticles(4, 7, &sprite, 0);  // the wall particle of category 7
  EXPECT_EQ(Vertices(drawtest::Recorder_Take()), 6u);
  // Twelve vertices mean both particles were drawn. Alpha 0.5 becomes 7F, cut down from 127.5, and
  // the horizontal scale of 2 doubles the origin offset: 100 - 4 = 96.
  p->DrawParticlesExt(4 | 1, 0, &sprite, 0, 2, 1, 0, 0x123456, 0.5f);
  draws = drawtest::Recorder_Take();
  ASSERT_EQ(Vertices(draws), 12u);
  EXPECT_EQ(draws[0].vertices[0].colour, 0x7F123456u);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].x, 100 - (4 - 2) * 2);
  GR_Texture_Free(texture);
}

}  // namespace
