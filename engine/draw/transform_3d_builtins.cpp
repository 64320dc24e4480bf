// transform_3d_builtins.cpp -- legacy 3D mode and depth, view/projection
// set-ups, world transforms and the world-matrix stack on the renderer's
// current matrices, with the d3d_ built-ins in front of them.
#include "engine/core/result_setters.h"
#include "engine/draw/transform_3d_builtins.h"

#include <cmath>

#include "engine/core/ref_array.h"
#include "engine/gfx/batch.h"
#include "engine/gfx/device.h"
#include "engine/gfx/device_state.h"
#include "engine/gfx/draw.h"
#include "engine/gfx/render_states.h"
#include "engine/gfx/transform.h"
#include "engine/sprite/sprite.h"

// Sets the view, projection and world matrices that the renderer draws with, and exposes them to
// scripts. A script call enters one of the F_ wrappers, which turns its arguments into floats and
// calls a GR_3D_ function. That function builds a matrix and stores it through the local
// SetMatrix, which also marks the room extents dirty. The world matrix itself lives in Graphics
// and is read back from there whenever it is extended, pushed or used on a point. mstack and
// mstacktop are shared global state, and a push has to come before any pop, top or discard can
// succeed.
qxMatrix mstack[MAXMSTACK + 1];
// Index of the newest saved matrix, not a count: -1 means empty, 0 means one matrix is saved, and
// 50 means all 51 slots are taken.
int mstacktop = -1;

namespace {

// Pi / 180, so 180 degrees becomes about 3.14159. Only the projection set-ups in this file use it;
// the world rotations hand their angle to the matrix builders unconverted.
constexpr float kDegToRad = 0.017453292f;

// The one route by which this file changes a renderer matrix. DirtyRoomExtents has to follow each
// change, because room extents worked out under the old matrices no longer hold. Code that calls
// Graphics::SetMatrix directly would skip that step.
void SetMatrix(int which, const qxMatrix& m) {
  Graphics::SetMatrix(which, m.Data());
  DirtyRoomExtents();
}

// Returns a copy of the matrix the renderer holds now. Changing the copy has no effect until it
// goes back through SetMatrix.
qxMatrix World() {
  qxMatrix m;
  Graphics::GetMatrix(MATRIX_WORLD, &m.m[0][0]);
  return m;
}

// world = world x m: the new transform applies after those already there.
void AddToWorld(const qxMatrix& m) {
  // The order of the factors decides the result, since points are row vectors multiplied from the
  // left. With a world that moves x by 10, adding a scaling of 2 takes x = 0 to 10 and then to 20.
  // Scaling first and adding the move second would give 10.
  const qxMatrix world = World();
  qxMatrix out;
  qxMatrix::Multiply(&out, &world, &m);
  SetMatrix(MATRIX_WORLD, out);
}

// The offsets go in the fourth row, which is where row vectors pick them up; GR_3D_TransformVertex
// reads them from m[3][0] to m[3][2]. Starting from identity leaves the axes unscaled and
// unturned.
qxMatrix Translation(float x, float y, float z) {
  qxMatrix m;
  m.SetIdentity();
  m.m[3][0] = x;
  m.m[3][1] = y;
  m.m[3][2] = z;
  return m;
}

// Scales about the origin, not about the object's own centre. A factor of 1 leaves an axis alone,
// and 0 flattens everything onto the plane where that axis is zero.
qxMatrix Scaling(float x, float y, float z) {
  qxMatrix m;
  m.SetIdentity();
  m.m[0][0] = x;
  m.m[1][1] = y;
  m.m[2][2] = z;
  return m;
}

qxMatrix RotationX(float angle) {
  qxMatrix m;
  qxMatrix::SetXRotation(&m, angle);
  return m;
}
qxMatrix RotationY(float angle) {
  qxMatrix m;
  qxMatrix::SetYRotation(&m, angle);
  return m;
}
qxMatrix RotationZ(float angle) {
  qxMatrix m;
  qxMatrix::SetZRotation(&m, angle);
  return m;
}
// The axis builder turns the other way from the x, y and z rotations, hence -angle.
qxMatrix RotationAxis(float x, float y, float z, float angle) {
  // The components are passed on as given, with no normalising here and no test for a zero-length
  // axis.
  qxVector3 axis = {x, y, z};
  qxMatrix m;
  qxMatrix::CreateRotationAxis(&m, &axis, -angle);
  return m;
}

// Replaces the view matrix only; projection, world and the g_Proj values stay as they were. Eye
// and target must be different points, and the up vector must not run parallel to the line between
// them, or the camera has no defined orientation.
void LookAt(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu, float zu) {
  const qxVector3 eye = {xf, yf, zf}, at = {xt, yt, zt}, up = {xu, yu, zu};
  qxMatrix view;
  qxMatrix::LookAtLH(&view, &eye, &at, &up);
  SetMatrix(MATRIX_VIEW, view);
}

// The camera of the rectangle set-ups: looking along +z at the rectangle's
// centre from z, turned by the angle.
void RectangleView(float x, float y, float w, float h, float angle, float eyeZ) {
  // The angle is negated and then used to tilt the up vector. Angle 0 gives up = (0, 1, 0), and
  // angle 90 gives a = -pi/2 and up = (-1, 0, 0). The eye and the target share cx and cy, so
  // turning never shifts the centre of the picture.
  const float cx = x + w / 2, cy = y + h / 2, a = -angle * kDegToRad;
  LookAt(cx, cy, eyeZ, cx, cy, 0, std::sin(a), std::cos(a), 0);
}

// Gives the sign used to flip a projection according to the active render target. It is read when
// a projection is built and becomes part of that matrix, so a later change of g_RenderTargetActive
// does not alter a projection already set here.
float TargetSign() { return g_RenderTargetActive < 0 ? -1.0f : 1.0f; }

}  // namespace

