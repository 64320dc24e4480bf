// drawn_tiles.cpp -- the drawn-tile grids of drawing targets: kept by every
// write into a target, read when a target is drawn as a texture.
#include "engine/gfx/drawn_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/memory_manager.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/transform.h"
#include "engine/platform/gl_functions.h"

namespace Graphics {

namespace {

int s_grids = 0;  // targets with a grid: while none, draws skip all of this

int TilesAcross(const Texture* t) { return (t->width + kDrawnTileSize - 1) / kDrawnTileSize; }
int TilesDown(const Texture* t) { return (t->height + kDrawnTileSize - 1) / kDrawnTileSize; }

// A point of the bound framebuffer, in pixels as OpenGL counts them.
struct WindowPoint {
  double x, y;
};

// Where the draw's transform and the view port put object point (x, y, z);
// false for a point on or behind the eye's plane.
bool ToWindow(const float* p, const GLint* port, WindowPoint* out) {
  const qxMatrix& m = m_CurrentMatrix[MATRIX_WVP];
  const double x = p[0], y = p[1], z = p[2];
  const double cx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
  const double cy = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
  const double cw = x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
  if (!(cw > 1e-6)) return false;
  out->x = port[0] + (cx / cw + 1) * 0.5 * port[2];
  out->y = port[1] + (cy / cw + 1) * 0.5 * port[3];
  return std::isfinite(out->x) && std::isfinite(out->y);
}

// The pixels a draw can reach: the framebuffer's scissor box while the test
// is on, else everything.
TexelRect Reach() {
  GLint on = 0;
  g_GL.GetIntegerv(GL_SCISSOR_TEST, &on);
  if (on == 0) return {-(1 << 30), -(1 << 30), 1 << 30, 1 << 30};
  GLint box[4] = {0, 0, 0, 0};
  g_GL.GetIntegerv(GL_SCISSOR_BOX, box);
  return {box[0], box[1], box[0] + box[2], box[1] + box[3]};
}

// The pixels a primitive with the given bounds can cover: its bounds rounded
// out with a pixel to spare (lines and points reach half a pixel past their
// vertices), within reach.
TexelRect Covered(double x0, double y0, double x1, double y1, const TexelRect& reach) {
  auto clampInt = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  TexelRect r{clampInt(std::floor(x0) - 1), clampInt(std::floor(y0) - 1), clampInt(std::ceil(x1) + 1),
              clampInt(std::ceil(y1) + 1)};
  r.x0 = std::max(r.x0, reach.x0);
  r.y0 = std::max(r.y0, reach.y0);
  r.x1 = std::min(r.x1, reach.x1);
  r.y1 = std::min(r.y1, reach.y1);
  return r;
}

bool Empty(const TexelRect& r) { return r.x0 >= r.x1 || r.y0 >= r.y1; }

const float* PositionOf(const void* vertices, int stride, const uint16_t* indices, int i) {
  const int k = indices != nullptr ? indices[i] : i;
  return reinterpret_cast<const float*>(static_cast<const uint8_t*>(vertices) + static_cast<size_t>(k) * stride);
}

// Disjoint rectangles covering exactly the union of rects, rows swept from
// the top: bands between the rectangles' edges, each band's spans merged,
// and a span carried down while the next band has it too. Answers the count,
// or -1 past max.
int DisjointUnion(const std::vector<TexelRect>& rects, TexelRect* out, int max) {
  std::vector<int> ys;
  for (const TexelRect& r : rects) {
    ys.push_back(r.y0);
    ys.push_back(r.y1);
  }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  int n = 0;
  std::vector<int> open;  // indices in out of rectangles that reach the current band's top
  std::vector<std::pair<int, int>> spans;
  for (size_t b = 0; b + 1 < ys.size(); ++b) {
    const int top = ys[b], bottom = ys[b + 1];
    spans.clear();
    for (const TexelRect& r : rects)
      if (r.y0 <= top && r.y1 >= bottom) spans.emplace_back(r.x0, r.x1);
    std::sort(spans.begin(), spans.end());
    std::vector<std::pair<int, int>> merged;
    for (auto s : spans) {
      if (!merged.empty() && s.first <= merged.back().second)
        merged.back().second = std::max(merged.back().second, s.second);
      else
        merged.push_back(s);
    }
    std::vector<int> next;
    for (auto s : merged) {
      int carried = -1;
      for (int k : open)
        if (out[k].x0 == s.first && out[k].x1 == s.second && out[k].y1 == top) carried = k;
      if (carried >= 0) {
        out[carried].y1 = bottom;
        next.push_back(carried);
        continue;
      }
      if (n == max) return -1;
      out[n] = {s.first, top, s.second, bottom};
      next.push_back(n++);
    }
    open.swap(next);
  }
  return n;
}

// True when OpenGL, as set now, draws a fragment of (0, 0, 0, 0) without
// changing the framebuffer: blending on, adding or taking from the
// destination with a factor of one for such a fragment (one, one minus
// source alpha or colour; the source term is zero whatever its factor), no
// depth written under a depth test, no stencil test to count it, and no fog
// to colour it.
bool ClearFragmentsChangeNothing() {
  if (g_FogState) return false;
  GLint blend = 0, depth = 0, stencil = 0, depthWrites = 1;
  g_GL.GetIntegerv(GL_BLEND, &blend);
  g_GL.GetIntegerv(GL_DEPTH_TEST, &depth);
  g_GL.GetIntegerv(GL_DEPTH_WRITEMASK, &depthWrites);
  g_GL.GetIntegerv(GL_STENCIL_TEST, &stencil);
  if (blend == 0 || (depth != 0 && depthWrites != 0) || stencil != 0) return false;
  for (GLenum which : {GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA}) {
    GLint equation = 0;
    g_GL.GetIntegerv(which, &equation);
    if (equation != GL_FUNC_ADD && equation != GL_FUNC_REVERSE_SUBTRACT) return false;
  }
  for (GLenum which : {GL_BLEND_DST_RGB, GL_BLEND_DST_ALPHA}) {
    GLint factor = 0;
    g_GL.GetIntegerv(which, &factor);
    if (factor != GL_ONE && factor != GL_ONE_MINUS_SRC_ALPHA && factor != GL_ONE_MINUS_SRC_COLOR) return false;
  }
  return true;
}

}  // namespace

void DrawnTiles_Cleared(Texture* t) {
  if (t == nullptr || t->width <= 0 || t->height <= 0 || t->extraTargetOf > 0) {
    DrawnTiles_Forget(t);
    return;
  }
  const size_t bytes = static_cast<size_t>(TilesAcross(t)) * TilesDown(t);
  if (t->drawnTiles == nullptr) {
    t->drawnTiles = static_cast<uint8_t*>(MEM_ALLOC(bytes));
    if (t->drawnTiles == nullptr) return;  // without the grid nothing is marked drawn
    ++s_grids;
  }
  std::memset(t->drawnTiles, 0, bytes);
}

void DrawnTiles_Forget(Texture* t) {
  if (t == nullptr || t->drawnTiles == nullptr) return;
  MEM_FREE(t->drawnTiles);
  t->drawnTiles = nullptr;
  --s_grids;
}

void DrawnTiles_Mark(Texture* t, int x0, int y0, int x1, int y1) {
  if (t == nullptr || t->drawnTiles == nullptr) return;
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, t->width);
  y1 = std::min(y1, t->height);
  if (x0 >= x1 || y0 >= y1) return;
  const int across = TilesAcross(t);
  for (int ty = y0 / kDrawnTileSize; ty <= (y1 - 1) / kDrawnTileSize; ++ty)
    std::memset(t->drawnTiles + static_cast<size_t>(ty) * across + x0 / kDrawnTileSize, 1,
                static_cast<size_t>((x1 - 1) / kDrawnTileSize - x0 / kDrawnTileSize + 1));
}

