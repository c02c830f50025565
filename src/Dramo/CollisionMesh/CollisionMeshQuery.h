#pragma once

// Box queries over a validated collision mesh data block: the grid walk
// yielding each tree block once, the chunk tree walk yielding the triangles
// of the leaves a box overlaps, triangle fetching, the walk of a whole mesh
// placed in the world, and the stackless walk of a broad-phase tree. None of
// them allocates.

#include <bitset>
#include <cstdint>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshFormat.h"
#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Math/Matrix.h"
#include "src/Math/Vector.h"

namespace YORB::Ulka::Engine::Dramo::CollisionMesh {

// Touching boxes overlap.
bool BoxesOverlap(const MeshBox& a, const MeshBox& b);

// The cell range of boxes over a mesh's grid. Boxes are in mesh space; with
// a scale they are in scaled space (mesh coordinates times the scale).
class MeshGridQuery {
 public:
  MeshGridQuery() = default;
  explicit MeshGridQuery(const MeshView& view, const Math::Vector* scale = nullptr);
  const MeshView& View() const { return view_; }
  // Cell range of the box, per axis in [0, n - 1].
  void CellRange(const MeshBox& box, std::uint32_t first[3], std::uint32_t last[3]) const;

 private:
  MeshView view_;
  float gridScale_[3] = {};
  float meshScale_[3] = {1.0f, 1.0f, 1.0f};
  float cellLimit_ = 0.0f;
};

// Each tree block listed by the cells a box overlaps, once per query.
class GridBlockIterator {
 public:
  // False when the range lists no block.
  bool Begin(const MeshGridQuery& query, const MeshBox& box);
  // The next block index; false at the end.
  bool Next(std::uint32_t& block);

 private:
  bool Step(std::uint32_t& block);

  const MeshGridQuery* query_ = nullptr;
  std::uint32_t first_[3] = {};
  std::uint32_t last_[3] = {};
  std::uint32_t cell_[3] = {};
  const std::uint8_t* list_ = nullptr;  // null: ended
  std::bitset<Mesh::kMaxBlocks> visited_;
};

// The positions (in the chunk's triangle index list) of the triangles of the
// leaves whose quantised boxes overlap a box.
class ChunkTriangleIterator {
 public:
  // `chunk` from a validated block; with a scale the box is in scaled space.
  bool Begin(const std::uint8_t* chunk, const MeshBox& box, const Math::Vector* scale = nullptr);
  bool Next(std::uint32_t& position);
  // Mesh triangle number at a position.
  std::uint16_t TriangleAt(std::uint32_t position) const;

 private:
  ChunkNode NodeAt(std::uint32_t i) const;
  // From node `from` on, the next overlapping leaf; false at the end.
  bool Walk(std::uint32_t from);

  const std::uint8_t* chunk_ = nullptr;
  std::uint32_t nodeCount_ = 0;
  std::uint16_t qmin_[3] = {};
  std::uint16_t qmax_[3] = {};
  std::uint32_t node_ = 0;
  std::uint32_t position_ = 0;
  std::uint32_t end_ = 0;
  bool active_ = false;
};

// Triangle `triangle`'s three vertices as (x, y, z, 1); with flip = 1 the
// first and third are exchanged. `stride` counts floats per vertex.
void FetchTriangle(std::uint32_t triangle, Math::Vector out[3], const std::uint8_t* vertices,
                   std::uint32_t stride, const std::uint8_t* triangles, std::uint32_t flip);

// The inverse of a rotation-and-translation matrix.
Math::Matrix RigidInverse(const Math::Matrix& m);
void TransformTriangle(Math::Vector out[3], const Math::Matrix& m, const Math::Vector in[3]);
// The axis-aligned bounds of the box of these half extents placed by m.
MeshBox TransformedBoxBounds(const Math::Vector& halfExtents, const Math::Matrix& m);
// The axis-aligned bounds of a box placed by m.
MeshBox TransformedBounds(const MeshBox& box, const Math::Matrix& m);

// Called with the three points in mesh space and the triangle number; false
// ends the walk after the current tree block.
class IMeshTriangleCallback {
 public:
  virtual ~IMeshTriangleCallback() = default;
  virtual bool OnTriangle(const Math::Vector points[3], std::uint32_t triangle) = 0;
};

// Every triangle of every leaf that a world-space box overlaps, for a mesh
// placed by a rigid world matrix at a scale (each component non-zero).
void VisitMeshTriangles(const MeshView& view, const Math::Matrix& world, const Math::Vector& scale,
                        const MeshBox& worldBox, IMeshTriangleCallback& callback);

// Collects the triangle numbers the walk meets (and, when asked, their
// points in world space); a filter may reject triangles.
class TriangleCollector : public IMeshTriangleCallback {
 public:
  using Filter = bool (*)(const Math::Vector points[3], std::uint32_t triangle, void* user);
  TriangleCollector(const Math::Matrix& world, const Math::Vector& scale, bool keepPoints,
                    Filter filter = nullptr, void* user = nullptr);
  bool OnTriangle(const Math::Vector points[3], std::uint32_t triangle) override;
  const std::vector<std::uint16_t>& Triangles() const { return triangles_; }
  const std::vector<Math::Vector>& Points() const { return points_; }

 private:
  Math::Matrix world_;
  Math::Vector scale_;
  bool keepPoints_;
  Filter filter_;
  void* user_;
  std::vector<std::uint16_t> triangles_;
  std::vector<Math::Vector> points_;
};

// A node of a broad-phase tree as the walk reads it.
struct BroadphaseNode {
  float min[4];
  float max[4];
  std::int32_t leaf;    // negative for inner nodes
  std::int32_t next;    // the node to enter
  std::int32_t escape;  // the node after the subtree; negative ends the walk
  std::int32_t body;    // body record index
  std::uint32_t group;  // collision group
};

struct BroadphaseTreeView {
  const BroadphaseNode* nodes = nullptr;
  std::int32_t count = 0;
  std::int32_t root = -1;
};

// The first leaf whose box overlaps `box`, or null. Links outside the tree
// end the walk, and the walk takes at most two steps per node.
const BroadphaseNode* FindFirstOverlappingProxy(const BroadphaseTreeView& tree, const MeshBox& box);
// The next one after `leaf` (continuing from its next link), or null.
const BroadphaseNode* FindNextOverlappingProxy(const BroadphaseTreeView& tree, const BroadphaseNode* leaf,
                                               const MeshBox& box);

}  // namespace YORB::Ulka::Engine::Dramo::CollisionMesh
