// font_draw.cpp -- a font's strings as glyph quads appended straight into the
// vertex batch (one texture, one quad a glyph), with rotation, corner
// gradients and, for sprite fonts, one sprite frame a glyph.
#include <cmath>

#include "engine/core/colour.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/font.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"

namespace {

// Turns a zero-terminated string of 16-bit codes into one drawn glyph per known character, moving
// a pen from the start point by each glyph's shift. The four public draws first branch on
// m_sprite: sprite fonts go to DrawSpriteString, which draws sprite frames. For the others,
// single-colour text goes through EmitQuad into the batch, and gradient text through
// GR_Texture_Draw_Part_Color. Corners run top-left, top-right, bottom-right, bottom-left
// throughout, and y grows downwards. Codes without a glyph are skipped and do not move the pen.
constexpr float kDegToRad = 0.017453292f;

uint32_t AlphaByte(float alpha) {
  float a = alpha * 255.0f;
  if (!(a > 0.0f)) return 0;
  if (a > 255.0f) return 255;
  return static_cast<uint32_t>(a);
}

// The texture a font's quads sample, with the page entry's position on it.
struct GlyphSheet {
  TextureTableEntry* row = nullptr;
  const QXTPageEntry* entry = nullptr;
};

// Looked up once per string, not per glyph. The row can be null, and EmitQuad reads it unchecked,
// so callers must test it first.
GlyphSheet SheetOf(const QXTPageEntry* entry, int texture) {
  GlyphSheet s;
  s.entry = entry;
  s.row = GR_Texture_Entry(entry != nullptr ? entry->tp : texture);
  return s;
}

// Corners top-left, top-right, bottom-right, bottom-left as one batch quad.
bool EmitQuad(const GlyphSheet& sheet, const QXGlyph2* g, float e, const float* xs, const float* ys,
              const uint32_t* colours) {
  // The batch space is claimed only after the caller's GetGlyph, since looking up a run-time glyph
  // can rasterise it into a cell and flush the batch. False means no room, and the callers then
  // drop the rest of the string.
  Vertex24* v = Graphics::AllocQuads(sheet.row->texture, 1);
  if (v == nullptr) return false;
  float uL, vT, uR, vB;
  if (sheet.entry != nullptr) {
    // Glyph rectangles are relative to the page entry, so its position is added before scaling to
    // texture coordinates. With entry x 100, glyph x 10, width 8 and e 0, the quad samples texels
    // 110 to 118.
    uL = (sheet.entry->x + g->x - e) * sheet.row->uScale;
    vT = (sheet.entry->y + g->y - e) * sheet.row->vScale;
    uR = (sheet.entry->x + g->x + g->width + e) * sheet.row->uScale;
    vB = (sheet.entry->y + g->y + g->height + e) * sheet.row->vScale;
  } else {
    uL = g->x * sheet.row->uScale;
    vT = g->y * sheet.row->vScale;
    uR = (g->x + g->width) * sheet.row->uScale;
    vB = (g->y + g->height) * sheet.row->vScale;
  }
  const float z = GR_Depth;
  v[0] = {xs[0], ys[0], z, colours[0], uL, vT};
  v[1] = {xs[1], ys[1], z, colours[1], uR, vT};
  v[2] = {xs[2], ys[2], z, colours[2], uR, vB};
  v[3] = {xs[3], ys[3], z, colours[3], uL, vB};
  return true;
}

// Packs alpha into the top byte over the 24-bit colour and repeats the word for the four corners.
void VertexColours(uint32_t colour, float alpha, uint32_t* c) {
  uint32_t word = (AlphaByte(alpha) << 24) | (colour & 0xFFFFFFu);
  c[0] = c[1] = c[2] = c[3] = word;
  // The corner number replaces bits 0 and 16, the lowest bits of red and blue, so a channel
  // changes by at most 1. Opaque white becomes FFFEFFFE, FFFEFFFF, FFFFFFFE and FFFFFFFF.
  if (g_MarkVerts) {
    c[0] &= ~0x10001u;
    c[1] = (c[1] & ~0x10001u) | 0x1u;
    c[2] = (c[2] & ~0x10001u) | 0x10000u;
    c[3] = (c[3] & ~0x10001u) | 0x10001u;
  }
}

// The sum of the shifts of a text (missing glyphs add 0).
float ShiftSum(CFontZU* font, const unsigned short* text) { return static_cast<float>(font->TextWidth(text)); }

// A text whose shifts sum to 0 has no length to divide by; every glyph then takes the colours of
// the line's left end.
inline float Fraction(float p, float total) { return total != 0.0f ? p / total : 0.0f; }

// Axis-aligned quads at (x, y) with the given scales.
void StraightQuads(CFontZU* font, float x, float y, const unsigned short* text, float sx, float sy, const uint32_t* c) {
  GlyphSheet sheet = SheetOf(font->m_pTPE, font->m_texture);
  if (sheet.row == nullptr) return;
  const float e = font->m_edgeOutset;
  float pen = x;
  for (; *text != 0; ++text) {
    QXGlyph2* g = font->GetGlyph(*text);
    if (g == nullptr) continue;
    // The offset moves only this glyph, not the pen. With pen 10, offset 1, width 8, shift 9,
    // scale 2 and no outset, the quad spans 12 to 28 and the pen moves on to 28.
    float left = pen + g->offset * sx;
    float x0 = left - e, x1 = left + g->width * sx + e, y0 = y - e, y1 = y + e + g->height * sy;
    const float xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
    if (!EmitQuad(sheet, g, e, xs, ys, c)) return;
    pen += g->shift * sx;
  }
}

}  // namespace

