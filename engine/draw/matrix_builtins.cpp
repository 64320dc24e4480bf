// matrix_builtins.cpp -- the matrix_, matrix_stack_ and frustum_ built-ins.
#include "engine/draw/matrix_builtins.h"

#include <cmath>

#include "engine/core/error.h"
#include "engine/core/function_table.h"
#include "engine/core/ref_array.h"
#include "engine/core/rvalue.h"
#include "engine/gfx/device.h"
#include "engine/gfx/transform.h"

// Script calls in this part read matrices from arrays of 16 numbers, build or combine them as
// qxMatrix values and return them as new arrays. Vectors are treated as rows, so translation sits
// in elements 12 to 14 and the left factor of a product applies first. Two pieces of state outlive
// a call: the matrix stack with its top index, and the six planes that frustum_build derives from
// the current view and projection for frustum_test_sphere. Matrix_StackReset puts the identity in
// the bottom entry and has to run before the stack is used.
qxMatrix g_matstack[kMatrixStackTop + 1];
// Index of the current entry, not a count: it runs from 0 to kMatrixStackTop inclusive, which is
// why the array has one element more.
int g_matstacktop = 0;
// Each row is a plane a, b, c, d, and a point is on the inner side when a*x + b*y + c*z + d is
// zero or more.
float g_Frustrum[6][4] = {{-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0},
                          {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}, {-99999, -99999, -99999, 0}};

namespace {

constexpr float kDegToRad = 0.017453292f;

bool IsArray(const RValue& v) { return RValue_Kind(&v) == VALUE_ARRAY && v.pRefArray != nullptr; }

// The first row of an array argument, or null.
const DynamicArrayOfRValue* FirstRow(const RValue& v) {
  // The tests run from left to right, so the length and the row pointer are read only once the
  // array is known to exist.
  if (!IsArray(v) || v.pRefArray->length < 1 || v.pRefArray->pArray == nullptr) return nullptr;
  return &v.pRefArray->pArray[0];
}

// The 16 elements of a matrix array; false when the first row does not hold
// exactly (or, with atLeast, at least) 16 elements.
bool ReadMatrix(const RValue& v, qxMatrix* out, bool atLeast = false) {
  const DynamicArrayOfRValue* row = FirstRow(v);
  if (row == nullptr || row->arr == nullptr) return false;
  // The length is checked before anything is copied, so a refused array leaves the output matrix
  // unwritten.
  if (atLeast ? row->length < 16 : row->length != 16) return false;
  float* m = &out->m[0][0];
  // Elements are taken row by row: element 4 * r + c lands in m[r][c], so number 12 becomes
  // m[3][0]. Cells that are not reals go through REAL_RValue_Ex.
  for (int i = 0; i < 16; ++i) {
    RValue* cell = &row->arr[i];
    m[i] = static_cast<float>(RValue_Kind(cell) == VALUE_REAL ? cell->val : REAL_RValue_Ex(cell));
  }
  return true;
}

void SetMatrixResult(RValue& result, const qxMatrix& m) {
  RValue* cells = CreateArrayRow(&result, 16);
  if (!cells) return;
  const float* e = m.Data();
  for (int i = 0; i < 16; ++i) RValue_SetReal(&cells[i], e[i]);
}

qxMatrix Identity() {
  qxMatrix m;
  m.SetIdentity();
  return m;
}

// Scripts pass the kind as a plain number, so matrix_get and matrix_set both test it here before
// it reaches Graphics.
bool MatrixKind(int kind) { return kind == MATRIX_VIEW || kind == MATRIX_PROJECTION || kind == MATRIX_WORLD; }

void F_D3DGetMatrix(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const int kind = QXGetInt32(args, 0);
  if (!MatrixKind(kind)) {
    Error_Show_Action("Illegal matrix type", true);
    return;
  }
  qxMatrix m;
  Graphics::GetMatrix(kind, &m.m[0][0]);
  SetMatrixResult(result, m);
}

void F_D3DSetMatrix(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const int kind = QXGetInt32(args, 0);
  if (!MatrixKind(kind)) {
    Error_Show_Action("Illegal matrix type", true);
    return;
  }
  qxMatrix m;
  // ReadMatrix also refuses values that are not arrays, so no separate type test is needed.
  if (!ReadMatrix(args[1], &m)) {
    Error_Show_Action("Illegal matrix", true);
    return;
  }
  // Only the world matrix marks the room extents dirty, and only after the checks, so a refused
  // call has no side effect.
  if (kind == MATRIX_WORLD) DirtyRoomExtents();
  Graphics::SetMatrix(kind, m.Data());
}

void F_D3DBuildMatrixIdentity(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetMatrixResult(result, Identity());
}

void F_D3DBuildMatrix(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 9) {
    Error_Show_Action("Illegal argument count or type", true);
    return;
  }
  float a[9];
  for (int i = 0; i < 9; ++i) a[i] = QXGetFloat(args, i);
  // Arguments 0 to 2 are the position, 3 to 5 the rotations about x, y and z in degrees, and 6 to
  // 8 the scales.
  const float cx = std::cos(a[3] * kDegToRad), sx = std::sin(a[3] * kDegToRad);
  const float cy = std::cos(a[4] * kDegToRad), sy = std::sin(a[4] * kDegToRad);
  const float cz = std::cos(a[5] * kDegToRad), sz = std::sin(a[5] * kDegToRad);
  qxMatrix m;
  float* e = &m.m[0][0];
  // Each scale multiplies one column, that is, one output axis. With a z rotation of 90, no other
  // rotation and scales of 1, cz is about 0 and sz is 1, so e[1] is -1 and the vertex (1, 0, 0)
  // turns to about (0, -1, 0).
  e[0] = (cz * cy + sz * sx * sy) * a[6];
  e[1] = (cz * sx * sy - sz * cy) * a[7];
  e[2] = sy * cx * a[8];
  e[3] = 0;
  e[4] = sz * cx * a[6];
  e[5] = cz * cx * a[7];
  e[6] = -sx * a[8];
  e[7] = 0;
  e[8] = (sz * sx * cy - cz * sy) * a[6];
  e[9] = (sz * sy + cz * sx * cy) * a[7];
  e[10] = cx * cy * a[8];
  e[11] = 0;
  e[12] = a[0];
  e[13] = a[1];
  e[14] = a[2];
  e[15] = 1;
  SetMatrixResult(result, m);
}

