#include "src/Vfx/Vek/Core/ProjectionMapping.h"

#include <cmath>

#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Vfx::Vek {
namespace {

// Clearance above the box and beyond its far side.
constexpr float kCasterClearance = 0.1f;

}  // namespace

Math::Matrix& SetOrthoTexture(Math::Matrix& out, float left, float right, float bottom, float top,
                              float nearZ, float farZ) {
  Math::Matrix ortho;
  ortho.SetOrthoOffCenter(left, right, bottom, top, nearZ, farZ);
  Math::Matrix texture;
  texture.SetIdentity();
  texture.m[0][0] = 0.5f;
  texture.m[1][1] = 0.5f;
  texture.m[3][0] = 0.5f;
  texture.m[3][1] = 0.5f;
  // Row vectors: clip space first, then texture space.
  return texture.Multiply(out, ortho);
}

bool ComputeCasterProjection(const Math::AABB& box, const Math::Matrix& world, ProjectionRecord& out) {
  Math::AABB moved;
  Math::TransformAABB(box, moved, world);
  const Math::Vector centre{(moved.min.x + moved.max.x) * 0.5f, (moved.min.y + moved.max.y) * 0.5f,
                            (moved.min.z + moved.max.z) * 0.5f, 1.0f};
  const float dx = moved.max.x - moved.min.x, dy = moved.max.y - moved.min.y, dz = moved.max.z - moved.min.z;
  const float r = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
  if (!(r > 0.0f) || !std::isfinite(r)) return false;
  const Math::Vector eye{centre.x, centre.y + r + kCasterClearance, centre.z, 1.0f};
  const Math::Vector up{0.0f, 0.0f, 1.0f, 0.0f};
  Math::Matrix view;
  view.SetLookAt(eye, centre, up);
  Math::Matrix projection;
  SetOrthoTexture(projection, -r / 2, r / 2, -r / 2, r / 2, 0.0f, 2 * r + kCasterClearance);
  ProjectionRecord record;
  projection.Multiply(record.matrix, view);
  out = record;
  return true;
}

}  // namespace YORB::Ulka::Engine::Vfx::Vek
