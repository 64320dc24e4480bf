// bitmap32.cpp -- the 32-bit CPU image: construction from colours,
// gradients, other bitmaps and bitmap objects, and the pixel operations
// that sprites and backgrounds run on it.
#include "engine/image/bitmap32.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/console.h"
#include "engine/core/memory_manager.h"
#include "engine/image/bitmap.h"
#include "engine/image/image_png_write.h"

namespace {

// Masks both inputs to their low byte, so callers shift the wanted channel down first. With t from
// 0 to 1 the result stays within 0 to 255; lrint rounds to nearest, so 0 and 255 at t = 0.5 give
// 127.5 and then 128.
uint8_t MergeByte(unsigned a, unsigned b, double t) {
  return static_cast<uint8_t>(std::lrint(double(a & 0xFF) * (1.0 - t) + double(b & 0xFF) * t));
}

// Writes the colour of fraction t between c1 and c2, alpha 255.
void PutMerged(uint8_t* p, unsigned c1, unsigned c2, double t) {
  p[0] = MergeByte(c1, c2, t);
  p[1] = MergeByte(c1 >> 8, c2 >> 8, t);
  p[2] = MergeByte(c1 >> 16, c2 >> 16, t);
  p[3] = 255;
}

}  // namespace

// Merges the three low bytes separately, so no channel carries into the next; the top byte of the
// result is 0.
unsigned Graphics_Bitmap32::Color_Merge(unsigned a, unsigned b, double t) {
  return unsigned(MergeByte(a, b, t)) | unsigned(MergeByte(a >> 8, b >> 8, t)) << 8 |
         unsigned(MergeByte(a >> 16, b >> 16, t)) << 16;
}

// Sets the size and makes the pixel buffer, whose contents the caller must fill. It overwrites
// m_pixels without freeing it, so it is for new bitmaps or after __Free. On failure the asked size
// stays but m_valid is false.
bool CBitmap32::Allocate(int w, int h) {
  m_width = w;
  m_height = h;
  const int64_t length = int64_t{w} * h * 4;
  // The length is kept as an int32_t. A 30000 x 30000 image would need 3.6 billion bytes and is
  // refused.
  if (w < 0 || h < 0 || length > INT32_MAX) {
    m_valid = false;
    return false;
  }
  m_pixels.length = int32_t(length);
  // A width or height of 0 gives a valid bitmap with null data, which is why copies test
  // m_pixels.length before memcpy.
  m_pixels.data = length ? static_cast<uint8_t*>(MEM_ALLOC(size_t(length))) : nullptr;
  if (length && !m_pixels.data) {
    m_pixels.length = 0;
    m_valid = false;
    return false;
  }
  m_valid = true;
  return true;
}

CBitmap32::CBitmap32(CBitmap32* src) {
  if (!src) return;
  // An invalid source passes on its size but no pixels, and the copy is not made valid.
  if (!src->m_valid) {
    m_width = src->m_width;
    m_height = src->m_height;
    return;
  }
  if (Allocate(src->m_width, src->m_height) && m_pixels.length)
    memcpy(m_pixels.data, src->m_pixels.data, size_t(m_pixels.length));
}

CBitmap32::CBitmap32(CBitmap32* src, int x, int y, int w, int h) {
  // The rectangle must lie wholly inside the source and is not clipped: x = 8 with w = 3 fails on
  // a width of 10. The 64-bit sums keep large arguments from wrapping past the test.
  if (!src || !src->m_valid || x < 0 || y < 0 || w < 1 || h < 1 || int64_t{x} + w > src->m_width ||
      int64_t{y} + h > src->m_height)
    return;
  if (!Allocate(w, h)) return;
  for (int row = 0; row < h; ++row)
    memcpy(m_pixels.data + size_t(row) * w * 4, src->m_pixels.data + (size_t(y + row) * src->m_width + x) * 4,
           size_t(w) * 4);
}

