// Legacy 3D mode, depth, projections and world transforms: the world-matrix
// stack limits, transformed vertices, the depth clamp, the projection
// tables on the window and on a surface, the family's generations, and the
// depth test on the headless device.
#include <cmath>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/transform_3d_builtins.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/transform.h"
#include "engine/sprite/sprite.h"

using namespace drawtest;

namespace {

class Transform3D : public DrawTest {
 protected:
  // The tests change these globals, which outlive a single test, so 2D mode, first-generation data
  // and the window as target (1, where a surface is -1) are restored here.
  void TearDown() override {
    GR_3DMode = false;
    g_isVireo = false;
    g_RenderTargetActive = 1;
    DrawTest::TearDown();
  }
  std::vector<double> Vertex(double x, double y, double z) {
    return Cells(CallNumbers("d3d_transform_vertex", {x, y, z}));
  }
  // Where a room point lands on the target: -1..1 on both axes, y up.
  void Project(float x, float y, float z, float* nx, float* ny) {
    // Points are row vectors here, so the view comes first in the product and row 3 holds the
    // translation. The world matrix is left out.
    const qxMatrix& v = m_CurrentMatrix[MATRIX_VIEW];
    const qxMatrix& p = m_CurrentMatrix[MATRIX_PROJECTION];
    qxMatrix vp;
    qxMatrix::Multiply(&vp, &v, &p);
    float out[4];
    // The point's fourth coordinate is taken as 1. out[3] is the divisor: 1 under an orthographic
    // projection, the view depth under a perspective one.
    for (int c = 0; c < 4; ++c) out[c] = x * vp.m[0][c] + y * vp.m[1][c] + z * vp.m[2][c] + vp.m[3][c];
    *nx = out[0] / out[3];
    *ny = out[1] / out[3];
  }
};

// A failed size check returns from this helper alone, which keeps the indexing below in range; the
// calling test carries on.
void ExpectNear(const std::vector<double>& got, double x, double y, double z) {
  ASSERT_EQ(got.size(), 3u);
  EXPECT_NEAR(got[0], x, 1e-5);
  EXPECT_NEAR(got[1], y, 1e-5);
  EXPECT_NEAR(got[2], z, 1e-5);
}

// Each push in the loop saves a translation by its own index, so the x of a transformed origin
// tells which matrix is current.
TEST_F(Transform3D, StackHoldsFiftyOneMatrices) {
  EXPECT_EQ(Number("d3d_transform_stack_empty"), 1);
  for (int i = 0; i < 51; ++i) {
    CallNumbers("d3d_transform_set_translation", {static_cast<double>(i), 0, 0});
    ASSERT_EQ(Number("d3d_transform_stack_push"), 1) << i;
  }
  EXPECT_EQ(Number("d3d_transform_stack_push"), 0);
  EXPECT_EQ(mstacktop, MAXMSTACK);
  // Top loads the newest saved matrix without removing it, which is why the loop below still pops
  // 50 first.
  EXPECT_EQ(Number("d3d_transform_stack_top"), 1);
  ExpectNear(Vertex(0, 0, 0), 50, 0, 0);
  for (int i = 50; i >= 0; --i) {
    ASSERT_EQ(Number("d3d_transform_stack_pop"), 1) << i;
    ExpectNear(Vertex(0, 0, 0), i, 0, 0);
  }
  EXPECT_EQ(Number("d3d_transform_stack_pop"), 0);
  EXPECT_EQ(Number("d3d_transform_stack_top"), 0);
  EXPECT_EQ(Number("d3d_transform_stack_discard"), 0);
  Number("d3d_transform_stack_push");
  EXPECT_EQ(Number("d3d_transform_stack_empty"), 0);
  EXPECT_EQ(Number("d3d_transform_stack_discard"), 1);
  Number("d3d_transform_stack_push");
  CallNumbers("d3d_transform_stack_clear", {});
  EXPECT_EQ(Number("d3d_transform_stack_empty"), 1);
}

// An add_ call acts after what the world matrix already does. The origin moved by 10 and then
// turned by 90 degrees gives (0, -10, 0); the other order would leave it at (10, 0, 0). Likewise
// (1, 1, 1) scaled then moved gives (3, 4, 5), but moved then scaled (4, 6, 8).
TEST_F(Transform3D, TransformsComposeInTheOrderGiven) {
  struct Step {
    const char* name;
    std::vector<double> args;
  };
  // The first step of each case is a set_ call, which replaces the world matrix, so no case
  // depends on the one before.
  struct Case {
    std::vector<Step> steps;
    double in[3], out[3];
  } cases[] = {
      {{{"d3d_transform_set_rotation_z", {90}}}, {1, 0, 0}, {0, -1, 0}},
      {{{"d3d_transform_set_rotation_axis", {0, 0, 1, 90}}}, {1, 0, 0}, {0, -1, 0}},
      {{{"d3d_transform_set_rotation_axis", {0, 0, 5, 90}}}, {1, 0, 0}, {0, -1, 0}},  // axis normalised
      {{{"d3d_transform_set_rotation_x", {90}}}, {0, 1, 0}, {0, 0, -1}},
      {{{"d3d_transform_set_rotation_y", {90}}}, {1, 0, 0}, {0, 0, 1}},
      {{{"d3d_transform_set_translation", {10, 0, 0}}, {"d3d_transform_add_rotation_z", {90}}}, {0, 0, 0}, {0, -10, 0}},
      {{{"d3d_transform_set_scaling", {2, 3, 4}}, {"d3d_transform_add_translation", {1, 1, 1}}}, {1, 1, 1}, {3, 4, 5}},
      {{{"d3d_transform_set_translation", {1, 1, 1}}, {"d3d_transform_add_scaling", {2, 3, 4}}}, {1, 1, 1}, {4, 6, 8}},
      {{{"d3d_transform_set_rotation_x", {90}}, {"d3d_transform_add_rotation_x", {-90}}}, {0, 1, 0}, {0, 1, 0}},
      {{{"d3d_transform_set_rotation_y", {90}}, {"d3d_transform_add_rotation_y", {90}}}, {1, 0, 0}, {-1, 0, 0}},
      {{{"d3d_transform_set_identity", {}}, {"d3d_transform_add_rotation_axis", {0, 0, 1, 90}}}, {1, 0, 0}, {0, -1, 0}},
      {{{"d3d_transform_set_translation", {5, 6, 7}}, {"d3d_transform_set_identity", {}}}, {1, 2, 3}, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    for (const Step& s : c.steps) {
      std::vector<RValue> argv;
      for (double d : s.args) argv.push_back(Num(d));
      CallVector(s.name, argv);
    }
    SCOPED_TRACE(c.steps.back().name);
    ExpectNear(Vertex(c.in[0], c.in[1], c.in[2]), c.out[0], c.out[1], c.out[2]);
  }
}

TEST_F(Transform3D, DepthIsClampedInThreeDimensionalModeOnly) {
  CallNumbers("d3d_set_depth", {20000});
  EXPECT_EQ(GR_Depth, 0.0f);  // first-generation data outside 3D mode
  EXPECT_EQ(Number("d3d_start"), 1);
  EXPECT_TRUE(GR_3DMode);
  EXPECT_EQ(Number("d3d_start"), 1);  // a second start changes nothing
  CallNumbers("d3d_set_depth", {20000});
  EXPECT_EQ(GR_Depth, 16000.0f);
  CallNumbers("d3d_set_depth", {-20000});
  EXPECT_EQ(GR_Depth, -16000.0f);
  CallNumbers("d3d_set_depth", {12.5});
  EXPECT_EQ(GR_Depth, 12.5f);
  EXPECT_EQ(Number("d3d_end"), 1);
  EXPECT_FALSE(GR_3DMode);
  g_isVireo = true;  // second-generation data keeps the depth in 2D too
  // 3D mode has just ended, so the depth is kept because of g_isVireo alone.
  GR_3D_Set_Depth(300);
  EXPECT_EQ(GR_Depth, 300.0f);
}

TEST_F(Transform3D, StartingAndEndingSwitchPerspectiveAndTheDepthTest) {
  // The request is remembered: the render state stays 0 until d3d_start applies it.
  CallNumbers("d3d_set_hidden", {1});
  EXPECT_EQ(g_States.GetRenderState(RS_ZENABLE), 0u);  // asked for, but 3D mode is off
  Number("d3d_start");
  EXPECT_TRUE(set_perspective);
  EXPECT_EQ(g_States.GetRenderState(RS_ZENABLE), 1u);
  CallNumbers("d3d_set_perspective", {0});
  EXPECT_FALSE(set_perspective);
  CallNumbers("d3d_set_hidden", {0});
  EXPECT_EQ(g_States.GetRenderState(RS_ZENABLE), 0u);
  // The depth test was already switched off, so this checks that ending 3D mode does not bring it
  // back.
  Number("d3d_end");
  EXPECT_EQ(g_States.GetRenderState(RS_ZENABLE), 0u);
}

TEST_F(Transform3D, OrthographicProjectionFlipsOnSurfaces) {
  struct Case {
    int target;
    float topY;  // where the rectangle's top edge lands
  } cases[] = {{1, 1.0f}, {-1, -1.0f}};
  for (const Case& c : cases) {
    g_RenderTargetActive = c.target;
    // Cleared so that the check below proves the set-up call itself turns it on.
    CSprite::ms_ignoreCull = false;
    CallNumbers("d3d_set_projection_ortho", {0, 0, 640, 480, 0});
    // The y scale changes sign with the target: -2 / 480 on the window, where room y grows
    // downwards and the view's y upwards, and +2 / 480 on a surface.
    EXPECT_NEAR(m_CurrentMatrix[MATRIX_PROJECTION].m[1][1], -c.target * 2.0f / 480, 1e-7);
    EXPECT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].m[0][0], 2.0f / 640);
    EXPECT_TRUE(g_ProjIsOrtho);
    EXPECT_EQ(g_ProjNear, 1.0f);
    EXPECT_EQ(g_ProjFar, 32000.0f);
    EXPECT_TRUE(CSprite::ms_ignoreCull);
    float nx, ny;
    Project(0, 0, 0, &nx, &ny);
    EXPECT_NEAR(nx, -1.0f, 1e-5);
    EXPECT_NEAR(ny, c.topY, 1e-5);
    Project(640, 480, 0, &nx, &ny);
    EXPECT_NEAR(nx, 1.0f, 1e-5);
    EXPECT_NEAR(ny, -c.topY, 1e-5);
  }
  // Turned by 90 degrees the view's up is the room's -x: the top-left
  // corner moves to the bottom-left, the top-right one to the top-left.
  g_RenderTargetActive = 1;
  // The area is square because a quarter turn then carries corners onto corners; with 640 x 480
  // they would miss the corners of the view.
  CallNumbers("d3d_set_projection_ortho", {0, 0, 100, 100, 90});
  float nx, ny;
  Project(0, 0, 0, &nx, &ny);
  EXPECT_NEAR(nx, -1.0f, 1e-4);
  EXPECT_NEAR(ny, -1.0f, 1e-4);
  Project(100, 0, 0, &nx, &ny);
  EXPECT_NEAR(nx, -1.0f, 1e-4);
  EXPECT_NEAR(ny, 1.0f, 1e-4);
}

