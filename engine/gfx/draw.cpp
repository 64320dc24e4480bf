// draw.cpp -- draw colour and alpha, the pixel rules of the 2D primitives and
// their vertices in the batch, drawn with the solid white texture.
#include "engine/gfx/draw.h"

#include <cmath>

#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/gfx_error.h"
#include "engine/gfx/surface_target.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"
#include "engine/gfx/transform.h"

// Turns 2D shape calls into vertices written straight into batch memory, taking colour, alpha and
// depth from the globals below. The plain calls use Draw_Color as it stands, while most with their
// own colours pass them through WithAlpha, so the current alpha still applies. Round shapes read
// one shared sine and cosine table, which has to be built first. Collected primitives go another
// way: Begin resets a fixed buffer, the vertex calls fill it, and End copies it into the batch. An
// allocation that comes back null drops that part of the drawing.
uint32_t Draw_Color = 0xFF000000u;
// Alpha in the range 0 to 255. The setters here keep it equal to the top byte of Draw_Color, which
// many shapes use without adding alpha again.
uint32_t Draw_Alpha = 255;
float GR_Depth = 0.0f;
float g_CoordFixScaleX = 1.0f, g_CoordFixScaleY = 1.0f;
int g_circle_steps = 24;

namespace {
// Unit circle points for angles 0 to g_circle_steps inclusive. At the limit of 64 steps that is 65
// entries, so the arrays must grow if the limit does.
float g_circle_cos[68], g_circle_sin[68];
bool s_tablesBuilt = false;

// Vertices collected between Begin and End. Once 1001 are held, further ones are dropped silently.
Vertex24 prim_v[1001];
int g_NumPrims = 0;
int g_PrimType = 0;
int g_PrimTexture = -1;
// Set only when Begin was given a texture page entry. AddVertex then reads the entry for each
// vertex, so it must stay valid while vertices are collected.
QXTPageEntry* g_pPrimTPE = nullptr;
float g_PrimTexturewidth = 1, g_PrimTextureheight = 1;

void EnsureTables() {
  if (!s_tablesBuilt) GR_Draw_Circle_Precision(g_circle_steps);
}

Texture* White() { return g_SolidWhiteTexturePtr != nullptr ? g_SolidWhiteTexturePtr->texture : nullptr; }
// NX and NY are a hundredth of a coordinate unit, scaled by the fix factors. They move vertices
// just off whole coordinates, where rasterisation could fall on either side of a pixel boundary.
float NX() { return 0.01f * g_CoordFixScaleX; }
float NY() { return 0.01f * g_CoordFixScaleY; }
// Replaces whatever the top byte of c held with the current draw alpha.
uint32_t WithAlpha(uint32_t c) { return (Draw_Alpha << 24) | (c & 0xFFFFFF); }
// Pushes a whole number up by 0.01 and leaves others alone: 10 becomes 10.01, 10.5 stays. The
// value must fit an int for the cast to be valid.
float WholeRule(float v) {
  return static_cast<float>(static_cast<int>(std::floor(v))) == v ? v + 0.01f : v;
}
// The negated test also sends NaN to 0. The product is cut, not rounded, so 0.5 gives 127.
uint32_t AlphaOf(float alpha) {
  if (!(alpha > 0.0f)) return 0;
  if (alpha > 1.0f) alpha = 1.0f;
  return static_cast<uint32_t>(alpha * 255.0f);
}

// V16 and V24 differ in vertex size: 16 bytes hold position and colour, 24 add texture
// coordinates. The result can be null, so callers test it before writing.
Vertex16* V16(int kind, int n) { return static_cast<Vertex16*>(Graphics::AllocVerts(kind, White(), 16, n)); }
Vertex24* V24(int kind, int n) { return static_cast<Vertex24*>(Graphics::AllocVerts(kind, White(), 24, n)); }

// Writes a position and colour, leaving the texture coordinates as they are.
void Put(Vertex24& v, float x, float y, uint32_t c) {
  v.x = x;
  v.y = y;
  v.z = GR_Depth;
  v.colour = c;
}

void FilledRectangle(float l, float t, float r, float b, uint32_t c) {
  Vertex24* v = Graphics::AllocQuads(White(), 1);
  if (v == nullptr) return;
  Put(v[0], l, t, c);
  Put(v[1], r, t, c);
  Put(v[2], r, b, c);
  Put(v[3], l, b, c);
}

// Builds a quad by moving both ends half the width along the line's normal. From (0, 0) to (10, 0)
// with w = 4, px is 0 and py is 2, so the corners lie at y = 2 and y = -2, plus the small offset.
// The colours are used as given, alpha included.
void WideLine(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2) {
  float dx = x2 - x1, dy = y2 - y1;
  float L = std::sqrt(dx * dx + dy * dy);
  // A line of no length has no direction, and the divisions by L below would fail. The negated
  // test catches NaN too.
  if (!(L > 0.0f)) return;
  float h = w / 2, px = h * dy / L, py = h * dx / L, n = NX(), m = NY();
  Vertex16* v = V16(PT_TRIANGLEFAN, 4);
  if (v == nullptr) return;
  v[0] = {x1 - px + n, y1 + py + m, GR_Depth, c1};
  v[1] = {x2 - px + n, y2 + py + m, GR_Depth, c2};
  v[2] = {x2 + px + n, y2 - py + m, GR_Depth, c2};
  v[3] = {x1 + px + n, y1 - py + m, GR_Depth, c1};
}

void Ellipse(float x1, float y1, float x2, float y2, uint32_t cc, uint32_t ce, bool outline) {
  EnsureTables();
  float cx = (x1 + x2) / 2, cy = (y1 + y2) / 2, rx = std::fabs(x1 - x2) / 2, ry = std::fabs(y1 - y2) / 2;
  int steps = g_circle_steps;
  if (outline) {
    // One vertex more than there are steps: the last table entry repeats the first angle and
    // closes the outline. Only the edge colour is used.
    Vertex16* v = V16(PT_LINESTRIP, steps + 1);
    if (v == nullptr) return;
    for (int i = 0; i <= steps; ++i) v[i] = {cx + g_circle_cos[i] * rx, cy + g_circle_sin[i] * ry, GR_Depth, ce};
    return;
  }
  // One triangle per step, each with its own copy of the centre, so 24 steps take 72 vertices. The
  // centre colour blends out to the edge colour.
  Vertex16* v = V16(PT_TRIANGLELIST, 3 * steps);
  if (v == nullptr) return;
  for (int i = 0; i < steps; ++i) {
    v[3 * i] = {cx, cy, GR_Depth, cc};
    v[3 * i + 1] = {cx + g_circle_cos[i] * rx, cy + g_circle_sin[i] * ry, GR_Depth, ce};
    v[3 * i + 2] = {cx + g_circle_cos[i + 1] * rx, cy + g_circle_sin[i + 1] * ry, GR_Depth, ce};
  }
}

void RoundRect(float left, float top, float right, float bottom, float rx, float ry, uint32_t cc, uint32_t ce, bool outline) {
  EnsureTables();
  float W = std::fabs(right - left), H = std::fabs(bottom - top);
  // A corner wider than the rectangle would make dx negative and cross the arcs over, so both
  // sizes are capped. They are full corner widths, not radii: the arcs below use rx / 2 and ry /
  // 2.
  if (rx > W) rx = W;
  if (ry > H) ry = H;
  float dx = W - rx, dy = H - ry, cx = (left + right) / 2, cy = (top + bottom) / 2;
  int N = g_circle_steps, q = N / 4, h = N / 2;
  // Four arcs of q + 1 points make N + 4, and the centre and the closing point make N + 6. With N
  // = 24 that is 4 * 7 + 2 = 30. The sum holds only because N is a multiple of 4.
  Vertex24* v = V24(outline ? PT_LINESTRIP : PT_TRIANGLEFAN, N + 6);
  if (v == nullptr) return;
  v[0] = {cx, cy, GR_Depth, cc, 0, 0};
  int k = 1;
  struct Arc { int from, to; float ox, oy; };
  // Each arc covers a quarter of the table around its own corner centre. With W = 100 and rx = 20,
  // the centres lie 40 either side of the middle and the radius of 10 brings the edge to 50.
  const Arc arcs[4] = {{0, q, dx / 2, dy / 2}, {q, h, -dx / 2, dy / 2}, {h, 3 * q, -dx / 2, -dy / 2}, {3 * q, N, dx / 2, -dy / 2}};
  for (const Arc& a : arcs)
    for (int i = a.from; i <= a.to; ++i)
      v[k++] = {cx + a.ox + g_circle_cos[i] * rx / 2, cy + a.oy + g_circle_sin[i] * ry / 2, GR_Depth, ce, 0, 0};
  v[k] = v[1];
  // An outline must not start from the centre, so that slot becomes a second copy of the first
  // edge point, a segment of no length.
  if (outline) v[0] = v[1];
}
}  // namespace