CBitmap32::CBitmap32(int w, int h, unsigned colour) {
  // Sizes below 1 become 1, so there is at least one pixel to fill.
  if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
  // The colour's low byte goes to the first byte of the pixel; its top byte is ignored and the
  // pixel is opaque.
  const uint8_t pixel[4] = {uint8_t(colour), uint8_t(colour >> 8), uint8_t(colour >> 16), 255};
  for (int32_t i = 0; i < m_pixels.length; i += 4) memcpy(m_pixels.data + i, pixel, 4);
}

// Kind picks how the fraction t runs from c1 to c2: 0 left to right, 1 top to bottom, 2 from the
// border inwards by rectangles, 3 by ellipses, 4 from both sides to the middle column, 5 from top
// and bottom to the middle row.
CBitmap32::CBitmap32(int w, int h, unsigned c1, unsigned c2, int kind) {
  if (!Allocate(std::max(w, 1), std::max(h, 1))) return;
  // Allocate may have been given a raised size, and the loops must follow the buffer and not the
  // arguments.
  w = m_width;
  h = m_height;
  uint8_t* px = m_pixels.data;
  const double half = std::min(w, h) / 2.0;
  auto at = [&](int x, int y) { return px + (size_t(y) * w + x) * 4; };
  if (kind == 3) {
    // Concentric ellipses, ring i inside the rectangle inset by i, each inner
    // one painted over the outer ones. Whether ring i covers a pixel only
    // turns from true to false as i grows (the ellipses shrink, and the
    // rounded divisions, squares and sums keep that order), so the ring a
    // pixel shows is the last covering one, found by halving: the cost is
    // w * h * log(min(w, h)), not w * h * min(w, h) as painting every ring.
    const int rings = static_cast<int>(std::ceil(half));
    auto covers = [&](int i, int x, int y) {
      // Besides limiting the ring to its rectangle, this keeps the radii below positive: a pixel
      // that passes has i <= x < w - i, so w - 2 * i is at least 1, and likewise for the height.
      if (x < i || x >= w - i || y < i || y >= h - i) return false;
      const double rx = (w - 2 * i) / 2.0, ry = (h - 2 * i) / 2.0;
      const double dx = (x - w / 2.0) / rx, dy = (y - h / 2.0) / ry;
      return dx * dx + dy * dy <= 1.0;
    };
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        int last = 0;  // ring 0's colour is the ground's as well
        if (rings > 0 && covers(0, x, y)) {
          int lo = 0, hi = rings;  // covers(lo); not covers(hi) or hi == rings
          // In a 4 x 4 image there are 2 rings. Pixel (2, 2) starts with lo = 0 and hi = 2; ring 1
          // covers it, so lo becomes 1 and its fraction is 1 / 2.
          while (hi - lo > 1) {
            const int mid = lo + (hi - lo) / 2;
            if (covers(mid, x, y)) lo = mid;
            else hi = mid;
          }
          last = lo;
        }
        PutMerged(at(x, y), c1, c2, last / half);
      }
    }
    return;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = at(x, y);
      double t;
      switch (kind) {
        // The last column stops short of c2: a width of 4 gives 0, 0.25, 0.5 and 0.75.
        case 0: t = double(x) / w; break;
        case 1: t = double(y) / h; break;
        case 2: t = std::min({x, w - 1 - x, y, h - 1 - y}) / half; break;
        // A width of 5 gives 0, 0.4, 0.8, 0.4 and 0.
        case 4: t = std::min(x, w - 1 - x) / (w / 2.0); break;
        case 5: t = std::min(y, h - 1 - y) / (h / 2.0); break;
        default:
          p[0] = p[1] = p[2] = 0;
          p[3] = 255;
          // Goes on to the next pixel, since t has no value for an unknown kind; the pixel stays
          // opaque black.
          continue;
      }
      PutMerged(p, c1, c2, t);
    }
  }
}

