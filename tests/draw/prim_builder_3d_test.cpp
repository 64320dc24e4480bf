// Legacy 3D primitive builder: carry-over of long primitives per kind, the
// shapes' vertex counts and order, vertex colours, texture values through
// texture-page entries, and a lit block on the headless device.
#include <cmath>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/draw/graphics_recorder.h"
#include "engine/draw/prim_builder_3d.h"
#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/texture_table.h"

using namespace drawtest;

namespace {

// Drives the script-level 3D primitive functions and inspects the outcome at three places: the
// vertices still held in g_PrimBuilder3D, the draws handed back by Recorder_Take, and the lists a
// GraphicsRecorder collects while g_pRecorder points at it. Most tests give each vertex its index
// as x, so a list of x values shows which vertices were sent, repeated or dropped, and in what
// order. Recorder_Take also empties the recording, so a test calls it between steps whose draws
// must not mix. The lit block test removes the draw recorder and reads pixels instead.
class PrimBuilder3DTest : public DrawTest {
 protected:
  // The recorders that tests assign to g_pRecorder are locals of those tests, so the pointer must
  // not outlive them. The other settings are global too and would carry into the next test if one
  // stopped halfway.
  void TearDown() override {
    g_pRecorder = nullptr;
    GR_3DMode = false;
    GR_D3D_Set_Lighting(false);
    GR_D3D_Set_Texture_Repeat(false);
    DrawTest::TearDown();
  }
  // The sides differ on purpose for the mapping checks: u is divided by 256 and v by 128, so
  // swapping the two gives a wrong number. Returns the texture's table index, which callers check
  // for being at least 0.
  int MakePage() {
    std::vector<uint32_t> px(256 * 128, 0xFFFFFFFFu);
    return GR_Texture_Create_And_Fill(256, 128, px.data(), static_cast<uint32_t>(px.size() * 4));
  }
  // Vertices x = first .. first + n - 1 of the kind, then end.
  void Primitive(int kind, int n) {
    CallNumbers("d3d_primitive_begin", {static_cast<double>(kind)});
    for (int i = 0; i < n; ++i) CallNumbers("d3d_vertex", {static_cast<double>(i), 0, 0});
    CallNumbers("d3d_primitive_end", {});
  }
  // The cast to int loses nothing as long as the test used whole numbers for x.
  static std::vector<int> Xs(const RecordedDraw& d) {
    std::vector<int> xs;
    for (const RecordedVertex& v : d.vertices) xs.push_back(static_cast<int>(v.x));
    return xs;
  }
  // Both ends are included: Run(0, 999) has 1000 entries.
  static std::vector<int> Run(int from, int to) {
    std::vector<int> xs;
    for (int i = from; i <= to; ++i) xs.push_back(i);
    return xs;
  }
  // Takes a by value, so the append changes a copy and the caller's vector stays as it was.
  static std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }
};

// Sends no end, because the point is what remains in the builder after it had to draw in the
// middle of a primitive. A triangle strip needs its last two vertices again, a line strip its last
// one, a fan its first and last, and the lists need none.
TEST_F(PrimBuilder3DTest, LongPrimitivesCarryOverWhatTheirKindNeeds) {
  struct Case {
    int kind, vertices;
    std::vector<int> held;  // x of the vertices the builder holds at the end
  };
  // For the fan of 2500, the first draw takes 0..999 and leaves 0 and 999. Adding 1000..1997 fills
  // the builder to 1000 again, the second draw leaves 0 and 1997, and 1998..2499 follow, so 504
  // vertices are held.
  const Case cases[] = {
      // The 1001st strip vertex draws 0..999 and keeps 998, 999 (even count).
      {5, 1001, {998, 999, 1000}},
      // A list stops at 999 (333 triangles) and starts anew with the 1000th.
      {4, 1000, {999}},
      {6, 2500, Join({0}, Run(1997, 2499))},
      {3, 1001, {999, 1000}},
      {2, 1001, {1000}},
      {1, 1001, {1000}},
  };
  for (const Case& c : cases) {
    // Begin drops what the previous case left in the builder, since no end was sent for it.
    CallNumbers("d3d_primitive_begin", {static_cast<double>(c.kind)});
    for (int i = 0; i < c.vertices; ++i) CallNumbers("d3d_vertex", {static_cast<double>(i), 0, 0});
    std::vector<int> held;
    for (int i = 0; i < g_PrimBuilder3D.count; ++i) held.push_back(static_cast<int>(g_PrimBuilder3D.vertices[i].x));
    EXPECT_EQ(held, c.held) << "kind " << c.kind;
    // Throws away the pieces drawn along the way, so they don't pile up over the cases.
    Recorder_Take();
  }
}

