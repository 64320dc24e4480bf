// sprite_collision.cpp -- pixel-exact collision tests of sprites placed with
// position, scale and rotation: against another sprite, a point, a
// rectangle, an ellipse and a line segment.
#include <algorithm>
#include <cmath>

#include "engine/core/profiler.h"
#include "engine/sprite/sprite.h"

namespace {

constexpr float kDegToRad = 0.017453292f;

// The mask of one frame of a sprite that has unpacked its masks; null when it
// has none (every pixel of the image counts as solid then).
struct FrameMask {
  // Borrowed from the sprite's CMask, one byte per pixel, row after row; any nonzero byte is
  // solid. The pointer is good only while the sprite keeps its masks.
  const uint8_t* data;
  int32_t size;
  int width, height;

  // Whether (column, row) lies inside the image and is solid.
  bool Solid(int c, int r) const {
    // The bounds test comes first, so the index below is never negative and a column past the
    // right edge cannot wrap into the next row. It also limits a sprite without masks to its image
    // area.
    if (c < 0 || r < 0 || c >= width || r >= height) return false;
    if (data == nullptr) return true;
    int64_t i = static_cast<int64_t>(r) * width + c;
    // A mask with fewer bytes than width * height reads as empty past its end. In an image 16
    // wide, column 3 of row 2 is byte 2 * 16 + 3 = 35.
    return i < size && data[i] != 0;
  }
};

// The frame is wrapped by the number of masks, not of frames, so a sprite with a single mask uses
// it for all its frames. The size comes from the sprite, which lets Solid bound the image even
// when data stays null.
FrameMask MaskFor(const CSprite* s, int frame) {
  FrameMask m{nullptr, 0, s->m_width, s->m_height};
  if (s->m_maskCreated && s->m_numMasks > 0) {
    const CMask& k = s->m_pMasks[Sprite_WrapFrame(frame, s->m_numMasks)];
    m.data = k.m_pMaskData;
    m.size = k.m_size;
  }
  return m;
}

// Float to pixel index; values no image reaches (and NaN) give -1, outside.
int Trunc(float v) { return (v > -1e9f && v < 1e9f) ? static_cast<int>(v) : -1; }
// Rounds down before the cast, because a cast alone goes toward zero: -0.3 would become pixel 0
// and count as inside, while here it becomes -1 and is rejected.
int Floor(float v) { return Trunc(std::floor(v)); }
// A zero scale squeezes the sprite to nothing: it covers no pixel.
bool Flat(float xscale, float yscale) { return xscale == 0.0f || yscale == 0.0f; }

// The general mapping of the single tests: a room point (u, v) relative to
// (x - 0.5, y - 0.5), turned back by the angle and divided by the scales.
struct Placement {
  // s and c are the sine and cosine of the negated angle, ox and oy the origin within the image.
  // The scales are divisors in Column and Row, so callers must turn away flat sprites before using
  // them.
  float fx, fy, s, c, xs, ys, ox, oy;
  Placement(const CSprite* sp, int x, int y, float xscale, float yscale, float angle)
      : fx(static_cast<float>(static_cast<double>(x) - 0.5)),
        fy(static_cast<float>(static_cast<double>(y) - 0.5)),
        xs(xscale),
        ys(yscale),
        ox(static_cast<float>(sp->m_xOrigin)),
        oy(static_cast<float>(sp->m_yOrigin)) {
    const float a = -angle * kDegToRad;
    s = std::sin(a);
    c = std::cos(a);
  }
  // For x = 100, xscale 2, origin 8 and no angle, room column 110 has u = 110 - 99.5 = 10.5, and
  // 10.5 / 2 + 8 = 13.25 gives image column 13. The half pixel samples at pixel centres, which
  // keeps mirrored sprites aligned too.
  int Column(float u, float v) const { return Floor((v * s + u * c) / xs + ox); }
  int Row(float u, float v) const { return Floor((v * c - u * s) / ys + oy); }
};

}  // namespace

