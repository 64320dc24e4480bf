// target_coverage.cpp -- the drawn tiles of drawing targets: cleared with the
// target, marked by every draw call and clear that writes into it, read when
// the target's texture is drawn.
//
// A tile counts as drawn when a written texel lies within kSamplePad texels
// of it, also across the texture's edges (a repeating sampler wraps there):
// a pixel whose sample point falls in a tile that is not drawn then reads
// only transparent black, with bilinear filtering and at any scale.
#include "engine/gfx/target_coverage.h"

#include <cmath>
#include <cstring>

#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/shader_manager.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform.h"
#include "engine/gfx/vertex_format.h"
#include "engine/platform/gl_functions.h"

struct TargetCoverage {
  int tilesX, tilesY;
  int drawn;  // tiles marked
  uint8_t tiles[1];
};

namespace {

constexpr int kSamplePad = 2;
// Pixels a primitive may reach beyond the box of its vertices (a line's
// half width, a point's half size, rounding).
constexpr int kRasterPad = 1;

int s_partial = 0;  // targets with a tile not drawn
int s_cachedFramebuffer = -1;
Texture* s_cachedTarget = nullptr;

int TileCount(const TargetCoverage* c) { return c->tilesX * c->tilesY; }

void SetDrawn(TargetCoverage* c, int drawn) {
  const int total = TileCount(c);
  const bool wasPartial = c->drawn < total, isPartial = drawn < total;
  c->drawn = drawn;
  s_partial += (isPartial ? 1 : 0) - (wasPartial ? 1 : 0);
}

void MarkEverything(TargetCoverage* c) {
  if (c->drawn == TileCount(c)) return;
  for (int i = 0; i < TileCount(c); ++i) c->tiles[i] = 1;
  SetDrawn(c, TileCount(c));
}

void Clean(TargetCoverage* c) {
  for (int i = 0; i < TileCount(c); ++i) c->tiles[i] = 0;
  SetDrawn(c, 0);
}

// Marks the tiles of the texels [x0, x1) x [y0, y1), within the texture.
void MarkTiles(TargetCoverage* c, int x0, int y0, int x1, int y1) {
  int drawn = c->drawn;
  for (int j = y0 / Graphics::kCoverageTile; j <= (y1 - 1) / Graphics::kCoverageTile; ++j)
    for (int i = x0 / Graphics::kCoverageTile; i <= (x1 - 1) / Graphics::kCoverageTile; ++i) {
      uint8_t& tile = c->tiles[j * c->tilesX + i];
      drawn += tile == 0 ? 1 : 0;
      tile = 1;
    }
  SetDrawn(c, drawn);
}

// The ranges [a, b) padded by the sampling reach, within [0, size): one, or
// two where the padding wraps round an edge.
int PaddedRanges(int a, int b, int size, int (*out)[2]) {
  a -= kSamplePad;
  b += kSamplePad;
  if (b - a >= size) {
    out[0][0] = 0;
    out[0][1] = size;
    return 1;
  }
  int n = 0;
  out[n][0] = a < 0 ? 0 : a;
  out[n][1] = b > size ? size : b;
  ++n;
  if (a < 0) {
    out[n][0] = size + a;
    out[n][1] = size;
    ++n;
  } else if (b > size) {
    out[n][0] = 0;
    out[n][1] = b - size;
    ++n;
  }
  return n;
}

// Marks the texels [x0, x1) x [y0, y1), clipped to the texture, as written.
void MarkWritten(Texture* t, double x0, double y0, double x1, double y1) {
  TargetCoverage* c = t->coverage;
  if (c == nullptr || c->drawn == TileCount(c)) return;
  if (std::isnan(x0) || std::isnan(y0) || std::isnan(x1) || std::isnan(y1)) {
    MarkEverything(c);
    return;
  }
  if (x1 <= x0 || y1 <= y0 || x1 <= 0 || y1 <= 0 || x0 >= t->width || y0 >= t->height) return;
  const int ix0 = x0 < 0 ? 0 : static_cast<int>(x0), iy0 = y0 < 0 ? 0 : static_cast<int>(y0);
  const int ix1 = x1 > t->width ? t->width : static_cast<int>(std::ceil(x1));
  const int iy1 = y1 > t->height ? t->height : static_cast<int>(std::ceil(y1));
  int xs[2][2], ys[2][2];
  const int nx = PaddedRanges(ix0, ix1, t->width, xs), ny = PaddedRanges(iy0, iy1, t->height, ys);
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) MarkTiles(c, xs[i][0], ys[j][0], xs[i][1], ys[j][1]);
}