// The lists are compared in order, so a piece that starts at the wrong parity of a strip fails as
// well: its triangles would be wound the other way round. A strip of 1001 gives 998 triangles from
// 0..999 and one more from 998, 999, 1000, which together are the 999 triangles of the unbroken
// strip.
TEST_F(PrimBuilder3DTest, CarriedOverPiecesDrawTheUnbrokenPrimitive) {
  // Recorded as lists, the pieces of a long strip, fan or line strip are
  // exactly the triangles and segments of the primitive sent whole.
  struct Case {
    int kind, vertices;
  };
  for (const Case c : {Case{5, 2501}, Case{5, 1001}, Case{6, 2500}, Case{3, 2100}, Case{4, 2001}}) {
    GraphicsRecorder pieces;
    g_pRecorder = &pieces;
    Primitive(c.kind, c.vertices);
    // From here on, primitives go to the draw recorder again; the fan after the loop relies on
    // that.
    g_pRecorder = nullptr;
    std::vector<SVertexNormal_Float> whole(static_cast<size_t>(c.vertices));
    // Normal, colour and texture coordinates stay zero because the comparison reads x alone.
    for (int i = 0; i < c.vertices; ++i) whole[static_cast<size_t>(i)] = {static_cast<float>(i), 0, 0, 0, 0, 0, 0, 0, 0};
    GraphicsRecorder unbroken;
    // Gives the reference whole triangles only. 2001 is already a multiple of three, so nothing is
    // cut for the present case.
    unbroken.AddPrims(c.kind, c.kind == 4 ? c.vertices - c.vertices % 3 : c.vertices, whole.data());
    auto xs = [](const std::vector<SVertexNormal_Float>& list) {
      std::vector<int> out;
      for (const SVertexNormal_Float& v : list) out.push_back(static_cast<int>(v.x));
      return out;
    };
    EXPECT_EQ(xs(pieces.triangles), xs(unbroken.triangles)) << "kind " << c.kind << " of " << c.vertices;
    EXPECT_EQ(xs(pieces.lines), xs(unbroken.lines)) << "kind " << c.kind;
  }
  // Fans never share a draw: every piece begins with the fan's first vertex.
  Primitive(6, 2500);
  std::vector<RecordedDraw> draws = Recorder_Take();
  // The draws have 1000, 1000 and 504 vertices: the second repeats 0 and 999 before 998 new ones,
  // the third repeats 0 and 1997 before 502 new ones.
  ASSERT_EQ(draws.size(), 3u);
  EXPECT_EQ(Xs(draws[0]), Run(0, 999));
  EXPECT_EQ(Xs(draws[1]), Join({0}, Run(999, 1997)));
  EXPECT_EQ(Xs(draws[2]), Join({0}, Run(1997, 2499)));
}

// Eighteen vertices are sent in total, yet at most one may be held afterwards: without a valid
// kind they must not pile up in the builder.
TEST_F(PrimBuilder3DTest, OtherKindsAndVerticesOutsideAPrimitiveDrawNothing) {
  Primitive(0, 5);
  Primitive(7, 5);
  Primitive(42, 5);
  for (int i = 0; i < 3; ++i) CallNumbers("d3d_vertex", {1, 2, 3});
  EXPECT_TRUE(Recorder_Take().empty());
  EXPECT_LE(g_PrimBuilder3D.count, 1);
}

