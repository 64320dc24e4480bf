// Vector sprites: the reader over every header form and version, refusal of
// damaged data, run codes, gradient sampling and bitmap kinds; drawing on
// the headless device read back against pixels worked out independently
// here (a frame with nested clip layers, tiling, the scripted mask
// sequence); point tests against shapes; ".qxs" files through the run-time
// loader.
#include <malloc.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/console.h"
#include "engine/data/full_path.h"
#include "engine/data/load_save.h"
#include "engine/data/save_paths.h"
#include "engine/gfx/texture_table.h"
#include "engine/sprite/sprite.h"
#include "engine/sprite/sprite_table.h"
#include "engine/sprite/vector_data.h"
#include "image_fixtures.h"
#include "sprite_test_file.h"
#include "support/address_cap.h"
#include "tests/gfx/gfx_fixture.h"
#include "tools/datafile/vector_writer.h"

using namespace spritetest;
using datafile::VectorArt;
using datafile::VectorFrame;
using datafile::VectorItem;
using datafile::VectorMesh;
using datafile::VectorObject;

namespace {

constexpr float kTw = 20.0f;  // twips a pixel

// A shape item of one axis-aligned rectangle (pixels) in one solid colour.
VectorItem Rect(int charId, float x0, float y0, float x1, float y1, uint32_t colour) {
  VectorItem it;
  it.type = 1;
  it.charId = charId;
  datafile::VectorSubShape s;
  datafile::VectorFill f;
  f.kind = 1;
  f.colour = colour;
  s.fills.push_back(f);
  VectorMesh m;
  m.fillStyle = 0;
  m.fillVerts = {x0 * kTw, y0 * kTw, x1 * kTw, y0 * kTw, x1 * kTw, y1 * kTw, x0 * kTw, y1 * kTw};
  m.fillTris = {0, 1, 2, 2, 3, 0};
  s.meshes.push_back(m);
  it.subshapes.push_back(s);
  return it;
}

VectorObject Place(int dictIndex, int depth, int clipDepth = 0) {
  VectorObject o;
  o.dictIndex = dictIndex;
  o.depth = depth;
  o.clipDepth = clipDepth;
  return o;
}

VectorArt OneFrame(std::vector<VectorItem> items, std::vector<VectorObject> objects, float w, float h) {
  VectorArt art;
  art.items = std::move(items);
  art.bounds[1] = w * kTw;
  art.bounds[3] = h * kTw;
  VectorFrame f;
  f.objects = std::move(objects);
  art.frames.push_back(f);
  return art;
}

bool Read(const std::vector<uint8_t>& bytes, SWF_Data* out, std::string* why = nullptr) {
  return SWF_Read(bytes.data(), bytes.size(), out, why);
}

// ---- the reader, without a device

TEST(VectorData, HeaderFormsAndMeshWordCountsOfEachVersion) {
  struct Case {
    int version;
    bool longHeader;
    size_t tables;
  } cases[] = {{4, false, 120}, {4, true, 0}, {5, true, 6}, {6, true, 0}, {8, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    VectorArt art = OneFrame({Rect(7, 0, 0, 4, 4, 0xFF0000FF)}, {Place(0, 1)}, 4, 4);
    art.version = c.version;
    art.longHeader = c.longHeader;
    art.jpegTables.assign(c.tables, 0xAB);
    VectorMesh& m = art.items[0].subshapes[0].meshes[0];
    m.fillFringeEdges = {0, 1};
    m.fillFringeOffsets = {1, 1, 1, 1, 1, 1, 1, 1};
    m.lineVerts = {0, 0, 1, 1, 2, 0};
    m.lineTris = {0, 1, 2};
    m.lineFringeEdges = {0, 2};
    m.lineFringeOffsets = {0, 1, 0, 1, 0, 1};
    art.items[0].subshapes[0].lines = {0xFF00FF00};
    m.lineStyle = 0;
    std::vector<uint8_t> bytes = datafile::WriteVectorData(art);
    if (c.version == 4 && !c.longHeader) {
      EXPECT_EQ(bytes[0], 120);
    }
    if (c.longHeader) {
      EXPECT_EQ(bytes[3], 0x80);
    }
    SWF_Data d;
    std::string why;
    ASSERT_TRUE(Read(bytes, &d, &why)) << why;
    EXPECT_EQ(d.version, c.version);
    EXPECT_EQ(d.jpegTablesLength, c.tables);
    ASSERT_EQ(d.dictionary.size(), 1u);
    const SWF_Mesh& r = d.dictionary[0].subshapes[0].meshes[0];
    EXPECT_EQ(r.FillVertexCount(), 4u);
    EXPECT_EQ(r.fillTris.size(), 6u);
    EXPECT_EQ(r.LineVertexCount(), 3u);
    // Fringes exist from version 5 on (fill) and 6 on (line).
    EXPECT_EQ(r.fillAAEdges.size(), c.version >= 5 ? 2u : 0u);
    EXPECT_EQ(r.lineAAEdges.size(), c.version >= 6 ? 2u : 0u);
    ASSERT_EQ(d.timeline.frames.size(), 1u);
    EXPECT_FLOAT_EQ(d.timeline.bounds[1], 4.0f);  // twips become pixels
    // A wrong version reads the mesh with the wrong word count: refused or
    // read differently, never past the end.
    if (c.version == 6) {
      bytes[4] = 4;
      SWF_Data wrong;
      if (Read(bytes, &wrong)) {
        EXPECT_NE(wrong.dictionary[0].subshapes[0].meshes[0].lineAAEdges.size(), 2u);
      }
    }
  }
}

TEST(VectorData, EveryTruncationIsRefused) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFF0000FF), Rect(2, 0, 0, 2, 2, 0xFF00FF00)},
                           {Place(0, 1, 3), Place(1, 2)}, 4, 4);
  art.version = 7;
  VectorItem bmp;
  bmp.type = 2;
  bmp.charId = 9;
  bmp.bitmapKind = 6;
  bmp.width = 1;
  bmp.height = 1;
  bmp.data = {1, 2, 3, 4};
  art.items.push_back(bmp);
  art.maskWidth = 4;
  art.maskHeight = 4;
  art.masks.push_back(datafile::VectorRunCodes(std::vector<uint8_t>(16, 1)));
  const std::vector<uint8_t> whole = datafile::WriteVectorData(art);
  SWF_Data d;
  ASSERT_TRUE(Read(whole, &d));
  for (size_t n = 0; n < whole.size(); ++n) {
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
    EXPECT_FALSE(Read(cut, &d)) << n;
  }
}

