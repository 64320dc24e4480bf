// particle_model_test.cpp -- the particle update and the shape drawing held
// to the particle model written out plainly: a reference that keeps every
// particle as one record and recomputes its motion from direction and speed
// with sine, cosine and arc tangent every step, and draws each particle as
// six vertices of a triangle list. The engine's systems start from the same
// particles and must agree with it over hundreds of steps (positions,
// speeds, directions, angles, sizes, colours, alphas; within float rounding
// where gravity turns the motion, else exactly), through deaths, types
// changed, destroyed and replaced while their particles live; and frames
// of particle fixtures drawn by both on the headless device must be the
// same pixel for pixel.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/random.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"
#include "engine/particles/particle_draw.h"
#include "engine/platform/gl_context.h"
#include "particles/particle_fixture.h"

namespace {

using parttest::ParticleTest;

// ---- the reference: the model's update and drawing, one record a particle
namespace model {

constexpr double kDegToRad = 0.017453292;

struct Particle {
  int32_t type;
  uint32_t serial;
  int32_t age, life;
  float x, y, xprev, yprev, speed, direction, angle;
  uint32_t colour;
  float alpha, size;
  int32_t frameOffset, wigglePhase;
};

inline float Tri(float t) { return (t > 2 ? 4 - t : t) - 1; }

void ToDirection(double vx, double vy, float* direction, float* speed) {
  double d;
  if (vx == 0) {
    d = vy <= 0 ? 90 : 270;
  } else {
    double a = std::atan2(vy, vx) * 57.2957763671875;
    d = a > 0 ? 360 - a : -a;
  }
  d -= 360 * std::floor(d / 360);
  *direction = static_cast<float>(d);
  *speed = std::sqrt(static_cast<float>(vx * vx + vy * vy));
}

// Colour over life; every particle the update reaches has age >= 1 and life > age.
void Shade(Particle& p, const RParticleType& t) {
  const int32_t* c = t.colour;
  if (t.colourMode == kPartColourTwo) {
    float f = static_cast<float>(p.age) / static_cast<float>(p.life);
    p.colour = static_cast<uint32_t>(Color_Merge(c[0], c[1], f < 1 ? f : 1));
  } else if (t.colourMode == kPartColourThree) {
    float f = 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
    if (f > 2) f = 2;
    p.colour = static_cast<uint32_t>(f < 1 ? Color_Merge(c[0], c[1], f) : Color_Merge(c[1], c[2], f - 1));
  }
}

// One update of particles without step or death spawns and without streams.
void Step(std::vector<Particle>& ps) {
  std::vector<Particle> kept;
  for (Particle p : ps)
    if (++p.age < p.life) kept.push_back(p);
  ps = kept;
  for (Particle& p : ps) {
    const RParticleType* t = ParticleType_GetLive(p.type, p.serial);
    if (!t) continue;
    p.xprev = p.x;
    p.yprev = p.y;
    p.speed += t->speedIncrement;
    if (p.speed < 0) p.speed = 0;
    p.direction += t->directionIncrement;
    p.angle += t->angleIncrement;
    if (t->gravityAmount != 0) {
      double vx = std::cos(p.direction * kDegToRad) * p.speed +
                  std::cos(t->gravityDirection * kDegToRad) * t->gravityAmount;
      double vy = -std::sin(p.direction * kDegToRad) * p.speed -
                  std::sin(t->gravityDirection * kDegToRad) * t->gravityAmount;
      ToDirection(vx, vy, &p.direction, &p.speed);
    }
    float sp = p.speed, dir = p.direction;
    if (t->speedWiggle != 0) sp += Tri(static_cast<float>((p.age + 4 * p.wigglePhase) % 20) * 0.2f) * t->speedWiggle;
    if (t->directionWiggle != 0)
      dir += Tri(static_cast<float>((p.age + 3 * p.wigglePhase) % 24) * 0.16666667f) * t->directionWiggle;
    p.x = static_cast<float>(p.xprev + std::cos(dir * kDegToRad) * sp);
    p.y = static_cast<float>(p.yprev - std::sin(dir * kDegToRad) * sp);
    p.size += t->sizeIncrement;
    if (p.size < 0) p.size = 0;
    Shade(p, *t);
    float f = p.life < 1 ? 1.0f : 2.0f * static_cast<float>(p.age) / static_cast<float>(p.life);
    p.alpha = f < 1 ? (1 - f) * t->alphaStart + f * t->alphaMiddle : (2 - f) * t->alphaMiddle + (f - 1) * t->alphaEnd;
  }
}

// Six vertices of a triangle list a particle, the shape's texture.
void DrawQuad(Texture* texture, float px, float py, float dx, float dy, float angle, uint32_t colour, float alpha) {
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(PT_TRIANGLELIST, texture, sizeof(Vertex24), 6));
  if (!v) return;
  float X = static_cast<float>(static_cast<int>(px));
  float Y = static_cast<float>(static_cast<int>(py));
  float a255 = alpha * 255.0f;
  int a = a255 >= 255 ? 255 : (a255 <= 0 ? 0 : static_cast<int>(a255));
  uint32_t c = (static_cast<uint32_t>(a) << 24) | (colour & 0xFFFFFFu);
  const float corner[6][4] = {{-dx, -dy, 0, 0}, {dx, -dy, 1, 0}, {dx, dy, 1, 1},
                              {dx, dy, 1, 1},   {-dx, dy, 0, 1}, {-dx, -dy, 0, 0}};
  bool rotate = std::fabs(angle) >= 0.0001f;
  float ca = 1, sa = 0;
  if (rotate) {
    ca = std::cos(angle * 0.017453292f);
    sa = std::sin(angle * 0.017453292f);
  }
  for (int i = 0; i < 6; ++i) {
    float cx = corner[i][0], cy = corner[i][1];
    v[i].x = rotate ? X + ca * cx + sa * cy : X + cx;
    v[i].y = rotate ? Y - sa * cx + ca * cy : Y + cy;
    v[i].z = GR_Depth;
    v[i].colour = c;
    v[i].u = corner[i][2];
    v[i].v = corner[i][3];
  }
}

// The particles of shape types in the system's order, offset by (ox, oy).
void Draw(const std::vector<Particle>& ps, bool oldToNew, float ox, float oy) {
  bool additive = false;
  const int n = static_cast<int>(ps.size());
  for (int k = 0; k < n; ++k) {
    const Particle& p = ps[static_cast<size_t>(oldToNew ? k : n - 1 - k)];
    const RParticleType* t = ParticleType_GetLive(p.type, p.serial);
    if (!t || t->shape < 0 || t->shape >= kParticleShapeCount) continue;
    float direction = p.direction;
    float angle = p.angle + (t->angleRelative ? direction : 0);
    if (t->angleWiggle != 0) angle += Tri(static_cast<float>((p.age + 2 * p.wigglePhase) % 16) * 0.25f) * t->angleWiggle;
    float size = p.size;
    if (t->sizeWiggle != 0) size += Tri(static_cast<float>((p.age + p.wigglePhase) % 16) * 0.25f) * t->sizeWiggle;
    if (t->additive != additive) {
      GR_D3D_Set_Blend(t->additive ? 1 : 0);
      additive = t->additive;
    }
    DrawQuad(g_ParticleTextures[t->shape], p.x + ox, p.y + oy, 32 * t->xScale * size, 32 * t->yScale * size, angle,
             p.colour, p.alpha);
  }
  GR_D3D_Set_Blend(0);
}

}  // namespace model

