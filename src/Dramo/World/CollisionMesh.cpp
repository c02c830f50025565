#include "src/Dramo/World/CollisionMesh.h"

#include <cmath>

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

bool ICollisionMeshReader::BeginGrid(MeshWalkCursor& cursor, const std::uint8_t* data,
                                     const Math::Vector& min, const Math::Vector& max) const {
  cursor.gathered.clear();
  cursor.next = 0;
  WalkTriangles(
      data, min, max,
      [](void* self, const MeshTriangle& triangle) {
        static_cast<MeshWalkCursor*>(self)->gathered.push_back(triangle);
        return true;
      },
      &cursor);
  return !cursor.gathered.empty();
}

bool ICollisionMeshReader::NextItem(MeshWalkCursor& cursor) const {
  cursor.next = cursor.gathered.size();
  return false;
}

bool ICollisionMeshReader::BeginCollection(MeshWalkCursor& cursor) const {
  return cursor.next < cursor.gathered.size();
}

bool ICollisionMeshReader::NextTriangle(MeshWalkCursor& cursor, MeshTriangle& out) const {
  if (cursor.next >= cursor.gathered.size()) return false;
  out = cursor.gathered[cursor.next++];
  return true;
}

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