// One field of a valid file set to a bad value; each must be refused.
TEST(VectorData, CountsAndIndicesOutOfRangeAreRefused) {
  struct Case {
    const char* what;
    std::function<void(VectorArt&)> spoil;
  } cases[] = {
      {"triangle index", [](VectorArt& a) { a.items[0].subshapes[0].meshes[0].fillTris[2] = 4; }},
      {"edge index", [](VectorArt& a) { a.items[0].subshapes[0].meshes[0].edges = {0, 9}; }},
      {"fringe index", [](VectorArt& a) {
         auto& m = a.items[0].subshapes[0].meshes[0];
         m.fillFringeEdges = {0, 3};
         m.fillFringeOffsets = {0, 0, 0, 0};  // two offsets: index 3 has none
       }},
      {"fill style", [](VectorArt& a) { a.items[0].subshapes[0].meshes[0].fillStyle = 1; }},
      {"line style", [](VectorArt& a) { a.items[0].subshapes[0].meshes[0].lineStyle = 0; }},
      {"dictionary index", [](VectorArt& a) { a.frames[0].objects[0].dictIndex = 1; }},
      {"negative dictionary index", [](VectorArt& a) { a.frames[0].objects[0].dictIndex = -1; }},
      {"mask without size", [](VectorArt& a) { a.masks.push_back({0x85}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFF0000FF)}, {Place(0, 1)}, 4, 4);
    c.spoil(art);
    SWF_Data d;
    EXPECT_FALSE(Read(datafile::WriteVectorData(art), &d));
  }
  // Huge counts in place of the real ones: refused before anything is allocated.
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFF0000FF)}, {Place(0, 1)}, 4, 4);
  std::vector<uint8_t> bytes = datafile::WriteVectorData(art);
  // The item, subshape, fill-style and vertex counts, the frame count and the
  // object count.
  for (size_t at : {size_t{8}, size_t{36}, size_t{40}, size_t{72}, bytes.size() - 152, bytes.size() - 120}) {
    std::vector<uint8_t> b = bytes;
    b[at] = b[at + 1] = b[at + 2] = 0xFF;
    b[at + 3] = 0x7F;
    SWF_Data d;
    EXPECT_FALSE(Read(b, &d)) << at;
  }
}

TEST(VectorData, RunCodesFillAndStopAtTheMaskSize) {
  std::vector<uint8_t> mask(8, 9);
  const uint8_t runs[] = {0x85, 0x00, 0xFF};  // six solid, one empty, then 128 solid (cut at 8)
  SWF_ExpandRuns(runs, 3, mask.data(), mask.size());
  EXPECT_EQ(mask, (std::vector<uint8_t>{1, 1, 1, 1, 1, 1, 0, 1}));
  std::vector<uint8_t> guard(4, 7);
  SWF_ExpandRuns(runs, 3, guard.data(), 2);  // writes stop at the given size
  EXPECT_EQ(guard, (std::vector<uint8_t>{1, 1, 7, 7}));
}

TEST(VectorData, GradientSamplingBetweenEntries) {
  SWF_GradientFillStyleData g;
  g.entries = {{64, 0xFF000000u}, {192, 0xFF0000FFu}};
  struct Case {
    int p;
    uint32_t colour;
  } cases[] = {// Half way: each term truncated, so 255 halves give 127 + 127.
               {0, 0xFF000000u}, {64, 0xFF000000u}, {128, 0xFE00007Fu}, {192, 0xFF0000FFu},
               {255, 0xFF0000FFu}, {400, 0xFF0000FFu}, {-5, 0xFF000000u}};
  for (const Case& c : cases) EXPECT_EQ(SWF_SampleGradient(g, c.p), c.colour) << c.p;
  g.entries = {{10, 0xFF0000FFu}, {10, 0xFF00FF00u}};  // equal ratios do not divide
  EXPECT_EQ(SWF_SampleGradient(g, 10), 0xFF0000FFu);
  g.entries.clear();
  EXPECT_EQ(SWF_SampleGradient(g, 10), 0u);
}

