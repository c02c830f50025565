#pragma once

#include <gtest/gtest.h>

#include <cmath>

#include "src/Math/Matrix.h"
#include "src/Vfx/VekControl/Controls/LeafModules.h"

namespace YORB::Ulka::Engine::Vfx::VekControl::Controls::MatrixReference {

// Double-precision reference of scale, then rotation about X, Y, Z, then
// translation, for row vectors.
struct M4 {
  double m[4][4] = {};
};
inline M4 Mul(const M4& a, const M4& b) {
  M4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      for (int k = 0; k < 4; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}
inline M4 Identity() {
  M4 r;
  for (int i = 0; i < 4; ++i) r.m[i][i] = 1.0;
  return r;
}
inline M4 Reference(const MatrixParts& p) {
  M4 s = Identity();
  s.m[0][0] = p.scale.x;
  s.m[1][1] = p.scale.y;
  s.m[2][2] = p.scale.z;
  M4 rx = Identity(), ry = Identity(), rz = Identity();
  const double a = p.rotation.x, b = p.rotation.y, c = p.rotation.z;
  rx.m[1][1] = std::cos(a), rx.m[1][2] = std::sin(a), rx.m[2][1] = -std::sin(a), rx.m[2][2] = std::cos(a);
  ry.m[0][0] = std::cos(b), ry.m[0][2] = -std::sin(b), ry.m[2][0] = std::sin(b), ry.m[2][2] = std::cos(b);
  rz.m[0][0] = std::cos(c), rz.m[0][1] = std::sin(c), rz.m[1][0] = -std::sin(c), rz.m[1][1] = std::cos(c);
  M4 t = Identity();
  t.m[3][0] = p.translation.x;
  t.m[3][1] = p.translation.y;
  t.m[3][2] = p.translation.z;
  return Mul(Mul(Mul(Mul(s, rx), ry), rz), t);
}

inline void ExpectNear(const Math::Matrix& got, const M4& want, double tolerance, const char* name) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_NEAR(got.m[i][j], want.m[i][j], tolerance) << name << " [" << i << j << "]";
}

}  // namespace YORB::Ulka::Engine::Vfx::VekControl::Controls::MatrixReference
