// Matrix built-ins: matrix_build's elements, multiplication order, points
// through matrices, the renderer's matrices as arrays, the matrix stack's
// limits and errors, and the frustum before and after it is built.
#include <cmath>
#include <vector>

#include "support/draw_recorder.h"
#include "engine/core/ref_array.h"
#include "engine/datafile/game_header.h"
#include "engine/draw/family_3d.h"
#include "engine/draw/graphic_family.h"
#include "engine/draw/matrix_builtins.h"
#include "engine/gfx/transform.h"

using namespace drawtest;

namespace {

// The tests here change state that outlives them: the generation flag, the matrix stack and the
// frustum planes. TearDown puts all three back, so no test depends on which one ran before it.
class MatrixBuiltins : public DrawTest {
 protected:
  void TearDown() override {
    for (RValue& v : held_) FREE_RValue(&v);
    held_.clear();
    g_isVireo = false;
    Matrix_StackReset();
    // These are the planes of a frustum not built yet, and the frustum test relies on them: a
    // sphere at (1, 1, 1) gets a hugely negative distance and is outside, one at the origin gets 0
    // and is inside.
    for (float* p : g_Frustrum) {
      p[0] = p[1] = p[2] = -99999;
      p[3] = 0;
    }
    DrawTest::TearDown();
  }
  // The second generation's rows, as its start-up registers them.
  void SecondGeneration() {
    // Drops the rows registered so far, then sets the flag before the two init calls, because it
    // decides whether the stack built-ins are registered.
    FINALIZE_Code_Function();
    g_isVireo = true;
    InitGraphicFunctions();
    Init3DFunctions();
  }
  // An array argument the fixture frees at the end.
  RValue Array(const std::vector<double>& cells) {
    RValue v;
    RValue_SetUndefined(&v);
    CreateArray(&v, 0);
    DynamicArrayOfRValue& row = v.pRefArray->pArray[0];
    // An empty list reserves nothing and leaves a row of length 0.
    if (!cells.empty()) ARRAY_ReserveRow(&row, static_cast<int>(cells.size()));
    row.length = static_cast<int>(cells.size());
    for (size_t i = 0; i < cells.size(); ++i) RValue_SetReal(&row.arr[i], cells[i]);
    // TearDown releases what is in held_, so a test must not free the value it gets back.
    held_.push_back(v);
    return v;
  }
  std::vector<double> Matrix(const char* name, std::initializer_list<double> args) {
    return Cells(CallNumbers(name, args));
  }
  std::vector<RValue> held_;
};

void ExpectCells(const std::vector<double>& got, const std::vector<double>& want, const char* what) {
  // Stops on a wrong size, as the loop below indexes got by the length of want.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << what << " element " << i;
}

// Elements are listed row by row, with the translation in the last row (elements 12 to 14) and
// angles given in degrees.
TEST_F(MatrixBuiltins, BuildGivesTheDocumentedElements) {
  ExpectCells(Matrix("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1}),
              {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "Rz(90)");
  ExpectCells(Matrix("matrix_build", {5, 6, 7, 0, 0, 0, 2, 3, 4}),
              {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}, "scale and move");
  // Ry(b) x Rx(a) x Rz(c) x S, element by element.
  const double a = 30 * M_PI / 180, b = 45 * M_PI / 180, c = 60 * M_PI / 180;
  // The expected elements are worked out here in doubles, apart from the engine. The scale
  // multiplies whole columns by 2, 3 and 4 and leaves the translation 1, 2, 3 alone.
  const double cx = cos(a), sx = sin(a), cy = cos(b), sy = sin(b), cz = cos(c), sz = sin(c);
  ExpectCells(Matrix("matrix_build", {1, 2, 3, 30, 45, 60, 2, 3, 4}),
              {(cz * cy + sz * sx * sy) * 2, (cz * sx * sy - sz * cy) * 3, sy * cx * 4, 0,
               sz * cx * 2, cz * cx * 3, -sx * 4, 0,
               (sz * sx * cy - cz * sy) * 2, (sz * sy + cz * sx * cy) * 3, cx * cy * 4, 0, 1, 2, 3, 1},
              "all three angles");
  ExpectCells(Matrix("matrix_build_identity", {}), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "identity");
  CallNumbers("matrix_build", {1, 2, 3});
  EXPECT_EQ(LastError(), "Illegal argument count or type");
}

// Points are row vectors, so the left factor acts first. Through T then R the origin moves to (10,
// 0, 0), and the 90-degree turn takes that to (0, -10, 0). Through R then T, (1, 0, 0) turns to
// (0, -1, 0) and moves to (10, -1, 0).
TEST_F(MatrixBuiltins, MultiplyAppliesTheFirstMatrixFirst) {
  RValue t = Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
  RValue r = Array(Matrix("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1}));
  // The product is copied into an array of the fixture, so it can serve as an argument in later
  // calls.
  RValue tr = Array(Cells(Call("matrix_multiply", {t, r})));
  ExpectCells(Cells(Call("matrix_transform_vertex", {tr, Num(0), Num(0), Num(0)})), {0, -10, 0}, "T then R");
  RValue rt = Array(Cells(Call("matrix_multiply", {r, t})));
  ExpectCells(Cells(Call("matrix_transform_vertex", {rt, Num(1), Num(0), Num(0)})), {10, -1, 0}, "R then T");
  // Refusals: a count, a kind, a size.
  Call("matrix_multiply", {t});
  EXPECT_EQ(LastError(), "Illegal argument count expected 2 got 1");
  Call("matrix_multiply", {t, Num(3)});
  EXPECT_EQ(LastError(), "Illegal argument type expected array");
  Call("matrix_multiply", {t, Array({1, 2, 3})});
  EXPECT_EQ(LastError(), "Illegal matrix expected array with 16 elements");
}

TEST_F(MatrixBuiltins, ShortOrMissingMatricesAreRefused) {
  const std::vector<double> fifteen(15, 1.0);
  const RValue& r = Call("matrix_transform_vertex", {Array(fifteen), Num(1), Num(2), Num(3)});
  EXPECT_EQ(RValue_Kind(&r), VALUE_UNDEFINED);
  EXPECT_EQ(LastError(), "Illegal matrix");
  Call("matrix_transform_vertex", {Num(4), Num(1), Num(2), Num(3)});
  EXPECT_EQ(LastError(), "Illegal argument type");

  // Kept to prove that a refused matrix_set writes none of the 16 elements, not even the fifteen
  // it was given.
  qxMatrix before;
  Graphics::GetMatrix(MATRIX_WORLD, &before.m[0][0]);
  Call("matrix_set", {Num(MATRIX_WORLD), Array(fifteen)});
  EXPECT_EQ(LastError(), "Illegal matrix");
  qxMatrix after;
  Graphics::GetMatrix(MATRIX_WORLD, &after.m[0][0]);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(before.Data()[i], after.Data()[i]);
  // The array is complete here, so the kind 3 is the only reason to refuse.
  Call("matrix_set", {Num(3), Array(std::vector<double>(16, 0.0))});
  EXPECT_EQ(LastError(), "Illegal matrix type");
  CallNumbers("matrix_get", {-1});
  EXPECT_EQ(LastError(), "Illegal matrix type");
}

TEST_F(MatrixBuiltins, TheRendererMatricesReadBackAsSet) {
  // Would show a transposed copy: 5, 6, 7 belong in the last row and would turn up in the last
  // column.
  const std::vector<double> m = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1};
  for (int kind : {MATRIX_VIEW, MATRIX_PROJECTION, MATRIX_WORLD}) {
    Call("matrix_set", {Num(kind), Array(m)});
    ExpectCells(Matrix("matrix_get", {static_cast<double>(kind)}), m, "read back");
  }
  EXPECT_EQ(LastError(), "");
  // A projection divides by width, height or aspect, so a zero is answered with an error instead
  // of a matrix.
  CallNumbers("matrix_build_projection_perspective", {0, 10, 1, 100});
  EXPECT_EQ(LastError(), "matrix_build_projection_perspective() - can't have width or height of zero");
  CallNumbers("matrix_build_projection_perspective_fov", {60, 0, 1, 100});
  EXPECT_EQ(LastError(), "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero");
}

TEST_F(MatrixBuiltins, StackHoldsFiftyPushesOverTheIdentity) {
  SecondGeneration();
  EXPECT_EQ(Number("matrix_stack_is_empty"), 1);
  // Slot 0 holds the identity and these pushes fill slots 1 to 50. The 51st is refused and the top
  // stays at 50.
  for (int i = 0; i < 50; ++i) CallNumbers("matrix_stack_push", {});
  EXPECT_EQ(LastError(), "");
  EXPECT_EQ(Number("matrix_stack_is_empty"), 0);
  CallNumbers("matrix_stack_push", {});
  EXPECT_EQ(LastError(), "matrix_stack_push() - stack is full");
  EXPECT_EQ(g_matstacktop, 50);
  CallNumbers("matrix_stack_clear", {});
  EXPECT_EQ(Number("matrix_stack_is_empty"), 1);
  // A pop on slot 0 keeps the identity there.
  Call("matrix_stack_set", {Array({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1})});
  // The set above changed slot 0 itself. The pop has no lower slot to return to, so it writes the
  // identity back.
  CallNumbers("matrix_stack_pop", {});
  ExpectCells(Matrix("matrix_stack_top", {}), {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, "pop at 0");
  EXPECT_EQ(Number("matrix_stack_is_empty"), 1);
}

TEST_F(MatrixBuiltins, APushWithAMatrixMultipliesAndARefusedOneChangesNothing) {
  SecondGeneration();
  RValue t = Array({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1});
  Call("matrix_stack_set", {Array(Matrix("matrix_build", {0, 0, 0, 0, 0, 90, 1, 1, 1}))});
  // Stores t x turn, so the move acts first and the origin ends at (0, -10, 0). With the factors
  // swapped it would end at (10, 0, 0).
  Call("matrix_stack_push", {t});
  EXPECT_EQ(g_matstacktop, 1);
  RValue top = Array(Cells(Call("matrix_stack_top", {})));
  ExpectCells(Cells(Call("matrix_transform_vertex", {top, Num(0), Num(0), Num(0)})), {0, -10, 0}, "argument first");
  struct Case {
    RValue argument;
    const char* message;
  };
  // A number is stopped by the push itself, a short array by the multiplication, whose name the
  // message carries.
  const Case refused[] = {{Num(5), "matrix_stack_push() - argument must be matrix"},
                          {Array({1, 2, 3}), "matrix_stack_multiply() - matrix not valid"}};
  for (const Case& c : refused) {
    Call("matrix_stack_push", {c.argument});
    EXPECT_EQ(LastError(), c.message);
    // A push that raised the top before failing would leave 2 here.
    EXPECT_EQ(g_matstacktop, 1);
  }
  Call("matrix_stack_set", {Num(1)});
  EXPECT_EQ(LastError(), "matrix_stack_set() - expects matrix");
  Call("matrix_stack_set", {Array({1, 2})});
  EXPECT_EQ(LastError(), "matrix_stack_set() - Illegal matrix");
}

TEST_F(MatrixBuiltins, FrustumAnswersBeforeAndAfterItIsBuilt) {
  EXPECT_EQ(Number("frustum_test_sphere", {1, 1, 1, 1}), 0);
  EXPECT_EQ(Number("frustum_test_sphere", {0, 0, 0, 1}), 1);
  // A camera at the origin looking along +z through a 90-degree view.
  RValue view = Array(Matrix("matrix_build_lookat", {0, 0, 0, 0, 0, 1, 0, 1, 0}));
  // With a 90-degree view the half width equals the depth: at z = 50 the sides lie at x = -50 and
  // x = 50. The near plane is at 1, the far plane at 100.
  RValue projection = Array(Matrix("matrix_build_projection_perspective_fov", {90, 1, 1, 100}));
  Call("matrix_set", {Num(MATRIX_VIEW), view});
  Call("matrix_set", {Num(MATRIX_PROJECTION), projection});
  EXPECT_EQ(Number("frustum_build"), 0);
  struct Case {
    double x, y, z, r, inside;
  };
  // The centre (60, 0, 50) is 10 / sqrt(2) = 7.07 outside the side plane, so radius 1 is out and
  // radius 8 reaches in. At z = 101 the centre is 1 past the far plane, and radius 2 still
  // touches.
  const Case cases[] = {{0, 0, 50, 1, 1},  {0, 0, -5, 1, 0},   {0, 0, 200, 1, 0}, {0, 0, 101, 2, 1},
                        {40, 0, 50, 1, 1}, {60, 0, 50, 1, 0},  {0, -60, 50, 1, 0}, {60, 0, 50, 8, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(Number("frustum_test_sphere", {c.x, c.y, c.z, c.r}), c.inside) << c.x << "," << c.y << "," << c.z;
  // A degenerate projection leaves planes without a length: kept, not NaN.
  Call("matrix_set", {Num(MATRIX_PROJECTION), Array(std::vector<double>(16, 0.0))});
  // The plane normals now have length 0, and dividing by that length would fill the planes with
  // NaN.
  Number("frustum_build");
  for (const float* p : g_Frustrum)
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(std::isnan(p[i]));
}

TEST_F(MatrixBuiltins, BothGenerationsHaveTheBuildersOnlyTheSecondTheStack) {
  int id = -1;
  EXPECT_TRUE(Code_Function_Find("matrix_build", &id));
  // Has to be asked before SecondGeneration, which throws away the rows looked at here.
  EXPECT_FALSE(Code_Function_Find("matrix_stack_push", &id));
  SecondGeneration();
  EXPECT_TRUE(Code_Function_Find("matrix_build", &id));
  EXPECT_TRUE(Code_Function_Find("matrix_stack_push", &id));
}

}  // namespace