// ---- drawing on the headless device

class VectorDraw : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    saved_ = dbg_csol;
    dbg_csol = &log_;
    GR_D3D_Set_Texture_Interpolation(false);
    ClearTo(0);
  }
  void TearDown() override {
    dbg_csol = saved_;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  // Loads the art as sprite 0 of a data file.
  CSprite* Load(const VectorArt& art, int ox = 0, int oy = 0, bool precise = false) {
    datafile::SpriteRecord r = Record("spr_vec", 1, 1, ox, oy);
    r.kind = 1;
    r.vectorVersion = static_cast<uint32_t>(art.version);
    r.vectorData = datafile::WriteVectorData(art);
    r.collisionKind = precise ? 1 : 0;
    file_.AddSprite(r, {});
    EXPECT_TRUE(file_.Load());
    return Sprite_Data(0);
  }
  // Compares the window with a picture worked out here: want(x, y) answers
  // the colour 0xBBGGRR a pixel should have.
  void ExpectPicture(const std::function<uint32_t(int, int)>& want) {
    int bad = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const uint32_t c = want(x, y);
        if (!IsColour(x, y, c & 255, (c >> 8) & 255, (c >> 16) & 255, 3) && ++bad <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << Pixel(x, y).r << "," << Pixel(x, y).g << ","
                        << Pixel(x, y).b << " not " << std::hex << c;
      }
    EXPECT_EQ(bad, 0);
  }
  static bool In(int x, int y, int x0, int y0, int x1, int y1) { return x >= x0 && x < x1 && y >= y0 && y < y1; }

  SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
};

// Colours as drawn: a style byte 255 through a white draw colour comes out
// as 254 ((255 * 255) >> 8).
constexpr uint32_t kDrawnRed = 0x0000FE, kDrawnGreen = 0x00FE00, kDrawnBlue = 0xFE0000;

TEST_F(VectorDraw, NestedClipLayersDrawOnlyInsideTheirShapes) {
  // Clip A (left half, clips to depth 10) holds clip B (top half, clips to
  // depth 5); the red square at depth 3 is inside both, the green one at 7
  // inside A only, the blue one at 12 inside neither.
  VectorArt art = OneFrame({Rect(1, 0, 0, 20, 40, 0xFFFFFFFF), Rect(2, 0, 0, 40, 20, 0xFFFFFFFF),
                            Rect(3, 0, 0, 40, 40, 0xFF0000FF), Rect(4, 0, 0, 40, 40, 0xFF00FF00),
                            Rect(5, 30, 30, 40, 40, 0xFFFF0000)},
                           {Place(0, 1, 10), Place(1, 2, 5), Place(2, 3), Place(3, 7), Place(4, 12)}, 40, 40);
  CSprite* s = Load(art);
  ASSERT_TRUE(s->HasSWFData());
  s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  ExpectPicture([](int x, int y) -> uint32_t {
    const int lx = x - 10, ly = y - 10;
    if (In(lx, ly, 30, 30, 40, 40)) return kDrawnBlue;
    if (In(lx, ly, 0, 0, 20, 20)) return kDrawnGreen;  // green drawn over red inside both clips
    if (In(lx, ly, 0, 0, 20, 40)) return kDrawnGreen;
    return 0;
  });
  // The stencil states are back as they were and nothing is left in the stencil.
  EXPECT_EQ(g_States.GetRenderState(RS_STENCILENABLE), 0u);
  EXPECT_EQ(g_States.GetRenderState(RS_COLORWRITEENABLE), 15u);
  ClearTo(0);
  s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(12, 12, 0, 254, 0));
}

TEST_F(VectorDraw, ClipEndsBeforeADeeperObjectAndFramesWrap) {
  // Frame k: a clip (left 8 pixels, clip depth 4) then a square at depth 3
  // (clipped) and one at depth 5 (not clipped: the clip ended before it).
  VectorArt art;
  art.items = {Rect(1, 0, 0, 8, 16, 0xFFFFFFFF), Rect(2, 0, 0, 16, 8, 0xFF0000FF), Rect(3, 0, 8, 16, 16, 0xFF00FF00),
               Rect(4, 0, 0, 16, 16, 0xFFFF0000)};
  art.bounds[1] = art.bounds[3] = 16 * kTw;
  for (int k = 0; k < 10; ++k) {
    VectorFrame f;
    if (k == 9) {
      f.objects = {Place(3, 1)};  // the last frame is all blue
    } else {
      f.objects = {Place(0, 1, 4), Place(1, 3), Place(2, 5)};
    }
    art.frames.push_back(f);
  }
  CSprite* s = Load(art);
  ASSERT_EQ(s->m_numb, 10);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  ExpectPicture([](int x, int y) -> uint32_t {
    if (In(x, y, 0, 8, 16, 16)) return kDrawnGreen;
    if (In(x, y, 0, 0, 8, 8)) return kDrawnRed;
    return 0;
  });
  ClearTo(0);
  s->Draw(-1, 20, 20, 2, 2, 0, 0xFFFFFF, 1);  // frame 9, twice the size
  EXPECT_TRUE(IsColour(20, 20, 0, 0, 254));
  EXPECT_TRUE(IsColour(51, 51, 0, 0, 254));
  EXPECT_TRUE(IsColour(52, 52, 0, 0, 0));
}

