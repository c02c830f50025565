#pragma once

#include "src/Dramo/RigidDynamics/Records.h"
#include "src/Dramo/World/RayGeometry.h"

// Points of a shape in the world that the contact routines share: a box
// corner, a shape's position and a capsule's or cylinder's axis ends.

namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail {

// Corner k of the box with half extents e (bit 0 +x, bit 1 +y, bit 2 +z).
inline Vector Corner(const Vector& e, int k) {
  return Vector{(k & 1) ? e.x : -e.x, (k & 2) ? e.y : -e.y, (k & 4) ? e.z : -e.z, 1.0f};
}

inline Vector Position(const Matrix& m) {
  return Collision::Point(Row(m, 3));
}

// The ends of the shape's local Y axis over its height (params.y).
inline void AxisEnds(const ShapeRecord& shape, const ShapeWorldState& state, Vector& a, Vector& b) {
  const float h = shape.params.y * 0.5f;
  a = TransformPoint(state.worldMatrix, Vector{0, -h, 0, 1});
  b = TransformPoint(state.worldMatrix, Vector{0, h, 0, 1});
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics::Detail
