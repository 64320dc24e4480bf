// particle_draw.cpp -- drawing particles as sprite frames, as the data
// file's shape images or as rotated quads of the shape textures, with the
// blend switched only where neighbours differ and always restored; and the
// depth walk of rooms without layers.
#include "engine/particles/particle_draw.h"

#include <cmath>

#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/particles/particle_system.h"
#include "engine/room/room_draw.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

EmbeddedImage* g_ParticleImages[kParticleShapeCount] = {};
Texture* g_ParticleTextures[kParticleShapeCount + 1] = {};
Texture* g_pFlatTexture = nullptr;

namespace {

constexpr const char* kShapeNames[kParticleShapeCount] = {
    "pt_shape_pixel", "pt_shape_disk",  "pt_shape_square",    "pt_shape_line",  "pt_shape_star",
    "pt_shape_circle", "pt_shape_ring", "pt_shape_sphere",    "pt_shape_flare", "pt_shape_spark",
    "pt_shape_explosion", "pt_shape_cloud", "pt_shape_smoke", "pt_shape_snow"};

constexpr float kDegToRad = 0.017453292f;

// Each depth walk has its number; a system drawn in the current walk is
// not drawn again in it.
uint32_t s_walk = 1;
std::vector<uint32_t> s_drawnInWalk;

inline float Tri(float t) { return (t > 2 ? 4 - t : t) - 1; }

// The texture a shape draws with, null for a shape outside 0-13.
Texture* ShapeTexture(int shape) {
  if (shape < 0 || shape >= kParticleShapeCount) return nullptr;
  return g_ParticleTextures[shape];
}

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
    ca = std::cos(angle * kDegToRad);
    sa = std::sin(angle * kDegToRad);
  }
  for (int i = 0; i < 6; ++i) {
    float cx = corner[i][0], cy = corner[i][1];
    if (rotate) {
      v[i].x = X + ca * cx + sa * cy;
      v[i].y = Y - sa * cx + ca * cy;
    } else {
      v[i].x = X + cx;
      v[i].y = Y + cy;
    }
    v[i].z = GR_Depth;
    v[i].colour = c;
    v[i].u = corner[i][2];
    v[i].v = corner[i][3];
  }
}

// How the particles of one type look: its sprite, else its shape's image
// or texture; broken when nothing can be drawn (a sprite without frames, a
// shape outside 0-13). Kept while neighbours share the type.
struct Look {
  const RParticleType* type = nullptr;
  CSprite* sprite = nullptr;
  EmbeddedImage* image = nullptr;
  Texture* texture = nullptr;
  bool broken = false;

  void For(const RParticleType& t) {
    if (&t == type) return;
    type = &t;
    sprite = Sprite_Exists(t.sprite) ? Sprite_Data(t.sprite) : nullptr;
    image = nullptr;
    texture = nullptr;
    broken = false;
    if (sprite) {
      broken = sprite->m_numb <= 0;
    } else if (t.shape < 0 || t.shape >= kParticleShapeCount) {
      broken = true;
    } else {
      image = g_ParticleImages[t.shape];
      if (!image || !image->entry) {
        image = nullptr;
        texture = ShapeTexture(t.shape);
      }
    }
  }
};

// Draws one particle; false when it cannot be drawn (its look is broken),
// and it is skipped.
bool DrawOne(const RParticleSystem& s, int i, const RParticleType& t, Look& look, bool& additive) {
  const ParticleArrays& a = s.particles;
  RParticle p{};
  p.age = a.age[i];
  p.life = a.life[i];
  p.frameOffset = a.frameOffset[i];
  p.wigglePhase = a.wigglePhase[i];
  p.angle = a.angle[i];
  p.size = a.size[i];
  p.x = a.x[i];
  p.y = a.y[i];
  p.colour = a.colour[i];
  p.alpha = a.alpha[i];
  if (t.angleRelative) ParticleSystem_Heading(s, i, &p.direction, &p.speed);
  look.For(t);
  if (look.broken) return false;
  int frame = 0;
  if (look.sprite) {
    frame = p.frameOffset;
    if (t.animate) {
      if (t.stretch) {
        if (p.life < 1) return false;
        frame += static_cast<int>(static_cast<int64_t>(p.age) * look.sprite->m_numb / p.life);
      } else {
        frame += p.age;
      }
    }
  }
  float angle = p.angle + (t.angleRelative ? p.direction : 0);
  if (t.angleWiggle != 0) angle += Tri(static_cast<float>((p.age + 2 * p.wigglePhase) % 16) * 0.25f) * t.angleWiggle;
  float size = p.size;
  if (t.sizeWiggle != 0) size += Tri(static_cast<float>((p.age + p.wigglePhase) % 16) * 0.25f) * t.sizeWiggle;

  if (t.additive != additive) {
    GR_D3D_Set_Blend(t.additive ? 1 : 0);
    additive = t.additive;
  }
  float x = p.x + s.x, y = p.y + s.y;
  float xs = t.xScale * size, ys = t.yScale * size;
  if (look.sprite) look.sprite->Draw(frame, x, y, xs, ys, angle, p.colour, p.alpha);
  else if (look.image) GR_Texture_Draw(look.image->entry, 32, 32, x, y, xs, ys, angle * kDegToRad, p.colour, p.alpha);
  else DrawQuad(look.texture, x, y, 32 * xs, 32 * ys, angle, p.colour, p.alpha);
  return true;
}

