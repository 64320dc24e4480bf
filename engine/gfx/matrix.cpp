// matrix.cpp -- matrix products, rotations, view and projection builders, inversion.
#include "engine/gfx/matrix.h"

#include <cmath>
#include <cstring>

namespace {
// Fills 4x4 float matrices for row vectors: translation sits in row 3, and the product of a and b
// applies a first. The static builders overwrite the whole of *out, so it may come in
// uninitialised. Rotation angles are in degrees and go through this constant, while
// PerspectiveFovLH takes its angle in radians. The projections map view depth zn to 0 and zf to 1,
// or give identity when Degenerate rejects their arguments. Invert works in place and answers
// whether it succeeded.
constexpr float kDegToRad = 0.017453292f;

qxVector3 Normalise(qxVector3 v) {
  float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // A zero vector comes back as it is instead of as NaNs; {3, 0, 4} has length 5 and becomes {0.6,
  // 0, 0.8}.
  if (len == 0.0f) return v;
  return {v.x / len, v.y / len, v.z / len};
}
qxVector3 Cross(qxVector3 a, qxVector3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(qxVector3 a, qxVector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Catches arguments that would divide by zero or spread NaN. The comparisons are exact, so a tiny
// width passes, and so does zn greater than zf.
bool Degenerate(float a, float b, float zn, float zf) {
  return a == 0.0f || b == 0.0f || zn == zf || std::isnan(a) || std::isnan(b) || std::isnan(zn) || std::isnan(zf);
}
}  // namespace

void qxMatrix::SetIdentity() {
  std::memset(m, 0, sizeof(m));
  m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
}

// out must be neither a nor b, as entries are written while later ones still read both inputs:
// with out equal to a, m[0][1] would be computed from the new m[0][0]. Transpose needs separate
// matrices for the same reason.
void qxMatrix::Multiply(qxMatrix* out, const qxMatrix* a, const qxMatrix* b) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out->m[r][c] = a->m[r][0] * b->m[0][c] + a->m[r][1] * b->m[1][c] + a->m[r][2] * b->m[2][c] + a->m[r][3] * b->m[3][c];
}

void qxMatrix::Transpose(qxMatrix* out, const qxMatrix* in) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out->m[r][c] = in->m[c][r];
}

// At 90 degrees {0, 1, 0} becomes {0, 0, -1}. The Y and Z versions turn in the same sense, which
// is opposite to that of CreateRotationAxis.
void qxMatrix::SetXRotation(qxMatrix* out, float degrees) {
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  out->SetIdentity();
  out->m[1][1] = c; out->m[1][2] = -s; out->m[2][1] = s; out->m[2][2] = c;
}
void qxMatrix::SetYRotation(qxMatrix* out, float degrees) {
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  out->SetIdentity();
  out->m[0][0] = c; out->m[0][2] = s; out->m[2][0] = -s; out->m[2][2] = c;
}
void qxMatrix::SetZRotation(qxMatrix* out, float degrees) {
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a);
  out->SetIdentity();
  out->m[0][0] = c; out->m[0][1] = -s; out->m[1][0] = s; out->m[1][1] = c;
}

// Writes the unit axis back, so the caller's vector changes. About +z by 90 degrees, s and t are 1
// and m[0][1] becomes 1: +x turns to +y, where SetZRotation turns it to -y.
void qxMatrix::CreateRotationAxis(qxMatrix* out, qxVector3* axis, float degrees) {
  *axis = Normalise(*axis);
  float a = degrees * kDegToRad, c = std::cos(a), s = std::sin(a), t = 1.0f - c;
  float x = axis->x, y = axis->y, z = axis->z;
  std::memset(out->m, 0, sizeof(out->m));
  out->m[0][0] = x * x * t + c; out->m[0][1] = x * y * t + z * s; out->m[0][2] = x * z * t - y * s;
  out->m[1][0] = x * y * t - z * s; out->m[1][1] = y * y * t + c; out->m[1][2] = y * z * t + x * s;
  out->m[2][0] = x * z * t + y * s; out->m[2][1] = y * z * t - x * s; out->m[2][2] = z * z * t + c;
  out->m[3][3] = 1.0f;
}

