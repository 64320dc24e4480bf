// game_art.cpp -- the game's sprites, painted at build time: the drawing
// kit's white anti-aliased discs, half discs and line block exactly, every
// other index drawn from its role (a garden seen from above, tilted, in a
// flat style) at its role's size, frame count and origin, with shape
// routines and a seeded integer-hash noise only; and the texture-page
// packer.
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>

#include "tools/gamegen/game_assets.h"

namespace gamegen {

namespace {

constexpr uint32_t Rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return (a << 24) | (b << 16) | (g << 8) | r;
}
constexpr uint32_t kWhite = Rgba(255, 255, 255);

// Coverage of a pixel by a shape whose signed distance at the pixel centre
// is d (negative inside): a one-pixel ramp across the edge.
double Coverage(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

uint32_t WithAlpha(uint32_t colour, double coverage) {
  uint32_t a = static_cast<uint32_t>(std::lround(((colour >> 24) & 255) * coverage));
  return (colour & 0x00FFFFFFu) | (a << 24);
}

// Blends colour over the pixel (straight alpha).
void Blend(Image& im, int x, int y, uint32_t colour) {
  if (x < 0 || y < 0 || x >= im.width || y >= im.height) return;
  double a = ((colour >> 24) & 255) / 255.0;
  if (a <= 0) return;
  uint32_t dst = im.At(x, y);
  // Over nothing, or opaque: the colour itself (what the sums below give).
  if ((dst >> 24) == 0 || (colour >> 24) == 255) {
    im.At(x, y) = colour;
    return;
  }
  double da = ((dst >> 24) & 255) / 255.0;
  double oa = a + da * (1 - a);
  auto channel = [&](int shift) {
    double s = (colour >> shift) & 255, d = (dst >> shift) & 255;
    return static_cast<uint32_t>(std::lround(oa > 0 ? (s * a + d * da * (1 - a)) / oa : 0));
  };
  im.At(x, y) = Rgba(channel(0), channel(8), channel(16), static_cast<uint32_t>(std::lround(oa * 255)));
}

// An ellipse centred at (cx, cy) with radii rx, ry, anti-aliased; only the
// part with y below maxY (pixel centres) is painted.
void Ellipse(Image& im, double cx, double cy, double rx, double ry, uint32_t colour, double maxY = 1e9) {
  im.paintedBy |= kByEllipse;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      double px = x + 0.5, py = y + 0.5;
      if (py > maxY) continue;
      double nx = (px - cx) / rx, ny = (py - cy) / ry;
      double len = std::sqrt(nx * nx + ny * ny);
      // Distance to the edge in pixels, close enough for soft edges.
      double d = (len - 1) * std::min(rx, ry);
      double c = Coverage(d);
      if (c > 0) Blend(im, x, y, WithAlpha(colour, c));
    }
}

Image Disc(int r) {
  Image im(2 * r, 2 * r);
  Ellipse(im, r, r, r, r, kWhite);
  return im;
}

Image HalfDisc(int r) {
  Image im(2 * r, r);
  Ellipse(im, r, r, r, r, kWhite, r);
  return im;
}


// ---- Colours and noise ---------------------------------------------------

int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 255); }

uint32_t Clamp8(double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// The colour's red, green and blue scaled by k (alpha kept).
uint32_t Shade(uint32_t c, double k) {
  return Rgba(Clamp8(Channel(c, 0) * k), Clamp8(Channel(c, 8) * k), Clamp8(Channel(c, 16) * k),
              static_cast<uint32_t>(Channel(c, 24)));
}

// Between a and b, t from 0 (a) to 1 (b), every channel.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto m = [&](int shift) { return Clamp8(Channel(a, shift) + (Channel(b, shift) - Channel(a, shift)) * t); };
  return Rgba(m(0), m(8), m(16), m(24));
}

uint32_t Alpha(uint32_t c, int a) { return (c & 0x00FFFFFFu) | (static_cast<uint32_t>(a) << 24); }

// An integer hash of a lattice point and a seed: the art's only source of
// variation, so every run paints the same bytes.
uint32_t Hash(int x, int y, uint32_t seed) {
  uint32_t h = seed * 0x9E3779B9u ^ static_cast<uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<uint32_t>(y) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

double Random01(int x, int y, uint32_t seed) { return (Hash(x, y, seed) & 0xFFFFFF) / double(0x1000000); }

// Smooth value noise in [0, 1) on a lattice of the given cell size.
double Noise(double x, double y, double cell, uint32_t seed) {
  double fx = x / cell, fy = y / cell;
  int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = Random01(ix, iy, seed), b = Random01(ix + 1, iy, seed);
  double c = Random01(ix, iy + 1, seed), d = Random01(ix + 1, iy + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// ---- Shapes: signed distances (negative inside), anti-aliased fills -------

// Fills the pixels of the box x0..x1, y0..y1 (widened by a pixel) whose
// centre lies inside dist, blending colour (the colour may vary per pixel).
template <typename Dist, typename Paint>
void FillWith(Image& im, double x0, double y0, double x1, double y1, Dist dist, Paint paint, uint32_t by) {
  im.paintedBy |= by;
  int xa = std::max(0, static_cast<int>(std::floor(x0)) - 1), xb = std::min(im.width, static_cast<int>(std::ceil(x1)) + 1);
  int ya = std::max(0, static_cast<int>(std::floor(y0)) - 1), yb = std::min(im.height, static_cast<int>(std::ceil(y1)) + 1);
  for (int y = ya; y < yb; ++y)
    for (int x = xa; x < xb; ++x) {
      double c = Coverage(dist(x + 0.5, y + 0.5));
      if (c > 0) Blend(im, x, y, WithAlpha(paint(x, y), c));
    }
}

template <typename Dist>
void Fill(Image& im, double x0, double y0, double x1, double y1, Dist dist, uint32_t colour, uint32_t by) {
  FillWith(im, x0, y0, x1, y1, dist, [colour](int, int) { return colour; }, by);
}

double OvalDistance(double px, double py, double cx, double cy, double rx, double ry, double angle) {
  double dx = px - cx, dy = py - cy;
  double c = std::cos(angle), s = std::sin(angle);
  double u = (dx * c + dy * s) / rx, v = (-dx * s + dy * c) / ry;
  return (std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
}

// An ellipse turned by angle (radians).
void Oval(Image& im, double cx, double cy, double rx, double ry, uint32_t colour, double angle = 0) {
  double r = std::max(rx, ry);
  Fill(im, cx - r, cy - r, cx + r, cy + r,
       [&](double px, double py) { return OvalDistance(px, py, cx, cy, rx, ry, angle); }, colour, kByEllipse);
}

double BoxDistance(double px, double py, double x0, double y0, double x1, double y1, double radius) {
  double hx = (x1 - x0) / 2, hy = (y1 - y0) / 2;
  radius = std::min({radius, hx, hy});
  double qx = std::fabs(px - (x0 + x1) / 2) - (hx - radius), qy = std::fabs(py - (y0 + y1) / 2) - (hy - radius);
  double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
  return outside + std::min(std::max(qx, qy), 0.0) - radius;
}

// A rectangle with corners rounded by radius.
void Box(Image& im, double x0, double y0, double x1, double y1, double radius, uint32_t colour) {
  Fill(im, x0, y0, x1, y1, [&](double px, double py) { return BoxDistance(px, py, x0, y0, x1, y1, radius); },
       colour, kByBox);
}

double SegmentDistance(double px, double py, double x0, double y0, double x1, double y1) {
  double dx = x1 - x0, dy = y1 - y0;
  double len2 = dx * dx + dy * dy;
  double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0;
  return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy));
}

// A line of the given width with round ends.
void Stroke(Image& im, double x0, double y0, double x1, double y1, double width, uint32_t colour) {
  double r = width / 2;
  Fill(im, std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
       [&](double px, double py) { return SegmentDistance(px, py, x0, y0, x1, y1) - r; }, colour, kByLine);
}

// A polyline through the points, as strokes.
void Path(Image& im, const std::vector<std::pair<double, double>>& points, double width, uint32_t colour) {
  for (size_t i = 1; i < points.size(); ++i)
    Stroke(im, points[i - 1].first, points[i - 1].second, points[i].first, points[i].second, width, colour);
}

// A ring between radii inner and outer (an ellipse ring when squash < 1).
void Ring(Image& im, double cx, double cy, double outer, double inner, uint32_t colour, double squash = 1) {
  Fill(im, cx - outer, cy - outer * squash, cx + outer, cy + outer * squash,
       [&](double px, double py) {
         double d = std::hypot(px - cx, (py - cy) / squash);
         return std::max(d - outer, inner - d) * std::min(1.0, squash);
       },
       colour, kByEllipse);
}

// A convex polygon, its corners in either turning order.
void Polygon(Image& im, const std::vector<std::pair<double, double>>& pts, uint32_t colour) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9, area = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % pts.size()];
    x0 = std::min(x0, a.first), y0 = std::min(y0, a.second), x1 = std::max(x1, a.first), y1 = std::max(y1, a.second);
    area += a.first * b.second - b.first * a.second;
  }
  double turn = area < 0 ? -1 : 1;
  Fill(im, x0, y0, x1, y1,
       [&](double px, double py) {
         double d = -1e9;
         for (size_t i = 0; i < pts.size(); ++i) {
           const auto& a = pts[i];
           const auto& b = pts[(i + 1) % pts.size()];
           double ex = b.first - a.first, ey = b.second - a.second, len = std::hypot(ex, ey);
           if (len <= 0) continue;
           d = std::max(d, turn * ((px - a.first) * ey - (py - a.second) * ex) / len);
         }
         return d;
       },
       colour, kByLine);
}

