#include "src/Math/Matrix.h"

#include <emmintrin.h>

#include <cmath>

#include "src/Math/FourLane.h"

namespace YORB::Ulka::Engine::Math {

namespace {

// Sine and cosine in extended precision, rounded to float.
void SinCos(float angle, float* s, float* c) {
  const long double a = angle;
  *s = static_cast<float>(std::sin(a));
  *c = static_cast<float>(std::cos(a));
}

Matrix& SetFromRows(Matrix& out, const float (&rows)[4][4]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out.m[r][c] = rows[r][c];
  return out;
}

}  // namespace

Matrix& Matrix::SetIdentity() {
  const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetTranslation(const Vector& v) {
  const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {v.x, v.y, v.z, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetScaling(const Vector& v) {
  const float rows[4][4] = {{v.x, 0, 0, 0}, {0, v.y, 0, 0}, {0, 0, v.z, 0}, {0, 0, 0, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetRotationX(float angle) {
  float s, c;
  SinCos(angle, &s, &c);
  const float rows[4][4] = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetRotationY(float angle) {
  float s, c;
  SinCos(angle, &s, &c);
  const float rows[4][4] = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetRotationZ(float angle) {
  float s, c;
  SinCos(angle, &s, &c);
  const float rows[4][4] = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetRotation(const Vector& angles) {
  // The three angles' sines and cosines in one four-lane call (w forced to 0).
  Vector sine, cosine;
  SinCos4(sine, cosine, Vector{angles.x, angles.y, angles.z, 0.0f});
  const float sa = sine.x, ca = cosine.x, sb = sine.y, cb = cosine.y, sc = sine.z, cc = cosine.z;
  // RotationX(a) * RotationY(b) * RotationZ(c), expanded.
  const float rows[4][4] = {
      {cb * cc, cb * sc, -sb, 0},
      {sa * sb * cc - ca * sc, sa * sb * sc + ca * cc, sa * cb, 0},
      {ca * sb * cc + sa * sc, ca * sb * sc - sa * cc, ca * cb, 0},
      {0, 0, 0, 1},
  };
  return SetFromRows(*this, rows);
}

Vector& Matrix::GetRotation(Vector& out) const {
  const float ay = std::atan2(-m[0][2], std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1]));
  const float az = std::atan2(m[0][1], m[0][0]);
  const float ax = std::atan2(m[1][2], m[2][2]);
  out.x = ax;
  out.y = ay;
  out.z = az;
  out.w = 0.0f;
  return out;
}

Matrix& Matrix::SetRotationQuaternion(const Vector& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  const float rows[4][4] = {
      {1 - 2 * y * y - 2 * z * z, 2 * x * y + 2 * w * z, 2 * x * z - 2 * w * y, 0},
      {2 * x * y - 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z + 2 * w * x, 0},
      {2 * x * z + 2 * w * y, 2 * y * z - 2 * w * x, 1 - 2 * x * x - 2 * y * y, 0},
      {0, 0, 0, 1},
  };
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetRotationTranslation(const Vector& q, const Vector& position) {
  const float px = position.x, py = position.y, pz = position.z;
  SetRotationQuaternion(q);
  m[3][0] = px;
  m[3][1] = py;
  m[3][2] = pz;
  m[3][3] = 1.0f;
  return *this;
}

Matrix& Matrix::SetRows(const Vector& r0, const Vector& r1, const Vector& r2, const Vector& r3) {
  const __m128 a = r0.Get(), b = r1.Get(), c = r2.Get(), d = r3.Get();
  PutRow(0, a);
  PutRow(1, b);
  PutRow(2, c);
  PutRow(3, d);
  return *this;
}

Matrix& Matrix::SetLookAt(const Vector& eye, const Vector& target, const Vector& up) {
  const Vector e{eye.x, eye.y, eye.z, 0.0f};
  Vector forward, zAxis, xAxis, yAxis, side;
  e.Subtract(forward, Vector{target.x, target.y, target.z, 0.0f});  // target -> eye
  forward.w = 0.0f;
  forward.Normalize3(zAxis);
  Vector upDir{up.x, up.y, up.z, 0.0f};
  upDir.Cross(side, zAxis);
  side.Normalize3(xAxis);
  zAxis.Cross(yAxis, xAxis);
  Vector dx, dy, dz;
  xAxis.Dot3(dx, e);
  yAxis.Dot3(dy, e);
  zAxis.Dot3(dz, e);
  const float rows[4][4] = {
      {xAxis.x, yAxis.x, zAxis.x, 0},
      {xAxis.y, yAxis.y, zAxis.y, 0},
      {xAxis.z, yAxis.z, zAxis.z, 0},
      {-dx.x, -dy.x, -dz.x, 1},
  };
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetOrthoOffCenter(float l, float r, float b, float t, float n, float f) {
  const float w = r - l, h = t - b, d = f - n;
  const double dw = w, dh = h, dd = d;
  const float rows[4][4] = {
      {static_cast<float>(2.0 / dw), 0, 0, 0},
      {0, static_cast<float>(2.0 / dh), 0, 0},
      {0, 0, static_cast<float>(-2.0 / dd), 0},
      {static_cast<float>(-(static_cast<double>(l) + r) / dw),
       static_cast<float>(-(static_cast<double>(t) + b) / dh),
       static_cast<float>(-(static_cast<double>(n) + f) / dd), 1},
  };
  return SetFromRows(*this, rows);
}

Matrix& Matrix::SetOrthoDepthZeroToOne(float l, float r, float b, float t, float n, float f) {
  Matrix ortho;
  ortho.SetOrthoOffCenter(l, r, b, t, n, f);
  Matrix remap;
  const float rows[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0.5f, 0}, {0, 0, 0.5f, 1}};
  SetFromRows(remap, rows);
  // remap.Multiply(out, ortho) is ortho * remap.
  remap.Multiply(*this, ortho);
  return *this;
}

namespace {

// Lanes of 2x2 minors of the lower two rows' pairs of elements (p, q) as the
// cofactor expansion needs them.
template <int P, int Q>
__m128 Minors(__m128 r1, __m128 r2, __m128 r3) {
  const __m128 a = _mm_shuffle_ps(r3, r2, _MM_SHUFFLE(P, P, P, P));
  const __m128 b = _mm_shuffle_ps(r3, r2, _MM_SHUFFLE(Q, Q, Q, Q));
  const __m128 s0 = _mm_shuffle_ps(r2, r1, _MM_SHUFFLE(Q, Q, Q, Q));
  const __m128 s1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 0, 0, 0));
  const __m128 s2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 0, 0, 0));
  const __m128 s3 = _mm_shuffle_ps(r2, r1, _MM_SHUFFLE(P, P, P, P));
  return _mm_sub_ps(_mm_mul_ps(s0, s1), _mm_mul_ps(s2, s3));
}

__m128 Spread(__m128 r1, __m128 r0, int lane) {
  __m128 t;
  switch (lane) {
    case 0:
      t = _mm_shuffle_ps(r1, r0, _MM_SHUFFLE(0, 0, 0, 0));
      break;
    case 1:
      t = _mm_shuffle_ps(r1, r0, _MM_SHUFFLE(1, 1, 1, 1));
      break;
    case 2:
      t = _mm_shuffle_ps(r1, r0, _MM_SHUFFLE(2, 2, 2, 2));
      break;
    default:
      t = _mm_shuffle_ps(r1, r0, _MM_SHUFFLE(3, 3, 3, 3));
      break;
  }
  return _mm_shuffle_ps(t, t, _MM_SHUFFLE(2, 2, 2, 0));
}

}  // namespace

Matrix& Matrix::Inverse(Matrix& out) const {
  // Cofactors of all four rows in parallel lanes. The expansion is written
  // for column vectors; applied to the rows it yields the inverse in this
  // layout directly, since inverse and transpose commute.
  const __m128 r0 = Row(0), r1 = Row(1), r2 = Row(2), r3 = Row(3);
  const __m128 f0 = Minors<3, 2>(r1, r2, r3);
  const __m128 f1 = Minors<3, 1>(r1, r2, r3);
  const __m128 f2 = Minors<2, 1>(r1, r2, r3);
  const __m128 f3 = Minors<3, 0>(r1, r2, r3);
  const __m128 f4 = Minors<2, 0>(r1, r2, r3);
  const __m128 f5 = Minors<1, 0>(r1, r2, r3);
  const __m128 signA = _mm_set_ps(1.0f, -1.0f, 1.0f, -1.0f);
  const __m128 signB = _mm_set_ps(-1.0f, 1.0f, -1.0f, 1.0f);
  const __m128 v0 = Spread(r1, r0, 0), v1 = Spread(r1, r0, 1), v2 = Spread(r1, r0, 2), v3 = Spread(r1, r0, 3);
  const __m128 i0 =
      _mm_mul_ps(signB, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v1, f0), _mm_mul_ps(v2, f1)), _mm_mul_ps(v3, f2)));
  const __m128 i1 =
      _mm_mul_ps(signA, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v0, f0), _mm_mul_ps(v2, f3)), _mm_mul_ps(v3, f4)));
  const __m128 i2 =
      _mm_mul_ps(signB, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v0, f1), _mm_mul_ps(v1, f3)), _mm_mul_ps(v3, f5)));
  const __m128 i3 =
      _mm_mul_ps(signA, _mm_add_ps(_mm_sub_ps(_mm_mul_ps(v0, f2), _mm_mul_ps(v1, f4)), _mm_mul_ps(v2, f5)));
  // Determinant: the first column of the matrix against its cofactors.
  const __m128 c0 = _mm_shuffle_ps(i0, i1, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 c1 = _mm_shuffle_ps(i2, i3, _MM_SHUFFLE(0, 0, 0, 0));
  const __m128 cofactors = _mm_shuffle_ps(c0, c1, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 det = Lanes::Splat(Lanes::Sum4(_mm_mul_ps(r0, cofactors)), 0);
  const __m128 k = Lanes::RefinedReciprocal(det);
  out.PutRow(0, _mm_mul_ps(i0, k));
  out.PutRow(1, _mm_mul_ps(i1, k));
  out.PutRow(2, _mm_mul_ps(i2, k));
  out.PutRow(3, _mm_mul_ps(i3, k));
  return out;
}

namespace {

__m128 Cross3(__m128 a, __m128 b) {
  const __m128 a1 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 b1 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
  const __m128 a2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
  const __m128 b2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
  return _mm_sub_ps(_mm_mul_ps(a1, b2), _mm_mul_ps(a2, b1));
}

}  // namespace

Matrix& Matrix::InverseAffine(Matrix& out) const {
  const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
  const __m128 r0 = _mm_and_ps(Row(0), xyz), r1 = _mm_and_ps(Row(1), xyz), r2 = _mm_and_ps(Row(2), xyz);
  const __m128 t = Row(3);
  // The adjugate's columns; the determinant is row0 . (row1 x row2).
  const __m128 c0 = Cross3(r1, r2), c1 = Cross3(r2, r0), c2 = Cross3(r0, r1);
  const __m128 k = Lanes::RefinedReciprocal(Lanes::Splat(Lanes::Sum3(_mm_mul_ps(r0, c0)), 0));
  __m128 a = _mm_mul_ps(c0, k), b = _mm_mul_ps(c1, k), c = _mm_mul_ps(c2, k), d = _mm_setzero_ps();
  _MM_TRANSPOSE4_PS(a, b, c, d);  // rows of R^-1, fourth components 0
  __m128 moved = _mm_mul_ps(Lanes::Splat(t, 0), a);
  moved = _mm_add_ps(moved, _mm_mul_ps(Lanes::Splat(t, 1), b));
  moved = _mm_add_ps(moved, _mm_mul_ps(Lanes::Splat(t, 2), c));
  out.PutRow(0, a);
  out.PutRow(1, b);
  out.PutRow(2, c);
  out.PutRow(3, _mm_sub_ps(_mm_set_ps(1.0f, 0.0f, 0.0f, 0.0f), moved));  // -(t R^-1), w = 1
  return out;
}

Matrix& Matrix::InverseOrthonormal(Matrix& out) const {
  const Vector x{m[0][0], m[0][1], m[0][2], 0}, y{m[1][0], m[1][1], m[1][2], 0},
      z{m[2][0], m[2][1], m[2][2], 0};
  const Vector t{m[3][0], m[3][1], m[3][2], 0};
  Vector tx, ty, tz;
  t.Dot3(tx, x);
  t.Dot3(ty, y);
  t.Dot3(tz, z);
  const float rows[4][4] = {
      {x.x, y.x, z.x, 0},
      {x.y, y.y, z.y, 0},
      {x.z, y.z, z.z, 0},
      {-tx.x, -ty.x, -tz.x, 1},
  };
  return SetFromRows(out, rows);
}

Vector& Quaternion::FromTwoVectors(Vector& out, const Vector& a, const Vector& b) {
  const __m128 va = a.Get(), vb = b.Get();
  const __m128 d = Lanes::Splat(Lanes::Sum4(_mm_mul_ps(va, vb)), 0);
  const __m128 s = _mm_add_ps(_mm_mul_ps(d, _mm_set1_ps(2.0f)), _mm_set1_ps(2.0f));
  const __m128 k = Lanes::RefinedReciprocalRoot(s);
  Vector axis;
  a.Cross(axis, b);
  const float w = _mm_cvtss_f32(_mm_mul_ps(_mm_mul_ps(s, k), _mm_set1_ps(0.5f)));
  out.Put(_mm_mul_ps(axis.Get(), k));
  out.w = w;
  return out;
}

}  // namespace YORB::Ulka::Engine::Math