// End leaves the collected vertices in place, so a second end sends the same three again. The
// vertices are summed over the draws because two equal lists may arrive merged or apart.
TEST_F(PrimBuilder3DTest, AnEndDrawsAgainUntilTheNextBegin) {
  Primitive(4, 3);
  CallNumbers("d3d_primitive_end", {});
  size_t total = 0;
  for (const RecordedDraw& d : Recorder_Take()) total += d.vertices.size();
  EXPECT_EQ(total, 6u);
}

// The lowest colour bit tells where a colour came from: clear when the vertex took the current
// draw colour, set when the call supplied its own. Thus 0x00FF00 is stored with 01 as its last
// byte. Alpha 0.5 becomes 0x7F, as 127.5 is cut down, and alpha 2 is limited to 0xFF.
TEST_F(PrimBuilder3DTest, VertexColoursMarkTheirOrigin) {
  CallNumbers("draw_set_colour", {0x102030});
  CallNumbers("d3d_primitive_begin", {1});
  CallNumbers("d3d_vertex", {0, 0, 0});
  CallNumbers("d3d_vertex_colour", {1, 0, 0, 0x0000FF, 0.5});
  CallNumbers("d3d_vertex_normal_texture_color", {2, 0, 0, 0, 0, 1, 0.25, 0.75, 0x00FF00, 2});
  CallNumbers("d3d_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  ASSERT_EQ(draws[0].vertices.size(), 3u);
  EXPECT_EQ(draws[0].vertices[0].colour, (Draw_Color & ~1u));
  EXPECT_EQ(draws[0].vertices[1].colour, 0x7F0000FFu | 1u);
  EXPECT_EQ(draws[0].vertices[2].colour, 0xFF00FF00u | 1u);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].u, 0.25f);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].v, 0.75f);
  // Position, normal, colour and one texture coordinate pair are nine values of four bytes.
  EXPECT_EQ(draws[0].stride, 36);
}

// Round shapes follow from their step count, the last argument. A ring side needs 2 * (steps + 1)
// vertices because the first pair is repeated to close it, and a cap needs a centre plus steps +
// 1.
TEST_F(PrimBuilder3DTest, ShapesHaveTheirVertexCounts) {
  struct Case {
    const char* name;
    std::vector<double> args;
    std::vector<size_t> counts;  // per draw
  };
  // Steps are limited at both ends: 2 is raised to 3, giving 8 side vertices and caps of 5, and
  // 500 is lowered to 128, giving 258. The argument before steps asks for caps. A block is 6 faces
  // of 2 triangles. A wall or floor without extent expects an empty list, meaning no draw at all.
  const Case cases[] = {
      {"d3d_draw_block", {0, 0, 0, 10, 10, 10, -1, 1, 1}, {36}},
      {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 2}, {5, 8, 5}},
      {"d3d_draw_cylinder", {0, 0, 0, 10, 10, 10, -1, 1, 1, 0, 500}, {258}},
      {"d3d_draw_cone", {0, 0, 0, 10, 10, 10, -1, 1, 1, 1, 8}, {18, 10}},
      {"d3d_draw_wall", {0, 0, 0, 10, 0, 10, -1, 1, 1}, {4}},
      {"d3d_draw_floor", {0, 0, 0, 10, 10, 0, -1, 1, 1}, {4}},
      {"d3d_draw_wall", {5, 5, 0, 5, 5, 10, -1, 1, 1}, {}},
      {"d3d_draw_floor", {5, 0, 3, 5, 10, 3, -1, 1, 1}, {}},
  };
  for (const Case& c : cases) {
    std::vector<RValue> args;
    for (double d : c.args) args.push_back(Num(d));
    CallVector(c.name, args);
    std::vector<size_t> counts;
    for (const RecordedDraw& d : Recorder_Take()) counts.push_back(d.vertices.size());
    EXPECT_EQ(counts, c.counts) << c.name;
  }
  std::vector<RValue> args;
  for (double d : {0.0, 0.0, 0.0, 10.0, 10.0, 10.0, -1.0, 1.0, 1.0, 24.0}) args.push_back(Num(d));
  // Twelve strips of 50 vertices (48 triangles each); the batch joins strips.
  GraphicsRecorder rings;
  g_pRecorder = &rings;
  CallVector("d3d_draw_ellipsoid", args);
  g_pRecorder = nullptr;
  // The list holds vertices, not triangles, hence the factor 3: 1728 entries.
  EXPECT_EQ(rings.triangles.size(), 12u * 48 * 3);
  ASSERT_FALSE(rings.triangles.empty());
  EXPECT_FLOAT_EQ(rings.triangles[0].z, 10.0f);  // ring 0 starts at the z2 pole
  // Ending a strip doesn't empty the builder, so the last ring's 50 vertices are still there.
  EXPECT_EQ(g_PrimBuilder3D.count, 50);
}