// Changes the colour of every painted pixel (alpha kept): f(x, y, colour).
template <typename F>
void Recolour(Image& im, F f) {
  im.paintedBy |= kByNoise;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      uint32_t& p = im.At(x, y);
      if ((p >> 24) == 0) continue;
      p = (f(x, y, p) & 0x00FFFFFFu) | (p & 0xFF000000u);
    }
}

// Flecks of colour over the painted pixels, density the share of pixels.
void Speckle(Image& im, uint32_t seed, double density, uint32_t colour) {
  double a = Channel(colour, 24) / 255.0;
  Recolour(im, [&](int x, int y, uint32_t p) { return Random01(x, y, seed) < density ? Mix(p, colour, a) : p; });
}

// Light from the top left: painted pixels lighter there, darker at the
// bottom right, by up to amount.
void Light(Image& im, double amount) {
  double w = im.width, h = im.height;
  Recolour(im, [&](int x, int y, uint32_t p) {
    double t = ((x + 0.5) / w * 0.4 + (y + 0.5) / h * 0.6) - 0.5;
    return Shade(p, 1 - 2 * amount * t);
  });
}

// ---- Palette ---------------------------------------------------------------

// Colours of sprites the game tints with a draw colour are light and nearly
// grey, so the tint gives the hue and the painting its shades; the others
// carry their own colours.
constexpr uint32_t kLeafLight = Rgba(240, 252, 232), kLeafMid = Rgba(196, 214, 186), kLeafDark = Rgba(136, 154, 128);
constexpr uint32_t kBark = Rgba(112, 78, 48), kBarkDark = Rgba(74, 50, 30), kBarkLight = Rgba(150, 108, 70);
constexpr uint32_t kWoodPale = Rgba(246, 226, 190), kWoodRing = Rgba(206, 174, 130), kWoodRim = Rgba(160, 126, 92);
constexpr uint32_t kPaper = Rgba(246, 240, 222), kPaperEdge = Rgba(206, 192, 160), kInk = Rgba(70, 62, 90);
constexpr uint32_t kParchment = Rgba(228, 206, 156), kParchmentEdge = Rgba(170, 136, 86);
constexpr uint32_t kSteel = Rgba(168, 174, 182), kSteelLight = Rgba(222, 226, 232), kSteelDark = Rgba(92, 96, 104);
constexpr uint32_t kRubber = Rgba(46, 46, 50), kRubberLight = Rgba(84, 84, 90), kRed = Rgba(204, 58, 46);
constexpr uint32_t kIron = Rgba(34, 34, 38), kSand = Rgba(226, 204, 150);
constexpr uint32_t kShadow = Rgba(14, 24, 10);

constexpr double kPi = 3.14159265358979323846;

// ---- Role painters -----------------------------------------------------------

// A leafy rounded blob standing on the bottom edge (bushes): lobes from back
// to front, each with its own shade and a lit top, swaying per frame.
void LeafyBlob(Image& im, int frame, uint32_t seed, int lobes) {
  const double w = im.width, h = im.height;
  const double sway[] = {0, 1, -1, 0.5};
  struct Lobe {
    double x, y, r, shade;
  };
  std::vector<Lobe> all;
  for (int k = 0; k < lobes; ++k) {
    double a = Random01(k, 0, seed) * 2 * kPi, d = std::sqrt(Random01(k, 1, seed));
    double y = h * 0.5 + std::sin(a) * d * h * 0.3;
    double x = w / 2 + std::cos(a) * d * w * 0.32;
    double r = w * (0.13 + 0.06 * Random01(k, 2, seed));
    x += sway[frame % 4] * w * 0.03 * (1 - y / h);
    all.push_back({x, y, r, 0.78 + 0.22 * Random01(k, 3, seed)});
  }
  // A row along the ground so the blob sits on it.
  for (int k = 0; k < 5; ++k)
    all.push_back({w * (0.2 + 0.15 * k), h - w * 0.13, w * 0.13, 0.7 + 0.1 * Random01(k, 4, seed)});
  std::stable_sort(all.begin(), all.end(), [](const Lobe& a, const Lobe& b) { return a.y < b.y; });
  for (const Lobe& l : all) Oval(im, l.x, l.y, l.r + 1.5, l.r * 0.92 + 1.5, kLeafDark);
  for (const Lobe& l : all) {
    double depth = l.y / h;  // lower lobes face the viewer and the light less
    Oval(im, l.x, l.y, l.r, l.r * 0.92, Shade(kLeafMid, l.shade * (1.08 - 0.25 * depth)));
    Oval(im, l.x - l.r * 0.25, l.y - l.r * 0.3, l.r * 0.55, l.r * 0.45, Shade(kLeafLight, l.shade));
  }
  // Single leaves: small darker and lighter flecks.
  for (int k = 0; k < lobes * 6; ++k) {
    double x = Random01(k, 5, seed) * w, y = Random01(k, 6, seed) * h;
    if (x < 1 || y < 1 || x >= w - 1 || y >= h - 1 || (im.At(int(x), int(y)) >> 24) < 255) continue;
    Oval(im, x, y, 3, 1.6, Random01(k, 7, seed) < 0.5 ? Shade(kLeafDark, 0.95) : kLeafLight,
         Random01(k, 8, seed) * kPi);
  }
}

void CrownShadow(Image& im, int frame, double peak) {
  const double w = im.width, h = im.height;
  im.paintedBy |= kByEllipse | kByNoise;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      double dx = (x + 0.5 - w / 2) / (w / 2), dy = (y + 0.5 - h / 2) / (h / 2);
      double a = std::atan2(dy, dx), d = std::hypot(dx, dy);
      // A leafy edge: lobes that turn a little per frame (the crown sways).
      double edge = 0.88 + 0.035 * std::sin(5 * a + frame * 0.5) + 0.025 * std::sin(9 * a - frame * 0.8);
      double t = std::clamp((edge - d) / 0.35, 0.0, 1.0);
      t = t * t * (3 - 2 * t);
      int alpha = static_cast<int>(std::lround(peak * t * (0.9 + 0.1 * Noise(x, y, 12, 11 + frame))));
      if (alpha > 0) im.At(x, y) = Alpha(kShadow, alpha);
    }
}

// Year rings of a cut face in a disc of radius r at (cx, cy).
void CutFace(Image& im, double cx, double cy, double r, uint32_t seed, bool cracked) {
  Oval(im, cx, cy, r, r, kWoodRim);
  Oval(im, cx, cy, r * 0.86, r * 0.86, kWoodPale);
  double ox = (Random01(0, 0, seed) - 0.5) * r * 0.2, oy = (Random01(0, 1, seed) - 0.5) * r * 0.2;
  for (double k = 0.2; k < 0.8; k += 0.17) Ring(im, cx + ox, cy + oy, r * k + 0.6, r * k - 0.6, kWoodRing);
  Oval(im, cx + ox, cy + oy, std::max(1.0, r * 0.06), std::max(1.0, r * 0.06), kWoodRim);
  if (cracked) Stroke(im, cx + ox, cy + oy, cx + r * 0.7, cy - r * 0.3, std::max(1.0, r * 0.05), kWoodRim);
}

// Wood or bark grain running along x over the whole image.
void Grain(Image& im, uint32_t seed, uint32_t base, uint32_t dark) {
  Box(im, 0, 0, im.width, im.height, 0, base);
  Recolour(im, [&](int x, int y, uint32_t p) {
    // Long streaks along x, a row each: stretched, they stay lines.
    double n = Noise(x * 0.12, y, 1, seed);
    return n > 0.7 ? Mix(p, dark, 0.6) : Shade(p, 0.9 + 0.2 * Noise(x * 0.2, y, 1, seed + 1));
  });
}

