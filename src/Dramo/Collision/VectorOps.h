#pragma once

#include <cmath>

#include "src/Math/Vector.h"

// Small value helpers over the four-float vector for the collision code,
// which works on plain values rather than the lane-record interface.

namespace YORB::Ulka::Engine::Dramo::Collision {

using Math::Vector;

inline Vector Make(float x, float y, float z, float w = 0.0f) {
  return Vector{x, y, z, w};
}
inline Vector Add(const Vector& a, const Vector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}
inline Vector Sub(const Vector& a, const Vector& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}
inline Vector Scale(const Vector& a, float s) {
  return {a.x * s, a.y * s, a.z * s, a.w * s};
}
inline Vector Mul(const Vector& a, const Vector& b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}
inline float Dot3(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Dot4(const Vector& a, const Vector& b) {
  return Dot3(a, b) + a.w * b.w;
}
inline float LengthSq3(const Vector& a) {
  return Dot3(a, a);
}
inline float Length3(const Vector& a) {
  return std::sqrt(Dot3(a, a));
}
inline Vector Cross(const Vector& a, const Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
// a / |a| over x, y, z with w = 0; the zero vector stays zero.
inline Vector Normalize3(const Vector& a) {
  const float len = Length3(a);
  if (!(len > 0.0f)) return {0.0f, 0.0f, 0.0f, 0.0f};
  return {a.x / len, a.y / len, a.z / len, 0.0f};
}
inline Vector Point(const Vector& a) {
  return {a.x, a.y, a.z, 1.0f};
}
inline Vector Direction(const Vector& a) {
  return {a.x, a.y, a.z, 0.0f};
}

}  // namespace YORB::Ulka::Engine::Dramo::Collision