void F_D3DBuildMatrixLookat(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  float a[9];
  for (int i = 0; i < 9; ++i) a[i] = QXGetFloat(args, i);
  const qxVector3 eye = {a[0], a[1], a[2]}, at = {a[3], a[4], a[5]}, up = {a[6], a[7], a[8]};
  qxMatrix m;
  qxMatrix::LookAtLH(&m, &eye, &at, &up);
  SetMatrixResult(result, m);
}

void F_D3DBuildMatrixProjOrtho(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  qxMatrix m;
  qxMatrix::OrthoLH(&m, QXGetFloat(args, 0), QXGetFloat(args, 1), QXGetFloat(args, 2), QXGetFloat(args, 3));
  SetMatrixResult(result, m);
}

void F_D3DBuildMatrixProjPersp(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float w = QXGetFloat(args, 0), h = QXGetFloat(args, 1);
  // Both values are divisors in a perspective matrix. Only an exact zero is refused; negative
  // sizes pass through.
  if (w == 0 || h == 0) {
    Error_Show_Action("matrix_build_projection_perspective() - can't have width or height of zero", true);
    return;
  }
  qxMatrix m;
  qxMatrix::PerspectiveLH(&m, w, h, QXGetFloat(args, 2), QXGetFloat(args, 3));
  SetMatrixResult(result, m);
}

