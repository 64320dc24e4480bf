// draw_fixture_game.cpp -- the two drawing fixtures and their data files.
#include "tools/datafile/draw_fixture_game.h"

#include <optional>
#include <stdexcept>

#include "tools/datafile/bgnd_writer.h"
#include "tools/datafile/code_writer.h"
#include "tools/datafile/data_file_writer.h"
#include "tools/datafile/header_writer.h"
#include "tools/datafile/object_writer.h"
#include "tools/datafile/room_layer_writer.h"
#include "tools/datafile/room_writer.h"
#include "tools/datafile/sprt_writer.h"
#include "tools/datafile/tpag_writer.h"
#include "tools/datafile/txtr_writer.h"

namespace datafile {

// Describes two small test scenes, one with room layers and one with legacy backgrounds and tiles,
// and turns either into a complete data file. Each scene is plain data: images, objects, instances
// and a view, plus probes that pair a window pixel with the colour expected there. Lists refer to
// each other by position, so their order matters throughout. WriteDrawFixture packs the images
// onto one texture page, then writes the chunks in turn, carrying the page entry offsets into the
// sprite and background records.
const char* const kFixtureCodeNames[kFixtureRowCount] = {"osl_DrawFixture_Pass", "osl_DrawFixture_Draw",
                                                         "osl_DrawFixture_Gui"};

namespace {

// Red is the lowest byte and alpha is full: Rgb(0x10, 0x20, 0x40) is 0xFF402010, the same byte
// order as the room colours below.
constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | (b << 16) | (g << 8) | r; }

// Event types and subtypes of the draw passes.
constexpr uint32_t kDraw = 8;
constexpr uint32_t kDrawNormal = 0, kDrawGui = 64, kDrawBegin = 72, kDrawEnd = 73, kGuiBegin = 74, kGuiEnd = 75,
                   kPreDraw = 76, kPostDraw = 77;
// Tilemap cell flags.
constexpr uint32_t kMirror = 0x10000000u, kFlip = 0x20000000u, kRotate = 0x40000000u;
// Never drawn: the unused tile 0 and the borders of the tileset.
constexpr uint32_t kUnused = Rgb(255, 0, 255);

// Every draw pass recorded; Draw draws the instance itself and GUI draws
// the fixture's GUI sprite.
std::vector<FixtureObject::Event> AllPasses() {
  // Draw and GUI get rows of their own; the other six passes share one, so that code has to tell
  // them apart by the event it runs for.
  return {{kDraw, kPreDraw, kFixtureRowPass},   {kDraw, kDrawBegin, kFixtureRowPass},
          {kDraw, kDrawNormal, kFixtureRowDraw}, {kDraw, kDrawEnd, kFixtureRowPass},
          {kDraw, kPostDraw, kFixtureRowPass},  {kDraw, kGuiBegin, kFixtureRowPass},
          {kDraw, kDrawGui, kFixtureRowGui},     {kDraw, kGuiEnd, kFixtureRowPass}};
}
// Leaves out Draw itself, since an object with its own Draw event is no longer drawn by default;
// the probes expect these objects' sprites to appear.
std::vector<FixtureObject::Event> BeginAndEnd() {
  return {{kDraw, kDrawBegin, kFixtureRowPass}, {kDraw, kDrawEnd, kFixtureRowPass}};
}

// A tileset image: tiles of tw x th with borders around each cell, laid
// out in columns; tile 0 and the borders hold the unused colour.
FixtureImage TilesetImage(int tw, int th, int bx, int by, int columns, const std::vector<FixtureImage>& tiles) {
  // Rounds up so a partly filled last row still gets space: 4 tiles in 2 columns give 5 / 2 = 2
  // rows, 5 tiles give 3.
  int rows = static_cast<int>((tiles.size() + columns - 1) / columns);
  FixtureImage image = FlatImage(columns * (tw + 2 * bx), rows * (th + 2 * by), kUnused);
  // Starts at 1 because the caller passes an image without pixels for tile 0, which must not be
  // read.
  for (size_t n = 1; n < tiles.size(); ++n) {
    // The border is added once to step inside the cell: tile 3 in 2 columns of 18-pixel cells is
    // in column 1, row 1, and starts at 1 * 18 + 1 = 19 both ways.
    int x0 = static_cast<int>(n % columns) * (tw + 2 * bx) + bx;
    int y0 = static_cast<int>(n / columns) * (th + 2 * by) + by;
    for (int y = 0; y < th; ++y)
      for (int x = 0; x < tw; ++x) image.pixels[static_cast<size_t>(y0 + y) * image.width + x0 + x] = tiles[n].At(x, y);
  }
  return image;
}

// Places the images on one page left to right in rows, two pixels apart.
struct PagePlacement {
  int width = 256, height = 256;
  std::vector<uint32_t> pixels;
  std::vector<PageEntry> entries;
};
// Entries come out in the order of the images given, which is how WriteDrawFixture finds each
// image's entry again. Pixels no image covers stay 0.
PagePlacement Pack(const std::vector<const FixtureImage*>& images) {
  PagePlacement page;
  page.pixels.assign(static_cast<size_t>(page.width) * page.height, 0);
  int x = 0, y = 0, rowHeight = 0;
  for (const FixtureImage* image : images) {
    // A new row starts below the tallest image of the finished one. An image that ends exactly at
    // the right edge still fits.
    if (x + image->width > page.width) {
      x = 0;
      y += rowHeight + 2;
      rowHeight = 0;
    }
    // The width is checked again because an image wider than the page stays too wide even at x 0;
    // without either test the copy below would write outside the page.
    if (image->width > page.width || y + image->height > page.height)
      throw std::length_error("draw fixture: the images do not fit on one page");
    for (int r = 0; r < image->height; ++r)
      for (int c = 0; c < image->width; ++c)
        page.pixels[static_cast<size_t>(y + r) * page.width + x + c] = image->At(c, r);
    // The narrowing casts keep their values, since the check above bounds them by the page size of
    // 256.
    page.entries.push_back(WholeImageEntry(static_cast<int16_t>(x), static_cast<int16_t>(y),
                                           static_cast<int16_t>(image->width), static_cast<int16_t>(image->height), 0));
    x += image->width + 2;
    if (image->height > rowHeight) rowHeight = image->height;
  }
  return page;
}

}  // namespace