TEST_F(VectorDraw, ColourTransformAndDrawColourAndAlphaCombine) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 8, 8, 0xFFFFFFFF)}, {Place(0, 1)}, 8, 8);
  art.frames[0].objects[0].mul[1] = 128;  // green halved
  art.frames[0].objects[0].add[2] = 40;   // blue lifted
  CSprite* s = Load(art);
  s->Draw(0, 0, 0, 1, 1, 0, 0x0000FF, 1);  // red draw colour
  // red: 254; green: (255 * 0 >> 8) = 0; blue 0 + 40.
  EXPECT_TRUE(IsColour(4, 4, 254, 0, 40));
  ClearTo(0);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 0.5f);
  // Alpha 127: ((255 * 127) >> 8) = 126 of white over black.
  EXPECT_TRUE(IsColour(4, 4, 124, 63, 124, 4));
}

TEST_F(VectorDraw, AntiAliasingFringesFadeOutsideTheEdges) {
  VectorArt art = OneFrame({Rect(1, 10, 10, 20, 20, 0xFF0000FF)}, {Place(0, 1)}, 30, 30);
  art.version = 5;
  VectorMesh& m = art.items[0].subshapes[0].meshes[0];
  m.fillFringeEdges = {0, 1, 1, 2, 2, 3, 3, 0};
  m.fillFringeOffsets = {-1, -1, 1, -1, 1, 1, -1, 1};  // outward, one pixel at the fringe scale
  CSprite* s = Load(art);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(20, 15, 0, 0, 0));  // without anti-aliasing the edge is sharp
  g_SWF_AA = true;
  ClearTo(0);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  g_SWF_AA = false;
  const int edge = Pixel(20, 15).r;
  EXPECT_GT(edge, 40);
  EXPECT_LT(edge, 220);
  EXPECT_TRUE(IsColour(15, 15, 254, 0, 0));
  EXPECT_TRUE(IsColour(22, 15, 0, 0, 0));  // the fringe ends within a pixel
}

TEST_F(VectorDraw, AMeshPastTheBatchLimitIsDrawnInPieces) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 8, 8, 0xFF00FF00)}, {Place(0, 1)}, 8, 8);
  std::vector<uint32_t>& tris = art.items[0].subshapes[0].meshes[0].fillTris;
  const std::vector<uint32_t> quad = tris;
  for (int i = 1; i < 3000; ++i) tris.insert(tris.end(), quad.begin(), quad.end());  // 18,000 vertices
  CSprite* s = Load(art);
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_EQ(s->m_SWFTrianglesDrawn, 6000);
  EXPECT_TRUE(IsColour(4, 4, 0, 254, 0));
  EXPECT_EQ(std::string(log_.Text()).find("vert"), std::string::npos);
}

