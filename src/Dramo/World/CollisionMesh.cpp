#include "src/Dramo/World/CollisionMesh.h"

#include <cmath>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

void ICollisionMeshReader::WalkRay(const std::uint8_t* data, const Math::Vector& from, const Math::Vector& to,
                                   float margin, RayTriangleVisitor visit, void* context) const {
  const Math::Vector min{std::fmin(from.x, to.x) - margin, std::fmin(from.y, to.y) - margin,
                         std::fmin(from.z, to.z) - margin, 1.0f};
  const Math::Vector max{std::fmax(from.x, to.x) + margin, std::fmax(from.y, to.y) + margin,
                         std::fmax(from.z, to.z) + margin, 1.0f};
  struct Adapter {
    RayTriangleVisitor visit;
    void* context;
  } adapter{visit, context};
  WalkTriangles(
      data, min, max,
      [](void* self, const MeshTriangle& triangle) {
        const auto& a = *static_cast<Adapter*>(self);
        return a.visit(a.context, triangle) >= 0.0f;
      },
      &adapter);
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
