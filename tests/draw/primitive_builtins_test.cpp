// Free-form primitives through the recording layer and on the headless
// device: vertex counts per kind, colour and alpha bytes, the 1001 cap, page
// entry UVs, script numbers that name no texture, and merged batches that
// never carry a partial group.
#include <vector>

#include "support/draw_recorder.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture.h"
#include "engine/gfx/texture_table.h"

using namespace drawtest;

namespace {

// Drives the 2D draw_primitive functions from script calls: begin picks the kind and texture, each
// vertex call adds to a collection, and end hands the collection on as a draw. Most tests look at
// the recorded draws for mode, vertex count, colour bytes and texture coordinates; the last two
// clear the target, draw and compare pixels. Unlike the 3D builder, a collection that grows too
// long is cut off, not split into several draws.
class PrimitiveBuiltins : public DrawTest {
 protected:
  // y is twice x, so a swapped or shifted coordinate shows up in the checks.
  void Vertices(int kind, int n) {
    CallNumbers("draw_primitive_begin", {static_cast<double>(kind)});
    for (int i = 0; i < n; ++i) CallNumbers("draw_vertex", {static_cast<double>(i), static_cast<double>(2 * i)});
    CallNumbers("draw_primitive_end", {});
  }
  // A 256 x 256 page whose left half is red and right half green.
  int MakePage() {
    // Red is the lowest byte of a pixel, so 0xFF0000FF is opaque red and 0xFF00FF00 opaque green.
    std::vector<uint32_t> px(256 * 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) px[y * 256 + x] = x < 128 ? 0xFF0000FFu : 0xFF00FF00u;
    return GR_Texture_Create_And_Fill(256, 256, px.data(), static_cast<uint32_t>(px.size() * 4));
  }
};

// Lists lose an unfinished group at the end: 5 line vertices draw 4 and 5 triangle vertices draw
// 3. Strips and fans keep every vertex once they have enough for one group. Kind 7 draws nothing,
// however many vertices it gets.
TEST_F(PrimitiveBuiltins, EachKindHandsOverItsWholeGroups) {
  struct Case {
    int kind, n;
    unsigned mode;
    int drawn;  // vertices reaching the draw; 0: nothing drawn
  } cases[] = {
      {1, 3, GL_POINTS, 3},         {2, 5, GL_LINES, 4},       {3, 1, GL_LINE_STRIP, 0},
      {3, 3, GL_LINE_STRIP, 3},     {4, 5, GL_TRIANGLES, 3},   {4, 2, GL_TRIANGLES, 0},
      {5, 4, GL_TRIANGLE_STRIP, 4}, {6, 5, GL_TRIANGLE_FAN, 5}, {7, 6, GL_TRIANGLES, 0},
  };
  for (const Case& c : cases) {
    Vertices(c.kind, c.n);
    std::vector<RecordedDraw> draws = Recorder_Take();
    // Nothing to draw means that no draw is issued, not that one with zero vertices is.
    if (c.drawn == 0) {
      EXPECT_TRUE(draws.empty()) << c.kind << " " << c.n;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u) << c.kind;
    EXPECT_EQ(draws[0].mode, c.mode) << c.kind;
    // Position, colour and one texture coordinate pair are six values of four bytes; there is no
    // normal as in the 3D format.
    EXPECT_EQ(draws[0].stride, 24);
    ASSERT_EQ(static_cast<int>(draws[0].vertices.size()), c.drawn) << c.kind;
    // The vertices that remain are the first ones in their original order, so what is dropped
    // comes off the end.
    for (int i = 0; i < c.drawn; ++i) {
      EXPECT_EQ(draws[0].vertices[i].x, static_cast<float>(i));
      EXPECT_EQ(draws[0].vertices[i].y, static_cast<float>(2 * i));
    }
  }
}

TEST_F(PrimitiveBuiltins, MergedListsNeverCarryAPartialTriangle) {
  // Five vertices make one triangle; a triangle drawn after it joins the
  // same batch and must still be made of its own three vertices.
  Vertices(4, 5);
  CallNumbers("draw_primitive_begin", {4});
  CallNumbers("draw_vertex", {100, 100});
  CallNumbers("draw_vertex", {110, 100});
  CallNumbers("draw_vertex", {100, 110});
  CallNumbers("draw_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  // A single draw shows that both lists were merged. Had the two spare vertices been passed on,
  // index 3 would have x = 3 instead of 100 and the second triangle would be built from the wrong
  // corners.
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 6u);
  EXPECT_EQ(draws[0].vertices[3].x, 100.0f);
  EXPECT_EQ(draws[0].vertices[4].x, 110.0f);
  EXPECT_EQ(draws[0].vertices[5].y, 110.0f);
}

// Alpha is limited to 0..1 before it becomes a byte: 0.5 gives 0x7F, 1.5 gives 0xFF and -1 gives
// 0x00. Vertices without a colour of their own take the current draw colour and alpha, even when
// they bring texture coordinates, and those without coordinates get 0. No colour bit is used as a
// marker, so 0x00FF00 stays even.
TEST_F(PrimitiveBuiltins, VertexColoursCarryTheAlphaByte) {
  CallNumbers("draw_set_alpha", {0.5});
  CallNumbers("draw_set_colour", {0x112233});
  CallNumbers("draw_primitive_begin", {1});
  CallNumbers("draw_vertex", {1, 1});
  CallNumbers("draw_vertex_colour", {2, 2, 0x0000FF, 1.5});
  CallNumbers("draw_vertex_color", {3, 3, 0x0000FF, -1});
  CallNumbers("draw_vertex_colour", {4, 4, 0xFFFFFFFF, 0.5});
  CallNumbers("draw_vertex_texture", {5, 5, 0.25, 0.75});
  CallNumbers("draw_vertex_texture_colour", {6, 6, 0.5, 0.5, 0x00FF00, 1});
  CallNumbers("draw_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  const std::vector<RecordedVertex>& v = draws[0].vertices;
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].colour, 0x7F112233u);
  EXPECT_EQ(v[1].colour, 0xFF0000FFu);
  EXPECT_EQ(v[2].colour, 0x000000FFu);
  EXPECT_EQ(v[3].colour, 0x7FFFFFFFu);  // only the low 24 bits of the colour
  EXPECT_EQ(v[4].colour, 0x7F112233u);
  EXPECT_EQ(v[4].u, 0.25f);
  EXPECT_EQ(v[4].v, 0.75f);
  EXPECT_EQ(v[5].colour, 0xFF00FF00u);
  EXPECT_EQ(v[0].u, 0.0f);
}

