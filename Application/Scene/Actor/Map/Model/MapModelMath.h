#pragma once

// Small matrix and box helpers of the map model drawables: the compact 3x4
// transform, boxes transformed by their eight corners, per-row scaling and
// 16-byte resource name keys. Row-vector convention: p' = p x M.

#include <cstdint>

#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dw::SceneGraph::Resource {
class ResourceNode;
}

namespace Application::Scene::Actor::Map::Model {

using Matrix = YORB::Ulka::Engine::Math::Matrix;
using Vector = YORB::Ulka::Engine::Math::Vector;

// x, y, z of the four rows; the fourth column is implied (0, 0, 0, 1).
struct CompactTransform {
  float rows[4][3];

  static CompactTransform FromMatrix(const Matrix& matrix);
  Matrix ToMatrix() const;
  Vector Translation() const { return Vector{rows[3][0], rows[3][1], rows[3][2], 1.0f}; }
};

struct AABB {
  Vector minimum, maximum;

  // A box that merging any point replaces.
  static AABB Empty();
  void Merge(const Vector& point);
  // The box of the eight corners of `box` transformed by `matrix`, merged one by one.
  static AABB Transform(const AABB& box, const Matrix& matrix);
};

// Component-wise minimum and maximum of the eight corners of {minimum, maximum} x matrix.
void TransformAABB(const AABB& box, AABB& out, const Matrix& matrix);
// Rows 0 to 2 multiplied by x, y and z of the scale; row 3 kept.
Matrix ScaleRows(const Matrix& matrix, const Vector& scale);
Matrix Scaling(float x, float y, float z);
// Scale x rotation (about x, then y, then z) x translation x world.
Matrix PlacementMatrix(const float translation[3], const float angles[3], const float scale[3],
                       const Matrix& world);
// The two steps of PlacementMatrix: the placement's own transform (scale x
// rotation x translation), then that transform taken into the world. A
// placement's own transform can be kept and placed again in a new world with
// the same result.
Matrix PlacementLocal(const float translation[3], const float angles[3], const float scale[3]);
inline Matrix PlacedInWorld(const Matrix& local, const Matrix& world) {
  Matrix out;
  world.Multiply(out, local);
  return out;
}

// A 16-byte resource name key.
struct ResourceKey {
  std::uint32_t words[4];
};
bool IsSameResourceKey(const ResourceKey& a, const ResourceKey& b);
// The key of a name: its first 16 bytes, zero-filled after the end of the text.
ResourceKey KeyOfName(const char* name);
// The node exists, has that type code and its name's key equals `key`.
bool MatchesResource(std::uint32_t typeCode, const ResourceKey& key,
                     const YORB::Ulka::Engine::Dw::SceneGraph::Resource::ResourceNode* node);

}  // namespace Application::Scene::Actor::Map::Model