FixtureImage FlatImage(int w, int h, uint32_t colour) {
  FixtureImage image;
  image.width = w;
  image.height = h;
  image.pixels.assign(static_cast<size_t>(w) * h, colour);
  return image;
}

FixtureImage QuadrantImage(int w, int h, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br) {
  FixtureImage image = FlatImage(w, h, 0);
  // Rounds up, so an odd size gives its middle column and row to the left and top quadrants: width
  // 5 splits into 3 and 2.
  int hw = (w + 1) / 2, hh = (h + 1) / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.pixels[static_cast<size_t>(y) * w + x] = y < hh ? (x < hw ? tl : tr) : (x < hw ? bl : br);
  return image;
}

// Window 320 x 240; the view shows the room from (32, 16) at scale 1.
// Layers from the deepest: a band of spr_band repeated across the room at
// y 40-51 (offset 5, 40); a 6 x 4 tilemap at (48, 24) whose cells name
// tiles through the tile table, some mirrored, flipped or rotated, some
// empty; spr_star at (130, 76); obj_a (origin at its centre) at (150, 80),
// obj_b at (24, 100) cut by the view's left edge, obj_rec at (200, 45) on
// the band; and on a front layer obj_front at (142, 84) over obj_a and the
// star.
DrawFixture LayeredDrawFixture() {
  DrawFixture f;
  f.secondGeneration = true;
  f.windowWidth = 320;
  f.windowHeight = 240;
  f.roomWidth = 400;
  f.roomHeight = 300;
  f.roomColour = 0x402010;  // shown as Rgb(0x10, 0x20, 0x40)
  f.view = {32, 16, 320, 240, 0, 0, 320, 240};

  // These values index f.sprites, so both lists must keep the same order; objects, layers and
  // probes all refer to sprites through them.
  enum { kBand, kA, kB, kRec, kFront, kStar, kGui };
  f.sprites = {
      {"spr_band", QuadrantImage(24, 12, Rgb(200, 40, 40), Rgb(40, 200, 40), Rgb(40, 40, 200), Rgb(200, 200, 40)),
                   0, 0},
      {"spr_a", QuadrantImage(20, 16, Rgb(250, 128, 0), Rgb(0, 128, 250), Rgb(128, 250, 0), Rgb(250, 0, 128)), 10, 8},
      {"spr_b", QuadrantImage(16, 16, Rgb(90, 10, 10), Rgb(10, 90, 10), Rgb(10, 10, 90), Rgb(90, 90, 10)), 0, 0},
      {"spr_rec", QuadrantImage(12, 12, Rgb(255, 255, 255), Rgb(160, 160, 160), Rgb(96, 96, 96), Rgb(32, 32, 32)),
                  0, 0},
      {"spr_front", QuadrantImage(24, 24, Rgb(0, 255, 255), Rgb(255, 255, 0), Rgb(170, 0, 255), Rgb(0, 170, 85)), 0, 0},
      {"spr_star", QuadrantImage(16, 16, Rgb(255, 90, 90), Rgb(90, 255, 90), Rgb(90, 90, 255), Rgb(230, 230, 150)),
                   0, 0},
      {"spr_gui", QuadrantImage(10, 10, Rgb(20, 220, 220), Rgb(220, 20, 220), Rgb(220, 220, 20), Rgb(20, 20, 20)),
                  0, 0},
  };
  // The empty first image keeps list positions equal to tile numbers, so tiles[3] is tile 3 in the
  // probes too.
  std::vector<FixtureImage> tiles = {
      FixtureImage(),
      QuadrantImage(16, 16, Rgb(140, 20, 60), Rgb(20, 140, 60), Rgb(60, 20, 140), Rgb(140, 140, 60)),   // tile 1
      QuadrantImage(16, 16, Rgb(230, 120, 30), Rgb(30, 230, 120), Rgb(120, 30, 230), Rgb(230, 30, 120)),  // tile 2
      QuadrantImage(16, 16, Rgb(70, 200, 200), Rgb(200, 70, 200), Rgb(200, 200, 70), Rgb(70, 70, 200)),   // tile 3
  };
  FixtureBackground tileset;
  tileset.name = "bg_tileset";
  tileset.tileWidth = tileset.tileHeight = 16;
  tileset.borderX = tileset.borderY = 1;
  tileset.columns = 2;
  tileset.image = TilesetImage(16, 16, 1, 1, 2, tiles);
  // The table is deliberately no identity mapping in effect: a cell value used directly as a tile
  // number would show the wrong colours at the probes.
  tileset.tiles = {0, 3, 1, 2};  // cell index 1 shows tile 3, 2 tile 1, 3 tile 2
  f.backgrounds = {tileset};

  // Positions in f.objects, stored in the instances as their object numbers, so reordering one
  // list without the other changes what is placed.
  enum { kObjA, kObjB, kObjRec, kObjFront };
  f.objects = {
      {"obj_a", kA, 200, {}},
      {"obj_b", kB, 200, {}},
      {"obj_rec", kRec, 200, AllPasses()},
      {"obj_front", kFront, -100, BeginAndEnd()},
  };
  f.instances = {
      {kObjA, 150, 80, 100001},
      {kObjB, 24, 100, 100002},
      {kObjRec, 200, 45, 100003},
      {kObjFront, 142, 84, 100004},
  };

  FixtureLayer band;
  band.kind = FixtureLayer::Background;
  band.name = "Background";
  band.id = 1;
  band.depth = 500;
  band.x = 5;
  band.y = 40;
  band.sprite = kBand;
  band.htiled = true;
  FixtureLayer map;
  map.kind = FixtureLayer::Tilemap;
  map.name = "Tiles";
  map.id = 2;
  map.depth = 400;
  map.x = 48;
  map.y = 24;
  map.tileset = 0;
  map.mapWidth = 6;
  map.mapHeight = 4;
  // Stored row by row, six cells to a row, with the flags combined into the index. The cell in row
  // 1, column 1 is index 3 rotated; index 3 names tile 2.
  map.cells = {1, 2, 0, 3, 1 | kMirror, 2 | kFlip,
               0, 3 | kRotate, 1 | kMirror | kFlip, 0, 2, 0,
               3, 0, 2 | kRotate | kMirror, 1, 0, 3 | kFlip,
               2, 1, 0, 0, 3, 1 | kRotate};
  FixtureLayer assets;
  assets.kind = FixtureLayer::Sprites;
  assets.name = "Assets";
  assets.id = 3;
  assets.depth = 300;
  assets.sprites = {{kStar, 130, 76}};
  FixtureLayer instances;
  instances.kind = FixtureLayer::Instances;
  instances.name = "Instances";
  instances.id = 4;
  instances.depth = 200;
  // Positions in f.instances, not instance ids; WriteDrawFixture turns them into ids.
  instances.instances = {0, 1, 2};
  FixtureLayer front;
  front.kind = FixtureLayer::Instances;
  front.name = "Front";
  front.id = 5;
  front.depth = -100;
  front.instances = {3};
  f.layers = {band, map, assets, instances, front};

  f.guiSprite = kGui;
  f.guiX = 290;
  f.guiY = 210;

  // Window = room - (32, 16).
  const FixtureSprite* s = f.sprites.data();
  // Points lie a little inside a single-coloured quadrant, so one corner pixel stands for all of
  // it. Window (109, 64) is room (141, 80); obj_a's sprite starts at (150 - 10, 80 - 8) = (140,
  // 72), so this is its pixel (1, 8), in the bottom left quadrant. Window (34, 37) is room (66,
  // 53), the bottom left of the rotated cell, where a clockwise quarter turn brings the tile's
  // bottom right.
  f.probes = {
      {268, 184, Rgb(0x10, 0x20, 0x40), "room colour"},
      {8, 25, s[kBand].image.At(0, 0), "band, left half of a repeat"},
      {14, 25, s[kBand].image.At(23, 0), "band, right half of a repeat"},
      {18, 10, tiles[3].At(0, 0), "cell 1 shows tile 3"},
      {82, 10, tiles[3].At(15, 0), "mirrored cell: the tile's right half on the left"},
      {98, 10, tiles[1].At(0, 15), "flipped cell: the tile's bottom half on top"},
      {34, 37, tiles[2].At(15, 15), "rotated cell"},
      {50, 10, Rgb(0x10, 0x20, 0x40), "empty cell over the room colour"},
      {18, 26, s[kBand].image.At(23, 0), "empty cell over the band"},
      {100, 62, s[kStar].image.At(0, 0), "sprite element over the tilemap"},
      {109, 64, s[kA].image.At(0, 15), "instance over the sprite element"},
      {118, 70, s[kFront].image.At(0, 0), "front layer over the instance layer"},
      {1, 85, s[kB].image.At(15, 0), "instance cut by the view's left edge"},
      {169, 30, s[kRec].image.At(0, 0), "instance drawn by its Draw event over the band"},
      {110, 58, s[kA].image.At(0, 0), "instance over the tilemap"},
  };
  return f;
}

