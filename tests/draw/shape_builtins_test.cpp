// Shape built-ins through the recording layer and on the headless device:
// exact vertices of filled and outlined shapes, the outline switches that
// differ between forms, circle precision, health bars and missing paths.
#include <algorithm>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/draw/shape_builtins.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/texture_table.h"
#include "engine/object/path.h"

using namespace drawtest;

namespace {

// Drives the shape built-ins by name through CallNumbers and checks the vertices they send to the
// recording layer, and in a few tests also the pixels on the device. SetUp gives every test the
// same draw colour and full alpha, so a shape without colours of its own comes out as 0xFF0000FF.
// Drawn takes what has been recorded since the last take, so a test that draws several times must
// take after each step or count the draws together. Expected coordinates depend on the form: some
// are exact, others carry a 0.01 nudge.
class ShapeBuiltins : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    // Red sits in the low byte: 0x0000FF reads back as pixel (255, 0, 0), and the vertex colour
    // puts the alpha above it as 0xFF0000FF.
    CallNumbers("draw_set_colour", {0x0000FF});
    CallNumbers("draw_set_alpha", {1});
  }
  // Every vertex drawn since the last take, with the draw it came in.
  std::vector<RecordedDraw> Drawn() { return Recorder_Take(); }
};

TEST_F(ShapeBuiltins, FilledRectangleCoversItsLastRowAndColumn) {
  CallNumbers("draw_rectangle", {10, 10, 0, 0, 0});  // corners in either order
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLES));
  // The corners are sorted to 0 and 10, then the far side moves out by 1 to 11 so that pixel 10 is
  // filled. Both triangles share the diagonal from (0, 0) to (11, 11), and no 0.01 is added in
  // this form.
  const float expected[6][2] = {{0, 0}, {11, 0}, {11, 11}, {11, 11}, {0, 11}, {0, 0}};
  ASSERT_EQ(d[0].vertices.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(d[0].vertices[i].x, expected[i][0]) << i;
    EXPECT_EQ(d[0].vertices[i].y, expected[i][1]) << i;
    EXPECT_EQ(d[0].vertices[i].colour, 0xFF0000FFu);
  }
  EXPECT_TRUE(IsColour(10, 10, 255, 0, 0));
  EXPECT_TRUE(IsColour(0, 0, 255, 0, 0));
  // Coordinate 11 is the edge itself, so the fill stops before that pixel.
  EXPECT_TRUE(IsColour(11, 11, 0, 0, 0));
  EXPECT_TRUE(IsColour(11, 5, 0, 0, 0));
}

TEST_F(ShapeBuiltins, OutlinedRectangleIsAStripAndItsCornerPoints) {
  CallNumbers("draw_rectangle", {2, 3, 12, 13, 1});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINE_STRIP));
  // Four corners and the first one again close the strip. Whole coordinates get 0.01 here, so 2
  // becomes 2.01 and 13 becomes 13.01.
  ASSERT_EQ(d[0].vertices.size(), 5u);
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 2.01f);
  EXPECT_FLOAT_EQ(d[0].vertices[2].y, 13.01f);
  EXPECT_FLOAT_EQ(d[0].vertices[4].x, 2.01f);
  EXPECT_EQ(d[1].mode, static_cast<unsigned>(GL_POINTS));
  // One point per corner, drawn apart from the strip because the mode differs.
  EXPECT_EQ(d[1].vertices.size(), 4u);
  // Pixel: the outline is lit, the inside is not.
  EXPECT_TRUE(IsColour(2, 3, 255, 0, 0));
  EXPECT_TRUE(IsColour(12, 13, 255, 0, 0));
  EXPECT_TRUE(IsColour(7, 3, 255, 0, 0));
  EXPECT_TRUE(IsColour(7, 8, 0, 0, 0));
}