// Draws at the font's own m_xScale and m_yScale, whereas the transformed draws use the caller's
// scales alone.
void CFontZU::Draw_String(float x, float y, const unsigned short* text, uint32_t colour, float alpha) {
  if (text == nullptr) return;
  uint32_t c[4];
  VertexColours(colour, alpha, c);
  if (m_sprite >= 0) {
    DrawSpriteString(x, y, text, m_xScale, m_yScale, 0.0f, c, alpha, false);
    return;
  }
  StraightQuads(this, x, y, text, m_xScale, m_yScale, c);
}

void CFontZU::Draw_String_Transformed(float x, float y, const unsigned short* text, float xscale, float yscale,
                                      float angle, uint32_t colour, float alpha) {
  if (text == nullptr) return;
  uint32_t c[4];
  VertexColours(colour, alpha, c);
  if (m_sprite >= 0) {
    DrawSpriteString(x, y, text, xscale, yscale, angle, c, alpha, false);
    return;
  }
  // The angle is in degrees; one this close to 0 takes the axis-aligned path and needs no sine or
  // cosine.
  if (std::fabs(angle) < 0.001f) {
    StraightQuads(this, x, y, text, xscale, yscale, c);
    return;
  }
  GlyphSheet sheet = SheetOf(m_pTPE, m_texture);
  if (sheet.row == nullptr) return;
  const float a = angle * kDegToRad, ca = std::cos(a), sa = std::sin(a), e = m_edgeOutset;
  float penX = x, penY = y;
  for (; *text != 0; ++text) {
    QXGlyph2* g = GetGlyph(*text);
    if (g == nullptr) continue;
    // The offset runs along the turned baseline, so it shifts both coordinates. The sine is
    // subtracted because y grows downwards and a positive angle turns the text counter-clockwise.
    float px = penX + g->offset * xscale * ca, py = penY - g->offset * xscale * sa;
    float W = g->width * xscale, H = g->height * yscale;
    // The glyph's width runs along (ca, -sa) and its height along (sa, ca). At 90 degrees the
    // top-right corner lies W above the pen and the bottom-left corner H to its right.
    const float xs[4] = {px - e, px + W * ca - e, px + W * ca + H * sa + e, px + H * sa + e};
    const float ys[4] = {py - e, py - W * sa - e, py - W * sa + H * ca + e, py + H * ca + e};
    if (!EmitQuad(sheet, g, e, xs, ys, c)) return;
    penX += g->shift * xscale * ca;
    penY -= g->shift * xscale * sa;
  }
}

void CFontZU::Draw_String_Color(float x, float y, const unsigned short* text, uint32_t c1, uint32_t c2, uint32_t c3,
                                uint32_t c4, float alpha) {
  if (text == nullptr) return;
  const uint32_t corners[4] = {c1, c2, c3, c4};
  if (m_sprite >= 0) {
    DrawSpriteString(x, y, text, m_xScale, m_yScale, 0.0f, corners, alpha, true);
    return;
  }
  // The total is needed before the first glyph, since each glyph's colours depend on its share of
  // the whole line. It is unscaled, and so is p, which keeps their ratio independent of the
  // drawing scale.
  const float total = ShiftSum(this, text);
  float p = 0.0f, pen = x;
  for (; *text != 0; ++text) {
    QXGlyph2* g = GetGlyph(*text);
    if (g == nullptr) continue;
    // Shifts of 10 and 30 give a total of 40: the first glyph covers 0 to 0.25 and the second 0.25
    // to 1. Neighbours share a fraction, so the gradient has no step between them.
    float t0 = Fraction(p, total), t1 = Fraction(p + g->shift, total);
    uint32_t tl = Color_Merge(c1, c2, t0), tr = Color_Merge(c1, c2, t1);
    // c3 is the bottom-right corner and c4 the bottom-left, so the bottom edge merges from c4 to
    // c3 to run left to right like the top.
    uint32_t br = Color_Merge(c4, c3, t1), bl = Color_Merge(c4, c3, t0);
    // The pen moves by the scaled advance, as in the plain draw, so that the
    // glyphs of a scaled font do not overlap.
    if (m_pTPE != nullptr) {
      GR_Texture_Draw_Part_Color(m_pTPE, g->x, g->y, g->width, g->height, pen + g->offset * m_xScale, y, m_xScale,
                                 m_yScale, 0.0f, tl, tr, br, bl, alpha);
      pen += g->shift * m_xScale;
    } else {
      GR_Texture_Draw_Part_Color(m_texture, g->x, g->y, g->width, g->height, pen + g->offset, y, 1.0f, 1.0f, 0.0f, tl,
                                 tr, br, bl, alpha);
      pen += g->shift;
    }
    p += g->shift;
  }
}

