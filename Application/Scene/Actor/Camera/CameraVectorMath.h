#pragma once

// The small vector arithmetic the camera contexts are written in: plain
// component-wise sums and products of four-float vectors, exact square roots,
// the horizontal part (y set to 0) and rotations built with the engine's
// matrix builders. A zero vector normalises to zero (never a division by 0).

#include <algorithm>
#include <cmath>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace Application::Scene::Actor::Camera::VectorMath {

using Vector = YORB::Ulka::Engine::Math::Vector;
using Matrix = YORB::Ulka::Engine::Math::Matrix;

inline Vector Point(float x, float y, float z) {
  return Vector{x, y, z, 1.0f};
}
inline Vector Add(const Vector& a, const Vector& b) {
  return Vector{a.x + b.x, a.y + b.y, a.z + b.z, a.w};
}
inline Vector Sub(const Vector& a, const Vector& b) {
  return Vector{a.x - b.x, a.y - b.y, a.z - b.z, a.w};
}
inline Vector Scale(const Vector& a, float s) {
  return Vector{a.x * s, a.y * s, a.z * s, a.w};
}
inline float Dot3(const Vector& a, const Vector& b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length3(const Vector& a) {
  return std::sqrt(Dot3(a, a));
}
inline Vector Horizontal(const Vector& a) {
  return Vector{a.x, 0.0f, a.z, a.w};
}
inline float HorizontalLength(const Vector& a) {
  return std::sqrt(a.x * a.x + a.z * a.z);
}
// xyz / |xyz| with w kept; zero stays zero.
inline Vector Normalize3(const Vector& a) {
  const float length = Length3(a);
  if (!(length > 0.0f)) return Vector{0.0f, 0.0f, 0.0f, a.w};
  return Vector{a.x / length, a.y / length, a.z / length, a.w};
}
inline Vector Cross(const Vector& a, const Vector& b) {
  return Vector{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, a.w};
}
// a + (b - a) t on xyz; w of a.
inline Vector Lerp(const Vector& a, const Vector& b, float t) {
  return Vector{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w};
}
inline float Lerp(float a, float b, float t) {
  return a + (b - a) * t;
}
// min(k x frames, 1): every blend factor of the contexts is capped at 1.
inline float Rate(float perFrame, float frames) {
  return std::min(perFrame * frames, 1.0f);
}
// The direction v (w kept) rotated about the unit axis by angle radians, in
// the row-vector layout of the engine's rotation builders.
inline Vector RotateAbout(const Vector& v, const Vector& axis, float angle) {
  Matrix rotation;
  rotation.SetRotationAxis(axis, angle);
  Vector out;
  rotation.TransformVector(out, v);
  out.w = v.w;
  return out;
}
inline Vector RotateY(const Vector& v, float angle) {
  return RotateAbout(v, Vector{0.0f, 1.0f, 0.0f, 0.0f}, angle);
}
inline float ToRadians(float degrees) {
  return YORB::Ulka::Engine::Math::DegreesToRadians(degrees);
}
inline float ToDegrees(float radians) {
  return static_cast<float>(static_cast<double>(radians) * 180.0 / 3.1415927410125732);
}

}  // namespace Application::Scene::Actor::Camera::VectorMath