// Window 320 x 240; the view shows the room's (40, 30, 160, 120) at twice
// the size. Background slot 0 repeats bg_strip across the room at y 50-61;
// legacy tiles at depths 50 (tied with obj_tied: the tile goes over it),
// 1000 (under every instance) and -50 (over obj_near); instances at depths
// 100 (two of obj_far, one cut by the view's corner), 50, 0 (obj_rec, drawn
// by its Draw event) and -10.
DrawFixture LegacyDrawFixture() {
  DrawFixture f;
  f.secondGeneration = false;
  f.windowWidth = 320;
  f.windowHeight = 240;
  f.roomWidth = 256;
  f.roomHeight = 192;
  f.roomColour = 0x103020;  // shown as Rgb(0x20, 0x30, 0x10)
  // A 160 x 120 area shown in a 320 x 240 port, so each room pixel covers 2 x 2 window pixels.
  f.view = {40, 30, 160, 120, 0, 0, 320, 240};

  // Positions in f.sprites, as in the layered fixture; the two lists must stay in step.
  enum { kFar, kTied, kNear, kRec, kGui };
  f.sprites = {
      {"spr_far", QuadrantImage(20, 20, Rgb(250, 60, 60), Rgb(60, 250, 60), Rgb(60, 60, 250), Rgb(250, 250, 60)), 0, 0},
      {"spr_tied", QuadrantImage(16, 16, Rgb(120, 0, 0), Rgb(0, 120, 0), Rgb(0, 0, 120), Rgb(120, 120, 0)), 0, 0},
      {"spr_near", QuadrantImage(16, 16, Rgb(255, 160, 0), Rgb(0, 160, 255), Rgb(160, 255, 0), Rgb(255, 0, 160)), 8, 8},
      {"spr_rec", QuadrantImage(12, 12, Rgb(255, 255, 255), Rgb(160, 160, 160), Rgb(96, 96, 96), Rgb(32, 32, 32)),
                  0, 0},
      {"spr_gui", QuadrantImage(12, 12, Rgb(20, 220, 220), Rgb(220, 20, 220), Rgb(220, 220, 20), Rgb(20, 20, 20)),
                  0, 0},
  };
  FixtureImage left = QuadrantImage(16, 16, Rgb(180, 90, 20), Rgb(20, 180, 90), Rgb(90, 20, 180), Rgb(180, 20, 90));
  FixtureImage right =
      QuadrantImage(16, 16, Rgb(60, 140, 220), Rgb(220, 60, 140), Rgb(140, 220, 60), Rgb(220, 140, 60));
  FixtureBackground strip{"bg_strip", QuadrantImage(16, 12, Rgb(100, 100, 220), Rgb(220, 100, 100),
                                                    Rgb(100, 220, 100), Rgb(220, 220, 220)),
                          0, 0, 0, 0, 0, {}};
  // One sheet holding both tile images side by side, left in columns 0-15 and right in 16-31; the
  // legacy tiles cut their parts out by pixel position.
  FixtureBackground parts{"bg_tiles", FlatImage(32, 16, 0), 0, 0, 0, 0, 0, {}};
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x)
      parts.image.pixels[static_cast<size_t>(y) * 32 + x] = x < 16 ? left.At(x, y) : right.At(x - 16, y);
  f.backgrounds = {strip, parts};
  // Position of bg_strip in f.backgrounds; a negative value would mean no background slot is
  // filled.
  f.legacyBackground = 0;
  f.legacyX = 4;
  f.legacyY = 50;
  f.legacyHTiled = true;

  enum { kObjFar, kObjTied, kObjNear, kObjRec };
  f.objects = {
      {"obj_far", kFar, 100, {}},
      {"obj_tied", kTied, 50, {}},
      {"obj_near", kNear, -10, BeginAndEnd()},
      {"obj_rec", kRec, 0, AllPasses()},
  };
  f.instances = {
      {kObjFar, 94, 64, 100001},
      {kObjTied, 52, 46, 100002},
      {kObjNear, 150, 104, 100003},
      {kObjRec, 70, 52, 100004},
      {kObjFar, 190, 140, 100005},
  };
  // The third tile takes only the 8 x 8 part from (4, 4) of the sheet, which spans the middle of
  // the left image and so shows 4 x 4 pixels of each quadrant.
  f.tiles = {
      {1, 16, 0, 16, 16, 60, 40, 50, 10000001},
      {1, 0, 0, 16, 16, 100, 70, 1000, 10000002},
      {1, 4, 4, 8, 8, 150, 100, -50, 10000003},
  };

  f.guiSprite = kGui;
  f.guiX = 4;
  f.guiY = 220;

  // Window = (room - (40, 30)) x 2.
  const FixtureSprite* s = f.sprites.data();
  // Window (44, 40) is room (62, 50), where the tile at (60, 40) and obj_tied at (52, 46) overlap;
  // it shows the tile's pixel (2, 10), bottom left. Window (28, 56) is room (54, 58), left of and
  // below that tile, so obj_tied shows. Window (144, 108) is room (112, 84), one row below
  // obj_far, which ends at y 83, so the deep tile shows.
  f.probes = {
      {280, 20, Rgb(0x20, 0x30, 0x10), "room colour"},
      {10, 42, strip.image.At(15, 0), "background strip, right half"},
      {100, 56, strip.image.At(0, 11), "background strip, bottom left"},
      {44, 40, right.At(0, 15), "tile over the instance of the same depth"},
      {28, 56, s[kTied].image.At(0, 15), "instance where the tied tile is not"},
      {64, 46, s[kRec].image.At(0, 0), "nearer instance drawn by its Draw event over the tile"},
      {124, 84, s[kFar].image.At(0, 0), "instance over the deep tile"},
      {144, 108, left.At(15, 15), "deep tile"},
      {224, 144, left.At(0, 0), "near tile part over the instance"},
      {208, 136, s[kNear].image.At(0, 0), "instance with its origin at the centre"},
      {310, 230, s[kFar].image.At(0, 0), "instance cut by the view's corner"},
  };
  return f;
}