// A key cap (frame 0) or a round pad button (frame 1), with the key's
// letter as strokes.
void ButtonPicture(Image& im, int frame, char key, uint32_t padColour) {
  const double w = im.width, h = im.height;
  if (frame == 0) {
    Box(im, 4, 6, w - 4, h - 3, 10, Rgba(110, 110, 118));
    Box(im, 7, 5, w - 7, h - 9, 8, Rgba(226, 226, 232));
    Box(im, 10, 7, w - 10, 16, 5, Rgba(244, 244, 248));
    uint32_t ink = Rgba(40, 40, 48);
    double l = w * 0.32, r = w * 0.68, t = h * 0.24, b = h * 0.66;
    if (key == 'X') {
      Stroke(im, l, t, r, b, 6, ink);
      Stroke(im, r, t, l, b, 6, ink);
    } else {
      Path(im, {{l, t}, {r, t}, {l, b}, {r, b}}, 6, ink);
    }
  } else {
    Oval(im, w / 2, h / 2 + 2, w / 2 - 3, h / 2 - 4, Rgba(50, 50, 56));
    Oval(im, w / 2, h / 2, w / 2 - 7, h / 2 - 8, padColour);
    Oval(im, w / 2 - 6, h / 2 - 8, w / 5, h / 8, Mix(padColour, kWhite, 0.45), -0.5);
  }
}

// A sheet of paper with a darker edge.
void Sheet(Image& im, double x0, double y0, double x1, double y1, uint32_t paper, uint32_t edge, double radius) {
  Box(im, x0, y0, x1, y1, radius, edge);
  Box(im, x0 + 2, y0 + 2, x1 - 2, y1 - 2, std::max(0.0, radius - 1), paper);
}

// Handwriting as wavy strokes (no letters): rows of words between x0 and x1.
void Scribble(Image& im, double x0, double x1, double y0, int rows, double gap, uint32_t seed, uint32_t ink) {
  for (int row = 0; row < rows; ++row) {
    double y = y0 + row * gap, x = x0 + (row == 0 ? gap : 0);
    int word = 0;
    while (x < x1 - gap) {
      double len = gap * (1 + 2.5 * Random01(row, word, seed));
      len = std::min(len, x1 - x);
      std::vector<std::pair<double, double>> pts;
      for (double t = 0; t <= len; t += 2) pts.push_back({x + t, y + std::sin((x + t) * 0.9) * gap * 0.12});
      Path(im, pts, std::max(1.2, gap * 0.14), ink);
      x += len + gap * 0.6;
      ++word;
    }
  }
}

void Envelope(Image& im, uint32_t seal) {
  const double w = im.width, h = im.height;
  Sheet(im, 2, 4, w - 2, h - 4, kPaper, kPaperEdge, 3);
  Path(im, {{4, 6}, {w / 2, h * 0.58}, {w - 4, 6}}, 2, kPaperEdge);
  Oval(im, w / 2, h * 0.58, 5, 5, seal);
}

// The garden's map drawn whole on parchment: paths, trees, the pond, the
// house and the spot marked with a cross; the pieces are its quarters.
Image MapPicture(int w, int h) {
  Image im(w, h);
  double s = w / 768.0;
  Box(im, 0, 0, w, h, 0, kParchment);
  Recolour(im, [&](int x, int y, uint32_t p) { return Shade(p, 0.9 + 0.14 * Noise(x, y, 24 * s, 7)); });
  Oval(im, 560 * s, 150 * s, 90 * s, 56 * s, Rgba(120, 170, 200));
  Oval(im, 560 * s, 150 * s, 74 * s, 42 * s, Rgba(150, 196, 220));
  Box(im, 150 * s, 110 * s, 250 * s, 190 * s, 4 * s, Rgba(180, 90, 60));
  Polygon(im, {{140 * s, 112 * s}, {200 * s, 70 * s}, {260 * s, 112 * s}}, Rgba(120, 60, 40));
  std::vector<std::pair<double, double>> path;
  for (double t = 0; t <= 1.0001; t += 0.02)
    path.push_back({(80 + 600 * t) * s, (470 - 260 * t + std::sin(t * 9) * 60) * s});
  for (size_t i = 0; i + 1 < path.size(); i += 2)
    Stroke(im, path[i].first, path[i].second, path[i + 1].first, path[i + 1].second, 7 * s, kParchmentEdge);
  for (int k = 0; k < 14; ++k) {
    double x = (60 + 650 * Random01(k, 0, 5)) * s, y = (60 + 460 * Random01(k, 1, 5)) * s;
    // Not on the house or in the pond.
    if (BoxDistance(x, y, 120 * s, 50 * s, 280 * s, 210 * s, 0) < 0 ||
        OvalDistance(x, y, 560 * s, 150 * s, 115 * s, 80 * s, 0) < 0)
      continue;
    Oval(im, x, y + 14 * s, 18 * s, 8 * s, Shade(kParchmentEdge, 0.9));
    Oval(im, x, y, 20 * s, 18 * s, Rgba(96, 140, 70));
    Oval(im, x - 5 * s, y - 5 * s, 9 * s, 7 * s, Rgba(130, 176, 96));
  }
  Stroke(im, 590 * s, 410 * s, 650 * s, 470 * s, 12 * s, kRed);
  Stroke(im, 650 * s, 410 * s, 590 * s, 470 * s, 12 * s, kRed);
  return im;
}

// The map at one size, painted once for all its quarters.
const Image& MapAt(int w, int h) {
  static std::map<std::pair<int, int>, Image> maps;
  auto it = maps.find({w, h});
  if (it == maps.end()) it = maps.emplace(std::make_pair(w, h), MapPicture(w, h)).first;
  return it->second;
}

// Quarter i of a picture (column i % 2, row i / 2), its outer edges worn.
Image Quarter(const Image& whole, int i) {
  Image im(whole.width / 2, whole.height / 2);
  im.paintedBy = whole.paintedBy;
  int ox = (i % 2) * im.width, oy = (i / 2) * im.height;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) im.At(x, y) = whole.At(ox + x, oy + y);
  double border = std::max(2.0, im.width / 64.0);
  Recolour(im, [&](int x, int y, uint32_t p) {
    double d = std::min({x + 0.5, y + 0.5, im.width - x - 0.5, im.height - y - 0.5});
    double wear = border * (0.6 + 0.8 * Noise(x + ox, y + oy, border * 3, 3));
    return d < wear ? Mix(p, kParchmentEdge, 0.8) : p;
  });
  return im;
}

void Tick(Image& im, double cx, double cy, double size, uint32_t colour) {
  Path(im, {{cx - size * 0.5, cy}, {cx - size * 0.1, cy + size * 0.4}, {cx + size * 0.6, cy - size * 0.5}},
       size * 0.22, colour);
}

// The four goals' pictures on the letter, one a row: sheep pen, go-kart,
// orchard, house.
void GoalPicture(Image& im, int goal, double cx, double cy, double s) {
  switch (goal) {
    case 0:  // sheep pen: a fence and a sheep
      for (int k = 0; k < 4; ++k) Stroke(im, cx - 24 * s + k * 16 * s, cy - 12 * s, cx - 24 * s + k * 16 * s, cy + 14 * s, 3 * s, kBark);
      Stroke(im, cx - 28 * s, cy - 4 * s, cx + 28 * s, cy - 4 * s, 3 * s, kBark);
      for (int k = 0; k < 5; ++k) Oval(im, cx - 8 * s + k * 4 * s, cy + 2 * s - (k % 2) * 4 * s, 8 * s, 7 * s, Rgba(250, 250, 246));
      Oval(im, cx + 14 * s, cy, 5 * s, 4 * s, Rgba(50, 44, 44));
      break;
    case 1:  // go-kart
      Box(im, cx - 24 * s, cy - 6 * s, cx + 24 * s, cy + 4 * s, 4 * s, kRed);
      Oval(im, cx - 4 * s, cy - 10 * s, 7 * s, 5 * s, Rgba(70, 70, 80));
      Oval(im, cx - 16 * s, cy + 8 * s, 7 * s, 7 * s, kRubber);
      Oval(im, cx + 16 * s, cy + 8 * s, 7 * s, 7 * s, kRubber);
      break;
    case 2:  // orchard: a tree with apples
      Stroke(im, cx, cy + 16 * s, cx, cy, 5 * s, kBark);
      Oval(im, cx, cy - 6 * s, 18 * s, 14 * s, Rgba(90, 150, 70));
      for (int k = 0; k < 3; ++k) Oval(im, cx - 8 * s + k * 8 * s, cy - 4 * s - (k % 2) * 6 * s, 3 * s, 3 * s, kRed);
      break;
    default:  // house: walls and a roof
      Box(im, cx - 16 * s, cy - 4 * s, cx + 16 * s, cy + 16 * s, 1, Rgba(210, 180, 130));
      Polygon(im, {{cx - 22 * s, cy - 2 * s}, {cx, cy - 20 * s}, {cx + 22 * s, cy - 2 * s}}, Rgba(150, 70, 50));
      Box(im, cx - 4 * s, cy + 4 * s, cx + 4 * s, cy + 16 * s, 1, kBark);
      break;
  }
}

