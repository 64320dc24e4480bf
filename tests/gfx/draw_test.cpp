// draw_test.cpp -- the draw colour and every 2D primitive drawn on the
// headless device, spot-checked at the pixels the pixel rules give.
#include <functional>
#include <vector>

#include "gfx_fixture.h"

using gfxtest::g_drawCalls;
using gfxtest::GfxTest;

namespace {
// Draws shapes onto a small test surface and judges them in two ways: by reading back single
// pixels, or by counting the vertices and draw calls they leave in the shared batch. The pixel
// table pairs each drawing call with spots that must or must not be lit, picked just inside and
// just outside its edges. The counting tests depend on when the batch is flushed, so the order of
// draws and flushes in them matters.
struct Spot {
  int x, y;
  bool lit;
};
struct PrimitiveCase {
  const char* name;
  std::function<void()> draw;
  std::vector<Spot> spots;
};
}  // namespace

TEST_F(GfxTest, EveryPrimitiveLandsOnItsPixels) {
  const PrimitiveCase cases[] = {
      {"point", [] { QXOSL_draw_point(5, 5); }, {{5, 5, true}, {6, 5, false}, {5, 6, false}, {4, 4, false}}},
      {"textured point", [] {
         // The vertex sits on a pixel centre, so (50.5, 5.5) lights pixel (50, 5) and none of its
         // neighbours.
         GR_Draw_Primitive_Begin(PT_POINTLIST, g_SolidWhiteTexture);
         GR_Draw_Vertex_Texture(50.5f, 5.5f, 0, 0);
         GR_Draw_Primitive_End();
       }, {{50, 5, true}, {51, 5, false}, {50, 6, false}, {49, 4, false}}},
      {"line", [] { GR_Draw_Line(2, 20, 30, 20); }, {{10, 20, true}, {25, 20, true}, {10, 21, false}, {10, 19, false}, {35, 20, false}}},
      {"wide line", [] { GR_Draw_Line_Width(2, 30, 30, 30, 4); }, {{10, 28, true}, {10, 31, true}, {10, 27, false}, {10, 33, false}}},
      {"filled rectangle", [] { QXOSL_draw_rectangle(10, 10, 20, 20, false); },
       {{10, 10, true}, {20, 20, true}, {15, 15, true}, {21, 15, false}, {9, 15, false}, {15, 21, false}}},
      {"outline rectangle", [] { QXOSL_draw_rectangle(30, 30, 40, 40, true); },
       {{35, 30, true}, {30, 35, true}, {40, 35, true}, {35, 40, true}, {35, 35, false}, {42, 35, false}}},
      {"rectangle ext", [] { GR_Draw_Rectangle_Ext(10, 10, 20, 20, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, false); },
       {{10, 10, true}, {20, 20, true}, {21, 21, false}, {9, 9, false}}},
      {"filled circle", [] { GR_Draw_Circle(48, 16, 8, false); },
       {{48, 16, true}, {48, 10, true}, {42, 16, true}, {48, 6, false}, {41, 9, false}, {57, 16, false}}},
      {"outline circle", [] { GR_Draw_Circle(32.5f, 32.5f, 10, true); }, {{32, 32, false}, {42, 33, true}, {45, 33, false}}},
      {"filled ellipse", [] { GR_Draw_Ellipse(2, 40, 30, 50, false); },
       {{16, 45, true}, {3, 45, true}, {16, 39, false}, {16, 51, false}, {3, 41, false}}},
      {"filled triangle", [] { GR_Draw_Triangle(34, 44, 62, 44, 34, 62, false); },
       {{36, 46, true}, {50, 46, true}, {60, 60, false}, {33, 46, false}}},
      {"outline triangle", [] { GR_Draw_Triangle(34, 4, 62, 4, 34, 32, true); },
       {{45, 4, true}, {34, 15, true}, {40, 10, false}}},
      {"arrow", [] { GR_Draw_Arrow(2, 60, 30, 60, 6); },
       {{10, 60, true}, {25, 59, true}, {25, 57, false}, {10, 58, false}, {33, 60, false}}},
      {"round rectangle", [] { GR_Draw_RoundRect(10, 10, 30, 30, 12, 12, false); },
       {{20, 20, true}, {20, 10, true}, {10, 20, true}, {10, 10, false}, {30, 30, false}}},
  };
  for (const PrimitiveCase& c : cases) {
    // Clearing before each case keeps a shape from lighting the spots of the next one, since many
    // of them overlap.
    ClearTo(0);
    QXOSL_draw_set_colour(0xFFFFFF);
    c.draw();
    for (const Spot& s : c.spots) {
      gfxtest::Rgba p = Pixel(s.x, s.y);
      // White on black makes the red channel enough to tell lit from unlit, and the threshold at
      // half leaves room for rounding.
      EXPECT_EQ(p.r > 128, s.lit) << c.name << " at (" << s.x << ", " << s.y << ") r=" << p.r;
    }
  }
}