void CBitmap32::CopyFromBitmap(IBitmap* bitmap, bool keepAlpha, bool removeBackground, bool smooth) {
  if (!bitmap) return;
  const TPixelFormat format = bitmap->GetPixelFormat();
  // 32-bit bitmaps can be copied either way. 24-bit ones have no alpha, so they are accepted only
  // when alpha is not to be kept.
  const int bytes = format == kPixelFormat32 ? 4 : format == kPixelFormat24 && !keepAlpha ? 3 : 0;
  if (!bytes) return;  // no other format can be copied
  const int w = bitmap->GetWidth(), h = bitmap->GetHeight();
  if (w < 0 || h < 0) return;
  void* first = nullptr;
  int stride = 0;
  // Rows may be longer than the pixels they hold, as padded file rows are, but not shorter. A
  // bitmap without pixels gets a zeroed buffer from LockBits and so copies as black.
  if (!bitmap->LockBits(0, &first, &stride) || stride < int64_t{w} * bytes) return;
  if (!Allocate(w, h)) return;
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = static_cast<const uint8_t*>(first) + int64_t{y} * stride;
    uint8_t* out = m_pixels.data + size_t(y) * w * 4;
    if (bytes == 4 && keepAlpha) {
      memcpy(out, in, size_t(w) * 4);
      continue;
    }
    for (int x = 0; x < w; ++x, in += bytes, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      out[3] = 255;
    }
  }
  bitmap->UnlockBits(first);
  // Comes after the copy because it marks the background by writing alpha 0, which the 255 written
  // above would undo.
  RemoveBackgroundIf(removeBackground, smooth);
}

// Smoothing belongs to the removal: smooth has no effect when removeBackground is false.
void CBitmap32::RemoveBackgroundIf(bool removeBackground, bool smooth) {
  if (!removeBackground) return;
  RemoveBackground();
  if (smooth) SmoothEdges();
}

// Takes ownership of pixels, which must come from the memory manager: the bitmap keeps them
// without copying, or they are freed here when the size is unusable. The result is a bitmap in
// both cases, so callers tell failure by its validity and not by null.
CBitmap32* CBitmap32::FromPixels(uint8_t* pixels, int w, int h, bool removeBackground, bool smooth, bool keepAlpha) {
  auto* b = new CBitmap32();
  const int64_t length = int64_t{w} * h * 4;
  if (pixels == nullptr || w < 0 || h < 0 || length > INT32_MAX) {
    MEM_FREE(pixels);
    return b;
  }
  b->m_width = w;
  b->m_height = h;
  b->m_pixels = {int32_t(length), pixels};
  b->m_valid = true;
  if (!keepAlpha)
    for (int64_t i = 3; i < length; i += 4) pixels[i] = 255;
  b->RemoveBackgroundIf(removeBackground, smooth);
  return b;
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth) {
  CopyFromBitmap(bitmap, false, removeBackground, smooth);
}

// The unnamed int just selects this overload, which keeps the alpha; a 24-bit bitmap therefore
// copies nothing.
CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, int) {
  CopyFromBitmap(bitmap, true, removeBackground, smooth);
}

CBitmap32::CBitmap32(IBitmap* bitmap, bool removeBackground, bool smooth, bool keepAlpha) {
  CopyFromBitmap(bitmap, keepAlpha, removeBackground, smooth);
}

CBitmap32::CBitmap32(int, IBitmap* bitmap, bool removeBackground, bool smooth) {
  CopyFromBitmap(bitmap, false, removeBackground, smooth);
}

CBitmap32::~CBitmap32() { MEM_FREE(m_pixels.data); }

// Width and height stay, so an emptied bitmap still reports its last size.
void CBitmap32::__Free() {
  MEM_FREE(m_pixels.data);
  m_pixels.data = nullptr;
  m_pixels.length = 0;
  m_valid = false;
}

void CBitmap32::Assign(CBitmap32* other) {
  // Assigning a bitmap to itself would free the pixels before they are copied.
  if (!other || other == this) return;
  __Free();
  m_width = other->m_width;
  m_height = other->m_height;
  if (!other->m_valid) return;
  if (Allocate(other->m_width, other->m_height) && m_pixels.length)
    memcpy(m_pixels.data, other->m_pixels.data, size_t(m_pixels.length));
}

