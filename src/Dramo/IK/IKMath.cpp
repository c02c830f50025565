#include "src/Dramo/IK/IKMath.h"

#include <cmath>
#include <limits>

#include "src/Dramo/Cloth/JointAccess.h"

namespace YORB::Ulka::Engine::Dramo::IKDynamics {

namespace {

constexpr float kTwoOverPi = 0.63661975f;
constexpr float kHalfPiHigh = 1.5707963f;
constexpr float kHalfPiLow = 7.54979e-8f;
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kLinearBlendDot = 0.999f;
constexpr float kNearlyEqual = 1e-5f;

// 1 / sqrt(x) for x above 0, else 0 (a zero quaternion stays zero).
float SafeReciprocalRoot(float x) {
  return x > 0.0f ? ClothMath::ReciprocalRoot(x) : 0.0f;
}

float Dot4(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace

namespace IKMath {

float WrapAngle(float v) {
  const float shifted = v >= 0.0f ? v + kPi : v - kPi;
  return v - std::trunc(shifted * kInvTwoPi) * kTwoPi;
}

void SinCos(float x, float* s, float* c) {
  const float scaled = x * kTwoOverPi;
  if (!std::isfinite(scaled)) {
    *s = *c = std::numeric_limits<float>::quiet_NaN();
    return;
  }
  const float q = scaled >= 0.0f ? std::floor(scaled + 0.5f) : std::ceil(scaled - 0.5f);
  const float r = x - q * kHalfPiHigh - q * kHalfPiLow;
  const float r2 = r * r;
  const float sr = r + r * r2 * (-0.16666652f + r2 * (0.008332076f - 0.0001950727f * r2));
  const float cr = 1.0f + r2 * (-0.49999902f + r2 * (0.041656695f - 0.0013602249f * r2));
  // The quadrant from q mod 4, so that no large angle overflows the integer.
  const int quadrant = static_cast<int>(std::fmod(q, 4.0f)) & 3;
  switch (quadrant) {
    case 0:
      *s = sr, *c = cr;
      break;
    case 1:
      *s = cr, *c = -sr;
      break;
    case 2:
      *s = -sr, *c = -cr;
      break;
    default:
      *s = -cr, *c = sr;
      break;
  }
}

float Sin(float x) {
  float s, c;
  SinCos(x, &s, &c);
  return s;
}

float Cos(float x) {
  float s, c;
  SinCos(x, &s, &c);
  return c;
}

float AcosPoly(float x) {
  const float x2 = x * x;
  const float x4 = x2 * x2;
  const float head = 1.5707963f + x * (-0.2145988f + x * (0.08897899f + x * -0.050174303f));
  const float tail = 0.03089188f + x * (-0.017088126f + x * (0.00667009f - 0.0012624911f * x));
  const float root = 1.0f - x;
  return std::sqrt(root > 0.0f ? root : 0.0f) * (head + x4 * tail);
}

Vector QuaternionOf(const Matrix& m) {
  const auto& a = m.m;
  const float trace = a[0][0] + a[1][1] + a[2][2];
  float x, y, z, w;
  if (trace > 0.0f) {
    const float r = SafeReciprocalRoot(trace + 1.0f);  // 1 / sqrt(T + 1)
    w = 0.5f * (trace + 1.0f) * r;
    const float k = 0.5f * r;
    x = (a[1][2] - a[2][1]) * k;
    y = (a[2][0] - a[0][2]) * k;
    z = (a[0][1] - a[1][0]) * k;
  } else if (a[0][0] < a[2][2] && a[1][1] < a[2][2]) {
    const float v = 1.0f + a[2][2] - a[0][0] - a[1][1];
    const float r = SafeReciprocalRoot(v);
    z = 0.5f * v * r;
    const float k = 0.5f * r;
    w = (a[0][1] - a[1][0]) * k;
    x = (a[2][0] + a[0][2]) * k;
    y = (a[1][2] + a[2][1]) * k;
  } else if (a[0][0] < a[1][1]) {
    const float v = 1.0f + a[1][1] - a[0][0] - a[2][2];
    const float r = SafeReciprocalRoot(v);
    y = 0.5f * v * r;
    const float k = 0.5f * r;
    w = (a[2][0] - a[0][2]) * k;
    x = (a[0][1] + a[1][0]) * k;
    z = (a[1][2] + a[2][1]) * k;
  } else {
    const float v = 1.0f + a[0][0] - a[1][1] - a[2][2];
    const float r = SafeReciprocalRoot(v);
    x = 0.5f * v * r;
    const float k = 0.5f * r;
    w = (a[1][2] - a[2][1]) * k;
    y = (a[0][1] + a[1][0]) * k;
    z = (a[2][0] + a[0][2]) * k;
  }
  return {x, y, z, w};
}

Matrix RotationOf(const Vector& q) {
  return ClothDynamics::Joints::RotationOf(q);
}

Matrix EulerRotation(const Vector& e) {
  float sx, cx, sy, cy, sz, cz;
  SinCos(e.x, &sx, &cx);
  SinCos(e.y, &sy, &cy);
  SinCos(e.z, &sz, &cz);
  Matrix m = Identity();
  m.m[0][0] = cy * cz, m.m[0][1] = cy * sz, m.m[0][2] = -sy;
  m.m[1][0] = sx * sy * cz - cx * sz, m.m[1][1] = sx * sy * sz + cx * cz, m.m[1][2] = sx * cy;
  m.m[2][0] = cx * sy * cz + sx * sz, m.m[2][1] = cx * sy * sz - sx * cz, m.m[2][2] = cx * cy;
  return m;
}

Matrix Inverse3(const Matrix& m) {
  Matrix out;
  ClothMath::InverseAffine(out, m);
  ClothMath::SetRow(out, 3, {0.0f, 0.0f, 0.0f, 1.0f});
  return out;
}

Matrix Identity() {
  return ClothMath::Identity();
}

bool IsFinite(const Matrix& m) {
  for (int r = 0; r < 4; ++r)
    if (!ClothMath::IsFinite(ClothMath::RowOf(m, r))) return false;
  return true;
}

}  // namespace IKMath

Matrix& SlerpRotation(Matrix* out, const Matrix* a, const Matrix* b, float t) {
  Vector qa = IKMath::QuaternionOf(*a);
  const Vector qb = IKMath::QuaternionOf(*b);
  float d = Dot4(qa, qb);
  if (d < 0.0f) {
    qa = {-qa.x, -qa.y, -qa.z, -qa.w};
    d = -d;
  }
  float wa = 1.0f - t;
  float wb = t;
  if (d < kLinearBlendDot) {
    const float theta = IKMath::AcosPoly(d);
    const float inv = 1.0f / IKMath::Sin(theta);
    wa = IKMath::Sin((1.0f - t) * theta) * inv;
    wb = IKMath::Sin(t * theta) * inv;
  }
  Vector q{wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w};
  const float r = SafeReciprocalRoot(Dot4(q, q));
  q = {q.x * r, q.y * r, q.z * r, q.w * r};
  *out = IKMath::RotationOf(q);
  return *out;
}

Matrix& MultiplyRotation(Matrix* out, const Matrix* m, const Matrix* r) {
  Matrix result;
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 4; ++c)
      result.m[i][c] = r->m[i][0] * m->m[0][c] + r->m[i][1] * m->m[1][c] + r->m[i][2] * m->m[2][c];
  for (int c = 0; c < 4; ++c) result.m[3][c] = m->m[3][c];
  *out = result;
  return *out;
}

Vector& AngleDifference(Vector* out, const Vector* a, const Vector* b) {
  const float yaw = std::atan2(b->y, b->x) - std::atan2(a->y, a->x);
  const float pitch = std::atan2(b->z, -std::sqrt(b->x * b->x + b->y * b->y)) -
                      std::atan2(a->z, -std::sqrt(a->x * a->x + a->y * a->y));
  *out = {IKMath::WrapAngle(pitch), 0.0f, IKMath::WrapAngle(yaw), 0.0f};
  return *out;
}

bool NearlyEqual3(const Vector& a, const Vector& b) {
  return std::fabs(a.x - b.x) < kNearlyEqual && std::fabs(a.y - b.y) < kNearlyEqual &&
         std::fabs(a.z - b.z) < kNearlyEqual;
}

}  // namespace YORB::Ulka::Engine::Dramo::IKDynamics