void qxMatrix::LookAtLH(qxMatrix* out, const qxVector3* eye, const qxVector3* at, const qxVector3* up) {
  qxVector3 z = Normalise({at->x - eye->x, at->y - eye->y, at->z - eye->z});
  // up only has to lean the right way: x is made perpendicular to it and z, and y is then rebuilt
  // from z and x. It must not be parallel to the view direction, or the cross product has no
  // direction to give.
  qxVector3 x = Normalise(Cross(Normalise(*up), z));
  qxVector3 y = Normalise(Cross(z, x));
  out->m[0][0] = x.x; out->m[0][1] = y.x; out->m[0][2] = z.x; out->m[0][3] = 0;
  out->m[1][0] = x.y; out->m[1][1] = y.y; out->m[1][2] = z.y; out->m[1][3] = 0;
  out->m[2][0] = x.z; out->m[2][1] = y.z; out->m[2][2] = z.z; out->m[2][3] = 0;
  // Moves eye to the origin, measured along the new axes: an eye at {0, 0, -10} looking along +z
  // gives m[3][2] = 10, so the world origin lies at depth 10.
  out->m[3][0] = -Dot(x, *eye); out->m[3][1] = -Dot(y, *eye); out->m[3][2] = -Dot(z, *eye); out->m[3][3] = 1;
}

void qxMatrix::OrthoLH(qxMatrix* out, float w, float h, float zn, float zf) {
  if (Degenerate(w, h, zn, zf)) return out->SetIdentity();
  std::memset(out->m, 0, sizeof(out->m));
  out->m[0][0] = 2.0f / w;
  out->m[1][1] = 2.0f / h;
  out->m[2][2] = 1.0f / (zf - zn);
  // For zn 1 and zf 101 the scale is 0.01 and this offset -0.01, so depth 1 gives 0 and depth 101
  // gives 1.
  out->m[3][2] = zn / (zn - zf);
  out->m[3][3] = 1.0f;
}

void qxMatrix::PerspectiveLH(qxMatrix* out, float w, float h, float zn, float zf) {
  if (Degenerate(w, h, zn, zf)) return out->SetIdentity();
  std::memset(out->m, 0, sizeof(out->m));
  // w and h are the view's size at the near plane: x = w / 2 at depth zn gets clip x = zn, and
  // dividing by clip w, also zn, puts it on the edge at 1.
  out->m[0][0] = 2.0f * zn / w;
  out->m[1][1] = 2.0f * zn / h;
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zn * zf / (zf - zn);
}

void qxMatrix::PerspectiveFovLH(qxMatrix* out, float fovY, float aspect, float zn, float zf) {
  if (Degenerate(fovY, aspect, zn, zf)) return out->SetIdentity();
  // An angle of pi / 2 gives y = 1; an aspect of 16 / 9 then makes m[0][0] 0.5625.
  float y = 1.0f / std::tan(fovY / 2.0f);
  std::memset(out->m, 0, sizeof(out->m));
  out->m[0][0] = y / aspect;
  out->m[1][1] = y;
  out->m[2][2] = zf / (zf - zn);
  out->m[2][3] = 1.0f;
  out->m[3][2] = -zn * zf / (zf - zn);
}

bool qxMatrix::Invert() {
  const float* a = &m[0][0];
  float inv[16];
  // inv collects the cofactors already transposed. It has to be a separate array, because a points
  // into m, which the later formulas and the determinant still read.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Expands along the first row with cofactors already at hand. For diag(2, 2, 2, 1) inv[0] is 4
  // and det is 8, so the first entry of the inverse is 4 / 8 = 0.5.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  if (det == 0.0f || std::isnan(det)) return false;
  float r = 1.0f / det;
  float* o = &m[0][0];
  for (int i = 0; i < 16; ++i) o[i] = inv[i] * r;
  return true;
}
