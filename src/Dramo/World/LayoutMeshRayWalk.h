#pragma once

#include <cstdint>
#include <vector>

#include "src/Dramo/CollisionMesh/CollisionMeshValidate.h"
#include "src/Dramo/World/CollisionMesh.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// What a ray walk reads of a validated layout block's tree blocks and chunks,
// gathered once per block (the reader keeps it with the block's view): the
// blocks' boxes and the chunks' quantisation boxes, node and index lists, so
// that the tree blocks and chunk headers the segment passes by are not read.
struct LayoutMeshRayIndex {
  // A chunk's tree as the ray walk reads it: each record holds the boxes and
  // references of an inner node's children, where a child that is itself an
  // inner node is replaced by its own children, so that one record (one cache
  // line) stands for two levels of the tree. A reference is a record index,
  // or kLeaf plus the leaf word; unused slots hold kNone.
  struct alignas(64) WideNode {
    std::uint16_t min[4][3];
    std::uint16_t max[4][3];
    std::uint32_t child[4];
  };
  static constexpr std::uint32_t kLeaf = 0x80000000u;
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  static constexpr std::uint32_t kNotWide = 0xFFFFFFFFu;
  // A chunk's triangles in the order of its index list, with their vertices,
  // so that a leaf's triangles are read together from one place.
  struct LeafTriangle {
    float v[3][3];
    std::uint16_t id;
    std::uint16_t attribute;
  };

  struct Chunk {
    const std::uint8_t* nodes;
    const std::uint8_t* indexes;
    std::uint32_t nodeCount;
    float qmin[3];
    float qmax[3];
    // The tree's records from `firstWide` on (kNotWide: the chunk is not one
    // binary tree of the builder's shape and is walked by its nodes), the
    // root's box and reference.
    std::uint32_t firstWide;
    std::uint32_t root;
    std::uint16_t rootMin[3];
    std::uint16_t rootMax[3];
    // The chunk's index list as triangles from `firstTriangle` on.
    std::uint32_t firstTriangle;
    std::uint32_t triangleCount;
  };
  struct Block {
    ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshBox box;
    std::uint32_t firstChunk;
    std::uint32_t chunkCount;
  };
  std::vector<Block> blocks;  // one per tree block
  std::vector<Chunk> chunks;
  std::vector<WideNode> wides;
  std::vector<LeafTriangle> triangles;

  // One tree over every chunk's triangles, built here: the layout's own
  // partition (a tree block per grid cell) lets a ray pass the boxes of
  // several overlapping blocks and walk each block's tree from its root,
  // where one tree over the whole mesh is descended once. Records as above,
  // boxes quantised over `treeMin` by `treeScale` (rounded outwards); a leaf
  // reference is kLeaf, the first of `treeTriangles` shifted by
  // kTreeLeafShift and the count less one. Empty when there are no
  // triangles (the walk then takes the grid and the blocks' trees).
  static constexpr std::uint32_t kTreeLeafShift = 2;
  static constexpr std::uint32_t kTreeLeafSize = 4;
  // The same as a wide record, laid out by axis so that the four slots'
  // boxes are tested side by side.
  struct alignas(64) TreeNode {
    std::uint16_t min[3][4];
    std::uint16_t max[3][4];
    std::uint32_t child[4];
  };
  std::vector<TreeNode> tree;
  std::vector<LeafTriangle> treeTriangles;
  std::uint32_t treeRoot = kNone;
  float treeMin[3] = {0.0f, 0.0f, 0.0f};
  float treeScale[3] = {1.0f, 1.0f, 1.0f};

  explicit LayoutMeshRayIndex(const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView& view);
};

// The walk of a segment through a validated layout block (mesh space): the
// index's mesh-wide tree is descended nearer slot first, with the segment
// tested against each slot's quantised box (grown by `margin` and one
// quantisation step) between the segment's start and the visitor's last
// answer, so a nearest query passes over what lies beyond its hit. An index
// without that tree (no triangles) takes the grid: the segment is cut where
// it crosses the cell planes, the pieces are taken nearest first, and the
// tree blocks their cells list are walked by their chunk trees. `index` is
// the view's.
void WalkLayoutMeshRay(const ::YORB::Ulka::Engine::Dramo::CollisionMesh::MeshView& view,
                       const LayoutMeshRayIndex& index, const Math::Vector& from, const Math::Vector& to,
                       float margin, ICollisionMeshReader::RayTriangleVisitor visit, void* context);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
