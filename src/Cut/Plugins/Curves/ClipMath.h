#pragma once

// Row-vector helpers the clips share (a point p maps to p x M).

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Cut::Plugins {

inline constexpr float kPi = 3.1415927f;
inline constexpr double kDegreesToRadians = 3.1415927 / 180.0;

// a x b: a applied first.
inline Math::Matrix Product(const Math::Matrix& a, const Math::Matrix& b) {
  Math::Matrix out;
  b.Multiply(out, a);
  return out;
}
inline Math::Matrix Translation(const Math::Vector& v) {
  Math::Matrix m;
  m.SetTranslation(v);
  return m;
}
inline Math::Matrix Rotation(const Math::Vector& angles) {
  Math::Matrix m;
  m.SetRotation(angles);
  return m;
}
inline Math::Matrix Scaling(const Math::Vector& v) {
  Math::Matrix m;
  m.SetScaling(v);
  return m;
}
// scale x rotation x translation.
inline Math::Matrix Compose(const Math::Vector& scale, const Math::Vector& rotation,
                            const Math::Vector& translation) {
  return Product(Product(Scaling(scale), Rotation(rotation)), Translation(translation));
}
inline Math::Vector TranslationRow(const Math::Matrix& m) {
  return {m.m[3][0], m.m[3][1], m.m[3][2], 1.0f};
}
inline Math::Vector Angles(const Math::Matrix& m) {
  Math::Vector out;
  m.GetRotation(out);
  out.w = 1.0f;
  return out;
}
inline Math::Vector TransformPoint(const Math::Matrix& m, const Math::Vector& p) {
  Math::Vector in{p.x, p.y, p.z, 1.0f};
  Math::Vector out;
  m.Transform(out, in);
  return out;
}
inline float Degrees(float value) {
  return static_cast<float>(value * kDegreesToRadians);
}

}  // namespace YORB::Ulka::Engine::Cut::Plugins
