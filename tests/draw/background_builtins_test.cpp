// The background drawing built-ins draw a background resource in
// first-generation data and frame 0 of the sprite of that index in
// second-generation data, with the quads, colours and alphas of each form,
// and report an index that names nothing once without drawing.
#include <vector>

#include "engine/core/console.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/background_builtins.h"
#include "engine/draw/sprite_builtins.h"
#include "engine/gfx/view_room.h"
#include "engine/room/background.h"
#include "engine/room/background_table.h"
#include "engine/sprite/sprite.h"
#include "sprite_builtins_capture.h"
#include "tests/gfx/gfx_fixture.h"
#include "tests/sprite/font_data_file.h"
#include "tests/sprite/sprite_test_file.h"
#include "tests/support/scoped_value.h"
#include "tools/datafile/bgnd_writer.h"

using namespace drawtest;

namespace {

// Cases call a built-in through its registered name, take the vertices captured since the last
// take and check them against hand-worked quads. The first fixture loads a one-background page and
// clears g_isVireo, so indices go to the background table; the second loads a two-frame sprite and
// compares each background form with its sprite twin. Both load their data before registering the
// functions, and install the capture last. Much of the state is process-wide (the flag, the room
// hooks, the console pointer), so set-up and tear-down must stay paired. The pixel case removes
// the capture before it draws.
bool RoomOf64(int* w, int* h) {
  *w = *h = 64;
  return true;
}

// One background "bg_strip": the whole 4 x 2 page (red, red, green, green /
// blue, blue, white, white) as an untrimmed image.
class BackgroundBuiltins : public gfxtest::GfxTest {
  // The seams as the case found them come back when it ends, so a later
  // case in the same process finds the program's.
  test_support::ScopedValue<RoomViewHooks> savedRoomViewHooks_{g_RoomViewHooks, RoomViewHooks{}};