TEST_F(VectorDraw, TiledDrawingRepeatsOnTheTiledAxisOnly) {
  // A 10 x 10 sprite with a 6 x 6 red square, tiled horizontally over the window.
  VectorArt art = OneFrame({Rect(1, 0, 0, 6, 6, 0xFF0000FF)}, {Place(0, 1)}, 10, 10);
  CSprite* s = Load(art);
  ASSERT_EQ(s->m_width, 10);
  s->DrawTiled(0, 3, 20, 1, 1, true, false, 0, 0, 64, 64, 0xFFFFFF, 1);
  ExpectPicture([](int x, int y) -> uint32_t {
    const int lx = ((x - 3) % 10 + 10) % 10;
    return (y >= 20 && y < 26 && lx < 6) ? kDrawnRed : 0;
  });
  // A zero scale, and a sprite of no size, draw nothing and do not divide by zero.
  ClearTo(0);
  s->DrawSWFTiled(0, 0, 0, 0, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
  s->m_width = 0;
  s->DrawSWFTiled(0, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(3, 3, 0, 0, 0));
}

TEST_F(VectorDraw, ScriptedMaskSequenceClipsUntilItsDepthIsPassed) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 16, 64, 0xFFFFFFFF), Rect(2, 0, 0, 64, 10, 0xFFFFFFFF)}, {Place(0, 1)}, 64,
                           64);
  CSprite* s = Load(art);
  s->DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  s->DrawShape(1, 1, 5, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);   // mask: left 16 columns up to depth 5
  s->DrawShape(2, 2, 0, 0, 0, 1, 1, 0, 0x0000FF, 0, 1);   // red band clipped to the mask
  s->DrawShape(2, 6, 0, 0, 20, 1, 1, 0, 0x00FF00, 0, 1);  // green band at depth 6: the mask has ended
  s->DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  // DrawShape's multipliers are 255: (((255 * 255) >> 8) * 255) >> 8 = 253.
  ExpectPicture([](int x, int y) -> uint32_t {
    if (y < 10 && x < 16) return 0x0000FD;
    if (y >= 20 && y < 30) return 0x00FD00;
    return 0;
  });
  EXPECT_EQ(g_States.GetRenderState(RS_STENCILENABLE), 0u);
  // More masks than the list holds are ignored, not written past it.
  s->DrawShape(-1, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  for (int i = 0; i < 300; ++i) s->DrawShape(1, 1, 1000, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  s->DrawShape(-2, 0, 0, 0, 0, 1, 1, 0, 0xFFFFFF, 0, 1);
  ClearTo(0);
  s->DrawShape(2, 2, 0, 0, 40, 1, 1, 0, 0x0000FF, 0, 1);
  EXPECT_TRUE(IsColour(40, 45, 253, 0, 0));
}

TEST_F(VectorDraw, BitmapKindsAndGradientsBecomeTextures) {
  VectorArt art = OneFrame({}, {}, 4, 4);
  art.version = 7;
  auto bitmap = [](int charId, int kind, int w, int h, std::vector<uint8_t> data, std::vector<uint8_t> palette = {},
                   std::vector<uint8_t> alpha = {}) {
    VectorItem b;
    b.type = 2;
    b.charId = charId;
    b.bitmapKind = kind;
    b.width = w;
    b.height = h;
    b.data = std::move(data);
    b.palette = std::move(palette);
    b.alpha = std::move(alpha);
    return b;
  };
  // 0: palettised 2 x 2 (rows padded to 4 bytes), index 7 outside the palette.
  art.items.push_back(bitmap(10, 5, 2, 2, {0, 1, 0, 0, 7, 0, 0, 0}, {255, 0, 0, 255, 0, 255, 0, 255}));
  // 1: raw 2 x 2.
  art.items.push_back(bitmap(11, 6, 2, 2, std::vector<uint8_t>(16, 200)));
  // 2: raw with short data: refused.
  art.items.push_back(bitmap(12, 7, 2, 2, std::vector<uint8_t>(15, 200)));
  // 3: palettised with short data: refused.
  art.items.push_back(bitmap(13, 8, 4, 4, std::vector<uint8_t>(15, 0), {1, 2, 3, 4}));
  // 4: an unknown kind.
  art.items.push_back(bitmap(14, 10, 1, 1, {1, 2, 3, 4}));
  // 5: a shape with a linear gradient and a radial one, and one without entries.
  VectorItem g = Rect(20, 0, 0, 4, 4, 0);
  datafile::VectorFill lin, rad, none;
  lin.kind = rad.kind = none.kind = 2;
  rad.gradientKind = 1;
  lin.entries = rad.entries = {{0, 0xFF000000u}, {255, 0xFFFFFFFFu}};
  g.subshapes[0].fills = {lin, rad, none};
  art.items.push_back(g);
  CSprite* s = Load(art);
  ASSERT_TRUE(s->HasSWFData());
  const auto& d = s->m_pSWF->dictionary;
  EXPECT_GE(d[0].bitmap.textureId, 0);
  EXPECT_GE(d[1].bitmap.textureId, 0);
  EXPECT_EQ(d[2].bitmap.textureId, -1);
  EXPECT_EQ(d[3].bitmap.textureId, -1);
  EXPECT_EQ(d[4].bitmap.textureId, -1);
  const auto& fills = d[5].subshapes[0].fills;
  ASSERT_NE(GR_Texture_Entry(fills[0].gradient.textureId), nullptr);
  EXPECT_EQ(GR_Texture_Entry(fills[0].gradient.textureId)->width, 256);
  ASSERT_NE(GR_Texture_Entry(fills[1].gradient.textureId), nullptr);
  EXPECT_EQ(GR_Texture_Entry(fills[1].gradient.textureId)->height, 64);
  EXPECT_EQ(fills[2].gradient.textureId, -1);
  // The radial corner texel lies past the last entry: the last colour.
  EXPECT_EQ(SWF_SampleGradient(fills[1].gradient, static_cast<int>(std::sqrt(1922.0) * 8.225806)), 0xFFFFFFFFu);
}

TEST_F(VectorDraw, BitmapFillDrawsItsTexelsAndZlibAlphaIsBounded) {
  // A 2 x 2 raw bitmap (red, green / blue, white) filling an 8 x 8 square
  // scaled by 4, so each texel covers 4 x 4 pixels.
  VectorArt art = OneFrame({}, {Place(1, 1)}, 8, 8);
  art.version = 6;
  VectorItem b;
  b.type = 2;
  b.charId = 3;
  b.bitmapKind = 6;
  b.width = b.height = 2;
  b.data = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  VectorItem sq = Rect(4, 0, 0, 8, 8, 0);
  datafile::VectorFill f;
  f.kind = 3;
  f.bitmapCharId = 3;
  f.matrix.a = f.matrix.d = 1.0f / (4 * kTw);
  sq.subshapes[0].fills = {f};
  art.items = {b, sq};
  CSprite* s = Load(art);
  ASSERT_TRUE(s->HasSWFData());
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(1, 1, 255, 0, 0, 4));
  EXPECT_TRUE(IsColour(6, 1, 0, 255, 0, 4));
  EXPECT_TRUE(IsColour(1, 6, 0, 0, 255, 4));
  EXPECT_TRUE(IsColour(6, 6, 255, 255, 255, 4));
  EXPECT_TRUE(IsColour(9, 9, 0, 0, 0));

  // Kind 2 (JPEG with zlib alpha): an alpha stream shorter than the image
  // refuses the bitmap; one far longer is read only up to the image.
  SWF_Bitmap bm;
  std::vector<uint8_t> jpeg = MakeJPEG(2, 2, 3, std::vector<uint8_t>(12, 90));
  std::vector<uint8_t> alpha(4 * 1000, 0x80), packed(compressBound(alpha.size()));
  uLongf n = packed.size();
  ASSERT_EQ(compress(packed.data(), &n, alpha.data(), alpha.size()), Z_OK);
  s->SetupBitmapTexture(&bm, 2, 2, 2, static_cast<int>(jpeg.size()), static_cast<int>(n), 0, jpeg.data(),
                        packed.data(), nullptr, nullptr, 0, 0);
  EXPECT_GE(bm.textureId, 0);
  if (bm.textureId >= 0) GR_Texture_Free(bm.textureId);
  SWF_Bitmap shortAlpha;
  std::vector<uint8_t> two(2, 0x80), packedTwo(64);
  n = packedTwo.size();
  ASSERT_EQ(compress(packedTwo.data(), &n, two.data(), two.size()), Z_OK);
  s->SetupBitmapTexture(&shortAlpha, 2, 2, 2, static_cast<int>(jpeg.size()), static_cast<int>(n), 0, jpeg.data(),
                        packedTwo.data(), nullptr, nullptr, 0, 0);
  EXPECT_EQ(shortAlpha.textureId, -1);
}