int DrawnTiles_Rects(const Texture* t, TexelRect* out, int max) { return DrawnTiles_RectsOfEither(t, t, out, max); }

int DrawnTiles_RectsOfEither(const Texture* t, const Texture* b, TexelRect* out, int max) {
  if (t == nullptr || t->drawnTiles == nullptr || b == nullptr || b->drawnTiles == nullptr || t->width != b->width ||
      t->height != b->height)
    return -1;
  const int across = TilesAcross(t), down = TilesDown(t);
  // Runs of drawn tiles in each row of tiles, carried down while the next
  // row has the same run.
  std::vector<TexelRect> runs;
  for (int ty = 0; ty < down; ++ty) {
    const uint8_t* row = t->drawnTiles + static_cast<size_t>(ty) * across;
    const uint8_t* other = b->drawnTiles + static_cast<size_t>(ty) * across;
    for (int tx = 0; tx < across;) {
      if ((row[tx] | other[tx]) == 0) {
        ++tx;
        continue;
      }
      const int start = tx;
      while (tx < across && (row[tx] | other[tx]) != 0) ++tx;
      runs.push_back({start * kDrawnTileSize, ty * kDrawnTileSize, std::min(tx * kDrawnTileSize, t->width),
                      std::min((ty + 1) * kDrawnTileSize, t->height)});
    }
  }
  return DisjointUnion(runs, out, max);
}

