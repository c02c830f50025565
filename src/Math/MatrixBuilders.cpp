#include <cmath>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Math {

Matrix& Matrix::SetPerspective(float fovY, float aspect, float zNear, float zFar) {
  // Cotangent and quotients in double precision, rounded once, as the
  // orthographic builders do.
  const double half = static_cast<double>(fovY) * 0.5;
  const double yScale = std::cos(half) / std::sin(half);
  const double xScale = yScale / static_cast<double>(aspect);
  const double range = static_cast<double>(zNear) - static_cast<double>(zFar);
  const float zz = static_cast<float>(static_cast<double>(zFar) / range);
  const float zw = static_cast<float>(static_cast<double>(zNear) * static_cast<double>(zFar) / range);
  const float rows[4][4] = {
      {static_cast<float>(xScale), 0, 0, 0},
      {0, static_cast<float>(yScale), 0, 0},
      {0, 0, zz, -1},
      {0, 0, zw, 0},
  };
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = rows[r][c];
  return *this;
}

Matrix& Matrix::SetRotationAxis(const Vector& axis, float angle) {
  const long double a = angle;
  const float s = static_cast<float>(std::sin(a));
  const float c = static_cast<float>(std::cos(a));
  const float t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  const float rows[4][4] = {
      {c + x * x * t, x * y * t + z * s, x * z * t - y * s, 0},
      {x * y * t - z * s, c + y * y * t, y * z * t + x * s, 0},
      {x * z * t + y * s, y * z * t - x * s, c + z * z * t, 0},
      {0, 0, 0, 1},
  };
  for (int r = 0; r < 4; ++r)
    for (int col = 0; col < 4; ++col) m[r][col] = rows[r][col];
  return *this;
}

}  // namespace YORB::Ulka::Engine::Math