TEST_F(VectorDraw, LinearGradientFillSamplesAlongItsMatrix) {
  // Black to red over a 20-pixel square: the fill's matrix maps the shape's
  // twips onto the gradient square (-16384 .. 16384).
  VectorItem sq = Rect(1, 0, 0, 20, 20, 0);
  datafile::VectorFill g;
  g.kind = 2;
  g.entries = {{0, 0xFF000000u}, {255, 0xFF0000FFu}};
  g.matrix.a = 32768.0f / (20 * kTw);
  g.matrix.tx = -16384.0f;
  sq.subshapes[0].fills = {g};
  CSprite* s = Load(OneFrame({sq}, {Place(0, 1)}, 20, 20));
  s->Draw(0, 0, 0, 1, 1, 0, 0xFFFFFF, 1);
  for (int x : {0, 5, 10, 15, 19}) {
    // Pixel centre x + 0.5 samples texel (x + 0.5) / 20 * 256.
    const int texel = static_cast<int>((x + 0.5f) / 20.0f * 256.0f);
    const int want = SWF_SampleGradient(s->m_pSWF->dictionary[0].subshapes[0].fills[0].gradient, texel) & 0xFF;
    EXPECT_TRUE(IsColour(x, 10, want, 0, 0, 4)) << x << " " << Pixel(x, 10).r << " " << want;
  }
  EXPECT_TRUE(IsColour(20, 10, 0, 0, 0));
}

TEST_F(VectorDraw, PointTestsAgainstFillTriangles) {
  // A right triangle with legs of 10 pixels: (0,0), (10,0), (0,10).
  VectorItem tri = Rect(5, 0, 0, 10, 10, 0xFFFFFFFF);
  tri.subshapes[0].meshes[0].fillTris = {0, 1, 3};
  VectorArt art = OneFrame({tri}, {Place(0, 1)}, 10, 10);
  CSprite* s = Load(art);
  struct Case {
    int charId;
    float x, y, angle, xs, ys, px, py;
    bool hit;
  } cases[] = {
      {5, 0, 0, 0, 1, 1, 2, 2, true},       {5, 0, 0, 0, 1, 1, 8, 8, false},    // beyond the long side
      {5, 100, 50, 0, 1, 1, 101, 51, true}, {5, 100, 50, 0, 2, 2, 115, 52, true},  // scaled by 2
      {5, 0, 0, 90, 1, 1, 2, -2, true},     {5, 0, 0, 90, 1, 1, 2, 2, false},   // turned up
      {5, 0, 0, 0, -1, 1, -2, 2, true},     {6, 0, 0, 0, 1, 1, 2, 2, false},    // no such character
  };
  for (const Case& c : cases)
    EXPECT_EQ(s->Collision(c.charId, c.x, c.y, c.angle, c.xs, c.ys, c.px, c.py), c.hit)
        << c.charId << " " << c.angle << " " << c.px << "," << c.py;
}

TEST_F(VectorDraw, MasksFromRunCodesMakeTheSpritePrecise) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 2, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 2);
  art.maskWidth = 4;
  art.maskHeight = 2;
  art.masks.push_back({0x82, 0x00, 0x83});  // 3 solid, 1 empty, 4 solid
  CSprite* s = Load(art, 0, 0, true);
  ASSERT_EQ(s->m_numMasks, 1);
  EXPECT_EQ(s->m_width, 4);
  EXPECT_EQ(s->m_height, 2);
  EXPECT_EQ(std::vector<uint8_t>(s->m_pMasks[0].m_pMaskData, s->m_pMasks[0].m_pMaskData + 8),
            (std::vector<uint8_t>{1, 1, 1, 0, 1, 1, 1, 1}));
  // The box is the timeline's bounds, also after a change of box mode.
  EXPECT_EQ(s->m_bbox.right, 4);
  EXPECT_EQ(s->m_bbox.bottom, 2);
  s->SetBoundingBoxMode(1);
  EXPECT_EQ(s->m_bbox.right, 4);
  EXPECT_EQ(s->m_bbox.bottom, 2);
}