// Repeat must read false after a wall of no length, which draws nothing, as well as after a block
// that is drawn.
TEST_F(PrimBuilder3DTest, ShapesForceRepeatOnlyForThemselves) {
  GR_D3D_Set_Texture_Repeat(false);
  CallNumbers("d3d_draw_wall", {5, 5, 0, 5, 5, 10, -1, 1, 1});
  EXPECT_FALSE(GR_D3D_Get_Texture_Repeat());
  CallNumbers("d3d_draw_block", {0, 0, 0, 1, 1, 1, -1, 1, 1});
  EXPECT_FALSE(GR_D3D_Get_Texture_Repeat());
  // A shape between begin and end replaces what was collected.
  CallNumbers("d3d_primitive_begin", {4});
  CallNumbers("d3d_vertex", {100, 0, 0});
  // Discards the block's draw, so the counts below start with the wall.
  Recorder_Take();
  CallNumbers("d3d_draw_wall", {0, 0, 0, 10, 0, 10, -1, 1, 1});
  CallNumbers("d3d_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  // The wall is drawn once by its own call and once more by the end, which finds the wall's four
  // vertices in the builder. The vertex at x = 100 appears in neither.
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(draws[1].vertices.size(), 4u);
  EXPECT_FLOAT_EQ(draws[1].vertices[1].u, 1.0f);
}

TEST_F(PrimBuilder3DTest, PageEntriesMapTexelsAndUnknownValuesDrawUntextured) {
  const int page = MakePage();
  ASSERT_GE(page, 0);
  // The first four numbers are the entry's position and size on the page in texels, the last its
  // page. A coordinate of 1 therefore maps to u = (64 + 30) / 256 = 0.3671875 and v = (32 + 20) /
  // 128 = 0.40625.
  QXTPageEntry entry = {64, 32, 30, 20, 0, 0, 30, 20, 30, 20, static_cast<int16_t>(page)};
  TPageEntry_Register(&entry);
  Call("d3d_primitive_begin_texture", {Num(1), PtrValue(reinterpret_cast<intptr_t>(&entry))});
  CallNumbers("d3d_vertex_texture", {0, 0, 0, 1, 1});
  CallNumbers("d3d_primitive_end", {});
  std::vector<RecordedDraw> draws = Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].texture, GR_Texture_Get_Surface(page));
  EXPECT_FLOAT_EQ(draws[0].vertices[0].u, (30.0f + 64) / 256);
  EXPECT_FLOAT_EQ(draws[0].vertices[0].v, (20.0f + 32) / 128);
  // A shape maps its generated coordinates the same way.
  Call("d3d_draw_wall", {Num(0), Num(0), Num(0), Num(10), Num(0), Num(10),
                         PtrValue(reinterpret_cast<intptr_t>(&entry)), Num(1), Num(1)});
  draws = Recorder_Take();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_FLOAT_EQ(draws[0].vertices[2].u, (30.0f + 64) / 256);
  TPageEntry_Unregister(&entry);

  Call("d3d_primitive_begin_texture", {Num(1), Num(-1)});
  CallNumbers("d3d_vertex", {0, 0, 0});
  CallNumbers("d3d_primitive_end", {});
  // Taken from a primitive begun with -1, this is the reference for drawing without a texture.
  const Texture* none = Recorder_Take().at(0).texture;
  // Never issued, or no longer: numbers only, never followed.
  const int64_t values[] = {reinterpret_cast<intptr_t>(&entry), 0x5000, 9999, -2};
  for (int64_t value : values) {
    Call("d3d_primitive_begin_texture", {Num(1), PtrValue(value)});
    CallNumbers("d3d_vertex_texture", {0, 0, 0, 1, 1});
    CallNumbers("d3d_primitive_end", {});
    draws = Recorder_Take();
    ASSERT_EQ(draws.size(), 1u) << value;
    EXPECT_EQ(draws[0].texture, none) << value;
    // The coordinate arrives as given, not scaled into any entry.
    EXPECT_FLOAT_EQ(draws[0].vertices[0].u, 1.0f) << value;
  }
  // The 3D functions accept such values silently, whereas draw_primitive_begin_texture reports an
  // error for them.
  EXPECT_EQ(LastError(), "");
}