void F_D3DBuildMatrixProjPerspFov(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float fov = QXGetFloat(args, 0), aspect = QXGetFloat(args, 1);
  if (fov == 0 || aspect == 0) {
    Error_Show_Action("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
    return;
  }
  qxMatrix m;
  // The script gives the angle in degrees and the builder takes radians: 60 becomes about 1.0472.
  qxMatrix::PerspectiveFovLH(&m, fov * kDegToRad, aspect, QXGetFloat(args, 2), QXGetFloat(args, 3));
  SetMatrixResult(result, m);
}

void F_D3DMatrixMultiply(RValue& result, CInstance*, CInstance*, int argc, RValue* args) {
  if (argc != 2) {
    QXError("Illegal argument count expected 2 got %d", argc);
    return;
  }
  // Tested apart from ReadMatrix so that a wrong type and a wrong length give different messages.
  if (!IsArray(args[0]) || !IsArray(args[1])) {
    QXError("Illegal argument type expected array");
    return;
  }
  qxMatrix a, b, out;
  if (!ReadMatrix(args[0], &a) || !ReadMatrix(args[1], &b)) {
    QXError("Illegal matrix expected array with 16 elements");
    return;
  }
  // The order matters: the result applies the first argument and then the second.
  qxMatrix::Multiply(&out, &a, &b);
  SetMatrixResult(result, out);
}

void F_D3DMatrixTransformVertex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  if (!IsArray(args[0])) {
    Error_Show_Action("Illegal argument type", true);
    return;
  }
  qxMatrix m;
  // Here an array longer than 16 is accepted and its first 16 elements are used, while the other
  // callers insist on exactly 16.
  if (!ReadMatrix(args[0], &m, true)) {
    Error_Show_Action("Illegal matrix", true);
    return;
  }
  const float x = QXGetFloat(args, 1), y = QXGetFloat(args, 2), z = QXGetFloat(args, 3);
  double out[3];
  // The vertex counts as having w = 1, so row 3 adds the translation: the identity with
  // translation (10, 20, 30) takes (1, 2, 3) to (11, 22, 33). Column 3 is not used, so there is no
  // perspective divide.
  for (int c = 0; c < 3; ++c) out[c] = x * m.m[0][c] + y * m.m[1][c] + z * m.m[2][c] + m.m[3][c];
  CreateArray(&result, 3, out[0], out[1], out[2]);
}

// The planes are a snapshot of the view and projection at this call. After either changes, sphere
// tests keep using the old planes until it runs again.
void F_D3DBuildFrustum(RValue& result, CInstance*, CInstance*, int, RValue*) {
  qxMatrix view, projection, m;
  Graphics::GetMatrix(MATRIX_VIEW, &view.m[0][0]);
  Graphics::GetMatrix(MATRIX_PROJECTION, &projection.m[0][0]);
  qxMatrix::Multiply(&m, &view, &projection);
  auto column = [&](int j, int r) { return m.m[r][j]; };
  // left C3 + C0, right C3 - C0, top C3 - C1, bottom C3 + C1, near C2, far C3 - C2
  const int first[6] = {3, 3, 3, 3, 2, 3};
  // -1 means there is no second column; the loop tests for it before calling column, so m is not
  // read out of bounds.
  const int second[6] = {0, 0, 1, 1, -1, 2};
  const float sign[6] = {1, -1, -1, 1, 0, -1};
  for (int p = 0; p < 6; ++p) {
    for (int r = 0; r < 4; ++r)
      g_Frustrum[p][r] = column(first[p], r) + (second[p] >= 0 ? sign[p] * column(second[p], r) : 0.0f);
    // Dividing all four values by the length of the normal turns the plane equation into a true
    // distance, which the sphere test needs in order to add a radius to it.
    const float len = std::sqrt(g_Frustrum[p][0] * g_Frustrum[p][0] + g_Frustrum[p][1] * g_Frustrum[p][1] +
                                g_Frustrum[p][2] * g_Frustrum[p][2]);
    // A degenerate view leaves a plane without a direction: kept undivided.
    if (len > 0 && std::isfinite(len))
      for (float& c : g_Frustrum[p]) c /= len;
  }
  RValue_SetReal(&result, 0);
}

void F_D3DFrustumTestSphere(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  const float x = QXGetFloat(args, 0), y = QXGetFloat(args, 1), z = QXGetFloat(args, 2), r = QXGetFloat(args, 3);
  for (const float* p : g_Frustrum) {
    // The sphere is outside once it lies wholly behind one plane. For the plane (1, 0, 0, 0) and x
    // = -3, a radius of 2 gives -1 and fails, while 3 gives 0 and passes. A sphere near a corner
    // can pass although it is outside.
    if (p[0] * x + p[1] * y + p[2] * z + p[3] + r < 0) {
      RValue_SetReal(&result, 0);
      return;
    }
  }
  RValue_SetReal(&result, 1);
}