std::vector<model::Particle> Snapshot(int system) {
  std::vector<model::Particle> ps;
  for (int i = 0; i < ParticleSystem_Particles_Count(system); ++i) {
    const RParticle p = ParticleSystem_Particle(system, i);
    ps.push_back({p.type, p.typeSerial, p.age, p.life, p.x, p.y, p.xprev, p.yprev, p.speed, p.direction, p.angle,
                  p.colour, p.alpha, p.size, p.frameOffset, p.wigglePhase});
  }
  return ps;
}

// How far apart two directions in degrees lie.
double Turn(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

// Whether a particle agrees with the reference; near is how far positions,
// speeds and directions may lie apart (0: exactly equal).
bool Agrees(const RParticle& got, const model::Particle& w, double near) {
  if (got.type != w.type || got.age != w.age || got.life != w.life || got.colour != w.colour ||
      got.alpha != w.alpha || got.size != w.size || got.angle != w.angle || got.frameOffset != w.frameOffset ||
      got.wigglePhase != w.wigglePhase)
    return false;
  if (near == 0)
    return got.x == w.x && got.y == w.y && got.xprev == w.xprev && got.yprev == w.yprev && got.speed == w.speed &&
           got.direction == w.direction;
  // The reference rounds direction and speed to float every step: the two
  // drift apart with the particle's age and speed. A direction means little
  // near rest.
  const double drift = near * w.age * (1 + std::fabs(w.speed));
  return std::fabs(got.x - w.x) <= drift && std::fabs(got.y - w.y) <= drift && std::fabs(got.xprev - w.xprev) <= drift &&
         std::fabs(got.yprev - w.yprev) <= drift && std::fabs(got.speed - w.speed) <= drift &&
         (w.speed <= 0.25 || Turn(got.direction, w.direction) <= near * w.age * 2);
}

// Every particle of the system against the reference, the first that
// differs shown field by field.
void ExpectSame(int system, const std::vector<model::Particle>& want, double near, const std::string& where) {
  ASSERT_EQ(ParticleSystem_Particles_Count(system), static_cast<int>(want.size())) << where;
  for (size_t i = 0; i < want.size(); ++i) {
    const RParticle got = ParticleSystem_Particle(system, static_cast<int>(i));
    const model::Particle& w = want[i];
    if (Agrees(got, w, near)) continue;
    ADD_FAILURE() << where << ", particle " << i << " of type " << got.type << " (want " << w.type << ")"
                  << ": age " << got.age << " (" << w.age << "), life " << got.life << " (" << w.life << "), x "
                  << got.x << " (" << w.x << "), y " << got.y << " (" << w.y << "), previous " << got.xprev << ", "
                  << got.yprev << " (" << w.xprev << ", " << w.yprev << "), speed " << got.speed << " (" << w.speed
                  << "), direction " << got.direction << " (" << w.direction << "), angle " << got.angle << " ("
                  << w.angle << "), size " << got.size << " (" << w.size << "), colour " << got.colour << " ("
                  << w.colour << "), alpha " << got.alpha << " (" << w.alpha << "), frame " << got.frameOffset
                  << " (" << w.frameOffset << "), phase " << got.wigglePhase << " (" << w.wigglePhase << ")";
    return;
  }
}

// One recipe of a type; near as above.
struct Recipe {
  const char* name;
  std::function<void(int type)> make;
  double near;
};

void Moving(int t) {
  ParticleType_Life(t, 150, 400);
  ParticleType_Speed(t, 0.5f, 3.5f, 0, 0);
  ParticleType_Direction(t, 0, 360, 0, 0);
}

const Recipe kRecipes[] = {
    {"at rest", [](int t) { ParticleType_Life(t, 100, 300); }, 0},
    {"straight", [](int t) { Moving(t); }, 0},
    {"speeding up", [](int t) { Moving(t); ParticleType_Speed(t, 0, 1, 0.02f, 0); }, 0},
    {"braking to rest", [](int t) { Moving(t); ParticleType_Speed(t, 1, 3, -0.015f, 0); }, 0},
    {"born with a speed below 0", [](int t) { Moving(t); ParticleType_Speed(t, -2, 1, 0, 0); }, 0},
    {"turning", [](int t) { Moving(t); ParticleType_Direction(t, 0, 360, 2.5f, 0); }, 0},
    {"wiggling", [](int t) {
       Moving(t);
       ParticleType_Speed(t, 1, 2, 0.01f, 1.5f);
       ParticleType_Direction(t, 0, 360, 1, 25);
     }, 0},
    {"spinning, growing and shading", [](int t) {
       Moving(t);
       ParticleType_Orientation(t, 0, 360, 3.5f, 0, false);
       ParticleType_Size(t, 0.2f, 1.2f, 0.004f, 0);
       ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
       ParticleType_Alpha3(t, 1, 0.6f, 0);
     }, 0},
    {"shrinking away, two colours", [](int t) {
       Moving(t);
       ParticleType_Size(t, -0.5f, 1, -0.006f, 0);
       ParticleType_Color2(t, 0x102030, 0xF0E0D0);
       ParticleType_Alpha2(t, 0.2f, 0.9f);
     }, 0},
    {"kept colours", [](int t) {
       Moving(t);
       ParticleType_Color_RGB(t, 10, 200, 30, 90, 0, 255);
     }, 0},
    {"falling", [](int t) {
       Moving(t);
       ParticleType_Gravity(t, 0.05f, 270);
       ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000);
       ParticleType_Alpha3(t, 1, 0.6f, 0);
     }, 1e-4},
    {"falling from rest", [](int t) { ParticleType_Life(t, 150, 400); ParticleType_Gravity(t, 0.5f, 270); }, 1e-4},
    {"falling sideways and speeding up", [](int t) {
       Moving(t);
       ParticleType_Speed(t, 0, 2, 0.02f, 0);
       ParticleType_Gravity(t, 0.1f, 200);
     }, 1e-4},
    {"falling and braking", [](int t) {
       Moving(t);
       ParticleType_Speed(t, 1, 3, -0.05f, 0);
       ParticleType_Gravity(t, 0.03f, 45);
     }, 1e-4},
    {"falling and turning", [](int t) {
       Moving(t);
       ParticleType_Direction(t, 0, 360, 3, 0);
       ParticleType_Gravity(t, 0.07f, 270);
     }, 1e-4},
    {"falling and wiggling", [](int t) {
       Moving(t);
       ParticleType_Speed(t, 0.5f, 3.5f, 0, 0.8f);
       ParticleType_Direction(t, 0, 360, 0, 15);
       ParticleType_Gravity(t, 0.05f, 270);
     }, 1e-4},
};

