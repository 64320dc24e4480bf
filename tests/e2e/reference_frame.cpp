// reference_frame.cpp -- paints a fixture's room back to front into a
// room-sized canvas, then samples it through the view into the window.
#include "tests/e2e/reference_frame.h"

#include <algorithm>

namespace e2e {

namespace {

using datafile::DrawFixture;
using datafile::FixtureImage;

constexpr uint32_t kOpaque = 0xFF000000u;

int Wrap(int v, int n) { return ((v % n) + n) % n; }

// Paints image at (x, y) of the canvas, clipped to it; pick(dx, dy) names
// the image pixel shown at (x + dx, y + dy).
template <class Pick>
void Paint(Frame& canvas, int x, int y, int w, int h, Pick pick) {
  for (int dy = 0; dy < h; ++dy)
    for (int dx = 0; dx < w; ++dx) {
      int cx = x + dx, cy = y + dy;
      if (cx < 0 || cy < 0 || cx >= canvas.width || cy >= canvas.height) continue;
      canvas.At(cx, cy) = pick(dx, dy) | kOpaque;
    }
}

void PaintImage(Frame& canvas, const FixtureImage& image, int x, int y) {
  Paint(canvas, x, y, image.width, image.height, [&](int dx, int dy) { return image.At(dx, dy); });
}

void PaintInstance(Frame& canvas, const DrawFixture& f, const datafile::FixtureInstance& n) {
  const datafile::FixtureSprite& s = f.sprites[static_cast<size_t>(f.objects[static_cast<size_t>(n.object)].sprite)];
  PaintImage(canvas, s.image, n.x - s.xOrigin, n.y - s.yOrigin);
}

// An image repeated in the tiled directions from (x, y) (once where not
// tiled) over the whole canvas.
void PaintRepeated(Frame& canvas, const FixtureImage& image, int x, int y, bool htiled, bool vtiled) {
  for (int cy = 0; cy < canvas.height; ++cy)
    for (int cx = 0; cx < canvas.width; ++cx) {
      int ix = cx - x, iy = cy - y;
      if (htiled) ix = Wrap(ix, image.width);
      if (vtiled) iy = Wrap(iy, image.height);
      if (ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
      canvas.At(cx, cy) = image.At(ix, iy) | kOpaque;
    }
}

// Cell words: the index in the low 19 bits (0 empty), then mirror, flip and
// a quarter turn. The turned tile shows the tile's column dy in its row dx,
// read from the bottom.
void PaintTilemap(Frame& canvas, const DrawFixture& f, const datafile::FixtureLayer& l) {
  const datafile::FixtureBackground& set = f.backgrounds[static_cast<size_t>(l.tileset)];
  const int tw = set.tileWidth, th = set.tileHeight;
  for (int row = 0; row < l.mapHeight; ++row)
    for (int col = 0; col < l.mapWidth; ++col) {
      uint32_t word = l.cells[static_cast<size_t>(row) * l.mapWidth + col];
      uint32_t index = word & 0x7FFFF;
      if (index == 0 || index >= set.tiles.size()) continue;
      uint32_t tile = set.tiles[index];
      if (tile == 0) continue;
      const int left = static_cast<int>(tile % set.columns) * (tw + 2 * set.borderX) + set.borderX;
      const int top = static_cast<int>(tile / set.columns) * (th + 2 * set.borderY) + set.borderY;
      const bool mirror = word & 0x10000000u, flip = word & 0x20000000u, rotate = word & 0x40000000u;
      Paint(canvas, l.x + col * tw, l.y + row * th, tw, th, [&](int dx, int dy) {
        int sx = rotate ? dy : dx;
        int sy = rotate ? th - 1 - dx : dy;
        if (mirror) sx = tw - 1 - sx;
        if (flip) sy = th - 1 - sy;
        return set.image.At(left + sx, top + sy);
      });
    }
}

void PaintLayers(Frame& canvas, const DrawFixture& f) {
  std::vector<const datafile::FixtureLayer*> order;
  for (const datafile::FixtureLayer& l : f.layers) order.push_back(&l);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->depth > b->depth; });
  for (const datafile::FixtureLayer* l : order) switch (l->kind) {
      case datafile::FixtureLayer::Background:
        PaintRepeated(canvas, f.sprites[static_cast<size_t>(l->sprite)].image, l->x, l->y, l->htiled, l->vtiled);
        break;
      case datafile::FixtureLayer::Tilemap:
        PaintTilemap(canvas, f, *l);
        break;
      case datafile::FixtureLayer::Sprites:
        for (const datafile::FixtureLayer::SpriteElement& e : l->sprites) {
          const datafile::FixtureSprite& s = f.sprites[static_cast<size_t>(e.sprite)];
          PaintImage(canvas, s.image, l->x + e.x - s.xOrigin, l->y + e.y - s.yOrigin);
        }
        break;
      case datafile::FixtureLayer::Instances:
        for (int i : l->instances) PaintInstance(canvas, f, f.instances[static_cast<size_t>(i)]);
        break;
    }
}

// Without layers: the background slot, then tiles and instances from the
// greatest depth. Instances of one depth go in reverse placement order
// (the later placed is drawn first); a tile goes before an instance only
// when it is strictly deeper.
void PaintLegacy(Frame& canvas, const DrawFixture& f) {
  if (f.legacyBackground >= 0)
    PaintRepeated(canvas, f.backgrounds[static_cast<size_t>(f.legacyBackground)].image, f.legacyX, f.legacyY,
                  f.legacyHTiled, f.legacyVTiled);
  struct Item {
    int depth;
    bool tile;
    int order;  // instances: minus the placement index; tiles: their index
    size_t index;
  };
  std::vector<Item> items;
  for (size_t i = 0; i < f.instances.size(); ++i)
    items.push_back({f.objects[static_cast<size_t>(f.instances[i].object)].depth, false, -static_cast<int>(i), i});
  for (size_t i = 0; i < f.tiles.size(); ++i) items.push_back({f.tiles[i].depth, true, static_cast<int>(i), i});
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.depth != b.depth) return a.depth > b.depth;
    if (a.tile != b.tile) return !a.tile;
    return a.order < b.order;
  });
  for (const Item& item : items) {
    if (!item.tile) {
      PaintInstance(canvas, f, f.instances[item.index]);
      continue;
    }
    const datafile::FixtureTile& t = f.tiles[item.index];
    const FixtureImage& image = f.backgrounds[static_cast<size_t>(t.background)].image;
    Paint(canvas, t.x, t.y, t.width, t.height, [&](int dx, int dy) { return image.At(t.left + dx, t.top + dy); });
  }
}

}  // namespace