// The texture drawing goes to now, when it is a drawing target.
Texture* CurrentTarget() {
  if (g_GL.GetIntegerv == nullptr) return nullptr;
  GLint framebuffer = 0;
  g_GL.GetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
  if (framebuffer <= 0) return nullptr;
  if (framebuffer != s_cachedFramebuffer) {
    s_cachedTarget = nullptr;
    for (Texture* t = Texture::ms_pFirst; t != nullptr && s_cachedTarget == nullptr; t = t->next)
      if (t->framebuffer == framebuffer) s_cachedTarget = t;
    s_cachedFramebuffer = framebuffer;
  }
  return s_cachedTarget;
}

// The tracked target drawing goes to now, or null.
Texture* TrackedTarget() {
  if (s_partial == 0) return nullptr;
  Texture* t = CurrentTarget();
  return t != nullptr && Graphics::Coverage_HasClearTiles(t) ? t : nullptr;
}

}  // namespace

namespace Graphics {

void Coverage_Start(Texture* t) {
  if (t == nullptr || t->width <= 0 || t->height <= 0) return;
  Coverage_Stop(t);
  const int tx = (t->width + kCoverageTile - 1) / kCoverageTile, ty = (t->height + kCoverageTile - 1) / kCoverageTile;
  auto* c = static_cast<TargetCoverage*>(MEM_ALLOC_CLEAR(sizeof(TargetCoverage) + static_cast<size_t>(tx) * ty));
  c->tilesX = tx;
  c->tilesY = ty;
  c->drawn = TileCount(c);  // counted as partial by Clean below
  t->coverage = c;
  Clean(c);
}

void Coverage_Stop(Texture* t) {
  if (t == nullptr) return;
  if (s_cachedTarget == t) {
    s_cachedTarget = nullptr;
    s_cachedFramebuffer = -1;
  }
  if (t->coverage == nullptr) return;
  SetDrawn(t->coverage, TileCount(t->coverage));
  MEM_FREE(t->coverage);
  t->coverage = nullptr;
}

void Coverage_MarkAll(Texture* t) {
  if (t != nullptr && t->coverage != nullptr) MarkEverything(t->coverage);
}

void Coverage_NoteClear(uint32_t colour) {
  Texture* t = CurrentTarget();
  if (t == nullptr || t->coverage == nullptr) return;
  GLint box[4] = {0, 0, t->width, t->height};
  GLint scissor = 0;
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &scissor);
  if (scissor != 0) g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  const bool whole = box[0] <= 0 && box[1] <= 0 && box[0] + box[2] >= t->width && box[1] + box[3] >= t->height;
  if (colour == 0) {
    // Transparent black over a part leaves drawn tiles drawn.
    if (whole) Clean(t->coverage);
    return;
  }
  MarkWritten(t, box[0], box[1], static_cast<double>(box[0]) + box[2], static_cast<double>(box[1]) + box[3]);
}