// The letter read on screen: writing, then the four goals with a box each
// to tick; frames 1-4 hold only the tick of goal frame-1, drawn over it.
constexpr double kGoalRowY[4] = {0.30, 0.46, 0.62, 0.78};
void LetterScreen(Image& im, int frame) {
  const double w = im.width, h = im.height, s = h / 288.0;
  if (frame > 0) {
    Tick(im, w * 0.78, h * kGoalRowY[frame - 1], 30 * s, Rgba(40, 150, 60));
    return;
  }
  Sheet(im, 6, 6, w - 6, h - 6, kPaper, kPaperEdge, 6);
  Scribble(im, w * 0.1, w * 0.9, h * 0.09, 2, 14 * s, 21, kInk);
  for (int g = 0; g < 4; ++g) {
    double y = h * kGoalRowY[g];
    GoalPicture(im, g, w * 0.22, y, s * 1.6);
    Scribble(im, w * 0.36, w * 0.68, y, 1, 14 * s, 31 + g, kInk);
    Box(im, w * 0.78 - 14 * s, y - 14 * s, w * 0.78 + 14 * s, y + 14 * s, 3, kInk);
    Box(im, w * 0.78 - 11 * s, y - 11 * s, w * 0.78 + 11 * s, y + 11 * s, 2, kPaper);
  }
}

void EndLetterScreen(Image& im) {
  const double w = im.width, h = im.height, s = h / 288.0;
  Sheet(im, 6, 6, w - 6, h - 6, kPaper, kPaperEdge, 6);
  Scribble(im, w * 0.1, w * 0.9, h * 0.12, 4, 12 * s, 41, kInk);
  Sheet(im, w * 0.3, h * 0.46, w * 0.7, h * 0.88, kParchment, kParchmentEdge, 4);
  Path(im, {{w * 0.34, h * 0.8}, {w * 0.45, h * 0.62}, {w * 0.55, h * 0.74}, {w * 0.62, h * 0.58}}, 3 * s,
       kParchmentEdge);
  Stroke(im, w * 0.6, h * 0.52, w * 0.66, h * 0.62, 5 * s, kRed);
  Stroke(im, w * 0.66, h * 0.52, w * 0.6, h * 0.62, 5 * s, kRed);
}

// The intro's puppet: frame k bobs and waves; the hair sits on the head of
// the same frame.
struct PuppetPose {
  double bob, arm;
};
constexpr PuppetPose kPoses[4] = {{0, -0.35}, {-6, 0.1}, {-10, 0.55}, {-4, 0.1}};
constexpr uint32_t kSkin = Rgba(244, 204, 172), kShirt = Rgba(236, 150, 60), kTrousers = Rgba(60, 80, 140);

void Puppet(Image& im, int frame) {
  const double w = im.width, h = im.height;
  const PuppetPose p = kPoses[frame % 4];
  double cx = w / 2, hip = h - 110 + p.bob, shoulder = h - 220 + p.bob, head = h - 290 + p.bob;
  Stroke(im, cx - 22, hip, cx - 26, h - 8, 30, kTrousers);
  Stroke(im, cx + 22, hip, cx + 26, h - 8, 30, kTrousers);
  Oval(im, cx - 30, h - 10, 22, 10, Rgba(70, 50, 40));
  Oval(im, cx + 30, h - 10, 22, 10, Rgba(70, 50, 40));
  Box(im, cx - 52, shoulder - 10, cx + 52, hip + 14, 26, kShirt);
  for (int side : {-1, 1}) {
    // The arm's angle out from hanging straight down: the left one waves.
    double out = 0.35 + (side < 0 ? p.arm : 0.3 - p.arm * 0.5);
    double sx = cx + side * 44, sy = shoulder + 8;
    double hx = sx + side * std::sin(out) * 90, hy = sy + std::cos(out) * 90;
    Stroke(im, sx, sy, hx, hy, 22, kShirt);
    Oval(im, hx, hy, 14, 14, kSkin);
  }
  Oval(im, cx, head, 60, 58, kSkin);
  Oval(im, cx - 20, head - 4, 7, 9, Rgba(40, 34, 40));
  Oval(im, cx + 20, head - 4, 7, 9, Rgba(40, 34, 40));
  Oval(im, cx - 34, head + 16, 10, 6, Rgba(240, 150, 150));
  Oval(im, cx + 34, head + 16, 10, 6, Rgba(240, 150, 150));
  std::vector<std::pair<double, double>> smile;
  for (double t = -1; t <= 1.001; t += 0.1) smile.push_back({cx + t * 18, head + 24 + (1 - t * t) * 8});
  Path(im, smile, 4, Rgba(120, 50, 50));
}

void PuppetHair(Image& im, int frame) {
  const double w = im.width, h = im.height;
  double cx = w / 2, head = h - 290 + kPoses[frame % 4].bob;
  uint32_t hair = Rgba(110, 70, 40);
  Oval(im, cx, head - 34, 64, 36, hair);
  for (int k = 0; k < 7; ++k) {
    double a = kPi * (0.05 + 0.9 * k / 6.0);
    Oval(im, cx - std::cos(a) * 56, head - 30 - std::sin(a) * 26, 16, 20, Shade(hair, 0.9 + 0.04 * (k % 3)));
  }
  Oval(im, cx - 18, head - 50, 16, 8, Shade(hair, 1.3), -0.3);
}

// A small neutral pebble for indices no role uses.
void Pebble(Image& im) {
  const double w = im.width, h = im.height;
  Oval(im, w / 2, h / 2 + 1, w / 2 - 1, h / 2 - 3, Rgba(118, 124, 108));
  Oval(im, w / 2 - 1, h / 2 - 1, w / 2 - 3, h / 2 - 5, Rgba(160, 164, 148));
}

