// matrix_test.cpp -- matrix builders, inversion and the current-matrix products.
#include <cmath>
#include <cstring>

#include "gfx_fixture.h"

using gfxtest::GfxTest;

TEST(Matrix, OrthoFlipsYForTheWindow) {
  qxMatrix m;
  // The negative height turns y downwards: 2 / -480 = -1/240, while x keeps 2/640. Depth 1 maps to
  // 0 and 32000 to 1.
  qxMatrix::OrthoLH(&m, 640, -480, 1, 32000);
  EXPECT_FLOAT_EQ(m.m[0][0], 2.0f / 640);
  EXPECT_FLOAT_EQ(m.m[1][1], -1.0f / 240);
  EXPECT_FLOAT_EQ(m.m[2][2], 1.0f / 31999);
  EXPECT_FLOAT_EQ(m.m[3][2], 1.0f / (1 - 32000));
}

// A zero width, equal depth planes and a NaN angle each give identity. A real perspective would
// hold 1 in m[2][3], so the 0 tells them apart.
TEST(Matrix, DegenerateProjectionsGiveIdentity) {
  qxMatrix m;
  qxMatrix::OrthoLH(&m, 0, 480, 1, 100);
  EXPECT_FLOAT_EQ(m.m[0][0], 1);
  EXPECT_FLOAT_EQ(m.m[3][2], 0);
  qxMatrix::PerspectiveLH(&m, 1, 1, 5, 5);
  EXPECT_FLOAT_EQ(m.m[2][3], 0);
  qxMatrix::PerspectiveFovLH(&m, NAN, 1, 1, 100);
  EXPECT_FLOAT_EQ(m.m[1][1], 1);
}

TEST(Matrix, InvertRoundTripsAndRefusesSingular) {
  qxMatrix a, b, p;
  qxMatrix::SetZRotation(&a, 30);
  a.m[3][0] = 5;
  a.m[3][1] = -7;
  b = a;
  ASSERT_TRUE(b.Invert());
  qxMatrix::Multiply(&p, &a, &b);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(p.m[r][c], r == c ? 1.0f : 0.0f, 1e-5f);
  // A row of zeros makes the determinant 0. A refused inversion must leave every byte as it was.
  qxMatrix s = a;
  s.m[1][0] = s.m[1][1] = s.m[1][2] = s.m[1][3] = 0;
  qxMatrix kept = s;
  EXPECT_FALSE(s.Invert());
  EXPECT_EQ(std::memcmp(&s, &kept, sizeof(s)), 0);
}

TEST(Matrix, LookAtPutsTheEyeAtTheOrigin) {
  qxMatrix v;
  qxVector3 eye{320, 240, -16000}, at{320, 240, 0}, up{0, 1, 0};
  qxMatrix::LookAtLH(&v, &eye, &at, &up);
  // The eye looks straight along +z with y up, so there is no rotation and the last row is the
  // negated eye.
  EXPECT_FLOAT_EQ(v.m[3][0], -320);
  EXPECT_FLOAT_EQ(v.m[3][1], -240);
  EXPECT_FLOAT_EQ(v.m[3][2], 16000);
}

TEST_F(GfxTest, SettingOnlyTheProjectionKeepsWorldView) {
  qxMatrix world;
  qxMatrix::SetZRotation(&world, 45);
  Graphics::SetMatrix(MATRIX_WORLD, world.Data());
  qxMatrix wv = m_CurrentMatrix[MATRIX_WORLD_VIEW];
  qxMatrix proj;
  qxMatrix::OrthoLH(&proj, 10, 10, 1, 100);
  // Null leaves a matrix as it is, yet the product must be rebuilt as world-view times projection.
  Graphics::SetMatrices(nullptr, nullptr, proj.Data());
  EXPECT_EQ(std::memcmp(&wv, &m_CurrentMatrix[MATRIX_WORLD_VIEW], sizeof(wv)), 0);
  qxMatrix expected;
  qxMatrix::Multiply(&expected, &wv, &proj);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(m_CurrentMatrix[MATRIX_WVP].m[r][c], expected.m[r][c]);
}

TEST_F(GfxTest, SettingAMatrixDrawsWhatWasAppendedFirst) {
  // These three vertices belong to the old matrix, so they must be drawn before it is replaced.
  Graphics::AllocVerts(PT_TRIANGLELIST, nullptr, 16, 3);
  qxMatrix world;
  world.SetIdentity();
  Graphics::SetMatrix(MATRIX_WORLD, world.Data());
  EXPECT_EQ(Graphics::BatchVertexCount(), 0);
}
