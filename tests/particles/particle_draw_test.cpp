// particle_draw_test.cpp -- particles drawn on the headless device with every
// draw recorded: the rotated quads of the shape textures and their corners
// by the drawing rule, the draw order, one draw a run, blend switching, the
// sprite fallback, the broken particles skipped, the depth walk of rooms
// without layers, and systems as layer elements.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/random.h"
#include "engine/gfx/render_states.h"
#include "engine/particles/particle_draw.h"
#include "engine/particles/particle_layers.h"
#include "engine/particles/particle_system.h"
#include "room/room_draw_fixture.h"

namespace {

class ParticleDraw : public roomdraw::RoomDraw {
 protected:
  void SetUp() override {
    RoomDraw::SetUp();
    InitRandom(7);
    INITIALIZE_Particle_Main();
    PartDraw_Install();
    Part_CreateTextures();
    g_isVireo = false;
    drawtest::Recorder_Take();
  }
  void TearDown() override {
    g_isVireo = true;
    INITIALIZE_Particle_Main();
    Part_FreeTextures();
    square.m_numb = 1;
    RoomDraw::TearDown();
  }

  // A type drawing shape 1 at a fixed look: no wiggles, size 1.
  int Plain(bool additive = false) {
    int t = ParticleType_Create();
    ParticleType_Shape(t, 1);
    ParticleType_Blend(t, additive);
    return t;
  }
  // Vertices drawn since the last take.
  size_t Vertices() {
    size_t n = 0;
    for (const drawtest::RecordedDraw& d : drawtest::Recorder_Take()) n += d.vertices.size();
    return n;
  }
  uint32_t DestBlend() { return g_States.GetRenderState(RS_DESTBLEND); }
};

TEST_F(ParticleDraw, ShapeQuadCornersFollowTheAngle) {
  struct Row {
    float angle;
    float x0, y0;  // top-left corner
  } rows[] = {{0, 10 - 32, 20 - 64}, {90, 10 - 64, 20 + 32}};
  for (const Row& row : rows) {
    int s = ParticleSystem_Create(-1, true);
    int t = Plain();
    ParticleType_Scale(t, 1, 2);
    ParticleType_Orientation(t, row.angle, row.angle, 0, 0, false);
    ParticleType_Alpha1(t, 0.5f);
    ParticleSystem_Particles_Create_Color(s, 10.7f, 20.2f, t, 0x112233, 1);
    ParticleSystem_Draw(s);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), 1u) << row.angle;
    ASSERT_EQ(draws[0].vertices.size(), 6u);
    EXPECT_EQ(draws[0].texture, g_ParticleTextures[1]);
    const drawtest::RecordedVertex& v = draws[0].vertices[0];
    EXPECT_NEAR(v.x, row.x0, 1e-3) << row.angle;
    EXPECT_NEAR(v.y, row.y0, 1e-3) << row.angle;
    EXPECT_EQ(v.u, 0);
    EXPECT_EQ(v.v, 0);
    EXPECT_EQ(v.colour, (127u << 24) | 0x112233u);
    EXPECT_EQ(draws[0].vertices[2].u, 1);
    EXPECT_EQ(draws[0].vertices[2].v, 1);
    ParticleSystem_Destroy(s);
  }
}

// What reaches GL of the particle draws: indexed draws with their index
// counts and the vertices their indices name, and draws of vertices in order.
struct Submitted {
  int indexed = 0, plain = 0, indices = 0, vertices = 0;
};
Submitted g_submitted;
decltype(GLFunctions::DrawElements) g_nextIndexed = nullptr;
decltype(GLFunctions::DrawArrays) g_nextPlain = nullptr;
void APIENTRY SubmitIndexed(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_submitted.indexed;
  g_submitted.indices += count;
  int top = -1;
  for (GLsizei i = 0; type == GL_UNSIGNED_SHORT && indices && i < count; ++i)
    top = std::max<int>(top, static_cast<const uint16_t*>(indices)[i]);
  g_submitted.vertices += top + 1;
  g_nextIndexed(mode, count, type, indices);
}
void APIENTRY SubmitPlain(GLenum mode, GLint first, GLsizei count) {
  ++g_submitted.plain;
  g_nextPlain(mode, first, count);
}