// Moves the camera and nothing else: the projection in force, its recorded near and far distances
// and the sprite culling flag all carry over from the last set-up that chose them.
void GR_3D_Projection_LookAt(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu, float zu) {
  LookAt(xf, yf, zf, xt, yt, zt, xu, yu, zu);
}

// Camera plus a field-of-view projection. The angle is in degrees, aspect is width over height,
// and znear and zfar are distances from the eye along the line of sight.
void GR_3D_Projection_LookAt_Ext(float xf, float yf, float zf, float xt, float yt, float zt, float xu, float yu,
                                 float zu, float angle, float aspect, float znear, float zfar) {
  LookAt(xf, yf, zf, xt, yt, zt, xu, yu, zu);
  const float s = TargetSign();
  qxMatrix projection;
  // The sign goes on both the angle and the aspect. By the usual formula the y scale is cot(angle
  // / 2) and the x scale is that divided by the aspect, so with s = -1 the y scale turns negative
  // while the two signs cancel in x. Negating only one of them would mirror the picture sideways.
  qxMatrix::PerspectiveFovLH(&projection, angle * kDegToRad * s, aspect * s, znear, zfar);
  // The g_Proj values describe the projection to code that does not want to take the matrix apart,
  // so they must be updated together with it and with the same near and far numbers.
  g_ProjIsOrtho = false;
  g_ProjNear = znear;
  g_ProjFar = zfar;
  SetMatrix(MATRIX_PROJECTION, projection);
  CSprite::ms_ignoreCull = false;
}

// Flat projection of the rectangle, in which distance does not change size. With the eye at z =
// -16000 and a range of 1 to 32000, the depths kept run from z = -15999 to z = 16000, so z = 0
// sits almost in the middle. Moving the eye means revisiting both limits.
void GR_3D_Projection_Ortho(float x, float y, float w, float h, float angle) {
  RectangleView(x, y, w, h, angle, -16000.0f);
  g_ProjIsOrtho = true;
  g_ProjNear = 1;
  g_ProjFar = 32000;
  qxMatrix projection;
  // The height is negated for the ordinary sign of 1 and positive for -1, so the vertical
  // direction follows the render target. The limits repeat g_ProjNear and g_ProjFar and have to
  // stay equal to them.
  qxMatrix::OrthoLH(&projection, w, -(TargetSign() * h), 1, 32000);
  SetMatrix(MATRIX_PROJECTION, projection);
  // Ortho is the only set-up here that turns this flag on; both perspective ones turn it off
  // again, so the last projection chosen decides it.
  CSprite::ms_ignoreCull = true;
}

// Perspective projection in which the plane z = 0 shows the rectangle at its own size. w must not
// be zero, as it both divides the height and sets the eye's distance.
void GR_3D_Projection_Perspective(float x, float y, float w, float h, float angle) {
  RectangleView(x, y, w, h, angle, -w);
  g_ProjIsOrtho = false;
  g_ProjNear = 1;
  g_ProjFar = 32000;
  qxMatrix projection;
  // The view is 1 wide and h / w high at distance 1, and the eye stands w away from z = 0. For 640
  // by 480 that is 1 by 0.75 at the near plane, which grows to 640 by 480 at distance 640. The eye
  // distance and this size therefore belong together.
  qxMatrix::PerspectiveLH(&projection, 1, TargetSign() * h / w, 1, 32000);
  SetMatrix(MATRIX_PROJECTION, projection);
  CSprite::ms_ignoreCull = false;
}