TEST_F(ShapeBuiltins, ColouredRectangleGivesEachCornerItsColour) {
  CallNumbers("draw_set_alpha", {0.5});
  CallNumbers("draw_rectangle_colour", {0, 0, 9, 9, 1, 2, 3, 4, 0});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
  ASSERT_EQ(d[0].vertices.size(), 5u);
  // The four values differ, so a swapped corner would show. The fan returns to corner 1 at its
  // end, and alpha 0.5 becomes 0x7F because 127.5 is cut to 127.
  const uint32_t colours[5] = {1, 2, 3, 4, 1};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(d[0].vertices[i].colour, 0x7F000000u | colours[i]);
  EXPECT_FLOAT_EQ(d[0].vertices[2].x, 10.01f);  // moved by 1, then a whole number gets 0.01
}

TEST_F(ShapeBuiltins, TriangleOutlineSwitchesDifferBetweenForms) {
  // 0.3 is above 0 (an outline for draw_triangle) but not above 0.5 (filled for the colour form).
  CallNumbers("draw_triangle", {0, 0, 10, 0, 0, 10, 0.3});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINE_STRIP));
  ASSERT_EQ(d[0].vertices.size(), 4u);
  // The fourth vertex repeats the first, which closes the outline.
  EXPECT_EQ(d[0].vertices[3].x, d[0].vertices[0].x);
  CallNumbers("draw_triangle_colour", {0, 0, 10, 0, 0, 10, 0xFF, 0xFF00, 0xFF0000, 0.3});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLES));
  ASSERT_EQ(d[0].vertices.size(), 3u);
  EXPECT_EQ(d[0].vertices[1].colour, 0xFF00FF00u);
  EXPECT_FLOAT_EQ(d[0].vertices[1].x, 10.01f);
}

TEST_F(ShapeBuiltins, CirclePrecisionSetsTheSegmentCount) {
  struct Case {
    double set;
    // The cases fit a count cut down to a multiple of 4 and held between 4 and 64: 30 gives 28, 2
    // is raised to 4 and 100 is lowered to 64.
    int segments;
  } cases[] = {{2, 4}, {30, 28}, {100, 64}, {24, 24}};
  for (const Case& c : cases) {
    CallNumbers("draw_set_circle_precision", {c.set});
    EXPECT_EQ(g_circle_steps, c.segments);
    CallNumbers("draw_circle", {32, 32, 10, 0});
    CallNumbers("draw_circle", {32, 32, 10, 1});
    std::vector<RecordedDraw> d = Drawn();
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLES));
    // A filled circle is a list of separate triangles, one per segment, while the outline needs
    // one extra vertex to get back to its start. With 28 segments that is 84 and 29 vertices.
    EXPECT_EQ(static_cast<int>(d[0].vertices.size()), 3 * c.segments);
    EXPECT_EQ(d[1].mode, static_cast<unsigned>(GL_LINE_STRIP));
    EXPECT_EQ(static_cast<int>(d[1].vertices.size()), c.segments + 1);
  }
}

TEST_F(ShapeBuiltins, CircleAndEllipseColoursGoToCentreAndRim) {
  CallNumbers("draw_circle_colour", {20, 20, 5, 0x00FF00, 0x0000FF, 0});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].stride, 16);
  // The first triangle starts at the centre with the first colour, and its next vertex lies on the
  // rim with the second one. The rim point at angle 0 is 20 + 5 = 25.
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF00FF00u);
  EXPECT_EQ(d[0].vertices[0].x, 20.0f);
  EXPECT_EQ(d[0].vertices[1].colour, 0xFF0000FFu);
  EXPECT_FLOAT_EQ(d[0].vertices[1].x, 25.0f);  // rim point 0 at angle 0
  // The box from (0, 0) to (20, 10) gives centre (10, 5) and radii 10 and 5, so the rim should
  // just touch 20 and 10. The y check has a tolerance for rounding in the sine.
  CallNumbers("draw_ellipse", {0, 0, 20, 10, 0});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  float maxX = 0, maxY = 0;
  for (const RecordedVertex& v : d[0].vertices) {
    maxX = std::max(maxX, v.x);
    maxY = std::max(maxY, v.y);
  }
  EXPECT_FLOAT_EQ(maxX, 20.0f);
  EXPECT_NEAR(maxY, 10.0f, 1e-4);
  // Pixel: the circle's centre is lit, a point outside it is not.
  ClearTo(0);
  CallNumbers("draw_circle", {32, 32, 8, 0});
  EXPECT_TRUE(IsColour(32, 32, 255, 0, 0));
  // This point is 6 right and 6 down from the centre, about 8.5 away. It lies inside the circle's
  // bounding square but outside radius 8, so a filled square would fail here.
  EXPECT_TRUE(IsColour(38, 38, 0, 0, 0));
}