void DrawnTiles_CopyWhole(Texture* dst, const Texture* src) {
  if (dst == nullptr || dst == src) return;
  if (src == nullptr || src->drawnTiles == nullptr || src->width != dst->width || src->height != dst->height) {
    DrawnTiles_Forget(dst);
    return;
  }
  DrawnTiles_Cleared(dst);
  if (dst->drawnTiles != nullptr)
    std::memcpy(dst->drawnTiles, src->drawnTiles, static_cast<size_t>(TilesAcross(src)) * TilesDown(src));
}

void DrawnTiles_AttachedAsExtra(Texture* t) {
  if (t == nullptr) return;
  ++t->extraTargetOf;
  DrawnTiles_Forget(t);
}

void DrawnTiles_DetachedAsExtra(int glTexture) {
  for (Texture* t = Texture::ms_pFirst; t != nullptr; t = t->next)
    if (t->glTexture == glTexture && t->extraTargetOf > 0) --t->extraTargetOf;
}

void DrawnTiles_NoteDraw(int kind, int count, const void* vertices, int format, const uint16_t* indices,
                         bool builtInProgram) {
  if (s_grids == 0 || count <= 0) return;
  Texture* t = Texture_CurrentTarget();
  if (t == nullptr || t->drawnTiles == nullptr) return;
  const TexelRect reach = Reach();
  if (vertices == nullptr || !builtInProgram || (format != 16 && format != 24 && format != 36)) {
    DrawnTiles_Mark(t, reach.x0, reach.y0, reach.x1, reach.y1);
    return;
  }
  GLint port[4] = {0, 0, 0, 0};
  g_GL.GetIntegerv(GL_VIEWPORT, port);
  // Each primitive marks its bounds. Triangles of no area, such as those
  // joining the strips of a batch, draw nothing.
  int corners, primitives;
  switch (kind) {
    case PT_POINTLIST: corners = 1, primitives = count; break;
    case PT_LINELIST: corners = 2, primitives = count / 2; break;
    case PT_LINESTRIP: corners = 2, primitives = count - 1; break;
    case PT_TRIANGLELIST: corners = 3, primitives = count / 3; break;
    case PT_TRIANGLESTRIP:
    case PT_TRIANGLEFAN: corners = 3, primitives = count - 2; break;
    default: DrawnTiles_Mark(t, reach.x0, reach.y0, reach.x1, reach.y1); return;
  }
  for (int p = 0; p < primitives; ++p) {
    int at[3];
    for (int c = 0; c < corners; ++c) {
      if (kind == PT_POINTLIST || kind == PT_LINELIST || kind == PT_TRIANGLELIST) at[c] = p * corners + c;
      else if (kind == PT_TRIANGLEFAN) at[c] = c == 0 ? 0 : p + c;
      else at[c] = p + c;
    }
    WindowPoint w[3];
    for (int c = 0; c < corners; ++c)
      if (!ToWindow(PositionOf(vertices, format, indices, at[c]), port, &w[c])) {
        DrawnTiles_Mark(t, reach.x0, reach.y0, reach.x1, reach.y1);
        return;
      }
    if (corners == 3 && (w[1].x - w[0].x) * (w[2].y - w[0].y) == (w[1].y - w[0].y) * (w[2].x - w[0].x)) continue;
    double x0 = w[0].x, y0 = w[0].y, x1 = w[0].x, y1 = w[0].y;
    for (int c = 1; c < corners; ++c) {
      x0 = std::min(x0, w[c].x);
      y0 = std::min(y0, w[c].y);
      x1 = std::max(x1, w[c].x);
      y1 = std::max(y1, w[c].y);
    }
    const TexelRect r = Covered(x0, y0, x1, y1, reach);
    if (!Empty(r)) DrawnTiles_Mark(t, r.x0, r.y0, r.x1, r.y1);
  }
}