// The colour of the bottom-left pixel is the background. Every pixel of exactly that colour
// becomes transparent, also inside the picture and whatever its alpha was.
void CBitmap32::RemoveBackground() {
  if (!m_valid || m_width <= 0 || m_height <= 0) return;
  const uint8_t* corner = m_pixels.data + size_t(m_height - 1) * m_width * 4;
  const uint8_t r = corner[0], g = corner[1], b = corner[2];
  for (int32_t i = 0; i < m_pixels.length; i += 4) {
    uint8_t* p = m_pixels.data + i;
    if (p[0] == r && p[1] == g && p[2] == b) p[3] = 0;
  }
  ImproveBoundary();
}

// Gives each transparent pixel the colour of a visible neighbour, tried in the order left, right,
// above, below, so that filtered drawing does not mix the removed background colour into the edge.
void CBitmap32::ImproveBoundary() {
  if (!m_valid) return;
  const int w = m_width, h = m_height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = m_pixels.data + (size_t(y) * w + x) * 4;
      if (p[3] != 0) continue;
      const uint8_t* from = nullptr;
      if (x > 0 && p[-4 + 3] != 0)
        from = p - 4;
      else if (x < w - 1 && p[4 + 3] != 0)
        from = p + 4;
      else if (y > 0 && p[-int64_t{w} * 4 + 3] != 0)
        from = p - int64_t{w} * 4;
      else if (y < h - 1 && p[int64_t{w} * 4 + 3] != 0)
        from = p + int64_t{w} * 4;
      // Copies colour without alpha. The pixel stays transparent and cannot serve as a source for
      // the next one, so working in place spreads colours by one pixel only.
      if (from) memcpy(p, from, 3);
    }
  }
}

// Each transparent pixel takes 32 from the alpha of the pixels around it, so the loss adds up: an
// opaque pixel on a straight edge touches three and ends at 255 - 96 = 159.
void CBitmap32::SmoothEdges() {
  if (!m_valid) return;
  const int w = m_width, h = m_height;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (m_pixels.data[(size_t(y) * w + x) * 4 + 3] != 0) continue;
      for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx) {
          uint8_t& a = m_pixels.data[(size_t(ny) * w + nx) * 4 + 3];
          // Values under 32 are left alone so the byte cannot wrap. An opaque pixel stops at 31
          // and so does not turn transparent itself.
          if (a >= 32) a -= 32;
        }
      }
    }
  }
}

void CBitmap32::SetAlpha(int a) {
  if (!m_valid) return;
  // Keeps the low 8 bits of a, so 256 acts as 0.
  for (int32_t i = 3; i < m_pixels.length; i += 4) m_pixels.data[i] = uint8_t(a);
}

void CBitmap32::SetAlphaFromBitmap(CBitmap32* other) {
  if (!other || !m_valid || !other->m_valid) return;
  // Just the overlap from the top-left corner changes when the sizes differ.
  const int w = std::min(m_width, other->m_width), h = std::min(m_height, other->m_height);
  for (int y = 0; y < h; ++y) {
    uint8_t* p = m_pixels.data + size_t(y) * m_width * 4;
    const uint8_t* q = other->m_pixels.data + size_t(y) * other->m_width * 4;
    for (int x = 0; x < w; ++x, p += 4, q += 4) {
      const uint8_t intensity = uint8_t((q[0] + q[1] + q[2]) / 3);
      // Alpha can go down but not up: a grey level of 60 turns 255 into 60 and leaves 40 as it is.
      // The other bitmap's own alpha plays no part.
      if (intensity < p[3]) p[3] = intensity;
    }
  }
}