// Drops all world transforms in force. The saved matrices on the stack are not touched.
void GR_3D_Transform_Set_Identity() {
  qxMatrix m;
  m.SetIdentity();
  SetMatrix(MATRIX_WORLD, m);
}
// The Set functions overwrite the whole world matrix, so an earlier rotation or scaling is lost;
// the Add functions below keep it.
void GR_3D_Transform_Set_Translation(float x, float y, float z) { SetMatrix(MATRIX_WORLD, Translation(x, y, z)); }
void GR_3D_Transform_Set_Scaling(float x, float y, float z) { SetMatrix(MATRIX_WORLD, Scaling(x, y, z)); }
void GR_3D_Transform_Set_Rotation_X(float angle) { SetMatrix(MATRIX_WORLD, RotationX(angle)); }
void GR_3D_Transform_Set_Rotation_Y(float angle) { SetMatrix(MATRIX_WORLD, RotationY(angle)); }
void GR_3D_Transform_Set_Rotation_Z(float angle) { SetMatrix(MATRIX_WORLD, RotationZ(angle)); }
void GR_3D_Transform_Set_Rotation_Axis(float x, float y, float z, float angle) {
  SetMatrix(MATRIX_WORLD, RotationAxis(x, y, z, angle));
}
// Each Add reads the world, multiplies and writes it back, so a chain of calls acts on points in
// the order in which the calls were made.
void GR_3D_Transform_Add_Translation(float x, float y, float z) { AddToWorld(Translation(x, y, z)); }
void GR_3D_Transform_Add_Scaling(float x, float y, float z) { AddToWorld(Scaling(x, y, z)); }
void GR_3D_Transform_Add_Rotation_X(float angle) { AddToWorld(RotationX(angle)); }
void GR_3D_Transform_Add_Rotation_Y(float angle) { AddToWorld(RotationY(angle)); }
void GR_3D_Transform_Add_Rotation_Z(float angle) { AddToWorld(RotationZ(angle)); }
void GR_3D_Transform_Add_Rotation_Axis(float x, float y, float z, float angle) {
  AddToWorld(RotationAxis(x, y, z, angle));
}

// Only the index is reset. The old matrices stay in their slots until a push overwrites them, and
// the current world matrix does not change.
void GR_3D_Transform_Stack_Clear() { mstacktop = -1; }
bool GR_3D_Transform_Stack_Empty() { return mstacktop < 0; }

bool GR_3D_Transform_Stack_Push() {
  // Slot 50 is the last one, so a push with the top at 49 still succeeds and fills it, which makes
  // 51 saved matrices. The next push returns false and changes nothing.
  if (mstacktop >= MAXMSTACK) return false;
  ++mstacktop;
  mstack[mstacktop] = World();
  return true;
}

// Makes the newest saved matrix current and removes it. On an empty stack it returns false and
// leaves the world matrix alone.
bool GR_3D_Transform_Stack_Pop() {
  if (mstacktop < 0) return false;
  SetMatrix(MATRIX_WORLD, mstack[mstacktop]);
  --mstacktop;
  return true;
}

// Restores like a pop but keeps the entry, so several objects can each start from the same saved
// matrix.
bool GR_3D_Transform_Stack_Top() {
  if (mstacktop < 0) return false;
  SetMatrix(MATRIX_WORLD, mstack[mstacktop]);
  return true;
}

// Removes the newest entry without restoring it, for when the current world matrix should stay in
// force.
bool GR_3D_Transform_Stack_Discard() {
  if (mstacktop < 0) return false;
  --mstacktop;
  return true;
}

void GR_3D_TransformVertex(float* x, float* y, float* z) {
  const qxMatrix w = World();
  // The inputs are copied first because each output needs all three of them; without the copies,
  // the new *x would leak into the sums for *y and *z. With a world that only moves x by 10, the
  // point (1, 2, 3) becomes (11, 2, 3). The fourth matrix column is ignored, so there is no
  // perspective divide.
  const float px = *x, py = *y, pz = *z;
  *x = px * w.m[0][0] + py * w.m[1][0] + pz * w.m[2][0] + w.m[3][0];
  *y = px * w.m[0][1] + py * w.m[1][1] + pz * w.m[2][1] + w.m[3][1];
  *z = px * w.m[0][2] + py * w.m[1][2] + pz * w.m[2][2] + w.m[3][2];
}

