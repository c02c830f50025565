#pragma once

#include <cstdint>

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
// The 3x3 product a x b with row 3 (0, 0, 0, 1).
inline Matrix Mul3(const Matrix& a, const Matrix& b) {
  return ClothMath::MultiplyRotation(a, b);
}
Matrix Identity();
bool IsFinite(const Matrix& m);

}  // namespace IKMath
}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