// Resizes by picking the nearest source pixel, without blending. The old pixels are freed after
// the new ones are complete, so a refused size or failed allocation leaves the image unchanged.
void CBitmap32::Stretch(int w, int h) {
  if (!m_valid || m_width <= 0 || m_height <= 0 || (w == m_width && h == m_height) || w < 1 || h < 1) return;
  const int64_t length = int64_t{w} * h * 4;
  if (length > INT32_MAX) return;
  auto* out = static_cast<uint8_t*>(MEM_ALLOC(size_t(length)));
  if (!out) return;
  for (int y = 0; y < h; ++y) {
    const int64_t sy = int64_t{m_height} * y / h;
    for (int x = 0; x < w; ++x) {
      // Rounds down and stays below m_width because x < w: going from 4 to 8 columns, x = 7 reads
      // column 3; going from 3 to 2, column 2 is skipped.
      const int64_t sx = int64_t{m_width} * x / w;
      memcpy(out + (size_t(y) * w + x) * 4, m_pixels.data + (sy * m_width + sx) * 4, 4);
    }
  }
  MEM_FREE(m_pixels.data);
  m_pixels.data = out;
  m_pixels.length = int32_t(length);
  m_width = w;
  m_height = h;
}

// The caller owns the returned block, which comes from the memory manager. The edges are
// inclusive, and a bitmap without pixels gives all zeros.
Bitmap32Rect* CBitmap32::BoundingBox() {
  auto* box = static_cast<Bitmap32Rect*>(MEM_ALLOC_CLEAR(sizeof(Bitmap32Rect)));
  if (!box || !m_valid || m_width <= 0 || m_height <= 0) return box;
  // Starts inside out so the first visible pixel sets all four edges. A fully transparent 10 x 8
  // image keeps left 9, top 7, right 0, bottom 0.
  int left = m_width - 1, top = m_height - 1, right = 0, bottom = 0;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* p = m_pixels.data + size_t(y) * m_width * 4;
    for (int x = 0; x < m_width; ++x, p += 4) {
      if (p[3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  *box = {left, top, right, bottom};
  return box;
}

IBitmap* CBitmap32::CreateBitmap24() {
  if (!m_valid) return nullptr;
  auto* bitmap = new TBitmap();
  // Format and size must be set before LockBits, which sizes the new buffer from them.
  bitmap->SetPixelFormat(kPixelFormat24);
  bitmap->SetWidth(m_width);
  bitmap->SetHeight(m_height);
  void* rows = nullptr;
  int stride = 0;
  // Without a buffer the caller still gets a bitmap of the right size and format, but with no
  // pixels.
  if (!bitmap->LockBits(0, &rows, &stride)) return bitmap;
  for (int y = 0; y < m_height; ++y) {
    const uint8_t* in = m_pixels.data + size_t(y) * m_width * 4;
    uint8_t* out = static_cast<uint8_t*>(rows) + int64_t{y} * stride;
    for (int x = 0; x < m_width; ++x, in += 4, out += 3) memcpy(out, in, 3);
  }
  bitmap->UnlockBits(rows);
  return bitmap;
}

IBitmap* CBitmap32::CreateBitmap32() {
  if (!m_valid) return nullptr;
  auto* bitmap = new TBitmap();
  bitmap->SetPixelFormat(kPixelFormat32);
  bitmap->SetWidth(m_width);
  bitmap->SetHeight(m_height);
  void* rows = nullptr;
  int stride = 0;
  if (!bitmap->LockBits(0, &rows, &stride)) return bitmap;
  // One copy is enough because a new 32-bit TBitmap has rows of exactly 4 * w bytes, the same
  // layout as m_pixels.
  if (m_pixels.length) memcpy(rows, m_pixels.data, size_t(m_pixels.length));
  bitmap->UnlockBits(rows);
  return bitmap;
}

bool CBitmap32::SaveToFile(const char* path) {
  if (!m_valid || !path) return false;
  FILE* file = fopen(path, "wb");
  if (!file) {
    dbg_csol->Output("[write_png_file] File %s could not be opened for writing\n", path);
    return false;
  }
  const bool ok = PNG_WriteRGBAFile(file, m_pixels.data, m_width, m_height);
  // fclose comes first so the file is closed even when writing failed. Its result counts because
  // buffered data may reach the disk only then.
  return fclose(file) == 0 && ok;
}
