#include "src/Dramo/Cloth/ClothMath.h"

#include <algorithm>
#include <cmath>

namespace YORB::Ulka::Engine::Dramo {

using namespace Collision;

Matrix& RotationBetween(Matrix* out, const Vector* from, const Vector* to) {
  const float c = std::clamp(Dot4(*from, *to), -1.0f, 1.0f);
  Vector axis = Cross(*to, *from);
  const float lengthSq = LengthSq3(axis);
  if (lengthSq > 0.0f) axis = Scale(axis, 1.0f / std::sqrt(lengthSq));
  const float s = -std::sqrt(std::max(0.0f, 1.0f - c * c));
  const float u = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  Matrix& m = *out;
  m.m[0][0] = u * x * x + c;
  m.m[0][1] = u * x * y + s * z;
  m.m[0][2] = u * x * z - s * y;
  m.m[0][3] = 0.0f;
  m.m[1][0] = u * x * y - s * z;
  m.m[1][1] = u * y * y + c;
  m.m[1][2] = u * y * z + s * x;
  m.m[1][3] = 0.0f;
  m.m[2][0] = u * x * z + s * y;
  m.m[2][1] = u * y * z - s * x;
  m.m[2][2] = u * z * z + c;
  m.m[2][3] = 0.0f;
  m.m[3][0] = 0.0f;
  m.m[3][1] = 0.0f;
  m.m[3][2] = 0.0f;
  m.m[3][3] = 1.0f;
  return m;
}

namespace ClothMath {

bool InverseAffine(Matrix& out, const Matrix& m) {
  const float a = m.m[0][0], b = m.m[0][1], c = m.m[0][2];
  const float d = m.m[1][0], e = m.m[1][1], f = m.m[1][2];
  const float g = m.m[2][0], h = m.m[2][1], i = m.m[2][2];
  const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
  const float det = a * c00 + b * c01 + c * c02;
  if (!(std::fabs(det) > 0.0f) || !std::isfinite(det)) {
    out = Identity();
    return false;
  }
  const float r = 1.0f / det;
  Matrix inv = Identity();
  inv.m[0][0] = c00 * r;
  inv.m[0][1] = (c * h - b * i) * r;
  inv.m[0][2] = (b * f - c * e) * r;
  inv.m[1][0] = c01 * r;
  inv.m[1][1] = (a * i - c * g) * r;
  inv.m[1][2] = (c * d - a * f) * r;
  inv.m[2][0] = c02 * r;
  inv.m[2][1] = (b * g - a * h) * r;
  inv.m[2][2] = (a * e - b * d) * r;
  const Vector t = RotateRow(RowOf(m, 3), inv);
  SetRow(inv, 3, {-t.x, -t.y, -t.z, 1.0f});
  out = inv;
  return true;
}

Matrix AxisRotation(const Vector& a, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), u = 1.0f - c;
  Matrix m = Identity();
  // Rows of cos I + (1 - cos) a a^T + sin [a]x, transposed for row vectors.
  m.m[0][0] = c + u * a.x * a.x;
  m.m[0][1] = u * a.x * a.y + s * a.z;
  m.m[0][2] = u * a.x * a.z - s * a.y;
  m.m[1][0] = u * a.y * a.x - s * a.z;
  m.m[1][1] = c + u * a.y * a.y;
  m.m[1][2] = u * a.y * a.z + s * a.x;
  m.m[2][0] = u * a.z * a.x + s * a.y;
  m.m[2][1] = u * a.z * a.y - s * a.x;
  m.m[2][2] = c + u * a.z * a.z;
  return m;
}

}  // namespace ClothMath
}  // namespace YORB::Ulka::Engine::Dramo