// The page entries must be written before the sprites and backgrounds, whose records hold their
// offsets. Without events both the code chunk and the objects' event lists are left out, so no
// event names a missing row.
std::vector<uint8_t> WriteDrawFixture(const DrawFixture& f, bool withEvents) {
  DataFileWriter w;
  HeaderSpec header;
  header.version = 15;
  header.majorVersion = f.secondGeneration ? 2 : 1;
  header.width = static_cast<uint32_t>(f.windowWidth);
  header.height = static_cast<uint32_t>(f.windowHeight);
  // The fixtures number instances from 100001 without gaps, so base plus count is the highest id
  // in use: 4 instances give 100004. Tiles follow the same scheme from 10000001.
  header.lastInstanceId = 100000 + static_cast<uint32_t>(f.instances.size());
  header.lastTileId = 10000000 + static_cast<uint32_t>(f.tiles.size());
  header.roomOrder = {0};
  WriteHeaderChunk(w, header);

  if (withEvents) {
    std::vector<CodeEntrySpec> code(kFixtureRowCount);
    // Each entry has a single zero word as its body. Its table position is the row number the
    // objects' events store, so the names must stay in row order.
    for (uint32_t i = 0; i < kFixtureRowCount; ++i) code[i] = {kFixtureCodeNames[i], {0}, 0, 0, 0, 0, true};
    WriteCodeChunk(w, code);
  }

  // One page: the sprites' images, then the backgrounds'.
  std::vector<const FixtureImage*> images;
  for (const FixtureSprite& s : f.sprites) images.push_back(&s.image);
  for (const FixtureBackground& b : f.backgrounds) images.push_back(&b.image);
  PagePlacement page = Pack(images);
  // One offset per image in packing order: sprites first, then backgrounds.
  std::vector<uint32_t> entryAt = WriteTPAG(w, page.entries);
  WriteTXTR(w, {PNGPage(page.pixels, page.width, page.height)}, f.secondGeneration);

  std::vector<std::optional<SpriteRecord>> sprites;
  for (size_t i = 0; i < f.sprites.size(); ++i) {
    const FixtureSprite& s = f.sprites[i];
    SpriteRecord r;
    r.name = s.name;
    r.width = s.image.width;
    r.height = s.image.height;
    // The bounding box edges are inclusive, so a sprite 24 pixels wide ends at 23.
    r.right = r.width - 1;
    r.bottom = r.height - 1;
    r.collisionKind = 0;
    r.xOrigin = s.xOrigin;
    r.yOrigin = s.yOrigin;
    r.frames = {entryAt[i]};
    sprites.push_back(r);
  }
  WriteSPRT(w, sprites, f.secondGeneration);

  std::vector<BackgroundRecord> backgrounds;
  for (size_t i = 0; i < f.backgrounds.size(); ++i) {
    const FixtureBackground& b = f.backgrounds[i];
    BackgroundRecord r;
    r.name = b.name;
    // Skips the sprites' entries: with five sprites, background 1 uses entry 6.
    r.pageEntry = entryAt[f.sprites.size() + i];
    // A tile table is what marks a tileset; a background without one keeps the record's default
    // tileset fields.
    if (!b.tiles.empty()) {
      r.tilesetFormat = 2;
      r.tileWidth = b.tileWidth;
      r.tileHeight = b.tileHeight;
      r.borderX = b.borderX;
      r.borderY = b.borderY;
      r.columns = b.columns;
      r.framesPerTile = 1;
      r.tileCount = static_cast<int32_t>(b.tiles.size());
      r.tiles = b.tiles;
    }
    backgrounds.push_back(r);
  }
  WriteBackgroundChunk(w, backgrounds);

  std::vector<ObjectRecord> objects;
  for (const FixtureObject& o : f.objects) {
    ObjectRecord r;
    r.name = o.name;
    r.sprite = static_cast<uint32_t>(o.sprite);
    r.depth = o.depth;
    if (withEvents)
      for (const FixtureObject::Event& e : o.events) r.events.push_back({e.type, e.subtype, e.row});
    objects.push_back(r);
  }
  WriteObjects(w, objects, header.version);

  RoomRecord room;
  room.name = f.secondGeneration ? "rm_layers" : "rm_legacy";
  room.width = f.roomWidth;
  room.height = f.roomHeight;
  room.speed = 60;
  room.colour = f.roomColour;
  room.showColour = true;
  room.flags = 1;  // views enabled
  // Both lists get eight slots, though at most the first background and only the first view are
  // filled in.
  room.backgrounds.resize(8);
  room.views.resize(8);
  RoomViewRecord& view = room.views[0];
  view.visible = true;
  view.viewX = f.view.viewX;
  view.viewY = f.view.viewY;
  view.viewW = f.view.viewW;
  view.viewH = f.view.viewH;
  view.portX = f.view.portX;
  view.portY = f.view.portY;
  view.portW = f.view.portW;
  view.portH = f.view.portH;
  for (const FixtureInstance& n : f.instances) {
    RoomInstanceRecord r;
    r.x = n.x;
    r.y = n.y;
    r.object = n.object;
    r.id = n.id;
    room.instances.push_back(r);
  }
  if (f.legacyBackground >= 0) {
    RoomBackgroundRecord& b = room.backgrounds[0];
    b.visible = true;
    b.index = f.legacyBackground;
    b.x = f.legacyX;
    b.y = f.legacyY;
    b.tileH = f.legacyHTiled;
    b.tileV = f.legacyVTiled;
  }
  for (const FixtureTile& t : f.tiles)
    room.tiles.push_back({t.x, t.y, t.background, t.left, t.top, t.width, t.height, t.depth, t.id, 1, 1, 0xFFFFFFFF});
  if (f.secondGeneration) {
    // Combined with the views bit rather than replacing it, which gives 0x20001.
    room.flags |= 2 << 16;  // the record carries layers
    std::vector<RoomLayerRecord> layers;
    for (const FixtureLayer& l : f.layers) {
      RoomLayerRecord r;
      r.name = l.name;
      r.id = l.id;
      r.depth = l.depth;
      r.x = static_cast<float>(l.x);
      r.y = static_cast<float>(l.y);
      // The type number written must agree with the fields filled in; the layer's other fields
      // keep their defaults.
      switch (l.kind) {
        case FixtureLayer::Background:
          r.type = 1;
          r.bgSprite = l.sprite;
          r.bgHTiled = l.htiled;
          r.bgVTiled = l.vtiled;
          break;
        case FixtureLayer::Instances:
          r.type = 2;
          // Turns a position into the id the room's instance list carries: position 3 of the
          // layered fixture becomes 100004. The position is not range-checked.
          for (int i : l.instances) r.instances.push_back(f.instances[static_cast<size_t>(i)].id);
          break;
        case FixtureLayer::Sprites:
          r.type = 3;
          for (const FixtureLayer::SpriteElement& s : l.sprites) {
            RoomSpriteAssetRecord a;
            // Numbered by the elements already added, so names are distinct within a layer,
            // starting at sprite_0, but repeat across layers.
            a.name = "sprite_" + std::to_string(r.sprites.size());
            a.sprite = s.sprite;
            a.x = s.x;
            a.y = s.y;
            r.sprites.push_back(a);
          }
          break;
        case FixtureLayer::Tilemap:
          r.type = 4;
          r.tileset = l.tileset;
          r.mapWidth = l.mapWidth;
          r.mapHeight = l.mapHeight;
          // Cells pass through with their flags; the list has to hold mapWidth * mapHeight values,
          // 24 for the 6 x 4 map.
          r.tileData = l.cells;
          break;
      }
      layers.push_back(r);
    }
    room.layers = RoomLayers(std::move(layers));
  }
  WriteRoomChunk(w, {room});
  // Must come last, because the names written so far are still zero offsets until the string pool
  // is placed.
  return w.Finish();
}

}  // namespace datafile