Frame ReferenceFrame(const DrawFixture& f, bool withGui) {
  Frame room;
  room.width = f.roomWidth;
  room.height = f.roomHeight;
  room.pixels.assign(static_cast<size_t>(room.width) * room.height, f.roomColour | kOpaque);
  if (f.secondGeneration) PaintLayers(room, f);
  else PaintLegacy(room, f);

  // The port shows the view's rectangle scaled to its size; the window
  // outside the port stays black.
  Frame window;
  window.width = f.windowWidth;
  window.height = f.windowHeight;
  window.pixels.assign(static_cast<size_t>(window.width) * window.height, kOpaque);
  const datafile::FixtureView& v = f.view;
  for (int y = v.portY; y < v.portY + v.portH && y < window.height; ++y)
    for (int x = v.portX; x < v.portX + v.portW && x < window.width; ++x) {
      int rx = v.viewX + (x - v.portX) * v.viewW / v.portW;
      int ry = v.viewY + (y - v.portY) * v.viewH / v.portH;
      bool inside = rx >= 0 && ry >= 0 && rx < room.width && ry < room.height;
      window.At(x, y) = inside ? room.At(rx, ry) : (f.roomColour | kOpaque);
    }
  if (withGui && f.guiSprite >= 0)
    PaintImage(window, f.sprites[static_cast<size_t>(f.guiSprite)].image, f.guiX, f.guiY);
  return window;
}

}  // namespace e2e