void Paint(int index, Image& im, int frame) {
  const double w = im.width, h = im.height;
  switch (index) {
    case 5:  // grab prompt: key X / pad button
      ButtonPicture(im, frame, 'X', Rgba(80, 130, 220));
      return;
    case 9:  // jump prompt: key Z / pad button
      ButtonPicture(im, frame, 'Z', Rgba(90, 186, 100));
      return;
    case 68:  // the talkie's button hint
      ButtonPicture(im, 0, 'X', Rgba(80, 130, 220));
      return;
    case 7: {  // mushroom cap, upright: a dome with spots, tinted
      Fill(im, 0, 0, w, h,
           [&](double px, double py) { return std::max(OvalDistance(px, py, w / 2, h, w / 2 - 0.5, h - 1, 0), py - h); },
           Rgba(226, 226, 226), kByEllipse);
      Box(im, 2, h - 5, w - 2, h, 2, Rgba(190, 190, 190));
      for (int k = 0; k < 6; ++k) {
        double a = kPi * (0.15 + 0.7 * Random01(k, 0, 77)), d = 0.35 + 0.45 * Random01(k, 1, 77);
        Oval(im, w / 2 + std::cos(a) * d * w / 2, h - std::sin(a) * d * (h - 6), 3.5, 2.5, kWhite);
      }
      Light(im, 0.12);
      return;
    }
    case 11:  // the crown's shadow on the ground: soft, translucent, dark
      CrownShadow(im, frame, 120);
      return;
    case 12:  // only its frame count is read; a small soft shadow of the same frames
      CrownShadow(im, frame, 90);
      return;
    case 14:  // letter in the world: an envelope
      Envelope(im, kRed);
      return;
    case 19:  // end letter in the world: an envelope with a golden seal and a ribbon
      Envelope(im, Rgba(224, 180, 60));
      Stroke(im, w * 0.15, h - 6, w * 0.15, 6, 3, Rgba(224, 180, 60));
      return;
    case 20:  // a treasure-map piece in the world: quarter frame of the map
    case 61:  // the map read on screen, a quarter a frame
      im = Quarter(MapAt(2 * im.width, 2 * im.height), frame);
      return;
    case 59:
      LetterScreen(im, frame);
      return;
    case 60:
      EndLetterScreen(im);
      return;
    case 67:  // the waiting-letter icon: an envelope, frame 1 with a red badge
      Envelope(im, Rgba(200, 150, 60));
      if (frame == 1) {
        Oval(im, w - 11, 11, 10, 10, kWhite);
        Oval(im, w - 11, 11, 8, 8, kRed);
      }
      return;
    case 15:  // sand patches lying flat: irregular, grainy
    case 48: {
      uint32_t seed = index == 15 ? 15 : 48;
      double lump = index == 15 ? 0.22 : 0.12;
      FillWith(
          im, 0, 0, w, h,
          [&](double px, double py) {
            double nx = (px - w / 2) / (w / 2 - 2), ny = (py - h / 2) / (h / 2 - 2);
            double edge = 1 - lump * Noise(std::atan2(ny, nx) * 6 + 100, 0, 1, seed);
            return (std::hypot(nx, ny) - edge) * h / 2;
          },
          [&](int x, int y) {
            return Shade(index == 15 ? kSand : Rgba(214, 190, 140), 0.92 + 0.12 * Noise(x, y, 10, seed + 1));
          },
          kByEllipse | kByNoise);
      Speckle(im, seed + 2, 0.08, Rgba(180, 150, 100, 200));
      Speckle(im, seed + 3, 0.05, Rgba(250, 236, 200, 200));
      return;
    }
    case 16:  // end face of a beam or stump: 0 the far side, 1 the cut facing
    case 17:  // log end: 0 the back disc, 1-2 cut faces
    case 22:  // barrel lid
      if (index == 22) {
        Oval(im, w / 2, h / 2, w / 2, h / 2, kSteelDark);
        Oval(im, w / 2, h / 2, w / 2 - 3, h / 2 - 3, kWoodPale);
        for (double x = w / 2 - 8; x <= w / 2 + 8; x += 8) Stroke(im, x, 5, x, h - 5, 1.2, kWoodRing);
        Oval(im, w / 2 + 6, h / 2 + 4, 2, 2, kSteelDark);
      } else if (frame == 0) {
        Oval(im, w / 2, h / 2, w / 2, h / 2, kWoodRim);
        Speckle(im, 160 + index, 0.2, Alpha(Shade(kWoodRim, 0.8), 255));
      } else {
        CutFace(im, w / 2, h / 2, w / 2, 16 + index + frame, frame == 2);
      }
      return;
    case 18:  // bark along a log, stretched
      Grain(im, 18, kBark, kBarkDark);
      return;
    case 34:  // a trunk's bark strip, stretched along the trunk; frame 1 with a knot
      Grain(im, 34 + frame, kBark, kBarkDark);
      Box(im, 0, 0, w, 3, 0, Alpha(kBarkDark, 160));
      Box(im, 0, h - 3, w, h, 0, Alpha(kBarkDark, 160));
      if (frame == 1) {
        Oval(im, w * 0.5, h * 0.55, 7, 9, kBarkLight);
        Oval(im, w * 0.5, h * 0.55, 4, 6, kBarkDark);
      }
      return;
    case 33:  // rounded start of a log's dark quarter, tinted
      Fill(im, 0, 0, w, h,
           [&](double px, double py) { return std::max(OvalDistance(px, py, 0, h / 2, w - 0.5, h / 2 - 0.5, 0), -px); },
           Rgba(224, 220, 214), kByEllipse);
      Ring(im, 0, h / 2, w * 0.6, w * 0.5, Rgba(190, 186, 180), h / w);
      return;
    case 21: {  // the car seen from above, drawn flat
      for (double x : {18.0, 90.0})
        for (double y : {2.0, 52.0}) Box(im, x, y, x + 22, y + 10, 3, kRubber);
      Box(im, 6, 7, w - 6, h - 7, 14, Rgba(70, 120, 200));
      Box(im, 40, 14, 98, h - 14, 8, Rgba(50, 90, 160));
      Box(im, 86, 16, 97, h - 16, 4, Rgba(180, 210, 236));
      Box(im, 41, 18, 50, h - 18, 3, Rgba(150, 186, 220));
      Oval(im, w - 10, 16, 4, 5, Rgba(250, 230, 120));
      Oval(im, w - 10, h - 16, 4, 5, Rgba(250, 230, 120));
      Light(im, 0.12);
      return;
    }
    case 23:  // the mailbox, tinted: 0 the box's end, 1 its flap with the slot
      if (frame == 0) {
        Fill(im, 0, 0, w, h,
             [&](double px, double py) {
               return std::min(OvalDistance(px, py, w / 2, h * 0.45, w / 2 - 1, h * 0.45 - 1, 0),
                               BoxDistance(px, py, 1, h * 0.45, w - 1, h - 1, 2));
             },
             Rgba(200, 200, 200), kByEllipse | kByBox);
        Fill(im, 0, 0, w, h,
             [&](double px, double py) {
               return std::min(OvalDistance(px, py, w / 2, h * 0.45, w / 2 - 3, h * 0.45 - 3, 0),
                               BoxDistance(px, py, 3, h * 0.45, w - 3, h - 3, 2));
             },
             Rgba(244, 244, 244), kByEllipse | kByBox);
      } else {
        Box(im, 4, 6, w - 4, h - 4, 5, Rgba(236, 236, 236));
        Stroke(im, 9, h * 0.4, w - 9, h * 0.4, 3, Rgba(90, 90, 90));
        Oval(im, w / 2, h * 0.7, 3, 3, Rgba(150, 150, 150));
      }
      return;
    case 24: {  // the dig spot: turned earth marked with a cross
      FillWith(
          im, 0, 0, w, h,
          [&](double px, double py) {
            double nx = (px - w / 2) / (w / 2 - 4), ny = (py - h / 2) / (h / 2 - 4);
            return (std::hypot(nx, ny) - 1 + 0.15 * Noise(px, py, 16, 24)) * w / 2;
          },
          [&](int x, int y) { return Shade(Rgba(120, 86, 52), 0.85 + 0.25 * Noise(x, y, 6, 25)); },
          kByEllipse | kByNoise);
      Stroke(im, w * 0.3, h * 0.3, w * 0.7, h * 0.7, 10, Rgba(78, 50, 30));
      Stroke(im, w * 0.7, h * 0.3, w * 0.3, h * 0.7, 10, Rgba(78, 50, 30));
      return;
    }
    case 26:  // hammer head: 0 from the side (face and claw), 1 from the face end
      if (frame == 0) {
        Box(im, 6, 7, 36, 17, 2, kSteel);
        Box(im, 32, 3, 46, 21, 3, kSteelDark);
        Box(im, 34, 5, 44, 19, 2, kSteel);
        Polygon(im, {{8, 7}, {1, 2}, {1, 7}, {6, 12}}, kSteelDark);
        Polygon(im, {{8, 17}, {1, 22}, {1, 17}, {6, 12}}, kSteelDark);
        Stroke(im, 8, 9, 32, 9, 1.5, kSteelLight);
      } else {
        Box(im, 10, 6, 38, 18, 3, kSteel);
        Oval(im, 38, 12, 9, 9, kSteelDark);
        Oval(im, 37, 11, 6, 6, kSteelLight);
      }
      return;
    case 27:  // shovel blade hanging from its socket at the top
      Box(im, 12, 0, 20, 12, 2, kSteelDark);
      Polygon(im, {{4, 10}, {28, 10}, {28, 28}, {16, 39}, {4, 28}}, kSteel);
      Stroke(im, 9, 13, 9, 28, 2, kSteelLight);
      Stroke(im, 16, 12, 16, 34, 1.5, Shade(kSteel, 0.8));
      return;
    case 28:  // brush head: the ferrule at the handle, bristles beyond
      Box(im, 13, 1, w - 1, h - 1, 5, Rgba(206, 170, 110));
      for (double y = 3; y < h - 2; y += 3) Stroke(im, 15, y, w - 4, y, 1, Rgba(164, 126, 72));
      Box(im, w - 10, 1, w - 1, h - 1, 5, Rgba(236, 236, 230));
      Box(im, 0, 3, 15, h - 3, 2, kSteel);
      Stroke(im, 5, 4, 5, h - 4, 1.5, kSteelDark);
      Stroke(im, 10, 4, 10, h - 4, 1.5, kSteelDark);
      return;
    case 32:  // saw blade: a steel band with teeth along one edge
      Box(im, 0, 0, w, h * 0.7, 2, kSteel);
      Box(im, 0, 1, w, 3, 1, kSteelLight);
      for (double x = 0; x < w; x += 4) Polygon(im, {{x, h * 0.68}, {x + 4, h * 0.68}, {x, h}}, kSteelDark);
      return;
    case 35:  // a seed
      Oval(im, w / 2, h / 2, 5.5, 3.5, Rgba(130, 88, 46), 0.6);
      Oval(im, w / 2 - 1.5, h / 2 - 1.5, 2.2, 1.2, Rgba(196, 154, 104), 0.6);
      return;
    case 36: {  // blossoms: three kinds of flower
      const int petals[3] = {5, 8, 6};
      const uint32_t petal[3] = {Rgba(240, 150, 190), Rgba(250, 248, 240), Rgba(172, 150, 236)};
      const uint32_t heart[3] = {Rgba(250, 214, 80), Rgba(240, 180, 40), Rgba(255, 246, 200)};
      int n = petals[frame % 3];
      for (int k = 0; k < n; ++k) {
        double a = 2 * kPi * k / n + frame * 0.3;
        double len = frame == 1 ? 22 : 17, wid = frame == 1 ? 6 : 11;
        Oval(im, w / 2 + std::cos(a) * len * 0.75, h / 2 + std::sin(a) * len * 0.75, len * 0.7, wid,
             Shade(petal[frame % 3], k % 2 ? 0.92 : 1), a);
      }
      Oval(im, w / 2, h / 2, 9, 9, heart[frame % 3]);
      Speckle(im, 36, 0.04, Alpha(Shade(heart[frame % 3], 0.7), 255));
      return;
    }
    case 37: {  // watering can, upright: 0 at rest, 1-4 pouring
      uint32_t body = Rgba(74, 150, 96);
      Ring(im, 29, 30, 16, 11, Shade(body, 0.8));
      Box(im, 10, 28, 46, 63, 6, body);
      Oval(im, 28, 29, 18, 4, Shade(body, 0.75));
      Stroke(im, 14, 34, 14, 58, 3, Mix(body, kWhite, 0.4));
      Stroke(im, 42, 52, 58, 30, 6, body);
      Oval(im, 59, 29, 5, 3.5, Shade(body, 0.7), -0.9);
      for (int k = 0; k < frame * 2; ++k) {
        double t = (k + frame * 0.5) / 8.0;
        Oval(im, 60 - k % 2 * 3, 34 + t * 28, 1.6, 2.6, Rgba(120, 180, 240, 230));
      }
      return;
    }
    case 39:  // a branch's leaf tuft, tinted by the leaf colour: a small leafy rounded cluster
      LeafyBlob(im, 0, 39, 12);
      return;
    case 45:  // the mouth: 0 closed, 1 open
      if (frame == 0) {
        std::vector<std::pair<double, double>> smile;
        for (double t = -1; t <= 1.001; t += 0.125) smile.push_back({w / 2 + t * 11, h / 2 + (1 - t * t) * 3 - 1});
        Path(im, smile, 3, Rgba(90, 34, 34));
      } else {
        Oval(im, w / 2, h / 2, 9, 6.5, Rgba(80, 22, 28));
        Oval(im, w / 2, h / 2 + 3, 5, 2.5, Rgba(226, 110, 120));
      }
      return;
    case 46: {  // a boulder, untinted: grey lobes lit from the top left
      const double lobes[5][4] = {{0.5, 0.55, 0.42, 0.38}, {0.34, 0.5, 0.28, 0.3}, {0.66, 0.46, 0.3, 0.32},
                                  {0.5, 0.36, 0.3, 0.26}, {0.58, 0.66, 0.3, 0.26}};
      for (const auto& l : lobes) Oval(im, l[0] * w, l[1] * h, l[2] * w + 2, l[3] * h + 2, Rgba(96, 94, 88));
      for (const auto& l : lobes) Oval(im, l[0] * w, l[1] * h, l[2] * w, l[3] * h, Rgba(152, 150, 142));
      Oval(im, w * 0.42, h * 0.36, w * 0.2, h * 0.14, Rgba(188, 186, 178), -0.3);
      Light(im, 0.25);
      Speckle(im, 46, 0.1, Rgba(110, 108, 100, 180));
      Speckle(im, 47, 0.05, Rgba(210, 208, 200, 180));
      return;
    }
    case 47:  // a leaf, tinted: 0 lying flat, 1 curled as it falls
      if (frame == 0) {
        Oval(im, w / 2, h / 2, 7, 3.6, kLeafMid, 0.6);
        Stroke(im, w / 2 - 4.5, h / 2 - 3, w / 2 + 4.5, h / 2 + 3, 1, kLeafDark);
      } else {
        Oval(im, w / 2, h / 2, 6.5, 2.2, kLeafLight, -0.4);
        Oval(im, w / 2 + 1, h / 2 + 1, 5, 1.2, kLeafDark, -0.4);
      }
      return;
    case 50:  // the big bush, standing on the ground, tinted
      LeafyBlob(im, frame, 50, 30);
      return;
    case 51:  // the bush
      LeafyBlob(im, frame, 51, 22);
      return;
    case 52:  // iron-fence panel: bars with spear tips between two rails
      for (double x = 5; x < w; x += 11) {
        Stroke(im, x, 8, x, h - 2, 3, kIron);
        Polygon(im, {{x - 3.5, 9}, {x, 1}, {x + 3.5, 9}}, kIron);
      }
      Box(im, 0, 12, w, 16, 1, kIron);
      Box(im, 0, h - 12, w, h - 8, 1, kIron);
      Stroke(im, 1, 13, w - 1, 13, 1, Rgba(90, 90, 98));
      return;
    case 53:  // the sign's painted board: two planks with nails
      Box(im, 0, 0, w, h, 3, Rgba(120, 84, 50));
      Box(im, 2, 2, w - 2, h / 2 - 1, 2, Rgba(214, 176, 118));
      Box(im, 2, h / 2 + 1, w - 2, h - 2, 2, Rgba(204, 166, 108));
      Recolour(im, [&](int x, int y, uint32_t p) { return Shade(p, 0.92 + 0.14 * Noise(x * 0.3, y * 3, 1, 53)); });
      for (double x : {6.0, w - 6}) {
        Oval(im, x, h / 4, 1.5, 1.5, kSteelDark);
        Oval(im, x, 3 * h / 4, 1.5, 1.5, kSteelDark);
      }
      return;
    case 54:  // a tyre lying flat, a layer of its tread (tinted per layer)
      Ring(im, w / 2, h / 2, w / 2 - 0.5, w * 0.25, Rgba(220, 220, 220));
      for (int k = 0; k < 24; ++k) {
        double a = 2 * kPi * k / 24;
        Stroke(im, w / 2 + std::cos(a) * w * 0.36, h / 2 + std::sin(a) * w * 0.36, w / 2 + std::cos(a) * (w / 2 - 2),
               h / 2 + std::sin(a) * (w / 2 - 2), 2, Rgba(170, 170, 170));
      }
      return;
    case 56:  // 0 a wheel's outer face (tyre, rim, spokes), 1 a tyre's front face
      Ring(im, w / 2, h / 2, w / 2 - 0.5, w * (frame == 0 ? 0.3 : 0.25), kRubber);
      Ring(im, w / 2, h / 2, w / 2 - 5, w / 2 - 7, kRubberLight);
      if (frame == 0) {
        Oval(im, w / 2, h / 2, w * 0.3 + 0.5, w * 0.3 + 0.5, kSteel);
        for (int k = 0; k < 5; ++k) {
          double a = 2 * kPi * k / 5;
          Stroke(im, w / 2, h / 2, w / 2 + std::cos(a) * w * 0.27, h / 2 + std::sin(a) * w * 0.27, 3, kSteelDark);
        }
        Oval(im, w / 2, h / 2, 5, 5, kSteelLight);
      } else {
        for (int k = 0; k < 16; ++k) {
          double a = 2 * kPi * (k + 0.5) / 16;
          Stroke(im, w / 2 + std::cos(a) * w * 0.28, h / 2 + std::sin(a) * w * 0.28, w / 2 + std::cos(a) * w * 0.4,
                 h / 2 + std::sin(a) * w * 0.4, 2.5, kRubberLight);
        }
      }
      return;
    case 57:  // a tyre's side: 0 the near side, 1 the far side
      Ring(im, w / 2, h / 2, w / 2 - 0.5, w * 0.25, frame == 0 ? kRubberLight : kRubber);
      Ring(im, w / 2, h / 2, w * 0.42, w * 0.38, frame == 0 ? kRubber : Shade(kRubber, 0.7));
      return;
    case 58:  // the go-kart's frame tube, stretched
      Box(im, 0, 0, w, h, 0, Rgba(150, 36, 30));
      Box(im, 0, 1, w, h - 2, 0, kRed);
      Box(im, 0, 2, w, 3, 0, Rgba(240, 130, 110));
      return;
    case 63:  // a foundation slab lying flat
      Box(im, 4, 6, w - 4, h - 6, 6, Rgba(120, 118, 112));
      Box(im, 6, 8, w - 6, h - 8, 5, Rgba(176, 174, 166));
      Speckle(im, 63, 0.12, Rgba(140, 138, 130, 200));
      Path(im, {{30, 20}, {44, 36}, {40, 52}, {58, 70}}, 1.5, Rgba(120, 118, 112));
      Path(im, {{96, 60}, {84, 72}, {90, 84}}, 1.5, Rgba(120, 118, 112));
      return;
    case 64:  // rope band on a beam, stretched: twisted strands
      Box(im, 0, 0, w, h, 3, Rgba(206, 176, 116));
      Recolour(im, [&](int x, int y, uint32_t p) {
        double t = std::fmod(x + 0.5 + (y + 0.5) * 0.6, 6.0);
        return t < 2 ? Shade(p, 0.72) : p;
      });
      return;
    case 70:
      Puppet(im, frame);
      return;
    case 71:
      PuppetHair(im, frame);
      return;
    default:
      Pebble(im);
      return;
  }
}

