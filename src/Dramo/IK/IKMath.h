#pragma once

#include <cstdint>

#include <emmintrin.h>

#include "src/Dramo/Cloth/ClothMath.h"

// The rotation maths the IK kinds share. Rotations are row-vector matrices
// (p x M); A x B applies A first. Sines, cosines and the arc cosine are the
// single-precision polynomials the solvers were tuned with, so that the
// blends match from frame to frame.

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

using Math::Matrix;
using Math::Vector;

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kRadToDeg = 57.295776f;

// Spherical blend of the rotation of a (t = 0) towards that of b (t = 1);
// near-equal rotations (|dot| >= 0.999) blend linearly. Row 3 is (0, 0, 0, 1).
Matrix& SlerpRotation(Matrix* out, const Matrix* a, const Matrix* b, float t);
// Rows 0-2: (r row x, y, z) times m (all four columns); row 3 of m kept.
Matrix& MultiplyRotation(Matrix* out, const Matrix* m, const Matrix* r);
// Yaw (z) and pitch (x) differences from direction a to direction b, each in [-pi, pi].
Vector& AngleDifference(Vector* out, const Vector* a, const Vector* b);
// x, y and z each differ by less than 1e-5.
bool NearlyEqual3(const Vector& a, const Vector& b);

namespace IKMath {

// v - trunc((v + pi sign v) / 2pi) 2pi: the angle brought into [-pi, pi].
float WrapAngle(float v);
// The polynomial sine and cosine after quadrant reduction.
void SinCos(float x, float* s, float* c);
float Sin(float x);
float Cos(float x);
// The polynomial arc cosine of x in [0, 1].
float AcosPoly(float x);
// Unit quaternion (x, y, z, w) of a rotation by the trace method, and back.
Vector QuaternionOf(const Matrix& m);
Matrix RotationOf(const Vector& q);
// The rotation about x, then y, then z (row vectors) of the Euler angles e.
Matrix EulerRotation(const Vector& e);
// The general inverse of the 3x3 part (row 3 (0, 0, 0, 1)); the identity
// when the part is singular.
Matrix Inverse3(const Matrix& m);
// x, y, z of v times the 3x3 part of m, w 0.
inline Vector Rotate(const Vector& v, const Matrix& m) {
  return ClothMath::RotateRow(v, m);
}
inline Vector Position(const Matrix& m) {
  return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}
// The 3x3 product a x b with row 3 (0, 0, 0, 1). Four lanes a row, summed in
// the order of the scalar product (no fused steps), so the results are the
// same bits as the element-wise form; the solvers call it many times a joint.
inline Matrix Mul3(const Matrix& a, const Matrix& b) {
  const __m128 keepXyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 b0 = _mm_and_ps(b.Row(0), keepXyz), b1 = _mm_and_ps(b.Row(1), keepXyz),
               b2 = _mm_and_ps(b.Row(2), keepXyz);
  Matrix out;
  for (int r = 0; r < 3; ++r) {
    const __m128 row = a.Row(r);
    __m128 v = _mm_mul_ps(Math::Lanes::Splat(row, 0), b0);
    v = _mm_add_ps(v, _mm_mul_ps(Math::Lanes::Splat(row, 1), b1));
    out.PutRow(r, _mm_add_ps(v, _mm_mul_ps(Math::Lanes::Splat(row, 2), b2)));
  }
  out.PutRow(3, _mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f));
  return out;
}
// The full affine product a x b (a first), four lanes a row in the scalar
// product's order.
inline Matrix Mul4(const Matrix& a, const Matrix& b) {
  Matrix out;
  b.Multiply(out, a);
  return out;
}
Matrix Identity();
bool IsFinite(const Matrix& m);

}  // namespace IKMath
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
