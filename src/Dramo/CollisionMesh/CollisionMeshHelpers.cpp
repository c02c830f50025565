#include "src/Dramo/CollisionMesh/CollisionMeshHelpers.h"

#include <cmath>
#include <cstring>

#include "src/Dramo/CollisionMesh/CollisionMeshQuery.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

bool PointInBox(const Math::Vector& point, const Math::Vector& halfExtents, const Math::Matrix& placement) {
  const Math::Matrix inverse = RigidInverse(placement);
  Math::Vector local;
  inverse.Transform(local, Math::Vector{point.x, point.y, point.z, 1.0f});
  return std::fabs(local.x) <= std::fabs(halfExtents.x) && std::fabs(local.y) <= std::fabs(halfExtents.y) &&
         std::fabs(local.z) <= std::fabs(halfExtents.z);
}

bool ByteArrayInsertGap(std::uint8_t* data, std::size_t used, std::size_t capacity, std::size_t at,
                        std::size_t gap) {
  if (data == nullptr || at > used || used > capacity || gap > capacity - used) return false;
  std::memmove(data + at + gap, data + at, used - at);
  return true;
}

bool ByteArrayErase(std::uint8_t* data, std::size_t used, std::size_t at, std::size_t count) {
  if (data == nullptr || at > used || count > used - at) return false;
  std::memmove(data + at, data + at + count, used - at - count);
  return true;
}

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