struct SpriteSpec {
  const char* name;
  int width, height, frames;
  int xOrigin, yOrigin;
};

// Sprites that are not the kit's: name, size, frames, origin.
SpriteSpec Spec(int index) {
  switch (index) {
    case 5: return {"spr_button_x", 64, 64, 2, 32, 32};
    case 7: return {"spr_mushroom_cap", 64, 32, 1, 32, 32};
    case 9: return {"spr_button_z", 64, 64, 2, 32, 32};
    case 11: return {"spr_crown_shadow", 256, 256, 4, 128, 128};
    case 12: return {"spr_crown_shadow_frames", 16, 16, 4, 8, 8};
    case 14: return {"spr_letter_sheet", 64, 48, 1, 32, 24};
    case 15: return {"spr_sand_patch", 128, 96, 1, 64, 48};
    case 16: return {"spr_end_face", 32, 32, 2, 16, 16};
    case 17: return {"spr_log_face", 64, 64, 3, 32, 32};
    case 18: return {"spr_bark_strip", 32, 8, 1, 16, 4};
    case 19: return {"spr_end_letter_sheet", 64, 48, 1, 32, 24};
    case 20: return {"spr_map_sheet", 64, 48, 4, 32, 24};
    case 21: return {"spr_car", 128, 64, 1, 64, 32};
    case 22: return {"spr_barrel_lid", 32, 32, 1, 16, 16};
    case 23: return {"spr_mailbox", 32, 32, 2, 16, 16};
    case 24: return {"spr_dig_spot", 128, 128, 1, 64, 64};
    case 26: return {"spr_hammer_head", 48, 24, 2, 24, 12};
    case 27: return {"spr_shovel_blade", 32, 40, 1, 16, 0};
    case 28: return {"spr_brush_head", 48, 16, 1, 0, 8};
    case 32: return {"spr_saw_blade", 64, 16, 1, 0, 8};
    case 33: return {"spr_log_quarter_start", 16, 26, 1, 0, 13};
    case 34: return {"spr_trunk_strip", 32, 64, 2, 16, 0};
    case 35: return {"spr_seed", 16, 16, 1, 8, 8};
    case 36: return {"spr_blossom", 64, 64, 3, 32, 32};
    case 37: return {"spr_watering_can", 64, 64, 5, 32, 64};
    case 39: return {"spr_leaf_tuft", 64, 64, 1, 32, 64};
    case 45: return {"spr_mouth", 32, 16, 2, 16, 8};
    case 46: return {"spr_boulder", 128, 96, 1, 64, 48};
    case 47: return {"spr_leaf", 16, 16, 2, 8, 8};
    case 48: return {"spr_sand_patch_round", 128, 96, 1, 64, 48};
    case 50: return {"spr_big_bush", 180, 140, 3, 90, 140};
    case 51: return {"spr_bush", 128, 100, 3, 64, 100};
    case 52: return {"spr_iron_fence", 64, 64, 1, 0, 0};
    case 53: return {"spr_sign_face", 64, 32, 1, 0, 0};
    case 54: return {"spr_tyre_flat", 64, 64, 1, 32, 32};
    case 56: return {"spr_wheel_face", 64, 64, 2, 32, 32};
    case 57: return {"spr_tyre_side", 64, 64, 2, 32, 32};
    case 58: return {"spr_kart_bar", 32, 8, 1, 16, 4};
    case 59: return {"spr_letter_screen", 384, 288, 5, 192, 144};
    case 60: return {"spr_end_letter_screen", 384, 288, 1, 192, 144};
    case 61: return {"spr_map_screen", 384, 288, 4, 192, 144};
    case 63: return {"spr_foundation", 128, 96, 1, 64, 48};
    case 64: return {"spr_rope_band", 16, 32, 1, 8, 16};
    case 67: return {"spr_letter_icon", 64, 48, 2, 32, 24};
    case 68: return {"spr_talkie_prompt", 64, 64, 1, 32, 32};
    case 70: return {"spr_puppet", 256, 384, 4, 128, 384};
    case 71: return {"spr_puppet_hair", 256, 384, 4, 128, 384};
    default: break;
  }
  static std::string names[72];
  names[index] = "spr_unused_" + std::to_string(index);
  return {names[index].c_str(), 16, 16, 1, 8, 8};
}