// Shape particles go to GL as quads through indices: four corners a
// particle, plain or turned, six indices naming them.
TEST_F(ParticleDraw, ShapeParticlesAreFourCornersEachThroughIndices) {
  int s = ParticleSystem_Create(-1, true);
  int plain = Plain(), turned = Plain();
  ParticleType_Orientation(turned, 30, 30, 0, 0, false);
  ParticleSystem_Particles_Create(s, 20, 20, plain, 3);
  ParticleSystem_Particles_Create(s, 40, 40, turned, 2);
  g_submitted = {};
  g_nextIndexed = g_GL.DrawElements;
  g_nextPlain = g_GL.DrawArrays;
  g_GL.DrawElements = &SubmitIndexed;
  g_GL.DrawArrays = &SubmitPlain;
  ParticleSystem_Draw(s);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  g_GL.DrawElements = g_nextIndexed;
  g_GL.DrawArrays = g_nextPlain;
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 30u);
  EXPECT_EQ(g_submitted.plain, 0);
  EXPECT_EQ(g_submitted.indexed, 1);
  EXPECT_EQ(g_submitted.indices, 30);
  EXPECT_EQ(g_submitted.vertices, 20);
  // Each particle's triangles share its top-left and bottom-right corners.
  for (size_t q = 0; q < 5; ++q) {
    const drawtest::RecordedVertex* v = &draws[0].vertices[6 * q];
    EXPECT_EQ(v[0].x, v[5].x);
    EXPECT_EQ(v[2].y, v[3].y);
  }
}

TEST_F(ParticleDraw, ShapeTexturesCarryTheirShapes) {
  // A disk of half size in red in the middle of the black device: red at
  // the centre, black in the corners the disk does not reach.
  Graphics::Clear(0xFF000000, 1, 0, CLEAR_COLOUR);
  int s = ParticleSystem_Create(-1, true);
  int t = Plain();
  ParticleType_Size(t, 0.5f, 0.5f, 0, 0);
  ParticleSystem_Particles_Create_Color(s, 32, 32, t, 0x0000FF, 1);
  ParticleSystem_Draw(s);
  Graphics::Flush();
  uint32_t centre = GR_D3D_GetPixel(32, 32), corner = GR_D3D_GetPixel(18, 18);
  EXPECT_GT(centre & 0xFF, 240u);
  EXPECT_LT((centre >> 8) & 0xFF, 10u);
  EXPECT_LT(corner & 0xFF, 10u);
  // Every shape has some opaque art and a transparent corner.
  for (int shape = 0; shape < kParticleShapeCount; ++shape) {
    const std::vector<uint8_t>& raw = ParticleShape_RawImage(shape);
    ASSERT_EQ(raw.size(), 16u + 64 * 64 * 4);
    int opaque = 0;
    for (size_t i = 16 + 3; i < raw.size(); i += 4) opaque += raw[i] > 200;
    EXPECT_GT(opaque, 0) << shape;
    EXPECT_EQ(raw[16 + 3], 0) << shape;
  }
  EXPECT_EQ(ParticleShape_FlatImage().size(), 16400u);
}

TEST_F(ParticleDraw, DrawOrderRunsOldToNewOrBack) {
  int s = ParticleSystem_Create(-1, true);
  int t = Plain();
  ParticleSystem_Particles_Create(s, 5, 5, t, 1);
  ParticleSystem_Particles_Create(s, 30, 5, t, 1);
  ParticleSystem_Draw(s);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 12u);
  EXPECT_LT(draws[0].vertices[0].x, draws[0].vertices[6].x);
  ParticleSystem_DrawOrder(s, false);
  ParticleSystem_Draw(s);
  draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws[0].vertices.size(), 12u);
  EXPECT_GT(draws[0].vertices[0].x, draws[0].vertices[6].x);
}

TEST_F(ParticleDraw, BlendSwitchesOnlyBetweenUnlikeNeighboursAndIsRestored) {
  int s = ParticleSystem_Create(-1, true);
  int normal = Plain(false), additive = Plain(true);
  for (int t : {normal, normal, additive, additive, normal}) ParticleSystem_Particles_Create(s, 10, 10, t, 1);
  ParticleSystem_Draw(s);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(draws[0].vertices.size(), 12u);
  EXPECT_EQ(draws[1].vertices.size(), 12u);
  EXPECT_EQ(draws[2].vertices.size(), 6u);
  EXPECT_EQ(DestBlend(), 6u);

  // Ending on an additive particle still leaves normal blending behind.
  ParticleSystem_Particles_Clear(s);
  ParticleSystem_Particles_Create(s, 10, 10, additive, 1);
  ParticleSystem_Draw(s);
  EXPECT_EQ(drawtest::Recorder_Take().size(), 1u);
  EXPECT_EQ(DestBlend(), 6u);
}