// 600 particles of the recipe over a region, then 450 updates (the last
// particles die on the way), each held to the reference.
TEST_F(ParticleTest, TheUpdateKeepsTheModelOfEveryRecipe) {
  for (const Recipe& recipe : kRecipes) {
    SCOPED_TRACE(recipe.name);
    INITIALIZE_Particle_Main();
    int s = ParticleSystem_Create(-1, true);
    int t = ParticleType_Create();
    recipe.make(t);
    int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Region(s, e, 50, 250, 80, 200, kPsShapeEllipse, kPsDistrLinear);
    ParticleSystem_Emitter_Burst(s, e, t, 600);
    std::vector<model::Particle> want = Snapshot(s);
    ASSERT_EQ(want.size(), 600u);
    for (int step = 1; step <= 450 && !HasFailure(); ++step) {
      ParticleSystem_Update(s);
      model::Step(want);
      ExpectSame(s, want, recipe.near, "step " + std::to_string(step));
    }
    if (!HasFailure()) {
      EXPECT_EQ(ParticleSystem_Particles_Count(s), 0) << "every particle died on the way";
    }
  }
}

// A type changed while its particles live moves them by the new recipe at
// once: gravity switched on and off again, a turn and a speed change added;
// particles of a destroyed type and of the type that took its slot stay
// where they are, still ageing.
TEST_F(ParticleTest, ParticlesFollowTheirTypeAsItChanges) {
  int s = ParticleSystem_Create(-1, true);
  int a = ParticleType_Create();
  Moving(a);
  ParticleType_Life(a, 400, 400);
  int b = ParticleType_Create();
  Moving(b);
  ParticleType_Life(b, 400, 400);
  int e = ParticleSystem_Emitter_Create(s);
  ParticleSystem_Emitter_Region(s, e, 50, 250, 80, 200, kPsShapeRectangle, kPsDistrGaussian);
  for (int k = 0; k < 6; ++k) ParticleSystem_Emitter_Burst(s, e, k % 2 ? a : b, 50);
  std::vector<model::Particle> want = Snapshot(s);
  struct Change {
    int step;
    std::function<void()> apply;
  } changes[] = {
      {20, [&] { ParticleType_Gravity(a, 0.08f, 250); }},
      {60, [&] { ParticleType_Gravity(a, 0, 270); }},
      {61, [&] { ParticleType_Direction(a, 0, 0, 2, 0); }},
      {90, [&] { ParticleType_Gravity(a, 0.04f, 90); }},
      {120, [&] { ParticleType_Speed(a, 0, 0, -0.01f, 0); }},
      {150, [&] { ParticleType_Direction(a, 0, 0, 0, 0); ParticleType_Speed(a, 0, 0, 0, 0); }},
      {160, [&] { ParticleType_Gravity(a, 0, 270); }},
      {40, [&] { ParticleType_Destroy(b); }},
      {80, [&] { EXPECT_EQ(ParticleType_Create(), b); Moving(b); }},
  };
  for (int step = 1; step <= 200 && !HasFailure(); ++step) {
    for (const Change& c : changes)
      if (c.step == step) c.apply();
    ParticleSystem_Update(s);
    model::Step(want);
    ExpectSame(s, want, 1e-4, "step " + std::to_string(step));
  }
}

