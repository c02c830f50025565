#pragma once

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

Matrix Identity();
// x, y and z of v times the 3x3 part of m (w of the result 0).
Vector RotateRow(const Vector& v, const Matrix& m);
// (x, y, z, 1) times m, w of the result 1.
Vector TransformPoint(const Vector& p, const Matrix& m);
Vector RowOf(const Matrix& m, int r);
void SetRow(Matrix& m, int r, const Vector& v);
// The 3x3 parts multiplied (a first, then b); translation row (0, 0, 0, 1).
Matrix MultiplyRotation(const Matrix& a, const Matrix& b);
// a x b for full affine matrices (a first, then b).
Matrix Multiply(const Matrix& a, const Matrix& b);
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
bool IsFinite(const Vector& v);

}  // namespace ClothMath
}  // namespace YORB::Ulka::Engine::Dramo