TEST_F(Transform3D, PerspectiveProjectionFillsTheViewAtDepthZero) {
  // Unlike the orthographic set-up the height is not negated: on the window
  // the room's top edge lands at the bottom of the view.
  CSprite::ms_ignoreCull = true;
  CallNumbers("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
  EXPECT_FALSE(g_ProjIsOrtho);
  EXPECT_FALSE(CSprite::ms_ignoreCull);
  // Room x = 0 is 320 left of the centre and 640 away from the eye at depth zero, so a scale of 2
  // puts it on the edge: -320 * 2 / 640 = -1.
  EXPECT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].m[0][0], 2.0f);
  // This 1 copies the view depth into the divisor, which is what makes distant points draw in
  // towards the centre.
  EXPECT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].m[2][3], 1.0f);
  float nx, ny;
  Project(0, 0, 0, &nx, &ny);
  EXPECT_NEAR(nx, -1.0f, 1e-4);
  EXPECT_NEAR(ny, -1.0f, 1e-4);
  Project(640, 480, 0, &nx, &ny);
  EXPECT_NEAR(nx, 1.0f, 1e-4);
  EXPECT_NEAR(ny, 1.0f, 1e-4);
  g_RenderTargetActive = -1;
  // The target's sign goes into the matrix when the projection is set, so a changed target takes
  // effect with a fresh call.
  CallNumbers("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
  Project(0, 0, 0, &nx, &ny);
  EXPECT_NEAR(ny, 1.0f, 1e-4);
  g_RenderTargetActive = 1;
  CallNumbers("d3d_set_projection_perspective", {0, 0, 640, 480, 0});
  // Nearer points spread further from the centre.
  Project(0, 0, -100, &nx, &ny);
  // At depth -100 the distance falls from 640 to 540, and -320 * 2 / 540 is about -1.19.
  EXPECT_LT(nx, -1.0f);
}

