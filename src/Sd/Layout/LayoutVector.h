#pragma once

#include <cmath>

#include "src/Math/Matrix.h"

namespace YORB::Ulka::Engine::Sd::Layout {

// A point or direction of the sound layout: x, y, z, w as floats. Dot
// products and lengths use x, y and z only.
struct Vec4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

inline Vec4 Point(float x, float y, float z) {
  return {x, y, z, 1.0f};
}
inline Vec4 operator+(const Vec4& a, const Vec4& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vec4 operator-(const Vec4& a, const Vec4& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vec4 operator*(const Vec4& a, float s) {
  return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline float Dot3(const Vec4& a, const Vec4& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec4 Cross3(const Vec4& a, const Vec4& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
inline float Length3(const Vec4& a) {
  return std::sqrt(Dot3(a, a));
}
// Normalised x, y, z (w 0); the zero vector stays zero.
inline Vec4 Normalize3(const Vec4& a) {
  const float length = Length3(a);
  if (length == 0.0f) return {};
  return {a.x / length, a.y / length, a.z / length, 0.0f};
}
// The point of segment a-b nearest to the origin: a for a zero-length
// segment, the clamped foot point otherwise.
inline Vec4 NearestToOrigin(const Vec4& a, const Vec4& b) {
  const Vec4 g = b - a;
  const float gg = Dot3(g, g);
  if (gg == 0.0f) return a;
  const float t = -Dot3(a, g) / gg;
  if (t < 0.0f) return a;
  if (t > 1.0f) return b;
  return a + g * t;
}
// v (all four components) times the matrix.
inline Vec4 Transform(const Math::Matrix& m, const Vec4& v) {
  alignas(16) Math::Vector in{v.x, v.y, v.z, v.w};
  alignas(16) Math::Vector out{};
  m.Transform(out, in);
  return {out.x, out.y, out.z, out.w};
}

}  // namespace YORB::Ulka::Engine::Sd::Layout