// The painting's sums round to nearest whatever mode the caller's thread
// was left in (a test program's drivers may change it), so every caller gets
// the same bytes: the mode and the floating-point flags are the caller's
// again once the painting ends.
class NearestRounding {
 public:
  NearestRounding() {
    std::feholdexcept(&caller_);
    std::fesetround(FE_TONEAREST);
  }
  ~NearestRounding() { std::fesetenv(&caller_); }
  NearestRounding(const NearestRounding&) = delete;
  NearestRounding& operator=(const NearestRounding&) = delete;

 private:
  std::fenv_t caller_;
};

}  // namespace

std::vector<SpriteArt> GameSprites() {
  const NearestRounding rounding;
  std::vector<SpriteArt> sprites(72);
  // The kit: white, frame 0 drawn, origin at the centre (the half discs at
  // the middle of their straight edge).
  struct Kit {
    int index, radius;
    bool half;
  };
  for (Kit k : {Kit{1, 8, false}, {2, 16, false}, {3, 32, false}, {4, 64, false}, {8, 128, false},
                {10, 256, false}, {6, 64, true}, {13, 256, true}}) {
    SpriteArt& s = sprites[static_cast<size_t>(k.index)];
    s.name = k.half ? (k.radius == 64 ? "spr_circle_half" : "spr_circle_half_hires")
                    : "spr_circle_" + std::to_string(k.radius);
    s.xOrigin = k.radius;
    s.yOrigin = k.radius;
    s.frames = {k.half ? HalfDisc(k.radius) : Disc(k.radius)};
  }
  SpriteArt& line = sprites[0];
  line.name = "spr_line";
  line.xOrigin = line.yOrigin = 1;
  line.frames = {Image(2, 2)};
  std::fill(line.frames[0].pixels.begin(), line.frames[0].pixels.end(), kWhite);
  line.frames[0].paintedBy = kByBox;

  for (int i = 0; i < 72; ++i) {
    SpriteArt& s = sprites[static_cast<size_t>(i)];
    if (!s.frames.empty()) continue;
    SpriteSpec spec = Spec(i);
    s.name = spec.name;
    s.xOrigin = spec.xOrigin;
    s.yOrigin = spec.yOrigin;
    for (int f = 0; f < spec.frames; ++f) {
      Image im(spec.width, spec.height);
      Paint(i, im, f);
      s.frames.push_back(std::move(im));
    }
  }
  return sprites;
}