void DrawParticles(const RParticleSystem& s, int first, int stop, int step) {
  bool additive = false;
  Look look;
  for (int i = first; i != stop; i += step) {
    const RParticleType* t = ParticleType_GetLive(s.particles.type[i], s.particles.typeSerial[i]);
    if (t) DrawOne(s, i, *t, look, additive);
  }
  GR_D3D_Set_Blend(0);
}

void DrawSystem(const RParticleSystem& s) {
  if (s.particleCount <= 0) return;
  if (s.oldToNew) DrawParticles(s, 0, s.particleCount, 1);
  else DrawParticles(s, s.particleCount - 1, -1, -1);
}

}  // namespace

void Part_SetupEmbeddedImages() {
  for (int i = 0; i < kParticleShapeCount; ++i) g_ParticleImages[i] = EmbeddedImage_Find(kShapeNames[i], true);
}

void Part_CreateTextures() {
  for (int i = 0; i < kParticleShapeCount; ++i) {
    if (g_ParticleTextures[i]) continue;
    const std::vector<uint8_t>& raw = ParticleShape_RawImage(i);
    ImageInfo info{};
    g_ParticleTextures[i] =
        Graphics::CreateTextureFromFile(raw.data(), static_cast<uint32_t>(raw.size()), &info, TF_RGBA8, false);
  }
  if (!g_ParticleTextures[kParticleShapeCount]) {
    const std::vector<uint8_t>& flat = ParticleShape_FlatImage();
    ImageInfo info{};
    g_ParticleTextures[kParticleShapeCount] =
        Graphics::CreateTextureFromFile(flat.data(), static_cast<uint32_t>(flat.size()), &info, TF_RGBA8, false);
  }
  g_pFlatTexture = g_ParticleTextures[kParticleShapeCount];
}

void Part_FreeTextures() {
  for (Texture*& t : g_ParticleTextures) {
    if (t) Graphics::FreeTexture(t);
    t = nullptr;
  }
  g_pFlatTexture = nullptr;
}

void ParticleSystem_Draw(int index) {
  if (RParticleSystem* s = ParticleSystem_Get(index)) DrawSystem(*s);
}

void PartDraw_AutoDraw(int index) {
  RParticleSystem* s = ParticleSystem_Get(index);
  if (s && s->automaticDraw) DrawSystem(*s);
}

float PartDraw_LargestDepth() {
  ++s_walk;
  float best = kParticleNoDepth;
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s && s->automaticDraw && s->depth > best) best = s->depth;
  }
  return best;
}

float PartDraw_NextDepth(float depth) {
  float best = kParticleNoDepth;
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (s && s->automaticDraw && s->depth < depth && s->depth > best) best = s->depth;
  }
  return best;
}

void PartDraw_DrawDepth(float depth) {
  if (s_drawnInWalk.size() < static_cast<size_t>(pscount)) s_drawnInWalk.resize(static_cast<size_t>(pscount), 0);
  for (int i = 0; i < pscount; ++i) {
    RParticleSystem* s = partsystems[i];
    if (!s || !s->automaticDraw || !(std::fabs(s->depth - depth) < 0.01f)) continue;
    if (s_drawnInWalk[static_cast<size_t>(i)] == s_walk) continue;
    s_drawnInWalk[static_cast<size_t>(i)] = s_walk;
    DrawSystem(*s);
  }
}

void PartDraw_Install() {
  g_ParticleDrawHooks.largestDepth = PartDraw_LargestDepth;
  g_ParticleDrawHooks.nextDepth = PartDraw_NextDepth;
  g_ParticleDrawHooks.drawDepth = PartDraw_DrawDepth;
  g_ParticleDrawHooks.autoDraw = PartDraw_AutoDraw;
}
