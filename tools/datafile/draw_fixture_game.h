// draw_fixture_game.h -- two small games for drawing whole frames, described
// as plain data and written as data files: a second-generation room with a
// background layer, a tilemap layer, a sprite element and instance layers,
// and a first-generation room without layers with a legacy background,
// legacy tiles and instances at several depths. Each is seen through one
// view. Every image is opaque and made of flat colours, every position is a
// whole number, so the frame a fixture shows can be painted exactly on the
// CPU from the same description the writer used.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace datafile {

// Pixels 0xAABBGGRR (red in the low byte), rows top to bottom.
struct FixtureImage {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A w x h image split into four flat quadrants (top-left, top-right,
// bottom-left, bottom-right); the left and top halves take the odd pixel.
FixtureImage QuadrantImage(int w, int h, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br);
FixtureImage FlatImage(int w, int h, uint32_t colour);

struct FixtureSprite {
  std::string name;
  FixtureImage image;
  int xOrigin = 0, yOrigin = 0;
};

// A background resource; in second-generation data with tileset fields: tile
// n of the image lies at column n mod columns, row n div columns, each cell
// surrounded by the borders. The tile table has one frame per tile.
struct FixtureBackground {
  std::string name;
  FixtureImage image;
  int tileWidth = 0, tileHeight = 0, borderX = 0, borderY = 0, columns = 0;
  std::vector<uint32_t> tiles;  // tile table; empty: not a tileset
};

// The code rows the fixture's events call (the test binds compiled
// functions to these names).
enum FixtureCodeRow : uint32_t { kFixtureRowPass, kFixtureRowDraw, kFixtureRowGui, kFixtureRowCount };
extern const char* const kFixtureCodeNames[kFixtureRowCount];

struct FixtureObject {
  struct Event {
    uint32_t type, subtype;
    FixtureCodeRow row;
  };
  std::string name;
  int sprite = -1;
  int depth = 0;
  std::vector<Event> events;
};

struct FixtureInstance {
  int object = 0;
  int x = 0, y = 0;
  int id = 0;
};

struct FixtureView {
  int viewX = 0, viewY = 0, viewW = 0, viewH = 0;
  int portX = 0, portY = 0, portW = 0, portH = 0;
};

// A layer of a second-generation room.
struct FixtureLayer {
  enum Kind { Background, Instances, Tilemap, Sprites };
  struct SpriteElement {
    int sprite = 0, x = 0, y = 0;
  };
  Kind kind = Background;
  std::string name;
  int id = 0, depth = 0;
  int x = 0, y = 0;  // the layer's offset
  // Background: a sprite drawn from the layer's offset, repeated across
  // the room in the tiled directions.
  int sprite = -1;
  bool htiled = false, vtiled = false;
  // Instances: indices into DrawFixture::instances.
  std::vector<int> instances;
  // Tilemap: a tileset (background index) and mapWidth x mapHeight words.
  int tileset = -1, mapWidth = 0, mapHeight = 0;
  std::vector<uint32_t> cells;
  // Sprites: elements placed relative to the layer's offset.
  std::vector<SpriteElement> sprites;
};

// A legacy tile of a first-generation room: a part of a background.
struct FixtureTile {
  int background = 0;
  int left = 0, top = 0, width = 0, height = 0;
  int x = 0, y = 0, depth = 0, id = 0;
};

// A point of the window and the colour the frame shows there, stated by
// hand from the fixture's layout (for checks that have no reference image).
struct FixtureProbe {
  int x = 0, y = 0;
  uint32_t colour = 0;
  std::string what;
};

struct DrawFixture {
  bool secondGeneration = true;
  int windowWidth = 0, windowHeight = 0;
  int roomWidth = 0, roomHeight = 0;
  uint32_t roomColour = 0;  // 0x00BBGGRR
  FixtureView view;
  std::vector<FixtureSprite> sprites;
  std::vector<FixtureBackground> backgrounds;
  std::vector<FixtureObject> objects;
  std::vector<FixtureInstance> instances;  // in placement order
  // Second generation.
  std::vector<FixtureLayer> layers;
  // First generation: background slot 0, drawn from (x, y), and the tiles.
  int legacyBackground = -1;
  int legacyX = 0, legacyY = 0;
  bool legacyHTiled = false, legacyVTiled = false;
  std::vector<FixtureTile> tiles;
  // Drawn by the GUI event of the object that has one: a sprite at a
  // window position; -1 for none.
  int guiSprite = -1, guiX = 0, guiY = 0;
  std::vector<FixtureProbe> probes;  // none of them under the GUI sprite
};

// The second-generation fixture (layers) and the first-generation one.
DrawFixture LayeredDrawFixture();
DrawFixture LegacyDrawFixture();

// The data file; withEvents false leaves every object without events and
// the file without code, as a game without compiled code (every instance
// then draws its sprite by default and nothing draws in the GUI).
std::vector<uint8_t> WriteDrawFixture(const DrawFixture& fixture, bool withEvents);

}  // namespace datafile