 protected:
  void SetUp() override {
    GfxTest::SetUp();
    // Colours hold red in the lowest byte and alpha in the highest, so 0xFF0000FF is opaque red.
    // The list runs row by row, four pixels to a row.
    std::vector<uint32_t> px = {0xFF0000FF, 0xFF0000FF, 0xFF00FF00, 0xFF00FF00,
                                0xFFFF0000, 0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF};
    file_ = fonttest::PageFile::Make(4, 2, px, [](datafile::DataFileWriter& w, uint32_t entry) {
      datafile::BackgroundRecord b;
      b.name = "bg_strip";
      b.pageEntry = entry;
      b.tilesetFormat = 1;
      datafile::WriteBackgroundChunk(w, {b});
    });
    ASSERT_TRUE(file_.Load("BGND", Background_Load));
    ASSERT_NE(Background_Data(0), nullptr);
    // Set on every run because the missing-background case turns the flag on in its body.
    g_isVireo = false;
    // Without interpolation each page pixel keeps its own colour when scaled, so the pixel case
    // can test right up to the edges.
    GR_D3D_Set_Texture_Interpolation(false);
    CountErrorReports();
    InitBackgroundDrawFunctions();
    // View and room are both 64 x 64 from the origin; the tile counts expected by the tiled case
    // follow from this size.
    SetViewExtents(0, 0, 64, 64, 0);
    g_RoomViewHooks.roomSize = RoomOf64;
    ClearTo(0);
    capture_.Install();
    // Empties the capture, so the first take of a case holds only what that case drew.
    capture_.Take();
  }
  void TearDown() override {
    capture_.Remove();
    FINALIZE_Background();
    GfxTest::TearDown();
  }
  fonttest::PageFile file_;
  VertexCapture capture_;
};

TEST_F(BackgroundBuiltins, EachFormDrawsItsQuad) {
  // A draw alpha other than 1 separates the forms that use it from those given an alpha of their
  // own: the latter must ignore it.
  QXOSL_draw_set_alpha(0.5f);
  const uint32_t drawAlphaWhite = (static_cast<uint32_t>(ConvertAlpha(GR_Draw_Get_Alpha())) << 24) | 0xFFFFFF;
  struct Case {
    const char* name;
    std::vector<double> args;
    QuadBox box;
    // Alpha is the top byte and is truncated: 0.25 * 255 = 63.75 gives 0x3F.
    uint32_t colour;
    // Fractions of the 4 x 2 page. The part at (2, 1) sized 2 x 1 starts at u = 2/4 and v = 1/2
    // and runs to 1, 1; scaling by 3 and 2 widens its box to 6 x 2 but leaves these unchanged.
    float uL, vT, uR, vB;
  } cases[] = {
      {"draw_background", {0, 10, 20}, {10, 20, 14, 22}, drawAlphaWhite, 0, 0, 1, 1},
      {"draw_background_ext", {0, 10, 20, 2, 3, 0, 0x00FF00, 1}, {10, 20, 18, 26}, 0xFF00FF00, 0, 0, 1, 1},
      {"draw_background_stretched", {0, 10, 20, 8, 8}, {10, 20, 18, 28}, drawAlphaWhite, 0, 0, 1, 1},
      {"draw_background_stretched_ext", {0, 10, 20, 8, 8, 0xFF, 0.25}, {10, 20, 18, 28}, 0x3F0000FF, 0, 0, 1, 1},
      {"draw_background_part", {0, 2, 1, 2, 1, 10, 20}, {10, 20, 12, 21}, drawAlphaWhite, 0.5f, 0.5f, 1, 1},
      {"draw_background_part_ext", {0, 2, 1, 2, 1, 10, 20, 3, 2, 0xFF0000, 1}, {10, 20, 16, 22}, 0xFFFF0000,
       0.5f, 0.5f, 1, 1},
      {"draw_background_general", {0, 0, 0, 2, 2, 10, 20, 1, 1, 0, 0x123456, 0x123456, 0x123456, 0x123456, 1},
       {10, 20, 12, 22}, 0xFF123456, 0, 0, 0.5f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int id = -1;
    ASSERT_TRUE(Code_Function_Find(c.name, &id));
    // The row's declared count must match the arguments listed above, since the call below passes
    // exactly that many.
    EXPECT_EQ(the_functions[id].argumentCount, static_cast<int>(c.args.size()));
    std::vector<RValue> raw(c.args.size());
    for (size_t i = 0; i < raw.size(); ++i) RValue_SetReal(&raw[i], c.args[i]);
    QXRValue result;
    g_pFunction = &the_functions[id];
    the_functions[id].function(result, nullptr, nullptr, static_cast<int>(raw.size()), raw.data());
    auto v = capture_.Take();
    // One quad is two triangles of three vertices. The check is fatal because the lines after it
    // index into the list.
    ASSERT_EQ(v.size(), 6u);
    ExpectQuad(v, 0, c.box);
    ExpectUVs(v, 0, c.uL, c.vT, c.uR, c.vB);
    EXPECT_EQ(v[0].colour, c.colour);
  }
  EXPECT_EQ(ErrorReports(), 0);
}

// Angles turn counter-clockwise while y grows downwards: the corner 4 to the right of (20, 20)
// ends 4 above it, at (20, 16). The tolerance absorbs the rounding of sine and cosine.
TEST_F(BackgroundBuiltins, ExtRotatesAboutTheTopLeftCorner) {
  Call("draw_background_ext", {N(0), N(20), N(20), N(1), N(1), N(90), N(0xFFFFFF), N(1)});
  auto v = capture_.Take();
  ASSERT_EQ(v.size(), 6u);
  EXPECT_NEAR(v[0].x, 20, 1e-4);  // the corner stays
  EXPECT_NEAR(v[0].y, 20, 1e-4);
  EXPECT_NEAR(v[1].x, 20, 1e-4);  // the top edge (4 long) now points up
  EXPECT_NEAR(v[1].y, 16, 1e-4);
}

TEST_F(BackgroundBuiltins, TiledFormsCoverTheVisibleRoom) {
  // 4 x 2 tiles over 64 x 64: (64 + 3) / 4 + 2 = 18 columns, (64 + 1) / 2 + 2 = 34 rows.
  Call("draw_background_tiled", {N(0), N(1), N(1)});
  auto v = capture_.Take();
  // The divisions drop their remainder: 67 / 4 is 16 and 65 / 2 is 32, each plus 2. The position
  // checked next is the offset less one tile, 1 - 4 = -3 and 1 - 2 = -1; 18 columns from -3 reach
  // 69, past the room's edge at 64.
  ASSERT_EQ(v.size(), 18u * 34u * 6u);
  EXPECT_FLOAT_EQ(v[1].x, -3);
  EXPECT_FLOAT_EQ(v[1].y, -1);
  // Scales 4 and 8 turn the 4 x 2 image into square tiles of 16.
  Call("draw_background_tiled_ext", {N(0), N(1), N(1), N(4), N(8), N(0xFF), N(1)});
  v = capture_.Take();
  // 16 x 16 tiles: (64 + 15) / 16 + 2 = 6 per axis.
  ASSERT_EQ(v.size(), 6u * 6u * 6u);
  EXPECT_EQ(v[0].colour, 0xFF0000FFu);
  // A scale that is not a number gives no usable tile size, so the call must produce no vertices
  // at all.
  Call("draw_background_tiled_ext", {N(0), N(1), N(1), N(std::nan("")), N(8), N(0xFF), N(1)});
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(BackgroundBuiltins, MissingBackgroundIsReportedOnceAndDrawsNothing) {
  // One past the only entry, below zero, and far beyond the range of a 32-bit integer.
  for (double index : {1.0, -1.0, 1e12}) {
    // Read afresh on each pass, so every index has to add exactly one report of its own.
    const int before = ErrorReports();
    Call("draw_background_part", {N(index), N(0), N(0), N(2), N(2), N(0), N(0)});
    EXPECT_EQ(ErrorReports(), before + 1) << index;
    EXPECT_EQ(LastErrorMessage(), "Trying to draw non-existing background.");
  }
  // In second-generation data the index names a sprite, and there is none.
  g_isVireo = true;
  const int before = ErrorReports();
  Call("draw_background", {N(0), N(0), N(0)});
  EXPECT_EQ(ErrorReports(), before + 1);
  // Nothing was taken earlier in this case, so this one check covers all four calls.
  EXPECT_TRUE(capture_.Take().empty());
}

TEST_F(BackgroundBuiltins, DrawnBackgroundLandsOnItsPixels) {
  capture_.Remove();
  // At scale 2 the image covers x 10 to 17 and y 10 to 13. Green starts at 10 + 2 * 2 = 14 and the
  // second row at y = 12; (18, 13) and (10, 14) are the first pixels outside and keep the cleared
  // black.
  Call("draw_background_ext", {N(0), N(10), N(10), N(2), N(2), N(0), N(0xFFFFFF), N(1)});
  EXPECT_TRUE(IsColour(10, 10, 255, 0, 0));
  EXPECT_TRUE(IsColour(13, 11, 255, 0, 0));
  EXPECT_TRUE(IsColour(14, 10, 0, 255, 0));
  EXPECT_TRUE(IsColour(10, 12, 0, 0, 255));
  EXPECT_TRUE(IsColour(17, 13, 255, 255, 255));
  EXPECT_TRUE(IsColour(18, 13, 0, 0, 0));
  EXPECT_TRUE(IsColour(10, 14, 0, 0, 0));
}

// Second-generation data: backgrounds are sprites.
class SpriteBackgrounds : public gfxtest::GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    file_.pages.push_back(datafile::PNGPage(spritetest::TestPage(), 8, 8));
    file_.entries.push_back(datafile::WholeImageEntry(0, 0, 4, 4, 0));
    file_.entries.push_back(datafile::WholeImageEntry(4, 0, 4, 4, 0));
    // The frame list {1, 0} reverses the entries, so frame 0 is the image at x = 4 on the 8-wide
    // page. A mix-up of frame and entry numbers would show in the u coordinate, 4 / 8 = 0.5.
    file_.AddSprite(spritetest::Record("spr_two", 4, 4, 1, 3), {1, 0});
    saved_ = dbg_csol;
    dbg_csol = &log_;
    // A failed load leaves SetUp here with the console still pointing at log_, a member of this
    // fixture; that is why TearDown restores the pointer too.
    ASSERT_TRUE(file_.Load());
    dbg_csol = saved_;
    CSprite::ms_ignoreCull = true;
    CountErrorReports();
    InitSpriteDrawFunctions();
    InitBackgroundDrawFunctions();
    capture_.Install();
    capture_.Take();
  }
  void TearDown() override {
    capture_.Remove();
    dbg_csol = saved_;
    CSprite::ms_ignoreCull = false;
    FINALIZE_Sprite_Main();
    GfxTest::TearDown();
  }
  spritetest::SpriteFile file_;
  TErrStreamConsole log_;
  tagIConsole* saved_ = nullptr;
  VertexCapture capture_;
};

// Compares floats exactly, so it holds only when both calls arrive at identical numbers. Sizes are
// compared first to keep the indexing in range; two empty lists count as equal.
bool SameVertices(const std::vector<Vert>& a, const std::vector<Vert>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].colour != b[i].colour || a[i].u != b[i].u || a[i].v != b[i].v)
      return false;
  return true;
}