TEST_F(ShapeBuiltins, RoundRectRadiusIsLimitedToTheBox) {
  CallNumbers("draw_roundrect", {0, 0, 6, 20, 0});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
  // Read from the global, so the check holds at whichever precision is in force. The total fits a
  // centre, four corner arcs of a quarter of the steps plus one point each, and a closing point: 1
  // + 24 + 4 + 1 = 30 at 24 steps.
  EXPECT_EQ(static_cast<int>(d[0].vertices.size()), g_circle_steps + 6);
  // The start values lie outside the box on the wrong sides, so the first vertex replaces both.
  float minX = 100, maxX = -100;
  for (const RecordedVertex& v : d[0].vertices) {
    minX = std::min(minX, v.x);
    maxX = std::max(maxX, v.x);
  }
  // The x radius 10 becomes the width (6.01): the corners span the box exactly.
  EXPECT_NEAR(minX, 0.0f, 1e-4);
  EXPECT_NEAR(maxX, 6.01f, 1e-4);
  CallNumbers("draw_roundrect_ext", {0, 0, 30, 30, 4, 4, 0.3});  // outline read as a number above 0
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINE_STRIP));
  CallNumbers("draw_roundrect_colour", {0, 0, 30, 30, 0x00FF00, 0x0000FF, 0});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  // As with circles, the first colour goes to the centre of the fan and the second to the rim.
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF00FF00u);
  EXPECT_EQ(d[0].vertices[1].colour, 0xFF0000FFu);
}

TEST_F(ShapeBuiltins, LinesAreNudgedAndWideLinesAreFans) {
  CallNumbers("draw_line_colour", {0, 0, 10, 0, 0x00FF00, 0xFF0000});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINES));
  // The 0.01 is added to whole coordinates even at 0.
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 0.01f);
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF00FF00u);
  EXPECT_EQ(d[0].vertices[1].colour, 0xFFFF0000u);
  CallNumbers("draw_line_width", {0, 10, 10, 10, 4});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_TRIANGLE_FAN));
  ASSERT_EQ(d[0].vertices.size(), 4u);
  // Width 4 is split evenly about y = 10, giving sides at 12 and 8, and each then gets the 0.01.
  EXPECT_FLOAT_EQ(d[0].vertices[0].y, 12.01f);
  EXPECT_FLOAT_EQ(d[0].vertices[2].y, 8.01f);
  CallNumbers("draw_line_width", {5, 5, 5, 5, 4});  // zero length: nothing
  // An arrow needs a direction too, so equal ends give neither shaft nor head. The single take
  // below covers both calls.
  CallNumbers("draw_arrow", {5, 5, 5, 5, 4});
  EXPECT_TRUE(Drawn().empty());
  CallNumbers("draw_point_colour", {3, 4, 0x00FF00});
  d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_POINTS));
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF00FF00u);
}

TEST_F(ShapeBuiltins, ArrowIsALineAndAFilledHead) {
  CallNumbers("draw_arrow", {0, 0, 30, 0, 9});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].mode, static_cast<unsigned>(GL_LINES));
  EXPECT_EQ(d[1].mode, static_cast<unsigned>(GL_TRIANGLES));
  ASSERT_EQ(d[1].vertices.size(), 3u);
  // The head reaches back by its size, 30 - 9 = 21, and a third of the size to each side, so y is
  // 3 and -3. Adding 0.01 to each gives 3.01 and -2.99.
  EXPECT_FLOAT_EQ(d[1].vertices[0].x, 21.01f);
  EXPECT_FLOAT_EQ(d[1].vertices[0].y, 3.01f);
  EXPECT_FLOAT_EQ(d[1].vertices[1].x, 30.01f);
  EXPECT_FLOAT_EQ(d[1].vertices[2].y, -2.99f);
}

