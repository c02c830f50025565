#include "src/Dramo/Base/DebugRenderable.h"

#include <cmath>
#include <cstdio>

namespace YORB::Ulka::Engine::Dramo::Base::Misc {
namespace {

using Math::Matrix;
using Math::Vector;

constexpr float kHalfPi = 1.5707964f;
constexpr float kDegreesPerRadian = 57.295776f;
constexpr int kRimSegmentsPerQuarter = 4;
constexpr int kLabelSize = 64;

Vector Point(float x, float y, float z) {
  return Vector{x, y, z, 1.0f};
}

// p * m for a point.
Vector Transform(const Matrix& m, const Vector& p) {
  Vector out{};
  out.Put(m.Apply(_mm_set_ps(1.0f, p.z, p.y, p.x)));
  return out;
}

}  // namespace

void IDebugRenderable::SetColourBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
  SetColour(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

void IDebugRenderable::DrawHemiSphere(const Matrix& transform, const Vector& offset) {
  Matrix moved = transform;
  const Vector centre = Transform(transform, offset);
  moved.m[3][0] = centre.x;
  moved.m[3][1] = centre.y;
  moved.m[3][2] = centre.z;
  DrawSphere(moved, 1.0f);
}

void DrawArcFan(IDebugRenderable& renderer, const Matrix& transform, float a, float b, float c, float d,
                const Vector& u, const Vector& v, int n) {
  const float lo = std::fmin(a, b);
  const float span = std::fabs(a - b);
  const int m = 1 + static_cast<int>(static_cast<float>(n) * span / kHalfPi);
  const Vector origin = Point(0, 0, 0);
  Vector previous = origin;
  for (int i = 0; i <= m; ++i) {
    const float h = static_cast<float>(i) / static_cast<float>(m);
    const float angle = lo + h * span;
    const float radius = c + h * (d - c);
    const float cu = std::cos(angle) * radius, sv = std::sin(angle) * radius;
    const Vector p = Point(cu * u.x + sv * v.x, cu * u.y + sv * v.y, cu * u.z + sv * v.z);
    renderer.DrawLine(transform, previous, p);
    previous = p;
  }
  renderer.DrawLine(transform, previous, origin);
}

void DrawLimitRim(IDebugRenderable& renderer, const Matrix& frame, float left, float right, float up,
                  float down, int n) {
  if (n < 1) n = 1;
  // Quarter k joins the extents along X (right, then -left) and Y (up, then -down).
  const float xs[4] = {right, -left, -left, right};
  const float ys[4] = {up, up, -down, -down};
  for (int quarter = 0; quarter < 4; ++quarter) {
    const float start = static_cast<float>(quarter) * kHalfPi;
    Vector previous{};
    for (int i = 0; i <= n; ++i) {
      const float angle = start + kHalfPi * static_cast<float>(i) / static_cast<float>(n);
      const float c = std::cos(angle), s = std::sin(angle);
      const Vector p = Point(std::fabs(xs[quarter]) * c, std::fabs(ys[quarter]) * s, 0.0f);
      if (i > 0) renderer.DrawLine(frame, previous, p);
      previous = p;
    }
  }
}

void DrawJointLimits(IDebugRenderable& renderer, const Matrix& joint, float length, float left, float right,
                     float up, float down) {
  const float extents[4] = {std::sin(right) * length, std::sin(left) * length, std::sin(up) * length,
                            std::sin(down) * length};
  // In the joint's own frame: t is one length ahead on Z.
  const Vector points[4] = {Point(extents[0], 0, length), Point(extents[1], 0, length),
                            Point(0, extents[2], length), Point(0, extents[3], length)};
  const Vector origin = Point(0, 0, 0);
  for (const Vector& p : points) renderer.DrawLine(joint, origin, p);
  Matrix rim = joint;
  const Vector t = Transform(joint, Point(0, 0, length));
  rim.m[3][0] = t.x;
  rim.m[3][1] = t.y;
  rim.m[3][2] = t.z;
  DrawLimitRim(renderer, rim, std::fabs(extents[1]), std::fabs(extents[0]), std::fabs(extents[2]),
               std::fabs(extents[3]), kRimSegmentsPerQuarter);
  const char* formats[4] = {"R:%.2f", "L:%.2f", "U:%.2f", "D:%.2f"};
  const float angles[4] = {right, left, up, down};
  for (int i = 0; i < 4; ++i) {
    char label[kLabelSize];
    std::snprintf(label, sizeof(label), formats[i], static_cast<double>(angles[i] * kDegreesPerRadian));
    renderer.DrawText(Transform(joint, points[i]), label);
  }
}

}  // namespace YORB::Ulka::Engine::Dramo::Base::Misc