namespace {

inline float F(const RValue* args, int i) { return QXGetFloat(args, i); }

// Start and end both answer 1, while the other three mode built-ins leave the result as they found
// it.
void F_D3DStart(RValue& result, CInstance*, CInstance*, int, RValue*) {
  GR_3D_Set_Mode(true);
  SetNumber(result, 1);
}
void F_D3DEnd(RValue& result, CInstance*, CInstance*, int, RValue*) {
  GR_3D_Set_Mode(false);
  SetNumber(result, 1);
}
void F_D3DSetPerspective(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_D3D_Set_Perspective(QXGetBool(args, 0));
}
void F_D3DSetHidden(RValue&, CInstance*, CInstance*, int, RValue* args) { SetZBuffer(QXGetBool(args, 0)); }
void F_D3DSetDepth(RValue&, CInstance*, CInstance*, int, RValue* args) { GR_3D_Set_Depth(F(args, 0)); }

// Reads count floats in argument order.
template <int N>
struct Floats {
  float v[N];
  // The number of arguments is not checked here, so N must not be larger than what the caller
  // supplies. The third value of each function row matches the N its wrapper uses, and the two
  // must change together.
  explicit Floats(const RValue* args) {
    for (int i = 0; i < N; ++i) v[i] = QXGetFloat(args, i);
  }
};

void F_D3DSetProjection(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<9> a(args);
  GR_3D_Projection_LookAt(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.v[6], a.v[7], a.v[8]);
}
void F_D3DSetProjectionExt(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<13> a(args);
  GR_3D_Projection_LookAt_Ext(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4], a.v[5], a.v[6], a.v[7], a.v[8], a.v[9],
                              a.v[10], a.v[11], a.v[12]);
}
void F_D3DSetProjectionOrtho(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<5> a(args);
  GR_3D_Projection_Ortho(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4]);
}
void F_D3DSetProjectionPerspective(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<5> a(args);
  GR_3D_Projection_Perspective(a.v[0], a.v[1], a.v[2], a.v[3], a.v[4]);
}

void F_D3DTransformSetIdentity(RValue&, CInstance*, CInstance*, int, RValue*) { GR_3D_Transform_Set_Identity(); }
void F_D3DTransformSetTranslation(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<3> a(args);
  GR_3D_Transform_Set_Translation(a.v[0], a.v[1], a.v[2]);
}
void F_D3DTransformSetScaling(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<3> a(args);
  GR_3D_Transform_Set_Scaling(a.v[0], a.v[1], a.v[2]);
}
void F_D3DTransformSetRotationX(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Set_Rotation_X(F(args, 0));
}
void F_D3DTransformSetRotationY(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Set_Rotation_Y(F(args, 0));
}
void F_D3DTransformSetRotationZ(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Set_Rotation_Z(F(args, 0));
}
void F_D3DTransformSetRotationAxis(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<4> a(args);
  GR_3D_Transform_Set_Rotation_Axis(a.v[0], a.v[1], a.v[2], a.v[3]);
}
void F_D3DTransformAddTranslation(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<3> a(args);
  GR_3D_Transform_Add_Translation(a.v[0], a.v[1], a.v[2]);
}
void F_D3DTransformAddScaling(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<3> a(args);
  GR_3D_Transform_Add_Scaling(a.v[0], a.v[1], a.v[2]);
}
void F_D3DTransformAddRotationX(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Add_Rotation_X(F(args, 0));
}
void F_D3DTransformAddRotationY(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Add_Rotation_Y(F(args, 0));
}
void F_D3DTransformAddRotationZ(RValue&, CInstance*, CInstance*, int, RValue* args) {
  GR_3D_Transform_Add_Rotation_Z(F(args, 0));
}
void F_D3DTransformAddRotationAxis(RValue&, CInstance*, CInstance*, int, RValue* args) {
  const Floats<4> a(args);
  GR_3D_Transform_Add_Rotation_Axis(a.v[0], a.v[1], a.v[2], a.v[3]);
}