// Of 1200 vertices the first 1001 are kept, x = 0..1000, and the other 199 are ignored. z comes
// from GR_Depth, as draw_vertex takes only x and y.
TEST_F(PrimitiveBuiltins, VerticesTakeTheDepthAndStopAt1001) {
  GR_Depth = 7;
  Vertices(1, 1200);
  std::vector<RecordedDraw> draws = Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 1001u);
  EXPECT_EQ(draws[0].vertices[1000].x, 1000.0f);
  EXPECT_EQ(draws[0].vertices[0].z, 7.0f);
}

// End keeps the collection, so two points drawn twice make four vertices, whether they arrive in
// one draw or two.
TEST_F(PrimitiveBuiltins, EndingTwiceDrawsTheCollectionAgain) {
  Vertices(1, 2);
  CallNumbers("draw_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  size_t total = 0;
  for (const RecordedDraw& d : draws) total += d.vertices.size();
  EXPECT_EQ(total, 4u);
}

TEST_F(PrimitiveBuiltins, PageEntryHandlesMapUVsIntoTheEntry) {
  int page = MakePage();
  ASSERT_GE(page, 0);
  // Texel position (64, 32) and size 30 x 20 on a 256 x 256 page: coordinate 0 maps to u = 0.25
  // and v = 0.125, coordinate 1 to u = 94 / 256 and v = 52 / 256.
  QXTPageEntry entry = {64, 32, 30, 20, 0, 0, 30, 20, 30, 20, static_cast<int16_t>(page)};
  TPageEntry_Register(&entry);
  Call("draw_primitive_begin_texture", {Num(5), PtrValue(reinterpret_cast<intptr_t>(&entry))});
  CallNumbers("draw_vertex_texture", {0, 0, 0, 0});
  CallNumbers("draw_vertex_texture", {10, 0, 1, 0});
  CallNumbers("draw_vertex_texture_colour", {0, 10, 0, 1, 0xFFFFFF, 1});
  CallNumbers("draw_vertex_texture_color", {10, 10, 1, 1, 0xFFFFFF, 1});
  CallNumbers("draw_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  // Done before the first ASSERT after the draw, because a failing ASSERT returns at once and
  // would leave the address of a dead local registered.
  TPageEntry_Unregister(&entry);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].texture, GR_Texture_Get_Surface(page));
  ASSERT_EQ(draws[0].vertices.size(), 4u);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].u, 64.0f / 256);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].v, 32.0f / 256);
  EXPECT_FLOAT_EQ(draws[0].vertices[3].u, (64.0f + 30) / 256);
  EXPECT_FLOAT_EQ(draws[0].vertices[3].v, (32.0f + 20) / 256);
  EXPECT_EQ(LastError(), "");
}