void INITIALIZE_Graphics_Draw() { GR_Draw_Circle_Precision(24); }

void QXOSL_draw_set_colour(uint32_t colour) { Draw_Color = (colour & 0xFFFFFF) | (Draw_Alpha << 24); }
void QXOSL_draw_set_alpha(float alpha) {
  // Draw_Color is packed again here, otherwise shapes that use it directly would keep the old
  // alpha.
  Draw_Alpha = AlphaOf(alpha);
  Draw_Color = (Draw_Color & 0xFFFFFF) | (Draw_Alpha << 24);
}
void GR_Draw_Set_Color3(int a, int b, int c) {
  // Nothing is masked, so a, b and c must each be 0 to 255; a larger value spills into the
  // neighbouring byte.
  Draw_Color = ((static_cast<uint32_t>(a) << 16) | (static_cast<uint32_t>(b) << 8) | static_cast<uint32_t>(c) | (Draw_Alpha << 24));
}
void GR_Draw_Set_Color4(int a, int b, int c, float alpha) {
  // Alpha has to be stored first, since GR_Draw_Set_Color3 reads it when packing the colour.
  Draw_Alpha = AlphaOf(alpha);
  GR_Draw_Set_Color3(a, b, c);
}
// Each part is cut to its low 8 bits, so 256 counts as 0. The top byte stays 0 and is filled in
// when the colour is set or drawn.
uint32_t GR_Draw_Create_Color(int r, int g, int b) { return (r & 255u) | ((g & 255u) << 8) | ((b & 255u) << 16); }
uint32_t GR_Draw_Get_Color() { return Draw_Color; }
uint32_t GR_Draw_Get_D3DColor() { return Draw_Color; }
float GR_Draw_Get_Alpha() { return static_cast<float>(Draw_Alpha) * (1.0f / 255.0f); }
uint32_t GR_Draw_Get_Color_Red() { return (Draw_Color >> 16) & 255; }
uint32_t GR_Draw_Get_Color_Green() { return (Draw_Color >> 8) & 255; }
uint32_t GR_Draw_Get_Color_Blue() { return Draw_Color & 255; }