void CFontZU::Draw_String_Transformed_Color(float x, float y, const unsigned short* text, float xscale, float yscale,
                                            float angle, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4,
                                            float alpha) {
  if (text == nullptr) return;
  const uint32_t corners[4] = {c1, c2, c3, c4};
  if (m_sprite >= 0) {
    DrawSpriteString(x, y, text, xscale, yscale, angle, corners, alpha, true);
    return;
  }
  const float total = ShiftSum(this, text);
  // The part draw below is handed this angle in radians, while the sprite path above passes
  // degrees on.
  const float a = angle * kDegToRad, ca = std::cos(a), sa = std::sin(a);
  float p = 0.0f, penX = x, penY = y;
  for (; *text != 0; ++text) {
    QXGlyph2* g = GetGlyph(*text);
    if (g == nullptr) continue;
    float t0 = Fraction(p, total), t1 = Fraction(p + g->shift, total);
    uint32_t tl = Color_Merge(c1, c2, t0), tr = Color_Merge(c1, c2, t1);
    uint32_t br = Color_Merge(c4, c3, t1), bl = Color_Merge(c4, c3, t0);
    float gx = penX + g->offset * xscale * ca, gy = penY - g->offset * xscale * sa;
    if (m_pTPE != nullptr)
      GR_Texture_Draw_Part_Color(m_pTPE, g->x, g->y, g->width, g->height, gx, gy, xscale, yscale, a, tl, tr, br, bl,
                                 alpha);
    else
      GR_Texture_Draw_Part_Color(m_texture, g->x, g->y, g->width, g->height, gx, gy, xscale, yscale, a, tl, tr, br, bl,
                                 alpha);
    penX += g->shift * xscale * ca;
    penY -= g->shift * xscale * sa;
    p += g->shift;
  }
}

// In a gradient, colours holds the four corners of the line. Otherwise only its first word is
// used. Alpha travels separately in both cases.
void CFontZU::DrawSpriteString(float x, float y, const unsigned short* text, float xscale, float yscale, float angle,
                               const uint32_t* colours, float alpha, bool gradient) {
  const float a = angle * kDegToRad, ca = std::cos(a), sa = std::sin(a);
  const bool turned = std::fabs(angle) >= 0.001f;
  const float total = gradient ? ShiftSum(this, text) : 0.0f;
  CSprite* sprite = Sprite_Data(m_sprite);  // null once the sprite is gone: the pen still advances
  float penX = x, penY = y, p = 0.0f;
  for (; *text != 0; ++text) {
    QXGlyph2* g = GetGlyph(*text);
    if (g == nullptr) continue;
    // In a sprite font, a space draws no frame but still moves the pen.
    if (g->code != ' ' && sprite != nullptr) {
      float gx = turned ? penX + g->offset * xscale * ca : penX + g->offset * xscale;
      float gy = turned ? penY - g->offset * xscale * sa : penY;
      if (gradient) {
        // The whole frame, with the corner colours of its share of the line.
        float t0 = Fraction(p, total), t1 = Fraction(p + g->shift, total);
        // A sprite font's glyph width is the frame index, not a size in pixels, so the drawn area
        // comes from the sprite.
        sprite->DrawGeneral(g->width, 0.0f, 0.0f, static_cast<float>(sprite->m_width),
                            static_cast<float>(sprite->m_height), gx, gy, xscale, yscale, angle,
                            Color_Merge(colours[0], colours[1], t0), Color_Merge(colours[0], colours[1], t1),
                            Color_Merge(colours[3], colours[2], t1), Color_Merge(colours[3], colours[2], t0), alpha);
      } else {
        // The packed word carries alpha in its top byte; it is masked off because alpha is its own
        // argument here.
        sprite->Draw(g->width, gx, gy, xscale, yscale, angle, colours[0] & 0xFFFFFFu, alpha);
      }
    }
    // An unturned string advances by the plain scaled shift and leaves penY untouched, so it stays
    // exactly on its line.
    penX += g->shift * xscale * (turned ? ca : 1.0f);
    if (turned) penY -= g->shift * xscale * sa;
    p += g->code == ' ' ? g->shift * xscale : g->shift;
  }
}
