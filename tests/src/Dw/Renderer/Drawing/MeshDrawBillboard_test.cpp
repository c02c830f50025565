#include <gtest/gtest.h>

#include <cmath>

#include "src/Dw/Renderer/Drawing/BillboardMatrix.h"

namespace YORB::Ulka::Engine::Dw::Renderer {
namespace {

using Math::Matrix;
using Math::Vector;

Matrix Camera(Vector forward, Vector position) {
  Matrix m;
  m.SetIdentity();
  m.m[2][0] = forward.x;
  m.m[2][1] = forward.y;
  m.m[2][2] = forward.z;
  m.m[3][0] = position.x;
  m.m[3][1] = position.y;
  m.m[3][2] = position.z;
  return m;
}

void ExpectRow(const Matrix& m, int r, float x, float y, float z, float w) {
  EXPECT_NEAR(m.m[r][0], x, 1e-5f) << "row " << r;
  EXPECT_NEAR(m.m[r][1], y, 1e-5f) << "row " << r;
  EXPECT_NEAR(m.m[r][2], z, 1e-5f) << "row " << r;
  EXPECT_NEAR(m.m[r][3], w, 1e-5f) << "row " << r;
}

// Hand-worked rows: cross(up, f) = (f.z, 0, -f.x) and so on.
TEST(BillboardRotation, RowsPerModeAgainstHandWorkedValues) {
  const float s = std::sqrt(0.5f);
  struct Case {
    const char* name;
    std::uint32_t mode;
    Vector forward, camera, position;
    float r0[3], r1[3], r2[3];
  };
  const Case cases[] = {
      {"1 looking along -z", 1, {0, 0, -1, 0}, {0, 0, 0, 1}, {0, 0, 0, 1}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
      {"1 looking diagonally down",
       1,
       {1, -1, 1, 0},
       {0, 0, 0, 1},
       {0, 0, 0, 1},
       {s, 0, -s},
       {0, 1, 0},
       {s, 0, s}},
      {"1 looking straight down leaves zero rows",
       1,
       {0, -1, 0, 0},
       {0, 0, 0, 1},
       {0, 0, 0, 1},
       {0, 0, 0},
       {0, 1, 0},
       {0, 0, 0}},
      {"3 camera in +x", 3, {0, 0, 1, 0}, {5, 7, 0, 1}, {1, 0, 0, 1}, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
      {"3 camera straight above",
       3,
       {0, 0, 1, 0},
       {1, 9, 0, 1},
       {1, 0, 0, 1},
       {0, 0, 0},
       {0, 1, 0},
       {0, 0, 0}},
      {"4 camera in +z", 4, {0, 0, 1, 0}, {0, 0, 4, 1}, {0, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"0 identity", 0, {0, 0, 1, 0}, {3, 3, 3, 1}, {0, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"5 identity", 5, {0, 0, 1, 0}, {3, 3, 3, 1}, {0, 0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Matrix b = MakeBillboardRotation(k.mode, Camera(k.forward, k.camera), k.position);
    ExpectRow(b, 0, k.r0[0], k.r0[1], k.r0[2], 0);
    ExpectRow(b, 1, k.r1[0], k.r1[1], k.r1[2], 0);
    ExpectRow(b, 2, k.r2[0], k.r2[1], k.r2[2], 0);
    ExpectRow(b, 3, 0, 0, 0, 1);
  }
}

TEST(BillboardRotation, Mode2CopiesTheCameraAxesWithTheirFourthComponents) {
  Matrix camera;
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) camera.m[r][c] = static_cast<float>(r * 4 + c + 1);
  }
  const Matrix b = MakeBillboardRotation(2, camera, Vector{0, 0, 0, 1});
  ExpectRow(b, 0, 1, 2, 3, 4);
  ExpectRow(b, 2, 9, 10, 11, 12);
  ExpectRow(b, 3, 0, 0, 0, 1);
}

// The billboard matrix turns about the position: the position stays where it is.
TEST(BillboardMatrix, TurnsAboutThePositionAndIsIdentityForOtherModes) {
  const Vector p{2, 3, 4, 1};
  const Matrix camera = Camera({0, 0, -1, 0}, {0, 0, 0, 1});
  const Matrix b = MakeBillboardMatrix(1, camera, p);
  // p x B = p
  for (int c = 0; c < 3; ++c) {
    const float v = p.x * b.m[0][c] + p.y * b.m[1][c] + p.z * b.m[2][c] + b.m[3][c];
    EXPECT_NEAR(v, (&p.x)[c], 1e-5f);
  }
  // p + (1, 0, 0) goes to p + r0 = p + (-1, 0, 0).
  const Vector q{3, 3, 4, 1};
  EXPECT_NEAR(q.x * b.m[0][0] + q.y * b.m[1][0] + q.z * b.m[2][0] + b.m[3][0], 1.0f, 1e-5f);
  const Matrix none = MakeBillboardMatrix(7, camera, p);
  for (int r = 0; r < 4; ++r) ExpectRow(none, r, r == 0, r == 1, r == 2, r == 3);
}

TEST(BillboardMatrix, SkinnedFormTurnsByTheDrawableThenTheBillboardThenMoves) {
  Matrix view;
  view.SetIdentity();  // the camera matrix is the identity: row 2 (0, 0, 1) gives mode 1 row 0 (1, 0, 0)
  Matrix rotation;
  rotation.SetIdentity();
  rotation.m[3][0] = 10;
  rotation.m[3][1] = 20;
  rotation.m[3][2] = 30;
  const Matrix m1 = MakeSkinnedBillboardMatrix(1, rotation, Vector{1, 2, 3, 1}, view);
  ExpectRow(m1, 0, 1, 0, 0, 0);
  ExpectRow(m1, 3, 10, 20, 30, 1);  // modes 1 and 2 move to the drawable's translation
  const Matrix m3 = MakeSkinnedBillboardMatrix(3, rotation, Vector{1, 2, 3, 1}, view);
  ExpectRow(m3, 3, 1, 2, 3, 1);  // modes 3 and 4 move to the position
  const Matrix none = MakeSkinnedBillboardMatrix(0, rotation, Vector{1, 2, 3, 1}, view);
  ExpectRow(none, 3, 0, 0, 0, 1);
}

TEST(MatrixProduct, AppliesTheLeftMatrixFirst) {
  Matrix scale, move;
  scale.SetIdentity();
  scale.m[0][0] = 2;
  move.SetIdentity();
  move.m[3][0] = 5;
  const Matrix both = MultiplyMatrices(scale, move);  // x -> 2x + 5
  EXPECT_EQ(both.m[0][0], 2.0f);
  EXPECT_EQ(both.m[3][0], 5.0f);
  const Matrix other = MultiplyMatrices(move, scale);  // x -> 2(x + 5)
  EXPECT_EQ(other.m[3][0], 10.0f);
}

}  // namespace
}  // namespace YORB::Ulka::Engine::Dw::Renderer