void GR_Draw_Clear(uint32_t colour) {
  // Shapes still waiting in the batch belong before the clear; flushed later, they would appear on
  // top of it.
  Graphics::Flush();
  int sw, sh, tw, th;
  int vx, vy, vw, vh;
  Graphics::GetViewPort(&vx, &vy, &vw, &vh);
  // Applies when the view port covers the whole surface and the texture behind it is larger.
  // SurfaceTarget_Size must come first, as the sizes are read only once it has answered true.
  if (SurfaceTarget_Size(&sw, &sh, &tw, &th) && vx == 0 && vy == 0 && vw == sw &&
      vh == sh && (tw > sw || th > sh)) {
    // Clears one extra column and row where the texture has room: a surface 100 wide in a texture
    // of 128 clears 101, but in one of 100 it stays at 100. The view port is put back afterwards.
    Graphics::SetViewPort(0, 0, sw + 1 < tw ? sw + 1 : tw, sh + 1 < th ? sh + 1 : th);
    Graphics::Clear(colour, 1.0f, 0, 7);
    Graphics::SetViewPort(vx, vy, vw, vh);
    return;
  }
  Graphics::Clear(colour, 1.0f, 0, 7);
}

void GR_Draw_Clear_Alpha(uint32_t colour, float alpha) { GR_Draw_Clear((colour & 0xFFFFFF) | (AlphaOf(alpha) << 24)); }