void Coverage_NoteDraw(int kind, int count, const void* vertices, int format, const uint16_t* indices) {
  if (count <= 0) return;
  Texture* t = TrackedTarget();
  if (t == nullptr) return;
  if (vertices == nullptr || !Shader_BuiltInProgramDraws() || (format != 16 && format != 24 && format != 36)) {
    MarkEverything(t->coverage);
    return;
  }
  GLint vp[4] = {0, 0, t->width, t->height};
  g_GL.GetIntegerv(GL_VIEWPORT, vp);
  const float* m = m_CurrentMatrix[MATRIX_WVP].Data();
  const auto* base = static_cast<const uint8_t*>(vertices);
  // Target pixel of the draw's k-th vertex; false behind the eye or not finite.
  auto pixel = [&](int k, double* px, double* py) {
    const int index = indices != nullptr ? indices[k] : k;
    float p[3];
    std::memcpy(p, base + static_cast<size_t>(index) * format, sizeof(p));
    const double x = m[0] * p[0] + m[4] * p[1] + m[8] * p[2] + m[12];
    const double y = m[1] * p[0] + m[5] * p[1] + m[9] * p[2] + m[13];
    const double w = m[3] * p[0] + m[7] * p[1] + m[11] * p[2] + m[15];
    if (!(w > 1e-9) || !std::isfinite(x) || !std::isfinite(y)) return false;
    *px = vp[0] + (x / w + 1) * 0.5 * vp[2];
    *py = vp[1] + (y / w + 1) * 0.5 * vp[3];
    return true;
  };
  auto primitive = [&](const int* ks, int n) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, xs[3], ys[3];
    for (int i = 0; i < n; ++i) {
      if (!pixel(ks[i], &xs[i], &ys[i])) return false;
      if (i == 0 || xs[i] < x0) x0 = xs[i];
      if (i == 0 || xs[i] > x1) x1 = xs[i];
      if (i == 0 || ys[i] < y0) y0 = ys[i];
      if (i == 0 || ys[i] > y1) y1 = ys[i];
    }
    // A triangle with two corners in one place draws nothing: strips are
    // joined by such triangles between pieces far apart.
    if (n == 3 && ((xs[0] == xs[1] && ys[0] == ys[1]) || (xs[1] == xs[2] && ys[1] == ys[2]) ||
                   (xs[0] == xs[2] && ys[0] == ys[2])))
      return true;
    MarkWritten(t, std::floor(x0) - kRasterPad, std::floor(y0) - kRasterPad, std::ceil(x1) + kRasterPad,
                std::ceil(y1) + kRasterPad);
    return true;
  };
  bool followed = true;
  switch (kind) {
    case PT_POINTLIST:
      for (int k = 0; k < count && followed; ++k) followed = primitive(&k, 1);
      break;
    case PT_LINELIST:
      for (int k = 0; k + 1 < count && followed; k += 2) {
        const int ks[2] = {k, k + 1};
        followed = primitive(ks, 2);
      }
      break;
    case PT_LINESTRIP:
      for (int k = 0; k + 1 < count && followed; ++k) {
        const int ks[2] = {k, k + 1};
        followed = primitive(ks, 2);
      }
      break;
    case PT_TRIANGLELIST:
      for (int k = 0; k + 2 < count && followed; k += 3) {
        const int ks[3] = {k, k + 1, k + 2};
        followed = primitive(ks, 3);
      }
      break;
    case PT_TRIANGLESTRIP:
      for (int k = 0; k + 2 < count && followed; ++k) {
        const int ks[3] = {k, k + 1, k + 2};
        followed = primitive(ks, 3);
      }
      break;
    case PT_TRIANGLEFAN:
      for (int k = 1; k + 1 < count && followed; ++k) {
        const int ks[3] = {0, k, k + 1};
        followed = primitive(ks, 3);
      }
      break;
    default: followed = false;
  }
  if (!followed) MarkEverything(t->coverage);
}

bool Coverage_HasClearTiles(const Texture* t) {
  return t != nullptr && t->coverage != nullptr && t->coverage->drawn < TileCount(t->coverage);
}

bool Coverage_TileDrawn(const Texture* t, int i, int j) {
  const TargetCoverage* c = t != nullptr ? t->coverage : nullptr;
  if (c == nullptr || i < 0 || j < 0 || i >= c->tilesX || j >= c->tilesY) return true;
  return c->tiles[j * c->tilesX + i] != 0;
}

}  // namespace Graphics
