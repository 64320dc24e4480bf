// particle_draw.cpp -- drawing particles as sprite frames, as the data
// file's shape images or as rotated quads of the shape textures, with the
// blend switched only where neighbours differ and always restored; and the
// depth walk of rooms without layers.
#include "engine/particles/particle_draw.h"

#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The four corners of particle i (top-left, top-right, bottom-right,
// bottom-left) about the position truncated to whole pixels, half extents
// (sx, sy) * size, turned by angle where it is not 0; the vertex colour
// carries the alpha.
inline void WriteQuad(Vertex24* v, const RParticleSystem& s, int i, float angle, float size, float sx, float sy,
                      float z) {
  const ParticleArrays& a = s.particles;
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

#if defined(__SSE2__)
// The unturned corners of four particles of a plain type (its own angle and
// size), first, first + step, ... first + 3 * step, the same values
// WriteQuad gives them; false, writing nothing, when one of them is turned.
inline bool WriteFourQuads(Vertex24* v, const RParticleSystem& s, int first, int step, float sx, float sy,
                           float z) {
  const ParticleArrays& a = s.particles;
  const int low = step > 0 ? first : first - 3;  // the four in the arrays' order
  const __m128 angles = _mm_loadu_ps(a.angle + low);
  const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), angles);
  if (_mm_movemask_ps(_mm_cmpge_ps(magnitude, _mm_set1_ps(0.0001f))) != 0) return false;
  const __m128 sizes = _mm_loadu_ps(a.size + low);
  const __m128 dx = _mm_mul_ps(_mm_set1_ps(sx), sizes), dy = _mm_mul_ps(_mm_set1_ps(sy), sizes);
  const __m128 X = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(a.x + low), _mm_set1_ps(s.x))));
  const __m128 Y = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(_mm_loadu_ps(a.y + low), _mm_set1_ps(s.y))));
  // The alpha held to 0-255 before it is truncated; one that is not a
  // number is held to 0, as the truncation of the single one leaves it.
  const __m128 a255 = _mm_mul_ps(_mm_loadu_ps(a.alpha + low), _mm_set1_ps(255.0f));
  const __m128i alpha = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(a255, _mm_setzero_ps()), _mm_set1_ps(255.0f)));
  const __m128i rgb = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.colour + low)),
                                    _mm_set1_epi32(0xFFFFFF));
  const __m128 c = _mm_castsi128_ps(_mm_or_si128(_mm_slli_epi32(alpha, 24), rgb));
  const __m128 L = _mm_sub_ps(X, dx), R = _mm_add_ps(X, dx), T = _mm_sub_ps(Y, dy), B = _mm_add_ps(Y, dy);
  const __m128 zc[2] = {_mm_unpacklo_ps(_mm_set1_ps(z), c), _mm_unpackhi_ps(_mm_set1_ps(z), c)};
  const __m128 lt[2] = {_mm_unpacklo_ps(L, T), _mm_unpackhi_ps(L, T)};
  const __m128 rt[2] = {_mm_unpacklo_ps(R, T), _mm_unpackhi_ps(R, T)};
  const __m128 rb[2] = {_mm_unpacklo_ps(R, B), _mm_unpackhi_ps(R, B)};
  const __m128 lb[2] = {_mm_unpacklo_ps(L, B), _mm_unpackhi_ps(L, B)};
  const __m128 zero = _mm_setzero_ps(), ones = _mm_set1_ps(1.0f);
  const __m128 u1v0 = _mm_setr_ps(1, 0, 1, 0), u0v1 = _mm_setr_ps(0, 1, 0, 1);
  for (int k = 0; k < 4; ++k) {
    // Lane k of the arrays' order; its place in the drawing order.
    float* o = reinterpret_cast<float*>(v + 4 * (step > 0 ? k : 3 - k));
    const int h = k >> 1;
    if ((k & 1) == 0) {  // [x, y, z, colour, u, v] four times
      _mm_storeu_ps(o, _mm_movelh_ps(lt[h], zc[h]));
      _mm_storeu_ps(o + 4, _mm_movelh_ps(zero, rt[h]));
      _mm_storeu_ps(o + 8, _mm_movelh_ps(zc[h], u1v0));
      _mm_storeu_ps(o + 12, _mm_movelh_ps(rb[h], zc[h]));
      _mm_storeu_ps(o + 16, _mm_movelh_ps(ones, lb[h]));
      _mm_storeu_ps(o + 20, _mm_movelh_ps(zc[h], u0v1));
    } else {
      _mm_storeu_ps(o, _mm_movehl_ps(zc[h], lt[h]));
      _mm_storeu_ps(o + 4, _mm_movehl_ps(rt[h], zero));
      _mm_storeu_ps(o + 8, _mm_movehl_ps(u1v0, zc[h]));
      _mm_storeu_ps(o + 12, _mm_movehl_ps(zc[h], rb[h]));
      _mm_storeu_ps(o + 16, _mm_movehl_ps(lb[h], ones));
      _mm_storeu_ps(o + 20, _mm_movehl_ps(u0v1, zc[h]));
    }
  }
  return true;
}
#endif

// The particles from i towards stop (by step) of one shape type, as quads of
// its texture: four corners a particle (drawn as the triangles 0-1-2 and
// 2-3-0, WriteQuad). A plain type's particles (no relative angle, no
// wiggles) go four at a time where none of the four is turned, unless the
// type turns them.
void DrawShapes(const RParticleSystem& s, int i, int stop, int step, const RParticleType& t, Texture* texture) {
  const bool plain = !t.angleRelative && t.angleWiggle == 0 && t.sizeWiggle == 0;
  const bool unturned = plain && t.angleMin == 0 && t.angleMax == 0 && t.angleIncrement == 0;
  const float sx = 32 * t.xScale, sy = 32 * t.yScale, z = GR_Depth;
  while (i != stop) {
    // As many as the batch has room for, or a full batch.
    int left = (stop - i) * step;
    int room = (kBatchVertexLimit - Graphics::BatchVertexCount()) / 6;
    if (room < 64) room = kQuadsPerBatch;
    const int n = left < room ? left : room;
    Vertex24* v = Graphics::AllocQuads(texture, n);
    if (!v) return;
    int k = 0;
    if (plain) {
#if defined(__SSE2__)
      for (; unturned && k + 4 <= n; k += 4, i += 4 * step, v += 16) {
        if (WriteFourQuads(v, s, i, step, sx, sy, z)) continue;
        for (int q = 0; q < 4; ++q)
          WriteQuad(v + 4 * q, s, i + q * step, s.particles.angle[i + q * step], s.particles.size[i + q * step], sx,
                    sy, z);
      }
#endif
      for (; k < n; ++k, i += step, v += 4) WriteQuad(v, s, i, s.particles.angle[i], s.particles.size[i], sx, sy, z);
    } else {
      for (; k < n; ++k, i += step, v += 4)
        WriteQuad(v, s, i, DrawnAngle(s, i, t), DrawnSize(s.particles, i, t), sx, sy, z);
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
    const int end = step > 0 ? ParticleSystem_RunEnd(a, i, stop) : ParticleSystem_RunStart(a, i) - 1;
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
