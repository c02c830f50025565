#include "src/Dramo/World/LayoutMeshRayWalk.h"

#include <bitset>
#include <cmath>
#include <cstring>

#include "src/Lay/Default/External/CollisionMesh/CollisionMeshFormat.h"
#include "src/Lay/Default/External/CollisionMesh/CollisionMeshQuery.h"

namespace YORB::Ulka::Engine::Dramo::RigidDynamics {
namespace {

namespace Cm = Lay::Default::External::CollisionMesh;

// Fractions of the segment computed in different spaces (the visitor's
// distances, the cuts at the cell planes) agree to far better than this; a
// piece or node that slack lets through only costs a few tests.
constexpr float kLimitSlack = 1e-4f;
// The builder quantises by truncation, so a node's true extent reaches one
// step past its upper bound; one step below its lower bound covers rounding.
constexpr float kQuantStep = 1.0f;
constexpr std::uint32_t kMaxCuts = 3 * Cm::Mesh::kMaxResolution;

// The part [lo, hi] of the line o + s d inside a box grown by `grow` (per
// axis); false when there is none. NaN compares false, so it misses.
bool ClipToBox(const float o[3], const float d[3], const float min[3], const float max[3],
               const float grow[3], float& lo, float& hi) {
  for (int a = 0; a < 3; ++a) {
    const float bmin = min[a] - grow[a];
    const float bmax = max[a] + grow[a];
    if (d[a] == 0.0f) {
      if (!(o[a] >= bmin && o[a] <= bmax)) return false;
      continue;
    }
    const float inv = 1.0f / d[a];
    float t1 = (bmin - o[a]) * inv;
    float t2 = (bmax - o[a]) * inv;
    if (t1 > t2) std::swap(t1, t2);
    if (t1 > lo) lo = t1;
    if (t2 < hi) hi = t2;
    if (!(lo <= hi)) return false;
  }
  return true;
}

void ReadBox(const std::uint8_t* at, float min[3], float max[3]) {
  std::memcpy(min, at, 3 * sizeof(float));
  std::memcpy(max, at + 16, 3 * sizeof(float));
}

class RayWalk {
 public:
  RayWalk(const Cm::MeshView& view, const LayoutMeshRayIndex& index, const Math::Vector& from,
          const Math::Vector& to, float margin, ICollisionMeshReader::RayTriangleVisitor visit, void* context)
      : view_(view), index_(index), visit_(visit), context_(context) {
    o_[0] = from.x;
    o_[1] = from.y;
    o_[2] = from.z;
    d_[0] = to.x - from.x;
    d_[1] = to.y - from.y;
    d_[2] = to.z - from.z;
    for (float& g : grow_) g = margin;
  }

  void Run() {
    for (int a = 0; a < 3; ++a)
      if (!std::isfinite(o_[a]) || !std::isfinite(d_[a]) || !std::isfinite(grow_[a])) return;
    float start = 0.0f;
    float stop = 1.0f;
    if (!ClipToBox(o_, d_, view_.gridMin, view_.gridMax, grow_, start, stop)) return;
    float cuts[kMaxCuts + 1];
    const std::uint32_t count = Cuts(start, stop, cuts);
    const Cm::MeshGridQuery grid(view_);
    for (std::uint32_t i = 0; i < count; ++i) {
      const float end = cuts[i];
      // Every hit nearer than the visitor's answer lies in the pieces taken.
      if (start > limit_ + kLimitSlack) return;
      Cm::MeshBox box;
      for (int a = 0; a < 3; ++a) {
        const float p = o_[a] + d_[a] * start;
        const float q = o_[a] + d_[a] * end;
        box.min[a] = std::fmin(p, q) - grow_[a];
        box.max[a] = std::fmax(p, q) + grow_[a];
      }
      std::uint32_t first[3];
      std::uint32_t last[3];
      grid.CellRange(box, first, last);
      const std::uint32_t n = view_.resolution;
      for (std::uint32_t z = first[2]; z <= last[2]; ++z)
        for (std::uint32_t y = first[1]; y <= last[1]; ++y)
          for (std::uint32_t x = first[0]; x <= last[0]; ++x) {
            const std::uint32_t cell = x + n * (y + n * z);
            const std::uint8_t* list =
                view_.cellLists + std::size_t{Cm::ReadLe<std::uint32_t>(view_.cellTable + 4 * cell)} * 2;
            for (;; list += 2) {
              const auto block = Cm::ReadLe<std::uint16_t>(list);
              if (block == Cm::Mesh::kListEnd) break;
              if (walked_.test(block)) continue;
              walked_.set(block);
              if (!WalkBlock(block)) return;
            }
          }
      start = end;
    }
  }

 private:
  // The fractions in (start, stop) where the segment crosses a cell plane,
  // sorted, then `stop`; answers how many.
  std::uint32_t Cuts(float start, float stop, float cuts[]) const {
    std::uint32_t count = 0;
    const std::uint32_t n = view_.resolution;
    for (int a = 0; a < 3; ++a) {
      if (d_[a] == 0.0f) continue;
      const float step = (view_.gridMax[a] - view_.gridMin[a]) / static_cast<float>(n);
      for (std::uint32_t k = 1; k < n; ++k) {
        const float s = (view_.gridMin[a] + step * static_cast<float>(k) - o_[a]) / d_[a];
        if (!(s > start && s < stop)) continue;
        std::uint32_t at = count++;
        for (; at > 0 && cuts[at - 1] > s; --at) cuts[at] = cuts[at - 1];
        cuts[at] = s;
      }
    }
    cuts[count++] = stop;
    return count;
  }