// Streams of falling types taking turns in one system, with gravities that
// share an amount, a direction, both or neither (more of them than the
// update keeps worked out at once), each particle falling by its own
// type's gravity.
TEST_F(ParticleTest, TypesTakingTurnsFallEachByTheirOwnGravity) {
  int s = ParticleSystem_Create(-1, true);
  const float gravities[][2] = {{0.05f, 270}, {0.05f, 250}, {0.08f, 270}, {0.05f, 270}, {0.02f, 45}, {0.08f, 250}};
  for (const auto& g : gravities) {
    int t = ParticleType_Create();
    Moving(t);
    ParticleType_Gravity(t, g[0], g[1]);
    int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Region(s, e, 50, 250, 80, 200, kPsShapeRectangle, kPsDistrLinear);
    ParticleSystem_Emitter_Stream(s, e, t, 5);
  }
  std::vector<model::Particle> want;
  for (int step = 1; step <= 200 && !HasFailure(); ++step) {
    ParticleSystem_Update(s);
    model::Step(want);
    // The streams' new particles are taken from the engine before they move.
    std::vector<model::Particle> now = Snapshot(s);
    for (size_t i = want.size(); i < now.size(); ++i) want.push_back(now[i]);
    ExpectSame(s, want, 1e-4, "step " + std::to_string(step));
  }
}

