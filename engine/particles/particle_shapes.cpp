// particle_shapes.cpp -- the engine's own art for the 14 built-in particle
// shapes: white images whose alpha is the shape, drawn once on first use
// into 64 x 64 raw images, and the flat white image.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/particles/particle_draw.h"

namespace {

constexpr int kSide = 64;
constexpr float kC = 31.5f;  // the centre of the image in pixel coordinates

float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// 1 inside radius r, fading to 0 over one pixel at the edge.
float Edge(float d, float r) { return Clamp01(r - d + 0.5f); }
float Smooth(float t) {
  t = Clamp01(t);
  return t * t * (3 - 2 * t);
}
// A small hash of a pixel and a seed, 0..1: the grain of the cloudy shapes.
float Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}
// Value noise, smoothed over cells of the given size.
float CellNoise(float x, float y, float cell, int seed) {
  float gx = x / cell, gy = y / cell;
  int ix = static_cast<int>(std::floor(gx)), iy = static_cast<int>(std::floor(gy));
  float fx = Smooth(gx - ix), fy = Smooth(gy - iy);
  float a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
  float c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
  return (a * (1 - fx) + b * fx) * (1 - fy) + (c * (1 - fx) + d * fx) * fy;
}
float Cloudy(float x, float y, int seed) {
  return 0.5f * CellNoise(x, y, 16, seed) + 0.3f * CellNoise(x, y, 8, seed + 1) + 0.2f * CellNoise(x, y, 4, seed + 2);
}

// Alpha (0..1) of a shape at pixel (x, y).
float ShapeAlpha(int shape, int px, int py) {
  float x = static_cast<float>(px) - kC, y = static_cast<float>(py) - kC;
  float d = std::sqrt(x * x + y * y);
  float a = std::atan2(y, x);
  switch (shape) {
    case 0:  // pixel: a small dot
      return Edge(d, 2.5f);
    case 1:  // disk
      return Edge(d, 30);
    case 2:  // square
      return std::fabs(x) <= 28 && std::fabs(y) <= 28 ? 1.0f : 0.0f;
    case 3:  // line: a thin bar along x
      return std::fabs(y) <= 2 && std::fabs(x) <= 30 ? 1.0f - Clamp01((std::fabs(x) - 24) / 6) : 0.0f;
    case 4: {  // star: five points
      float r = 12 + 18 * std::pow(std::fabs(std::cos(2.5f * a)), 3.0f);
      return Edge(d, r);
    }
    case 5:  // circle: a thin outline
      return Edge(std::fabs(d - 28), 1.5f);
    case 6:  // ring: soft band
      return 1 - Smooth(std::fabs(d - 24) / 7);
    case 7:  // sphere: brighter at the centre, solid to the edge
      return Edge(d, 30) * (0.35f + 0.65f * Clamp01(1 - d / 30));
    case 8:  // flare: a bright core with a soft glow
      return Clamp01(std::pow(Clamp01(1 - d / 31), 2.0f) + Edge(d, 5));
    case 9: {  // spark: a glowing core and four thin rays
      float rays = std::max(Clamp01(1 - std::fabs(x) / 1.5f), Clamp01(1 - std::fabs(y) / 1.5f)) * Clamp01(1 - d / 31);
      return Clamp01(rays + std::pow(Clamp01(1 - d / 10), 2.0f));
    }
    case 10: {  // explosion: a ragged ball
      float rim = 22 + 8 * Cloudy(std::cos(a) * 20 + 40, std::sin(a) * 20 + 40, 10);
      return Edge(d, rim) * (0.6f + 0.4f * Cloudy(static_cast<float>(px), static_cast<float>(py), 11));
    }
    case 11:  // cloud: soft lumps
      return Clamp01(1 - d / 31) * Clamp01(Cloudy(static_cast<float>(px), static_cast<float>(py), 20) * 1.6f - 0.2f);
    case 12:  // smoke: a soft puff
      return Smooth(1 - d / 31) * (0.5f + 0.5f * Cloudy(static_cast<float>(px), static_cast<float>(py), 30));
    case 13: {  // snow: a six-armed flake
      float arms = Clamp01(1 - std::fabs(std::sin(3 * a)) * d / 2.5f) * Edge(d, 28);
      return Clamp01(arms + Edge(d, 4));
    }
    default: return 0;
  }
}

void PutHeader(std::vector<uint8_t>& raw) {
  raw.assign(16 + kSide * kSide * 4, 0);
  std::memcpy(raw.data(), "RAW ", 4);
  const uint32_t words[3] = {kSide, kSide, 0};
  for (int w = 0; w < 3; ++w)
    for (int b = 0; b < 4; ++b) raw[4 + 4 * w + b] = static_cast<uint8_t>(words[w] >> (8 * b));
}

}  // namespace

const std::vector<uint8_t>& ParticleShape_RawImage(int shape) {
  static std::vector<uint8_t> images[kParticleShapeCount];
  if (shape < 0 || shape >= kParticleShapeCount) shape = 0;
  std::vector<uint8_t>& raw = images[shape];
  if (!raw.empty()) return raw;
  PutHeader(raw);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* p = raw.data() + 16 + (y * kSide + x) * 4;
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(std::lround(Clamp01(ShapeAlpha(shape, x, y)) * 255));
    }
  return raw;
}

const std::vector<uint8_t>& ParticleShape_FlatImage() {
  static std::vector<uint8_t> raw;
  if (raw.empty()) {
    PutHeader(raw);
    std::memset(raw.data() + 16, 0xFF, kSide * kSide * 4);
  }
  return raw;
}