  bool WalkBlock(std::uint32_t at) {
    if (at >= index_.blocks.size()) return true;
    const LayoutMeshRayIndex::Block& block = index_.blocks[at];
    float lo = 0.0f;
    float hi = limit_ + kLimitSlack;
    if (!ClipToBox(o_, d_, block.box.min, block.box.max, grow_, lo, hi)) return true;
    for (std::uint32_t c = 0; c < block.chunkCount; ++c)
      if (!WalkChunk(index_.chunks[block.firstChunk + c])) return false;
    return true;
  }

  bool WalkChunk(const LayoutMeshRayIndex::Chunk& chunk) {
    float lo = 0.0f;
    float hi = limit_ + kLimitSlack;
    if (!ClipToBox(o_, d_, chunk.qmin, chunk.qmax, grow_, lo, hi)) return true;
    // The segment in quantised coordinates. A box without extent on an axis
    // (or one too small to divide by) cannot be quantised into: every node
    // of the chunk is taken.
    float qo[3];
    float qd[3];
    float qgrow[3];
    bool everyNode = false;
    for (int a = 0; a < 3; ++a) {
      const float k = Cm::Chunk::kQuantRange / (chunk.qmax[a] - chunk.qmin[a]);
      if (!(chunk.qmax[a] > chunk.qmin[a]) || !std::isfinite(k)) everyNode = true;
      qo[a] = (o_[a] - chunk.qmin[a]) * k + Cm::Chunk::kQuantOffset;
      qd[a] = d_[a] * k;
      qgrow[a] = grow_[a] * k + kQuantStep;
    }
    std::uint32_t i = 0;
    while (i < chunk.nodeCount) {
      Cm::ChunkNode node;
      std::memcpy(&node, chunk.nodes + std::size_t{i} * Cm::Chunk::kNodeSize, sizeof(node));
      if (!everyNode) {
        float min[3];
        float max[3];
        for (int a = 0; a < 3; ++a) {
          min[a] = static_cast<float>(node.min[a]);
          max[a] = static_cast<float>(node.max[a]);
        }
        float from = 0.0f;
        float to = limit_ + kLimitSlack;
        if (!ClipToBox(qo, qd, min, max, qgrow, from, to)) {
          i = node.escape;
          continue;
        }
      }
      if (node.IsLeaf()) {
        const std::uint32_t end = node.LeafFirst() + node.LeafCount();
        for (std::uint32_t p = node.LeafFirst(); p < end; ++p)
          if (!Visit(Cm::ReadLe<std::uint16_t>(chunk.indexes + 2 * p))) return false;
      }
      ++i;
    }
    return true;
  }

  bool Visit(std::uint16_t id) {
    MeshTriangle out{};
    out.id = id;
    Cm::FetchTriangle(id, out.triangle.v, view_.vertexBytes, 3, view_.triangles, 0);
    out.attribute =
        Cm::ReadLe<std::uint16_t>(view_.triangles + std::size_t{id} * Cm::Mesh::kTriangleSize + 6);
    const float answer = visit_(context_, out);
    if (!(answer >= 0.0f)) return false;
    if (answer < limit_) limit_ = answer;
    return true;
  }

  const Cm::MeshView& view_;
  const LayoutMeshRayIndex& index_;
  ICollisionMeshReader::RayTriangleVisitor visit_;
  void* context_;
  float o_[3];
  float d_[3];
  float grow_[3];
  float limit_ = 1.0f;
  std::bitset<Cm::Mesh::kMaxBlocks> walked_;
};

}  // namespace

LayoutMeshRayIndex::LayoutMeshRayIndex(const Cm::MeshView& view) {
  if (!view.IsValid()) return;
  blocks.resize(view.blockCount);
  for (std::uint32_t i = 0; i < view.blockCount; ++i) {
    Block& block = blocks[i];
    block.firstChunk = static_cast<std::uint32_t>(chunks.size());
    block.chunkCount = 0;
    const std::uint8_t* tree = view.TreeBlockAt(i);
    if (tree == nullptr) {
      block.box = Cm::MeshBox{{0, 0, 0}, {0, 0, 0}};
      continue;
    }
    ReadBox(tree + Cm::TreeBlock::kBoxMin, block.box.min, block.box.max);
    const auto count = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkCount);
    const auto table = Cm::ReadLe<std::uint32_t>(tree + Cm::TreeBlock::kChunkOffsets);
    block.chunkCount = count;
    for (std::uint32_t c = 0; c < count; ++c) {
      const std::uint8_t* at = tree + Cm::ReadLe<std::uint32_t>(tree + table + 4 * c);
      Chunk chunk{};
      chunk.nodes = at + Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kNodes);
      chunk.indexes = at + Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kIndexes);
      chunk.nodeCount = Cm::ReadLe<std::uint32_t>(at + Cm::Chunk::kLastNode) + 1;
      ReadBox(at + Cm::Chunk::kQuantMin, chunk.qmin, chunk.qmax);
      chunks.push_back(chunk);
    }
  }
}

void WalkLayoutMeshRay(const Cm::MeshView& view, const LayoutMeshRayIndex& index, const Math::Vector& from,
                       const Math::Vector& to, float margin, ICollisionMeshReader::RayTriangleVisitor visit,
                       void* context) {
  if (!view.IsValid() || visit == nullptr) return;
  RayWalk(view, index, from, to, margin, visit, context).Run();
}

}  // namespace YORB::Ulka::Engine::Dramo::RigidDynamics