// ---- frames: the engine's drawing against the reference's, pixel for pixel

class ParticleFrames : public ParticleTest {
 protected:
  static constexpr int kWidth = 256, kHeight = 192;

  void SetUp() override {
    ParticleTest::SetUp();
    ASSERT_TRUE(GLContext_Create(kWidth, kHeight, false));
    ASSERT_TRUE(GR_D3D_Init(nullptr, kWidth, kHeight, 0));
    INITIALIZE_Graphics_Draw();
    Part_CreateTextures();
  }
  void TearDown() override {
    INITIALIZE_Particle_Main();
    Part_FreeTextures();
    Shader_FreeAll();
    GR_D3D_End();
    TPageEntries_Clear();
    Texture_FreePages();
    GLContext_Destroy();
    ParticleTest::TearDown();
  }

  template <typename F>
  std::vector<uint32_t> Frame(F draw) {
    Graphics::Clear(0xFF000000u, 1.0f, 0, 7);
    draw();
    Graphics::Flush();
    std::vector<uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
    EXPECT_TRUE(Graphics_GrabScreenRect(0, 0, kWidth, kHeight, reinterpret_cast<uint8_t*>(px.data())));
    return px;
  }
};

// Pixels whose red, green, blue or alpha differ, the first few described.
int Differences(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want, int width, std::string* first) {
  int count = 0;
  for (size_t i = 0; i < want.size(); ++i) {
    if (got[i] == want[i]) continue;
    if (++count <= 8) {
      char line[96];
      snprintf(line, sizeof line, "(%d, %d) is %08X, expected %08X\n", static_cast<int>(i % width),
               static_cast<int>(i / width), got[i], want[i]);
      *first += line;
    }
  }
  return count;
}