// Runs of one type of every length, the types taking turns, are one draw
// each, in the system's order either way.
TEST_F(ParticleDraw, EveryRunIsOneDrawInEitherOrder) {
  int s = ParticleSystem_Create(-1, true);
  int normal = Plain(false), additive = Plain(true);
  const size_t lengths[] = {3, 1, 4, 5, 9, 2, 8, 1, 12};
  for (size_t r = 0; r < std::size(lengths); ++r)
    ParticleSystem_Particles_Create(s, 10.0f * static_cast<float>(r), 10, r % 2 ? additive : normal,
                                    static_cast<int>(lengths[r]));
  for (bool oldToNew : {true, false}) {
    ParticleSystem_DrawOrder(s, oldToNew);
    ParticleSystem_Draw(s);
    std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
    ASSERT_EQ(draws.size(), std::size(lengths)) << oldToNew;
    for (size_t k = 0; k < draws.size(); ++k) {
      const size_t r = oldToNew ? k : std::size(lengths) - 1 - k;
      EXPECT_EQ(draws[k].vertices.size(), 6 * lengths[r]) << "run " << r << ", old to new " << oldToNew;
      for (const drawtest::RecordedVertex& v : draws[k].vertices)
        EXPECT_NEAR(v.x, 10.0f * static_cast<float>(r), 32) << "run " << r;
    }
  }
}

// The corners of a particle by the drawing rule, written out one particle
// at a time: about its position truncated to whole pixels, half extents
// 32 * scale * size, turned by its angle where that is not 0, the colour
// carrying the alpha held to 0-255.
std::array<drawtest::RecordedVertex, 4> RuleCorners(const RParticle& p, const RParticleType& t, float ox, float oy) {
  const float dx = 32 * t.xScale * p.size, dy = 32 * t.yScale * p.size;
  const float X = static_cast<float>(static_cast<int>(p.x + ox)), Y = static_cast<float>(static_cast<int>(p.y + oy));
  const float a255 = p.alpha * 255.0f;
  const int alpha = a255 >= 255 ? 255 : (a255 <= 0 ? 0 : static_cast<int>(a255));
  const uint32_t c = (static_cast<uint32_t>(alpha) << 24) | (p.colour & 0xFFFFFFu);
  const bool turned = std::fabs(p.angle) >= 0.0001f;
  const float ca = turned ? std::cos(p.angle * 0.017453292f) : 1, sa = turned ? std::sin(p.angle * 0.017453292f) : 0;
  const float corner[4][4] = {{-dx, -dy, 0, 0}, {dx, -dy, 1, 0}, {dx, dy, 1, 1}, {-dx, dy, 0, 1}};
  std::array<drawtest::RecordedVertex, 4> out{};
  for (int k = 0; k < 4; ++k) {
    const float cx = corner[k][0], cy = corner[k][1];
    out[static_cast<size_t>(k)] = {turned ? X + ca * cx + sa * cy : X + cx, turned ? Y - sa * cx + ca * cy : Y + cy,
                                   GR_Depth, c, corner[k][2], corner[k][3]};
  }
  return out;
}