void F_D3DTransformStackClear(RValue&, CInstance*, CInstance*, int, RValue*) { GR_3D_Transform_Stack_Clear(); }
void F_D3DTransformStackEmpty(RValue& result, CInstance*, CInstance*, int, RValue*) {
  // The stack wrappers turn the C++ bool into 1 or 0. A script can thus see a refused push or an
  // empty stack only through this answer, as no error is raised.
  SetNumber(result, GR_3D_Transform_Stack_Empty() ? 1 : 0);
}
void F_D3DTransformStackPush(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_3D_Transform_Stack_Push() ? 1 : 0);
}
void F_D3DTransformStackPop(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_3D_Transform_Stack_Pop() ? 1 : 0);
}
void F_D3DTransformStackTop(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_3D_Transform_Stack_Top() ? 1 : 0);
}
void F_D3DTransformStackDiscard(RValue& result, CInstance*, CInstance*, int, RValue*) {
  SetNumber(result, GR_3D_Transform_Stack_Discard() ? 1 : 0);
}

void F_D3DTransformVertex(RValue& result, CInstance*, CInstance*, int, RValue* args) {
  // Not const, unlike the other wrappers: the three values serve as input and are overwritten in
  // place, then returned as a new array in x, y, z order. The script's own arguments keep their
  // values.
  Floats<3> a(args);
  GR_3D_TransformVertex(&a.v[0], &a.v[1], &a.v[2]);
  CreateArray(&result, 3, static_cast<double>(a.v[0]), static_cast<double>(a.v[1]), static_cast<double>(a.v[2]));
}

}  // namespace

// Kept apart from the transform rows so that the caller can register other groups between the two
// runs; the order of the calls sets the order of the rows.
void Transform3D_RegisterModeFunctions() {
  static const FunctionRow kRows[] = {
      {"d3d_start", F_D3DStart, 0, true},
      {"d3d_end", F_D3DEnd, 0, true},
      {"d3d_set_perspective", F_D3DSetPerspective, 1, true},
      {"d3d_set_hidden", F_D3DSetHidden, 1, true},
      {"d3d_set_depth", F_D3DSetDepth, 1, true},
  };
  Function_AddRows(kRows);
}

void Transform3D_RegisterTransformFunctions() {
  static const FunctionRow kRows[] = {
      {"d3d_set_projection", F_D3DSetProjection, 9, true},
      {"d3d_set_projection_ext", F_D3DSetProjectionExt, 13, true},
      {"d3d_set_projection_ortho", F_D3DSetProjectionOrtho, 5, true},
      {"d3d_set_projection_perspective", F_D3DSetProjectionPerspective, 5, true},
      {"d3d_transform_set_identity", F_D3DTransformSetIdentity, 0, true},
      {"d3d_transform_set_translation", F_D3DTransformSetTranslation, 3, true},
      {"d3d_transform_set_scaling", F_D3DTransformSetScaling, 3, true},
      {"d3d_transform_set_rotation_x", F_D3DTransformSetRotationX, 1, true},
      {"d3d_transform_set_rotation_y", F_D3DTransformSetRotationY, 1, true},
      {"d3d_transform_set_rotation_z", F_D3DTransformSetRotationZ, 1, true},
      {"d3d_transform_set_rotation_axis", F_D3DTransformSetRotationAxis, 4, true},
      {"d3d_transform_add_translation", F_D3DTransformAddTranslation, 3, true},
      {"d3d_transform_add_scaling", F_D3DTransformAddScaling, 3, true},
      {"d3d_transform_add_rotation_x", F_D3DTransformAddRotationX, 1, true},
      {"d3d_transform_add_rotation_y", F_D3DTransformAddRotationY, 1, true},
      {"d3d_transform_add_rotation_z", F_D3DTransformAddRotationZ, 1, true},
      {"d3d_transform_add_rotation_axis", F_D3DTransformAddRotationAxis, 4, true},
      {"d3d_transform_stack_clear", F_D3DTransformStackClear, 0, true},
      {"d3d_transform_stack_empty", F_D3DTransformStackEmpty, 0, true},
      {"d3d_transform_stack_push", F_D3DTransformStackPush, 0, true},
      {"d3d_transform_stack_pop", F_D3DTransformStackPop, 0, true},
      {"d3d_transform_stack_top", F_D3DTransformStackTop, 0, true},
      {"d3d_transform_stack_discard", F_D3DTransformStackDiscard, 0, true},
      {"d3d_transform_vertex", F_D3DTransformVertex, 3, true},
  };
  // Stops the build when a row is added or lost without the expected count being changed too: 4
  // projection, 7 set, 6 add, 6 stack and 1 vertex row.
  static_assert(sizeof kRows / sizeof kRows[0] == 24, "24 projection and transform rows");
  Function_AddRows(kRows);
}
