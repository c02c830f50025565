#pragma once

#include <cmath>

#include "src/Dramo/Collision/VectorOps.h"
#include "src/Math/Matrix.h"

// Row-vector maths the cloth and its operators share: a point p maps to
// p x M, and A x B applies A first. Plain float arithmetic; the rotation
// between two directions is the one the force fields, the envelope
// operators and the IK solvers agree on.

namespace YORB::Ulka::Engine::Dramo {

using Math::Matrix;
using Math::Vector;

// The rotation (3x3 part, translation row (0, 0, 0, 1)) that turns the unit
// direction from onto the unit direction to; parallel inputs give the
// identity, opposite ones the negation of x, y and z.
Matrix& RotationBetween(Matrix* out, const Vector* from, const Vector* to);

namespace ClothMath {

// The small operations are inline: the per-joint paths of the cloth and the
// IK call them several times per joint and step.
inline Matrix Identity() {
  Matrix m{};
  m.m[0][0] = m.m[1][1] = m.m[2][2] = m.m[3][3] = 1.0f;
  return m;
}
inline Vector RowOf(const Matrix& m, int r) {
  return {m.m[r][0], m.m[r][1], m.m[r][2], m.m[r][3]};
}
inline void SetRow(Matrix& m, int r, const Vector& v) {
  m.m[r][0] = v.x;
  m.m[r][1] = v.y;
  m.m[r][2] = v.z;
  m.m[r][3] = v.w;
}
// x, y and z of v times the 3x3 part of m (w of the result 0).
inline Vector RotateRow(const Vector& v, const Matrix& m) {
  return {v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
          v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1],
          v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2], 0.0f};
}
// (x, y, z, 1) times m, w of the result 1.
inline Vector TransformPoint(const Vector& p, const Matrix& m) {
  const Vector r = RotateRow(p, m);
  return {r.x + m.m[3][0], r.y + m.m[3][1], r.z + m.m[3][2], 1.0f};
}
// The 3x3 parts multiplied (a first, then b); translation row (0, 0, 0, 1).
inline Matrix MultiplyRotation(const Matrix& a, const Matrix& b) {
  Matrix out = Identity();
  for (int r = 0; r < 3; ++r) SetRow(out, r, RotateRow(RowOf(a, r), b));
  return out;
}
// a x b for full affine matrices (a first, then b).
inline Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out.m[r][c] =
          a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
  return out;
}
// The 3x3 part inverted in general (cofactors over the determinant), the
// translation row inverted to match; false (identity out) when singular.
bool InverseAffine(Matrix& out, const Matrix& m);
// The rotation of angle radians about the unit axis a, for row vectors.
Matrix AxisRotation(const Vector& a, float angle);
// 1 / sqrt(x) by the processor's estimate refined by one Newton step (about
// 1e-7 relative), for the per-joint paths; x must be above 0.
inline float ReciprocalRoot(float x) {
  return _mm_cvtss_f32(Math::Lanes::RefinedReciprocalRoot(_mm_set_ss(x)));
}
// v / |v| over x, y, z with w = 0, by ReciprocalRoot; the zero vector stays zero.
inline Vector UnitOrZero(const Vector& v) {
  const float len2 = Collision::LengthSq3(v);
  if (!(len2 > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  const float r = ReciprocalRoot(len2);
  return {v.x * r, v.y * r, v.z * r, 0.0f};
}
// True when every component is a finite number.
inline bool IsFinite(const Vector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

}  // namespace ClothMath
}  // namespace YORB::Ulka::Engine::Dramo