// Shape particles of a type that does not turn them are written several
// at a time: each must still get exactly the corners of the rule, in the
// system's order, for runs of every length, alphas beyond 0 and 1,
// positions below 0, colours with bits above the 24 of the colour, and
// particles still turned (by a hair or not) from before their type
// stopped turning them among unturned ones.
TEST_F(ParticleDraw, ShapeCornersFollowTheRuleForRunsOfEveryLength) {
  const auto none = [](int) {};
  struct Row {
    const char* name;
    std::function<void(int)> look, halfway;  // halfway: once half the particles are made
  } rows[] = {
      {"unturned, fading", [](int t) { ParticleType_Alpha3(t, 1, 0.6f, 0); }, none},
      {"turned by a hair or not, then no more",
       [](int t) { ParticleType_Orientation(t, 0, 0.0002f, 0, 0, false); },
       [](int t) { ParticleType_Orientation(t, 0, 0, 0, 0, false); }},
      {"turned, then no more", [](int t) { ParticleType_Orientation(t, -40, 40, 0, 0, false); },
       [](int t) { ParticleType_Orientation(t, 0, 0, 0, 0, false); }},
      {"turned", [](int t) { ParticleType_Orientation(t, -40, 40, 0, 0, false); }, none},
      {"alpha above 1", [](int t) { ParticleType_Alpha1(t, 1.7f); }, none},
      {"alpha below 0", [](int t) { ParticleType_Alpha1(t, -0.4f); }, none},
      {"scaled and sized", [](int t) { ParticleType_Scale(t, 1.5f, 0.5f); ParticleType_Size(t, 0.1f, 2, 0, 0); },
       none},
  };
  for (const Row& row : rows) {
    for (int n : {1, 3, 4, 5, 8, 11}) {
      SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(n) + " particles");
      int s = ParticleSystem_Create(-1, true);
      ParticleSystem_Position(s, -37.3f, 12.6f);
      int t = Plain();
      ParticleType_Life(t, 100, 100);
      row.look(t);
      for (int k = 0; k < n; ++k) {  // one a step: every one of another age
        if (k == n / 2) row.halfway(t);
        ParticleSystem_Particles_Create_Color(s, -20.7f + 9.3f * static_cast<float>(k), 5.2f - 3.9f * static_cast<float>(k),
                                              t, 0xA1B2C3u | (static_cast<uint32_t>(k) << 24), 1);
        ParticleSystem_Update(s);
      }
      const RParticleType& type = *ParticleType_Get(t);
      for (bool oldToNew : {true, false}) {
        ParticleSystem_DrawOrder(s, oldToNew);
        ParticleSystem_Draw(s);
        std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
        ASSERT_EQ(draws.size(), 1u);
        ASSERT_EQ(draws[0].vertices.size(), 6u * static_cast<size_t>(n));
        for (int q = 0; q < n; ++q) {
          const RParticle p = ParticleSystem_Particle(s, oldToNew ? q : n - 1 - q);
          const std::array<drawtest::RecordedVertex, 4> want = RuleCorners(p, type, -37.3f, 12.6f);
          const drawtest::RecordedVertex* got = &draws[0].vertices[6 * static_cast<size_t>(q)];
          const drawtest::RecordedVertex* corners[4] = {&got[0], &got[1], &got[2], &got[4]};
          for (size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(corners[k]->x, want[k].x) << "quad " << q << " corner " << k << ", old to new " << oldToNew;
            EXPECT_EQ(corners[k]->y, want[k].y) << "quad " << q << " corner " << k << ", old to new " << oldToNew;
            EXPECT_EQ(corners[k]->z, want[k].z);
            EXPECT_EQ(corners[k]->colour, want[k].colour) << "quad " << q << ", old to new " << oldToNew;
            EXPECT_EQ(corners[k]->u, want[k].u);
            EXPECT_EQ(corners[k]->v, want[k].v);
          }
        }
      }
      ParticleSystem_Destroy(s);
      ParticleType_Destroy(t);
    }
  }
}

TEST_F(ParticleDraw, MissingSpriteFallsBackToTheShape) {
  int s = ParticleSystem_Create(-1, true);
  int t = ParticleType_Create();
  ParticleType_Shape(t, 2);
  ParticleType_Sprite(t, 0, false, false, false);
  ParticleSystem_Particles_Create(s, 20, 20, t, 1);
  ParticleSystem_Draw(s);
  std::vector<drawtest::RecordedDraw> draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_NE(draws[0].texture, g_ParticleTextures[2]) << "drawn as its sprite";
  ParticleType_Sprite(t, 5, false, false, false);  // no sprite 5
  ParticleSystem_Draw(s);
  draws = drawtest::Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].texture, g_ParticleTextures[2]);
}

TEST_F(ParticleDraw, BrokenParticlesAreSkippedAndTheRestDrawn) {
  int s = ParticleSystem_Create(-1, true);
  int badShape = ParticleType_Create();
  ParticleType_Shape(badShape, 20);
  ParticleType_Blend(badShape, true);
  int negativeShape = ParticleType_Create();
  ParticleType_Shape(negativeShape, -1);
  int stretched = ParticleType_Create();
  ParticleType_Sprite(stretched, 0, true, true, false);
  ParticleType_Life(stretched, 0, 0);
  ParticleType_Blend(stretched, true);
  int good = Plain();
  for (int t : {badShape, negativeShape, stretched, good}) ParticleSystem_Particles_Create(s, 10, 10, t, 1);
  ParticleSystem_Draw(s);
  EXPECT_EQ(Vertices(), 6u);
  EXPECT_EQ(DestBlend(), 6u);

  // A sprite without frames.
  ParticleSystem_Particles_Clear(s);
  int frameless = ParticleType_Create();
  ParticleType_Sprite(frameless, 0, true, false, false);
  ParticleSystem_Particles_Create(s, 10, 10, frameless, 1);
  ParticleSystem_Particles_Create(s, 10, 10, good, 1);
  square.m_numb = 0;
  ParticleSystem_Draw(s);
  EXPECT_EQ(Vertices(), 6u);
}