namespace {

// A bush of the splash: overlapping leafy lobes in the play's greens, darker
// at the back and lit from the top left, standing on its base line.
void SplashBush(Image& im, double cx, double base, double size, uint32_t seed) {
  const uint32_t edge = Rgba(24, 40, 28), back = Rgba(39, 64, 45), front = Rgba(62, 98, 64), lit = Rgba(96, 138, 84);
  struct Lobe {
    double x, y, r;
  };
  std::vector<Lobe> lobes;
  for (int k = 0; k < 11; ++k) {
    double a = kPi * (1.05 + 0.9 * Random01(k, 0, seed)), d = 0.35 + 0.6 * std::sqrt(Random01(k, 1, seed));
    lobes.push_back({cx + std::cos(a) * d * size, base - size * 0.45 + std::sin(a) * d * size * 0.55,
                     size * (0.28 + 0.12 * Random01(k, 2, seed))});
  }
  for (int k = 0; k < 4; ++k) lobes.push_back({cx + (k - 1.5) * size * 0.45, base - size * 0.22, size * 0.3});
  std::stable_sort(lobes.begin(), lobes.end(), [](const Lobe& a, const Lobe& b) { return a.y < b.y; });
  Oval(im, cx, base, size * 1.15, size * 0.22, Alpha(kShadow, 110));
  for (const Lobe& l : lobes) Oval(im, l.x, l.y, l.r + 2, l.r * 0.9 + 2, edge);
  for (const Lobe& l : lobes) {
    double depth = std::clamp((l.y - (base - size)) / size, 0.0, 1.0);
    Oval(im, l.x, l.y, l.r, l.r * 0.9, Mix(back, front, 0.35 + 0.5 * (1 - depth)));
    Oval(im, l.x - l.r * 0.25, l.y - l.r * 0.3, l.r * 0.5, l.r * 0.38, Mix(front, lit, 0.6));
  }
  for (int k = 0; k < 40; ++k) {
    double a = Random01(k, 5, seed) * 2 * kPi, d = std::sqrt(Random01(k, 6, seed)) * size;
    Oval(im, cx + std::cos(a) * d, base - size * 0.5 + std::sin(a) * d * 0.5, 4, 2,
         Random01(k, 7, seed) < 0.5 ? back : lit, Random01(k, 8, seed) * kPi);
  }
}

// One of the two gardeners, seen from above as in play: a shirt of their
// colour, arms out to the beam they carry, a round head of hair.
void SplashGardener(Image& im, double cx, double cy, double s, uint32_t shirt, double reach) {
  Oval(im, cx + 3 * s, cy + 10 * s, 17 * s, 8 * s, Alpha(kShadow, 120));
  for (int side : {-1, 1}) Stroke(im, cx, cy - 2 * s, cx + reach * s, cy - 8 * s + side * 5 * s, 7 * s, Shade(shirt, 0.85));
  Box(im, cx - 13 * s, cy - 16 * s, cx + 13 * s, cy + 10 * s, 11 * s, shirt);
  Oval(im, cx - 4 * s, cy - 8 * s, 6 * s, 5 * s, Shade(shirt, 1.15));
  Oval(im, cx, cy - 20 * s, 12 * s, 11 * s, Rgba(91, 73, 45));
  Oval(im, cx - 4 * s, cy - 24 * s, 5 * s, 3 * s, Rgba(128, 104, 66), -0.4);
}

// A sheep: a woolly cloud of small discs, a dark face and ears.
void SplashSheep(Image& im, double cx, double cy, double s, uint32_t seed) {
  Oval(im, cx + 4 * s, cy + 14 * s, 30 * s, 9 * s, Alpha(kShadow, 110));
  Oval(im, cx, cy, 28 * s, 18 * s, Rgba(206, 204, 190));
  for (int k = 0; k < 14; ++k) {
    double a = 2 * kPi * k / 14 + Random01(k, 0, seed) * 0.3;
    Oval(im, cx + std::cos(a) * 22 * s, cy + std::sin(a) * 13 * s, 9 * s, 8 * s, Rgba(226, 224, 212));
  }
  Oval(im, cx - 4 * s, cy - 4 * s, 18 * s, 10 * s, Rgba(246, 244, 234));
  Oval(im, cx + 30 * s, cy - 2 * s, 10 * s, 8 * s, Rgba(58, 50, 46));
  Oval(im, cx + 27 * s, cy - 10 * s, 5 * s, 3 * s, Rgba(58, 50, 46), 0.6);
  Oval(im, cx + 27 * s, cy + 6 * s, 5 * s, 3 * s, Rgba(58, 50, 46), -0.6);
}

}  // namespace

Image GameSplash(int width, int height) {
  const NearestRounding rounding;
  Image im(width, height);
  const double w = width, h = height, s = h / 540.0;
  // The garden's dark ground, mottled.
  const uint32_t ground = Rgba(29, 47, 33), meadow = Rgba(201, 204, 120);
  Box(im, 0, 0, w, h, 0, ground);
  Recolour(im, [&](int x, int y, uint32_t p) { return Shade(p, 0.9 + 0.2 * Noise(x, y, 40 * s, 3)); });
  // The meadow in the middle: a soft-edged clearing made of broad ovals.
  const double clearing[][4] = {{0.50, 0.58, 0.36, 0.30}, {0.28, 0.66, 0.20, 0.22}, {0.72, 0.64, 0.22, 0.24},
                                {0.44, 0.40, 0.20, 0.16}, {0.62, 0.80, 0.26, 0.16}};
  for (const auto& c : clearing) Oval(im, c[0] * w, c[1] * h, c[2] * w, c[3] * h, meadow);
  Recolour(im, [&](int x, int y, uint32_t p) {
    return p == meadow ? Shade(p, 0.95 + 0.1 * Noise(x, y, 24 * s, 5)) : p;
  });
  // A fence along the back of the clearing: posts and two rails.
  const uint32_t post = Rgba(153, 104, 70), postDark = Rgba(104, 70, 46);
  for (double y : {0.36, 0.42}) Stroke(im, w * 0.34, h * y, w * 0.66, h * (y - 0.05), 5 * s, postDark);
  for (int k = 0; k < 4; ++k) {
    double x = w * (0.34 + 0.32 * k / 3), top = h * (0.30 - 0.05 * k / 3);
    Box(im, x - 6 * s, top, x + 6 * s, top + 60 * s, 4 * s, post);
    Oval(im, x, top + 2 * s, 6 * s, 4 * s, kWoodPale);
  }
  // A tree at the right: its trunk, then its crown and the crown's shadow.
  Oval(im, w * 0.83, h * 0.62, 110 * s, 36 * s, Alpha(kShadow, 120));
  Box(im, w * 0.83 - 14 * s, h * 0.30, w * 0.83 + 14 * s, h * 0.62, 6 * s, post);
  Stroke(im, w * 0.83 - 4 * s, h * 0.34, w * 0.83 - 4 * s, h * 0.58, 3 * s, postDark);
  SplashBush(im, w * 0.83, h * 0.36, 120 * s, 21);
  // Bushes framing the picture.
  SplashBush(im, w * 0.10, h * 0.40, 110 * s, 7);
  SplashBush(im, w * 0.20, h * 1.02, 130 * s, 9);
  SplashBush(im, w * 0.62, h * 1.06, 100 * s, 13);
  SplashBush(im, w * 0.97, h * 0.98, 90 * s, 17);
  SplashBush(im, w * 0.42, h * 0.12, 90 * s, 19);
  // The two gardeners carrying a beam between them, and a sheep beside.
  const double beamY = h * 0.56;
  Oval(im, w * 0.49, beamY + 6 * s, w * 0.15, 8 * s, Alpha(kShadow, 70));
  Stroke(im, w * 0.34, beamY - 2 * s, w * 0.64, beamY - 10 * s, 12 * s, Rgba(170, 120, 80));
  Stroke(im, w * 0.34, beamY - 5 * s, w * 0.64, beamY - 13 * s, 3 * s, Rgba(206, 160, 112));
  SplashGardener(im, w * 0.38, beamY + 10 * s, s * 1.6, Rgba(219, 100, 68), 22);
  SplashGardener(im, w * 0.60, beamY + 4 * s, s * 1.6, Rgba(101, 191, 189), -22);
  SplashSheep(im, w * 0.24, h * 0.60, s * 1.3, 31);
  // The game's orange marker, as on the title screen.
  Oval(im, w * 0.5, h * 0.80, 12 * s, 12 * s, Rgba(236, 140, 60));
  return im;
}

PackedPages PackPages(const std::vector<const Image*>& images) {
  constexpr int kGap = 2;
  // Tallest first, on shelves; ties keep their order, so the layout is the
  // same on every run.
  std::vector<size_t> order(images.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return images[a]->height > images[b]->height; });
  PackedPages out;
  out.entries.resize(images.size());
  int x = kGap, y = kGap, shelf = 0;
  auto newPage = [&] {
    out.pages.emplace_back(kPageWidth, kPageHeight);
    x = kGap;
    y = kGap;
    shelf = 0;
  };
  newPage();
  for (size_t i : order) {
    const Image& im = *images[i];
    if (im.width + 2 * kGap > kPageWidth || im.height + 2 * kGap > kPageHeight)
      throw std::length_error("an image is larger than a texture page");
    if (x + im.width + kGap > kPageWidth) {
      x = kGap;
      y += shelf + kGap;
      shelf = 0;
    }
    if (y + im.height + kGap > kPageHeight) newPage();
    Image& page = out.pages.back();
    for (int r = 0; r < im.height; ++r)
      std::copy_n(&im.pixels[static_cast<size_t>(r) * im.width], im.width, &page.At(x, y + r));
    out.entries[i] = datafile::WholeImageEntry(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                               static_cast<int16_t>(im.width), static_cast<int16_t>(im.height),
                                               static_cast<int16_t>(out.pages.size() - 1));
    x += im.width + kGap;
    shelf = std::max(shelf, im.height);
  }
  return out;
}

}  // namespace gamegen