TEST_F(VectorDraw, DamagedRecordLeavesTheSpriteWithoutDataAndTheFileLoads) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 4);
  art.frames[0].objects[0].dictIndex = 5;
  CSprite* s = Load(art);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->HasSWFData());
  s->Draw(0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(11, 11, 0, 0, 0));
  EXPECT_FALSE(s->Collision(1, 0, 0, 0, 1, 1, 1, 1));
}

TEST_F(VectorDraw, ATimelineWithoutFramesDrawsNothing) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {}, 4, 4);
  art.frames.clear();
  CSprite* s = Load(art);
  ASSERT_TRUE(s->HasSWFData());
  EXPECT_EQ(s->m_numb, 0);
  s->DrawSWF(3, 0, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 1);
  s->DrawSWFTiled(-1, 0, 0, 1, 1, true, true, 0, 0, 64, 64, 0xFFFFFF, 1);
  s->DrawShape(1, 1, 0, 10, 10, 1, 1, 0, 0xFFFFFF, 0, 1);
  EXPECT_TRUE(IsColour(11, 11, 0, 0, 0));
  EXPECT_TRUE(s->Collision(1, 0, 0, 0, 1, 1, 1, 1));  // the dictionary still answers point tests
}

// ".qxs" files from the save area through the run-time loader.
TEST_F(VectorDraw, QxsFilesLoadAndDamagedOnesAreRefused) {
  TemporarySaveArea area("tuffet_qxs_");
  Sprite_Init();
  VectorArt art = OneFrame({Rect(1, 0, 0, 6, 6, 0xFF00FF00)}, {Place(0, 1)}, 6, 6);
  art.version = 5;
  std::vector<uint8_t> good = datafile::WriteVectorData(art);
  ASSERT_TRUE(LoadSave::WriteFile("art.qxs", good.data(), static_cast<int>(good.size())));
  std::vector<uint8_t> bad(good.begin(), good.end() - 7);
  ASSERT_TRUE(LoadSave::WriteFile("bad.qxs", bad.data(), static_cast<int>(bad.size())));
  const int index = Sprite_Add("art.qxs", 1, false, false, false, true, 0, 0);
  ASSERT_GE(index, 0);
  CSprite* s = Sprite_Data(index);
  EXPECT_EQ(s->m_kind, SPRITE_VECTOR);
  EXPECT_FALSE(s->m_precise);
  s->Draw(0, 30, 30, 1, 1, 0, 0xFFFFFF, 1);
  EXPECT_TRUE(IsColour(33, 33, 0, 254, 0));
  const int before = Sprite_Number();
  EXPECT_EQ(Sprite_Add("bad.qxs", 1, false, false, false, true, 0, 0), -1);
  EXPECT_EQ(Sprite_Number(), before);
  // A replace reads every file as an image: vector data gives none.
  EXPECT_FALSE(Sprite_Replace(index, "art.qxs", 1, false, false, false, true, 0, 0));
}

// The visible part of a vector frame is that frame's own bounds, truncated.
TEST_F(VectorDraw, AFramesImageBoxIsItsOwnTruncatedBounds) {
  VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 40, 40);
  art.frames[0].bounds[0] = 2.5f * kTw;
  art.frames[0].bounds[1] = 10.75f * kTw;
  art.frames[0].bounds[2] = 3.25f * kTw;
  art.frames[0].bounds[3] = 12.5f * kTw;
  VectorFrame second = art.frames[0];
  second.bounds[0] = 0;
  second.bounds[1] = 30 * kTw;
  second.bounds[2] = 1 * kTw;
  second.bounds[3] = 20 * kTw;
  art.frames.push_back(second);
  CSprite* s = Load(art);
  ASSERT_EQ(s->m_numb, 2);
  struct Row {
    int frame;
    tagQXRECT box;
  } rows[] = {{0, {2, 3, 10, 12}}, {1, {0, 1, 30, 20}}, {2, {0, 0, 0, 0}}, {-1, {0, 0, 0, 0}}};
  for (const Row& r : rows) {
    tagQXRECT* b = s->GetBoundingBoxImg(r.frame);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<int>({b->left, b->top, b->right, b->bottom}),
              std::vector<int>({r.box.left, r.box.top, r.box.right, r.box.bottom}))
        << "frame " << r.frame;
    MEM_FREE(b);
  }
}

