#pragma once

// Row-major 4x4 float matrices for row vectors: v' = v * M, row 3 holds the
// translation, and applying A first and B second is the product A * B.
// M.Multiply(out, B) yields B * M. Every operation reads all of its inputs
// before it writes, so the output may alias an input.

#include <xmmintrin.h>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {

struct Matrix {
  float m[4][4];

  __m128 Row(int r) const { return Lanes::Load(m[r]); }
  void PutRow(int r, __m128 v) { Lanes::Store(m[r], v); }

  // v * this for a four-lane v.
  __m128 Apply(__m128 v) const {
    __m128 r = _mm_mul_ps(Lanes::Splat(v, 0), Row(0));
    r = _mm_add_ps(r, _mm_mul_ps(Lanes::Splat(v, 1), Row(1)));
    r = _mm_add_ps(r, _mm_mul_ps(Lanes::Splat(v, 2), Row(2)));
    return _mm_add_ps(r, _mm_mul_ps(Lanes::Splat(v, 3), Row(3)));
  }

  Matrix& SetIdentity();
  Matrix& SetTranslation(const Vector& v);
  Matrix& SetScaling(const Vector& v);
  Matrix& SetRotationX(float angle);
  Matrix& SetRotationY(float angle);
  Matrix& SetRotationZ(float angle);
  // RotationX(ax) * RotationY(ay) * RotationZ(az): about X first, then Y, then Z.
  Matrix& SetRotation(const Vector& angles);
  // Euler angles for SetRotation; out.w = 0.
  Vector& GetRotation(Vector& out) const;
  // SetRotation of the angles in reverse order: (c, b, a).
  static Matrix& SetRotationFromAngles(Matrix& out, float a, float b, float c) {
    return out.SetRotation(Vector{c, b, a, 0.0f});
  }
  Matrix& SetRotationQuaternion(const Vector& q);
  Matrix& SetRotationTranslation(const Vector& q, const Vector& position);
  Matrix& SetRows(const Vector& r0, const Vector& r1, const Vector& r2, const Vector& r3);
  // Right-handed view matrix looking from eye at target.
  Matrix& SetLookAt(const Vector& eye, const Vector& target, const Vector& up);
  Matrix& SetOrthoOffCenter(float l, float r, float b, float t, float n, float f);
  Matrix& SetOrthoDepthZeroToOne(float l, float r, float b, float t, float n, float f);
  // Right-handed perspective projection with the Direct3D depth range: view
  // depth -zNear maps to 0 and -zFar to 1. fovY is the vertical field of view
  // in radians, aspect the width divided by the height.
  Matrix& SetPerspective(float fovY, float aspect, float zNear, float zFar);
  // Rotation by angle about a unit axis (xyz; w ignored), in the row-vector
  // layout of SetRotationX/Y/Z; the axis is not normalised. Row 3 = (0,0,0,1).
  Matrix& SetRotationAxis(const Vector& axis, float angle);

  Matrix& Assign(const Matrix& source) {
    const __m128 r0 = source.Row(0), r1 = source.Row(1), r2 = source.Row(2), r3 = source.Row(3);
    PutRow(0, r0);
    PutRow(1, r1);
    PutRow(2, r2);
    PutRow(3, r3);
    return *this;
  }
  Matrix& Load(const float* values) {
    const __m128 r0 = Lanes::Load(values), r1 = Lanes::Load(values + 4), r2 = Lanes::Load(values + 8),
                 r3 = Lanes::Load(values + 12);
    PutRow(0, r0);
    PutRow(1, r1);
    PutRow(2, r2);
    PutRow(3, r3);
    return *this;
  }
  float* Store(float* out) const {
    const __m128 r0 = Row(0), r1 = Row(1), r2 = Row(2), r3 = Row(3);
    Lanes::Store(out, r0);
    Lanes::Store(out + 4, r1);
    Lanes::Store(out + 8, r2);
    Lanes::Store(out + 12, r3);
    return out;
  }
  Matrix& Transpose(Matrix& out) const {
    __m128 r0 = Row(0), r1 = Row(1), r2 = Row(2), r3 = Row(3);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    out.PutRow(0, r0);
    out.PutRow(1, r1);
    out.PutRow(2, r2);
    out.PutRow(3, r3);
    return out;
  }

  // out = v * this with all four components of v.
  Vector& Transform(Vector& out, const Vector& v) const { return out.Put(Apply(v.Get())); }
  // v.w taken as 1; out.w is the computed fourth component.
  Vector& TransformPoint(Vector& out, const Vector& v) const {
    const __m128 a = v.Get();
    __m128 r = _mm_add_ps(_mm_mul_ps(Lanes::Splat(a, 0), Row(0)), Row(3));
    r = _mm_add_ps(r, _mm_mul_ps(Lanes::Splat(a, 1), Row(1)));
    return out.Put(_mm_add_ps(r, _mm_mul_ps(Lanes::Splat(a, 2), Row(2))));
  }
  static Vector& TransformPoint(Vector& out, const Matrix& matrix, const Vector& v) {
    return matrix.TransformPoint(out, v);
  }
  Vector& TransformPointAffine(Vector& out, const Vector& v) const {
    TransformPoint(out, v);
    out.w = 1.0f;
    return out;
  }
  // v.w taken as 0.
  // x row0 + y row1 + z row2 with w = 0 whatever v.w and the rows' w are.
  Vector& TransformDirection(Vector& out, const Vector& v) const {
    TransformVector(out, v);
    out.w = 0.0f;
    return out;
  }
  Vector& TransformVector(Vector& out, const Vector& v) const {
    const __m128 a = v.Get();
    __m128 r = _mm_mul_ps(Lanes::Splat(a, 0), Row(0));
    r = _mm_add_ps(r, _mm_mul_ps(Lanes::Splat(a, 1), Row(1)));
    return out.Put(_mm_add_ps(r, _mm_mul_ps(Lanes::Splat(a, 2), Row(2))));
  }

  // out = b * this: every row of b transformed by this.
  Matrix& Multiply(Matrix& out, const Matrix& b) const {
    const __m128 r0 = Apply(b.Row(0)), r1 = Apply(b.Row(1)), r2 = Apply(b.Row(2)), r3 = Apply(b.Row(3));
    out.PutRow(0, r0);
    out.PutRow(1, r1);
    out.PutRow(2, r2);
    out.PutRow(3, r3);
    return out;
  }
  // this = a * this.
  Matrix& PreMultiply(const Matrix& a) { return Multiply(*this, a); }

  // General inverse by cofactors, scaled by the refined reciprocal of the
  // determinant; no pivoting and no singularity test.
  Matrix& Inverse(Matrix& out) const;
  Matrix& InverseAffine(Matrix& out) const;
  Matrix& InverseOrthonormal(Matrix& out) const;
};

static_assert(sizeof(Matrix) == 64);

}  // namespace YORB::Ulka::Engine::Math