// Five strip vertices become 0 1 2, 3 2 1 and 2 3 4: every second triangle is reversed so that all
// face the same way. The fan gives 0 1 2 and 0 2 3, and the line strip repeats its middle vertex.
TEST_F(PrimBuilder3DTest, TheRecorderTurnsStripsAndFansIntoLists) {
  GraphicsRecorder recorder;
  g_pRecorder = &recorder;
  Primitive(5, 5);
  Primitive(6, 4);
  Primitive(3, 3);
  g_pRecorder = nullptr;
  // While g_pRecorder is set, primitives are collected there and no draw is issued.
  EXPECT_TRUE(Recorder_Take().empty());
  std::vector<int> xs;
  for (const SVertexNormal_Float& v : recorder.triangles) xs.push_back(static_cast<int>(v.x));
  EXPECT_EQ(xs, (std::vector<int>{0, 1, 2, 3, 2, 1, 2, 3, 4, 0, 1, 2, 0, 2, 3}));
  xs.clear();
  for (const SVertexNormal_Float& v : recorder.lines) xs.push_back(static_cast<int>(v.x));
  EXPECT_EQ(xs, (std::vector<int>{0, 1, 1, 2}));
}

TEST_F(PrimBuilder3DTest, ALitBlockShowsItsLightOnTheFacingSide) {
  // The draws have to reach the headless device, since this test reads pixels back.
  Recorder_Uninstall();
  // The face at z1 looks toward the camera: lit by light travelling along +z.
  struct Case {
    float dz;
    bool lit;
  };
  for (const Case c : {Case{1, true}, Case{-1, false}}) {
    ClearTo(0);
    Number("d3d_start");
    // One unit equals one pixel in this 64 x 64 view, so the block covers 16..48 in both
    // directions: (32, 32) is the middle of its face and (4, 4) is background.
    CallNumbers("d3d_set_projection_ortho", {0, 0, 64, 64, 0});
    // Black ambient light leaves a face that the directional light misses dark. With white as the
    // draw colour, a lit face shows the light's own red, which sits in the lowest byte.
    GR_3D_Set_Ambient(0xFF000000u);
    GR_3D_Light_Define_Direction(0, 0, 0, c.dz, 0xFF0000FFu);
    GR_3D_Light_Enable(0, true);
    GR_D3D_Set_Lighting(true);
    CallNumbers("draw_set_colour", {0xFFFFFF});
    CallNumbers("d3d_draw_block", {16, 16, 0, 48, 48, 32, -1, 1, 1});
    const gfxtest::Rgba p = Pixel(32, 32);
    if (c.lit) {
      EXPECT_GT(p.r, 200) << c.dz;
      EXPECT_LT(p.g, 40);
    } else {
      EXPECT_LT(p.r, 40) << c.dz;
    }
    EXPECT_TRUE(IsColour(4, 4, 0, 0, 0));
    // Light and lighting are switched off again so that the second direction starts from the same
    // state as the first.
    GR_D3D_Set_Lighting(false);
    GR_3D_Light_Enable(0, false);
    Number("d3d_end");
  }
}

}  // namespace
