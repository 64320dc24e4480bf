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

// The drawn angle and size of particle i (with the wiggles).
inline float DrawnAngle(const RParticleSystem& s, int i, const RParticleType& t) {
  const ParticleArrays& a = s.particles;
  float angle = a.angle[i];
  if (t.angleRelative) {
    float direction, speed;
    ParticleSystem_Heading(s, i, &direction, &speed);
    angle += direction;
  }
  if (t.angleWiggle != 0)
    angle += Tri(static_cast<float>((a.age[i] + 2 * a.wigglePhase[i]) % 16) * 0.25f) * t.angleWiggle;
  return angle;
}
inline float DrawnSize(const ParticleArrays& a, int i, const RParticleType& t) {
  float size = a.size[i];
  if (t.sizeWiggle != 0) size += Tri(static_cast<float>((a.age[i] + a.wigglePhase[i]) % 16) * 0.25f) * t.sizeWiggle;
  return size;
}

// The blend of the drawing pass, switched only where it changes.
struct Blend {
  bool additive = false;
  void For(const RParticleType& t) {
    if (t.additive == additive) return;
    GR_D3D_Set_Blend(t.additive ? 1 : 0);
    additive = t.additive;
  }
};

// Particle i as a sprite frame or the data file's shape image; skipped when
// it cannot be drawn (a stretched animation without life).
void DrawImage(const RParticleSystem& s, int i, const RParticleType& t, const Look& look, Blend& blend) {
  const ParticleArrays& a = s.particles;
  int frame = 0;
  if (look.sprite) {
    frame = a.frameOffset[i];
    if (t.animate) {
      if (t.stretch) {
        if (a.life[i] < 1) return;
        frame += static_cast<int>(static_cast<int64_t>(a.age[i]) * look.sprite->m_numb / a.life[i]);
      } else {
        frame += a.age[i];
      }
    }
  }
  blend.For(t);
  const float angle = DrawnAngle(s, i, t), size = DrawnSize(a, i, t);
  const float x = a.x[i] + s.x, y = a.y[i] + s.y;
  const float xs = t.xScale * size, ys = t.yScale * size;
  if (look.sprite) look.sprite->Draw(frame, x, y, xs, ys, angle, a.colour[i], a.alpha[i]);
  else GR_Texture_Draw(look.image->entry, 32, 32, x, y, xs, ys, angle * kDegToRad, a.colour[i], a.alpha[i]);
}

constexpr int kQuadsPerBatch = kBatchVertexLimit / 6;

// The particles from i towards stop (by step) of one shape type, as quads of
// its texture: four corners a particle (top-left, top-right, bottom-right,
// bottom-left, drawn as the triangles 0-1-2 and 2-3-0) about the position
// truncated to whole pixels, half extents 32 * scale * size, turned by the
// drawn angle where it is not 0; the vertex colour carries the alpha.
void DrawShapes(const RParticleSystem& s, int i, int stop, int step, const RParticleType& t, Texture* texture) {
  const ParticleArrays& a = s.particles;
  const bool plain = !t.angleRelative && t.angleWiggle == 0 && t.sizeWiggle == 0;
  const float sx = 32 * t.xScale, sy = 32 * t.yScale, z = GR_Depth;
  while (i != stop) {
    // As many as the batch has room for, or a full batch.
    int left = (stop - i) * step;
    int room = (kBatchVertexLimit - Graphics::BatchVertexCount()) / 6;
    if (room < 64) room = kQuadsPerBatch;
    const int n = left < room ? left : room;
    Vertex24* v = Graphics::AllocQuads(texture, n);
    if (!v) return;
    for (int k = 0; k < n; ++k, i += step, v += 4) {
      const float angle = plain ? a.angle[i] : DrawnAngle(s, i, t);
      const float size = plain ? a.size[i] : DrawnSize(a, i, t);
      const float dx = sx * size, dy = sy * size;
      const float X = static_cast<float>(static_cast<int>(a.x[i] + s.x));
      const float Y = static_cast<float>(static_cast<int>(a.y[i] + s.y));
      const float a255 = a.alpha[i] * 255.0f;
      const int alpha = a255 >= 255 ? 255 : (a255 <= 0 ? 0 : static_cast<int>(a255));
      const uint32_t c = (static_cast<uint32_t>(alpha) << 24) | (a.colour[i] & 0xFFFFFFu);
      if (std::fabs(angle) >= 0.0001f) {
        const float ca = std::cos(angle * kDegToRad), sa = std::sin(angle * kDegToRad);
        v[0] = {X + ca * -dx + sa * -dy, Y - sa * -dx + ca * -dy, z, c, 0, 0};
        v[1] = {X + ca * dx + sa * -dy, Y - sa * dx + ca * -dy, z, c, 1, 0};
        v[2] = {X + ca * dx + sa * dy, Y - sa * dx + ca * dy, z, c, 1, 1};
        v[3] = {X + ca * -dx + sa * dy, Y - sa * -dx + ca * dy, z, c, 0, 1};
      } else {
        v[0] = {X + -dx, Y + -dy, z, c, 0, 0};
        v[1] = {X + dx, Y + -dy, z, c, 1, 0};
        v[2] = {X + dx, Y + dy, z, c, 1, 1};
        v[3] = {X + -dx, Y + dy, z, c, 0, 1};
      }
    }
  }
}

// The particles from first towards stop, run by run of one type: the blend
// switched only where neighbouring runs differ, and restored at the end.
void DrawParticles(const RParticleSystem& s, int first, int stop, int step) {
  Blend blend;
  Look look;
  const ParticleArrays& a = s.particles;
  for (int i = first; i != stop;) {
    int end = i + step;
    while (end != stop && a.type[end] == a.type[i] && a.typeSerial[end] == a.typeSerial[i]) end += step;
    const RParticleType* t = ParticleType_GetLive(a.type[i], a.typeSerial[i]);
    if (t) look.For(*t);
    if (!t || look.broken) {
      i = end;
      continue;
    }
    if (look.sprite || look.image) {
      for (; i != end; i += step) DrawImage(s, i, *t, look, blend);
    } else {
      blend.For(*t);
      DrawShapes(s, i, end, step, *t, look.texture);
    }
    i = end;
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