void F_D3DMatrixStackPush(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  if (g_matstacktop >= kMatrixStackTop) {
    Error_Show_Action("matrix_stack_push() - stack is full", true);
    return;
  }
  // Without an argument the push duplicates the current top, so a script can change the copy and
  // pop back to the original.
  qxMatrix next = g_matstack[g_matstacktop];
  if (argc >= 1) {
    // The argument is checked before the stack moves: a refused push changes nothing.
    if (!IsArray(args[0])) {
      Error_Show_Action("matrix_stack_push() - argument must be matrix", false);
      return;
    }
    qxMatrix a;
    if (!ReadMatrix(args[0], &a)) {
      Error_Show_Action("matrix_stack_multiply() - matrix not valid", true);
      return;
    }
    // The new matrix applies first and the current top after it, as for a child placed inside its
    // parent: pushing a move of 5 onto a move of 10 gives 15.
    qxMatrix::Multiply(&next, &a, &g_matstack[g_matstacktop]);
  }
  // The index moves first and the copy goes into the new entry; the full-stack test above keeps it
  // within the array.
  g_matstack[++g_matstacktop] = next;
}

void F_D3DMatrixStackPop(RValue&, CInstance*, CInstance*, int, RValue*) {
  if (g_matstacktop > 0) {
    --g_matstacktop;
    return;
  }
  // Popping the bottom entry is no error: it turns back into the identity, which also discards a
  // matrix put there by matrix_stack_set.
  g_matstacktop = 0;
  g_matstack[0] = Identity();
}

void F_D3DMatrixStackSet(RValue&, CInstance*, CInstance*, int argc, RValue* args) {
  // The count is tested first, so args[0] is not read when there is no argument.
  if (argc != 1 || !IsArray(args[0])) {
    Error_Show_Action("matrix_stack_set() - expects matrix", false);
    return;
  }
  qxMatrix m;
  if (!ReadMatrix(args[0], &m)) {
    Error_Show_Action("matrix_stack_set() - Illegal matrix", true);
    return;
  }
  // Replaces the top outright, without multiplying by the entry below as a push does.
  g_matstack[g_matstacktop] = m;
}

void F_D3DMatrixStackClear(RValue&, CInstance*, CInstance*, int, RValue*) { Matrix_StackReset(); }

void F_D3DMatrixStackTop(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetMatrixResult(result, g_matstack[g_matstacktop]);
}

void F_D3DMatrixStackIsEmpty(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // Empty means that only the bottom entry is left, even if matrix_stack_set has changed it.
  RValue_SetReal(&result, g_matstacktop == 0 ? 1 : 0);
}

}  // namespace

// Entries above the bottom keep old values, which is harmless because a push overwrites an entry
// before it becomes the top.
void Matrix_StackReset() {
  g_matstacktop = 0;
  g_matstack[0] = Identity();
}

void Matrix_RegisterFunctions() {
  static const FunctionRow kRows[] = {
      {"matrix_get", F_D3DGetMatrix, 1, true},
      {"matrix_set", F_D3DSetMatrix, 2, true},
      {"matrix_build_identity", F_D3DBuildMatrixIdentity, 0, true},
      {"matrix_build", F_D3DBuildMatrix, 9, true},
      {"matrix_build_lookat", F_D3DBuildMatrixLookat, 9, true},
      {"matrix_build_projection_ortho", F_D3DBuildMatrixProjOrtho, 4, true},
      {"matrix_build_projection_perspective", F_D3DBuildMatrixProjPersp, 4, true},
      {"matrix_build_projection_perspective_fov", F_D3DBuildMatrixProjPerspFov, 4, true},
      {"matrix_multiply", F_D3DMatrixMultiply, 2, true},
      {"matrix_transform_vertex", F_D3DMatrixTransformVertex, 4, true},
      {"frustum_build", F_D3DBuildFrustum, 0, true},
      {"frustum_test_sphere", F_D3DFrustumTestSphere, 4, true},
  };
  Function_AddRows(kRows);
}

// The push row is listed with 0 arguments, and its handler looks at argc to find the optional
// matrix.
void Matrix_RegisterStackFunctions() {
  static const FunctionRow kRows[] = {
      {"matrix_stack_push", F_D3DMatrixStackPush, 0, true},
      {"matrix_stack_pop", F_D3DMatrixStackPop, 0, true},
      {"matrix_stack_set", F_D3DMatrixStackSet, 1, true},
      {"matrix_stack_clear", F_D3DMatrixStackClear, 0, true},
      {"matrix_stack_top", F_D3DMatrixStackTop, 0, true},
      {"matrix_stack_is_empty", F_D3DMatrixStackIsEmpty, 0, true},
  };
  Function_AddRows(kRows);
}
