// matrix.h -- the engine's 4x4 matrix (row vectors, v x M) and its builders.
#pragma once

struct qxVector3 {
  float x, y, z;
};

struct qxMatrix {
  float m[4][4];

  static void Multiply(qxMatrix* out, const qxMatrix* a, const qxMatrix* b);
  static void Transpose(qxMatrix* out, const qxMatrix* in);
  static void SetXRotation(qxMatrix* out, float degrees);
  static void SetYRotation(qxMatrix* out, float degrees);
  static void SetZRotation(qxMatrix* out, float degrees);
  static void CreateRotationAxis(qxMatrix* out, qxVector3* axis, float degrees);
  static void LookAtLH(qxMatrix* out, const qxVector3* eye, const qxVector3* at, const qxVector3* up);
  static void OrthoLH(qxMatrix* out, float w, float h, float zn, float zf);
  static void PerspectiveLH(qxMatrix* out, float w, float h, float zn, float zf);
  static void PerspectiveFovLH(qxMatrix* out, float fovY, float aspect, float zn, float zf);
  void SetIdentity();
  // Inverts in place; false (unchanged) for a singular matrix.
  bool Invert();
  const float* Data() const { return &m[0][0]; }
};