// A refused value raises an error, yet the primitive still begins and its triangle is drawn, with
// the coordinates left as they were given.
TEST_F(PrimitiveBuiltins, NumbersThatNameNoTextureAreRefusedNotDereferenced) {
  int page = MakePage();
  QXTPageEntry entry = {0, 0, 8, 8, 0, 0, 8, 8, 8, 8, static_cast<int16_t>(page)};
  // The entry exists in memory but was never handed out: its address is
  // just a number to the renderer.
  const int64_t values[] = {reinterpret_cast<intptr_t>(&entry), 0x5000, 9999, -2};
  for (int64_t value : values) {
    Call("draw_primitive_begin_texture", {Num(4), PtrValue(value)});
    EXPECT_EQ(LastError(), "Illegal texture supplied.") << value;
    CallNumbers("draw_vertex_texture", {0, 0, 1, 1});
    CallNumbers("draw_vertex_texture", {1, 0, 1, 1});
    CallNumbers("draw_vertex_texture", {0, 1, 1, 1});
    CallNumbers("draw_primitive_end", {});
    std::vector<RecordedDraw> draws = Recorder_Take();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_NE(draws[0].texture, GR_Texture_Get_Surface(page));
    // Mapping through this entry would turn 1 into 8 / 256 = 0.03125, so a value of 1 shows that
    // the entry was not used.
    EXPECT_EQ(draws[0].vertices[0].u, 1.0f);  // not mapped through an entry
  }
  // A table index in use and -1 are accepted.
  Call("draw_primitive_begin_texture", {Num(4), Num(page)});
  Call("draw_primitive_begin_texture", {Num(4), Num(-1)});
  EXPECT_EQ(LastError(), "");
}

// The strip covers a 64 x 64 square whose two triangles meet where x + y = 64. (10, 10) lies in
// the first triangle, (50, 50) and (20, 55) in the second. The texture changes from red to green
// at x = 32, so the last two points also show that the second triangle has its coordinates the
// right way round.
TEST_F(PrimitiveBuiltins, TexturedTriangleStripShowsTheTexture) {
  int page = MakePage();
  ClearTo(0);
  Call("draw_primitive_begin_texture", {Num(5), Num(page)});
  CallNumbers("draw_vertex_texture", {0, 0, 0, 0});
  CallNumbers("draw_vertex_texture", {64, 0, 1, 0});
  CallNumbers("draw_vertex_texture", {0, 64, 0, 1});
  CallNumbers("draw_vertex_texture", {64, 64, 1, 1});
  CallNumbers("draw_primitive_end", {});
  EXPECT_TRUE(IsColour(10, 10, 255, 0, 0));
  EXPECT_TRUE(IsColour(50, 50, 0, 255, 0));
  EXPECT_TRUE(IsColour(20, 55, 255, 0, 0));
}

// (30, 30) is inside the triangle's bounding box but beyond its slanted edge x + y = 32, so it
// must keep the cleared colour.
TEST_F(PrimitiveBuiltins, ColouredTrianglesLightTheirPixelsOnly) {
  ClearTo(0);
  CallNumbers("draw_primitive_begin", {4});
  CallNumbers("draw_vertex_colour", {0, 0, 0x0000FF, 1});
  CallNumbers("draw_vertex_colour", {32, 0, 0x0000FF, 1});
  CallNumbers("draw_vertex_colour", {0, 32, 0x0000FF, 1});
  CallNumbers("draw_primitive_end", {});
  EXPECT_TRUE(IsColour(4, 4, 255, 0, 0));
  EXPECT_TRUE(IsColour(30, 30, 0, 0, 0));
}

}  // namespace