TEST_F(SpriteBackgrounds, BackgroundFormsDrawFrameZeroAsTheSpriteFormsDo) {
  // SetUp does not assign this flag itself, and the forms below reach sprites only while it is
  // true.
  ASSERT_TRUE(g_isVireo);
  Call("draw_background", {N(0), N(10), N(20)});
  auto bg = capture_.Take();
  // The second argument is the frame, which the background forms do not take.
  Call("draw_sprite", {N(0), N(0), N(10), N(20)});
  auto spr = capture_.Take();
  ASSERT_EQ(bg.size(), 6u);
  EXPECT_TRUE(SameVertices(bg, spr));
  EXPECT_FLOAT_EQ(bg[0].u, 0.5f);  // frame 0 is the yellow image
  // Origin (1, 3) moves the 4 x 4 quad from (10, 20) to (9, 17).
  ExpectQuad(bg, 0, {9, 17, 13, 21});  // the sprite origin applies

  Call("draw_background_ext", {N(0), N(10), N(20), N(2), N(1), N(30), N(0xFF), N(0.5)});
  bg = capture_.Take();
  Call("draw_sprite_ext", {N(0), N(0), N(10), N(20), N(2), N(1), N(30), N(0xFF), N(0.5)});
  EXPECT_TRUE(SameVertices(bg, capture_.Take()));

  Call("draw_background_part_ext", {N(0), N(1), N(1), N(2), N(2), N(5), N(5), N(2), N(2), N(0xFF), N(1)});
  bg = capture_.Take();
  Call("draw_sprite_part_ext", {N(0), N(0), N(1), N(1), N(2), N(2), N(5), N(5), N(2), N(2), N(0xFF), N(1)});
  EXPECT_TRUE(SameVertices(bg, capture_.Take()));
  EXPECT_EQ(ErrorReports(), 0);
}

}  // namespace