// Walks each room pixel shared by the two boxes, maps it back into both images and stops at the
// first one solid in both. The boxes are taken as given: a solid pixel outside its box is never
// found. The cost grows with the overlap area, hence the cheaper paths for unturned sprites.
bool CSprite::PreciseCollision(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                               CSprite* other, int otherFrame, tagQXRECT* otherBox, int x2, int y2, float xscale2,
                               float yscale2, float angle2) {
  ProfileScope node(PROFILE_KIND_TAG, PROFILE_TAG_PRECISE_COLLISION);
  if (other == nullptr || box == nullptr || otherBox == nullptr || m_numb <= 0 || other->m_numb <= 0) return false;
  if (Flat(xscale, yscale) || Flat(xscale2, yscale2)) return false;
  // Must run before MaskFor, which reads m_maskCreated and m_pMasks as they stand at that moment.
  UnpackWADMask(frame);
  other->UnpackWADMask(otherFrame);
  const FrameMask m1 = MaskFor(this, frame), m2 = MaskFor(other, otherFrame);

  // Edges are inclusive: a box ending at column 10 and one starting at column 10 share one column,
  // so only left > right means no overlap.
  const int left = std::max(box->left, otherBox->left), right = std::min(box->right, otherBox->right);
  const int top = std::max(box->top, otherBox->top), bottom = std::min(box->bottom, otherBox->bottom);
  if (left > right || top > bottom) return false;

  const int ox1 = m_xOrigin, oy1 = m_yOrigin, ox2 = other->m_xOrigin, oy2 = other->m_yOrigin;
  if (angle == 0.0f && angle2 == 0.0f) {
    if (xscale == 1.0f && yscale == 1.0f && xscale2 == 1.0f && yscale2 == 1.0f) {
      // Unscaled and unturned: whole-pixel offsets, no floating point per pixel.
      for (int i = left; i <= right; ++i)
        for (int j = top; j <= bottom; ++j)
          if (m1.Solid(i - x + ox1, j - y + oy1) && m2.Solid(i - x2 + ox2, j - y2 + oy2)) return true;
      return false;
    }
    const float ix1 = 1.0f / xscale, iy1 = 1.0f / yscale, ix2 = 1.0f / xscale2, iy2 = 1.0f / yscale2;
    // A mirrored pixel covers the room pixel on the other side of the origin, so a negative scale
    // shifts by one. With xscale -1 and origin 8, room column x - 1 gives (-1 + 1) * -1 + 8 =
    // column 8, and column x gives 7.
    const int ex1 = xscale < 0 ? 1 : 0, ey1 = yscale < 0 ? 1 : 0, ex2 = xscale2 < 0 ? 1 : 0, ey2 = yscale2 < 0 ? 1 : 0;
    for (int i = left; i <= right; ++i) {
      // With no rotation the column depends on i alone, so it is worked out once per outer step.
      const int c1 = Trunc(static_cast<float>(i - x + ex1) * ix1 + static_cast<float>(ox1));
      const int c2 = Trunc(static_cast<float>(i - x2 + ex2) * ix2 + static_cast<float>(ox2));
      for (int j = top; j <= bottom; ++j) {
        const int r1 = Trunc(static_cast<float>(j - y + ey1) * iy1 + static_cast<float>(oy1));
        const int r2 = Trunc(static_cast<float>(j - y2 + ey2) * iy2 + static_cast<float>(oy2));
        if (m1.Solid(c1, r1) && m2.Solid(c2, r2)) return true;
      }
    }
    return false;
  }
  const float a1 = -angle * kDegToRad, a2 = -angle2 * kDegToRad;
  const float s1 = std::sin(a1), cs1 = std::cos(a1), s2 = std::sin(a2), cs2 = std::cos(a2);
  const float ex1 = xscale < 0 ? 1.0f : 0.0f, ey1 = yscale < 0 ? 1.0f : 0.0f;
  const float ex2 = xscale2 < 0 ? 1.0f : 0.0f, ey2 = yscale2 < 0 ? 1.0f : 0.0f;
  for (int i = left; i <= right; ++i) {
    for (int j = top; j <= bottom; ++j) {
      const float u1 = static_cast<float>(i - x) + ex1, v1 = static_cast<float>(j - y) + ey1;
      const float c1 = (u1 * cs1 + v1 * s1) / xscale + static_cast<float>(ox1);
      const float r1 = (v1 * cs1 - u1 * s1) / yscale + static_cast<float>(oy1);
      // Tested as floats before truncation, since Trunc would turn -0.4 into column 0. The negated
      // form also rejects NaN, and a miss here saves mapping the pixel into the second image.
      if (!(c1 >= 0.0f && r1 >= 0.0f && c1 < static_cast<float>(m_width) && r1 < static_cast<float>(m_height))) continue;
      const float u2 = static_cast<float>(i - x2) + ex2, v2 = static_cast<float>(j - y2) + ey2;
      const float c2 = (u2 * cs2 + v2 * s2) / xscale2 + static_cast<float>(ox2);
      const float r2 = (v2 * cs2 - u2 * s2) / yscale2 + static_cast<float>(oy2);
      if (!(c2 >= 0.0f && r2 >= 0.0f && c2 < static_cast<float>(other->m_width) &&
            r2 < static_cast<float>(other->m_height)))
        continue;
      if (m1.Solid(Trunc(c1), Trunc(r1)) && m2.Solid(Trunc(c2), Trunc(r2)))
        return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionPoint(int frame, tagQXRECT*, int x, int y, float xscale, float yscale, float angle,
                                    int px, int py) {
  if (m_numb <= 0 || Flat(xscale, yscale)) return false;
  UnpackWADMask(frame);
  // Without masks the answer is true wherever the point lies, so it means something only if the
  // caller has already matched the point against the box, which is not used here. The rectangle,
  // ellipse and line tests return early in the same way, before comparing any boxes.
  if (!m_maskCreated) return true;
  const FrameMask m = MaskFor(this, frame);
  const Placement p(this, x, y, xscale, yscale, angle);
  const float dx = static_cast<float>(px) - p.fx, dy = static_cast<float>(py) - p.fy;
  int c, r;
  // A nearly zero angle skips the rotation; the half pixel held in fx and fy still applies, so px
  // == x gives dx = 0.5.
  if (std::fabs(angle) < 0.0001f) {
    c = Floor(p.ox + dx / xscale);
    r = Floor(p.oy + dy / yscale);
  } else {
    c = Floor((p.c * dx + p.s * dy) / xscale + p.ox);
    r = Floor((p.c * dy - p.s * dx) / yscale + p.oy);
  }
  return m.Solid(c, r);
}

bool CSprite::PreciseCollisionRectangle(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale,
                                        float angle, tagQXRECT* rect) {
  if (m_numb <= 0 || box == nullptr || rect == nullptr || Flat(xscale, yscale)) return false;
  UnpackWADMask(frame);
  if (!m_maskCreated) return true;
  const FrameMask m = MaskFor(this, frame);
  const int left = std::max(box->left, rect->left), right = std::min(box->right, rect->right);
  const int top = std::max(box->top, rect->top), bottom = std::min(box->bottom, rect->bottom);
  if (left > right || top > bottom) return false;
  const Placement p(this, x, y, xscale, yscale, angle);
  if (xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f) {
    for (int i = left; i <= right; ++i) {
      const int c = Trunc(static_cast<float>(i) - p.fx + p.ox);
      // The column is fixed for the whole inner loop, so one left of the image can be skipped at
      // once.
      if (c < 0) continue;
      for (int j = top; j <= bottom; ++j)
        if (m.Solid(c, Trunc(static_cast<float>(j) - p.fy + p.oy))) return true;
    }
    return false;
  }
  for (int i = left; i <= right; ++i) {
    const float u = static_cast<float>(i) - p.fx;
    for (int j = top; j <= bottom; ++j) {
      const float v = static_cast<float>(j) - p.fy;
      if (m.Solid(p.Column(u, v), p.Row(u, v))) return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionEllipse(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale,
                                      float angle, tagQXRECT* rect) {
  if (m_numb <= 0 || box == nullptr || rect == nullptr || Flat(xscale, yscale)) return false;
  UnpackWADMask(frame);
  if (!m_maskCreated) return true;
  const FrameMask m = MaskFor(this, frame);
  // Centre and radii are halved as integers. A rectangle from 0 to 10 gives centre 5 and radius 5,
  // so its end columns 0 and 10 belong to the ellipse on the centre row only.
  const float cx = static_cast<float>((rect->left + rect->right) / 2), cy = static_cast<float>((rect->top + rect->bottom) / 2);
  const float rx = static_cast<float>((rect->right - rect->left) / 2), ry = static_cast<float>((rect->bottom - rect->top) / 2);
  const int left = std::max(box->left, rect->left), right = std::min(box->right, rect->right);
  const int top = std::max(box->top, rect->top), bottom = std::min(box->bottom, rect->bottom);
  if (left > right || top > bottom) return false;
  // A radius of 0 (an ellipse one or two pixels across) keeps its centre line
  // instead of dividing by zero and never colliding.
  auto term = [](float d, float radius) {
    // Any result above 1 puts the pixel outside, which is all the 2 is for. Columns 4 to 5 give
    // centre 4 and radius 0: column 4 scores 0 and stays, column 5 scores 2 and drops out.
    if (radius == 0.0f) return d == 0.0f ? 0.0f : 2.0f;
    const float q = d / radius;
    return q * q;
  };
  const bool plain = xscale == 1.0f && yscale == 1.0f && std::fabs(angle) < 0.0001f;
  const Placement p(this, x, y, xscale, yscale, angle);
  for (int i = left; i <= right; ++i) {
    const float tx = term(static_cast<float>(i) - cx, rx);
    for (int j = top; j <= bottom; ++j) {
      // A sum of exactly 1 lies on the rim and counts as inside. Testing the ellipse first spares
      // the mask lookup for pixels in the corners.
      if (tx + term(static_cast<float>(j) - cy, ry) > 1.0f) continue;
      bool solid;
      if (plain) {
        solid = m.Solid(i + m_xOrigin - x, j + m_yOrigin - y);
      } else {
        const float u = static_cast<float>(i) - p.fx, v = static_cast<float>(j) - p.fy;
        solid = m.Solid(p.Column(u, v), p.Row(u, v));
      }
      if (solid) return true;
    }
  }
  return false;
}

bool CSprite::PreciseCollisionLine(int frame, tagQXRECT* box, int x, int y, float xscale, float yscale, float angle,
                                   int x1, int y1, int x2, int y2) {
  if (m_numb <= 0 || box == nullptr || Flat(xscale, yscale)) return false;
  // An axis-aligned line, or a single point, is a rectangle one pixel thick. Handling it here also
  // guarantees that the divisions by yb - ya and xb - xa below never meet zero.
  if (x1 == x2 || y1 == y2) {
    tagQXRECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    return PreciseCollisionRectangle(frame, box, x, y, xscale, yscale, angle, &r);
  }
  UnpackWADMask(frame);
  if (!m_maskCreated) return true;
  const FrameMask m = MaskFor(this, frame);
  const Placement p(this, x, y, xscale, yscale, angle);
  // Steps along the longer axis so that the line has no gaps. From (0, 0) to (3, 9) it visits ten
  // rows, and row 6 gives lx = 6 * 3 / 9 = 2; stepping by columns would test just four pixels.
  if (std::abs(x2 - x1) < std::abs(y2 - y1)) {
    const bool firstLower = y1 < y2;
    const int xa = firstLower ? x1 : x2, ya = firstLower ? y1 : y2, xb = firstLower ? x2 : x1, yb = firstLower ? y2 : y1;
    // Only the stepping axis is clipped to the box; the other coordinate is left to Solid's bounds
    // test. The slope is still measured from the unclipped end ya, so clipping does not shift the
    // line.
    const int from = std::max(box->top, ya), to = std::min(box->bottom, yb);
    for (int j = from; j <= to; ++j) {
      const float lx = static_cast<float>(xa) + static_cast<float>(j - ya) * static_cast<float>(xb - xa) / static_cast<float>(yb - ya);
      const float u = lx - p.fx, v = static_cast<float>(j) - p.fy;
      if (m.Solid(p.Column(u, v), p.Row(u, v))) return true;
    }
    return false;
  }
  // Lines at exactly 45 degrees come here as well. The ends are swapped when needed so that the
  // loop counts upward.
  const bool firstLeft = x1 < x2;
  const int xa = firstLeft ? x1 : x2, ya = firstLeft ? y1 : y2, xb = firstLeft ? x2 : x1, yb = firstLeft ? y2 : y1;
  const int from = std::max(box->left, xa), to = std::min(box->right, xb);
  for (int i = from; i <= to; ++i) {
    const float ly = static_cast<float>(ya) + static_cast<float>(i - xa) * static_cast<float>(yb - ya) / static_cast<float>(xb - xa);
    const float u = static_cast<float>(i) - p.fx, v = ly - p.fy;
    if (m.Solid(p.Column(u, v), p.Row(u, v))) return true;
  }
  return false;
}