void DrawnTiles_NoteClear(uint32_t colour, bool whole) {
  if (s_grids == 0) return;
  Texture* t = Texture_CurrentTarget();
  if (t == nullptr || t->drawnTiles == nullptr) return;
  if (whole) {
    if (colour == 0) DrawnTiles_Cleared(t);
    else DrawnTiles_Forget(t);
    return;
  }
  // A clear of part of the target to transparent black leaves what the grid
  // says true.
  if (colour == 0) return;
  const TexelRect reach = Reach();
  DrawnTiles_Mark(t, reach.x0, reach.y0, reach.x1, reach.y1);
}

namespace {
// Past this many rectangles of drawn tiles, or of parts before they are
// made disjoint, the batch is drawn whole: each part it is drawn in is a
// draw call of the whole batch.
constexpr int kMaxSourceRects = 64;
constexpr int kMaxCandidateParts = 512;
// Drawing in parts pays only when they leave out enough of the batch.
constexpr double kMostCoveredShare = 0.75;
// Texels a fragment's filtered sample can reach past its own: one for
// bilinear filtering, doubled for rounding.
constexpr double kSampleReach = 2;
constexpr double kFar = 1e7;
}  // namespace

int DrawnTiles_PartsToDraw(const Texture* source, int count, const void* vertices, const uint16_t* indices,
                           TexelRect* out, int max) {
  if (source == nullptr || source->drawnTiles == nullptr || vertices == nullptr || count <= 0 || count % 3 != 0)
    return -1;
  if ((source->flags & TEXF_MIPS_BUILT) != 0 || source->width <= 0 || source->height <= 0) return -1;
  if (!ClearFragmentsChangeNothing()) return -1;
  TexelRect rects[kMaxSourceRects];
  const int n = DrawnTiles_Rects(source, rects, kMaxSourceRects);
  if (n < 0) return -1;
  const double W = source->width, H = source->height;
  const SamplerSettings& sampler = g_SamplerSettings[0];
  const bool repeatU = sampler.wrapU != 1, repeatV = sampler.wrapV != 1;
  // The texels of each rectangle and those a sample can reach from them. A
  // rectangle at an edge reaches on past it (a clamped coordinate samples
  // the edge) and, where the texture repeats, round to the other edge: it
  // takes in that whole axis.
  struct Area {
    double x0, y0, x1, y1;
  };
  std::vector<Area> areas;
  for (int i = 0; i < n; ++i) {
    Area a{rects[i].x0 - kSampleReach, rects[i].y0 - kSampleReach, rects[i].x1 + kSampleReach,
           rects[i].y1 + kSampleReach};
    if (a.x0 <= 0 || a.x1 >= W) {
      if (a.x0 <= 0) a.x0 = -kFar;
      if (a.x1 >= W) a.x1 = kFar;
      if (repeatU) a.x0 = -kFar, a.x1 = kFar;
    }
    if (a.y0 <= 0 || a.y1 >= H) {
      if (a.y0 <= 0) a.y0 = -kFar;
      if (a.y1 >= H) a.y1 = kFar;
      if (repeatV) a.y0 = -kFar, a.y1 = kFar;
    }
    areas.push_back(a);
  }
  GLint port[4] = {0, 0, 0, 0};
  g_GL.GetIntegerv(GL_VIEWPORT, port);
  const TexelRect reach = Reach();
  std::vector<TexelRect> parts, whole;
  for (int first = 0; first < count; first += 3) {
    WindowPoint p[3];
    double u[3], v[3];
    for (int k = 0; k < 3; ++k) {
      const float* vertex = PositionOf(vertices, 24, indices, first + k);
      if (!ToWindow(vertex, port, &p[k])) return -1;
      const auto* uv = reinterpret_cast<const float*>(reinterpret_cast<const uint8_t*>(vertex) + 16);
      // A repeating coordinate past the texture samples it again elsewhere.
      if ((repeatU && (uv[0] < 0 || uv[0] > 1)) || (repeatV && (uv[1] < 0 || uv[1] > 1))) return -1;
      u[k] = uv[0] * W;
      v[k] = uv[1] * H;
      // One colour for the whole batch.
      const auto* colour = reinterpret_cast<const uint8_t*>(vertex) + 12;
      if (std::memcmp(colour, static_cast<const uint8_t*>(vertices) + 12, 4) != 0) return -1;
    }
    // Only a draw of one texel to one pixel, upright, at whole pixels, in one
    // colour samples every texel centre as it is, so each pixel comes out the
    // same whichever part of the draw it is drawn in: a renderer may step
    // coordinates and colours from where a part starts, and round them
    // differently there.
    const double dx = std::round(p[0].x - u[0]), dy = std::round(p[0].y - v[0]);
    for (int k = 0; k < 3; ++k)
      if (std::fabs(p[k].x - u[k] - dx) > 1e-3 || std::fabs(p[k].y - v[k] - dy) > 1e-3) return -1;
    const TexelRect bounds = Covered(std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].y, p[1].y, p[2].y}),
                                     std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].y, p[1].y, p[2].y}), reach);
    if (Empty(bounds)) continue;
    whole.push_back(bounds);
    const double uMin = std::min({u[0], u[1], u[2]}), uMax = std::max({u[0], u[1], u[2]});
    const double vMin = std::min({v[0], v[1], v[2]}), vMax = std::max({v[0], v[1], v[2]});
    for (const Area& each : areas) {
      // The area's texels this triangle's fragments can sample: inside the
      // texel bounds of its corners, where all its interpolated coordinates
      // lie; moved onto the pixels that sample them.
      const double x0 = std::max(each.x0, uMin), y0 = std::max(each.y0, vMin);
      const double x1 = std::min(each.x1, uMax), y1 = std::min(each.y1, vMax);
      if (x0 > x1 || y0 > y1) continue;
      const TexelRect part = Covered(x0 + dx, y0 + dy, x1 + dx, y1 + dy, bounds);
      if (Empty(part)) continue;
      if (parts.size() == kMaxCandidateParts) return -1;
      parts.push_back(part);
    }
  }
  const int drawn = DisjointUnion(parts, out, max);
  if (drawn <= 0) return drawn;
  auto area = [](const TexelRect* r, int k) {
    double sum = 0;
    for (int i = 0; i < k; ++i) sum += static_cast<double>(r[i].x1 - r[i].x0) * (r[i].y1 - r[i].y0);
    return sum;
  };
  // The parts are worth their draw calls when they leave out a good share of
  // what the triangles cover.
  std::vector<TexelRect> covered(whole.size() * 4 + 8);
  const int k = DisjointUnion(whole, covered.data(), static_cast<int>(covered.size()));
  const double full = k < 0 ? 0 : area(covered.data(), k);
  if (area(out, drawn) > kMostCoveredShare * full) return -1;
  return drawn;
}

}  // namespace Graphics
