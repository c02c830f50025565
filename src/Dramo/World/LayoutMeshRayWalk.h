#pragma once

#include <cstdint>
#include <vector>

#include "src/Dramo/World/CollisionMesh.h"
#include "src/Lay/Default/External/CollisionMesh/CollisionMeshValidate.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {

// What a ray walk reads of a validated layout block's tree blocks and chunks,
// gathered once per block (the reader keeps it with the block's view): the
// blocks' boxes and the chunks' quantisation boxes, node and index lists, so
// that the tree blocks and chunk headers the segment passes by are not read.
struct LayoutMeshRayIndex {
  struct Chunk {
    const std::uint8_t* nodes;
    const std::uint8_t* indexes;
    std::uint32_t nodeCount;
    float qmin[3];
    float qmax[3];
  };
  struct Block {
    Lay::Default::External::CollisionMesh::MeshBox box;
    std::uint32_t firstChunk;
    std::uint32_t chunkCount;
  };
  std::vector<Block> blocks;  // one per tree block
  std::vector<Chunk> chunks;

  explicit LayoutMeshRayIndex(const Lay::Default::External::CollisionMesh::MeshView& view);
};

// The walk of a segment through a validated layout block (mesh space): the
// segment is cut where it crosses the grid's cell planes, and the pieces are
// taken nearest first. Each piece's box, grown by `margin`, names the cells
// whose lists give the tree blocks not yet walked; a tree block is walked
// once, its chunk trees by their escape links with the segment tested against
// each node's quantised box (grown by `margin` and one quantisation step)
// between the segment's start and the visitor's last answer. The walk ends
// when the visitor's answer lies before the next piece: every tree block that
// could hold a nearer hit is listed by a cell of a piece already taken.
// `index` is the view's.
void WalkLayoutMeshRay(const Lay::Default::External::CollisionMesh::MeshView& view,
                       const LayoutMeshRayIndex& index, const Math::Vector& from, const Math::Vector& to,
                       float margin, ICollisionMeshReader::RayTriangleVisitor visit, void* context);

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