TEST_F(Transform3D, LookAtSetsTheViewAndTheExtendedFormTheLens) {
  CallNumbers("d3d_set_projection", {0, 0, -10, 0, 0, 0, 0, 1, 0});
  qxMatrix expected;
  const qxVector3 eye = {0, 0, -10}, at = {0, 0, 0}, up = {0, 1, 0};
  qxMatrix::LookAtLH(&expected, &eye, &at, &up);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_VIEW].Data()[i], expected.Data()[i]);
  CallNumbers("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 2, 5, 500});
  qxMatrix lens;
  // 0.017453292 is pi / 180: the built-in takes its angle in degrees, the matrix function in
  // radians.
  qxMatrix::PerspectiveFovLH(&lens, 90 * 0.017453292f, 2, 5, 500);
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_PROJECTION].Data()[i], lens.Data()[i]);
  EXPECT_FALSE(g_ProjIsOrtho);
  EXPECT_EQ(g_ProjNear, 5.0f);
  EXPECT_EQ(g_ProjFar, 500.0f);
  EXPECT_TRUE(g_transRoomExtentsDirty);
}

TEST_F(Transform3D, DepthTestKeepsTheNearerShapeIn3DMode) {
  ClearTo(0);
  Number("d3d_start");
  CallNumbers("d3d_set_hidden", {1});
  CallNumbers("d3d_set_projection_ortho", {0, 0, 64, 64, 0});
  CallNumbers("d3d_set_depth", {10});
  CallNumbers("draw_set_colour", {0x0000FF});
  CallNumbers("draw_rectangle", {0, 0, 31, 31, 0});
  CallNumbers("d3d_set_depth", {20});  // further away: hidden behind the red one
  CallNumbers("draw_set_colour", {0x00FF00});
  CallNumbers("draw_rectangle", {16, 16, 47, 47, 0});
  // (20, 20) lies in both rectangles, 0 to 31 and 16 to 47. (40, 40) lies in the green one alone
  // and shows that green was drawn at all.
  EXPECT_TRUE(IsColour(20, 20, 255, 0, 0));
  EXPECT_TRUE(IsColour(40, 40, 0, 255, 0));
  // With the depth test off the later shape wins.
  CallNumbers("d3d_set_hidden", {0});
  CallNumbers("draw_rectangle", {16, 16, 47, 47, 0});
  EXPECT_TRUE(IsColour(20, 20, 0, 255, 0));
}