void QXOSL_draw_point(float x, float y) { QXOSL_draw_point_ext(x, y, Draw_Color); }
void QXOSL_draw_point_ext(float x, float y, uint32_t c) {
  Vertex16* v = V16(PT_POINTLIST, 1);
  if (v != nullptr) v[0] = {x + NX(), y + NY(), GR_Depth, WithAlpha(c)};
}

void GR_Draw_Line(float x1, float y1, float x2, float y2) { GR_Draw_Line_Ext(x1, y1, x2, y2, Draw_Color, Draw_Color); }
void GR_Draw_Line_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2) {
  Vertex16* v = V16(PT_LINELIST, 2);
  if (v == nullptr) return;
  v[0] = {x1 + NX(), y1 + NY(), GR_Depth, WithAlpha(c1)};
  v[1] = {x2 + NX(), y2 + NY(), GR_Depth, WithAlpha(c2)};
}
void GR_Draw_Line_Width(float x1, float y1, float x2, float y2, float w) {
  WideLine(x1, y1, x2, y2, w, Draw_Color, Draw_Color);
}
void GR_Draw_Line_Width_Ext(float x1, float y1, float x2, float y2, float w, uint32_t c1, uint32_t c2) {
  WideLine(x1, y1, x2, y2, w, WithAlpha(c1), WithAlpha(c2));
}

void GR_Draw_Triangle(float x1, float y1, float x2, float y2, float x3, float y3, bool outline) {
  GR_Draw_Triangle_Ext(x1, y1, x2, y2, x3, y3, Draw_Color, Draw_Color, Draw_Color, outline);
}
void GR_Draw_Triangle_Ext(float x1, float y1, float x2, float y2, float x3, float y3, uint32_t c1, uint32_t c2, uint32_t c3, bool outline) {
  float n = NX(), m = NY();
  // The outline needs a fourth vertex, a repeat of the first, to draw the third side.
  Vertex24* v = V24(outline ? PT_LINESTRIP : PT_TRIANGLELIST, outline ? 4 : 3);
  if (v == nullptr) return;
  Put(v[0], x1 + n, y1 + m, WithAlpha(c1));
  Put(v[1], x2 + n, y2 + m, WithAlpha(c2));
  Put(v[2], x3 + n, y3 + m, WithAlpha(c3));
  if (outline) Put(v[3], x1 + n, y1 + m, WithAlpha(c1));
}

void QXOSL_draw_rectangle(float x1, float y1, float x2, float y2, bool outline) {
  float l = std::fmin(x1, x2), r = std::fmax(x1, x2), t = std::fmin(y1, y2), b = std::fmax(y1, y2);
  uint32_t c = Draw_Color;
  if (outline) {
    float L = l + NX(), R = r + NX(), T = t + NY(), B = b + NY();
    Vertex24* v = V24(PT_LINESTRIP, 5);
    if (v == nullptr) return;
    Put(v[0], L, T, c);
    Put(v[1], R, T, c);
    Put(v[2], R, B, c);
    Put(v[3], L, B, c);
    Put(v[4], L, T, c);
    // The corners are drawn again as points, so those pixels do not depend on how the ends of the
    // line segments are rasterised.
    Vertex24* p = V24(PT_POINTLIST, 4);
    if (p == nullptr) return;
    Put(p[0], L, T, c);
    Put(p[1], R, T, c);
    Put(p[2], R, B, c);
    Put(p[3], L, B, c);
    return;
  }
  // The far edges count as part of the rectangle: at scale 1, x from 0 to 9 fills 10 pixels.
  FilledRectangle(l, t, r + g_CoordFixScaleX, b + g_CoordFixScaleY, c);
}

