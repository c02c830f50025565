#include <cmath>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Math {

Vector& Quaternion::Multiply(const Vector& q, Vector& out, const Vector& o) {
  const float x = q.w * o.x + o.w * q.x + q.y * o.z - q.z * o.y;
  const float y = q.w * o.y + o.w * q.y + q.z * o.x - q.x * o.z;
  const float z = q.w * o.z + o.w * q.z + q.x * o.y - q.y * o.x;
  const float w = q.w * o.w - (q.x * o.x + q.y * o.y + q.z * o.z);
  out.x = x;
  out.y = y;
  out.z = z;
  out.w = w;
  return out;
}

Vector& Quaternion::FromMatrix(Vector& out, const Matrix& matrix) {
  // Element (r, c) of SetRotationQuaternion: the off-diagonal pairs give
  // 4wx, 4wy, 4wz as differences and 4xy, 4xz, 4yz as sums. The largest of
  // w, x, y, z is found from the diagonal first so that the division that
  // follows is by the largest available value.
  const auto& m = matrix.m;
  const float trace = m[0][0] + m[1][1] + m[2][2];
  float x, y, z, w;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
    w = 0.25f * s;
    x = (m[1][2] - m[2][1]) / s;
    y = (m[2][0] - m[0][2]) / s;
    z = (m[0][1] - m[1][0]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;  // 4x
    x = 0.25f * s;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
    w = (m[1][2] - m[2][1]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;  // 4y
    y = 0.25f * s;
    x = (m[0][1] + m[1][0]) / s;
    z = (m[1][2] + m[2][1]) / s;
    w = (m[2][0] - m[0][2]) / s;
  } else {
    const float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;  // 4z
    z = 0.25f * s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    w = (m[0][1] - m[1][0]) / s;
  }
  out.x = x;
  out.y = y;
  out.z = z;
  out.w = w;
  return out;
}

}  // namespace YORB::Ulka::Engine::Math
