#include "src/Dramo/RigidDynamics/QueryRecords.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

bool AttributeFilter::Test(std::uint16_t attribute) const {
  const auto left = static_cast<std::uint16_t>(attribute & mask);
  const auto right = static_cast<std::uint16_t>(value & mask);
  switch (mode) {
    case 0:
      return left == right;
    case 1:
      return left >= right;
    case 2:
      return left <= right;
    default:
      return false;
  }
}

bool AttributeFilter::RejectsBlock(std::uint16_t wordA, std::uint16_t wordB) const {
  const auto m = static_cast<std::uint16_t>(mask & value);
  switch (mode) {
    case 0:
      return static_cast<std::uint16_t>(m & wordB) != m;
    case 1: {
      const auto c = static_cast<std::uint16_t>(mask & wordB);
      if (c == mask) return false;
      return c < m;
    }
    case 2: {
      const auto c = static_cast<std::uint16_t>(wordA & wordB);
      if (c == 0) return false;
      return m < c;
    }
    default:
      return false;
  }
}

RaycastHit NoHit(const RaycastInput& query) {
  RaycastHit hit{};
  hit.normal = Vector{-query.rayDirection.x, -query.rayDirection.y, -query.rayDirection.z, 0.0f};
  hit.distance = kNoHitDistance;
  hit.bodyIndex = -1;
  hit.shapeIndex = -1;
  hit.triangleId = kNoTriangle;
  return hit;
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