void GR_Draw_Rectangle_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline) {
  if (outline) {
    x1 += NX(); y1 += NY(); x2 += NX(); y2 += NY();
  } else {
    x2 += g_CoordFixScaleX;
    y2 += g_CoordFixScaleY;
  }
  // At scale 1, a filled x2 of 9 has become 10 and ends at 10.01, while an outlined one is already
  // 9.01 and stays. The colours belong to the sorted corners, clockwise from the top left.
  float l = std::fmin(x1, x2), r = WholeRule(std::fmax(x1, x2)), t = std::fmin(y1, y2), b = WholeRule(std::fmax(y1, y2));
  Vertex24* v = V24(outline ? PT_LINESTRIP : PT_TRIANGLEFAN, 5);
  if (v == nullptr) return;
  Put(v[0], l, t, WithAlpha(c1));
  Put(v[1], r, t, WithAlpha(c2));
  Put(v[2], r, b, WithAlpha(c3));
  Put(v[3], l, b, WithAlpha(c4));
  // Closes the outline strip. In the filled fan it only adds a triangle of no area.
  Put(v[4], l, t, WithAlpha(c1));
}

void GR_Draw_Circle(float x, float y, float r, bool outline) { GR_Draw_Circle_Ext(x, y, r, Draw_Color, Draw_Color, outline); }
void GR_Draw_Circle_Ext(float x, float y, float r, uint32_t c1, uint32_t c2, bool outline) {
  Ellipse(x - r, y - r, x + r, y + r, WithAlpha(c1), WithAlpha(c2), outline);
}
void GR_Draw_Ellipse(float x1, float y1, float x2, float y2, bool outline) {
  Ellipse(x1, y1, x2, y2, Draw_Color, Draw_Color, outline);
}
void GR_Draw_Ellipse_Ext(float x1, float y1, float x2, float y2, uint32_t c1, uint32_t c2, bool outline) {
  Ellipse(x1, y1, x2, y2, WithAlpha(c1), WithAlpha(c2), outline);
}

void GR_Draw_RoundRect(float x1, float y1, float x2, float y2, float rx, float ry, bool outline) {
  GR_Draw_RoundRect_Ext(x1, y1, x2, y2, rx, ry, Draw_Color, Draw_Color, outline);
}
void GR_Draw_RoundRect_Ext(float x1, float y1, float x2, float y2, float rx, float ry, uint32_t c1, uint32_t c2, bool outline) {
  float l = std::fmin(x1, x2), r = WholeRule(std::fmax(x1, x2)), t = std::fmin(y1, y2), b = WholeRule(std::fmax(y1, y2));
  RoundRect(l, t, r, b, rx, ry, WithAlpha(c1), WithAlpha(c2), outline);
}

void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size) {
  float dx = x2 - x1, dy = y2 - y1, L = std::sqrt(dx * dx + dy * dy);
  if (!(L > 0.0f)) return;
  GR_Draw_Line(x1, y1, x2, y2);
  // The head is never longer than the line, and its half width is a third of its length. From (0,
  // 0) to (30, 0) with size 9, the corners are (21, 3), (30, 0) and (21, -3) before the offset.
  float s = std::fmin(size, L), ax = dx * s / L, ay = dy * s / L, third = 0.33333334f, n = NX(), m = NY();
  Vertex24* v = V24(PT_TRIANGLELIST, 3);
  if (v == nullptr) return;
  Put(v[0], x2 - ax - ay * third + n, y2 - ay + ax * third + m, Draw_Color);
  Put(v[1], x2 + n, y2 + m, Draw_Color);
  Put(v[2], x2 - ax + ay * third + n, y2 - ay - ax * third + m, Draw_Color);
}