TEST_F(ParticleDraw, DepthWalkDrawsEachSystemOnceAndSkipsAutomaticDrawOff) {
  EXPECT_EQ(PartDraw_LargestDepth(), -1e9f);
  int a = ParticleSystem_Create(-1, true);
  int b = ParticleSystem_Create(-1, true);
  int off = ParticleSystem_Create(-1, true);
  ParticleSystem_Depth(a, 10.004f);
  ParticleSystem_Depth(b, 10.0f);
  ParticleSystem_Depth(off, 500);
  ParticleSystem_AutomaticDraw(off, false);
  int t = Plain();
  for (int s : {a, b, off}) ParticleSystem_Particles_Create(s, 10, 10, t, 1);
  EXPECT_FLOAT_EQ(PartDraw_LargestDepth(), 10.004f);
  EXPECT_FLOAT_EQ(PartDraw_NextDepth(10.004f), 10.0f);
  EXPECT_EQ(PartDraw_NextDepth(10.0f), -1e9f);

  // The room without layers walks the depths: each system once, the one
  // with automatic draw off never.
  DoSlowDrawRoom(rect);
  EXPECT_EQ(Vertices(), 12u);
  DoSlowDrawRoom(rect);
  EXPECT_EQ(Vertices(), 12u) << "the next room drawing draws them again";
  ParticleSystem_Draw(off);
  EXPECT_EQ(Vertices(), 6u);
}

TEST_F(ParticleDraw, SystemsSitOnLayersAndFollowTheRoom) {
  g_isVireo = true;
  CLayer* named = CLayerManager::AddLayer(&room, 200, "Effects");
  int plain = ParticleSystem_Create(-1, true);
  const RParticleSystem* p = ParticleSystem_Get(plain);
  CLayer* on = nullptr;
  ASSERT_NE(CLayerManager::GetElementFromID(&room, p->elementId, &on), nullptr);
  EXPECT_EQ(on->m_depth, 0);
  EXPECT_EQ(ParticleSystem_GetLayer(plain), -1);

  EXPECT_EQ(ParticleSystem_Create(987654, false), -1) << "no such layer";
  int layered = ParticleSystem_Create(named->m_id, false);
  ASSERT_GE(layered, 0);
  const RParticleSystem* l = ParticleSystem_Get(layered);
  ASSERT_NE(CLayerManager::GetElementFromID(&room, l->elementId, &on), nullptr);
  EXPECT_EQ(on, named);
  EXPECT_EQ(l->depth, 200);
  EXPECT_EQ(ParticleSystem_GetLayer(layered), named->m_id);

  // Drawn as elements when their layers are drawn, not when drawing is off.
  int t = Plain();
  ParticleSystem_Particles_Create(plain, 10, 10, t, 1);
  ParticleSystem_Particles_Create(layered, 10, 10, t, 1);
  DrawRoomLayers(rect);
  EXPECT_EQ(Vertices(), 12u);
  ParticleSystem_AutomaticDraw(plain, false);
  DrawRoomLayers(rect);
  EXPECT_EQ(Vertices(), 6u);

  // Depth moves a system to a layer of that depth; NaN and huge depths clamp.
  ParticleSystem_Depth(plain, 75);
  ASSERT_NE(CLayerManager::GetElementFromID(&room, ParticleSystem_Get(plain)->elementId, &on), nullptr);
  EXPECT_EQ(on->m_depth, 75);
  ParticleSystem_Depth(plain, std::numeric_limits<float>::quiet_NaN());
  ASSERT_NE(CLayerManager::GetElementFromID(&room, ParticleSystem_Get(plain)->elementId, &on), nullptr);
  EXPECT_EQ(on->m_depth, 0);
  ParticleSystem_Depth(plain, 1e30f);
  ASSERT_NE(CLayerManager::GetElementFromID(&room, ParticleSystem_Get(plain)->elementId, &on), nullptr);
  EXPECT_EQ(on->m_depth, 2147483647);
  EXPECT_EQ(ParticleLayers_DepthToInt(-1e30f), -2147483647 - 1);

  // Room end: every element leaves, the non-persistent system goes.
  ParticleSystem_RemoveAllFromLayers();
  EXPECT_FALSE(ParticleSystem_Exists(layered));
  ASSERT_TRUE(ParticleSystem_Exists(plain));
  EXPECT_EQ(ParticleSystem_Get(plain)->elementId, -1);
  // Room start: back on its layer, or at its depth.
  ParticleSystem_Layer(plain, named->m_id);
  EXPECT_EQ(ParticleSystem_GetLayer(plain), named->m_id);
  ParticleSystem_RemoveAllFromLayers();
  ParticleSystem_AddAllToLayers();
  ASSERT_NE(CLayerManager::GetElementFromID(&room, ParticleSystem_Get(plain)->elementId, &on), nullptr);
  EXPECT_EQ(on, named);
}

}  // namespace
