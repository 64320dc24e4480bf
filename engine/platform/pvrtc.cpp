// pvrtc.cpp -- our PVRTC decoder. Every block carries colours A and B and a
// modulation word; a pixel's A and B are the bilinear blend of the four
// block colours nearest to it (block colours stand at the block centres,
// the texture wraps), then mixed by the pixel's modulation weight.
#include "engine/platform/pvrtc.h"

#include <algorithm>
#include <vector>

namespace {

struct Colour {
  float r, g, b, a;  // 0..255
};

struct Block {
  uint32_t modulation;
  uint32_t colours;
};

float Expand(uint32_t value, int bits) { return static_cast<float>(value) * 255.0f / static_cast<float>((1 << bits) - 1); }

// Colour A sits in bits 1-15 (opaque 5-5-4, or 3-4-4-3 with alpha), colour B
// in bits 16-31 (opaque 5-5-5, or 3-4-4-4 with alpha); the top bit of each
// tells which.
Colour ColourA(uint32_t c) {
  if (c & 0x8000u) return {Expand((c >> 10) & 31, 5), Expand((c >> 5) & 31, 5), Expand((c >> 1) & 15, 4), 255};
  return {Expand((c >> 8) & 15, 4), Expand((c >> 4) & 15, 4), Expand((c >> 1) & 7, 3), Expand((c >> 12) & 7, 3)};
}

Colour ColourB(uint32_t c) {
  if (c & 0x80000000u) return {Expand((c >> 26) & 31, 5), Expand((c >> 21) & 31, 5), Expand((c >> 16) & 31, 5), 255};
  return {Expand((c >> 24) & 15, 4), Expand((c >> 20) & 15, 4), Expand((c >> 16) & 15, 4), Expand((c >> 28) & 7, 3)};
}

// The block's place in the data: the bits of x and y interleaved (y in the
// lower bit) up to the smaller side, then the rest of the longer side's.
uint32_t Twiddle(uint32_t x, uint32_t y, uint32_t blocksX, uint32_t blocksY) {
  const uint32_t smaller = std::min(blocksX, blocksY);
  uint32_t out = 0, bit = 1, shift = 0;
  for (uint32_t src = 1; src < smaller; src <<= 1, bit <<= 2, ++shift) {
    if (y & src) out |= bit;
    if (x & src) out |= bit << 1;
  }
  const uint32_t rest = (blocksY > blocksX ? y : x) >> shift;
  return out | (rest << (2 * shift));
}

bool PowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

Colour Mix(const Colour& p, const Colour& q, float t) {
  return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

// The weight of B in 0..1 of a two-bit modulation value; punch is set for
// the value that makes the pixel transparent in punch-through blocks.
float Weight(uint32_t value, bool punchThrough, bool* punch) {
  static const float kStandard[4] = {0, 3 / 8.0f, 5 / 8.0f, 1};
  static const float kPunch[4] = {0, 0.5f, 0.5f, 1};
  *punch = punchThrough && value == 2;
  return punchThrough ? kPunch[value] : kStandard[value];
}

// The weight of B for pixel (px, py) of a block (-1: not stored, 2-bit
// interpolated blocks only).
float PixelWeight(const Block& b, bool twoBit, int px, int py, bool* punch) {
  *punch = false;
  const bool mode = (b.colours & 1) != 0;
  if (!twoBit) return Weight((b.modulation >> (2 * (py * 4 + px))) & 3, mode, punch);
  if (!mode) return static_cast<float>((b.modulation >> (py * 8 + px)) & 1);
  // Interpolated 2-bit blocks store every other pixel (a checkerboard) with
  // two bits each, in raster order.
  if (((px + py) & 1) != 0) return -1;
  const int stored = (py * 8 + px) / 2;
  return Weight((b.modulation >> (2 * stored)) & 3, false, punch);
}

}  // namespace

bool PVRTC_Decompress(const void* data, size_t size, bool twoBit, int width, int height, uint8_t* out) {
  if (data == nullptr || out == nullptr || !PowerOfTwo(width) || !PowerOfTwo(height)) return false;
  const int blockW = twoBit ? 8 : 4, blockH = 4;
  const uint32_t blocksX = static_cast<uint32_t>(std::max(width / blockW, 2));
  const uint32_t blocksY = static_cast<uint32_t>(std::max(height / blockH, 2));
  if (size < static_cast<size_t>(blocksX) * blocksY * 8) return false;

  const auto* bytes = static_cast<const uint8_t*>(data);
  std::vector<Block> blocks(static_cast<size_t>(blocksX) * blocksY);
  std::vector<Colour> a(blocks.size()), b(blocks.size());
  for (uint32_t by = 0; by < blocksY; ++by) {
    for (uint32_t bx = 0; bx < blocksX; ++bx) {
      const uint8_t* p = bytes + 8 * static_cast<size_t>(Twiddle(bx, by, blocksX, blocksY));
      Block& k = blocks[by * blocksX + bx];
      k.modulation = static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                     (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
      k.colours = static_cast<uint32_t>(p[4]) | (static_cast<uint32_t>(p[5]) << 8) |
                  (static_cast<uint32_t>(p[6]) << 16) | (static_cast<uint32_t>(p[7]) << 24);
      a[by * blocksX + bx] = ColourA(k.colours);
      b[by * blocksX + bx] = ColourB(k.colours);
    }
  }

  // The blended weight of every pixel first (interpolated 2-bit pixels take
  // the mean of their stored neighbours in the same row and column).
  std::vector<float> weight(static_cast<size_t>(width) * height);
  std::vector<uint8_t> punch(weight.size());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Block& k = blocks[static_cast<size_t>(y / blockH) * blocksX + static_cast<size_t>(x / blockW)];
      bool p = false;
      weight[static_cast<size_t>(y) * width + x] = PixelWeight(k, twoBit, x % blockW, y % blockH, &p);
      punch[static_cast<size_t>(y) * width + x] = p;
    }
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float& w = weight[static_cast<size_t>(y) * width + x];
      if (w >= 0) continue;
      float sum = 0;
      int n = 0;
      const int nx[4] = {(x + width - 1) % width, (x + 1) % width, x, x};
      const int ny[4] = {y, y, (y + height - 1) % height, (y + 1) % height};
      for (int i = 0; i < 4; ++i) {
        const float v = weight[static_cast<size_t>(ny[i]) * width + nx[i]];
        if (v >= 0) sum += v, ++n;
      }
      w = n > 0 ? sum / static_cast<float>(n) : 0;
    }
  }

  for (int y = 0; y < height; ++y) {
    // Block centres stand at half a block; between them the colours blend.
    const float fy = (static_cast<float>(y) + 0.5f) / blockH - 0.5f;
    const int y0 = static_cast<int>(fy < 0 ? fy - 1 : fy);
    const float ty = fy - static_cast<float>(y0);
    const uint32_t r0 = static_cast<uint32_t>((y0 + static_cast<int>(blocksY)) % static_cast<int>(blocksY));
    const uint32_t r1 = (r0 + 1) % blocksY;
    for (int x = 0; x < width; ++x) {
      const float fx = (static_cast<float>(x) + 0.5f) / static_cast<float>(blockW) - 0.5f;
      const int x0 = static_cast<int>(fx < 0 ? fx - 1 : fx);
      const float tx = fx - static_cast<float>(x0);
      const uint32_t c0 = static_cast<uint32_t>((x0 + static_cast<int>(blocksX)) % static_cast<int>(blocksX));
      const uint32_t c1 = (c0 + 1) % blocksX;
      auto at = [&](const std::vector<Colour>& image) {
        return Mix(Mix(image[r0 * blocksX + c0], image[r0 * blocksX + c1], tx),
                   Mix(image[r1 * blocksX + c0], image[r1 * blocksX + c1], tx), ty);
      };
      const size_t i = static_cast<size_t>(y) * width + x;
      Colour c = Mix(at(a), at(b), weight[i]);
      if (punch[i]) c.a = 0;
      uint8_t* o = out + 4 * i;
      o[0] = Byte(c.r), o[1] = Byte(c.g), o[2] = Byte(c.b), o[3] = Byte(c.a);
    }
  }
  return true;
}