void GR_Draw_Button(float x1, float y1, float x2, float y2, bool up) {
  uint32_t light = WithAlpha(0xFFFFFF), dark = WithAlpha(0x808080);
  float n = NX(), m = NY();
  Vertex24* v = V24(PT_TRIANGLELIST, 3);
  if (v == nullptr) return;
  // Two triangles split the rectangle along its diagonal, one for the top and left edges and one
  // for the bottom and right. Swapping their shades makes the button look raised or pressed. The
  // face goes on last and leaves a rim of 2.
  Put(v[0], x1 + n, y1 + m, up ? light : dark);
  Put(v[1], x2 + n, y1 + m, up ? light : dark);
  Put(v[2], x1 + n, y2 + m, up ? light : dark);
  v = V24(PT_TRIANGLELIST, 3);
  if (v == nullptr) return;
  Put(v[0], x1 + n, y2 + m, up ? dark : light);
  Put(v[1], x2 + n, y1 + m, up ? dark : light);
  Put(v[2], x2 + n, y2 + m, up ? dark : light);
  float a = x1 + 2, b = y1 + 2, c = x2 - 2, d = y2 - 2;
  // On a button under 4 wide or high the inset sides cross, so they are sorted again.
  FilledRectangle(std::fmin(a, c), std::fmin(b, d), std::fmax(a, c) + g_CoordFixScaleX, std::fmax(b, d) + g_CoordFixScaleY, Draw_Color);
}

void GR_Draw_Healthbar(float x1, float y1, float x2, float y2, float amount, uint32_t back, uint32_t min, uint32_t mid,
                       uint32_t max, int direction, bool showBack, bool showBorder) {
  if (showBack) {
    // Drawn before the switch below moves a side, so background and border span the full bar. They
    // stay even when the amount is 0 or less and no bar follows.
    GR_Draw_Rectangle_Ext(x1, y1, x2, y2, back, back, back, back, false);
    if (showBorder) GR_Draw_Rectangle_Ext(x1, y1, x2, y2, 0, 0, 0, 0, true);
  }
  if (amount > 100) amount = 100;
  if (!(amount > 0)) return;
  float t = amount * 0.01f;
  // Each direction keeps one side fixed and moves the opposite one. With x from 0 to 200 and
  // amount 25, the default fills 0 to 50 and direction 1 fills 150 to 200.
  switch (direction) {
    case 1: x1 = x2 + t * (x1 - x2); break;
    case 2: y2 = y1 + t * (y2 - y1); break;
    case 3: y1 = y2 + t * (y1 - y2); break;
    default: x2 = x1 + t * (x2 - x1); break;
  }
  // The colour runs from min to mid over the lower half and from mid to max over the upper.
  // Amounts 25 and 75 both give a merge factor of 0.5, each in its own half.
  uint32_t bar = amount > 50 ? GR_Color_Merge(mid, max, (amount - 50) * 0.02f) : GR_Color_Merge(min, mid, amount * 0.02f);
  GR_Draw_Rectangle_Ext(x1, y1, x2, y2, bar, bar, bar, bar, false);
  if (showBorder) GR_Draw_Rectangle_Ext(x1, y1, x2, y2, 0, 0, 0, 0, true);
}

void GR_Draw_Circle_Precision(int n) {
  // Held to 4 to 64 and rounded down to a multiple of 4, so 30 becomes 28. RoundRect relies on
  // this for its quarter arcs.
  if (n < 4) n = 4;
  else if (n > 64) n = 64;
  else n -= n % 4;
  g_circle_steps = n;
  for (int i = 0; i <= n; ++i) {
    float a = 2.0f * 3.1415927f * static_cast<float>(i) / static_cast<float>(n);
    g_circle_cos[i] = std::cos(a);
    g_circle_sin[i] = std::sin(a);
  }
  s_tablesBuilt = true;
}