TEST(Family3D, GenerationsRegisterTheirOwnNames) {
  FINALIZE_Code_Function();  // rows from an empty table, as at start-up
  g_isVireo = false;
  Init3DFunctions();
  int start = -1, depth = -1, projection = -1, vertex = -1;
  EXPECT_TRUE(Code_Function_Find("d3d_start", &start));
  EXPECT_TRUE(Code_Function_Find("d3d_set_depth", &depth));
  EXPECT_TRUE(Code_Function_Find("d3d_set_projection", &projection));
  EXPECT_TRUE(Code_Function_Find("d3d_transform_vertex", &vertex));
  // The distances between rows pin the registration order: a name added or removed between two of
  // these shifts the ids after it.
  EXPECT_EQ(depth - start, 4);
  EXPECT_EQ(vertex - projection, 23);
  EXPECT_TRUE(the_functions[vertex].flag);
  EXPECT_EQ(the_functions[projection].argumentCount, 9);
}

TEST(Family3D, SecondGenerationHasNoLegacyNamesAndDrawsWhite) {
  FINALIZE_Code_Function();  // rows from an empty table, as at start-up
  g_isVireo = true;
  // Starts from opaque black, so the white checked below must come from Init3DFunctions.
  Draw_Color = 0xFF000000u;
  Init3DFunctions();
  int id = -1;
  EXPECT_FALSE(Code_Function_Find("d3d_start", &id));
  EXPECT_FALSE(Code_Function_Find("d3d_transform_vertex", &id));
  EXPECT_EQ(Draw_Color, 0xFFFFFFFFu);
  // A plain TEST has no TearDown of its own to restore the flag.
  g_isVireo = false;
}

}  // namespace
