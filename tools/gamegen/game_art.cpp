// game_art.cpp -- the game's sprites, painted at build time: the drawing
// kit's white anti-aliased discs, half discs and line block exactly, every
// other index a simple shape of its role's size, frame count and origin,
// marked with its index and frame; and the texture-page packer.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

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

void Rect(Image& im, int x0, int y0, int x1, int y1, uint32_t colour) {
  for (int y = std::max(0, y0); y < std::min(im.height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(im.width, x1); ++x) Blend(im, x, y, colour);
}

// A one-pixel frame around the image, so a placeholder's extent shows.
void Outline(Image& im, uint32_t colour) {
  Rect(im, 0, 0, im.width, 1, colour);
  Rect(im, 0, im.height - 1, im.width, im.height, colour);
  Rect(im, 0, 0, 1, im.height, colour);
  Rect(im, im.width - 1, 0, im.width, im.height, colour);
}

// Digits 0-9 and letters X and Z in a 3x5 grid, rows top to bottom, bit 2
// the left column.
int Glyph(char c, int row) {
  static const int kDigits[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7},
                                     {5, 5, 7, 1, 1}, {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2},
                                     {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};
  static const int kX[5] = {5, 5, 2, 5, 5}, kZ[5] = {7, 1, 2, 4, 7}, kHash[5] = {5, 7, 5, 7, 5};
  if (c >= '0' && c <= '9') return kDigits[c - '0'][row];
  if (c == 'X') return kX[row];
  if (c == 'Z') return kZ[row];
  return kHash[row];
}

void Text(Image& im, int x, int y, int scale, const std::string& text, uint32_t colour) {
  for (char c : text) {
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (Glyph(c, row) & (4 >> col)) Rect(im, x + col * scale, y + row * scale, x + (col + 1) * scale,
                                             y + (row + 1) * scale, colour);
    x += 4 * scale;
  }
}

// The index (and frame) of a placeholder in its top-left corner, as large
// as fits.
void Mark(Image& im, int index, int frame, int frames) {
  std::string text = std::to_string(index);
  if (frames > 1) text += "#" + std::to_string(frame);
  int scale = std::max(1, std::min((im.width - 2) / (4 * static_cast<int>(text.size())), (im.height - 2) / 6));
  scale = std::min(scale, 8);
  Text(im, 1 + scale / 2, 1 + scale / 2, scale, text, Rgba(20, 20, 20, 230));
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

enum class Shape { Disc, Ellipse, Dome, Rect, Card, Rings, Soft, Button, Blob, Puppet, Blank };

struct SpriteSpec {
  const char* name;
  int width, height, frames;
  int xOrigin, yOrigin;
  Shape shape;
  uint32_t colour;
  char letter = 0;  // button pictures: the key they show
};

constexpr uint32_t kGrey = Rgba(190, 190, 190), kDark = Rgba(10, 10, 10, 150), kPaper = Rgba(240, 230, 200),
                   kSand = Rgba(220, 200, 150), kWood = Rgba(170, 120, 70), kGreen = Rgba(90, 160, 70),
                   kBrown = Rgba(120, 80, 40), kPink = Rgba(240, 150, 190), kBlue = Rgba(120, 170, 230),
                   kRubber = Rgba(50, 50, 50), kRed = Rgba(200, 60, 50), kStone = Rgba(150, 150, 140),
                   kUnused = Rgba(255, 0, 255);

// Sprites that are not the kit's: index, role, size, frames, origin.
SpriteSpec Placeholder(int index) {
  switch (index) {
    case 5: return {"spr_button_x", 64, 64, 2, 32, 32, Shape::Button, kGrey, 'X'};
    case 7: return {"spr_mushroom_cap", 64, 32, 1, 32, 32, Shape::Dome, kRed};
    case 9: return {"spr_button_z", 64, 64, 2, 32, 32, Shape::Button, kGrey, 'Z'};
    case 11: return {"spr_crown_shadow", 256, 256, 4, 128, 128, Shape::Soft, kDark};
    case 12: return {"spr_crown_shadow_frames", 16, 16, 4, 8, 8, Shape::Rect, kGrey};
    case 14: return {"spr_letter_sheet", 64, 48, 1, 32, 24, Shape::Card, kPaper};
    case 15: return {"spr_sand_patch", 128, 96, 1, 64, 48, Shape::Ellipse, kSand};
    case 16: return {"spr_end_face", 32, 32, 2, 16, 16, Shape::Rings, kWood};
    case 17: return {"spr_log_face", 64, 64, 3, 32, 32, Shape::Rings, kWood};
    case 18: return {"spr_bark_strip", 32, 8, 1, 16, 4, Shape::Rect, kBrown};
    case 19: return {"spr_end_letter_sheet", 64, 48, 1, 32, 24, Shape::Card, kPaper};
    case 20: return {"spr_map_sheet", 64, 48, 4, 32, 24, Shape::Card, kSand};
    case 21: return {"spr_car", 128, 64, 1, 64, 32, Shape::Rect, kBlue};
    case 22: return {"spr_barrel_lid", 32, 32, 1, 16, 16, Shape::Rings, kWood};
    case 23: return {"spr_mailbox", 32, 32, 2, 16, 16, Shape::Rect, kRed};
    case 24: return {"spr_dig_spot", 128, 128, 1, 64, 64, Shape::Ellipse, kBrown};
    case 26: return {"spr_hammer_head", 48, 24, 2, 24, 12, Shape::Rect, kStone};
    case 27: return {"spr_shovel_blade", 32, 40, 1, 16, 0, Shape::Rect, kStone};
    case 28: return {"spr_brush_head", 48, 16, 1, 0, 8, Shape::Rect, kBrown};
    case 32: return {"spr_saw_blade", 64, 16, 1, 0, 8, Shape::Rect, kStone};
    case 33: return {"spr_log_quarter_start", 16, 26, 1, 0, 13, Shape::Dome, kBrown};
    case 34: return {"spr_trunk_strip", 32, 64, 2, 16, 0, Shape::Rect, kBrown};
    case 35: return {"spr_seed", 16, 16, 1, 8, 8, Shape::Ellipse, kBrown};
    case 36: return {"spr_blossom", 64, 64, 3, 32, 32, Shape::Blob, kPink};
    case 37: return {"spr_watering_can", 64, 64, 5, 32, 64, Shape::Rect, kBlue};
    case 39: return {"spr_leaf_tuft", 64, 64, 1, 32, 64, Shape::Blob, kWhite};
    case 45: return {"spr_mouth", 32, 16, 2, 16, 8, Shape::Ellipse, kRed};
    case 46: return {"spr_boulder", 128, 96, 1, 64, 48, Shape::Blob, kStone};
    case 47: return {"spr_leaf", 16, 16, 2, 8, 8, Shape::Ellipse, kWhite};
    case 48: return {"spr_sand_patch_round", 128, 96, 1, 64, 48, Shape::Ellipse, kSand};
    case 50: return {"spr_big_bush", 180, 140, 3, 90, 140, Shape::Blob, kGreen};
    case 51: return {"spr_bush", 128, 100, 3, 64, 100, Shape::Blob, kGreen};
    case 52: return {"spr_iron_fence", 64, 64, 1, 0, 0, Shape::Rect, kRubber};
    case 53: return {"spr_sign_face", 64, 32, 1, 0, 0, Shape::Card, kWood};
    case 54: return {"spr_tyre_flat", 64, 64, 1, 32, 32, Shape::Rings, kRubber};
    case 56: return {"spr_wheel_face", 64, 64, 2, 32, 32, Shape::Rings, kRubber};
    case 57: return {"spr_tyre_side", 64, 64, 2, 32, 32, Shape::Rings, kRubber};
    case 58: return {"spr_kart_bar", 32, 8, 1, 16, 4, Shape::Rect, kRed};
    case 59: return {"spr_letter_screen", 384, 288, 5, 192, 144, Shape::Card, kPaper};
    case 60: return {"spr_end_letter_screen", 384, 288, 1, 192, 144, Shape::Card, kPaper};
    case 61: return {"spr_map_screen", 384, 288, 4, 192, 144, Shape::Card, kSand};
    case 63: return {"spr_foundation", 128, 96, 1, 64, 48, Shape::Rect, kStone};
    case 64: return {"spr_rope_band", 16, 32, 1, 8, 16, Shape::Rect, kSand};
    case 67: return {"spr_letter_icon", 64, 48, 2, 32, 24, Shape::Card, kPaper};
    case 68: return {"spr_talkie_prompt", 64, 64, 1, 32, 32, Shape::Button, kGrey, 'X'};
    case 70: return {"spr_puppet", 256, 384, 4, 128, 384, Shape::Puppet, kPink};
    case 71: return {"spr_puppet_hair", 256, 384, 4, 128, 384, Shape::Puppet, kBrown};
    default: break;
  }
  static std::string names[72];
  names[index] = "spr_unused_" + std::to_string(index);
  return {names[index].c_str(), 16, 16, 1, 8, 8, Shape::Blank, kUnused};
}

Image Paint(const SpriteSpec& s, int index, int frame) {
  Image im(s.width, s.height);
  double w = s.width, h = s.height;
  switch (s.shape) {
    case Shape::Ellipse:
      Ellipse(im, w / 2, h / 2, w / 2, h / 2, s.colour);
      break;
    case Shape::Dome:
      Ellipse(im, w / 2, h, w / 2, h, s.colour, h);
      break;
    case Shape::Rect:
    case Shape::Blank:
      Rect(im, 0, 0, s.width, s.height, s.colour);
      break;
    case Shape::Card:
      Rect(im, 0, 0, s.width, s.height, s.colour);
      for (int y = s.height / 6; y < s.height * 5 / 6; y += std::max(4, s.height / 8))
        Rect(im, s.width / 8, y, s.width * 7 / 8, y + std::max(1, s.height / 48), Rgba(90, 80, 60));
      if (frame > 0) Ellipse(im, w * 0.75, h * 0.7, h / 8, h / 8, kRed);  // a goal mark or a map quarter
      break;
    case Shape::Rings:
      for (int k = 0; k < 4; ++k) {
        double r = (w / 2) * (1 - k * 0.22);
        uint32_t c = k % 2 ? Rgba(((s.colour & 255) * 3) / 4, (((s.colour >> 8) & 255) * 3) / 4,
                                  (((s.colour >> 16) & 255) * 3) / 4)
                           : s.colour;
        Ellipse(im, w / 2, h / 2, r, r * h / w, c);
      }
      break;
    case Shape::Soft:
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
          double d = std::hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / (w / 2);
          if (d < 1) im.At(x, y) = WithAlpha(s.colour, 1 - d * d);
        }
      break;
    case Shape::Button:
      if (frame == 0)
        Rect(im, 4, 4, s.width - 4, s.height - 4, s.colour);
      else
        Ellipse(im, w / 2, h / 2, w / 2 - 2, h / 2 - 2, Rgba(80, 180, 90));
      Text(im, s.width / 2 - 9, s.height / 2 - 15, 6, std::string(1, s.letter), Rgba(30, 30, 30));
      return im;
    case Shape::Blob:
      // A few overlapping lobes, shifted per frame so frames differ.
      for (int k = 0; k < 5; ++k) {
        double a = (k * 72 + frame * 25) * M_PI / 180;
        Ellipse(im, w / 2 + std::cos(a) * w / 5, h * 0.55 + std::sin(a) * h / 6, w / 4, h / 4, s.colour);
      }
      break;
    case Shape::Puppet:
      Ellipse(im, w / 2, h * 0.7, w * 0.3, h * 0.28, s.colour);
      Ellipse(im, w / 2, h * 0.28 - frame * 4, w * 0.22, w * 0.22, s.colour);
      break;
    case Shape::Disc:
      break;
  }
  Outline(im, Rgba(40, 40, 40, 200));
  Mark(im, index, frame, s.frames);
  return im;
}

}  // namespace

std::vector<SpriteArt> GameSprites() {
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

  for (int i = 0; i < 72; ++i) {
    SpriteArt& s = sprites[static_cast<size_t>(i)];
    if (!s.frames.empty()) continue;
    SpriteSpec spec = Placeholder(i);
    s.name = spec.name;
    s.xOrigin = spec.xOrigin;
    s.yOrigin = spec.yOrigin;
    for (int f = 0; f < spec.frames; ++f) s.frames.push_back(Paint(spec, i, f));
  }
  return sprites;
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