// ".qxs" files whose collision masks or bitmaps together hold more pixels
// than an added image may are refused before those pixels are made (64
// masks of 4096 x 4096 from a file of a few hundred bytes; bitmaps that
// pass the limit only together), told on the console, and the add answers
// -1; what fills the limit exactly loads.
TEST_F(VectorDraw, QxsFilesPastTheAddedPixelsAreRefused) {
  TemporarySaveArea area("tuffet_qxs_limits_");
  Sprite_Init();
  auto masked = [](int count, int w, int h) {
    VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 4);
    art.version = 7;
    art.maskWidth = w;
    art.maskHeight = h;
    art.masks.assign(static_cast<size_t>(count), {0x80, 0x00});
    return art;
  };
  auto bitmaps = [](int count, int w, int h) {
    VectorArt art = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 4);
    art.version = 7;
    const Bytes png = ZerosPNG(w, h);
    for (int i = 0; i < count; ++i) {
      VectorItem b;
      b.type = 2;
      b.charId = 10 + i;
      b.bitmapKind = 3;
      b.data = png;
      art.items.push_back(b);
    }
    return art;
  };
  struct Case {
    const char* name;
    VectorArt art;
    bool loads;
    const char* says;
  } cases[] = {
      {"masks.qxs", masked(64, 4096, 4096), false,
       "refused: its 64 collision masks of 4096 x 4096 pixels hold more than 16777216 pixels"},
      {"two_masks.qxs", masked(2, 4096, 2049), false, "collision masks of 4096 x 2049 pixels hold more than 16777216"},
      {"bitmaps.qxs", bitmaps(5, 2048, 2048), false,
       "Image of 2048 x 2048 pixels refused: an image may hold at most 16777216 pixels, 65535 on a side"},
      {"mask_and_bitmap.qxs", [&] {
         VectorArt art = bitmaps(1, 16, 16);
         art.maskWidth = art.maskHeight = 4096;
         art.masks = {{0x80, 0x00}};
         return art;
       }(), false, "Image of 16 x 16 pixels refused"},
      {"most_bitmaps.qxs", bitmaps(4, 2048, 2048), true, nullptr},
      {"most_mask.qxs", masked(1, 4096, 4096), true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = datafile::WriteVectorData(c.art);
    EXPECT_LT(bytes.size(), 200000u);
    ASSERT_TRUE(LoadSave::WriteFile(c.name, bytes.data(), static_cast<int>(bytes.size())));
    const size_t mark = std::string(log_.Text() != nullptr ? log_.Text() : "").size();
    const int textures = tex_numb;
    const int index = Sprite_Add(c.name, 1, false, false, false, true, 0, 0);
    const std::string log = std::string(log_.Text() != nullptr ? log_.Text() : "").substr(mark);
    if (c.loads) {
      ASSERT_GE(index, 0) << log;
      EXPECT_EQ(Sprite_Data(index)->m_kind, SPRITE_VECTOR);
      continue;
    }
    EXPECT_EQ(index, -1);
    EXPECT_NE(log.find(c.says), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("No image could be read from ") + c.name), std::string::npos) << log;
    for (int t = textures; t < tex_numb; ++t) EXPECT_FALSE(GR_Texture_Exists(t)) << t;
  }
}

// Within the limit but past what memory holds: collision masks the memory
// cannot give leave the sprite without masks, a bitmap whose pixels cannot
// be copied refuses the sprite; both are told on the console instead of
// ending the program. In a child under an address-space cap (Release only).
TEST_F(VectorDraw, QxsFilesMemoryCannotHoldLoadWithoutMasksOrAreRefused) {
  if (!kAddressCapApplies) GTEST_SKIP() << "the sanitizer's shadow memory defeats the cap";
  TemporarySaveArea area("tuffet_qxs_memory_");
  Sprite_Init();
  VectorArt mask = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 4);
  mask.version = 7;
  mask.maskWidth = mask.maskHeight = 4096;
  mask.masks = {{0x80, 0x00}};
  VectorArt bitmap = OneFrame({Rect(1, 0, 0, 4, 4, 0xFFFFFFFF)}, {Place(0, 1)}, 4, 4);
  bitmap.version = 7;
  // A palettised 2048 x 2048 bitmap: 4 MiB in the file, 16 MiB of pixels.
  VectorItem b;
  b.type = 2;
  b.charId = 10;
  b.bitmapKind = 5;
  b.width = b.height = 2048;
  b.data.assign(size_t{2048} * 2048, 0);
  b.palette = {255, 0, 0, 255};
  bitmap.items.push_back(b);
  // Each runs with only so much memory left: the child takes all its cap
  // allows in blocks of 1 MiB, mapped apart, and gives back as many as the
  // case leaves.
  struct Case {
    const char* name;
    VectorArt art;
    int leftMiB;
    bool loads;
    const char* says;
  } cases[] = {
      // 16 MiB of masks with 6 MiB left.
      {"mask.qxs", mask, 6, true, ": out of memory for its 1 collision masks of 4096 x 4096"},
      // The file's 4 MiB fit; the bitmap's 16 MiB of pixels do not.
      {"bitmap.qxs", bitmap, 12, false, "refused: out of memory for its bitmaps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> bytes = datafile::WriteVectorData(c.art);
    ASSERT_TRUE(LoadSave::WriteFile(c.name, bytes.data(), static_cast<int>(bytes.size())));
    const int code = RunUnderAddressCapCode(size_t{1} << 30, [&] {
      mallopt(M_MMAP_THRESHOLD, 1 << 20);
      std::vector<void*> held;
      held.reserve(2048);
      while (void* block = malloc(size_t{1} << 20)) held.push_back(block);
      for (int i = 0; i < c.leftMiB && !held.empty(); ++i) {
        free(held.back());
        held.pop_back();
      }
      const size_t mark = std::string(log_.Text() != nullptr ? log_.Text() : "").size();
      const int index = Sprite_Add(c.name, 1, false, false, false, true, 0, 0);
      const std::string log = std::string(log_.Text() != nullptr ? log_.Text() : "").substr(mark);
      if (log.find(c.says) == std::string::npos) {
        std::fputs(log.c_str(), stderr);
        return 3;
      }
      if (!c.loads) return index == -1 ? 0 : 4;
      return index >= 0 && Sprite_Data(index)->m_numMasks == 0 ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
  }
}

}  // namespace