TEST_F(ShapeBuiltins, ButtonLightsTheRaisedSide) {
  CallNumbers("draw_button", {0, 0, 20, 20, 1});
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);  // three triangle lists merged
  // Two sides of one triangle each and a face of two triangles make 12 vertices, so the parts
  // begin at 0, 3 and 6.
  ASSERT_EQ(d[0].vertices.size(), 12u);
  EXPECT_EQ(d[0].vertices[0].colour, 0xFFFFFFFFu);
  EXPECT_EQ(d[0].vertices[3].colour, 0xFF808080u);
  EXPECT_EQ(d[0].vertices[6].colour, 0xFF0000FFu);  // the face in the draw colour
  CallNumbers("draw_button", {0, 0, 20, 20, 0});
  d = Drawn();
  // A last argument of 0 swaps the shades of the sides, so the one drawn first turns from white to
  // grey.
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF808080u);
}

TEST_F(ShapeBuiltins, HealthbarColoursTheBarByAmount) {
  const uint32_t minC = 0x0000FF, maxC = 0x00FF00;
  // The bar blends in two halves: from the minimum colour to this middle one up to 50, then on to
  // the maximum. An amount of 75 is halfway through the upper half, hence the second merge by 0.5.
  const uint32_t mid = GR_Color_Merge(minC, maxC, 0.5f);
  CallNumbers("draw_healthbar", {0, 0, 40, 8, 75, 0x404040, minC, maxC, 0, 1, 1});
  std::vector<RecordedDraw> d = Drawn();
  // Back, border, bar, bar border.
  ASSERT_EQ(d.size(), 4u);
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF404040u);
  EXPECT_EQ(d[1].mode, static_cast<unsigned>(GL_LINE_STRIP));
  EXPECT_EQ(d[1].vertices[0].colour, 0xFF000000u);
  EXPECT_EQ(d[2].vertices[0].colour, 0xFF000000u | GR_Color_Merge(mid, maxC, 0.5f));
  // 75 percent of 40 is 30. The far side then moves out by 1 and gets the 0.01.
  EXPECT_FLOAT_EQ(d[2].vertices[1].x, 31.01f);  // three quarters from the left, then the pixel rule
  CallNumbers("draw_healthbar", {0, 0, 40, 8, 0, 0x404040, minC, maxC, 0, 1, 0});
  d = Drawn();
  // Amount 0 leaves the bar out, and the last argument turns the borders off.
  ASSERT_EQ(d.size(), 1u);  // only the back
  EXPECT_EQ(d[0].vertices[0].colour, 0xFF404040u);
}

TEST_F(ShapeBuiltins, MissingPathIsReportedAndDrawsNothing) {
  CallNumbers("draw_path", {0, 10, 10, 0});
  // The text is compared whole, so a change of wording in the built-in breaks this check.
  EXPECT_EQ(LastError(), "Trying to drawn non-existing path.");
  EXPECT_TRUE(Drawn().empty());
  // A straight path of length 8 drawn from its start at (10, 10).
  Path_Init();
  const int path = Path_Add();
  // The path's own start is (2, 5). Drawn from (10, 10) it shifts by 8 and 5, so its first vertex
  // is exactly (10, 10), without a nudge.
  Path_Data(path)->AddPoint(2, 5, 100);
  Path_Data(path)->AddPoint(10, 5, 100);
  CallNumbers("draw_path", {static_cast<double>(path), 10, 10, 0});
  // The message from the missing path must be gone by now, so an empty text means this call
  // reported nothing.
  EXPECT_EQ(LastError(), "");
  std::vector<RecordedDraw> d = Drawn();
  ASSERT_EQ(d.size(), 1u);
  ASSERT_FALSE(d[0].vertices.empty());
  EXPECT_FLOAT_EQ(d[0].vertices[0].x, 10.0f);
  EXPECT_FLOAT_EQ(d[0].vertices[0].y, 10.0f);
  Path_Quit();
}

}  // namespace
