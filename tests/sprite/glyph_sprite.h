// glyph_sprite.h -- a sprite for sprite fonts, loaded into the sprite table
// from a written data file: "spr_glyphs" of n frames of w x h, frame i cut
// from its own w-wide column of one page (trimmed to a part of the column
// when asked); and the glyphs read back from the quads the batch draws on
// the headless device: frame, top-left corner, scales, angle, corner colours
// and alpha.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "engine/sprite/sprite.h"
#include "sprite_test_file.h"
#include "tests/draw/sprite_builtins_capture.h"

namespace glyphtest {

// The visible columns [left, right) of a frame.
struct Extent {
  int left, right;
};

// The sprite file; extent gives each frame's visible columns (the whole
// frame when empty).
inline spritetest::SpriteFile GlyphSpriteFile(int frames, int w, int h,
                                              const std::function<Extent(int)>& extent = {}) {
  spritetest::SpriteFile f;
  f.pages.push_back(datafile::PNGPage(std::vector<uint32_t>(static_cast<size_t>(frames) * w * h, spritetest::kWhite),
                                      frames * w, h));
  std::vector<int> entries;
  for (int i = 0; i < frames; ++i) {
    const Extent e = extent ? extent(i) : Extent{0, w};
    datafile::PageEntry entry = datafile::WholeImageEntry(static_cast<int16_t>(i * w + e.left), 0,
                                                          static_cast<int16_t>(e.right - e.left),
                                                          static_cast<int16_t>(h), 0);
    entry.xOffset = static_cast<int16_t>(e.left);
    entry.originalWidth = static_cast<int16_t>(w);
    f.entries.push_back(entry);
    entries.push_back(i);
  }
  f.AddSprite(spritetest::Record("spr_glyphs", w, h, 0, 0), entries);
  return f;
}

struct Glyph {
  int frame;
  float x, y, xscale, yscale, angle;
  uint32_t colour[4];  // 0x00BBGGRR: top left, top right, bottom right, bottom left
  float alpha;
};

// Captures the quads drawn while installed and reads them back as glyphs of
// an untrimmed glyph sprite of frames of w x h (origin at the top left).
class GlyphCapture {
 public:
  GlyphCapture(int w, int h) : w_(w), h_(h) {}
  void Install() {
    CSprite::ms_ignoreCull = true;
    capture_.Install();
  }
  void Remove() {
    capture_.Remove();
    CSprite::ms_ignoreCull = false;
  }
  void Clear() { capture_.Take(); }
  // The glyphs drawn since the last take, in drawing order.
  std::vector<Glyph> Take() {
    const std::vector<drawtest::Vert> v = capture_.Take();
    std::vector<Glyph> out;
    for (size_t q = 0; q + 6 <= v.size(); q += 6) {
      // Vertices TL, TR, BR, BR, BL, TL; the frame's column gives its u.
      const drawtest::Vert &tl = v[q], &tr = v[q + 1], &br = v[q + 2], &bl = v[q + 4];
      const float du = tr.u - tl.u;
      Glyph g{};
      g.frame = du > 0 ? static_cast<int>(std::lround(tl.u / du)) : -1;
      g.x = tl.x;
      g.y = tl.y;
      g.xscale = std::hypot(tr.x - tl.x, tr.y - tl.y) / static_cast<float>(w_);
      g.yscale = std::hypot(bl.x - tl.x, bl.y - tl.y) / static_cast<float>(h_);
      g.angle = static_cast<float>(std::atan2(-(tr.y - tl.y), tr.x - tl.x) * 180.0 / 3.14159265358979323846);
      const drawtest::Vert* corners[4] = {&tl, &tr, &br, &bl};
      for (int c = 0; c < 4; ++c) g.colour[c] = corners[c]->colour & 0xFFFFFFu;
      g.alpha = static_cast<float>(tl.colour >> 24) / 255.0f;
      out.push_back(g);
    }
    return out;
  }

 private:
  int w_, h_;
  drawtest::VertexCapture capture_;
};

}  // namespace glyphtest