TEST_F(GfxTest, HealthbarDrawsBackAndBlendedBar) {
  ClearTo(0);
  // Amount 75, direction 0: bar from x 0 to 30 in the even blend of mid and max.
  GR_Draw_Healthbar(0, 0, 40, 10, 75, 0x404040, 0xFF0000, 0x0000FF, 0x00FF00, 0, true, false);
  // The low byte of a colour is red, so mid 0x0000FF and max 0x00FF00 blend evenly to (128, 128,
  // 0). The bar takes 75 percent of 40, and its end column 30 is still filled.
  EXPECT_TRUE(IsColour(10, 5, 128, 128, 0));
  EXPECT_TRUE(IsColour(30, 5, 128, 128, 0));
  EXPECT_TRUE(IsColour(35, 5, 64, 64, 64));
  EXPECT_TRUE(IsColour(45, 5, 0, 0, 0));
  EXPECT_TRUE(IsColour(10, 12, 0, 0, 0));
  // Amount 0 draws only the back; direction 2 fills from the top.
  ClearTo(0);
  GR_Draw_Healthbar(0, 20, 10, 60, 0, 0x404040, 0xFF0000, 0x0000FF, 0x00FF00, 0, true, false);
  EXPECT_TRUE(IsColour(5, 50, 64, 64, 64));
  // A quarter of the 40 rows from 20 to 60 ends near row 30, so row 22 is bar and row 40 is not.
  // With no back drawn, row 40 stays black. Min and mid are the same red, so blending them cannot
  // change the result.
  GR_Draw_Healthbar(20, 20, 30, 60, 25, 0x404040, 0x0000FF, 0x0000FF, 0x00FF00, 2, false, false);
  EXPECT_TRUE(IsColour(25, 22, 255, 0, 0));
  EXPECT_TRUE(IsColour(25, 40, 0, 0, 0));
}

TEST_F(GfxTest, DrawColourAndAlphaPacking) {
  QXOSL_draw_set_alpha(1.5f);
  EXPECT_EQ(Draw_Alpha, 255u);
  QXOSL_draw_set_alpha(0.5f);
  // Half of 255 is 127.5, and the fraction is cut off, not rounded up.
  EXPECT_EQ(Draw_Alpha, 127u);
  QXOSL_draw_set_colour(0x123456);
  EXPECT_EQ(GR_Draw_Get_Color(), 0x7F123456u);
  EXPECT_EQ(GR_Draw_Get_Color_Blue(), 0x56u);
  // The first part must stay within its byte: if 0x1FF spilled over, the second byte would read 3
  // instead of 2.
  EXPECT_EQ(GR_Draw_Create_Color(0x1FF, 2, 3), 0x0302FFu);
}

TEST_F(GfxTest, CirclePrecisionAndVertexCounts) {
  // Steps are held between 4 and 64 and cut down to a multiple of 4, so 30 gives 28. The last pair
  // leaves 24 steps for the vertex counts below.
  const int cases[][2] = {{3, 4}, {30, 28}, {100, 64}, {24, 24}};
  for (const auto& c : cases) {
    GR_Draw_Circle_Precision(c[0]);
    EXPECT_EQ(g_circle_steps, c[1]) << c[0];
  }
  Graphics::Flush();
  GR_Draw_Circle(10, 10, 5, false);
  // A filled circle is separate triangles: 24 steps of 3 vertices.
  EXPECT_EQ(Graphics::BatchVertexCount(), 72);
  Graphics::Flush();
  GR_Draw_Circle(10, 10, 5, true);
  // The outline needs one vertex more than its 24 steps to close the ring.
  EXPECT_EQ(Graphics::BatchVertexCount(), 25);
  Graphics::ResetVBuffers();
}

TEST_F(GfxTest, CollectedPrimitiveKeepsAtMostAThousandAndOneVertices) {
  ASSERT_TRUE(GR_Draw_Primitive_Begin(PT_POINTLIST, -1));
  // One call more than the limit: the last vertex is dropped, and the earlier ones are still
  // drawn.
  for (int i = 0; i < 1002; ++i) GR_Draw_Vertex(1, 1);
  GR_Draw_Primitive_End();
  EXPECT_EQ(Graphics::BatchVertexCount(), 1001);
  Graphics::ResetVBuffers();
  // A triangle list of 4 vertices sends its one whole triangle.
  ASSERT_TRUE(GR_Draw_Primitive_Begin(PT_TRIANGLELIST, -1));
  for (int i = 0; i < 4; ++i) GR_Draw_Vertex(1, 1);
  GR_Draw_Primitive_End();
  EXPECT_EQ(Graphics::BatchVertexCount(), 3);
  Graphics::ResetVBuffers();
}

TEST_F(GfxTest, ZeroLengthWideLineDrawsNothing) {
  // Equal ends give no direction to widen along or to point a head in, so no vertices may be
  // added.
  GR_Draw_Line_Width(5, 5, 5, 5, 3);
  GR_Draw_Line_Width_Ext(5, 5, 5, 5, 3, 0xFF, 0xFF);
  GR_Draw_Arrow(5, 5, 5, 5, 3);
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}

TEST_F(GfxTest, PrimitivesShareOneBatchUntilAStripOrFan) {
  QXOSL_draw_rectangle(0, 0, 5, 5, false);
  GR_Draw_Triangle(0, 0, 5, 0, 0, 5, false);
  GR_Draw_Circle(20, 20, 3, false);  // format 16: a new batch
  Graphics::Flush();
  // Three shapes make two calls: the rectangle and triangle together, then the circle.
  EXPECT_EQ(g_drawCalls, 2);
}