bool GR_Draw_Primitive_Begin(int kind, int64_t texture) {
  // Everything is reset before the texture is decoded, so nothing from an earlier primitive
  // survives an illegal value.
  g_NumPrims = 0;
  g_PrimType = kind;
  g_pPrimTPE = nullptr;
  g_PrimTexture = -1;
  int index = -1;
  QXTPageEntry* entry = nullptr;
  switch (TextureValue_Decode(texture, &index, &entry)) {
    case TV_INDEX: g_PrimTexture = index; break;
    case TV_NONE: break;
    case TV_ENTRY: {
      g_pPrimTPE = entry;
      g_PrimTexture = index;
      Texture* t = GR_Texture_Get_Surface(index);
      // The size divides the coordinates in AddVertex, so a missing texture counts as 1 by 1.
      g_PrimTexturewidth = t != nullptr ? static_cast<float>(t->width) : 1.0f;
      g_PrimTextureheight = t != nullptr ? static_cast<float>(t->height) : 1.0f;
      break;
    }
    default:
      GfxError_Show("Illegal texture supplied.", true);
      return false;
  }
  return true;
}

namespace {
void AddVertex(float x, float y, uint32_t c, float u, float v) {
  if (g_NumPrims >= 1001) return;
  if (g_pPrimTPE != nullptr) {
    // Maps 0 to 1 across the entry onto its place in the texture page. With x = 64, CropWidth = 32
    // and a page 256 wide, u = 0.5 becomes (16 + 64) / 256 = 0.3125.
    u = (g_pPrimTPE->CropWidth * u + g_pPrimTPE->x) / g_PrimTexturewidth;
    v = (g_pPrimTPE->CropHeight * v + g_pPrimTPE->y) / g_PrimTextureheight;
  }
  prim_v[g_NumPrims++] = {x, y, GR_Depth, c, u, v};
}
}  // namespace

void GR_Draw_Vertex(float x, float y) { AddVertex(x, y, Draw_Color, 0, 0); }
void GR_Draw_Vertex_Color(float x, float y, uint32_t c, float alpha) {
  if (g_NumPrims >= 1001) return;
  prim_v[g_NumPrims++] = {x, y, GR_Depth, (c & 0xFFFFFF) | (AlphaOf(alpha) << 24), 0, 0};
}
void GR_Draw_Vertex_Texture(float x, float y, float u, float v) { AddVertex(x, y, Draw_Color, u, v); }
void GR_Draw_Vertex_Texture_Color(float x, float y, float u, float v, uint32_t c, float alpha) {
  AddVertex(x, y, (c & 0xFFFFFF) | (AlphaOf(alpha) << 24), u, v);
}

void GR_Draw_Primitive_End() {
  // Counts whole primitives for the kind: a strip of one point or a fan of two gives 0 and draws
  // nothing. Seven vertices in a triangle list make 2 triangles, and the seventh is left out.
  int n = g_NumPrims, prims;
  switch (g_PrimType) {
    case PT_POINTLIST: prims = n; break;
    case PT_LINELIST: prims = n / 2; break;
    case PT_LINESTRIP: prims = n - 1; break;
    case PT_TRIANGLELIST: prims = n / 3; break;
    case PT_TRIANGLESTRIP: case PT_TRIANGLEFAN: prims = n - 2; break;
    default: prims = 0; break;
  }
  if (prims <= 0) return;
  // Only whole groups join the batch: the tail of a line or triangle list
  // would pair up with the vertices of whatever is merged after it.
  if (g_PrimType == PT_LINELIST) n = prims * 2;
  else if (g_PrimType == PT_TRIANGLELIST) n = prims * 3;
  Texture* tex = GR_Texture_Get_Surface(g_PrimTexture);
  auto* v = static_cast<Vertex24*>(Graphics::AllocVerts(g_PrimType, tex, 24, n));
  if (v == nullptr) return;
  // The buffer is copied, not emptied; the count goes back to 0 at the next Begin.
  for (int i = 0; i < n; ++i) v[i] = prim_v[i];
}