// Streams of several shape types (normal and additive blending, turned
// and relative angles, wiggled sizes and angles, scales, falling ones, a
// destroyed type) in a system with an offset, drawn in both orders every
// few updates.
TEST_F(ParticleFrames, FramesOfParticleFixturesMatchTheModel) {
  int s = ParticleSystem_Create(-1, true);
  ParticleSystem_Position(s, 6, -4);
  struct Look {
    int shape;
    bool additive;
    std::function<void(int)> more;
  } looks[] = {
      {1, false, [](int t) { ParticleType_Color3(t, 0x0000FF, 0x00FF00, 0xFF0000); ParticleType_Alpha3(t, 1, 0.6f, 0); }},
      {4, true, [](int t) { ParticleType_Orientation(t, 0, 90, 4, 10, false); ParticleType_Color1(t, 0x3080F0); }},
      {8, true, [](int t) { ParticleType_Size(t, 0.1f, 0.4f, -0.001f, 0.05f); ParticleType_Scale(t, 2, 0.5f); }},
      {3, false, [](int t) { ParticleType_Orientation(t, 0, 0, 0, 0, true); ParticleType_Color2(t, 0xFFFFFF, 0x204060); }},
      {6, true, [](int t) { ParticleType_Gravity(t, 0.04f, 270); ParticleType_Alpha2(t, 1, 0.2f); }},
      {0, false, [](int t) { ParticleType_Size(t, 2, 3, 0, 0); }},
  };
  std::vector<int> types;
  for (const Look& look : looks) {
    int t = ParticleType_Create();
    ParticleType_Shape(t, look.shape);
    ParticleType_Blend(t, look.additive);
    ParticleType_Life(t, 30, 60);
    ParticleType_Speed(t, 0.5f, 2, 0, 0);
    ParticleType_Direction(t, 0, 360, 0, 0);
    ParticleType_Size(t, 0.15f, 0.5f, 0, 0);
    look.more(t);
    int e = ParticleSystem_Emitter_Create(s);
    ParticleSystem_Emitter_Region(s, e, 60, 200, 50, 140, kPsShapeEllipse, kPsDistrGaussian);
    ParticleSystem_Emitter_Stream(s, e, t, 3);
    types.push_back(t);
  }
  for (int i = 0; i < 40; ++i) ParticleSystem_Update(s);
  ParticleType_Destroy(types[5]);
  std::vector<model::Particle> want = Snapshot(s);
  int compared = 0;
  for (int step = 0; step <= 36 && !HasFailure(); ++step) {
    if (step % 6 == 0) {
      for (bool oldToNew : {true, false}) {
        ParticleSystem_DrawOrder(s, oldToNew);
        const std::vector<uint32_t> got = Frame([&] { ParticleSystem_Draw(s); });
        const std::vector<uint32_t> ref = Frame([&] { model::Draw(want, oldToNew, 6, -4); });
        int lit = 0;
        for (uint32_t p : ref) lit += (p & 0xFFFFFF) != 0;
        ASSERT_GT(lit, kWidth * kHeight / 10) << "the fixture draws most of the frame";
        std::string first;
        EXPECT_EQ(Differences(got, ref, kWidth, &first), 0) << "step " << step << "\n" << first;
        ++compared;
      }
    }
    // The streams are the engine's alone: the reference takes the
    // particles they made from the engine, before they first move.
    ParticleSystem_Update(s);
    model::Step(want);
    std::vector<model::Particle> now = Snapshot(s);
    for (size_t i = want.size(); i < now.size(); ++i) want.push_back(now[i]);
  }
  EXPECT_EQ(compared, 14);
}

}  // namespace
